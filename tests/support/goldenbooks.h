// The golden books of tests/fixtures/: files whose every byte was worked out
// from the book file format (docs/book-format.md) by
// tests/fixtures/make-fixtures.py, never by the codec, and what each holds.
// The codec, qybook and the organiser's loader and saver must read and write
// exactly these bytes.
#pragma once

#include "memorybook.h"

#include <string>
#include <vector>

struct GoldenBook {
    const char* file;     // below tests/fixtures/
    std::string password; // "" for none
    MemoryBook book;
    size_t sections, notes;
};

// A title of the longest length the saver writes, from a word.
inline std::string LongTitle(const std::string& word)
{
    std::string title;
    while (title.size() < kMaxTitleLength)
        title += word + " ";
    return title.substr(0, kMaxTitleLength);
}

// The longest text a note holds: the byte values 1 to 255 over and over.
inline std::string EveryByteText()
{
    std::string text(32766, '\0');
    for (size_t i = 0; i < text.size(); i++)
        text[i] = static_cast<char>(1 + i % 255);
    return text;
}

// Sections four levels deep, a branch followed by a sibling two levels up,
// an empty section, notes with and without text, CR LF and code page 1252
// bytes, siblings out of sorted order.
inline MemoryBook GoldenGarden()
{
    return MemoryBook{"Garden",
                      "Plants and jobs\r\nfor the year",
                      {{kEntrySection, "Beds", "Raised, two of them", 0},
                       {kEntryNote, "Carrots", "Sow in March\r\nThin in May", 1},
                       {kEntrySection, "Herbs", "", 1},
                       {kEntrySection, "Pots", "On the sill", 2},
                       {kEntryNote, "Basil", "", 3},
                       {kEntryNote, "Thyme", "Water \xE9t\xE9 and winter", 3},
                       {kEntryNote, "Mint", "Keep apart", 2},
                       {kEntrySection, "Empty", "", 1},
                       {kEntryNote, "Tools", "Spade, fork, hoe", 0},
                       {kEntryNote, "\xC9t\xE9 list", "Tomatoes \x80 5", 0}}};
}

// Titles of 258 bytes and of none, the longest text, a 15-byte password.
inline MemoryBook GoldenLimits()
{
    return MemoryBook{LongTitle("Name"),
                      "Titles of 258 and 0 bytes, a text of 32766",
                      {{kEntrySection, LongTitle("Section"), "", 0},
                       {kEntryNote, LongTitle("Note"), EveryByteText(), 1},
                       {kEntryNote, "", "", 1},
                       {kEntryNote, "x", "y", 0}}};
}

inline std::vector<GoldenBook> GoldenBooks()
{
    return {
        {"empty.qy", "", MemoryBook{}, 0, 0},
        {"new-book.qy", "", MemoryBook{"New Book", "Book description", {}}, 0, 0},
        {"garden.qy", "", GoldenGarden(), 4, 6},
        {"garden-locked.qy", "rosemary", GoldenGarden(), 4, 6},
        {"limits.qy",
         "Fifteen\xA7"
         "bytes!!",
         GoldenLimits(), 1, 3},
    };
}
