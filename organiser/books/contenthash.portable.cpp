// FNV-1a over the bytes taken four at a time, then the length.
#include "books/contenthash.h"

#include <cstring>

static const uint64_t kPrime = 0x100000001B3ull;

void ContentHash::AddWord(uint32_t word)
{
    state_ = (state_ ^ word) * kPrime;
}

void ContentHash::Add(const void* bytes, size_t size)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    const unsigned char* end = at + size;
    // Whole words start where the length so far is a multiple of four.
    while (at < end && (length_ & 3)) {
        partial_ |= static_cast<uint32_t>(*at++) << (8 * (length_ & 3));
        if ((++length_ & 3) == 0) {
            AddWord(partial_);
            partial_ = 0;
        }
    }
    for (; end - at >= 4; at += 4, length_ += 4)
        AddWord(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
    for (; at < end; at++, length_++)
        partial_ |= static_cast<uint32_t>(*at) << (8 * (length_ & 3));
}

uint64_t ContentHash::Value() const
{
    uint64_t state = state_;
    if (length_ & 3)
        state = (state ^ partial_) * kPrime;
    state = (state ^ static_cast<uint32_t>(length_)) * kPrime;
    return (state ^ static_cast<uint32_t>(length_ >> 32)) * kPrime;
}
