// Saves that never cost the previous version: the new file beside the book
// and the rename over it, the rewrite in place where no new file fits, a
// copy that could not be put back, a file changed by another program, a
// book whose attributes cannot be read, a file of someone else's under the
// new file's name, and what a save cut short leaves when its book opens.
#include "booktests.h"
#include "unixcommands.h"

#include <unordered_map>

namespace {

class SafeSaveTest : public OrganiserTest {};

std::string Format(const char* format, const std::string& first, const std::string& second = "")
{
    char text[1100];
    wsprintfA(text, format, first.c_str(), second.c_str());
    return text;
}

// A book in the tree, modified, whose file holds an older version.
NodeRecord* ModifiedBookOver(const std::string& path, const MemoryBook& book)
{
    NodeRecord* item = AddTreeBook(book, path);
    BookOf(item)->modified = 1;
    return item;
}

// --- saves that work -------------------------------------------------------------

TEST_F(SafeSaveTest, GoodSavesLeaveTheNewVersionAndNothingElse)
{
    struct Case {
        const char* name;
        bool noRoomBeside; // rewritten in place
        bool noTempFolder; // a copy could not be made
        DWORD attributes;  // of the old file
        bool oldFile;
    } const cases[] = {
        {"beside and renamed", false, false, FILE_ATTRIBUTE_NORMAL, true},
        {"beside, needing no copy", false, true, FILE_ATTRIBUTE_NORMAL, true},
        {"hidden book", false, false, FILE_ATTRIBUTE_HIDDEN, true},
        {"no old file", false, false, FILE_ATTRIBUTE_NORMAL, false},
        {"no room for a new file", true, false, FILE_ATTRIBUTE_NORMAL, true},
    };
    TempFolderSwitch temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        std::string base = TestFolder() + "\\" + std::to_string(&c - cases);
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), NULL));
        std::string path = c.noRoomBeside ? PathWithNoRoomBeside(base) : base + "\\book.qy";
        std::string newFile = path + NewBookFileExtension;
        if (c.oldFile) {
            WriteBook(path, MemoryBook{"Sample", "old", {}});
            SetFileAttributesA(path.c_str(), c.attributes);
        }
        if (c.noTempFolder)
            temp.Point(base + "\\no temp here");
        NodeRecord* item = ModifiedBookOver(path, SampleBook());
        DialogAnswerer answerer;
        SaveAllBooks(Main().window);
        temp.Restore();
        EXPECT_TRUE(answerer.shown.empty());
        EXPECT_EQ(BookOf(item)->modified, 0);
        EXPECT_TRUE(Decoded(path) == SampleBook());
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN,
                  c.attributes & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(BookOf(item)->fileSize, ReadWholeFile(path).size());
        EXPECT_FALSE(FileExists(newFile));
        EXPECT_TRUE(TempCopies().empty());
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// --- a file changed by another program ----------------------------------------------

const char ChangedText[] =
    "The book file was changed by another program after it was opened.\nOverwrite it?";

void WriteLater(const std::string& path, const std::string& bytes)
{
    WriteWholeFile(path, bytes);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    FILETIME written;
    GetFileTime(file, NULL, NULL, &written);
    ULARGE_INTEGER later{{written.dwLowDateTime, written.dwHighDateTime}};
    later.QuadPart += 36000000000ull; // an hour on
    written = FILETIME{later.LowPart, later.HighPart};
    SetFileTime(file, NULL, NULL, &written);
    CloseHandle(file);
}

TEST_F(SafeSaveTest, AFileChangedElsewhereIsOverwrittenOnlyOnYes)
{
    struct Case {
        const char* name;
        // Changes the file after it was loaded; returns its bytes then.
        std::string (*change)(const std::string& path);
        int answer; // 0: no question expected
    } const cases[] = {
        {"unchanged", [](const std::string& path) { return ReadWholeFile(path); }, 0},
        {"rewritten longer, Yes",
         [](const std::string& path) {
             return WriteBook(path, MemoryBook{"Sample", "their much longer text", {}});
         },
         IDYES},
        {"rewritten longer, No",
         [](const std::string& path) {
             return WriteBook(path, MemoryBook{"Sample", "their much longer text", {}});
         },
         IDNO},
        {"same size, written later, No",
         [](const std::string& path) {
             std::string bytes = ReadWholeFile(path);
             WriteLater(path, bytes);
             return bytes;
         },
         IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        std::string path = TestFolder() + "\\changed" + std::to_string(&c - cases) + ".qy";
        WriteBook(path, SampleBook());
        ASSERT_TRUE(LoadBook(path.c_str(), true));
        NodeRecord* item = FindBook("Sample");
        AddNode(item, KIND_NOTE, "mine", "my edit");
        MarkBookModified(item);
        MemoryBook mine = TreeBook(item);
        std::string theirs = c.change(path);
        DialogAnswerer answerer;
        if (c.answer)
            answerer.Press(c.answer);
        SaveAllBooks(Main().window);
        ASSERT_EQ(answerer.shown.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(answerer.unanswered, 0);
        if (c.answer) {
            const ShownDialog& shown = answerer.shown[0];
            EXPECT_EQ(shown.text, ChangedText);
            EXPECT_EQ(shown.caption, "Quillory");
            EXPECT_EQ(shown.icon, (UINT)MB_ICONWARNING);
            EXPECT_EQ(shown.buttons, (UINT)MB_YESNO);
            EXPECT_EQ(shown.owner, Main().window);
        }
        if (c.answer == IDNO) {
            EXPECT_EQ(BookOf(item)->modified, 1);
            ExpectFileIs(path, theirs);
        } else {
            EXPECT_EQ(BookOf(item)->modified, 0);
            EXPECT_TRUE(Decoded(path) == mine);
            // What this save wrote is what the next one compares with.
            MarkBookModified(item);
            DialogAnswerer again;
            SaveAllBooks(Main().window);
            EXPECT_TRUE(again.shown.empty());
            EXPECT_EQ(BookOf(item)->modified, 0);
        }
        EXPECT_TRUE(TempCopies().empty());
    }
}

// --- a book whose attributes cannot be read -------------------------------------------

TEST_F(SafeSaveTest, AttributesThatCannotBeReadStopTheSaveAtTheWriteTest)
{
    std::string folder = TestFolder() + "\\closed";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    std::string path = folder + "\\book.qy";
    std::string bytes = WriteBook(path, MemoryBook{"Sample", "old", {}});
    std::string unixFolder = UnixPathOf(folder);
    ASSERT_FALSE(unixFolder.empty()) << folder;
    // chmod leaves a mark when it succeeded, so that a chmod that failed is
    // not taken for a user whom a closed folder does not stop.
    std::string mark = TestFolder() + "\\closed.done";
    ASSERT_TRUE(RunUnixCommand("/bin/sh -c \"/bin/chmod 0 '" + unixFolder + "' && : >'" +
                                   UnixPathOf(TestFolder()) + "/closed.done'\"",
                               [&] { return FileExists(mark); }))
        << "chmod 0 " << unixFolder << " failed";
    DWORD error = GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        EXPECT_TRUE(RunUnixCommand("/bin/chmod 755 \"" + unixFolder + "\"",
                                   [&] { return FileExists(path); }));
        GTEST_SKIP() << "a closed folder does not hide its files from this user (root)";
    }
    NodeRecord* item = ModifiedBookOver(path, SampleBook());
    DialogAnswerer answerer;
    answerer.Press(IDOK);
    SaveAllBooks(Main().window);
    ASSERT_TRUE(
        RunUnixCommand("/bin/chmod 755 \"" + unixFolder + "\"", [&] { return FileExists(path); }))
        << "chmod 755 " << unixFolder << " failed";
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].text, Format("Can't write to file:\n%s", path));
    EXPECT_EQ(answerer.shown[0].caption, "Quillory");
    EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(BookOf(item)->modified, 1);
    ExpectFileIs(path, bytes);
}

// --- a copy that cannot be put back -----------------------------------------------------

// The kept copies in the temporary folder, their labels aside.
std::vector<std::string> KeptCopies()
{
    std::vector<std::string> copies;
    for (const std::string& name : TempCopies()) {
        if (name.size() > 4 && name.substr(name.size() - 4) == KeptCopyExtension)
            copies.push_back(name);
    }
    return copies;
}

// While a save runs, holds its temporary copy open with no sharing, so the
// copy cannot be read back: the save announces itself in the status bar
// once the copy is made and before the book is touched.
class CopyHolder {
  public:
    CopyHolder()
    {
        Instance = this;
        original = (WNDPROC)SetWindowLongPtrA(Main().statusBar, GWLP_WNDPROC, (LONG_PTR)Hook);
    }
    ~CopyHolder()
    {
        SetWindowLongPtrA(Main().statusBar, GWLP_WNDPROC, (LONG_PTR)original);
        Release();
        Instance = NULL;
    }
    void Release()
    {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    }
    std::string copy; // the full path of the copy held
  private:
    static LRESULT CALLBACK Hook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CopyHolder* self = Instance;
        if (message == SB_SETTEXTA && lParam &&
            std::string((const char*)lParam).rfind("Saving file: ", 0) == 0 &&
            self->held == INVALID_HANDLE_VALUE && KeptCopies().size() == 1) {
            char folder[MAX_PATH] = "";
            GetTempPathA(MAX_PATH, folder);
            self->copy = folder + KeptCopies()[0];
            self->held = HoldFile(self->copy);
        }
        return CallWindowProcA(self->original, window, message, wParam, lParam);
    }
    static CopyHolder* Instance;
    WNDPROC original;
    HANDLE held = INVALID_HANDLE_VALUE;
};
CopyHolder* CopyHolder::Instance;

const char KeptText[] = "The previous version of the book is kept in the file:\n%s";

// On the small drive of QY_FULL_DRIVE, in a folder too long for a new file
// beside the book, the book is rewritten in place and the drive fills up.
TEST_F(SafeSaveTest, ACopyThatCannotBePutBackIsNamedKeptAndUsedByTheNextSave)
{
    std::string base = FullDriveFolder("kept");
    if (base.empty())
        GTEST_SKIP() << "QY_FULL_DRIVE names no small drive to fill";
    std::string path = PathWithNoRoomBeside(base);
    MemoryBook old{"Sample", "old", {}};
    std::string oldBytes = WriteBook(path, old);
    for (bool nextSaveFits : {false, true}) {
        SCOPED_TRACE(nextSaveFits ? "the next save fits" : "the next save fails too");
        DiscardAllBooks();
        WriteBook(path, old);
        NodeRecord* item = ModifiedBookOver(path, SampleBook());
        NodeRecord* huge = AddNode(item, KIND_NOTE, "huge", std::string(1500000, 'h').c_str());
        std::string writeFailed = Format(SaveAllMessages.writeFailed, path, "Sample");
        {
            CopyHolder holder;
            DialogAnswerer answerer;
            answerer.Press(IDOK);
            answerer.Press(IDOK);
            SaveAllBooks(Main().window);
            holder.Release();
            ASSERT_EQ(answerer.shown.size(), 2u);
            EXPECT_EQ(answerer.shown[0].text, writeFailed);
            EXPECT_EQ(answerer.shown[1].text, Format(KeptText, holder.copy));
            EXPECT_EQ(answerer.shown[1].caption, "Quillory");
            EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONWARNING);
            ExpectFileIs(holder.copy, oldBytes);
            EXPECT_FALSE(FileExists(path));
            EXPECT_EQ(BookOf(item)->modified, 1);
        }
        if (nextSaveFits)
            DeleteSubtree(huge);
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        SaveAllBooks(Main().window);
        if (nextSaveFits) {
            EXPECT_TRUE(answerer.shown.empty());
            EXPECT_TRUE(Decoded(path) == SampleBook());
        } else {
            ASSERT_EQ(answerer.shown.size(), 1u) << "the kept copy goes back: no second notice";
            EXPECT_EQ(answerer.shown[0].text, writeFailed);
            ExpectFileIs(path, oldBytes);
        }
        EXPECT_TRUE(TempCopies().empty());
    }
    DeleteFileA(path.c_str());
}

// --- someone else's file under the new file's name --------------------------------

// No caller overwrites it: each refuses with its cannot-create message, and
// the book stays open, modified and as it was on disk.
TEST_F(SafeSaveTest, AFileUnderTheNewFilesNameIsNeverOverwritten)
{
    const std::string theirs = "my own notes, not a book";
    struct Case {
        const char* name;
        bool saveAs; // to another, new file
        const char* message;
        void (*run)(DialogAnswerer& answerer, const std::string& target);
    } const cases[] = {
        {"save all", false, SaveAllMessages.cannotCreate,
         [](DialogAnswerer& answerer, const std::string&) {
             answerer.Press(IDOK);
             SaveAllBooks(Main().window);
         }},
        {"close, Yes", false, CloseBookMessages.cannotCreate,
         [](DialogAnswerer& answerer, const std::string&) {
             answerer.Press(IDYES);
             answerer.Press(IDOK);
             EXPECT_FALSE(CloseBook(Main().window, BookOf(FindBook("Sample"))));
         }},
        {"save as", true, "Can't open file for writing.\n\nFile: %s",
         [](DialogAnswerer& answerer, const std::string& target) {
             answerer.Handle(ChooseFileAnswer(target));
             answerer.Press(IDOK);
             SaveBookAs(Main().window);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        std::string base = TestFolder() + "\\" + std::to_string(&c - cases);
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), NULL));
        std::string path = base + "\\book.qy";
        std::string target = c.saveAs ? base + "\\copy.qy" : path;
        std::string taken = target + NewBookFileExtension;
        std::string oldBytes = WriteBook(path, MemoryBook{"Sample", "old", {}});
        ASSERT_TRUE(WriteWholeFile(taken, theirs));
        NodeRecord* item = ModifiedBookOver(path, SampleBook());
        SelectItem(item);
        DialogAnswerer answerer;
        c.run(answerer, target);
        ASSERT_FALSE(answerer.shown.empty());
        EXPECT_EQ(answerer.shown.back().text, Format(c.message, target, "Sample"));
        EXPECT_EQ(answerer.shown.back().icon, (UINT)MB_ICONERROR);
        EXPECT_EQ(answerer.unanswered, 0);
        ExpectFileIs(taken, theirs);
        ExpectFileIs(path, oldBytes);
        EXPECT_EQ(FindBook("Sample"), item);
        EXPECT_EQ(BookOf(item)->modified, 1);
        EXPECT_EQ(std::string(BookOf(item)->filePath), path);
        EXPECT_EQ(FileExists(target), !c.saveAs || target == path);
        EXPECT_TRUE(TempCopies().empty());
    }
}

// --- what a save cut short leaves, found when its book opens -------------------------

const char OfferText[] = "File: %s\n\nA save of this book did not end. Its previous version "
                         "was kept in the file:\n%s\n\nPut the previous version back?";

// Where a save cut short would have left the book's kept copy, labelled
// as such a save labels it.
std::string KeptCopyOf(const std::string& path)
{
    LabelledFiles files;
    bool labelled;
    EXPECT_TRUE(FindKeptFiles(path.c_str(), &files, &labelled));
    BookLabel label = {};
    lstrcpynA(label.bookPath, path.c_str(), MAX_PATH);
    EXPECT_TRUE(WriteBookLabel(files.label, label));
    return files.copy;
}

// A book that loads whole is newer than anything a save left: its kept copy
// goes without a question, and so does the new file beside it when a save
// made it (empty, or begun as a book file), but not a file of someone else's.
TEST_F(SafeSaveTest, ABookThatLoadsTakesItsLeftoversWithIt)
{
    std::string newer = AsBytes(EncodeMemoryBook(SampleBook(), PasswordKey{}));
    struct Case {
        const char* name;
        std::string newFile;
        bool newFileStays;
    } const cases[] = {
        {"empty new file", "", false},
        {"new file cut short", newer.substr(0, newer.size() / 2), false},
        {"new file whole", newer, false},
        {"someone else's file", "my own notes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        std::string path = TestFolder() + "\\loads" + std::to_string(&c - cases) + ".qy";
        std::string newFile = path + NewBookFileExtension, kept = KeptCopyOf(path);
        WriteBook(path, MemoryBook{"Sample", "old", {}});
        ASSERT_TRUE(WriteWholeFile(newFile, c.newFile));
        WriteBook(kept, MemoryBook{"Sample", "older", {}});
        DialogAnswerer answerer;
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_TRUE(answerer.shown.empty());
        EXPECT_TRUE(TreeBook(FindBook("Sample")) == (MemoryBook{"Sample", "old", {}}));
        EXPECT_FALSE(FileExists(kept));
        EXPECT_EQ(FileExists(newFile), c.newFileStays);
        DeleteFileA(newFile.c_str());
    }
}

// A book file that is missing, emptied or cut short, with a kept copy: the
// copy is offered (also to the quiet load of the start-up list) and Yes puts
// it back and opens it; No leaves both files as they are.
TEST_F(SafeSaveTest, AMissingOrDamagedBookOffersItsKeptCopy)
{
    MemoryBook previous{"Sample", "the previous version", {}};
    std::string damaged = AsBytes(EncodeMemoryBook(SampleBook(), PasswordKey{}));
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* name;
        const char* book; // the book file's bytes, NULL: no file
        bool quiet;
        bool copyHeld; // the copy cannot be read back
        int answer;    // to the offer
        bool loads;
    } const cases[] = {
        {"cut short, quiet, Yes", damaged.c_str(), true, false, IDYES, true},
        {"cut short, Yes", damaged.c_str(), false, false, IDYES, true},
        {"missing, quiet, Yes", NULL, true, false, IDYES, true},
        {"emptied, quiet, No", "", true, false, IDNO, false},
        {"cut short, quiet, Yes, copy held", damaged.c_str(), true, true, IDYES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        std::string path = TestFolder() + "\\lost" + std::to_string(&c - cases) + ".qy";
        std::string kept = KeptCopyOf(path);
        std::string keptBytes = WriteBook(kept, previous);
        std::string bookBytes = c.book ? std::string(c.book) : "";
        if (c.book) {
            ASSERT_TRUE(WriteWholeFile(path, bookBytes));
        }
        FileHandle held(c.copyHeld ? HoldFile(kept) : INVALID_HANDLE_VALUE);
        DialogAnswerer answerer;
        if (!c.quiet)
            answerer.Press(IDOK);
        answerer.Press(c.answer);
        if (c.copyHeld)
            answerer.Press(IDOK);
        EXPECT_EQ(LoadBook(path.c_str(), c.quiet), c.loads);
        held.Close();
        EXPECT_EQ(answerer.unanswered, 0);
        std::vector<std::string> texts;
        for (const ShownDialog& shown : answerer.shown)
            texts.push_back(shown.text);
        std::vector<std::string> expected;
        if (!c.quiet)
            expected.push_back(
                Format("File: %s\n\nBook-file is damaged or this is not book-file!", path));
        expected.push_back(Format(OfferText, path, kept));
        if (c.copyHeld)
            expected.push_back(
                Format("The previous version of the book is kept in the file:\n%s", kept));
        EXPECT_EQ(texts, expected);
        const ShownDialog& offer = answerer.shown[c.quiet ? 0 : 1];
        EXPECT_EQ(offer.caption, "Quillory");
        EXPECT_EQ(offer.icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(offer.buttons, (UINT)MB_YESNO);
        EXPECT_EQ(offer.owner, Main().window);
        if (c.loads) {
            EXPECT_TRUE(TreeBook(FindBook("Sample")) == previous);
            ExpectFileIs(path, keptBytes);
            EXPECT_FALSE(FileExists(kept));
        } else {
            EXPECT_EQ(BookCount(), 0);
            ExpectFileIs(kept, keptBytes);
            EXPECT_EQ(FileExists(path), c.book != NULL);
            if (c.book) {
                ExpectFileIs(path, bookBytes);
            }
        }
        RemoveKeptCopy(path.c_str());
    }
}

// Two book paths in folder whose kept copies' names draw the same digits.
std::pair<std::string, std::string> PathsOfOneKeptName(const std::string& folder)
{
    std::unordered_map<std::string, std::string> seen; // a kept copy's name, and its book's path
    for (unsigned number = 0; number < 1u << 20; number++) {
        char name[kKeptCopyNameSize], file[16];
        wsprintfA(file, "\\b%05X.qy", number);
        std::string path = folder + file;
        KeptCopyFileName(path.c_str(), 0, KeptCopyExtension, name);
        auto taken = seen.emplace(name, path);
        if (!taken.second)
            return {taken.first->second, path};
    }
    return {};
}

// A save in place of one book keeps its previous version; a book of another
// path whose kept copy's name is the same never takes that copy for its own:
// it is not offered it, and its own save keeps a copy beside it, so each
// book gets back only its own previous version.
TEST_F(SafeSaveTest, AKeptCopyIsOfferedOnlyToItsOwnBook)
{
    auto [alpha, beta] = PathsOfOneKeptName(TestFolder());
    ASSERT_FALSE(beta.empty()) << "no two paths found that share a kept copy's name";
    char alphaName[kKeptCopyNameSize], betaName[kKeptCopyNameSize];
    KeptCopyFileName(alpha.c_str(), 0, KeptCopyExtension, alphaName);
    KeptCopyFileName(beta.c_str(), 0, KeptCopyExtension, betaName);
    ASSERT_STREQ(alphaName, betaName);
    MemoryBook alphaBefore{"Alpha", "alpha before the save", {}};
    MemoryBook betaBefore{"Beta", "beta before the save", {}};
    std::string damaged = AsBytes(EncodeMemoryBook(SampleBook(), PasswordKey{}));
    damaged.resize(damaged.size() / 2);
    char copy[MAX_PATH];

    std::string alphaBytes = WriteBook(alpha, alphaBefore);
    ASSERT_TRUE(MakeTempCopy(alpha.c_str(), copy));
    std::string alphaKept = copy;
    ASSERT_TRUE(WriteWholeFile(alpha, damaged)) << "the rewrite in place cut short";
    ASSERT_TRUE(WriteWholeFile(beta, damaged));
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        EXPECT_FALSE(LoadBook(beta.c_str(), true));
        EXPECT_TRUE(answerer.shown.empty()) << answerer.shown[0].text;
        ExpectFileIs(alphaKept, alphaBytes);
        ExpectFileIs(beta, damaged);
    }

    std::string betaBytes = WriteBook(beta, betaBefore);
    ASSERT_TRUE(MakeTempCopy(beta.c_str(), copy));
    std::string betaKept = copy;
    EXPECT_NE(betaKept, alphaKept);
    ExpectFileIs(alphaKept, alphaBytes);
    ExpectFileIs(betaKept, betaBytes);
    ASSERT_TRUE(WriteWholeFile(beta, damaged));

    struct Book {
        const std::string& path;
        const std::string& kept;
        const MemoryBook& before;
    } const books[] = {{beta, betaKept, betaBefore}, {alpha, alphaKept, alphaBefore}};
    for (const Book& book : books) {
        SCOPED_TRACE(book.before.name);
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        ASSERT_TRUE(LoadBook(book.path.c_str(), true));
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, Format(OfferText, book.path, book.kept));
        EXPECT_EQ(TreeBook(FindBook(book.before.name.c_str())), book.before);
    }
    EXPECT_EQ(TempCopies(), std::vector<std::string>());
}

} // namespace
