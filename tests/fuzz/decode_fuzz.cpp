// libFuzzer target over the whole decode path the loader takes: frame, byte
// counts with the blank key and with a key taken from the input, body checks,
// then every entry through the walk.
#include "books/bookcodec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Ends the run when the decoder breaks one of its promises.
void Require(bool condition)
{
    if (!condition)
        abort();
}

// Everything the walk hands out must lie inside the body.
void WalkEntries(const std::vector<uint8_t>& image, const BodyView& body)
{
    const char* begin = reinterpret_cast<const char*>(image.data()) + kHeaderSize;
    const char* end = reinterpret_cast<const char*>(image.data()) + image.size() - kTableBlockSize;
    EntryWalk walk = BeginEntryWalk(image.data(), body.firstEntry);
    EntryView entry;
    size_t depth;
    while (NextEntry(&walk, &entry, &depth)) {
        Require(entry.kind == kEntrySection || entry.kind == kEntryNote);
        Require(entry.title >= begin && entry.text + strlen(entry.text) < end);
    }
}

// One try with one typed key; false when the counts did not match, in which
// case the image must be back as it was read.
bool DecodeWith(std::vector<uint8_t> image, const PasswordKey& key)
{
    const std::vector<uint8_t> asRead = image;
    if (!UnscrambleBody(image.data(), image.size(), key)) {
        Require(image == asRead);
        return false;
    }
    BodyView body;
    if (CheckBody(image.data(), image.size(), &body))
        WalkEntries(image, body);
    return true;
}

// Seeds with a password carry it in the reserved header bytes, which no
// reader looks at.
PasswordKey KeyFromInput(const uint8_t* data)
{
    PasswordKey key;
    memcpy(key.bytes, data + kPasswordFlagOffset + 1, kKeySize);
    return key;
}

// The input with magic, sizes, tag and counts made to fit its body under that key,
// as a forger would make them, so that every change to a body reaches the
// body checks.
std::vector<uint8_t> WithFittingFrame(const uint8_t* data, size_t size, const PasswordKey& key)
{
    std::vector<uint8_t> image(data, data + size);
    size_t tableOffset = size - kTableBlockSize;
    memcpy(image.data(), "TREE", 4);
    PutUint32(image.data() + kTotalSizeOffset, static_cast<uint32_t>(size));
    PutUint32(image.data() + kTableOffsetOffset, static_cast<uint32_t>(tableOffset));
    uint8_t workingKey[kKeySize];
    memcpy(workingKey, key.bytes, kKeySize);
    AdjustKey(workingKey);
    std::vector<uint8_t> plain(image.begin() + kHeaderSize, image.begin() + tableOffset);
    XorWithKey(plain.data(), plain.size(), workingKey);
    uint32_t counts[256];
    CountBytes(plain.data(), plain.size(), counts);
    WriteTableBlock(counts, image.data() + tableOffset);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image(data, data + size);
    if (CheckFrame(image.data(), image.size())) {
        DecodeWith(image, PasswordKey{});
        DecodeWith(image, KeyFromInput(data));
    }
    if (size >= kSmallestBookSize && size <= UINT32_MAX) {
        PasswordKey key = HasPasswordFlag(data) ? KeyFromInput(data) : PasswordKey{};
        std::vector<uint8_t> forged = WithFittingFrame(data, size, key);
        Require(CheckFrame(forged.data(), forged.size()));
        Require(DecodeWith(forged, key));
    }
    return 0;
}
