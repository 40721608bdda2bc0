// Saving books: the written bytes, and every way a save can fail with the
// previous file surviving and the caller's exact message.
#include "booktests.h"
#include "treetests.h"

#include <functional>

namespace {

// Saves books to real files in the test folder and compares the bytes on disk, the SaveBook result
// or the dialog shown, and the temporary copies left behind. The first tests call SaveBook
// directly; the next group takes the helpers of the safe replace one by one. The fault tests
// describe a fault as a SaveFault and hand it to ExpectSurvives, which runs it through each entry
// of Callers: write the old file, make the fault, run the caller, undo the fault, then check. TMP
// and TEMP belong to the whole process, so the fixture keeps their values and puts them back after
// each test.
class SaverTest : public OrganiserTest {
  protected:
    void TearDown() override
    {
        // Runs even when a failed ASSERT leaves a test early, so a redirected temporary folder
        // cannot reach the next test.
        SetEnvironmentVariableA("TMP", savedTmp.c_str());
        SetEnvironmentVariableA("TEMP", savedTemp.c_str());
        OrganiserTest::TearDown();
    }
    void SetUp() override
    {
        OrganiserTest::SetUp();
        savedTmp = Environment("TMP");
        savedTemp = Environment("TEMP");
    }
    static std::string Environment(const char* name)
    {
        // Starts empty because GetEnvironmentVariableA writes nothing for a variable that is not
        // set; the result is then "".
        char value[MAX_PATH] = "";
        GetEnvironmentVariableA(name, value, MAX_PATH);
        return value;
    }
    std::string savedTmp, savedTemp;
};

// Asked afresh on each call because tests redirect TMP and TEMP while they run. GetTempPathA ends
// the path with a backslash, so a file name can be appended directly, and it does not check that
// the folder exists.
std::string TempFolderNow()
{
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    return folder;
}

// --- what a save writes --------------------------------------------------------

TEST_F(SaverTest, WritesExactlyWhatTheCodecEncodes)
{
    std::string path = TestFolder() + "\\sample.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    ASSERT_EQ(SaveBook(item), Saved);
    EXPECT_TRUE(ReadWholeFile(path) == AsBytes(EncodeMemoryBook(SampleBook(), PasswordKey{})));
    // Reads the file back as well, so the check does not rest on the encoder alone.
    EXPECT_TRUE(Decoded(path) == SampleBook());
    EXPECT_TRUE(TempCopies().empty());
}

// The tree holds items only for the branches the user has open; a save
// writes every record of the book, shown or not, once and in its place.

// The sample and the garden in one book: sections two deep, an empty one and
// notes, so some branches can be open while others stay closed.
MemoryBook BranchesBook()
{
    MemoryBook book = SampleBook("Branches");
    // The garden's entries follow the sample's in their own order; only its entries are taken, not
    // its name.
    for (const MemoryEntry& entry : GardenBook().entries)
        book.entries.push_back(entry);
    return book;
}

// What the user does to a branch (PressKeyOn).
struct BranchStep {
    // Titles from the book downwards, joined by '/'; "" is the book itself.
    const char* path;
    // VK_ADD expands the branch, VK_SUBTRACT collapses it.
    WPARAM key;
};

struct BranchHistory {
    const char* name;
    // Pressed in this order; a later key can undo what an earlier one did.
    std::vector<BranchStep> steps;
    std::vector<const char*> open, closed; // how the branches stand afterwards
};

TEST_F(SaverTest, EveryRecordIsSavedOnceWhateverTheTreeShows)
{
    // Collapsing a branch also ends the showing of the branches below it. In the second history
    // "Section B/Deeper" gets only VK_ADD, yet it ends closed because "Section B" is collapsed
    // afterwards; in the third, one VK_SUBTRACT on the book closes everything opened before.
    const BranchHistory histories[] = {
        {"never shown", {}, {}, {"", "Section B", "Beds"}},
        {"expanded and collapsed again",
         {{"", VK_ADD},
          {"Section B", VK_ADD},
          {"Section B/Deeper", VK_ADD},
          {"Beds", VK_ADD},
          {"Beds/Herbs", VK_ADD},
          {"Section B", VK_SUBTRACT},
          {"Beds/Herbs", VK_SUBTRACT}},
         {"", "Beds"},
         {"Section B", "Section B/Deeper", "Beds/Herbs"}},
        {"the book collapsed over open branches",
         {{"Section B/Deeper", VK_ADD}, {"Beds/Herbs", VK_ADD}, {"", VK_SUBTRACT}},
         {},
         {"", "Section B", "Beds", "Beds/Herbs"}},
    };
    std::string path = TestFolder() + "\\branches.qy";
    // Encoded once for all histories: what the user opened or closed must not change a single
    // byte.
    std::string expected = AsBytes(EncodeMemoryBook(BranchesBook(), PasswordKey{}));
    for (const BranchHistory& history : histories) {
        SCOPED_TRACE(history.name);
        // Drops the previous history's book, so each history starts with a tree nobody has
        // touched.
        DiscardAllBooks();
        NodeRecord* book = AddTreeBook(BranchesBook(), path);
        for (const BranchStep& step : history.steps) {
            NodeRecord* record = RecordAt(book, step.path);
            ASSERT_NE(record, (NodeRecord*)NULL) << step.path;
            PressKeyOn(record, step.key);
        }
        for (const char* open : history.open)
            EXPECT_TRUE(RecordAt(book, open)->childrenShown) << open;
        for (const char* closed : history.closed)
            EXPECT_FALSE(RecordAt(book, closed)->childrenShown) << closed;
        ASSERT_EQ(SaveBook(book), Saved);
        EXPECT_TRUE(ReadWholeFile(path) == expected);
        EXPECT_TRUE(Decoded(path) == BranchesBook());
    }
}

TEST_F(SaverTest, SizesOfSmallBooks)
{
    std::string path = TestFolder() + "\\small.qy";
    NodeRecord* item = AddBook("Name", "", path.c_str());
    ASSERT_EQ(SaveBook(item), Saved);
    // The name has four characters and the description none, so the file is four bytes above the
    // smallest size.
    EXPECT_EQ(ReadWholeFile(path).size(), kSmallestBookSize + 4u);
    // The first book goes before the second takes the same path.
    DeleteSubtree(item);
    item = AddBook("New Book", "Book description", path.c_str());
    ASSERT_EQ(SaveBook(item), Saved);
    std::string bytes = ReadWholeFile(path);
    // The sizes are plain numbers here, so a changed constant cannot move the expectation along
    // with it. This has to be an ASSERT: the next lines read through a raw pointer at header
    // offsets, which a shorter file might not reach.
    ASSERT_EQ(bytes.size(), 1082u);
    EXPECT_EQ(GetUint32((const uint8_t*)bytes.data() + kTotalSizeOffset), 1082u);
    EXPECT_EQ(GetUint32((const uint8_t*)bytes.data() + kTableOffsetOffset), 54u);
}

// A title over the limit is no failure: the save returns Saved and the file holds the first
// kMaxTitleLength characters. Book and note are filled with different letters, so a mix-up of the
// two titles would show.
TEST_F(SaverTest, LongTitlesAreWrittenCut)
{
    std::string path = TestFolder() + "\\long.qy";
    std::string longTitle(300, 'T');
    NodeRecord* item = AddBook(longTitle.c_str(), "", path.c_str());
    AddNode(item, KIND_NOTE, std::string(290, 'n').c_str(), "text");
    ASSERT_EQ(SaveBook(item), Saved);
    MemoryBook book = Decoded(path);
    EXPECT_EQ(book.name, std::string(kMaxTitleLength, 'T'));
    ASSERT_EQ(book.entries.size(), 1u);
    EXPECT_EQ(book.entries[0].title, std::string(kMaxTitleLength, 'n'));
}

TEST_F(SaverTest, PasswordFlagFollowsTheKey)
{
    std::string path = TestFolder() + "\\flag.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    // The key is set on the open book, not passed to SaveBook; the save takes it from there.
    BookOf(item)->passwordKey = MakePasswordKey("key");
    ASSERT_EQ(SaveBook(item), Saved);
    std::string locked = ReadWholeFile(path);
    EXPECT_EQ(locked[kPasswordFlagOffset], 1);
    EXPECT_TRUE(Decoded(path, "key") == SampleBook());
    // The same book is saved again to the same path, so the key is the only thing that differs
    // between the two files.
    BookOf(item)->passwordKey = PasswordKey{};
    ASSERT_EQ(SaveBook(item), Saved);
    std::string open = ReadWholeFile(path);
    EXPECT_EQ(open[kPasswordFlagOffset], 0);
    // The key leaves the bytes before the flag and the last kTableBlockSize bytes of the file as
    // they were. The stretch between them is not compared.
    EXPECT_EQ(open.substr(0, kPasswordFlagOffset), locked.substr(0, kPasswordFlagOffset));
    EXPECT_EQ(open.substr(open.size() - kTableBlockSize),
              locked.substr(locked.size() - kTableBlockSize));
}

// A save does not create folders on the way to its file. CannotCreateMessagesOfBothCallers covers
// what the user sees in this case.
TEST_F(SaverTest, SaveIntoAMissingFolderCannotCreate)
{
    std::string path = TestFolder() + "\\gone\\book.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    EXPECT_EQ(SaveBook(item), CannotCreate);
    EXPECT_FALSE(FileExists(path));
}

// --- the pieces of the safe replace ------------------------------------------------

TEST_F(SaverTest, WriteTestRefusesFilesHeldOpenOrMissing)
{
    std::string path = TestFolder() + "\\test.qy";
    // A missing file counts as a refusal too, so a save that has to create its file cannot depend
    // on this test.
    EXPECT_FALSE(CanOpenForWriting(path.c_str()));
    WriteBook(path, SampleBook());
    EXPECT_TRUE(CanOpenForWriting(path.c_str()));
    // Sharing only reading makes Windows refuse any other open that asks for write access,
    // whatever the file's attributes say.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_FALSE(CanOpenForWriting(path.c_str()));
    // While this handle is open the file cannot be deleted either, as deletion is not shared.
    CloseHandle(held);
}

TEST_F(SaverTest, TempCopyRoundTripAndItsRefusals)
{
    std::string path = TestFolder() + "\\copied.qy";
    std::string bytes = WriteBook(path, SampleBook());
    char tempName[MAX_PATH], kept[MAX_PATH];
    ASSERT_TRUE(MakeTempCopy(path.c_str(), tempName));
    ASSERT_TRUE(KeptCopyPath(path.c_str(), kept));
    EXPECT_STREQ(tempName, kept) << "the copy takes the name the next open looks for";
    // rfind with position 0 finds the text only at the very start, so this means "begins with the
    // temporary folder and QY".
    EXPECT_EQ(std::string(tempName).rfind(TempFolderNow() + "QY", 0), 0u) << tempName;
    EXPECT_TRUE(ReadWholeFile(tempName) == bytes);
    // Plays the part of a save that spoiled the file.
    ASSERT_TRUE(WriteWholeFile(path, "overwritten"));
    EXPECT_TRUE(RestoreTempCopy(tempName, path.c_str()));
    ExpectFileIs(path, bytes);
    RemoveKeptCopy(path.c_str());
    EXPECT_FALSE(RestoreTempCopy(tempName, path.c_str()));
    // "" is the name a failed MakeTempCopy leaves, so restoring after such a failure is refused.
    EXPECT_FALSE(RestoreTempCopy("", path.c_str()));
    // Both refused restores must leave the book file untouched.
    ExpectFileIs(path, bytes);
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(SaverTest, FailedTempCopyLeavesNoEmptyFileBehind)
{
    char tempName[MAX_PATH];
    std::string missing = TestFolder() + "\\missing.qy";
    EXPECT_FALSE(MakeTempCopy(missing.c_str(), tempName));
    // The buffer was never initialised, so the empty name comes from MakeTempCopy itself.
    EXPECT_STREQ(tempName, "");
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(SaverTest, RefreshFileFactsReadsSizeAndTime)
{
    std::string path = TestFolder() + "\\facts.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    BookRecord* book = BookOf(item);
    // Planted values no real file here would give, so both "unchanged" and "refreshed" can be told
    // apart.
    book->fileSize = 1;
    book->savedTime = SYSTEMTIME{};
    RefreshFileFacts(book);
    EXPECT_EQ(book->fileSize, 1u); // no file yet: nothing changes
    ASSERT_EQ(SaveBook(item), Saved);
    RefreshFileFacts(book);
    EXPECT_EQ(book->fileSize, ReadWholeFile(path).size());
    EXPECT_NE(book->savedTime.wYear, 0);
}

// --- faults through the two callers that replace a file ---------------------------

struct Caller {
    const char* name;
    // Expected texts are taken from this table, so one fault checks the wording of each caller.
    const SaveMessages* messages;
    // Runs the caller on the book; the answerer already holds the answer
    // for the failure message.
    bool (*run)(NodeRecord* item, DialogAnswerer& answerer);
};

// Dialogs are modal and open inside the call, so the answers are queued beforehand, in order: Yes
// to the question whether to save, then OK to the error box.
bool RunCloseBook(NodeRecord* item, DialogAnswerer& answerer)
{
    answerer.Press(IDYES);
    answerer.Press(IDOK);
    return CloseBook(Main().window, BookOf(item));
}

// There is no question here, so one OK for the error box is enough. Success is read from the
// modified flag, which stays set when the save fails.
bool RunSaveAll(NodeRecord* item, DialogAnswerer& answerer)
{
    answerer.Press(IDOK);
    SaveAllBooks(Main().window);
    return BookOf(item)->modified == 0;
}

// A caller added here goes through all the fault tests and the cannot-create test.
const Caller Callers[] = {
    {"CloseBook", &CloseBookMessages, RunCloseBook},
    {"SaveAllBooks", &SaveAllMessages, RunSaveAll},
};

struct SaveFault {
    const char* name;
    // Prepares the fault on an existing book file; returns why it cannot be
    // made here, or "" when it was made.
    std::function<std::string(const std::string& path)> make;
    // Also runs when make gave a reason, so it has to cope with a fault that was not fully made.
    std::function<void(const std::string& path)> undo;
    // A pointer to member, so the same fault picks the matching text from either caller's table.
    const char* SaveMessages::*text;
    // Chooses the second value for the text: the temporary folder when true, the book's name when
    // false. A text with a single %s has no place for it.
    bool secondIsTempFolder;
};

class FaultedSave : public SaverTest {
  protected:
    // Saves a modified sample book at path through each caller while fault
    // holds and checks the message and that the file is as it was.
    void ExpectSurvives(const SaveFault& fault, const std::string& path, const MemoryBook& book)
    {
        for (const Caller& caller : Callers) {
            SCOPED_TRACE(std::string(fault.name) + " through " + caller.name);
            // The previous caller's book is still open and modified, as the checks below demand,
            // and has the same name.
            DiscardAllBooks();
            // Written before the fault is made, since the fault may forbid writing.
            std::string bytes = WriteBook(path, book);
            std::string reason = fault.make(path);
            if (!reason.empty()) {
                fault.undo(path);
                // Leaves only this helper: the remaining callers are not tried, but the calling
                // test goes on to its own clean-up.
                GTEST_SKIP() << reason;
            }
            NodeRecord* item = AddTreeBook(book, path);
            // Makes the open book differ from the file, so any write that got through would show,
            // and makes it too big for a 1 MiB drive.
            AddNode(item, KIND_NOTE, "unsaved", std::string(1500000, 'u').c_str());
            BookOf(item)->modified = 1;
            // Must be read while the fault holds: undo may put TMP back, and the message names the
            // folder in force during the save.
            std::string folder = TempFolderNow();
            DialogAnswerer answerer;
            bool saved = caller.run(item, answerer);
            // Undone before the first check, so a failed ASSERT cannot leave the file held or
            // read-only, and the file can be read for the comparison.
            fault.undo(path);
            EXPECT_FALSE(saved);
            // Stops here if the book was closed, because the next line reaches into its record.
            ASSERT_EQ(FindBook(book.name), item) << "the book must stay open";
            EXPECT_EQ(BookOf(item)->modified, 1);
            // The last dialog is the error; CloseBook has shown its question before it.
            const ShownDialog& shown = answerer.shown.back();
            std::string second = fault.secondIsTempFolder ? folder : book.name;
            EXPECT_EQ(shown.text, Format(caller.messages->*fault.text, path, second));
            EXPECT_EQ(shown.caption, "Quillory");
            EXPECT_EQ(shown.icon, (UINT)MB_ICONERROR);
            EXPECT_EQ(shown.owner, Main().window);
            // Counts dialogs that found no answer queued, so an unexpected extra box fails the
            // test.
            EXPECT_EQ(answerer.unanswered, 0);
            ExpectFileIs(path, bytes);
            EXPECT_TRUE(TempCopies().empty());
        }
    }
};

TEST_F(FaultedSave, ReadOnlyFileStopsAtTheWriteTest)
{
    SaveFault fault{"read-only file",
                    [](const std::string& path) -> std::string {
                        MakeReadOnly(path);
                        return ReadOnlyRefusesWrites(path)
                                   ? ""
                                   : "this user can write read-only files (root under Wine)";
                    },
                    MakeWritable, &SaveMessages::writeTestFailed, false};
    ExpectSurvives(fault, TestFolder() + "\\readonly.qy", SampleBook());
}

TEST_F(FaultedSave, FileHeldOpenStopsAtTheWriteTest)
{
    // Shared by make and undo without a capture; each caller's round opens its own handle and
    // closes it again.
    static HANDLE held;
    SaveFault fault{"file held open",
                    [](const std::string& path) -> std::string {
                        held = HoldFile(path);
                        return held == INVALID_HANDLE_VALUE ? "could not hold the file" : "";
                    },
                    [](const std::string&) { CloseHandle(held); }, &SaveMessages::writeTestFailed,
                    false};
    ExpectSurvives(fault, TestFolder() + "\\held.qy", SampleBook());
}

// Only a rewrite in place takes a copy, so only it needs the temporary folder.
TEST_F(FaultedSave, UnwritableTempFolderStopsAnInPlaceSaveBeforeWriting)
{
    SaveFault fault{"temporary folder missing",
                    [](const std::string&) -> std::string {
                        std::string missing = TestFolder() + "\\no temp here";
                        // Both variables are set because GetTempPathA looks at TMP first and falls
                        // back on TEMP.
                        SetEnvironmentVariableA("TMP", missing.c_str());
                        SetEnvironmentVariableA("TEMP", missing.c_str());
                        return "";
                    },
                    [this](const std::string&) {
                        SetEnvironmentVariableA("TMP", savedTmp.c_str());
                        SetEnvironmentVariableA("TEMP", savedTemp.c_str());
                    },
                    &SaveMessages::tempCopyFailed, true};
    // With no room for a new file beside the book, the save has to rewrite in place and therefore
    // needs the copy.
    ExpectSurvives(fault, PathWithNoRoomBeside(TestFolder()), SampleBook());
}

// A book that nearly fills the drive named by QY_FULL_DRIVE (a 1 MiB drive the
// test script mounts); the unsaved 1.5 MB note makes the new version too big.
TEST_F(FaultedSave, FullDriveRestoresThePreviousFile)
{
    std::string drive = FullDrive();
    if (drive.empty())
        GTEST_SKIP() << "QY_FULL_DRIVE names no small drive to fill";
    // The backslash matters: a bare drive letter means the current folder on that drive, not its
    // root.
    std::string root = drive + "\\";
    std::string path = root + "full.qy";
    // A file left by an earlier run would take up space and make the measured room too small.
    DeleteFileA(path.c_str());
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(root.c_str(), &free, NULL, NULL)) << root;
    MemoryBook book{"Full", "", {}};
    // Stays 64 KiB below the free space, so the first version of the book is sure to fit.
    size_t wanted = (size_t)free.QuadPart - 64 * 1024;
    // Each note is counted as 30000 + 20 + 6 = 30026 bytes. The loop stops once 30000 or fewer are
    // left below wanted, so the book ends close to the goal and passes it by less than 26 bytes,
    // well within the 64 KiB margin.
    for (size_t size = kFrameSize + 6; size + 30000 < wanted; size += 30000 + 20 + 6)
        book.entries.push_back({kEntryNote, "chunk", std::string(30000 - 1, 'c'), 0});
    // Nothing to make or undo: the size of the drive is the fault.
    SaveFault fault{"drive full", [](const std::string&) { return std::string(); },
                    [](const std::string&) {}, &SaveMessages::writeFailed, false};
    ExpectSurvives(fault, path, book);
    DeleteFileA(path.c_str());
}

// The same on the small drive, in a folder so long that no new file fits
// beside the book: the book is rewritten in place, then restored.
TEST_F(FaultedSave, FullDriveInPlaceRestoresThePreviousFile)
{
    std::string base = FullDriveFolder("inplace");
    if (base.empty())
        GTEST_SKIP() << "QY_FULL_DRIVE names no small drive to fill";
    std::string path = PathWithNoRoomBeside(base);
    SaveFault fault{"drive full, in place", [](const std::string&) { return std::string(); },
                    [](const std::string&) {}, &SaveMessages::writeFailed, false};
    // The small sample fits at first; it is the added note that overruns the drive during the
    // rewrite.
    ExpectSurvives(fault, path, SampleBook());
    DeleteFileA(path.c_str());
}

// --- saves that work ---------------------------------------------------------------

TEST_F(SaverTest, SuccessfulSaveLeavesNoTempCopy)
{
    std::string path = TestFolder() + "\\good.qy";
    // An empty book of the same name, so the decoded file shows that the save really replaced it.
    WriteBook(path, MemoryBook{"Sample", "", {}});
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    BookOf(item)->modified = 1;
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(BookOf(item)->modified, 0);
    // The caller refreshes the stored size itself; the test does not call RefreshFileFacts.
    EXPECT_EQ(BookOf(item)->fileSize, ReadWholeFile(path).size());
    EXPECT_TRUE(Decoded(path) == SampleBook());
    EXPECT_TRUE(TempCopies().empty());
}

TEST_F(SaverTest, DeletedFileIsCreatedAnewWithoutTestOrCopy)
{
    std::string path = TestFolder() + "\\deleted.qy";
    NodeRecord* item = AddTreeBook(SampleBook(), path);
    BookOf(item)->modified = 1;
    // With no temporary folder a copy could not be made: the save goes
    // through only because it tries none for a file that is not there.
    std::string missing = TestFolder() + "\\no temp here";
    SetEnvironmentVariableA("TMP", missing.c_str());
    SetEnvironmentVariableA("TEMP", missing.c_str());
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(BookOf(item)->modified, 0);
    EXPECT_TRUE(Decoded(path) == SampleBook());
    // Put back before TempCopies is asked, not left to TearDown.
    SetEnvironmentVariableA("TMP", savedTmp.c_str());
    SetEnvironmentVariableA("TEMP", savedTemp.c_str());
    EXPECT_TRUE(TempCopies().empty());
}

// ExpectSurvives does not fit here, as it begins by writing the previous file and this folder does
// not exist.
TEST_F(SaverTest, CannotCreateMessagesOfBothCallers)
{
    for (const Caller& caller : Callers) {
        SCOPED_TRACE(caller.name);
        DiscardAllBooks();
        std::string path = TestFolder() + "\\gone\\book.qy";
        NodeRecord* item = AddTreeBook(SampleBook(), path);
        BookOf(item)->modified = 1;
        DialogAnswerer answerer;
        EXPECT_FALSE(caller.run(item, answerer));
        // Has to stop the test when nothing was shown, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(answerer.shown.empty());
        EXPECT_EQ(answerer.shown.back().text,
                  Format(caller.messages->cannotCreate, path, "Sample"));
        EXPECT_EQ(answerer.shown.back().icon, (UINT)MB_ICONERROR);
        EXPECT_EQ(FindBook("Sample"), item);
        EXPECT_EQ(BookOf(item)->modified, 1);
        EXPECT_TRUE(TempCopies().empty());
    }
}

// The other tests build their expected messages from these same tables, so a changed wording would
// agree with itself there. The literals here pin it, along with the order of the values: the path
// first, then the book name or the folder.
TEST(SaveMessageTexts, EveryTextByteForByte)
{
    EXPECT_STREQ(CloseBookMessages.writeTestFailed, "Can't write to file:\n%s");
    EXPECT_STREQ(CloseBookMessages.tempCopyFailed,
                 "Can't create temporary copy of \"%s\"\nin folder \"%s\"");
    EXPECT_STREQ(CloseBookMessages.cannotCreate, "Can't write to file:\n%s");
    EXPECT_STREQ(CloseBookMessages.writeFailed,
                 "Can't save file.\nDrive space is not enough!\n\nFile: %s\nBook name: %s");
    EXPECT_STREQ(CloseBookMessages.noMemory,
                 "Can't save file.\nNot enough memory!\n\nFile: %s\nBook name: %s");
    EXPECT_STREQ(SaveAllMessages.writeTestFailed, "Can't write to file:\n%s");
    // Differs from the CloseBook text by the word "file" after the quoted path.
    EXPECT_STREQ(SaveAllMessages.tempCopyFailed,
                 "Can't create temporary copy of \"%s\" file\nin folder \"%s\"");
    EXPECT_STREQ(SaveAllMessages.cannotCreate,
                 "File name: %s\n\nBook name: '%s'\n\nCan't write to this file.\n\nBe sure file "
                 "is not read-only or drive is not write-protected.");
    EXPECT_STREQ(SaveAllMessages.writeFailed, "File name: %s\n\nBook name: '%s'.\n\nCan't save "
                                              "this file.\nDrive space is not enough!");
    EXPECT_STREQ(SaveAllMessages.noMemory,
                 "File name: %s\n\nBook name: '%s'.\n\nCan't save this file.\nNot enough memory!");
}

} // namespace
