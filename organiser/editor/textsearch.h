// The text work of find and replace and of note import and export: plain
// substring search with an optional case folding, one-pass Replace All under
// the note size limit, the text-byte test and the book extension test.
// Platform-free.
#pragma once

#include "platform/searchmatch.h"

#include <cstddef>

// Position of the first occurrence of pattern in text[0, length) (with its
// terminator at length) that starts at or after start, a character's start,
// or -1. An empty pattern is never found, so a replace loop on it always
// ends. The pattern is compared as given (already folded by the caller);
// only the text goes through fold, and a match covers whole characters.
long FindPattern(const char* text, size_t length, size_t start, const char* pattern,
                 size_t patternLength, const TextFold& fold);

// Position of the last occurrence of pattern in text[0, length) that ends at
// or before end, or -1: the match before a selection that begins at end.
// Matches and folding as FindPattern's.
long FindPatternBefore(const char* text, size_t length, size_t end, const char* pattern,
                       size_t patternLength, const TextFold& fold);

struct ReplaceAllOutcome {
    size_t length;       // of the new text in out
    size_t caret;        // just after the last replacement, 0 when none was made
    int count;           // replacements made
    bool stoppedAtLimit; // the next replacement would have passed limit
};

// Every occurrence from the start, each search resuming after the text just
// inserted, written into out (limit + 1 bytes; terminated). Stops before the
// first replacement that would make the whole text longer than limit.
ReplaceAllOutcome ReplaceEveryMatch(const char* text, size_t length, const char* pattern,
                                    size_t patternLength, const char* replacement,
                                    size_t replacementLength, const TextFold& fold, size_t limit,
                                    char* out);

// A note file holds bytes of 0x20 and above and tab, line feed, vertical
// tab, form feed and carriage return. Position of the first other byte, or
// length when there is none.
size_t FirstNonTextByte(const unsigned char* bytes, size_t length);

// True when the last three characters of path are ".QY" in any case.
bool HasBookExtension(const char* path);
