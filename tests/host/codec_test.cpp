// The book file codec: primitives, the frame, passwords, the entry layout,
// hostile files and round trips.
#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the codec from its primitives up to whole files, mostly by encoding a MemoryBook,
// decoding the bytes and comparing the two books. Tests about the body go through TakeApart,
// change fields or bytes of the PlainFile it returns, and let PutTogether frame the result again
// with fitting sizes and counts, so that a refusal comes from the body. Decode serves where just
// the verdict matters. Decoding works in place on the image it is given, so tests that compare
// bytes afterwards keep a copy first. The random tests use fixed seeds, so a failure comes back on
// the next run.
const PasswordKey kBlank = {};

std::vector<uint8_t> Bytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The working key as the format defines it: each position plus its amount.
std::vector<uint8_t> WorkingKey(const PasswordKey& key)
{
    uint8_t working[kKeySize];
    // AdjustKey changes the array it is given, so it gets a copy and the caller's key stays as it
    // was.
    memcpy(working, key.bytes, kKeySize);
    AdjustKey(working);
    return std::vector<uint8_t>(working, working + kKeySize);
}

// Counts one byte at a time without calling CountBytes, so a mistake there cannot appear on both
// sides of a comparison.
std::vector<uint32_t> NaiveCounts(const uint8_t* start, size_t length)
{
    std::vector<uint32_t> counts(256, 0);
    for (size_t i = 0; i < length; i++)
        counts[start[i]]++;
    return counts;
}

// A file without password taken apart: its unscrambled body, and the offset
// of each entry, which lie one after another in tree order.
struct PlainFile {
    // Keeps the two sizes of the file it came from until PutTogether overwrites them, so a test
    // may shorten the body without touching the header.
    std::vector<uint8_t> header;
    std::vector<uint8_t> body;
    // These are offsets in the file, not positions in body, and they are not renewed when a test
    // changes or shortens the body.
    std::vector<uint32_t> entries;

    // Follows the present size of the body: 26 bytes of body after the 28 of the header put the
    // table at 54.
    uint32_t TableOffset() const
    {
        return static_cast<uint32_t>(kHeaderSize + body.size());
    }
    // Offset 28 is the first byte of body. The offset must lie from kHeaderSize up to
    // TableOffset(), and the pointer is good only until body is resized.
    uint8_t* At(uint32_t offset)
    {
        return body.data() + (offset - kHeaderSize);
    }
    // field is the byte offset that offsetof gives for a FileNodeEntry member, while entry is an
    // index into entries.
    void SetField(size_t entry, size_t field, uint32_t value)
    {
        PutUint32(At(entries[entry]) + field, value);
    }
};

// Takes its own copy because unscrambling changes the image. The file must be sound and have no
// password. The checks are EXPECTs, as an ASSERT cannot be used in a function that returns a
// value, so the code runs on after a failed one.
PlainFile TakeApart(std::vector<uint8_t> file)
{
    EXPECT_TRUE(CheckFrame(file.data(), file.size()));
    EXPECT_TRUE(UnscrambleBody(file.data(), file.size(), kBlank));
    BodyView view;
    EXPECT_TRUE(CheckBody(file.data(), file.size(), &view));
    PlainFile plain;
    plain.header.assign(file.begin(), file.begin() + kHeaderSize);
    plain.body.assign(file.begin() + kHeaderSize, file.end() - kTableBlockSize);
    uint32_t at = view.firstEntry;
    // Goes by position and follows no links: the end of one entry's text is the offset of the next
    // entry. A firstEntry of 0 gives a book without entries, and the table ends the walk.
    while (at != 0 && at < plain.TableOffset()) {
        plain.entries.push_back(at);
        const char* title = reinterpret_cast<const char*>(file.data() + at + kEntryFixedSize);
        const char* text = title + strlen(title) + 1;
        // Both strings end in a zero byte that must be stepped over: the title "Lone" with an
        // empty text moves the offset on by the fixed part plus 5 plus 1.
        at = static_cast<uint32_t>(text + strlen(text) + 1 -
                                   reinterpret_cast<const char*>(file.data()));
    }
    return plain;
}

// Frames a plain body again with fitting sizes and counts, so that only the
// body itself can make the file fail.
std::vector<uint8_t> PutTogether(const PlainFile& plain)
{
    std::vector<uint8_t> file = plain.header;
    file.insert(file.end(), plain.body.begin(), plain.body.end());
    // Header and body without the table, so this is also the table's offset. It has to be taken
    // before the resize below.
    size_t imageSize = file.size();
    file.resize(imageSize + kTableBlockSize);
    PutUint32(file.data() + kTotalSizeOffset, static_cast<uint32_t>(file.size()));
    PutUint32(file.data() + kTableOffsetOffset, static_cast<uint32_t>(imageSize));
    uint32_t counts[256];
    // Scrambles the body and fills counts from its plain bytes, so it must run before the table is
    // written from them. The two sizes above are no part of the body and could as well be set
    // afterwards.
    SealImage(file.data(), imageSize, kBlank, counts);
    WriteTableBlock(counts, file.data() + imageSize);
    return file;
}

// The file is taken by value, so the caller's bytes stay as they were, and the decoded book is
// dropped.
Decoded Decode(std::vector<uint8_t> file, const PasswordKey& typed = kBlank)
{
    MemoryBook ignored;
    return DecodeMemoryBook(file, typed, &ignored);
}

// --- primitives -------------------------------------------------------------

TEST(CodecPrimitives, AdjustKeyAddsFixedNonZeroAmountsModulo256)
{
    std::vector<uint8_t> amounts = WorkingKey(kBlank);
    for (size_t i = 0; i < kKeySize; i++)
        EXPECT_NE(amounts[i], 0) << "position " << i;
    // The starts lie on both sides of the sign bit. As no amount is zero, 0xFF must wrap at each
    // position: an amount of 5 would turn it into 4.
    for (uint8_t start : {0x01, 0x7F, 0x80, 0xFF}) {
        PasswordKey key;
        memset(key.bytes, start, kKeySize);
        std::vector<uint8_t> adjusted = WorkingKey(key);
        for (size_t i = 0; i < kKeySize; i++)
            EXPECT_EQ(adjusted[i], static_cast<uint8_t>(start + amounts[i])) << "position " << i;
    }
}

TEST(CodecPrimitives, XorWithKeyUsesKeyBytePositionModulo15AndUndoesItself)
{
    std::mt19937 random(7);
    // All fifteen bytes differ, so using the key byte of a wrong position always gives a wrong
    // result.
    const uint8_t key[kKeySize] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    // The furthest range ends at 7 + 1000 = 1007, which leaves bytes behind it that must stay
    // untouched.
    std::vector<uint8_t> buffer(1024 + 8);
    // Starts 1, 3 and 7 are unaligned. The lengths lie around whole rounds of the key and around
    // 240, the shortest length that is both whole key rounds (16 of 15) and whole 16-byte blocks,
    // where a loop over blocks would hand over to its remainder.
    for (size_t start : {0, 1, 3, 7})
        for (size_t length : {0, 1, 14, 15, 16, 239, 240, 241, 479, 480, 1000}) {
            for (uint8_t& b : buffer)
                b = static_cast<uint8_t>(random());
            std::vector<uint8_t> original = buffer;
            XorWithKey(buffer.data() + start, length, key);
            for (size_t i = 0; i < buffer.size(); i++) {
                bool inside = i >= start && i < start + length;
                // The key position counts from the start of the range, not of the buffer: with
                // start 3, byte 18 is 15 into the range and takes key[0] again.
                uint8_t expected = inside ? original[i] ^ key[(i - start) % kKeySize] : original[i];
                ASSERT_EQ(buffer[i], expected)
                    << "start " << start << " length " << length << " byte " << i;
            }
            XorWithKey(buffer.data() + start, length, key);
            EXPECT_EQ(buffer, original);
        }
}

TEST(CodecPrimitives, CountBytesClearsThenCountsEveryByte)
{
    std::mt19937 random(11);
    // Long ranges count byte pairs, short ones byte by byte.
    const size_t kLong = size_t(1) << 20;
    std::vector<uint8_t> buffer(kLong + 100);
    // More than a seventh of the bytes are 0xFF, so one count stands far above the others and
    // pairs of equal bytes, which must add two to one count, are common.
    for (uint8_t& b : buffer)
        b = static_cast<uint8_t>(random() % 7 == 0 ? 0xFF : random());
    // The lengths around kLong cover both ways of counting and, where they are odd, a last byte
    // that has no partner. The furthest range ends at kLong + 95, still inside the buffer.
    for (size_t start : {0, 1, 5})
        for (size_t length : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(63),
                              size_t(4096), kLong - 1, kLong, kLong + 7, kLong + 90}) {
            uint32_t counts[256];
            // Old contents in every count show that CountBytes clears the array itself, even for
            // length 0, where all 256 results must be zero.
            std::fill(counts, counts + 256, 0xDEADBEEF);
            CountBytes(buffer.data() + start, length, counts);
            EXPECT_EQ(std::vector<uint32_t>(counts, counts + 256),
                      NaiveCounts(buffer.data() + start, length))
                << "start " << start << " length " << length;
        }
}

TEST(CodecPrimitives, CountsEqualComparesEveryValue)
{
    uint32_t stored[256], computed[256];
    for (uint32_t i = 0; i < 256; i++)
        stored[i] = computed[i] = i * 3;
    EXPECT_TRUE(CountsEqual(stored, computed));
    // The first, a middle and the last value. Each is put back before the next is changed, so
    // exactly one differs at a time.
    for (size_t differing : {0, 128, 255}) {
        computed[differing]++;
        EXPECT_FALSE(CountsEqual(stored, computed)) << "value " << differing;
        computed[differing]--;
    }
}

TEST(CodecPrimitives, PasswordKeyIsThePasswordZeroPadded)
{
    struct Case {
        std::string password;
        std::string bytes; // all 15 key bytes
    };
    // Fifteen characters fill the key with no zero byte at its end. The sixteenth is dropped, so
    // "sixteen-chars!!!" and "sixteen-chars!!" make the same key.
    const Case cases[] = {
        {"", std::string(15, '\0')},
        {"a", "a" + std::string(14, '\0')},
        {"rosemary", "rosemary" + std::string(7, '\0')},
        {"fifteen-chars!!", "fifteen-chars!!"},
        {"sixteen-chars!!!", "sixteen-chars!!"},
        {"\xFF\x80", "\xFF\x80" + std::string(13, '\0')},
    };
    for (const Case& c : cases) {
        PasswordKey key = MakePasswordKey(c.password);
        // Compared over a fixed length, because a password may fill the key and leave no closing
        // zero.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes), kKeySize), c.bytes)
            << c.password;
        EXPECT_EQ(KeyIsBlank(key), c.password.empty()) << c.password;
    }
}

TEST(CodecPrimitives, Uint32IsLittleEndian)
{
    uint8_t bytes[4];
    PutUint32(bytes, 0x12345678);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4),
              (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(GetUint32(bytes), 0x12345678u);
    // With high bits set in every byte, a sign carried over while the bytes are joined would show.
    PutUint32(bytes, 0xFFFFFFFE);
    EXPECT_EQ(GetUint32(bytes), 0xFFFFFFFEu);
}

// --- whole files ------------------------------------------------------------

TEST(CodecFile, EmptyBookIs1058BytesAndLoadsWithEmptyTitleAndNoDescription)
{
    std::vector<uint8_t> file = EncodeMemoryBook(MemoryBook{}, kBlank);
    ASSERT_EQ(file.size(), kSmallestBookSize);
    // 28 bytes of header, one zero byte each for the empty name and description, and 4 + 256 * 4 =
    // 1028 bytes of table.
    EXPECT_EQ(file.size(), 1058u);
    // Filled beforehand, so the test also shows that decoding replaces what the book held, down to
    // its entries.
    MemoryBook book{"x", "y", {{kEntryNote, "z", "", 0}}};
    ASSERT_EQ(DecodeMemoryBook(file, kBlank, &book), Decoded::Book);
    EXPECT_EQ(book, MemoryBook{});
}

TEST(CodecFile, NewBookImage)
{
    std::vector<uint8_t> file =
        EncodeMemoryBook(MemoryBook{"New Book", "Book description", {}}, kBlank);
    // 28 for the header, 9 for the name and 17 for the description, each with its zero byte, and
    // 1028 for the table. The numbers in this test are written out, so a changed layout constant
    // in the codec makes it fail.
    ASSERT_EQ(file.size(), 1082u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4), Bytes("TREE"));
    EXPECT_EQ(GetUint32(file.data() + 4), 1082u);
    EXPECT_EQ(GetUint32(file.data() + 8), 54u);
    EXPECT_EQ(file[12], 0);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 13, file.begin() + 28),
              std::vector<uint8_t>(15, 0));

    // The length must be given, since the string would otherwise end at the zero byte after the
    // name.
    std::string plain("New Book\0Book description\0", 26);
    std::vector<uint8_t> key = WorkingKey(kBlank);
    // The key starts with the first body byte, so file bytes 28 and 43 both use key[0].
    for (size_t i = 0; i < plain.size(); i++)
        EXPECT_EQ(file[28 + i], static_cast<uint8_t>(plain[i]) ^ key[i % kKeySize]) << "byte " << i;

    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 58), Bytes("TABL"));
    std::vector<uint32_t> expected =
        NaiveCounts(reinterpret_cast<const uint8_t*>(plain.data()), 26);
    // The table itself is not scrambled. The count of a value stands at 58 + 4 * value: 'o' is 111
    // and occurs five times, so offset 502 holds 5.
    for (size_t value = 0; value < 256; value++)
        EXPECT_EQ(GetUint32(file.data() + 58 + 4 * value), expected[value]) << "value " << value;
}

TEST(CodecFile, TableHoldsTheCountsOfThePlainBody)
{
    std::mt19937 random(3);
    for (size_t entries : {size_t(3), size_t(120)}) { // a short body and one over a megabyte
        MemoryBook book = RandomBook(random, entries, 32766);
        const PasswordKey key = MakePasswordKey("counted");
        std::vector<uint8_t> file = EncodeMemoryBook(book, key);
        size_t tableOffset = file.size() - kTableBlockSize;
        std::vector<uint8_t> key15 = WorkingKey(key);
        // Applying the key a second time takes it off again. The range stops before the table,
        // which is read from the same buffer below.
        XorWithKey(file.data() + kHeaderSize, tableOffset - kHeaderSize, key15.data());
        std::vector<uint32_t> expected =
            NaiveCounts(file.data() + kHeaderSize, tableOffset - kHeaderSize);
        for (size_t value = 0; value < 256; value++)
            ASSERT_EQ(GetUint32(file.data() + tableOffset + 4 + 4 * value), expected[value])
                << "body of " << tableOffset - kHeaderSize << " bytes, value " << value;
    }
}

// The saver's steps, into a buffer that was not cleared, give the same file.
TEST(CodecFile, SaverStepsWriteEveryByteOfTheFile)
{
    const MemoryBook book = GardenBook();
    const PasswordKey key = MakePasswordKey("rosemary");
    MemoryBookSource source(book);
    size_t imageSize = MeasureImage(source);
    // Any byte the steps leave unwritten, such as a reserved one in the header, stays 0xAA and
    // shows in the comparison.
    std::vector<uint8_t> file(imageSize + kTableBlockSize, 0xAA);
    WriteImage(source, file.data(), true);
    uint32_t counts[256];
    SealImage(file.data(), imageSize, key, counts);
    WriteTableBlock(counts, file.data() + imageSize);
    PutUint32(file.data() + kTotalSizeOffset, static_cast<uint32_t>(file.size()));
    PutUint32(file.data() + kTableOffsetOffset, static_cast<uint32_t>(imageSize));
    EXPECT_EQ(file, EncodeMemoryBook(book, key));
}

TEST(CodecFile, BrokenFramesAreDamaged)
{
    const std::vector<uint8_t> good = EncodeMemoryBook(GardenBook(), kBlank);
    ASSERT_TRUE(CheckFrame(good.data(), good.size()));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const Case cases[] = {
        {"one byte appended", [](std::vector<uint8_t>& f) { f.push_back(0); }},
        {"last byte missing", [](std::vector<uint8_t>& f) { f.pop_back(); }},
        {"magic", [](std::vector<uint8_t>& f) { f[3] = 'S'; }},
        {"totalSize", [](std::vector<uint8_t>& f) { PutUint32(&f[4], GetUint32(&f[4]) + 1); }},
        {"tableOffset", [](std::vector<uint8_t>& f) { PutUint32(&f[8], GetUint32(&f[8]) - 1); }},
        {"tag", [](std::vector<uint8_t>& f) { f[f.size() - kTableBlockSize + 3] = 'X'; }},
        {"1057 bytes with fitting fields",
         [](std::vector<uint8_t>& f) {
             // One byte below the smallest book: the table would start at 29 and leave one body
             // byte for two closing zeros. Sizes and tag all fit, so only the minimum size can
             // refuse it.
             f.resize(1057);
             PutUint32(&f[4], 1057);
             PutUint32(&f[8], 1057 - kTableBlockSize);
             memcpy(&f[1057 - kTableBlockSize], "TABL", 4);
         }},
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.change(file);
        EXPECT_FALSE(CheckFrame(file.data(), file.size())) << c.name;
        EXPECT_EQ(Decode(file), Decoded::Damaged) << c.name;
    }
}

// --- passwords --------------------------------------------------------------

TEST(CodecPassword, WrongPasswordLeavesImageAsReadAndRightOneOpens)
{
    const std::vector<uint8_t> stored = EncodeMemoryBook(GardenBook(), MakePasswordKey("rosemary"));
    ASSERT_EQ(stored[kPasswordFlagOffset], 1);
    std::vector<uint8_t> file = stored;
    MemoryBook book;
    // Near misses as well as other words: one letter short, one too many, another case, and a byte
    // above 127.
    for (const char* wrong : {"rosemar", "rosemaryx", "Rosemary", "thyme", "\xFF"}) {
        EXPECT_EQ(DecodeMemoryBook(file, MakePasswordKey(wrong), &book), Decoded::WrongPassword)
            << wrong;
        // The same image serves for the next guess and at last for the right password, so a guess
        // that left it changed would spoil all that follow.
        ASSERT_EQ(file, stored) << wrong;
    }
    ASSERT_EQ(DecodeMemoryBook(file, MakePasswordKey("rosemary"), &book), Decoded::Book);
    EXPECT_EQ(book, GardenBook());
}

TEST(CodecPassword, ChangedBodyByteIsDamagedOrEveryPasswordWrong)
{
    std::vector<uint8_t> plainFile = EncodeMemoryBook(GardenBook(), kBlank);
    // Byte 40 is the thirteenth of the body. Changing it makes one value too rare and another too
    // frequent, so the stored counts no longer match.
    plainFile[40] ^= 0x20;
    EXPECT_EQ(Decode(plainFile, MakePasswordKey("rosemary")), Decoded::Damaged);

    std::vector<uint8_t> stored = EncodeMemoryBook(GardenBook(), MakePasswordKey("rosemary"));
    stored[40] ^= 0x20;
    std::vector<uint8_t> file = stored;
    MemoryBook book;
    // Counts that do not match look the same for a changed body and a wrong key, so with the flag
    // set even the right password is reported as wrong.
    for (const char* typed : {"rosemary", "thyme", "rosemar"}) {
        EXPECT_EQ(DecodeMemoryBook(file, MakePasswordKey(typed), &book), Decoded::WrongPassword)
            << typed;
        EXPECT_EQ(file, stored) << typed;
    }
}

TEST(CodecPassword, FlagsOtherThanOneMeanNoPassword)
{
    const std::vector<uint8_t> open = EncodeMemoryBook(GardenBook(), kBlank);
    const std::vector<uint8_t> locked = EncodeMemoryBook(GardenBook(), MakePasswordKey("rosemary"));
    for (int flag = 2; flag <= 255; flag++) {
        std::vector<uint8_t> file = open;
        file[kPasswordFlagOffset] = static_cast<uint8_t>(flag);
        EXPECT_FALSE(HasPasswordFlag(file.data())) << flag;
        MemoryBook book;
        // The password given is ignored: without the flag the body is opened with the blank key.
        ASSERT_EQ(DecodeMemoryBook(file, MakePasswordKey("rosemary"), &book), Decoded::Book)
            << flag;
        EXPECT_EQ(book, GardenBook()) << flag;

        file = locked;
        file[kPasswordFlagOffset] = static_cast<uint8_t>(flag);
        // The body was scrambled with the password, but this flag makes the decoder use the blank
        // key. The counts then fail, and with no password to blame the file counts as damaged.
        EXPECT_EQ(Decode(file, MakePasswordKey("rosemary")), Decoded::Damaged) << flag;
    }
}

TEST(CodecPassword, WithAndWithoutPasswordShareHeaderAndTable)
{
    const std::vector<uint8_t> open = EncodeMemoryBook(GardenBook(), kBlank);
    const std::vector<uint8_t> locked = EncodeMemoryBook(GardenBook(), MakePasswordKey("rosemary"));
    ASSERT_EQ(open.size(), locked.size());
    EXPECT_EQ(open[kPasswordFlagOffset], 0);
    EXPECT_EQ(locked[kPasswordFlagOffset], 1);
    for (size_t i = 0; i < kHeaderSize; i++) {
        if (i != kPasswordFlagOffset) {
            EXPECT_EQ(open[i], locked[i]) << "header byte " << i;
        }
    }
    // The counts are taken from the plain body, so the password leaves no mark on the table.
    size_t tableOffset = open.size() - kTableBlockSize;
    EXPECT_TRUE(std::equal(open.begin() + tableOffset, open.end(), locked.begin() + tableOffset));
    EXPECT_FALSE(std::equal(open.begin() + kHeaderSize, open.begin() + tableOffset,
                            locked.begin() + kHeaderSize));
}

// --- entries ----------------------------------------------------------------

TEST(CodecEntries, NoteWithoutTextIsItsTitleAndOneZeroByte)
{
    MemoryBook book{"B", "", {{kEntryNote, "Lone", "", 0}}};
    PlainFile plain = TakeApart(EncodeMemoryBook(book, kBlank));
    std::string expected("B\0\0", 3);
    // Zeros only hold the place of the fixed part, which the comparisons below leave out. Its kind
    // is checked separately.
    expected += std::string(kEntryFixedSize, '\0');
    expected += std::string("Lone\0\0", 6);
    std::string body(plain.body.begin(), plain.body.end());
    EXPECT_EQ(body.substr(0, 3), expected.substr(0, 3));
    EXPECT_EQ(body.substr(3 + kEntryFixedSize), expected.substr(3 + kEntryFixedSize));
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_EQ(GetUint32(plain.At(plain.entries[0]) + offsetof(FileNodeEntry, kind)),
              uint32_t(kEntryNote));

    MemoryBook decoded;
    std::vector<uint8_t> file = PutTogether(plain);
    ASSERT_EQ(DecodeMemoryBook(file, kBlank, &decoded), Decoded::Book);
    EXPECT_EQ(decoded, book);
}

// Checks every offset field of every entry against the book's tree: parent
// and previous sibling, first child just past the section's own text, next
// sibling past the last entry of the subtree.
void ExpectLinks(const MemoryBook& book, PlainFile& plain)
{
    const std::vector<MemoryEntry>& entries = book.entries;
    // In a helper like this a failed ASSERT returns to the test, which then goes on.
    ASSERT_EQ(plain.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        // Zero stands for no such entry, since no entry can lie at offset 0.
        uint32_t parent = 0, prev = 0, next = 0, child = 0;
        // Stops at the first shallower entry, because anything of the same depth before it has
        // another parent. In the garden book, Tools passes Basil, Herbs and Carrots and finds
        // Beds, while Basil stops at Herbs and has no previous sibling.
        for (size_t j = i; j-- > 0 && entries[j].depth >= entries[i].depth;) {
            if (entries[j].depth == entries[i].depth) {
                prev = plain.entries[j];
                break;
            }
        }
        // The nearest earlier entry one level up is the parent: Herbs for Basil. A top-level entry
        // finds none and keeps 0.
        for (size_t j = i; j-- > 0;) {
            if (entries[j].depth + 1 == entries[i].depth) {
                parent = plain.entries[j];
                break;
            }
        }
        // The same scan forwards: Beds passes over its whole subtree to Tools, and Carrots finds
        // Herbs at once.
        for (size_t j = i + 1; j < entries.size() && entries[j].depth >= entries[i].depth; j++) {
            if (entries[j].depth == entries[i].depth) {
                next = plain.entries[j];
                break;
            }
        }
        if (i + 1 < entries.size() && entries[i + 1].depth > entries[i].depth)
            child = plain.entries[i + 1];
        FileNodeEntry fields = GetEntryFields(plain.At(plain.entries[i]));
        EXPECT_EQ(fields.parentOffset, parent) << "entry " << i;
        EXPECT_EQ(fields.prevOffset, prev) << "entry " << i;
        EXPECT_EQ(fields.nextOffset, next) << "entry " << i;
        EXPECT_EQ(fields.childOffset, child) << "entry " << i;
        EXPECT_EQ(fields.kind, uint32_t(entries[i].kind)) << "entry " << i;
    }
}

TEST(CodecEntries, OffsetsFollowTheTreeAndParentAndPrevAreIgnoredOnReading)
{
    std::mt19937 random(1958);
    std::vector<MemoryBook> books = {GardenBook()};
    for (int i = 0; i < 40; i++)
        books.push_back(RandomBook(random, random() % 50, 40));
    for (const MemoryBook& book : books) {
        PlainFile plain = TakeApart(EncodeMemoryBook(book, kBlank));
        ExpectLinks(book, plain);
        // With both fields cleared in every entry, the tree can only come back right if reading
        // goes by the next and child offsets.
        for (size_t i = 0; i < plain.entries.size(); i++) {
            plain.SetField(i, offsetof(FileNodeEntry, parentOffset), 0);
            plain.SetField(i, offsetof(FileNodeEntry, prevOffset), 0);
        }
        MemoryBook decoded;
        std::vector<uint8_t> file = PutTogether(plain);
        ASSERT_EQ(DecodeMemoryBook(file, kBlank, &decoded), Decoded::Book);
        EXPECT_EQ(decoded, book);
    }
}

TEST(CodecEntries, NamesAndTitlesLongerThan258AreCut)
{
    MemoryBook book{std::string(300, 'n'),
                    std::string(400, 'd'),
                    {{kEntrySection, std::string(259, 's'), std::string(500, 't'), 0},
                     {kEntryNote, std::string(258, 'u'), "", 1}}};
    std::vector<uint8_t> file = EncodeMemoryBook(book, kBlank);
    // Each string counts with its zero byte. Name and first title are cut to 258, the second title
    // just fits, and the description of 400 and the text of 500 are kept whole.
    EXPECT_EQ(file.size(), kFrameSize + 259 + 401 + 2 * kEntryFixedSize + 259 + 501 + 259 + 1);
    MemoryBook decoded;
    ASSERT_EQ(DecodeMemoryBook(file, kBlank, &decoded), Decoded::Book);
    book.name.resize(258);
    book.entries[0].title.resize(258);
    EXPECT_EQ(decoded, book);
}

// Far deeper than any call stack would let a recursive walk go.
constexpr size_t kDeep = 100000;

TEST(CodecEntries, DeepNestingEncodesAndDecodesWithoutRecursion)
{
    MemoryBook book = NestedBook(kDeep);
    std::vector<uint8_t> file = EncodeMemoryBook(book, MakePasswordKey("deep"));
    MemoryBook decoded;
    ASSERT_EQ(DecodeMemoryBook(file, MakePasswordKey("deep"), &decoded), Decoded::Book);
    // Compared as a plain truth value, so a failure does not print a book of this depth.
    EXPECT_TRUE(decoded == book);
}

// --- hostile files ----------------------------------------------------------

TEST(CodecHostile, BodiesThatBreakTheRulesAreRefused)
{
    const PlainFile garden = TakeApart(EncodeMemoryBook(GardenBook(), kBlank));
    // The cases below use these entries by number, so another shape of the garden book must end
    // the test here.
    ASSERT_EQ(garden.entries.size(), 5u);
    const uint32_t table = garden.TableOffset();
    const size_t next = offsetof(FileNodeEntry, nextOffset);
    const size_t child = offsetof(FileNodeEntry, childOffset);
    const size_t kind = offsetof(FileNodeEntry, kind);
    // Entries: 0 Beds {1 Carrots, 2 Herbs {3 Basil}}, 4 Tools.
    struct Case {
        const char* name;
        std::function<void(PlainFile&)> change;
        Decoded expected;
    };
    // The first case shows that taking a file apart and putting it together is harmless by itself,
    // so each later refusal comes from the change made.
    const Case cases[] = {
        {"unchanged", [](PlainFile&) {}, Decoded::Book},
        {"next below the header", [&](PlainFile& p) { p.SetField(0, next, 5); }, Decoded::Damaged},
        {"next at 27", [&](PlainFile& p) { p.SetField(0, next, 27); }, Decoded::Damaged},
        {"next at the table", [&](PlainFile& p) { p.SetField(0, next, table); }, Decoded::Damaged},
        {"next past the file", [&](PlainFile& p) { p.SetField(0, next, 0xFFFFFFF0); },
         Decoded::Damaged},
        {"next one byte before the table", [&](PlainFile& p) { p.SetField(0, next, table - 1); },
         Decoded::Damaged},
        {"child below the header", [&](PlainFile& p) { p.SetField(0, child, 1); },
         Decoded::Damaged},
        {"child at the table", [&](PlainFile& p) { p.SetField(2, child, table); },
         Decoded::Damaged},
        {"child past the file", [&](PlainFile& p) { p.SetField(2, child, 0x80000000); },
         Decoded::Damaged},
        {"next back to an earlier sibling",
         [&](PlainFile& p) { p.SetField(4, next, p.entries[0]); }, Decoded::Damaged},
        {"next to itself", [&](PlainFile& p) { p.SetField(4, next, p.entries[4]); },
         Decoded::Damaged},
        {"next to its parent", [&](PlainFile& p) { p.SetField(3, next, p.entries[2]); },
         Decoded::Damaged},
        {"child to itself", [&](PlainFile& p) { p.SetField(2, child, p.entries[2]); },
         Decoded::Damaged},
        {"child to an ancestor", [&](PlainFile& p) { p.SetField(2, child, p.entries[0]); },
         Decoded::Damaged},
        {"two entries share a child",
         [&](PlainFile& p) {
             p.SetField(4, child, p.entries[3]);
             // A note with a child is refused anyway. As a section, Tools has no fault except
             // sharing Basil with Herbs.
             p.SetField(4, kind, kEntrySection);
         },
         Decoded::Damaged},
        {"child inside the section's own text",
         [&](PlainFile& p) { p.SetField(0, child, p.entries[0] + kEntryFixedSize + 1); },
         Decoded::Damaged},
        {"next into the subtree it should skip",
         [&](PlainFile& p) { p.SetField(0, next, p.entries[3]); }, Decoded::Damaged},
        {"next that skips a sibling forward (loads without it)",
         [&](PlainFile& p) {
             // Carrots now leads straight to Tools, and Beds gives up its own link so that Tools
             // is reached only once. The walk goes Beds, Carrots, Tools; Herbs and Basil are not
             // visited, yet no link breaks a rule.
             p.SetField(1, next, p.entries[4]);
             p.SetField(0, next, 0);
         },
         Decoded::Book},
        {"kind 0", [&](PlainFile& p) { p.SetField(1, kind, 0); }, Decoded::Damaged},
        {"kind 3", [&](PlainFile& p) { p.SetField(4, kind, 3); }, Decoded::Damaged},
        {"kind 257", [&](PlainFile& p) { p.SetField(3, kind, 0x101); }, Decoded::Damaged},
        {"kind -1", [&](PlainFile& p) { p.SetField(0, kind, 0xFFFFFFFF); }, Decoded::Damaged},
        {"note with a child", [&](PlainFile& p) { p.SetField(2, kind, kEntryNote); },
         Decoded::Damaged},
        {"name without its zero byte",
         [](PlainFile& p) { std::fill(p.body.begin(), p.body.end(), 'n'); }, Decoded::Damaged},
        {"description without its zero byte",
         [](PlainFile& p) { std::fill(p.body.begin() + 7, p.body.end(), 'd'); }, Decoded::Damaged},
        {"last title runs into the table",
         [&](PlainFile& p) {
             // Overwrites the last entry from its title on, so that no zero byte is left before
             // the table.
             std::fill(p.body.begin() + (p.entries[4] - kHeaderSize + kEntryFixedSize),
                       p.body.end(), 't');
         },
         Decoded::Damaged},
        {"last text runs into the table", [](PlainFile& p) { p.body.back() = 'x'; },
         Decoded::Damaged},
        {"body ends inside the first entry",
         [&](PlainFile& p) { p.body.resize(p.entries[0] - kHeaderSize + 10); }, Decoded::Damaged},
        {"one stray byte after the description",
         [&](PlainFile& p) { p.body.resize(p.entries[0] - kHeaderSize + 1); }, Decoded::Damaged},
        {"first entry without room for its strings",
         [&](PlainFile& p) { p.body.resize(p.entries[0] - kHeaderSize + kEntryFixedSize + 1); },
         Decoded::Damaged},
    };
    for (const Case& c : cases) {
        // Each case starts from an unchanged copy, so changes do not add up.
        PlainFile plain = garden;
        c.change(plain);
        EXPECT_EQ(Decode(PutTogether(plain)), c.expected) << c.name;
    }
}

TEST(CodecHostile, DeepLoopIsRefusedWithoutRecursion)
{
    PlainFile plain = TakeApart(EncodeMemoryBook(NestedBook(kDeep), kBlank));
    size_t bottom = plain.entries.size() - 1;
    // The kind must allow a child, or the entry would be refused for that and the loop back to the
    // first entry would go untested.
    plain.SetField(bottom, offsetof(FileNodeEntry, kind), kEntrySection);
    plain.SetField(bottom, offsetof(FileNodeEntry, childOffset), plain.entries[0]);
    EXPECT_EQ(Decode(PutTogether(plain)), Decoded::Damaged);
}

// --- round trips ------------------------------------------------------------

TEST(CodecRoundTrip, GeneratedBooksComeBackTheSameAndEncodeToTheSameBytes)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; round++) {
        MemoryBook book = RandomBook(random, random() % 60, round % 10 == 0 ? 3000 : 200);
        // Even rounds have no password, odd ones a random one of 1 to 15 characters, the most a
        // key can hold.
        PasswordKey key =
            round % 2 == 0 ? kBlank : MakePasswordKey(RandomText(random, 1 + random() % 15));
        std::vector<uint8_t> file = EncodeMemoryBook(book, key);
        // Decoding unscrambles this copy and leaves file as it was for the byte comparison at the
        // end.
        std::vector<uint8_t> read = file;
        MemoryBook decoded;
        ASSERT_EQ(DecodeMemoryBook(read, key, &decoded), Decoded::Book) << "round " << round;
        ASSERT_TRUE(decoded == book) << "round " << round;
        // Encoding again also catches differences that comparing the two books would not show.
        ASSERT_TRUE(EncodeMemoryBook(decoded, key) == file) << "round " << round;
    }
}

} // namespace
