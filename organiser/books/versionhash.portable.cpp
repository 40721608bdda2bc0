// The names of the version store's objects: a 128-bit hash of their bytes,
// four 32-bit lanes that mix sixteen bytes a round, quick on the 32-bit
// processors the organiser runs on. It is no cryptographic hash: the store
// trusts it to tell texts apart, not to stand against forgery, and it checks
// each object's length and name when it reads the object back.
#include "books/versionstore.h"

#include <cstring>

namespace {

inline uint32_t RotateLeft(uint32_t value, int by)
{
    return (value << by) | (value >> (32 - by));
}

inline uint32_t Finish(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

inline uint32_t Load32(const uint8_t* at)
{
    uint32_t value;
    memcpy(&value, at, sizeof value); // little-endian on every machine it runs on
    return value;
}

constexpr uint32_t kLane[4] = {0x239b961bu, 0xab0e9789u, 0x38b34ae5u, 0xa1e38b93u};
constexpr uint32_t kAdd[4] = {0x561ccd1bu, 0x0bcaa747u, 0x96cd1c35u, 0x32ac3b17u};
constexpr int kTurn[4] = {15, 16, 17, 18};
constexpr int kLaneTurn[4] = {19, 17, 15, 13};

inline uint32_t MixWord(uint32_t word, int lane)
{
    word *= kLane[lane];
    word = RotateLeft(word, kTurn[lane]);
    return word * kLane[(lane + 1) % 4];
}

} // namespace

ObjectId HashBytes(std::string_view bytes)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t length = bytes.size();
    uint32_t h[4] = {0x51ab2c3du, 0x51ab2c3du, 0x51ab2c3du, 0x51ab2c3du};
    size_t blocks = length / 16;
    for (size_t block = 0; block < blocks; block++) {
        const uint8_t* at = data + block * 16;
        for (int lane = 0; lane < 4; lane++) {
            h[lane] ^= MixWord(Load32(at + 4 * lane), lane);
            h[lane] = RotateLeft(h[lane], kLaneTurn[lane]) + h[(lane + 1) % 4];
            h[lane] = h[lane] * 5 + kAdd[lane];
        }
    }
    uint8_t tail[16] = {};
    size_t rest = length - blocks * 16;
    if (rest) {
        memcpy(tail, data + blocks * 16, rest);
        for (int lane = 0; lane < 4; lane++)
            h[lane] ^= MixWord(Load32(tail + 4 * lane), lane);
    }
    for (uint32_t& lane : h)
        lane ^= static_cast<uint32_t>(length) ^ static_cast<uint32_t>(uint64_t(length) >> 32);
    h[0] += h[1] + h[2] + h[3];
    h[1] += h[0];
    h[2] += h[0];
    h[3] += h[0];
    for (uint32_t& lane : h)
        lane = Finish(lane);
    h[0] += h[1] + h[2] + h[3];
    h[1] += h[0];
    h[2] += h[0];
    h[3] += h[0];
    ObjectId id;
    memcpy(id.bytes, h, sizeof id.bytes);
    return id;
}

bool ObjectId::operator==(const ObjectId& other) const
{
    return memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

size_t ObjectIdHash::operator()(const ObjectId& id) const
{
    size_t value;
    memcpy(&value, id.bytes, sizeof value);
    return value;
}

std::string IdText(const ObjectId& id, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < sizeof id.bytes && text.size() < count; i++) {
        text += kDigits[id.bytes[i] >> 4];
        text += kDigits[id.bytes[i] & 15];
    }
    text.resize(count < text.size() ? count : text.size());
    return text;
}

// The header and table, the name and description with their terminators,
// and for each entry its fixed part, title and text with terminators; names
// and titles are written cut to kMaxTitleLength.
uint64_t BookFileSizeOf(const std::vector<VersionEntry>& entries)
{
    uint64_t size = kFrameSize;
    for (const VersionEntry& entry : entries) {
        size_t title = entry.title.size() < kMaxTitleLength ? entry.title.size() : kMaxTitleLength;
        size += title + entry.text.size() + 2 + (entry.kind ? kEntryFixedSize : 0);
    }
    return size;
}
