// The book commands driven through their real dialogs: create, open, close,
// save all, save as, set password, and the two password dialogs.
#include "booktests.h"
#include "unixcommands.h"

namespace {

// These tests share a pattern: the answers are queued on a DialogAnswerer before the command is
// called, because the command runs its dialogs modally and returns only when they have closed. The
// list in answerer.shown then holds the dialogs in the order they came up, so a message box that
// follows the file chooser is at index 1.
class BookCommandsTest : public OrganiserTest {};

// The content expected in a freshly created book: its title, its description and nothing beneath
// it. The test encodes this value itself and compares the result with the file on disk.
const MemoryBook NewBookContent{"New Book", "Book description", {}};

// --- Create new book ---------------------------------------------------------------

TEST_F(BookCommandsTest, NewBookGetsTheExtensionOnlyWhenItHasNone)
{
    // The extension is matched without regard to case and kept as typed, so "upper.QY" stays as it
    // is. A foreign extension does not count as one: "letter.txt" becomes "letter.txt.qy".
    struct Case {
        const char* typed;
        const char* created;
    } const cases[] = {
        {"notes", "notes.qy"},
        {"lower.qy", "lower.qy"},
        {"upper.QY", "upper.QY"},
        {"letter.txt", "letter.txt.qy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case creates a book titled "New Book", so the one from the case before must go
        // first or FindBook could return the wrong record.
        DiscardAllBooks();
        std::string folder = TestFolder();
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(folder + "\\" + c.typed));
        NewBook(Main().window);
        EXPECT_EQ(answerer.shown.size(), 1u) << "only the Save As dialog";
        std::string path = folder + "\\" + c.created;
        ASSERT_TRUE(FileExists(path));
        std::string bytes = ReadWholeFile(path);
        // The size is pinned as a number as well as through the encoder, so a change that altered
        // the size in both the program and EncodeMemoryBook would still fail here.
        EXPECT_EQ(bytes.size(), 1082u);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
        EXPECT_TRUE(bytes == AsBytes(EncodeMemoryBook(NewBookContent, PasswordKey{})));
        NodeRecord* book = FindBook("New Book");
        ASSERT_NE(book, (NodeRecord*)NULL);
        EXPECT_EQ(SelectedRecord(), book);
        EXPECT_STREQ(BookOf(book)->filePath, path.c_str());
        EXPECT_STREQ(BookOf(book)->text, "Book description");
        EXPECT_EQ(BookOf(book)->modified, 0);
        // A modal dialog disables its owner while it runs. Both windows must accept input again
        // afterwards, and the focus must be back on the tree.
        EXPECT_TRUE(IsWindowEnabled(Main().window) && IsWindowEnabled(Store().tree));
        EXPECT_EQ(GetFocus(), Store().tree);
    }
}

// The two refusals have different causes: one file is on disk but not open, the other belongs to
// an open book but has no file on disk. Each needs its own message.
TEST_F(BookCommandsTest, NewBookRefusesExistingAndOpenFiles)
{
    std::string folder = TestFolder();
    std::string existing = folder + "\\existing.qy";
    std::string bytes = WriteBook(existing, SampleBook());
    // AddTreeBook only puts the book in the tree. No open.qy is written, so the "already opened"
    // refusal has to come from the list of open books and not from a look at the disk.
    AddTreeBook(SampleBook("Open one"), folder + "\\open.qy");
    // The names are typed without their extension, so the command has to add ".qy" before it
    // checks: "existing" is refused because "existing.qy" is there.
    struct Case {
        const char* typed;
        const char* format;
        std::string path;
    } const cases[] = {
        {"existing", "File: \"%s\" is already exists.", existing},
        {"open", "File: \"%s\" is already opened.", folder + "\\open.qy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(folder + "\\" + c.typed));
        answerer.Press(IDOK);
        NewBook(Main().window);
        ASSERT_EQ(answerer.shown.size(), 2u);
        EXPECT_EQ(answerer.shown[1].text, Format(c.format, c.path));
        EXPECT_EQ(answerer.shown[1].caption, "Quillory");
        EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
        EXPECT_EQ(BookCount(), 1);
    }
    ExpectFileIs(existing, bytes);
    EXPECT_FALSE(FileExists(folder + "\\open.qy"));
}

// Here the full name is typed, so the system's own dialog finds the file and asks about replacing
// it. Answering yes there must still not let the command overwrite the book.
TEST_F(BookCommandsTest, NewBookOverAnExistingFileIsRefusedAfterTheSystemAsks)
{
    std::string path = TestFolder() + "\\taken.qy";
    std::string bytes = WriteBook(path, SampleBook());
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    answerer.Press(IDYES); // the Save As dialog's own "replace?" question
    answerer.Press(IDOK);
    NewBook(Main().window);
    ASSERT_FALSE(answerer.shown.empty());
    // The last box is examined instead of a fixed index, so the check does not depend on how many
    // boxes the system's dialog adds before it.
    EXPECT_EQ(answerer.shown.back().text, Format("File: \"%s\" is already exists.", path));
    EXPECT_EQ(answerer.unanswered, 0);
    ExpectFileIs(path, bytes);
    EXPECT_EQ(BookCount(), 0);
}

// --- Open book -----------------------------------------------------------------------

// Opening path, a spelling of the one book open, warns and opens nothing more.
void ExpectOpenRefused(const std::string& path)
{
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    answerer.Press(IDOK);
    OpenBook(Main().window);
    // A failed ASSERT leaves only this helper; the calling test runs on. The callers therefore use
    // it as their last step.
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].text, "Book is already opened!");
    EXPECT_EQ(answerer.shown[1].caption, "Quillory");
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONWARNING);
    EXPECT_EQ(BookCount(), 1);
}

TEST_F(BookCommandsTest, OpenBookLoadsAndRefusesAnOpenBookInOtherCase)
{
    std::string folder = TestFolder();
    std::string path = folder + "\\Case.qy";
    WriteBook(path, SampleBook());
    {
        // The block ends this answerer before ExpectOpenRefused creates its own.
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(path));
        OpenBook(Main().window);
        EXPECT_EQ(answerer.shown.size(), 1u);
    }
    ASSERT_EQ(BookCount(), 1);
    EXPECT_EQ(GetFocus(), Store().tree);
    EXPECT_TRUE(IsBookOpen((folder + "\\CASE.QY").c_str()));
    ExpectOpenRefused(folder + "\\CASE.QY");
}

// One file under other spellings: the short name, links, another drive
// letter for its folder, relative parts, a doubled backslash, a trailing dot.
class SpelledBook : public BookCommandsTest {
  protected:
    // The links go before the base class cleans up, while their targets still exist. The waits
    // test whether a path can still be reached, so with the target already gone they would succeed
    // at once, without showing that the link itself was removed.
    void TearDown() override
    {
        if (!driveLink.empty())
            RunUnixCommand("/bin/rm -f \"" + driveLink + "\"",
                           [this] { return !FileExists(drive + "\\"); });
        // The test folder's clean-up cannot remove a link whose file is gone.
        if (!symbolicLink.empty())
            RunUnixCommand("/bin/rm -f \"" + UnixPathOf(symbolicLink) + "\"",
                           [this] { return !FileExists(symbolicLink); });
        BookCommandsTest::TearDown();
    }
    // A free drive letter mapped to folder, "" when none can be made here.
    std::string MapDrive(const std::string& folder)
    {
        // Drives are mapped the Wine way, with a symbolic link in the folder that holds the drive
        // letters. If that folder or the Unix form of the target is unknown, the loop below does
        // not start and the result is "".
        std::string devices = DosDevicesFolder();
        std::string target = UnixPathOf(folder);
        DWORD used = GetLogicalDrives();
        for (char letter = 'Y'; letter >= 'M' && !devices.empty() && !target.empty(); letter--) {
            // GetLogicalDrives sets bit 0 for A, bit 1 for B and so on, so 'Y' tests bit 24.
            // Letters are tried downwards from Y to M, and those in use are skipped.
            if (used & (1u << (letter - 'A')))
                continue;
            // The link is named with the small letter and a colon, so 'Y' gives "y:".
            std::string link = devices + "/" + (char)(letter + 'a' - 'A') + ":";
            // Both fields are set before the command runs, so TearDown also removes a link that
            // was made but did not become visible in time. Only the first free letter is tried; if
            // that fails, the result is "".
            drive = std::string(1, letter) + ":";
            driveLink = link;
            if (!RunUnixCommand("/bin/ln -s \"" + target + "\" \"" + link + "\"",
                                [this] { return FileExists(drive + "\\"); }))
                return "";
            return drive;
        }
        return "";
    }
    std::string drive;     // "M:"
    std::string driveLink; // the Unix path of its link
    std::string symbolicLink;
};

TEST_F(SpelledBook, EverySpellingOfAnOpenFileIsTheOpenBook)
{
    std::string folder = TestFolder() + "\\Book Folder";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    std::string path = folder + "\\Spelled Book Name.qy";
    std::string bytes = WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), true));
    char shortPath[MAX_PATH] = "";
    ASSERT_NE(GetShortPathNameA(path.c_str(), shortPath, MAX_PATH), 0u);
    // A hard link is a second directory entry for the same file. No tidying of the path text can
    // turn one name into the other, so this case passes only if the files themselves are compared.
    ASSERT_TRUE(CreateHardLinkA((folder + "\\hard.qy").c_str(), path.c_str(), NULL));
    // The field is set before the link is made, so TearDown removes it even if the next assertion
    // ends the test. The link's target is a bare file name, which is resolved in the link's own
    // folder.
    std::string symbolic = symbolicLink = folder + "\\sym.qy";
    ASSERT_TRUE(
        RunUnixCommand("/bin/ln -s \"Spelled Book Name.qy\" \"" + UnixPathOf(folder) + "/sym.qy\"",
                       [&] { return FileExists(symbolic); }))
        << "the symbolic link could not be made";
    std::string mapped = MapDrive(folder);
    std::string upper = path;
    CharUpperA(&upper[0]);
    // An empty path marks a spelling that could not be prepared. Only the drive letter can be
    // missing in this way.
    struct Spelling {
        const char* name;
        std::string path;
    } const spellings[] = {
        {"short name", shortPath},
        {"hard link", folder + "\\hard.qy"},
        {"symbolic link", symbolic},
        {"another drive letter", mapped.empty() ? "" : mapped + "\\Spelled Book Name.qy"},
        {"dot part", folder + "\\.\\Spelled Book Name.qy"},
        {"dot-dot part", folder + "\\..\\Book Folder\\Spelled Book Name.qy"},
        {"doubled backslash", folder + "\\\\Spelled Book Name.qy"},
        {"trailing dot", path + "."},
        {"other case", upper},
    };
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.name);
        // A missing drive letter counts as a failure and not as a skip, but the remaining
        // spellings are still tried.
        if (spelling.path.empty()) {
            ADD_FAILURE() << "no drive letter could be mapped to " << folder;
            continue;
        }
        // Reading the file through the spelling first proves that the system accepts it and
        // reaches the same content. Without this, a false from IsBookOpen could simply mean that
        // the path was bad.
        ASSERT_TRUE(ReadWholeFile(spelling.path) == bytes) << spelling.path;
        EXPECT_TRUE(IsBookOpen(spelling.path.c_str())) << spelling.path;
    }
    // A copy is another file, and so another book.
    WriteBook(folder + "\\copy.qy", SampleBook());
    // The copy has the same bytes as the open book, so equal content must not be taken for the
    // same file. A path with no file behind it must also give false.
    EXPECT_FALSE(IsBookOpen((folder + "\\copy.qy").c_str()));
    EXPECT_FALSE(IsBookOpen((folder + "\\missing.qy").c_str()));

    // The loop asked IsBookOpen directly. This sends one spelling through the whole open command,
    // to show that the command uses the same test.
    ExpectOpenRefused(folder + "\\hard.qy");
}

// --- Close book ------------------------------------------------------------------------

TEST_F(BookCommandsTest, CloseBookAsksOnlyForModifiedBooks)
{
    std::string path = TestFolder() + "\\close.qy";
    std::string bytes = WriteBook(path, SampleBook());
    std::string question =
        Format("File name: %s\n\nBook name: '%s'\n\nSave this book?", path, "Sample");
    // Only a modified book raises the question. Of its three answers, Cancel alone keeps the book
    // open and Yes alone changes the file.
    struct Case {
        const char* name;
        bool modified;
        int answer; // 0: no question expected
        bool closes;
        bool fileChanges;
    } const cases[] = {
        {"unmodified", false, 0, true, false},
        {"No", true, IDNO, true, false},
        {"Cancel", true, IDCANCEL, false, false},
        {"Yes", true, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        // The file is restored and the tree emptied, so each case starts the same way whatever the
        // case before it saved.
        WriteWholeFile(path, bytes);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        NodeRecord* item = FindBook("Sample");
        if (c.modified) {
            // The added note makes the book differ from its file. A save then shows as changed
            // bytes, which the flag alone would not guarantee.
            AddNode(item, KIND_NOTE, "added", "new text");
            MarkBookModified(item);
        }
        DialogAnswerer answerer;
        if (c.answer)
            answerer.Press(c.answer);
        EXPECT_EQ(CloseBook(Main().window, BookOf(item)), c.closes);
        EXPECT_EQ(answerer.unanswered, 0);
        if (c.answer) {
            ASSERT_EQ(answerer.shown.size(), 1u);
            EXPECT_EQ(answerer.shown[0].text, question);
            EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
            EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNOCANCEL);
        } else {
            EXPECT_TRUE(answerer.shown.empty());
        }
        EXPECT_EQ(BookCount(), c.closes ? 0 : 1);
        // The record is read again only if the book stayed open. After a close the book is gone
        // from the tree and item must not be used.
        if (!c.closes) {
            EXPECT_EQ(BookOf(item)->modified, 1);
        }
        EXPECT_EQ(ReadWholeFile(path) != bytes, c.fileChanges);
        EXPECT_TRUE(TempCopies().empty());
    }
}

TEST_F(BookCommandsTest, CloseBookDoesNothingWhileFindIsOpen)
{
    NodeRecord* item = AddTreeBook(SampleBook(), TestFolder() + "\\find.qy");
    // An unmodified book would close without a question anyway. With the flag set, the empty list
    // of dialogs shows that the command gave up before it reached the question.
    BookOf(item)->modified = 1;
    // Any window handle will do here, because the command is only expected to notice that the Find
    // dialog's handle is set.
    HWND findStandIn = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
    Editor().findReplaceDialog = findStandIn;
    DialogAnswerer answerer;
    EXPECT_FALSE(CloseBook(Main().window, BookOf(item)));
    // The handle is cleared before its window is destroyed, so the editor's state does not keep a
    // dead handle.
    Editor().findReplaceDialog = NULL;
    DestroyWindow(findStandIn);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(BookCount(), 1);
}

// --- Save all modified books -------------------------------------------------------------

TEST_F(BookCommandsTest, SaveAllWithNothingModifiedWritesNothing)
{
    // The file on disk deliberately holds a different book from the one in the tree, so even an
    // unneeded save would change the bytes and be caught.
    std::string path = TestFolder() + "\\quiet.qy";
    std::string bytes = WriteBook(path, MemoryBook{"Other", "", {}});
    AddTreeBook(SampleBook(), path);
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty());
    ExpectFileIs(path, bytes);
}

// Three modified books; the second fails its write test, so only the first
// is saved. blockSecond makes the second file unwritable and returns false
// when it cannot for this user; unblock undoes it.
void ExpectSaveAllStopsAtTheSecond(const std::function<bool(const std::string&)>& blockSecond,
                                   const std::function<void()>& unblock)
{
    std::string folder = TestFolder();
    // The titles sort in the same order as the books are added, so first, second and third mean
    // the same whether the tree goes by title or by insertion.
    const char* names[] = {"A first", "B second", "C third"};
    std::string paths[3], bytes[3];
    NodeRecord* items[3];
    for (int i = 0; i < 3; i++) {
        paths[i] = folder + "\\book" + std::to_string(i) + ".qy";
        // Each file starts with an empty book while the tree holds the sample book under the same
        // title. Comparing the bytes therefore tells a saved file from an untouched one.
        bytes[i] = WriteBook(paths[i], MemoryBook{names[i], "", {}});
        items[i] = AddTreeBook(SampleBook(names[i]), paths[i]);
        BookOf(items[i])->modified = 1;
    }
    // The blocking comes after the files have been written, since WriteBook has to reach the
    // second one too. When it is not possible, the helper returns here and unblock is not called.
    if (!blockSecond(paths[1]))
        GTEST_SKIP() << "this user can write read-only files (root under Wine)";
    DialogAnswerer answerer;
    answerer.Press(IDOK);
    SaveAllBooks(Main().window);
    // The block is lifted before the first ASSERT, which could leave the function early, and
    // before the second file is read back below.
    unblock();
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].text, Format("Can't write to file:\n%s", paths[1]));
    EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(BookOf(items[0])->modified, 0);
    std::string saved = ReadWholeFile(paths[0]);
    std::vector<uint8_t> image(saved.begin(), saved.end());
    MemoryBook written;
    ASSERT_EQ(DecodeMemoryBook(image, PasswordKey{}, &written), Decoded::Book);
    EXPECT_TRUE(written == SampleBook(names[0]));
    EXPECT_EQ(saved.size(), BookOf(items[0])->fileSize);
    // The third book could have been written, yet it must stay modified and untouched as well: a
    // failure ends the whole run instead of skipping one book.
    for (int i : {1, 2}) {
        EXPECT_EQ(BookOf(items[i])->modified, 1);
        ExpectFileIs(paths[i], bytes[i]);
    }
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(BookCommandsTest, SaveAllStopsAtAReadOnlyBook)
{
    // The path is kept outside the first lambda so that the second can make the same file writable
    // again.
    std::string second;
    ExpectSaveAllStopsAtTheSecond(
        [&](const std::string& path) {
            second = path;
            MakeReadOnly(path);
            // The attribute alone proves nothing, so a write is tried. If it gets through, the
            // file is made writable again here, because the helper will not call unblock after a
            // false.
            if (ReadOnlyRefusesWrites(path))
                return true;
            MakeWritable(path);
            return false;
        },
        [&] { MakeWritable(second); });
}

// Held open by another program, the file fails the write test for every
// user, root included.
TEST_F(BookCommandsTest, SaveAllStopsAtABookHeldOpenElsewhere)
{
    // When the file cannot be held, the lambda returns false and the helper skips without calling
    // unblock, so CloseHandle is not given an invalid handle.
    HANDLE held = INVALID_HANDLE_VALUE;
    ExpectSaveAllStopsAtTheSecond(
        [&](const std::string& path) {
            held = HoldFile(path);
            return held != INVALID_HANDLE_VALUE;
        },
        [&] { CloseHandle(held); });
}

// Typing in a book's description shows it modified at the key release, and
// saving all shows it saved again.
TEST_F(BookCommandsTest, InformationPanelFollowsTheModifiedFlagThroughASave)
{
    std::string path = TestFolder() + "\\typed.qy";
    WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), true));
    HWND modifiedLine = GetDlgItem(Editor().infoPanel, IDC_INFO_FIRST_LINE + 2);
    ASSERT_EQ(WindowText(modifiedLine), "Modified: No");
    SetFocus(Editor().textBox);
    // The character goes in at the caret, which stands at the start of the freshly loaded
    // description. That is why the text checked at the end is "xAbout the sample".
    SendMessageA(Editor().textBox, WM_CHAR, 'x', 1);
    SendMessageA(Editor().textBox, WM_KEYUP, 'X', 0xC0000001);
    EXPECT_EQ(WindowText(modifiedLine), "Modified: Yes");
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(WindowText(modifiedLine), "Modified: No");
    EXPECT_EQ(BookOf(SelectedRecord())->text, std::string("xAbout the sample"));
}

// --- Save book as ------------------------------------------------------------------------

TEST_F(BookCommandsTest, SaveAsMovesTheBookToTheNewFile)
{
    std::string folder = TestFolder();
    std::string oldPath = folder + "\\old.qy";
    std::string oldBytes = WriteBook(oldPath, SampleBook());
    ASSERT_TRUE(LoadBook(oldPath.c_str(), false));
    NodeRecord* item = FindBook("Sample");
    AddNode(item, KIND_NOTE, "later", "added after loading");
    MarkBookModified(item);
    // The expected content is taken from the tree before the command runs, so a save that damaged
    // the tree could not hide by damaging both sides of the comparison.
    MemoryBook expected = TreeBook(item);
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(folder + "\\new"));
    SaveBookAs(Main().window);
    EXPECT_EQ(answerer.shown.size(), 1u);
    std::string newPath = folder + "\\new.qy";
    EXPECT_STREQ(BookOf(item)->filePath, newPath.c_str());
    EXPECT_EQ(BookOf(item)->modified, 0);
    EXPECT_EQ(BookOf(item)->fileSize, ReadWholeFile(newPath).size());
    // The old file stays where it was with its old content. The note added after loading goes only
    // into the new file.
    ExpectFileIs(oldPath, oldBytes);
    std::string bytes = ReadWholeFile(newPath);
    EXPECT_TRUE(bytes == AsBytes(EncodeMemoryBook(expected, PasswordKey{})));
    EXPECT_TRUE(FindBook("Sample") == item) << "the title stays";
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(BookCommandsTest, SaveAsOntoAnExistingFileIsRefused)
{
    std::string folder = TestFolder();
    std::string other = folder + "\\other.qy";
    std::string otherBytes = WriteBook(other, MemoryBook{"Other", "", {}});
    std::string own = folder + "\\own.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), own);
    // SaveBookAs is given only the main window, so the book to save is chosen through the tree's
    // selection.
    SelectItem(item);
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(folder + "\\other"));
    answerer.Press(IDOK);
    SaveBookAs(Main().window);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].text, Format("File: \"%s\" is already exists.", other));
    EXPECT_STREQ(BookOf(item)->filePath, own.c_str());
    ExpectFileIs(other, otherBytes);
}

// A name with no room left for the extension cannot be made into a file.
TEST_F(BookCommandsTest, SaveAsToAPathTooLongSaysItCannotWrite)
{
    std::string folder = TestFolder();
    // The padding brings the folder's path to 241 characters, whatever the length of the test
    // folder. That folder must be shorter than 240, or the unsigned subtraction would wrap round.
    folder += "\\" + std::string(240 - folder.size(), 'f');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL)) << folder;
    // With a folder of 241 characters, the backslash and 15 letters make 257. Adding ".qy" would
    // give 260, which is MAX_PATH itself and leaves no room for the terminating null.
    std::string chosen = folder + "\\" + std::string(MAX_PATH - 4 - folder.size(), 'n');
    ASSERT_EQ(chosen.size(), (size_t)MAX_PATH - 3);
    std::string own = TestFolder() + "\\own.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), own);
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item->item);
    MarkBookModified(item);
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(chosen));
    answerer.Press(IDOK);
    SaveBookAs(Main().window);
    ASSERT_EQ(answerer.shown.size(), 2u);
    // The message names the path as it was chosen, without ".qy", unlike the other refusals, which
    // show the completed name.
    EXPECT_EQ(answerer.shown[1].text, Format("Can't open file for writing.\n\nFile: %s", chosen));
    EXPECT_EQ(answerer.shown[1].caption, "Quillory");
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
    EXPECT_STREQ(BookOf(item)->filePath, own.c_str());
    EXPECT_EQ(BookOf(item)->modified, 1);
}

// On the small drive of QY_FULL_DRIVE the new file cannot be written whole.
TEST_F(BookCommandsTest, FailedSaveAsKeepsTheOldFile)
{
    std::string drive = FullDrive();
    if (drive.empty())
        GTEST_SKIP() << "QY_FULL_DRIVE names no small drive to fill";
    std::string oldPath = TestFolder() + "\\big.qy";
    std::string oldBytes = WriteBook(oldPath, SampleBook());
    ASSERT_TRUE(LoadBook(oldPath.c_str(), false));
    NodeRecord* item = FindBook("Sample");
    // The note's 1,500,000 characters must be more than the small drive can hold, so the save
    // starts but cannot finish.
    AddNode(item, KIND_NOTE, "huge", std::string(1500000, 'h').c_str());
    MarkBookModified(item);
    std::string newPath = drive + "\\copy.qy";
    // A copy left over from an earlier run would bring up the "already exists" refusal instead of
    // the error for a full drive.
    DeleteFileA(newPath.c_str());
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(drive + "\\copy"));
    answerer.Press(IDOK);
    SaveBookAs(Main().window);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].text,
              Format("Can't save file. Drive space is not enough!\n\nFile: %s", newPath));
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
    // The partly written file must be gone, and the book must still belong to its old path and
    // count as modified, so the user can try again elsewhere.
    EXPECT_FALSE(FileExists(newPath));
    EXPECT_STREQ(BookOf(item)->filePath, oldPath.c_str());
    EXPECT_EQ(BookOf(item)->modified, 1);
    ExpectFileIs(oldPath, oldBytes);
}

// --- passwords -----------------------------------------------------------------------------

TEST_F(BookCommandsTest, PasswordSetAndRemovedTakesEffectAtTheNextSave)
{
    std::string path = TestFolder() + "\\guarded.qy";
    WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    // The steps build on each other: the second starts from the protected book that the first
    // saved and loaded again. The first password has exactly 15 characters and fills the key,
    // leaving no terminator.
    struct Step {
        const char* password;
        bool asked;
        std::string key; // all its bytes
    } const steps[] = {{"fifteen chars!!", true, "fifteen chars!!"},
                       {"", false, std::string(kKeySize, '\0')}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.password);
        // The record is looked up afresh in each step, because the step before closed the book and
        // loaded it again.
        NodeRecord* item = FindBook("Sample");
        SelectItem(item);
        {
            DialogAnswerer answerer;
            answerer.Handle(TypeNewPassword(step.password));
            SetBookPassword(Main().window);
            ASSERT_EQ(answerer.shown.size(), 1u);
            EXPECT_EQ(answerer.shown[0].caption, "Set or change password for book");
        }
        BookRecord* book = BookOf(item);
        EXPECT_EQ(book->modified, 1);
        EXPECT_EQ(book->hasPassword, step.asked ? 1 : 0);
        // The key is compared over its full length, since a password that fills it has no null to
        // stop at.
        EXPECT_EQ(std::string((const char*)book->passwordKey.bytes, kKeySize), step.key);
        SaveAllBooks(Main().window);
        // The save has cleared the modified flag, so the book closes without a question and needs
        // no answerer.
        ASSERT_TRUE(CloseBook(Main().window, BookOf(item)));
        DialogAnswerer answerer;
        // The answer is queued even for the step without a password. The count of dialogs then
        // shows whether loading asked for one.
        answerer.Handle(TypePassword(step.password));
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.shown.size(), step.asked ? 1u : 0u);
        EXPECT_EQ(BookOf(FindBook("Sample"))->hasPassword, step.asked ? 1 : 0);
        EXPECT_TRUE(TreeBook(FindBook("Sample")) == SampleBook());
    }
}

// A step to run once from the modal loop that is running, after what waits
// there (a dialog shows itself once its loop has nothing else to do).
static std::function<void()> LaterStep;

static void CALLBACK RunLaterStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer goes on firing until it is killed, so it is stopped before the step runs.
    KillTimer(NULL, timer);
    std::function<void()> step;
    // The swap empties LaterStep before the call, so a step that runs a message loop of its own
    // cannot be started a second time.
    step.swap(LaterStep);
    if (step)
        step();
}

// The new password is typed twice. When the boxes differ the dialog says so
// and stays open with both boxes emptied, the first one focused, and the
// book keeps its key; the same password typed twice then takes effect.
TEST_F(BookCommandsTest, SetPasswordKeepsTheDialogOpenUntilBothBoxesAgree)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {{"a typo", "secret", "secert"},
                 {"the second box empty", "secret", ""},
                 {"the first box empty", "", "secret"},
                 {"one letter more", "secret", "secrets"},
                 {"another case", "secret", "Secret"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        NodeRecord* item = AddTreeBook(SampleBook(), TestFolder() + "\\typo.qy");
        SelectItem(item);
        // The starting values are all ones that fail the checks below, so a handler that did not
        // run cannot pass unnoticed.
        struct Seen {
            bool shownAgain = false, focusInFirst = false;
            std::string first = "not read", second = "not read";
            bool changedUnder = true;
        } seen;
        UINT_PTR timer = 0;
        DialogAnswerer answerer;
        answerer.Handle([&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_SETPW_EDIT, c.first);
            SetDlgItemTextA(dialog, IDC_SETPW_CONFIRM, c.second);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0); // returns once the message is answered
            seen.first = ControlText(GetDlgItem(dialog, IDC_SETPW_EDIT));
            seen.second = ControlText(GetDlgItem(dialog, IDC_SETPW_CONFIRM));
            seen.focusInFirst = GetFocus() == GetDlgItem(dialog, IDC_SETPW_EDIT);
            seen.changedUnder = BookOf(item)->modified || BookOf(item)->hasPassword ||
                                !KeyIsBlank(BookOf(item)->passwordKey);
            // The check for visibility has to wait until this handler has returned, because only
            // then can the dialog's loop become idle and show it. The step then enters a matching
            // pair, which lets the dialog finish.
            LaterStep = [&seen, dialog] {
                seen.shownAgain = IsWindowVisible(dialog) != FALSE;
                TypeNewPassword("right one")(dialog);
            };
            timer = SetTimer(NULL, 0, 50, RunLaterStep);
        });
        // This answers the warning box, which comes up inside the handler's IDOK message. It is
        // queued after the handler because the dialogs are answered in order.
        answerer.Press(IDOK);
        SetBookPassword(Main().window);
        // If the dialog closed too early, the step may not have run yet. The timer and the step
        // are cleared here because the step refers to this round's local variables.
        KillTimer(NULL, timer);
        LaterStep = nullptr;
        ASSERT_EQ(answerer.shown.size(), 2u);
        EXPECT_EQ(answerer.shown[1].text,
                  "The two passwords are not the same.\n\nType the new password again in both "
                  "boxes.");
        EXPECT_EQ(answerer.shown[1].caption, "Quillory");
        EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[1].buttons, (UINT)MB_OK);
        // The warning must belong to the password dialog and not to the main window, so that it
        // blocks the dialog it is about.
        EXPECT_EQ(answerer.shown[1].owner, answerer.shown[0].window);
        EXPECT_EQ(seen.first, "");
        EXPECT_EQ(seen.second, "");
        EXPECT_TRUE(seen.focusInFirst);
        EXPECT_FALSE(seen.changedUnder) << "nothing changes while the boxes differ";
        EXPECT_TRUE(seen.shownAgain) << "the dialog stays open";
        BookRecord* book = BookOf(item);
        EXPECT_EQ(book->modified, 1);
        EXPECT_EQ(book->hasPassword, 1);
        // The password has 9 characters, and the rest of the key is filled with zeros.
        EXPECT_EQ(std::string((const char*)book->passwordKey.bytes, kKeySize),
                  std::string("right one") + std::string(kKeySize - 9, '\0'));
    }
}

TEST_F(BookCommandsTest, SetPasswordDialogCancelChangesNothing)
{
    NodeRecord* item = AddTreeBook(SampleBook(), TestFolder() + "\\x.qy");
    SelectItem(item);
    DialogAnswerer answerer;
    // For the box and the one where the password is typed again.
    int limit[2] = {};
    // The first index is the box; the second is 0 before the masking is switched and 1 after it.
    LRESULT mask[2][2] = {};
    answerer.Handle([&](HWND dialog) {
        const int boxes[2] = {IDC_SETPW_EDIT, IDC_SETPW_CONFIRM};
        for (int box = 0; box < 2; box++) {
            HWND edit = GetDlgItem(dialog, boxes[box]);
            // The characters are sent as if typed, because an edit control's length limit holds
            // for typing but not for text set by the program. Of the 20 sent, 15 must remain.
            for (int i = 0; i < 20; i++)
                SendMessageA(edit, WM_CHAR, 'p', 0);
            limit[box] = GetWindowTextLengthA(edit);
            mask[box][0] = SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0);
        }
        SendMessageA(dialog, WM_COMMAND, IDC_SETPW_MASK, 0);
        for (int box = 0; box < 2; box++)
            mask[box][1] = SendMessageA(GetDlgItem(dialog, boxes[box]), EM_GETPASSWORDCHAR, 0, 0);
        PressButton(dialog, IDCANCEL);
    });
    SetBookPassword(Main().window);
    for (int box = 0; box < 2; box++) {
        SCOPED_TRACE(box);
        EXPECT_EQ(limit[box], 15);
        EXPECT_EQ(mask[box][0], '*');
        EXPECT_EQ(mask[box][1], 0);
    }
    EXPECT_EQ(BookOf(item)->modified, 0);
    EXPECT_EQ(BookOf(item)->hasPassword, 0);
    EXPECT_TRUE(KeyIsBlank(BookOf(item)->passwordKey));
}

TEST_F(BookCommandsTest, PasswordPromptStaysOpenOnEmptyAndToggleMasking)
{
    PasswordRequest request{};
    lstrcpyA(request.path, "C:\\some\\book.qy");
    // The byte set here shows whether the dialog really writes the key: at the end it must have
    // given way to the "a" of "abc".
    request.key[0] = 'x';
    struct Seen {
        std::string fileText;
        bool openAfterEmptyOk = false;
        bool focusInBox = false;
        int length = 0;
        LRESULT maskChars[3] = {};
        UINT checks[3] = {};
    } seen;
    DialogAnswerer answerer;
    answerer.Handle([&seen](HWND dialog) {
        // The extra 8 bytes leave room for the "File: " in front of a path of full length.
        char text[MAX_PATH + 8];
        GetDlgItemTextA(dialog, IDC_PROMPT_FILE, text, sizeof text);
        seen.fileText = text;
        HWND edit = GetDlgItem(dialog, IDC_PROMPT_EDIT);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        // Ended, the dialog would return 1 with an empty key, not "abc" below.
        seen.openAfterEmptyOk = IsWindow(dialog);
        seen.focusInBox = GetFocus() == edit;
        for (int i = 0; i < 20; i++)
            SendMessageA(edit, WM_CHAR, 'a' + i, 0);
        seen.length = GetWindowTextLengthA(edit);
        // Three readings with two switches between them give masked, plain and masked again, which
        // shows that the switch works both ways.
        for (int i = 0; i < 3; i++) {
            seen.maskChars[i] = SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0);
            seen.checks[i] = IsDlgButtonChecked(dialog, IDC_PROMPT_MASK);
            // The command is sent straight to the dialog and the check box itself is not clicked,
            // so the changing check marks show that the dialog sets them.
            if (i < 2)
                SendMessageA(dialog, WM_COMMAND, IDC_PROMPT_MASK, 0);
        }
        SetDlgItemTextA(dialog, IDC_PROMPT_EDIT, "abc");
        PressButton(dialog, IDOK);
    });
    EXPECT_EQ(PasswordPromptDialog(Main().window, &request), 1);
    EXPECT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(seen.fileText, "File: C:\\some\\book.qy");
    EXPECT_TRUE(seen.openAfterEmptyOk);
    EXPECT_TRUE(seen.focusInBox);
    EXPECT_EQ(seen.length, 15);
    EXPECT_EQ(seen.maskChars[0], '*');
    EXPECT_EQ(seen.checks[0], (UINT)BST_CHECKED);
    EXPECT_EQ(seen.maskChars[1], 0);
    EXPECT_EQ(seen.checks[1], (UINT)BST_UNCHECKED);
    EXPECT_EQ(seen.maskChars[2], '*');
    EXPECT_EQ(seen.checks[2], (UINT)BST_CHECKED);
    EXPECT_EQ(std::string((const char*)request.key, kKeySize), "abc" + std::string(12, '\0'));
}

TEST_F(BookCommandsTest, PasswordPromptCancelAndCloseEndWithZero)
{
    for (bool close : {false, true}) {
        PasswordRequest request{};
        DialogAnswerer answerer;
        answerer.Handle([close](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_PROMPT_EDIT, "typed");
            if (close)
                PostMessageA(dialog, WM_CLOSE, 0, 0);
            else
                PressButton(dialog, IDCANCEL);
        });
        EXPECT_EQ(PasswordPromptDialog(Main().window, &request), 0);
    }
}

// --- the save or delete question ------------------------------------------------------------

TEST_F(BookCommandsTest, AskAboutItemTexts)
{
    std::string path = TestFolder() + "\\ask.qy";
    NodeRecord* book = AddBook("Asked", "", path.c_str());
    NodeRecord* section = AddNode(book, KIND_SECTION, "Part one");
    NodeRecord* note = AddNode(section, KIND_NOTE, "A note");
    // The modes in the last two rows, 3 and 0, are neither a save nor a delete request. For them
    // no box may appear, and the answer must be IDCANCEL, which callers can treat as doing
    // nothing.
    struct Case {
        NodeRecord* item;
        int mode;
        std::string text; // "" when nothing is asked
    } const cases[] = {
        {book, ASK_SAVE,
         Format("File name: %s\n\nBook name: '%s'\n\nSave this book?", path, "Asked")},
        {section, ASK_DELETE, "Delete section 'Part one'?"},
        {note, ASK_DELETE, "Delete note 'A note'?"},
        {book, 3, ""},
        {note, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DialogAnswerer answerer;
        // IDNO is queued for the silent cases too. A box shown by mistake would return IDNO, so
        // the expected IDCANCEL can only come from the function itself.
        answerer.Press(IDNO);
        int answer = AskAboutItem(Main().window, c.item, c.mode);
        if (c.text.empty()) {
            EXPECT_EQ(answer, IDCANCEL);
            EXPECT_TRUE(answerer.shown.empty());
            continue;
        }
        EXPECT_EQ(answer, IDNO);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, c.text);
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNOCANCEL);
    }
}

} // namespace
