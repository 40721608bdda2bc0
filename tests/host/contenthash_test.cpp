// The hash of a file's bytes: the same bytes give the same value however
// they are fed, and a change anywhere, a byte more or a byte less, shows.
#include "books/contenthash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

uint64_t HashOf(const std::string& bytes, size_t piece)
{
    ContentHash hash;
    for (size_t at = 0; at < bytes.size(); at += piece)
        hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    return hash.Value();
}

TEST(ContentHash, FollowsTheBytesNotHowTheyArrive)
{
    std::string bytes;
    for (int i = 0; i < 1000; i++)
        bytes += static_cast<char>(i * 7 + i / 13);
    uint64_t whole = HashOf(bytes, bytes.size());
    for (size_t piece : {1u, 2u, 3u, 5u, 64u, 999u})
        EXPECT_EQ(HashOf(bytes, piece), whole) << piece;

    struct Change {
        const char* name;
        std::string bytes;
    };
    std::string flipped = bytes, swapped = bytes;
    flipped[517] ^= 1;
    std::swap(swapped[4], swapped[5]);
    const Change changes[] = {
        {"one bit", flipped},
        {"two bytes swapped", swapped},
        {"a byte less", bytes.substr(0, bytes.size() - 1)},
        {"a zero byte more", bytes + std::string(1, '\0')},
        {"four zero bytes more", bytes + std::string(4, '\0')},
        {"empty", ""},
    };
    for (const Change& change : changes)
        EXPECT_NE(HashOf(change.bytes, 7), whole) << change.name;
    EXPECT_NE(HashOf("", 1), HashOf(std::string(4, '\0'), 1));
}

} // namespace
