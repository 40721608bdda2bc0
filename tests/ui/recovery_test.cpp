// Recovery copies in the real main window: a change is written, after a
// pause, to a copy of the whole book beside nothing of the book's own file;
// the copy goes with a save or a close, and a book opened while a newer copy
// is there offers it, with a second question before it is thrown away. A
// test "crashes" by dropping the books without closing them.
#include "booktests.h"
#include "treetests.h"

#include <string>
#include <vector>

namespace {

const char OfferText[] = "Quillory did not close normally.\n\nThe book \"%s\" has changes that "
                         "were never saved (last kept %s).\n\nOpen them?";
const char OfferChangedText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s). Its file has changed since then.\n\nOpen them?";
const char ChangedElsewhereText[] =
    "The book file was changed by another program after it was opened.\nOverwrite it?";
const char OfferGoneText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s), and its file is no longer there.\n\nOpen them? Then keep them with "
    "\"Save book as...\".";
const char DiscardText[] =
    "Discard the changes of the book \"%s\" that were never saved?\n\nNo keeps them, to be "
    "offered again the next time the book opens.";
const char UnreadableText[] = "The changes of the book \"%s\" that were never saved cannot be "
                              "read from the file:\n%s\n\nThe file is left where it is.";
const char CannotKeepText[] =
    "Unsaved changes are not kept for recovery: the folder %s cannot be written.";

std::string LocalFolder()
{
    char folder[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    return folder;
}

// The names of the files in the recovery folder.
std::vector<std::string> RecoveryFolderFiles()
{
    return FileNamesIn(LocalFolder() + "\\Quillory\\Recovery");
}

// The copy of the book at path, "" while there is none.
std::string CopyOf(const std::string& path)
{
    RecoveryFiles files;
    FILETIME written;
    return FindRecoveryCopy(path.c_str(), &files, &written) ? files.copy : "";
}

// Moves the file's last-write time a year on, its bytes as they are.
void MoveTimeForward(const std::string& path)
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    now.wYear++;
    FILETIME later;
    SystemTimeToFileTime(&now, &later);
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(file, NULL, NULL, &later));
    CloseHandle(file);
}

FILETIME WrittenAt(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) << path;
    return data.ftLastWriteTime;
}

// The copy's time as the question shows it.
std::string KeptTime(const std::string& copy)
{
    FILETIME written = WrittenAt(copy), local;
    SYSTEMTIME time;
    FileTimeToLocalFileTime(&written, &local);
    FileTimeToSystemTime(&local, &time);
    char date[32], clock[32];
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, NULL, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, NULL, clock, sizeof clock);
    return std::string(date) + " " + clock;
}

// Replaces the note's whole text by typing, as keys do.
void TypeOver(NodeRecord* note, const std::string& text)
{
    SelectItem(note);
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 0, -1);
    for (char c : text)
        SendMessageA(Editor().textBox, WM_CHAR, (WPARAM)(unsigned char)c, 1);
}

class RecoveryTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        path = TestFolder() + "\\recovered-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qy";
        edited = SampleBook();
        edited.entries[0].text = "typed after the last save";
    }

    // Opens the book, types into its first note, waits for the copy.
    void EditUntilCopied(const char* password = "")
    {
        DialogAnswerer answerer;
        if (*password)
            answerer.Handle(TypePassword(password));
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        TypeOver(RecordAt(FindBook("Sample"), "zebra note"), edited.entries[0].text);
        ASSERT_TRUE(WaitUntil([&] { return !CopyOf(path).empty(); }, 15000));
        WaitUntilCopiesDone();
        EXPECT_EQ(answerer.shown.size(), *password ? 1u : 0u);
    }

    // Waits until every change has gone into a copy.
    void WaitUntilCopiesDone()
    {
        ASSERT_TRUE(WaitUntil(
            [] {
                for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
                    if (BookOf(book)->recovery.changed)
                        return false;
                }
                return !Main().recovery.armed && !Main().recovery.writer.Busy();
            },
            15000));
    }

    // What Yes to the next open of the book opens: the copy with what its
    // journal adds. The copy stays.
    MemoryBook Recovered()
    {
        DiscardAllBooks();
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        EXPECT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.shown.size(), 1u);
        return FirstBookRecord() ? TreeBook(FirstBookRecord()) : MemoryBook{};
    }

    std::string path;
    MemoryBook edited;
};

// The copy holds the pending edit that the text box has not stored, and the
// book's file stays as it was; Save all takes the copy away.
TEST_F(RecoveryTest, CopyHoldsThePendingEditAndGoesWithTheSave)
{
    std::string bytes = WriteBook(path, SampleBook());
    EditUntilCopied();
    EXPECT_EQ(Decoded(CopyOf(path)), edited);
    EXPECT_NE(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0) << "the copy stored the edit";
    ExpectFileIs(path, bytes);

    SaveAllBooks(Main().window);
    EXPECT_EQ(Decoded(path), edited);
    EXPECT_EQ(RecoveryFolderFiles(), std::vector<std::string>());
}

// A branch the user has closed keeps its records: a copy written while it
// is collapsed holds every record, an edit stored in a note of that branch
// before it closed, and the pending edit of the note being typed into.
TEST_F(RecoveryTest, CopyMadeWhileABranchIsCollapsedHoldsEveryRecord)
{
    std::string bytes = WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    NodeRecord* book = FindBook("Sample");
    edited.entries[4].text = "stored before the branch closed";
    TypeOver(RecordAt(book, "Section B/Deeper/leaf"), edited.entries[4].text);
    NodeRecord* section = RecordAt(book, "Section B");
    PressKeyOn(section, VK_SUBTRACT);
    ASSERT_FALSE(section->childrenShown);
    TypeOver(RecordAt(book, "zebra note"), edited.entries[0].text);
    ASSERT_TRUE(WaitUntil([&] { return !CopyOf(path).empty(); }, 15000));
    WaitUntilCopiesDone();
    EXPECT_FALSE(section->childrenShown);
    EXPECT_EQ(RecordAt(book, "Section B/Deeper/leaf")->item, (HTREEITEM)NULL);
    EXPECT_TRUE(TextBoxModified()) << "the copy stored the edit";
    ExpectFileIs(path, bytes);
    EXPECT_EQ(Recovered(), edited);
}

// Closing the book and answering No to the save question takes the copy
// away too; the book's file keeps its state.
TEST_F(RecoveryTest, CloseAnsweredNoLeavesNoCopy)
{
    std::string bytes = WriteBook(path, SampleBook());
    EditUntilCopied();
    DialogAnswerer answerer;
    answerer.Press(IDNO);
    EXPECT_TRUE(CloseBook(Main().window, BookOf(FindBook("Sample"))));
    EXPECT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(RecoveryFolderFiles(), std::vector<std::string>());
    ExpectFileIs(path, bytes);
}

// After a crash the next open offers the changes: No, then Yes to discard,
// opens the file's state and leaves no copy; No twice keeps the copy for
// the next open, where Yes opens exactly the changes, modified, the file
// untouched until a save.
TEST_F(RecoveryTest, OpeningOffersTheChangesAndDiscardsOnlyWhenAskedTwice)
{
    std::string bytes = WriteBook(path, SampleBook());
    EditUntilCopied();
    DiscardAllBooks();
    std::string copy = CopyOf(path);
    std::string offer = Format(OfferText, path, KeptTime(copy));
    {
        DialogAnswerer answerer;
        answerer.Press(IDNO);
        answerer.Press(IDNO);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        ASSERT_EQ(answerer.shown.size(), 2u);
        EXPECT_EQ(answerer.shown[0].text, offer);
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNO);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_EQ(answerer.shown[1].text, Format(DiscardText, path));
        EXPECT_EQ(answerer.shown[1].buttons, (UINT)MB_YESNO);
        EXPECT_EQ(TreeBook(FindBook("Sample")), SampleBook());
        EXPECT_EQ(CopyOf(path), copy);
    }
    DiscardAllBooks();
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.shown.size(), 1u);
        NodeRecord* book = FindBook("Sample");
        EXPECT_EQ(TreeBook(book), edited);
        EXPECT_EQ(BookOf(book)->modified, 1);
        ExpectFileIs(path, bytes);
    }
    DiscardAllBooks();
    {
        DialogAnswerer answerer;
        answerer.Press(IDNO);
        answerer.Press(IDYES);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.shown.size(), 2u);
        EXPECT_EQ(TreeBook(FindBook("Sample")), SampleBook());
        EXPECT_EQ(RecoveryFolderFiles(), std::vector<std::string>());
    }
}

// What happens to the book's file after the copy, before the next start:
// only a file that holds the copy's very bytes takes the copy away unasked;
// a file whose time alone moved is the same book; one that another program
// changed is said to have changed, and the changes, taken, save over it only
// after the question about a change made elsewhere.
TEST_F(RecoveryTest, TheNextStartJudgesTheCopyByTheFileItWasMadeFrom)
{
    MemoryBook theirs = SampleBook();
    theirs.description = "changed by another program";
    struct Case {
        const char* name;
        void (*change)(const std::string& file, const MemoryBook& other);
        const char* offer; // NULL: no question
        MemoryBook (*afterSave)(const MemoryBook& mine, const MemoryBook& other);
    } const cases[] = {
        {"time moved forward",
         [](const std::string& file, const MemoryBook&) { MoveTimeForward(file); }, OfferText,
         [](const MemoryBook& mine, const MemoryBook&) { return mine; }},
        {"changed by another program, time forward",
         [](const std::string& file, const MemoryBook& other) {
             WriteBook(file, other);
             MoveTimeForward(file);
         },
         OfferChangedText, [](const MemoryBook&, const MemoryBook& other) { return other; }},
        {"saved with the copy's state",
         [](const std::string& file, const MemoryBook&) {
             ASSERT_TRUE(CommitTextBox());
             ASSERT_EQ(SaveBook(*BookOf(FindBook("Sample")), file.c_str()), Saved);
         },
         NULL, NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = TestFolder() + "\\judged" + std::to_string(&c - cases) + ".qy";
        WriteBook(path, SampleBook());
        EditUntilCopied();
        std::string copy = CopyOf(path);
        std::string when = KeptTime(copy);
        c.change(path, theirs);
        std::string fileBytes = ReadWholeFile(path);
        DiscardAllBooks();
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        // The save that follows, when the file changed: No keeps their file.
        answerer.Press(IDNO);
        OfferRecoveredBooks();
        if (!c.offer) {
            EXPECT_EQ(answerer.shown.size(), 0u);
            EXPECT_EQ(FindBook("Sample"), (NodeRecord*)NULL) << "nothing to offer opens nothing";
            EXPECT_EQ(CopyOf(path), "");
            ExpectFileIs(path, fileBytes);
            continue;
        }
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, Format(c.offer, path, when));
        NodeRecord* book = FindBook("Sample");
        ASSERT_NE(book, (NodeRecord*)NULL);
        EXPECT_EQ(TreeBook(book), edited);
        EXPECT_EQ(BookOf(book)->modified, 1);
        ExpectFileIs(path, fileBytes);
        SaveAllBooks(Main().window);
        bool asked = c.offer == OfferChangedText;
        ASSERT_EQ(answerer.shown.size(), asked ? 2u : 1u);
        if (asked) {
            EXPECT_EQ(answerer.shown[1].text, ChangedElsewhereText);
        }
        EXPECT_EQ(Decoded(path), c.afterSave(edited, theirs));
        EXPECT_EQ(CopyOf(path), asked ? copy : "") << "a save that did not happen keeps the copy";
        DiscardAllBooks();
        RecoveryFiles files;
        FILETIME written;
        if (FindRecoveryCopy(path.c_str(), &files, &written))
            DeleteRecoveryFiles(files);
    }
}

// A book the killed run opened by Open book is in no start-up list: No, then
// No again at the next start, opens it from its file and keeps the copy.
TEST_F(RecoveryTest, NoTwiceAtStartOpensTheFileOfABookOpenedByHand)
{
    std::string bytes = WriteBook(path, SampleBook());
    EditUntilCopied();
    DiscardAllBooks();
    std::string copy = CopyOf(path);
    std::string copyBytes = ReadWholeFile(copy);
    DialogAnswerer answerer;
    answerer.Press(IDNO);
    answerer.Press(IDNO);
    OfferRecoveredBooks();
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0].text, Format(OfferText, path, KeptTime(copy)));
    EXPECT_EQ(answerer.shown[1].text, Format(DiscardText, path));
    NodeRecord* book = FindBook("Sample");
    ASSERT_NE(book, (NodeRecord*)NULL) << "the book opens from its file";
    EXPECT_EQ(TreeBook(book), SampleBook());
    EXPECT_EQ(BookOf(book)->modified, 0);
    EXPECT_EQ(CopyOf(path), copy);
    ExpectFileIs(copy, copyBytes);
    ExpectFileIs(path, bytes);
}

long long SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// The journal beside the book's copy.
std::string JournalOf(const std::string& path)
{
    return CopyOf(path) + "J";
}

// Waits until the journal has grown past size; its new size.
long long JournalGrownPast(const std::string& journal, long long size)
{
    long long now = size;
    EXPECT_TRUE(WaitUntil([&] { return (now = SizeOf(journal)) > size; }, 15000));
    return now;
}

// After the whole copy, edits of titles and texts go into its journal, and
// each costs about what it changed; the copy is left as it was. Yes at the
// next open gives the copy with every edit, and a password book's journal
// is scrambled with its key.
TEST_F(RecoveryTest, EditsAfterTheCopyGoIntoItsJournal)
{
    for (const char* password : {"", "Open sesame"}) {
        SCOPED_TRACE(*password ? "with a password" : "without");
        DiscardAllBooks();
        path = TestFolder() + "\\journal" + (*password ? "-password" : "") + ".qy";
        edited = SampleBook();
        edited.entries[0].text = "typed after the last save";
        WriteBook(path, SampleBook(), password);
        EditUntilCopied(password);
        std::string copy = CopyOf(path), journal = JournalOf(path);
        std::string copyBytes = ReadWholeFile(copy);
        long long before = SizeOf(journal);
        ASSERT_GT(before, 0);

        NodeRecord* book = FindBook("Sample");
        edited.entries[2].title = "renamed inner";
        ASSERT_TRUE(SetItemTitle(RecordAt(book, "Section B/inner"), "renamed inner"));
        MarkBookModified(book);
        edited.entries[4].text = "the leaf, typed later";
        TypeOver(RecordAt(book, "Section B/Deeper/leaf"), edited.entries[4].text);
        long long after = JournalGrownPast(journal, before);
        WaitUntilCopiesDone();
        ExpectFileIs(copy, copyBytes);
        // Three edits: the note left (stored), the rename, the note typed into.
        size_t changed = edited.entries[0].text.size() + edited.entries[2].title.size() +
                         edited.entries[4].text.size();
        EXPECT_LT(after - before, (long long)changed + 3 * 40) << "about what changed";
        std::string journalBytes = ReadWholeFile(journal);
        if (*password) {
            EXPECT_EQ(journalBytes.find("typed later"), std::string::npos);
            EXPECT_EQ(journalBytes.find("renamed inner"), std::string::npos);
        }
        DiscardAllBooks();

        DialogAnswerer answerer;
        answerer.Press(IDYES);
        if (*password)
            answerer.Handle(TypePassword(password));
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.unanswered, 0);
        EXPECT_EQ(TreeBook(FindBook("Sample")), edited);
        EXPECT_EQ(BookOf(FindBook("Sample"))->modified, 1);
    }
}

// Edits in the journal come back whole: a title as long as a book file
// holds it (an undone rename gives such a title back) and a note longer
// than the text box takes (a book file may bring one).
TEST_F(RecoveryTest, JournalEditsComeBackAtEveryLength)
{
    MemoryBook start = SampleBook();
    start.entries[4].text = std::string(40000, 'x');
    WriteBook(path, start);
    edited = start;
    edited.entries[0].text = "typed after the last save";
    EditUntilCopied();
    std::string journal = JournalOf(path);
    long long before = SizeOf(journal);
    ASSERT_GT(before, 0);

    NodeRecord* book = FindBook("Sample");
    edited.entries[2].title = "inner" + std::string(195, 't');
    ASSERT_TRUE(
        RestoreItemTitle(RecordAt(book, "Section B/inner"), edited.entries[2].title.c_str()));
    edited.entries[4].text = std::string(40001, 'y');
    char* text = new char[edited.entries[4].text.size() + 1];
    memcpy(text, edited.entries[4].text.c_str(), edited.entries[4].text.size() + 1);
    ReplaceRecordText(RecordAt(book, "Section B/Deeper/leaf"), text);
    MarkBookModified(book);
    JournalGrownPast(journal, before);
    WaitUntilCopiesDone();
    DiscardAllBooks();

    DialogAnswerer answerer;
    answerer.Press(IDYES);
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    EXPECT_EQ(answerer.unanswered, 0);
    EXPECT_EQ(TreeBook(FindBook("Sample")), edited);
}

// A journal whose end a kill cut short, or that names another copy: the
// copy opens with every edit that is whole and follows it, and no other.
TEST_F(RecoveryTest, AJournalCutShortGivesTheEditsWholeBeforeTheCut)
{
    WriteBook(path, SampleBook());
    EditUntilCopied();
    std::string journal = JournalOf(path);
    long long start = SizeOf(journal);
    NodeRecord* book = FindBook("Sample");
    MemoryBook first = edited, second = edited;
    first.entries[4].text = second.entries[4].text = "the leaf, typed first";
    TypeOver(RecordAt(book, "Section B/Deeper/leaf"), first.entries[4].text);
    JournalGrownPast(journal, start);
    WaitUntilCopiesDone();
    long long one = SizeOf(journal);
    second.entries[2].text = "the inner note, typed second";
    TypeOver(RecordAt(book, "Section B/inner"), second.entries[2].text);
    JournalGrownPast(journal, one);
    WaitUntilCopiesDone();
    DiscardAllBooks();
    const std::string whole = ReadWholeFile(journal);

    struct Case {
        const char* name;
        std::string journal;
        const MemoryBook& opens;
    } const cases[] = {
        {"whole", whole, second},
        {"the last edit cut short", whole.substr(0, whole.size() - 3), first},
        {"the last edit cut at its length", whole.substr(0, (size_t)one + 2), first},
        {"bytes after the last edit", whole + "and more", second},
        {"a byte of the last edit changed",
         whole.substr(0, whole.size() - 20) + "X" + whole.substr(whole.size() - 19), first},
        {"naming another copy", whole.substr(0, 5) + char(whole[5] ^ 1) + whole.substr(6), edited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteWholeFile(journal, c.journal));
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(TreeBook(FindBook("Sample")), c.opens);
        DiscardAllBooks();
    }
}

// A new note changes the records' shape, which no journal of titles and
// texts can tell: the next copy is whole again, with a new empty journal.
TEST_F(RecoveryTest, ANewNoteMakesTheNextCopyWhole)
{
    WriteBook(path, SampleBook());
    EditUntilCopied();
    std::string copy = CopyOf(path), journal = JournalOf(path);
    long long emptyJournal = SizeOf(journal);
    FILETIME before = WrittenAt(copy);
    NodeRecord* book = FindBook("Sample");
    SelectItem(book);
    AddNote(Main().window);
    ASSERT_TRUE(CommitTextBox());
    MemoryBook now = TreeBook(book);
    ASSERT_EQ(now.entries.size(), edited.entries.size() + 1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            FILETIME written = WrittenAt(copy);
            return CompareFileTime(&written, &before) != 0;
        },
        15000));
    WaitUntilCopiesDone();
    EXPECT_EQ(Decoded(copy), now);
    EXPECT_EQ(SizeOf(journal), emptyJournal);
    DiscardAllBooks();
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    EXPECT_EQ(TreeBook(FindBook("Sample")), now);
}

// A save cut short beside the book leaves its new file there and the book
// as it was: the recovered changes, taken, save over the book all the same.
TEST_F(RecoveryTest, RecoveredChangesSaveOverANewFileACutSaveLeft)
{
    WriteBook(path, SampleBook());
    EditUntilCopied();
    DiscardAllBooks();
    std::string newFile = path + ".qysave";
    ASSERT_TRUE(WriteWholeFile(newFile, "TREE and no more"));
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        ASSERT_TRUE(LoadBook(path.c_str(), false));
        EXPECT_EQ(answerer.shown.size(), 1u);
    }
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty()) << answerer.shown[0].text;
    EXPECT_EQ(Decoded(path), edited);
    EXPECT_FALSE(FileExists(newFile));
    EXPECT_EQ(RecoveryFolderFiles(), std::vector<std::string>());
}

// A password book's copy is scrambled with its key, and opens only with
// its password, asked for by the usual prompt; a password removed but not
// saved yet still scrambles the copy.
TEST_F(RecoveryTest, PasswordBookCopyNeedsThePassword)
{
    WriteBook(path, SampleBook(), "Open sesame");
    EditUntilCopied("Open sesame");
    std::string copy = CopyOf(path);
    EXPECT_EQ(ReadWholeFile(copy).find(edited.entries[0].text), std::string::npos);
    EXPECT_EQ(Decoded(copy, "Open sesame"), edited);
    DiscardAllBooks();

    DialogAnswerer answerer;
    answerer.Press(IDYES);
    answerer.Handle(TypePassword("open sesame"));
    answerer.Press(IDOK);
    answerer.Handle(TypePassword("Open sesame"));
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    EXPECT_EQ(answerer.unanswered, 0);
    ASSERT_EQ(answerer.shown.size(), 4u);
    EXPECT_EQ(answerer.shown[2].text, Format("File: %s\n\nPassword is incorrect!", path));
    NodeRecord* book = FindBook("Sample");
    EXPECT_EQ(TreeBook(book), edited);

    FILETIME before = WrittenAt(copy);
    BookOf(book)->passwordKey = PasswordKey{};
    BookOf(book)->hasPassword = 0;
    MarkBookModified(book);
    ASSERT_TRUE(WaitUntil(
        [&] {
            FILETIME now = WrittenAt(copy);
            return CompareFileTime(&now, &before) != 0;
        },
        15000));
    EXPECT_EQ(ReadWholeFile(copy).find(edited.entries[0].text), std::string::npos);
    EXPECT_EQ(Decoded(copy, "Open sesame"), edited);
}

// At start a copy whose book file is gone is offered as the book, to be
// kept with Save book as; a damaged copy is reported, left where it is, and
// the book opens from its file.
TEST_F(RecoveryTest, GoneFilesAreOfferedAndDamagedCopiesLeft)
{
    WriteBook(path, SampleBook());
    EditUntilCopied();
    DiscardAllBooks();
    std::string copy = CopyOf(path);
    DeleteFileA(path.c_str());
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        OfferRecoveredBooks();
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, Format(OfferGoneText, path, KeptTime(copy)));
        NodeRecord* book = FindBook("Sample");
        ASSERT_NE(book, (NodeRecord*)NULL);
        EXPECT_EQ(TreeBook(book), edited);
        EXPECT_EQ(BookOf(book)->modified, 1);
        EXPECT_FALSE(FileExists(path));
    }
    DiscardAllBooks();

    std::string bytes = WriteBook(path, SampleBook());
    std::string damaged = ReadWholeFile(copy);
    damaged[40] ^= 0x55;
    ASSERT_TRUE(WriteWholeFile(copy, damaged));
    SYSTEMTIME now;
    GetSystemTime(&now);
    now.wYear++;
    FILETIME later;
    SystemTimeToFileTime(&now, &later);
    HANDLE file = CreateFileA(copy.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    SetFileTime(file, NULL, NULL, &later);
    CloseHandle(file);
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    answerer.Press(IDOK);
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[1].text, Format(UnreadableText, path, copy));
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(TreeBook(FindBook("Sample")), SampleBook());
    ExpectFileIs(copy, damaged);
    ExpectFileIs(path, bytes);
}

// A recovery folder that cannot be made costs no edit: the text box keeps
// all that was typed, and the status bar says so once in the run.
TEST_F(RecoveryTest, UnwritableFolderIsToldOnceAndCostsNoEdit)
{
    std::string blocked = TestFolder() + "\\blocked-local";
    CreateDirectoryA(blocked.c_str(), NULL);
    ASSERT_TRUE(WriteWholeFile(blocked + "\\Quillory", "a file where the folder would be"));
    SetEnvironmentVariableA("LOCALAPPDATA", blocked.c_str());
    WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    NodeRecord* note = RecordAt(FindBook("Sample"), "zebra note");
    TypeOver(note, "first words");
    std::string told = Format(CannotKeepText, blocked + "\\Quillory\\Recovery");
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == told; }, 15000)) << StatusText();

    SetStatusText("something else");
    SendMessageA(Editor().textBox, EM_SETSEL, -1, -1);
    for (char c : std::string(" and more"))
        SendMessageA(Editor().textBox, WM_CHAR, (WPARAM)(unsigned char)c, 1);
    EXPECT_FALSE(WaitUntil([&] { return StatusText() != "something else"; }, 5000));
    EXPECT_EQ(ControlText(Editor().textBox), "first words and more");
    ASSERT_TRUE(CommitTextBox());
    EXPECT_EQ(std::string(note->text), "first words and more");
}

} // namespace
