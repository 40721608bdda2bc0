// The codec against the golden books of tests/fixtures/, whose bytes were
// worked out from the format's description and not by the codec: it reads
// every title, text, kind and level of each, writes each byte for byte, and
// its key adjustment and byte counts are the ones the files hold.
#include "books/bookcodec.h"
#include "../support/goldenbooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened comes back as an empty vector, with no failure reported here; the
// size check in the frame test is what shows it. Binary mode matters on Windows, where text mode
// would turn CR LF into LF.
std::vector<uint8_t> ReadFixture(const char* file)
{
    std::ifstream in(std::string(QY_FIXTURES_DIR) + "/" + file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// A field of the file read as the format lays it out, not through the codec.
uint32_t Little32(const std::vector<uint8_t>& file, size_t at)
{
    // The bytes are widened before shifting: a plain uint8_t would become a signed int, and a top
    // byte of 0x80 or more shifted by 24 would not fit it.
    return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
           uint32_t(file[at + 3]) << 24;
}

std::string Text(const std::vector<uint8_t>& file, size_t from, size_t length)
{
    return std::string(file.begin() + from, file.begin() + from + length);
}

// The first bytes of every plain body: the name and the description.
std::string BodyStart(const MemoryBook& book)
{
    // The zeros are added as single characters, since a "\0" literal would append nothing.
    return book.name + '\0' + book.description + '\0';
}

size_t BodyLength(const MemoryBook& book)
{
    // The start already counts the zeros after name and description. An entry with a 3-byte title
    // and a 5-byte text then adds kEntryFixedSize + 4 + 6.
    size_t length = BodyStart(book).size();
    for (const MemoryEntry& entry : book.entries)
        length += kEntryFixedSize + entry.title.size() + 1 + entry.text.size() + 1;
    return length;
}

std::vector<uint8_t> AdjustedKey(const std::string& password)
{
    PasswordKey key = MakePasswordKey(password);
    // AdjustKey changes the bytes in place, so it works on this local key and the result is copied
    // out.
    AdjustKey(key.bytes);
    return std::vector<uint8_t>(key.bytes, key.bytes + kKeySize);
}

// The amounts the file's key got, from its first 15 body bytes, whose plain
// values are known, and its password.
std::vector<uint8_t> AmountsInFile(const std::vector<uint8_t>& file, const GoldenBook& golden)
{
    // A body byte is plain ^ (typed + amount), the sum taken modulo 256, so the amount is (stored
    // ^ plain) - typed. The cast brings a negative difference back into range: a key byte of 0x12
    // from a typed 0x72 gives -0x60, which is 0xA0.
    std::string start = BodyStart(golden.book);
    // An ASSERT cannot be used in a function that returns a value, so the run goes on after a
    // failure; the resize below keeps the loop's reads inside the string.
    EXPECT_GE(start.size(), kKeySize) << golden.file;
    start.resize(std::max(start.size(), kKeySize));
    PasswordKey key = MakePasswordKey(golden.password);
    std::vector<uint8_t> amounts(kKeySize);
    for (size_t n = 0; n < kKeySize; n++)
        amounts[n] =
            static_cast<uint8_t>((file[kHeaderSize + n] ^ uint8_t(start[n])) - key.bytes[n]);
    return amounts;
}

std::vector<uint8_t> PlainBody(const std::vector<uint8_t>& file, const std::string& password)
{
    // The XOR is written out here instead of calling UnscrambleBody, so the tests can hold the
    // codec's result against it. The key repeats from the first body byte on, and the table block
    // is left out because it is stored unscrambled.
    std::vector<uint8_t> key = AdjustedKey(password);
    std::vector<uint8_t> body(file.begin() + kHeaderSize, file.end() - kTableBlockSize);
    for (size_t n = 0; n < body.size(); n++)
        body[n] ^= key[n % kKeySize];
    return body;
}

size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // When one file is the start of the other, this gives the shorter length; for equal files,
    // their common length.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    return at;
}

TEST(GoldenBooks, FramesAreLaidOutAsTheFormatSays)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        const std::vector<uint8_t> file = ReadFixture(golden.file);
        // Worked out from the expected book, not read from the file, so the stored offset is
        // tested against an independent value. The ASSERT on the size also keeps the reads below
        // inside the file.
        size_t tableOffset = kHeaderSize + BodyLength(golden.book);
        ASSERT_EQ(file.size(), tableOffset + kTableBlockSize);
        EXPECT_EQ(Text(file, 0, 4), "TREE");
        EXPECT_EQ(Little32(file, 4), file.size());
        EXPECT_EQ(Little32(file, 8), tableOffset);
        EXPECT_EQ(file[12], golden.password.empty() ? 0 : 1);
        EXPECT_EQ(Text(file, 13, 15), std::string(15, '\0'));
        EXPECT_EQ(Text(file, tableOffset, 4), "TABL");
        EXPECT_TRUE(CheckFrame(file.data(), file.size()));
        EXPECT_EQ(HasPasswordFlag(file.data()), !golden.password.empty());
    }
    // Ties the codec's constant to the size of a real file, so changing the constant alone fails
    // here.
    EXPECT_EQ(ReadFixture("empty.qy").size(), kSmallestBookSize);
    EXPECT_EQ(ReadFixture("new-book.qy").size(), 1082u);
}

TEST(GoldenBooks, DecoderReadsEveryTitleTextKindAndLevel)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        std::vector<uint8_t> file = ReadFixture(golden.file);
        MemoryBook read;
        ASSERT_EQ(DecodeMemoryBook(file, MakePasswordKey(golden.password), &read), Decoded::Book);
        EXPECT_EQ(read.name, golden.book.name);
        EXPECT_EQ(read.description, golden.book.description);
        // The loop indexes both lists by the same i, so unequal lengths must stop the test.
        ASSERT_EQ(read.entries.size(), golden.book.entries.size());
        for (size_t i = 0; i < read.entries.size(); i++) {
            const MemoryEntry& got = read.entries[i];
            const MemoryEntry& expected = golden.book.entries[i];
            EXPECT_EQ(got.kind, expected.kind) << "entry " << i;
            EXPECT_EQ(got.title, expected.title) << "entry " << i;
            // Compared inside EXPECT_TRUE so that a failure does not print both texts.
            EXPECT_TRUE(got.text == expected.text) << "entry " << i;
            EXPECT_EQ(got.depth, expected.depth) << "entry " << i;
        }
    }
}

// A locked book refuses a password one byte off and is left as read; an
// open one ignores what was typed and is unscrambled in place.
TEST(GoldenBooks, AWrongPasswordOpensNoLockedBookAndLeavesItAsRead)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        const std::vector<uint8_t> stored = ReadFixture(golden.file);
        // What an open book must look like after decoding: header and table block as stored, only
        // the body replaced by its plain bytes.
        std::vector<uint8_t> unscrambled = stored;
        std::vector<uint8_t> plain = PlainBody(stored, golden.password);
        std::copy(plain.begin(), plain.end(), unscrambled.begin() + kHeaderSize);
        bool locked = !golden.password.empty();
        // One byte off at the first and at the last key position.
        std::string first = locked ? golden.password : "x", last = golden.password;
        // Flipping the lowest bit is sure to change the byte: "rosemary" becomes "sosemary".
        first[0] ^= 1;
        // Brings the password to exactly kKeySize bytes, so that the last key position exists to
        // be changed.
        last.resize(kKeySize, 'x');
        last[kKeySize - 1] ^= 1;
        for (const std::string& wrong : {first, last}) {
            SCOPED_TRACE(wrong);
            // Decoding works in place, so each try needs a fresh copy.
            std::vector<uint8_t> file = stored;
            MemoryBook read;
            EXPECT_EQ(DecodeMemoryBook(file, MakePasswordKey(wrong), &read),
                      locked ? Decoded::WrongPassword : Decoded::Book);
            // The whole image is compared, so a refused try that left even one body byte changed
            // would fail.
            EXPECT_TRUE(file == (locked ? stored : unscrambled));
        }
    }
}

TEST(GoldenBooks, EncoderWritesEveryByte)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        const std::vector<uint8_t> file = ReadFixture(golden.file);
        std::vector<uint8_t> written =
            EncodeMemoryBook(golden.book, MakePasswordKey(golden.password));
        EXPECT_EQ(written.size(), file.size());
        EXPECT_TRUE(written == file)
            << "first different byte at offset " << FirstDifference(written, file);
    }
}

TEST(GoldenBooks, LongerTitlesAreWrittenAsTheirFirst258Bytes)
{
    const GoldenBook golden = GoldenBooks().back();
    // The test relies on limits.qy being the last golden book; a book added after it stops the
    // test here.
    ASSERT_STREQ(golden.file, "limits.qy");
    MemoryBook longer = golden.book;
    longer.name += "beyond";
    // Only titles already at the limit grow. A 257-byte title with one byte more would still be
    // written whole, and the file would rightly differ.
    for (MemoryEntry& entry : longer.entries) {
        if (entry.title.size() == kMaxTitleLength)
            entry.title += "?";
    }
    std::vector<uint8_t> written = EncodeMemoryBook(longer, MakePasswordKey(golden.password));
    EXPECT_TRUE(written == ReadFixture(golden.file))
        << "first different byte at offset " << FirstDifference(written, ReadFixture(golden.file));
}

const GoldenBook& Golden(const std::string& file)
{
    // Static, so that the reference handed out stays valid after the call.
    static const std::vector<GoldenBook> books = GoldenBooks();
    for (const GoldenBook& golden : books) {
        if (file == golden.file)
            return golden;
    }
    ADD_FAILURE() << "no golden book " << file;
    return books.front();
}

// The 15 amounts are part of the format: every file written so far holds
// them, with a password and without.
TEST(GoldenBooks, KeyAdjustmentAddsTheAmountsTheFilesHold)
{
    // The expected amounts are recovered from one file and the others compared with them, so a
    // changed adjustment in the codec cannot pass by agreeing with itself.
    const std::vector<uint8_t> amounts =
        AmountsInFile(ReadFixture("garden.qy"), Golden("garden.qy"));
    EXPECT_EQ(AdjustedKey(""), amounts);
    // The books whose name and description show every key position.
    for (const char* file : {"new-book.qy", "garden-locked.qy", "limits.qy"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(AmountsInFile(ReadFixture(file), Golden(file)), amounts);
    }
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        const std::vector<uint8_t> file = ReadFixture(golden.file);
        std::string start = BodyStart(golden.book);
        std::vector<uint8_t> key = AdjustedKey(golden.password);
        // Every known body byte, so the short bodies check what they can.
        for (size_t n = 0; n < start.size(); n++)
            EXPECT_EQ(file[kHeaderSize + n] ^ uint8_t(start[n]), key[n % kKeySize]) << "byte " << n;
    }
}

TEST(GoldenBooks, CountTableHoldsTheCountsOfThePlainBody)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        std::vector<uint8_t> file = ReadFixture(golden.file);
        const std::vector<uint8_t> plain = PlainBody(file, golden.password);
        // Shows that the key really gave the plain body; otherwise the counts below would be taken
        // over scrambled bytes.
        ASSERT_EQ(std::string(plain.begin(), plain.begin() + BodyStart(golden.book).size()),
                  BodyStart(golden.book));
        size_t tableOffset = file.size() - kTableBlockSize;
        std::vector<uint32_t> stored(256), naive(256, 0);
        // The counts follow the 4-byte tag, one 32-bit number per byte value: the one for 65 is at
        // tableOffset + 264.
        for (size_t value = 0; value < 256; value++)
            stored[value] = Little32(file, tableOffset + 4 + 4 * value);
        for (uint8_t byte : plain)
            naive[byte]++;
        // The file is checked against a simple count first, then CountBytes against the file, so a
        // failure tells which of the two is off.
        EXPECT_EQ(stored, naive);

        uint32_t counts[256];
        CountBytes(plain.data(), plain.size(), counts);
        EXPECT_EQ(std::vector<uint32_t>(counts, counts + 256), stored);
        std::vector<uint8_t> block(kTableBlockSize);
        WriteTableBlock(counts, block.data());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + tableOffset));

        // Comes last because it overwrites the body in file, which has been read as stored until
        // here.
        ASSERT_TRUE(UnscrambleBody(file.data(), file.size(), MakePasswordKey(golden.password)));
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), file.begin() + kHeaderSize));
    }
}

TEST(GoldenBooks, APasswordChangesOnlyTheFlagAndTheBody)
{
    const std::vector<uint8_t> open = ReadFixture("garden.qy");
    const std::vector<uint8_t> locked = ReadFixture("garden-locked.qy");
    ASSERT_EQ(open.size(), locked.size());
    // The XOR of two equal bytes is 0, and 1 at the flag means that the files differ there in the
    // lowest bit alone.
    for (size_t at = 0; at < kHeaderSize; at++)
        EXPECT_EQ(open[at] ^ locked[at], at == kPasswordFlagOffset ? 1 : 0) << "header byte " << at;
    size_t tableOffset = open.size() - kTableBlockSize;
    // The counts are taken over the plain body, so the password leaves no trace in the table
    // block.
    EXPECT_TRUE(std::equal(open.begin() + tableOffset, open.end(), locked.begin() + tableOffset));
    EXPECT_TRUE(PlainBody(open, "") == PlainBody(locked, "rosemary"));
    // Without this, two files scrambled with the same key could satisfy the body check above if
    // the password had no effect.
    EXPECT_FALSE(std::equal(open.begin() + kHeaderSize, open.begin() + tableOffset,
                            locked.begin() + kHeaderSize));
}

} // namespace
