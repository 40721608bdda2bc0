// Loading book files into TreeControl: faults that must add nothing and say
// exactly what went wrong, the password prompt loop, and the loaded tree.
#include "booktests.h"

#include <random>

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class LoaderTest : public OrganiserTest {};

// Compared character by character with the message shown, so a change of wording in the program
// has to be made here too.
const char DamagedFormat[] = "File: %s\n\nBook-file is damaged or this is not book-file!";

// A valid book whose first entry's next offset is made to point past the
// body, with the byte counts made to match again: only the body check can
// refuse it.
std::string WithHostileOffset(std::string bytes)
{
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    // The body has to be readable before an offset in it can be changed. The blank key fits only a
    // book without a password. These checks are EXPECT because ASSERT does not compile in a
    // function that returns a value.
    EXPECT_TRUE(UnscrambleBody(image.data(), image.size(), PasswordKey{}));
    BodyView body;
    // Run before the change, it proves the book was good to begin with and finds the first entry.
    EXPECT_TRUE(CheckBody(image.data(), image.size(), &body));
    uint32_t tableOffset = GetUint32(&image[kTableOffsetOffset]);
    // The next offset stands 8 bytes into the entry. The new value lies 4 bytes beyond the table's
    // start, and so outside the body.
    PutUint32(&image[body.firstEntry + 8], tableOffset + 4);
    uint32_t counts[256];
    // Scrambles the body again and fills in the counts, one for each of the 256 byte values. They
    // must be taken after the change and then written to the table, or the mismatch alone would
    // get the file refused.
    SealImage(image.data(), tableOffset, PasswordKey{}, counts);
    WriteTableBlock(counts, &image[tableOffset]);
    return AsBytes(image);
}

// One way to spoil a book file and the message expected for it.
struct LoadFault {
    const char* name;
    // Takes the bytes of a good book and returns the bad ones. A plain function pointer, so the
    // lambdas in the table cannot capture anything.
    std::string (*damage)(std::string bytes); // NULL: no file at all
    const char* format;
    const char* password = ""; // of the book before the damage
};

// The cases sit close to the limits: one byte below the smallest size, one byte too many at the
// end. The tag is found 1028 bytes from the end, which is 4 for the tag and 256 counts of 4 bytes.
const LoadFault LoadFaults[] = {
    {"no file", NULL, "Can't open file:\n%s"},
    {"too short", [](std::string b) { return b.substr(0, kSmallestBookSize - 1); }, DamagedFormat},
    {"empty", [](std::string) { return std::string(); }, DamagedFormat},
    {"one byte appended", [](std::string b) { return b + 'x'; }, DamagedFormat},
    {"wrong magic", [](std::string b) { return b.replace(0, 4, "TRE3"); }, DamagedFormat},
    {"wrong tag", [](std::string b) { return b.replace(b.size() - 1028, 4, "TABX"); },
     DamagedFormat},
    {"body byte changed",
     [](std::string b) {
         // XOR with a value other than zero changes the byte whatever it was, so the damage cannot
         // turn out to be no change.
         b[40] ^= 0x21;
         return b;
     },
     DamagedFormat},
    {"password flag 2 on a password body",
     [](std::string b) {
         // The book is written with a password, yet just one dialog is expected, the error: the
         // flag has to be refused before any prompt.
         b[12] = 2;
         return b;
     },
     DamagedFormat, "secret"},
    {"entry offset past the body", WithHostileOffset, DamagedFormat},
};

TEST_F(LoaderTest, FaultsAddNothingAndSayWhy)
{
    for (const LoadFault& fault : LoadFaults) {
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(fault.name) + (quiet ? " (quiet)" : ""));
            std::string path = TestFolder() + "\\fault.qy";
            // The path is the same for all cases, so the file of the round before must go, or "no
            // file" would find one.
            DeleteFileA(path.c_str());
            std::string bytes;
            if (fault.damage) {
                bytes = fault.damage(
                    AsBytes(EncodeMemoryBook(SampleBook(), MakePasswordKey(fault.password))));
                ASSERT_TRUE(WriteWholeFile(path, bytes));
            }
            DialogAnswerer answerer;
            // Lined up in quiet rounds too, so that a message shown by mistake is closed and
            // recorded instead of holding up the test.
            answerer.Press(IDOK);
            EXPECT_FALSE(LoadBook(path.c_str(), quiet));
            EXPECT_EQ(BookCount(), 0);
            if (quiet) {
                EXPECT_TRUE(answerer.shown.empty());
            } else {
                ASSERT_EQ(answerer.shown.size(), 1u);
                EXPECT_EQ(answerer.shown[0].text, Format(fault.format, path));
                EXPECT_EQ(answerer.shown[0].caption, "Quillory");
                EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONERROR);
                EXPECT_EQ(answerer.shown[0].owner, Main().window);
            }
            // Loading must not touch the disk: a bad file keeps its bytes, and a missing one is
            // not created.
            if (fault.damage)
                ExpectFileIs(path, bytes);
            else
                EXPECT_FALSE(FileExists(path));
        }
    }
}

TEST_F(LoaderTest, FileHeldOpenElsewhereCannotBeOpened)
{
    std::string path = TestFolder() + "\\held.qy";
    std::string bytes = WriteBook(path, SampleBook());
    HANDLE held = HoldFile(path);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The block ends the answerer before the second load, which is expected to need no dialog.
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        EXPECT_FALSE(LoadBook(path.c_str(), false));
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, Format("Can't open file:\n%s", path));
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONERROR);
    }
    CloseHandle(held);
    EXPECT_EQ(BookCount(), 0);
    ExpectFileIs(path, bytes);
    // The same file loads once the handle is closed, so the handle was the only thing in the way.
    EXPECT_TRUE(LoadBook(path.c_str(), false));
}

// Answers a prompt with each password in turn and the message that follows it.
void AnswerWrongPasswords(DialogAnswerer& answerer, std::initializer_list<const char*> passwords)
{
    // Two answers for each password, in the order the dialogs come: the prompt, then OK on the
    // message.
    for (const char* password : passwords) {
        answerer.Handle(TypePassword(password));
        answerer.Press(IDOK);
    }
}

TEST_F(LoaderTest, WrongPasswordsAskAgainUntilTheRightOne)
{
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        // Both rounds use the same path and title, so the first round's book must be gone before
        // the second looks for its own.
        DiscardAllBooks();
        std::string path = TestFolder() + "\\locked.qy";
        std::string bytes = WriteBook(path, SampleBook(), "Open sesame");
        DialogAnswerer answerer;
        // One differs only in the case of a letter, the other lacks the last letter, so neither a
        // loose nor a partial comparison would pass.
        AnswerWrongPasswords(answerer, {"open sesame", "Open sesam"});
        answerer.Handle(TypePassword("Open sesame"));
        // Quiet holds back neither the prompts nor the message about a wrong password; the counts
        // below are the same in both rounds.
        ASSERT_TRUE(LoadBook(path.c_str(), quiet));
        EXPECT_EQ(answerer.unanswered, 0);
        // Two wrong passwords give a prompt and a message each, and the right one a last prompt: 2
        // * 2 + 1 = 5. Messages are therefore at 1 and 3, prompts at 0, 2 and 4.
        ASSERT_EQ(answerer.shown.size(), 5u);
        for (int wrong : {1, 3}) {
            EXPECT_EQ(answerer.shown[wrong].text,
                      Format("File: %s\n\nPassword is incorrect!", path));
            EXPECT_EQ(answerer.shown[wrong].caption, "Quillory");
            EXPECT_EQ(answerer.shown[wrong].icon, (UINT)MB_ICONERROR);
        }
        for (int prompt : {0, 2, 4})
            EXPECT_EQ(answerer.shown[prompt].caption, "Password");
        BookRecord* book = BookOf(FindBook("Sample"));
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->hasPassword, 1);
        // The key is the password filled up with zero bytes, 11 + 4 = 15. The length is given
        // because a string built from the pointer alone would stop at the first zero.
        EXPECT_EQ(std::string((const char*)book->passwordKey.bytes, kKeySize),
                  "Open sesame" + std::string(4, '\0'));
        EXPECT_TRUE(TreeBook(FindBook("Sample")) == SampleBook());
        ExpectFileIs(path, bytes);
    }
}

TEST_F(LoaderTest, CancelAfterWrongPasswordsAddsNothing)
{
    std::string path = TestFolder() + "\\locked.qy";
    std::string bytes = WriteBook(path, SampleBook(), "right");
    DialogAnswerer answerer;
    AnswerWrongPasswords(answerer, {"wrong", "wrong again"});
    answerer.Press(IDCANCEL);
    EXPECT_FALSE(LoadBook(path.c_str(), false));
    // Two prompts with their messages and the cancelled prompt. A sixth dialog would mean that
    // cancelling brought up a message of its own.
    EXPECT_EQ(answerer.shown.size(), 5u);
    EXPECT_EQ(answerer.unanswered, 0);
    EXPECT_EQ(BookCount(), 0);
    ExpectFileIs(path, bytes);
}

TEST_F(LoaderTest, LoadedBookIsSortedExpandedSelectedAndFocused)
{
    // Loaded in an order that is not the sorted one. "alpha" is expected first although its small
    // letter comes after the capitals by byte value, so the sorting must ignore case.
    for (const char* name : {"Zulu", "alpha", "Middle"}) {
        std::string path = TestFolder() + "\\" + name + ".qy";
        WriteBook(path, SampleBook(name));
        ASSERT_TRUE(LoadBook(path.c_str(), false));
    }
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"alpha", "Middle", "Zulu"}));
    NodeRecord* middle = FindBook("Middle");
    // Middle was loaded last, and the selection follows the latest book, not the first in the
    // tree.
    EXPECT_EQ(SelectedRecord(), middle);
    UINT state =
        (UINT)SendMessageA(Store().tree, TVM_GETITEMSTATE, (WPARAM)middle->item, TVIS_EXPANDED);
    EXPECT_TRUE(state & TVIS_EXPANDED);
    EXPECT_EQ(GetFocus(), Store().tree);

    std::string path = TestFolder() + "\\Middle.qy";
    BookRecord* book = BookOf(middle);
    EXPECT_STREQ(book->filePath, path.c_str());
    EXPECT_EQ(book->modified, 0);
    EXPECT_EQ(book->hasPassword, 0);
    EXPECT_TRUE(KeyIsBlank(book->passwordKey));
    EXPECT_EQ(book->fileSize, ReadWholeFile(path).size());
    WIN32_FILE_ATTRIBUTE_DATA facts;
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &facts));
    FILETIME local;
    SYSTEMTIME written;
    // The book keeps two times: savedTime is the file's write time turned into local time, while
    // writeTime is the file's own value, unconverted.
    FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &written);
    // SYSTEMTIME is eight 16-bit fields with no gaps between them, so comparing the bytes compares
    // the times.
    EXPECT_EQ(memcmp(&book->savedTime, &written, sizeof written), 0);
    EXPECT_EQ(CompareFileTime(&book->writeTime, &facts.ftLastWriteTime), 0);
    // The sections and notes keep the file's order: no sorting below the book.
    EXPECT_TRUE(TreeBook(middle) == SampleBook("Middle"));
}

TEST_F(LoaderTest, SmallestBookLoadsWithoutDescriptionOrChildren)
{
    std::string path = TestFolder() + "\\smallest.qy";
    std::string bytes = WriteBook(path, MemoryBook{"", "", {}});
    // Ties the constant to a real file: a book with no title, description or entries has exactly
    // this size, and the "too short" case is one byte less.
    ASSERT_EQ(bytes.size(), (size_t)kSmallestBookSize);
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    NodeRecord* book = FirstBookRecord();
    // An empty description is held as a null pointer, not as an empty string, so code reading text
    // must expect null.
    EXPECT_EQ(book->text, nullptr);
    EXPECT_EQ(NextItem(book->item, TVGN_CHILD), (HTREEITEM)NULL);
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), 0);
}

TEST_F(LoaderTest, GeneratedBooksLoadAsTheyWereWritten)
{
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        DiscardAllBooks();
        MemoryBook book = RandomBook(random, 300, 300);
        std::string path = TestFolder() + "\\generated.qy";
        // Rounds 1 and 3 write the book with a password, rounds 0 and 2 without. The answer lined
        // up below is simply left over when no prompt comes.
        WriteBook(path, book, round % 2 ? "pw" : "");
        DialogAnswerer answerer;
        answerer.Handle(TypePassword("pw"));
        ASSERT_TRUE(LoadBook(path.c_str(), true));
        MemoryBook loaded = TreeBook(FirstBookRecord());
        EXPECT_EQ(loaded.name, book.name);
        EXPECT_EQ(loaded.description, book.description);
        ASSERT_EQ(loaded.entries.size(), book.entries.size());
        // Entry by entry, so that a failure names the place. The sizes were asserted equal first,
        // which keeps the index inside both lists.
        for (size_t i = 0; i < book.entries.size(); i++)
            ASSERT_TRUE(loaded.entries[i] == book.entries[i]) << "entry " << i;
    }
}

// Entries form a flat list in which depth alone makes the nesting. A depth of 2 gives sections at
// 0 and 1 and the note at 2, so there are always depth + 1 entries.
MemoryBook NestedSections(size_t depth)
{
    MemoryBook book{"Deep", "", {}};
    for (size_t level = 0; level < depth; level++)
        book.entries.push_back({kEntrySection, "level", "", level});
    book.entries.push_back({kEntryNote, "bottom", "found", depth});
    return book;
}

// Ten thousand levels load, and close again (the fixture closes every book);
// one more is refused like a damaged file, before anything enters the tree.
TEST_F(LoaderTest, VeryDeepNestingLoadsUpToTheLimit)
{
    const size_t depth = 10000;
    std::string path = TestFolder() + "\\deep.qy";
    WriteBook(path, NestedSections(depth));
    ASSERT_TRUE(LoadBook(path.c_str(), true));
    MemoryBook loaded = TreeBook(FindBook("Deep"));
    ASSERT_EQ(loaded.entries.size(), depth + 1);
    // The last entry is the note at the bottom; its depth and text show that no level was lost on
    // the way.
    EXPECT_EQ(loaded.entries.back().depth, depth);
    EXPECT_EQ(loaded.entries.back().text, "found");
}

TEST_F(LoaderTest, DeeperNestingIsRefusedAsDamaged)
{
    std::string path = TestFolder() + "\\deeper.qy";
    WriteBook(path, NestedSections(10001));
    DialogAnswerer answerer;
    answerer.Press(IDOK);
    EXPECT_FALSE(LoadBook(path.c_str(), false));
    // Asks the tree control itself for a first item, so even a half-built branch left behind would
    // be seen.
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), (HTREEITEM)NULL);
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].text,
              "File: " + path + "\n\nBook-file is damaged or this is not book-file!");
    EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONERROR);
}

// Two sections of many notes each, whose records fill several shared blocks,
// one of them holding the end of the first section and the start of the
// second.
MemoryBook TwoLongSections(size_t notesEach)
{
    MemoryBook book{"Long", "two sections", {}};
    for (const char* section : {"First", "Second"}) {
        book.entries.push_back({kEntrySection, section, "", 0});
        // The letter goes round with n, so neighbouring notes have different texts and a mix-up
        // between them shows in the comparison.
        for (size_t n = 0; n < notesEach; n++)
            book.entries.push_back({kEntryNote, section + std::to_string(n),
                                    std::string(100, char('a' + n % 26)) + "\r\n", 1});
    }
    return book;
}

// The records read side by side share blocks; a block goes only with the
// last of its records, so deleting the first section leaves the second
// whole, the records it shares a block with included.
TEST_F(LoaderTest, RecordsThatShareABlockOutliveTheirNeighbours)
{
    // With this many notes the list has 2 * 12001 = 24002 entries. The number must be large enough
    // for the sections to start in different blocks, which is checked below.
    const size_t notesEach = 12000;
    MemoryBook written = TwoLongSections(notesEach);
    std::string path = TestFolder() + "\\long.qy";
    WriteBook(path, written);
    ASSERT_TRUE(LoadBook(path.c_str(), true));
    NodeRecord* book = FindBook("Long");
    NodeRecord* first = RecordAt(book, "First");
    NodeRecord* second = RecordAt(book, "Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    NodeRecord* lastOfFirst = RecordAt(book, "First/First" + std::to_string(notesEach - 1));
    ASSERT_NE(lastOfFirst, nullptr);
    // Needed for the next check: two null blocks would also compare equal.
    EXPECT_NE(lastOfFirst->block, nullptr);
    EXPECT_EQ(lastOfFirst->block, second->block) << "neighbours in the file share a block";
    EXPECT_NE(first->block, second->block) << "the blocks grow: a book of this size fills several";

    // Frees the first section's records, among them those in the block that Second still uses.
    DeleteSubtree(first);
    // Skips the first 12001 entries, the section First and its 12000 notes. What is left is read
    // back from the tree after the deletion, so a block freed too early would show up as spoilt
    // text.
    MemoryBook kept{
        "Long", "two sections", {written.entries.begin() + notesEach + 1, written.entries.end()}};
    EXPECT_TRUE(TreeBook(book) == kept);
}

} // namespace
