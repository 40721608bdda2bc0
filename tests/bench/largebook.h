// What both codec benchmarks (native and under Wine) measure: a book with a
// 64 MB body of sections of long notes of prose-like text, its password, and
// one encode and one decode of it.
#pragma once

#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

constexpr size_t kBodySize = size_t(64) << 20;
constexpr size_t kNoteSize = 16000;
constexpr size_t kNotesPerSection = 64;

// Words of letters, frequent ones more often, with spaces and line breaks:
// note text much as people write it.
inline std::string Prose(std::mt19937& random, size_t size)
{
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";
    std::string text;
    while (text.size() < size) {
        size_t length = 1 + random() % 9;
        for (size_t i = 0; i < length; i++)
            text += kLetters[std::min(random() % 26, random() % 26)];
        text += random() % 12 == 0 ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

inline const MemoryBook& LargeBook()
{
    static const MemoryBook book = [] {
        std::mt19937 random(64);
        MemoryBook large{"Large book", "Sections of long notes", {}};
        for (size_t body = 0; body < kBodySize;) {
            bool section = large.entries.size() % (kNotesPerSection + 1) == 0;
            MemoryEntry entry{section ? kEntrySection : kEntryNote,
                              "Entry " + std::to_string(large.entries.size()),
                              Prose(random, section ? 200 : kNoteSize), section ? 0u : 1u};
            body += kEntryFixedSize + entry.title.size() + entry.text.size() + 2;
            large.entries.push_back(std::move(entry));
        }
        return large;
    }();
    return book;
}

inline const PasswordKey kKey = MakePasswordKey("benchmark");

// As the saver encodes, less the allocation, which is the platform's: file
// has the size of the whole encoded book.
inline void EncodeLargeBook(const MemoryBookSource& source, std::vector<uint8_t>& file)
{
    size_t imageSize = MeasureImage(source);
    WriteImage(source, file.data(), true);
    uint32_t counts[256];
    SealImage(file.data(), imageSize, kKey, counts);
    WriteTableBlock(counts, file.data() + imageSize);
    PutUint32(file.data() + kTotalSizeOffset, static_cast<uint32_t>(file.size()));
    PutUint32(file.data() + kTableOffsetOffset, static_cast<uint32_t>(imageSize));
}

// As the loader decodes: frame, unscramble and counts, body checks, then the
// walk of every entry. The number of entries, 0 when the book does not decode.
inline size_t DecodeLargeBook(std::vector<uint8_t>& image)
{
    BodyView body;
    if (!CheckFrame(image.data(), image.size()) ||
        !UnscrambleBody(image.data(), image.size(), kKey) ||
        !CheckBody(image.data(), image.size(), &body))
        return 0;
    EntryWalk walk = BeginEntryWalk(image.data(), body.firstEntry);
    EntryView entry;
    size_t depth;
    size_t entries = 0;
    while (NextEntry(&walk, &entry, &depth))
        entries++;
    return entries;
}
