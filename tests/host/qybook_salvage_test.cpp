// qybook salvage: a cut or damaged book gives a new, sound book of what its
// bytes still hold, and the damaged file is never written.
#include "qybookrun.h"

#include "recover.h"

namespace {

// The key of the locked books in these tests; a default PasswordKey{} stands for a book without
// password.
const PasswordKey kRosemary = MakePasswordKey("rosemary");

// What the loader would make of the book salvage writes: it must be sound.
MemoryBook Written(const Recovery& recovery, const PasswordKey& key)
{
    // Encodes the recovered book and takes the bytes through the checks in the order they depend
    // on each other: the frame first, then the body unscrambled in place, and only then the walk
    // over its entries, which needs plain bytes. What is given back for comparing is the recovered
    // book itself, not one read from those bytes.
    std::vector<uint8_t> file = EncodeBook(recovery.book, key);
    EXPECT_EQ(FindFrameFault(file.data(), file.size()).kind, BookFaultKind::None);
    EXPECT_TRUE(UnscrambleBody(file.data(), file.size(), key));
    BodyView body;
    EXPECT_EQ(FindBodyFault(file.data(), file.size(), kDeepestEntryDepth, &body).kind,
              BookFaultKind::None);
    return ToMemoryBook(recovery.book);
}

Recovery Salvaged(const std::vector<uint8_t>& file, const PasswordKey& key = PasswordKey{})
{
    // The name turns up in what salvage writes: the description of the "Recovered" section says
    // "Sections and notes of book.qy".
    return RecoverBook(file.data(), file.size(), key, "book.qy");
}

// The text must lie within one line of the report; a match is not sought across two.
bool Reports(const Recovery& recovery, const std::string& text)
{
    for (const std::string& line : recovery.report) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(QybookSalvage, ABookCutAfterItsLastNoteKeepsEveryNote)
{
    // A fixed seed gives the same random books on each run, so a failure can be repeated.
    std::mt19937 random(24);
    std::vector<MemoryBook> books = {GardenBook(), NestedBook(30)};
    for (int i = 0; i < 4; i++)
        books.push_back(RandomBook(random, 30, 80));
    for (const MemoryBook& book : books) {
        for (const PasswordKey& key : {PasswordKey{}, kRosemary}) {
            std::vector<uint8_t> file = EncodeMemoryBook(book, key);
            // The table of byte counts is the last block of a file, so whatever is cut from here
            // on takes none of the body.
            size_t bodyEnd = file.size() - kTableBlockSize;
            // The first cut leaves the whole body and no table at all. The end is never reached,
            // since an uncut file would be Sound and not Salvaged. Steps of 97 bytes keep the
            // number of runs down.
            for (size_t cut = bodyEnd; cut < file.size(); cut += 97) {
                SCOPED_TRACE(book.name + ", cut at " + std::to_string(cut));
                std::vector<uint8_t> short_(file.begin(), file.begin() + cut);
                Recovery recovery = Salvaged(short_, key);
                EXPECT_EQ(recovery.outcome, Recovery::Salvaged);
                EXPECT_EQ(Written(recovery, key), book);
            }
        }
    }
}

TEST(QybookSalvage, ASoundBookIsReadAsTheLoaderReadsIt)
{
    std::vector<uint8_t> file = EncodeMemoryBook(GardenBook(), kRosemary);
    Recovery recovery = Salvaged(file, kRosemary);
    EXPECT_EQ(recovery.outcome, Recovery::Sound);
    EXPECT_TRUE(recovery.report.empty());
    // Nothing may be lost or set in another order: encoding the recovered book has to give the
    // same bytes as the file.
    EXPECT_TRUE(EncodeBook(recovery.book, kRosemary) == file);
    // With the byte counts whole, salvage can tell a wrong password from damage and says so
    // instead of giving back a garbled book.
    EXPECT_EQ(Salvaged(file, MakePasswordKey("thyme")).outcome, Recovery::WrongPassword);
}

// Ten notes in a section, each 40 bytes of text.
MemoryBook ShelfBook()
{
    MemoryBook book{"Shelf", "Books I own", {{kEntrySection, "Shelf one", "Top", 0}}};
    // Note n is entries[n + 1], as the section comes first, and is filled with its own letter:
    // Note 4 is entries[5] and holds forty times 'e'. The titles are all 6 bytes long, which the
    // offsets in the damage test rely on.
    for (int i = 0; i < 10; i++)
        book.entries.push_back({kEntryNote, "Note " + std::to_string(i),
                                std::string(40, static_cast<char>('a' + i)), 1});
    book.entries.push_back({kEntryNote, "Loose", "on the floor", 0});
    return book;
}

// Offsets of the entries of a file without password, one after another.
std::vector<uint32_t> EntryOffsets(const MemoryBook& book)
{
    std::vector<uint32_t> offsets;
    // The name and the description follow the header, each ended by a zero byte, hence the 2. For
    // the shelf book this puts the first entry 5 + 11 + 2 = 18 bytes after the header.
    uint32_t at =
        static_cast<uint32_t>(kHeaderSize + book.name.size() + book.description.size() + 2);
    for (const MemoryEntry& entry : book.entries) {
        offsets.push_back(at);
        // An entry is its fixed part, then title and text with a zero after each. A shelf note
        // thus takes 6 + 40 + 2 = 48 bytes beyond the fixed part.
        at += static_cast<uint32_t>(kEntryFixedSize + entry.title.size() + entry.text.size() + 2);
    }
    return offsets;
}

// Changes plain body bytes of a file without password as a disk would.
std::vector<uint8_t> Damaged(const MemoryBook& book, uint32_t at, std::string_view bytes)
{
    // The offset is one in the file and must lie in the body, past the header. The byte counts are
    // left as they were, so they no longer match the changed body.
    std::vector<uint8_t> file = EncodeMemoryBook(book, PasswordKey{});
    uint8_t key[kKeySize] = {};
    AdjustKey(key);
    // The body is stored XORed with a repeating key that starts at the end of the header. Applying
    // the key byte of the same position makes the wanted byte appear once the body is unscrambled.
    for (size_t i = 0; i < bytes.size(); i++)
        file[at + i] = static_cast<uint8_t>(bytes[i]) ^ key[(at + i - kHeaderSize) % kKeySize];
    return file;
}

TEST(QybookSalvage, DamageInTheMiddleLosesOnlyWhatItHit)
{
    const MemoryBook shelf = ShelfBook();
    const std::vector<uint32_t> at = EntryOffsets(shelf);
    {
        SCOPED_TRACE("zeros inside the text of note 4");
        // at[5] is Note 4; past its fixed part lie 7 bytes of title with its zero, then 10
        // letters. The first of the twelve zeros ends the text there, and the 18 letters behind
        // them belong to no entry, so they are reported as unreadable.
        Recovery recovery =
            Salvaged(Damaged(shelf, at[5] + kEntryFixedSize + 7 + 10, std::string(12, '\0')));
        MemoryBook expected = shelf;
        expected.entries[5].text = std::string(10, 'e');
        EXPECT_EQ(Written(recovery, {}), expected);
        EXPECT_TRUE(Reports(recovery, "could not be read as sections or notes"));
        EXPECT_TRUE(Reports(recovery, "its text may end in changed bytes and have lost what "
                                      "followed: note \"Shelf\\Shelf one\\Note 4\""));
        EXPECT_FALSE(Reports(recovery, "Note 3"));
    }
    {
        SCOPED_TRACE("one byte of the text of note 7");
        // The fourth letter of Note 7 changes from 'h' to '#' and no length changes, so all
        // entries can still be read and the one wrong byte stays in the text.
        Recovery recovery = Salvaged(Damaged(shelf, at[8] + kEntryFixedSize + 7 + 3, "#"));
        MemoryBook expected = shelf;
        expected.entries[8].text[3] = '#';
        EXPECT_EQ(Written(recovery, {}), expected);
        EXPECT_EQ(recovery.report.size(), 2u); // the counts, and the one suspect
        EXPECT_TRUE(Reports(recovery, "at least 1 bytes of the body have changed"));
        EXPECT_TRUE(Reports(recovery, "may hold changed bytes: note \"Shelf\\Shelf one\\Note 7\""));
    }
    {
        SCOPED_TRACE("the fixed part of the section");
        Recovery recovery = Salvaged(Damaged(shelf, at[0], std::string(20, '\xAA')));
        // Loose has depth 0 and keeps its place. The ten notes have lost their section and are
        // expected after it, at depth 1 under a new section "Recovered".
        MemoryBook expected{"Shelf", "Books I own", {{kEntryNote, "Loose", "on the floor", 0}}};
        expected.entries.push_back({kEntrySection, "Recovered",
                                    "Sections and notes of book.qy whose section was lost.", 0});
        for (size_t i = 1; i <= 10; i++)
            expected.entries.push_back(shelf.entries[i]);
        EXPECT_EQ(Written(recovery, {}), expected);
        EXPECT_TRUE(Reports(recovery, "(1, with what lies below them)"));
    }
    {
        SCOPED_TRACE("a title's end, so that two entries run together");
        // The byte hit is the zero after the title "Note 2". The title then runs on through the
        // text to the next zero, and the text would begin in the entry of Note 3. Salvage gives up
        // Note 2 alone, so the unreadable range is exactly its entry, last byte included.
        Recovery recovery = Salvaged(Damaged(shelf, at[3] + kEntryFixedSize + 6, "x"));
        MemoryBook expected = shelf;
        expected.entries.erase(expected.entries.begin() + 3);
        EXPECT_EQ(Written(recovery, {}), expected);
        EXPECT_TRUE(Reports(recovery, "bytes " + std::to_string(at[3]) + " to " +
                                          std::to_string(at[4] - 1) + " could not be read"));
    }
}

// What salvage gives back of a damaged book: all of it, nothing, or some
// (a sound book of what the damage left, whose contents the row leaves open).
enum class Kept { Everything, Nothing, Some };

// The first is what salvage itself reports, the second what its book must be compared with.
struct Outcome {
    Recovery::Outcome outcome;
    Kept kept;
};

// What salvage makes of a file cut short or with one bit changed, by where
// the cut or the bit lies: the rows cover the whole file, in order.
struct DamageRow {
    const char* where;
    size_t from; // the first offset of the row; it ends where the next begins
    // A cut at an offset leaves out that byte and all after it; a flip changes one bit of that
    // byte alone.
    Outcome cut, flipped;
};

std::vector<DamageRow> DamageRows(const std::vector<uint8_t>& file)
{
    const Outcome nothing{Recovery::Nothing, Kept::Nothing};
    const Outcome everything{Recovery::Salvaged, Kept::Everything};
    const Outcome sound{Recovery::Sound, Kept::Everything};
    const Outcome some{Recovery::Salvaged, Kept::Some};
    size_t tableOffset = file.size() - kTableBlockSize;
    // The rows must begin at 0 and rise, as RowAt relies on both. Up to the first body byte a cut
    // leaves no body, so nothing comes back, while a changed header bit costs no entry. From the
    // table on, the body is whole in either case.
    return {
        {"magic", 0, nothing, everything},
        {"totalSize and tableOffset", 4, nothing, everything},
        // Only the key given says whether there is a password.
        {"password flag", kPasswordFlagOffset, nothing, sound},
        {"reserved", kPasswordFlagOffset + 1, nothing, sound},
        {"first body byte", kHeaderSize, nothing, some},
        {"body", kHeaderSize + 1, some, some},
        {"tag", tableOffset, everything, everything},
        {"counts", tableOffset + 4, everything, everything},
    };
}

// Finds the last row that begins at or before the offset; the final row has no end. The reference
// points into the rows given, which must outlive it.
const DamageRow& RowAt(const std::vector<DamageRow>& rows, size_t at)
{
    size_t row = 0;
    while (row + 1 < rows.size() && rows[row + 1].from <= at)
        row++;
    return rows[row];
}

void ExpectSalvaged(const Recovery& recovery, const PasswordKey& key, const MemoryBook& book,
                    const Outcome& expected)
{
    // Stops only this function on a mismatch; the test goes on with the next cut or bit.
    ASSERT_EQ(recovery.outcome, expected.outcome);
    // Run for each outcome, so that even a book with nothing in it must pass the loader's checks.
    MemoryBook written = Written(recovery, key);
    switch (expected.kept) {
    case Kept::Everything:
        EXPECT_EQ(written, book);
        break;
    case Kept::Nothing:
        EXPECT_EQ(written, MemoryBook{});
        break;
    case Kept::Some:
        break;
    }
}

TEST(QybookSalvage, NoCutOrChangedBitEndsInAnythingButASoundBook)
{
    std::mt19937 random(7);
    for (const MemoryBook& book : {GardenBook(), ShelfBook(), RandomBook(random, 25, 40)}) {
        for (const PasswordKey& key : {PasswordKey{}, kRosemary}) {
            const std::vector<uint8_t> file = EncodeMemoryBook(book, key);
            const std::vector<DamageRow> rows = DamageRows(file);
            // Begins at 0, which gives salvage an empty file.
            for (size_t cut = 0; cut < file.size(); cut += 13) {
                const DamageRow& row = RowAt(rows, cut);
                SCOPED_TRACE(book.name + ", cut at " + std::to_string(cut) + " (" + row.where +
                             ")");
                Recovery recovery =
                    Salvaged(std::vector<uint8_t>(file.begin(), file.begin() + cut), key);
                ExpectSalvaged(recovery, key, book, row.cut);
            }
            for (size_t at = 0; at < file.size(); at += 7) {
                const DamageRow& row = RowAt(rows, at);
                SCOPED_TRACE(book.name + ", bit changed at " + std::to_string(at) + " (" +
                             row.where + ")");
                // A fresh copy for each bit, so that damage never adds up.
                std::vector<uint8_t> flipped = file;
                // As the offset grows by 7, the bit goes 0, 7, 6, 5 and so on, so all eight bit
                // positions get their turn.
                flipped[at] ^= static_cast<uint8_t>(1 << (at % 8));
                ExpectSalvaged(Salvaged(flipped, key), key, book, row.flipped);
            }
        }
    }
}

class QybookSalvageRunTest : public QybookTest {};

TEST_F(QybookSalvageRunTest, WritesTheNewBookReportsAndLeavesTheDamagedOneAlone)
{
    std::vector<uint8_t> file = EncodeMemoryBook(ShelfBook(), kRosemary);
    // The 500 bytes come off the byte counts at the end, so each entry survives. The header still
    // gives the old size, which is why the report is expected to name 500 more than the file has.
    file.resize(file.size() - 500);
    const std::string damaged(file.begin(), file.end());
    Write("damaged.qy", damaged);
    QybookRun run = Run({"salvage", Path("damaged.qy"), "--to", Path("new.qy"), "--password-stdin"},
                        "rosemary\n");
    // 1 tells a script that the book was damaged, though a new one was written; a sound book gives
    // 0 below.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Path("damaged.qy") + ": salvaged into " + Path("new.qy") +
                           ": 1 sections, 11 notes\n"
                           "  the header gives the file size as " +
                           std::to_string(damaged.size() + 500) + ", but the file has " +
                           std::to_string(damaged.size()) +
                           " bytes\n"
                           "  the byte counts are lost: changed bytes cannot be told, nor whether "
                           "the password is right\n");
    EXPECT_EQ(ReadBook("new.qy", kRosemary), ShelfBook());
    EXPECT_EQ(Read("damaged.qy"), damaged);
    // The book just written is salvaged in turn: it must count as sound and be copied byte for
    // byte.
    QybookRun again =
        Run({"salvage", Path("new.qy"), "--to", Path("copy.qy"), "--password-stdin"}, "rosemary\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("sound, copied whole"), std::string::npos);
    EXPECT_EQ(Read("copy.qy"), Read("new.qy"));

    // The loader takes a longer name than the organiser writes; saving cuts it.
    const std::string name(300, 'n');
    // The book is put together by hand: the header, a name of 300 bytes, the description "d", then
    // the table.
    std::vector<uint8_t> file2(kHeaderSize);
    memcpy(file2.data(), "TREE", 4);
    file2.insert(file2.end(), name.begin(), name.end());
    file2.insert(file2.end(), {0, 'd', 0});
    // Taken before the table's room is added, since this is both the length to seal and the offset
    // at which the table begins.
    size_t imageSize = file2.size();
    file2.resize(imageSize + kTableBlockSize);
    uint32_t counts[256];
    // Fills the counts that the next line stores, so the two cannot change places.
    SealImage(file2.data(), imageSize, PasswordKey{}, counts);
    WriteTableBlock(counts, file2.data() + imageSize);
    PutUint32(&file2[kTotalSizeOffset], static_cast<uint32_t>(file2.size()));
    PutUint32(&file2[kTableOffsetOffset], static_cast<uint32_t>(imageSize));
    Write("long.qy", std::string(file2.begin(), file2.end()));
    // Shows that the long name is no damage to the loader; the cut that follows is salvage's own,
    // and its status stays 0.
    ASSERT_EQ(Run({"check", Path("long.qy")}).status, 0);
    QybookRun cut = Run({"salvage", Path("long.qy"), "--to", Path("cut.qy")});
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.out.find("1 titles longer than 258 bytes were cut to 258, as the organiser "
                           "saves them"),
              std::string::npos)
        << cut.out;
    // Of the 300 bytes the first 258 are kept.
    EXPECT_EQ(ReadBook("cut.qy").name, name.substr(0, kMaxTitleLength));
}

} // namespace
