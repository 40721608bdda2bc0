// A hash of a file's bytes, fed in pieces of any size: what tells whether a
// book file still holds what it held when a recovery copy was made of it.
// Not proof against someone making two files alike on purpose; a change by a
// program or a person shows. Platform-free: built into the organiser and
// natively for the tests.
#pragma once

#include <cstddef>
#include <cstdint>

class ContentHash {
  public:
    void Add(const void* bytes, size_t size);
    // The hash of every byte added so far, however they were split.
    uint64_t Value() const;

  private:
    void AddWord(uint32_t word);
    uint64_t state_ = 0xCBF29CE484222325ull;
    uint64_t length_ = 0;
    uint32_t partial_ = 0; // the bytes of a word not yet whole, first byte lowest
};
