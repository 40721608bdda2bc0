// A book's image handed on piece by piece is the image the encoder makes in
// one block, with its sizes filled in, for every shape of book; a sink that
// refuses a piece stops it.
#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// WriteImage's image with the sizes the file's header gets.
std::vector<uint8_t> WholeImage(const MemoryBook& book, bool passwordFlag)
{
    MemoryBookSource source(book);
    // The image is measured first because WriteImage gets only a pointer and no length to check
    // against.
    std::vector<uint8_t> image(MeasureImage(source));
    WriteImage(source, image.data(), passwordFlag);
    // The table block follows the image, so it starts at the image's size, and the total is that
    // size plus the block. An image of 1000 bytes gives a table offset of 1000 and a total of 1000
    // + kTableBlockSize.
    PutUint32(image.data() + kTotalSizeOffset, uint32_t(image.size() + kTableBlockSize));
    PutUint32(image.data() + kTableOffsetOffset, uint32_t(image.size()));
    return image;
}

// The texts alone come to 300 * 5000 + 44850 = 1544850 bytes, more than one piece of 1048576 and
// less than two.
MemoryBook Heavy()
{
    MemoryBook book{"Heavy", "pieces of a megabyte", {}};
    for (int note = 0; note < 300; note++)
        book.entries.push_back({kEntryNote, "note " + std::to_string(note),
                                std::string(5000 + note, char('a' + note % 26)), 0});
    return book;
}

TEST(StreamImage, GivesTheImageTheEncoderMakes)
{
    // The fixed seed gives the same random book on each run, so a failure can be repeated.
    std::mt19937 random(7);
    MemoryBook longTitles{std::string(300, 'N'), "", {{kEntryNote, std::string(400, 't'), "", 0}}};
    struct Case {
        const char* name;
        MemoryBook book;
        bool passwordFlag;
    } const cases[] = {
        {"no entries", MemoryBook{"Empty", "", {}}, false},
        {"the garden", GardenBook(), false},
        {"a password mark", GardenBook(), true},
        {"nested deep", NestedBook(40), false},
        {"names and titles cut", longTitles, false},
        {"random", RandomBook(random, 500, 300), false},
        {"more than a piece", Heavy(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> streamed;
        size_t pieces = 0;
        bool done = StreamImage(MemoryBookSource(c.book), c.passwordFlag,
                                [&](uint8_t* piece, size_t length) {
                                    // Pieces are joined in the order they arrive, so one lost,
                                    // repeated or out of place makes the comparison fail.
                                    streamed.insert(streamed.end(), piece, piece + length);
                                    pieces++;
                                    return true;
                                });
        ASSERT_TRUE(done);
        EXPECT_TRUE(streamed == WholeImage(c.book, c.passwordFlag));
        // Full pieces of 1 << 20 bytes and then a last one: a small book takes 0 + 1, the heavy
        // one 1 + 1.
        EXPECT_EQ(pieces, streamed.size() / (1u << 20) + 1);
    }
}

TEST(StreamImage, StopsAtASinkThatRefuses)
{
    // The book must need more than one piece; with a small one the count would be 1 even if the
    // refusal were ignored.
    MemoryBook heavy = Heavy();
    size_t pieces = 0;
    EXPECT_FALSE(StreamImage(MemoryBookSource(heavy), false, [&](uint8_t*, size_t) {
        pieces++;
        return false;
    }));
    EXPECT_EQ(pieces, 1u);
}

} // namespace
