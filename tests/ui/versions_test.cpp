// Earlier versions of a book on the real main window: the version each kind
// of save keeps of the file it replaces, the registry values that turn
// versions off and cap them, and the versions dialog's Open, Restore and
// Delete, with a note copied from an opened version into the book.
#include "booktests.h"
#include "books/versionfiles.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

const char kNote[] = "zebra note";

typedef std::vector<std::vector<std::string>> Rows;

// The rows of the versions dialog's list, each with its five columns.
Rows ListedRows(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_VERSIONS_LIST);
    Rows rows;
    int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int row = 0; row < count; row++) {
        rows.emplace_back();
        for (int column = 0; column < 5; column++) {
            char text[64] = "";
            LVITEMA cell = {};
            cell.iSubItem = column;
            cell.pszText = text;
            cell.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&cell);
            rows.back().push_back(text);
        }
    }
    return rows;
}

void SelectRow(HWND dialog, int row)
{
    LVITEMA state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(dialog, IDC_VERSIONS_LIST, LVM_SETITEMSTATE, row, (LPARAM)&state);
}

void SetRegistryValue(const char* name, const char* value)
{
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL),
        ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    RegCloseKey(key);
}

void RemoveRegistryValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

class VersionsTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        RemoveRegistryValue(VERSIONS_SETTING);
        RemoveRegistryValue(VERSIONS_CAP_SETTING);
        path = TestFolder() + "\\Garden.QY";
    }
    void TearDown() override
    {
        RemoveRegistryValue(VERSIONS_SETTING);
        RemoveRegistryValue(VERSIONS_CAP_SETTING);
        OrganiserTest::TearDown();
    }
    void Open(const MemoryBook& book, const char* password = "")
    {
        WriteBook(path, book, password);
        DialogAnswerer answerer;
        if (*password)
            answerer.Handle(TypePassword(password));
        ASSERT_TRUE(LoadBook(path.c_str(), true));
    }
    NodeRecord* Book()
    {
        return FindBook("Garden");
    }
    // Types the text over the note's in the text box, as the user would.
    void Edit(const char* note, const char* text)
    {
        NodeRecord* record = RecordAt(Book(), note);
        ASSERT_TRUE(record) << note;
        SelectItem(record);
        SetWindowTextA(Editor().textBox, text);
        SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    }
    void EditAndSave(const char* note, const char* text)
    {
        Edit(note, text);
        SaveAllBooks(Main().window);
        ASSERT_FALSE(AsBook(Book())->modified);
    }
    MemoryBook Version(uint32_t number, const char* password = "")
    {
        BookRecord* record = NULL;
        EXPECT_EQ(VersionResult::Done,
                  ReadVersionRecords(path.c_str(), number, MakePasswordKey(password), NULL,
                                     "C:\\nowhere.QY", &record));
        if (!record)
            return MemoryBook();
        MemoryBook book = TreeBook(record);
        DiscardBranch(record);
        return book;
    }
    // Runs the command on the book, its dialog answered by what is queued.
    void RunVersionsCommand()
    {
        SelectItem(Book());
        SendMessageA(Main().window, WM_COMMAND, CMD_EARLIER_VERSIONS, 0);
    }
    std::string path;
};

MemoryBook WithNoteText(MemoryBook book, const std::string& text)
{
    book.entries[0].text = text;
    return book;
}

struct SaveCase {
    const char* name;
    void (*save)();
};

const SaveCase kSaves[] = {
    {"Save all", [] { SaveAllBooks(Main().window); }},
    {"Close, then Yes",
     [] {
         DialogAnswerer answerer;
         answerer.Press(IDYES);
         ASSERT_TRUE(CloseBook(Main().window, AsBook(FindBook("Garden"))));
     }},
    {"the end of the program",
     [] {
         DialogAnswerer answerer;
         answerer.Press(IDYES);
         SendMessageA(Main().window, WM_CLOSE, 0, 0);
     }},
};

TEST_F(VersionsTest, EachSaveKeepsTheStateItReplaces)
{
    int n = 0;
    for (const SaveCase& save : kSaves) {
        SCOPED_TRACE(save.name);
        path = TestFolder() + "\\Garden" + std::to_string(++n) + ".QY";
        Open(SampleBook("Garden"));
        size_t before = ListBookVersions(path.c_str()).size();
        Edit(kNote, "second text");
        save.save();
        std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
        ASSERT_EQ(before + 1, versions.size());
        EXPECT_EQ(Version(versions.back().number), SampleBook("Garden"));
        EXPECT_EQ(Decoded(path), WithNoteText(SampleBook("Garden"), "second text"));
        if (IsWindow(Main().window))
            DiscardAllBooks();
        else
            break; // the window has gone with the end of the program
    }
}

// What a save recorded of the file stands for the file only while the file
// is as that save left it: a file another program wrote since is read.
TEST_F(VersionsTest, AFileChangedElsewhereIsKeptAsItIsNow)
{
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    MemoryBook elsewhere = WithNoteText(SampleBook("Garden"), "written by another program");
    WriteBook(path, elsewhere);
    Edit(kNote, "third text");
    DialogAnswerer answerer;
    answerer.Press(IDYES); // overwrite the file changed elsewhere
    SaveAllBooks(Main().window);
    EXPECT_EQ(1u, answerer.shown.size());
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(2u, versions.size());
    EXPECT_EQ(Version(2), elsewhere);
    EXPECT_EQ(Decoded(path), WithNoteText(SampleBook("Garden"), "third text"));
}

TEST_F(VersionsTest, TheRegistryTurnsVersionsOffAndCapsThem)
{
    SetRegistryValue(VERSIONS_SETTING, "0");
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    EXPECT_TRUE(ListBookVersions(path.c_str()).empty());

    // A cap of 1 MB holds one version of a book of 25 notes of 30,000
    // bytes each, not two, once every note changes.
    SetRegistryValue(VERSIONS_SETTING, "1");
    SetRegistryValue(VERSIONS_CAP_SETTING, "1");
    DiscardAllBooks();
    MemoryBook big{"Garden", "", {}};
    for (int n = 0; n < 25; n++)
        big.entries.push_back({kEntryNote, "n" + std::to_string(n), std::string(30000, 'a'), 0});
    Open(big);
    for (char fill : {'b', 'c', 'd'}) {
        for (int n = 0; n < 25; n++) {
            std::string text = std::to_string(n) + std::string(29990, fill);
            ReplaceRecordText(RecordAt(Book(), "n" + std::to_string(n)),
                              strcpy(new char[text.size() + 1], text.c_str()));
        }
        MarkBookModified(Book());
        SaveAllBooks(Main().window);
    }
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(1u, versions.size());
    EXPECT_EQ(3u, versions[0].number);
    EXPECT_EQ("0" + std::string(29990, 'c'), Version(3).entries[0].text);
}

// A password book's versions hold none of its text in the clear, and open
// with the key its file had.
TEST_F(VersionsTest, APasswordBooksVersionsAreScrambled)
{
    Open(SampleBook("Garden"), "basil");
    EditAndSave(kNote, "second text");
    ASSERT_EQ(1u, ListBookVersions(path.c_str()).size());
    char folder[MAX_PATH];
    ASSERT_TRUE(VersionStoreFolder(folder));
    for (const char* sub : {"\\packs", "\\books"}) {
        std::vector<std::string> names = FileNamesIn(std::string(folder) + sub);
        for (const std::string& name : names)
            EXPECT_EQ(std::string::npos,
                      ReadWholeFile(std::string(folder) + sub + "\\" + name).find("first text"));
    }
    EXPECT_EQ(Version(1, "basil"), SampleBook("Garden"));
}

// A version kept under the password the book had then asks for it when
// the book has another now, as a book file does: a wrong one is told, the
// right one opens it.
TEST_F(VersionsTest, AVersionKeptUnderAnEarlierPasswordAsksForIt)
{
    Open(SampleBook("Garden"), "basil");
    EditAndSave(kNote, "second text");
    {
        DialogAnswerer answerer;
        answerer.Handle(TypeNewPassword("thyme"));
        SelectItem(Book());
        SendMessageA(Main().window, WM_COMMAND, CMD_SET_PASSWORD, 0);
    }
    EditAndSave(kNote, "third text");
    ASSERT_EQ(2u, ListBookVersions(path.c_str()).size());
    EXPECT_EQ(Decoded(path, "thyme"), WithNoteText(SampleBook("Garden"), "third text"));
    DialogAnswerer answerer;
    answerer.Handle([](HWND dialog) {
        SelectRow(dialog, 1); // the oldest
        PressButton(dialog, IDC_VERSIONS_OPEN);
        PressButton(dialog, IDCANCEL); // ends the dialog should the button not
    });
    answerer.Handle(TypePassword("parsley"));
    answerer.Press(IDOK);
    answerer.Handle(TypePassword("basil"));
    RunVersionsCommand();
    EXPECT_EQ(0, answerer.unanswered);
    ASSERT_EQ(4u, answerer.shown.size());
    EXPECT_EQ(Format("File: %s\n\nPassword is incorrect!", path), answerer.shown[2].text);
    NodeRecord* opened = SelectedRecord();
    ASSERT_TRUE(opened && opened != Book());
    MemoryBook shown = TreeBook(opened);
    shown.name = "Garden";
    EXPECT_EQ(SampleBook("Garden"), shown);
    EXPECT_TRUE(AsBook(opened)->hasPassword);
}

TEST_F(VersionsTest, TheDialogListsTheVersionsNewestFirst)
{
    Open(SampleBook("Garden"));
    std::string firstSize = std::to_string(ReadWholeFile(path).size()) + " bytes";
    EditAndSave(kNote, "second text");
    std::string secondSize = std::to_string(ReadWholeFile(path).size()) + " bytes";
    EditAndSave("Section B/inner", "now with text");
    Rows rows;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        rows = ListedRows(dialog);
        EXPECT_EQ("Earlier versions of \"Garden\"", ControlText(dialog));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_VERSIONS_OPEN)));
        EXPECT_FALSE(GetWindowLongA(GetDlgItem(dialog, IDC_VERSIONS_NONE), GWL_STYLE) & WS_VISIBLE);
        PressButton(dialog, IDCANCEL);
    });
    RunVersionsCommand();
    EXPECT_EQ(0, answerer.unanswered);
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(2u, versions.size());
    char first[VERSION_TIME_SIZE], second[VERSION_TIME_SIZE];
    FormatVersionTime(versions[0].savedTime, first);
    FormatVersionTime(versions[1].savedTime, second);
    // The second was taken from what the first save recorded of the file.
    EXPECT_EQ(Version(2), WithNoteText(SampleBook("Garden"), "second text"));
    // The first version counts its three notes as added.
    EXPECT_EQ((Rows{{second, secondSize, "1", "0", "0"}, {first, firstSize, "0", "3", "0"}}), rows);
}

TEST_F(VersionsTest, ABookWithoutVersionsSaysSoAndOffersNothing)
{
    Open(SampleBook("Garden"));
    DialogAnswerer answerer;
    answerer.Handle([](HWND dialog) {
        EXPECT_TRUE(ListedRows(dialog).empty());
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, IDC_VERSIONS_NONE), GWL_STYLE) & WS_VISIBLE);
        for (int button : {IDC_VERSIONS_OPEN, IDC_VERSIONS_RESTORE, IDC_VERSIONS_DELETE})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, button))) << button;
        PressButton(dialog, IDC_VERSIONS_OPEN);
        PressButton(dialog, IDCANCEL);
    });
    RunVersionsCommand();
    EXPECT_EQ(1, BookCount());
}

// Open shows the version as a book of its own, whose file is not the
// book's; a note copied from it lands in the book with its text.
TEST_F(VersionsTest, OpenShowsTheVersionAsABookToCopyFrom)
{
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(1u, versions.size());
    DialogAnswerer answerer;
    answerer.Handle([](HWND dialog) {
        SelectRow(dialog, 0);
        PressButton(dialog, IDC_VERSIONS_OPEN);
        PressButton(dialog, IDCANCEL); // ends the dialog should the button not
    });
    RunVersionsCommand();
    char when[VERSION_TIME_SIZE];
    FormatVersionTime(versions[0].savedTime, when);
    std::string title = std::string("Garden (version of ") + when + ")";
    NodeRecord* opened = FindBook(title);
    ASSERT_TRUE(opened);
    EXPECT_EQ(SelectedRecord(), opened);
    MemoryBook shown = TreeBook(opened);
    shown.name = "Garden";
    EXPECT_EQ(SampleBook("Garden"), shown);
    BookRecord* record = AsBook(opened);
    EXPECT_FALSE(record->modified);
    EXPECT_FALSE(SamePathText(record->filePath, path.c_str()));
    EXPECT_FALSE(FileExists(record->filePath));

    // Copy to, through the destination dialog, into the book.
    SelectItem(RecordAt(opened, kNote));
    NodeRecord* book = Book();
    answerer.Handle([book](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        for (HTREEITEM item = TreeView_GetRoot(tree); item;
             item = TreeView_GetNextSibling(tree, item)) {
            TVITEMA read = {};
            read.mask = TVIF_HANDLE | TVIF_PARAM;
            read.hItem = item;
            SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
            if ((NodeRecord*)read.lParam == book)
                SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
        }
        PressButton(dialog, IDC_DEST_COPY);
    });
    SendMessageA(Main().window, WM_COMMAND, CMD_COPY_NOTE, 0);
    EXPECT_EQ(0, answerer.unanswered);
    int copies = 0;
    for (NodeRecord* child = FirstChildRecord(Book()); child; child = NextSiblingRecord(child)) {
        char childTitle[TITLE_BUFFER];
        RecordTitle(child, childTitle);
        if (std::string(childTitle) == kNote) {
            copies++;
            EXPECT_TRUE(std::string("first text") == child->text ||
                        std::string("second text") == child->text);
        }
    }
    EXPECT_EQ(2, copies);
    EXPECT_TRUE(AsBook(Book())->modified);
    EXPECT_EQ(Decoded(path), WithNoteText(SampleBook("Garden"), "second text"));
}

// An opened version saved and closed keeps its file: opening the version
// again takes a file of its own; opening it while it is open selects it.
TEST_F(VersionsTest, AnOpenedVersionSavedBeforeIsLeftAlone)
{
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    auto openOldest = [this]() {
        DialogAnswerer answerer;
        answerer.Handle([](HWND dialog) {
            SelectRow(dialog, 0);
            PressButton(dialog, IDC_VERSIONS_OPEN);
            PressButton(dialog, IDCANCEL); // ends the dialog should the button not
        });
        RunVersionsCommand();
        NodeRecord* selected = SelectedRecord();
        return selected != Book() ? AsBook(selected) : NULL;
    };
    BookRecord* first = openOldest();
    ASSERT_TRUE(first);
    std::string firstPath = first->filePath;
    ReplaceRecordText(RecordAt(first, kNote), strcpy(new char[16], "edited version"));
    MarkBookModified(first);
    SaveAllBooks(Main().window);
    ASSERT_FALSE(first->modified);
    std::string saved = ReadWholeFile(firstPath);
    EXPECT_EQ(first, openOldest()) << "open already: selected";
    EXPECT_EQ(2, BookCount());
    ASSERT_TRUE(CloseBook(Main().window, first));
    BookRecord* again = openOldest();
    ASSERT_TRUE(again);
    EXPECT_FALSE(SamePathText(again->filePath, firstPath.c_str()));
    MemoryBook shown = TreeBook(again);
    shown.name = "Garden";
    EXPECT_EQ(SampleBook("Garden"), shown);
    ExpectFileIs(firstPath, saved);
}

// Restore makes the version the book's state, modified and not yet saved;
// the state it replaces became a version first.
TEST_F(VersionsTest, RestoreMakesTheVersionTheBooksState)
{
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    Edit(kNote, "third text, not saved");
    ASSERT_EQ(1u, ListBookVersions(path.c_str()).size());
    std::string saved = ReadWholeFile(path);
    DialogAnswerer answerer;
    answerer.Handle([](HWND dialog) {
        SelectRow(dialog, 0);
        PressButton(dialog, IDC_VERSIONS_RESTORE);
        PressButton(dialog, IDCANCEL); // ends the dialog should the button not
    });
    RunVersionsCommand();
    EXPECT_EQ(0, answerer.unanswered);
    ASSERT_EQ(1, BookCount());
    BookRecord* book = AsBook(Book());
    ASSERT_TRUE(book);
    EXPECT_EQ(SampleBook("Garden"), TreeBook(book));
    EXPECT_TRUE(book->modified);
    EXPECT_TRUE(SamePathText(book->filePath, path.c_str()));
    ExpectFileIs(path, saved);
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(2u, versions.size());
    EXPECT_EQ(Version(2), WithNoteText(SampleBook("Garden"), "third text, not saved"));
    // Saved, the restored state is the file's, and what it replaced a version.
    SaveAllBooks(Main().window);
    EXPECT_EQ(Decoded(path), SampleBook("Garden"));
    EXPECT_EQ(3u, ListBookVersions(path.c_str()).size());
}

TEST_F(VersionsTest, DeleteRemovesOneVersionAfterAsking)
{
    Open(SampleBook("Garden"));
    EditAndSave(kNote, "second text");
    EditAndSave(kNote, "third text");
    std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
    ASSERT_EQ(2u, versions.size());
    char when[VERSION_TIME_SIZE];
    FormatVersionTime(versions[0].savedTime, when);
    const struct {
        int answer;
        std::vector<uint32_t> left;
    } cases[] = {{IDNO, {1, 2}}, {IDYES, {2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        DialogAnswerer answerer;
        answerer.Handle([](HWND dialog) {
            SelectRow(dialog, 1);
            PressButton(dialog, IDC_VERSIONS_DELETE);
        });
        int answer = c.answer;
        answerer.Handle([answer](HWND box) {
            HWND dialog = GetWindow(box, GW_OWNER);
            PressButton(box, answer);
            PressButton(dialog, IDCANCEL);
        });
        RunVersionsCommand();
        ASSERT_EQ(2u, answerer.shown.size());
        EXPECT_EQ(
            Format("Delete the version of %s?\n\nA deleted version cannot be brought back.", when),
            answerer.shown[1].text);
        EXPECT_EQ((UINT)MB_ICONWARNING, answerer.shown[1].icon);
        std::vector<uint32_t> left;
        for (const VersionInfo& info : ListBookVersions(path.c_str()))
            left.push_back(info.number);
        EXPECT_EQ(c.left, left);
    }
    // The version left counts from none before it: its notes are added.
    EXPECT_EQ(3u, ListBookVersions(path.c_str())[0].added);
}

} // namespace
