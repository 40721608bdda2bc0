// The start-up list beside the program: real book files named in
// STARTUP.DAT are opened once each, a line that is not a drive path is
// skipped, and the list written at shut-down names every open book and every
// listed book that could not be opened but may come back.
#include "booktests.h"

#include <string>
#include <vector>

namespace {

class StartupListTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        DeleteFileA(ListPath().c_str());
        LoadStartupList(); // a start without a list remembers no book
        folder = TestFolder();
        a = folder + "\\a.QY";
        b = folder + "\\b.QY";
        WriteBook(a, SampleBook("Alpha"));
        WriteBook(b, SampleBook("Beta"));
    }
    void TearDown() override
    {
        DeleteFileA(ListPath().c_str());
        OrganiserTest::TearDown();
    }
    bool LoadList(const std::string& content)
    {
        EXPECT_TRUE(WriteWholeFile(ListPath(), content));
        return LoadStartupList();
    }
    std::string folder, a, b;
};

TEST_F(StartupListTest, ABookListedTwiceOpensOnce)
{
    DialogAnswerer answerer;
    EXPECT_TRUE(LoadList(a + "\r\n" + b + "\r\n" + a + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(StatusText().find("Loading file: "), std::string::npos) << StatusText();
    EXPECT_TRUE(IsWindowEnabled(Main().window));
    EXPECT_TRUE(IsWindowEnabled(Store().tree));
    EXPECT_TRUE(IsWindowEnabled(Editor().textBox));
    EXPECT_TRUE(answerer.shown.empty());
}

TEST_F(StartupListTest, ALastLineWithoutLineBreakIsRead)
{
    EXPECT_TRUE(LoadList(a + "\r\n" + b));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Alpha", "Beta"}));
}

struct StopCase {
    const char* what;
    std::string line;
};

const StopCase kStopCases[] = {
    {"network share", "\\\\server\\share\\x.QY"},
    {"blank line", ""},
    {"relative path", "books\\x.QY"},
    {"junk", "\x01\x02 junk"},
};

TEST_F(StartupListTest, ALineThatIsNotADrivePathIsSkipped)
{
    for (const StopCase& c : kStopCases) {
        DiscardAllBooks();
        EXPECT_FALSE(LoadList(a + "\r\n" + c.line + "\r\n" + b + "\r\n")) << c.what;
        EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Alpha", "Beta"})) << c.what;
    }
}

// A Ctrl-Z ends a list read as text; this one is read to its end, and the
// list written at shut-down still names the books after the bad lines.
TEST_F(StartupListTest, ALineWithACtrlZIsSkippedAndTheBooksAfterItStay)
{
    std::string c = folder + "\\c.QY";
    WriteBook(c, SampleBook("Gamma"));
    DialogAnswerer answerer;
    EXPECT_FALSE(
        LoadList(a + "\r\n" + folder + "\\x\x1A.QY\r\n\x1A\r\n" + b + "\r\n\x1A" + c + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(answerer.shown.empty());
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()), a + "\r\n" + b + "\r\n");
}

TEST_F(StartupListTest, AMissingOrDamagedBookIsSkippedSilently)
{
    std::string damaged = folder + "\\damaged.QY";
    WriteWholeFile(damaged, "not a book at all, just some text");
    DialogAnswerer answerer;
    EXPECT_TRUE(LoadList(folder + "\\missing.QY\r\n" + damaged + "\r\n" + b + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Beta"}));
    EXPECT_TRUE(answerer.shown.empty());
}

// The quiet load keeps the password prompt and its complaint about a wrong
// password; the book opens once the right one is typed.
TEST_F(StartupListTest, AProtectedBookAsksForItsPasswordAndReportsAWrongOne)
{
    std::string locked = folder + "\\locked.QY";
    WriteBook(locked, SampleBook("Locked"), "secret");
    DialogAnswerer answerer;
    answerer.Handle(TypePassword("guess"));
    answerer.Press(IDOK);
    answerer.Handle(TypePassword("secret"));
    EXPECT_TRUE(LoadList(locked + "\r\n" + b + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Beta", "Locked"}));
    ASSERT_EQ(answerer.shown.size(), 3u);
    EXPECT_EQ(answerer.shown[0].caption, "Password");
    EXPECT_EQ(answerer.shown[1].text, "File: " + locked + "\n\nPassword is incorrect!");
    EXPECT_EQ(answerer.shown[1].caption, "Quillory");
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(answerer.shown[2].caption, "Password");
    EXPECT_EQ(answerer.unanswered, 0);
}

TEST_F(StartupListTest, NoListOpensNothing)
{
    ASSERT_FALSE(FileExists(ListPath()));
    EXPECT_FALSE(LoadStartupList());
    EXPECT_TRUE(BookTitles().empty());
}

// The longest path there is is read back whole, and the books after it open.
TEST_F(StartupListTest, APathOf259CharactersIsReadWhole)
{
    std::string path = folder;
    while (path.size() < 200)
        path += "\\" + std::string(std::min<size_t>(40, 200 - path.size()), 'd');
    std::string deep = path;
    path += "\\";
    path += std::string(MAX_PATH - 1 - path.size() - 3, 'f') + ".QY";
    ASSERT_EQ(path.size(), 259u);
    for (size_t cut = folder.size() + 1; cut <= deep.size(); ++cut)
        if (cut == deep.size() || deep[cut] == '\\')
            CreateDirectoryA(deep.substr(0, cut).c_str(), NULL);
    WriteBook(path, SampleBook("Long"));
    ASSERT_TRUE(FileExists(path));
    EXPECT_TRUE(LoadList(path + "\r\n" + b + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Beta", "Long"}));
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()), b + "\r\n" + path + "\r\n");
}

TEST_F(StartupListTest, TheListNamesTheOpenBooksInTreeOrder)
{
    AddBook("Zeta", "", "C:\\books\\zeta.QY");
    AddBook("alpha", "", "D:\\alpha.QY");
    AddBook("Mid", "", "C:\\Mid.QY");
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()), "D:\\alpha.QY\r\nC:\\Mid.QY\r\nC:\\books\\zeta.QY\r\n");
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
}

TEST_F(StartupListTest, WithNoBookTheListIsEmpty)
{
    WriteWholeFile(ListPath(), "C:\\old.QY\r\n");
    WriteStartupList();
    ASSERT_TRUE(FileExists(ListPath()));
    EXPECT_EQ(ReadWholeFile(ListPath()), "");
}

TEST_F(StartupListTest, AListThatCannotBeCreatedLeavesTheOldOne)
{
    WriteWholeFile(ListPath(), "C:\\old.QY\r\n");
    HANDLE holder = HoldFile(ListPath());
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    AddBook("New", "", "C:\\new.QY");
    WriteStartupList();
    CloseHandle(holder);
    EXPECT_EQ(ReadWholeFile(ListPath()), "C:\\old.QY\r\n");
}

// A drive letter that names no drive in this prefix.
std::string AbsentDrive()
{
    for (char letter = 'M'; letter <= 'Y'; ++letter) {
        char root[] = {letter, ':', '\\', 0};
        if (GetFileAttributesA(root) == INVALID_FILE_ATTRIBUTES)
            return std::string(1, letter) + ":";
    }
    return "";
}

// A book held open by another program, one on an absent drive and a damaged
// one stay in the list after the open books, each once; only a book whose
// file is gone from a present drive is dropped. The held book opens once it
// is let go.
TEST_F(StartupListTest, ListedBooksThatCouldNotBeOpenedStayInTheList)
{
    std::string held = folder + "\\held.QY";
    WriteBook(held, SampleBook("Held"));
    std::string damaged = folder + "\\damaged.QY";
    WriteWholeFile(damaged, "not a book at all, just some text");
    std::string drive = AbsentDrive();
    ASSERT_FALSE(drive.empty());
    std::string absent = drive + "\\books\\away.QY";
    std::string missing = folder + "\\missing.QY";
    HANDLE holder = HoldFile(held);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    DialogAnswerer answerer;
    EXPECT_TRUE(LoadList(held + "\r\n" + absent + "\r\n" + b + "\r\n" + missing + "\r\n" + damaged +
                         "\r\n" + held + "\r\n"));
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Beta"}));
    WriteStartupList();
    CloseHandle(holder);
    EXPECT_EQ(ReadWholeFile(ListPath()),
              b + "\r\n" + held + "\r\n" + absent + "\r\n" + damaged + "\r\n");
    EXPECT_TRUE(answerer.shown.empty());

    DiscardAllBooks();
    EXPECT_TRUE(LoadStartupList());
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Beta", "Held"}));
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()),
              b + "\r\n" + held + "\r\n" + absent + "\r\n" + damaged + "\r\n");
}

// Opened later by the user and closed on purpose, a kept book is a book the
// user closed: the next list does not name it.
TEST_F(StartupListTest, AKeptBookOpenedAndClosedLaterIsNotListed)
{
    std::string held = folder + "\\held.QY";
    WriteBook(held, SampleBook("Held"));
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(LoadList(held + "\r\n" + b + "\r\n"));
    CloseHandle(holder);
    ASSERT_EQ(BookTitles(), (std::vector<std::string>{"Beta"}));
    {
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(held));
        SendMessageA(Main().window, WM_COMMAND, CMD_OPEN_BOOK, 0);
    }
    ASSERT_EQ(BookTitles(), (std::vector<std::string>{"Beta", "Held"}));
    NodeRecord* heldBook = NextSiblingRecord(FirstBookRecord());
    ASSERT_TRUE(CloseBook(Main().window, BookOf(heldBook)));
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()), b + "\r\n");
}

// What one shut-down writes, the next start reads.
TEST_F(StartupListTest, WrittenListOpensTheSameBooksAgain)
{
    ASSERT_TRUE(LoadList(b + "\r\n" + a + "\r\n"));
    WriteStartupList();
    EXPECT_EQ(ReadWholeFile(ListPath()), a + "\r\n" + b + "\r\n");
    DiscardAllBooks();
    EXPECT_TRUE(LoadStartupList());
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Alpha", "Beta"}));
}

} // namespace
