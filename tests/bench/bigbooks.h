// The books of the big-books benchmark: notes of about a hundred bytes, flat
// (ten sections, the first of 10,000 notes, the one expanded) or deep (four
// levels of ten sections, the notes shared among the deepest), and how the
// benchmark finds its way in them.
#pragma once

#include "memorybook.h"
#include "savetiming.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

constexpr size_t kFlatSections = 10;
constexpr size_t kExpandedNotes = 10000; // in the flat books' first section
constexpr size_t kDeepLevels = 4;
constexpr size_t kDeepFanOut = 10;
constexpr size_t kNoParent = size_t(-1);

template <class Work> inline double Timed(Work&& work)
{
    double start = Now();
    work();
    return Now() - start;
}

// Paints what waits to be painted in the window and its children.
inline void PaintNow(HWND window)
{
    RedrawWindow(window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// About a hundred bytes of text a note, as the notes of a busy book.
inline std::string NoteText(size_t index)
{
    return "Note number " + std::to_string(index) +
           " of the benchmark, a line or two of what a user writes down.\r\n";
}

inline std::string Numbered(const char* stem, size_t number)
{
    char title[64];
    snprintf(title, sizeof title, "%s %06u", stem, unsigned(number));
    return title;
}

// --- the books -----------------------------------------------------------------
// Without texts a book is only the shape the bare tree copies.

inline void AddSection(MemoryBook& book, size_t number, size_t depth, bool texts)
{
    book.entries.push_back(
        {kEntrySection, Numbered("Section", number), texts ? "Section text" : "", depth});
}

inline void AddNotes(MemoryBook& book, size_t count, size_t depth, bool texts)
{
    for (size_t n = 0; n < count; n++)
        book.entries.push_back({kEntryNote, Numbered("Note", n), texts ? NoteText(n) : "", depth});
}

// The first section holds the notes to expand, the other nine share the rest.
inline void BuildFlat(MemoryBook& book, size_t notes, bool texts)
{
    size_t first = std::min(notes, kExpandedNotes);
    size_t rest = notes - first, others = kFlatSections - 1;
    for (size_t s = 0; s < kFlatSections; s++) {
        AddSection(book, s, 0, texts);
        AddNotes(book, s == 0 ? first : rest / others + (s <= rest % others ? 1 : 0), 1, texts);
    }
}

inline void AddDeepLevel(MemoryBook& book, size_t depth, size_t notesEach, bool texts)
{
    for (size_t s = 0; s < kDeepFanOut; s++) {
        AddSection(book, s, depth, texts);
        if (depth + 1 < kDeepLevels)
            AddDeepLevel(book, depth + 1, notesEach, texts);
        else
            AddNotes(book, notesEach, depth + 1, texts);
    }
}

inline void BuildDeep(MemoryBook& book, size_t notes, bool texts)
{
    size_t deepest = 1;
    for (size_t level = 0; level < kDeepLevels; level++)
        deepest *= kDeepFanOut;
    AddDeepLevel(book, 0, std::max<size_t>(1, notes / deepest), texts);
}

// The section expanded is found by following first children from the book:
// pathLevels sections down, the last of them the one expanded, and the note
// selected is its first child. Entry i + 1 is the first child of entry i on
// that path.
struct Shape {
    const char* name;
    void (*build)(MemoryBook& book, size_t notes, bool texts);
    size_t pathLevels;
};

inline const Shape Shapes[] = {
    {"flat", BuildFlat, 1},
    {"deep", BuildDeep, kDeepLevels},
};

inline const Shape* FindShape(const char* name)
{
    for (const Shape& shape : Shapes)
        if (strcmp(shape.name, name) == 0)
            return &shape;
    return nullptr;
}

inline MemoryBook MakeBook(const Shape& shape, size_t notes, bool texts)
{
    MemoryBook book{"Big book", "Notes by the hundred thousand", {}};
    shape.build(book, notes, texts);
    return book;
}

// The parent of each entry, kNoParent for the book's own children.
inline std::vector<size_t> ParentsOf(const MemoryBook& book)
{
    std::vector<size_t> parents(book.entries.size()), path;
    for (size_t e = 0; e < book.entries.size(); e++) {
        path.resize(book.entries[e].depth);
        parents[e] = path.empty() ? kNoParent : path.back();
        path.push_back(e);
    }
    return parents;
}

inline size_t LastTopSection(const MemoryBook& book)
{
    size_t last = 0;
    for (size_t e = 0; e < book.entries.size(); e++)
        if (book.entries[e].depth == 0)
            last = e;
    return last;
}
