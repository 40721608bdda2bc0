// Substring search, Replace All in one pass, and the byte tests of note files.
#include "editor/textsearch.h"

#include <cstring>

// Searches and rewrites plain byte strings and runs two independent checks, one on a file's bytes
// and one on its path. Replace All calls the search repeatedly on the untouched source text while
// building the result in a separate buffer, so inserted text is never searched again. No state is
// kept between calls, and the caller owns the buffers.
long FindPattern(const char* text, size_t length, size_t start, const char* pattern,
                 size_t patternLength, const TextFold& fold)
{
    // The start test comes before the subtraction, which would otherwise wrap around.
    if (patternLength == 0 || start > length || patternLength > length - start)
        return -1;
    const char* found = FindFolded(text + start, reinterpret_cast<const unsigned char*>(pattern),
                                   patternLength, fold);
    return found ? static_cast<long>(found - text) : -1;
}

// The matches are walked from the start, each search beginning one
// character after the last match's start, so that overlapping ones count and
// every start is a character's.
long FindPatternBefore(const char* text, size_t length, size_t end, const char* pattern,
                       size_t patternLength, const TextFold& fold)
{
    long last = -1;
    size_t from = 0;
    for (;;) {
        long found = FindPattern(text, length, from, pattern, patternLength, fold);
        if (found < 0 || static_cast<size_t>(found) + patternLength > end)
            return last;
        last = found;
        size_t at = static_cast<size_t>(found);
        from = at + CharacterSize(fold, reinterpret_cast<const unsigned char*>(text + at));
    }
}

ReplaceAllOutcome ReplaceEveryMatch(const char* text, size_t length, const char* pattern,
                                    size_t patternLength, const char* replacement,
                                    size_t replacementLength, const TextFold& fold, size_t limit,
                                    char* out)
{
    ReplaceAllOutcome outcome = {0, 0, 0, false};
    size_t copied = 0;     // bytes of text already dealt with
    size_t total = length; // length of the whole text with the replacements so far
    for (;;) {
        long found = FindPattern(text, length, copied, pattern, patternLength, fold);
        if (found < 0)
            break;
        size_t at = static_cast<size_t>(found);
        // Subtracting first cannot wrap, as total still includes this match. With "aXbX", X
        // replaced by "YYY" and limit 7, total goes 4, 6, then 8 is refused, leaving "aYYYbX".
        size_t next = total - patternLength + replacementLength;
        if (next > limit) {
            outcome.stoppedAtLimit = true;
            break;
        }
        memcpy(out + outcome.length, text + copied, at - copied);
        outcome.length += at - copied;
        memcpy(out + outcome.length, replacement, replacementLength);
        outcome.length += replacementLength;
        outcome.caret = outcome.length;
        outcome.count++;
        copied = at + patternLength;
        total = next;
    }
    // Nothing has checked the original length against limit here, so the text is not copied;
    // callers must test count before using out.
    if (outcome.count == 0) {
        outcome.length = 0;
        out[0] = 0;
        return outcome;
    }
    // Also runs after a stop at the limit, keeping the remaining matches unreplaced.
    memcpy(out + outcome.length, text + copied, length - copied);
    outcome.length += length - copied;
    out[outcome.length] = 0;
    return outcome;
}

size_t FirstNonTextByte(const unsigned char* bytes, size_t length)
{
    // A zero byte fails too, so accepted bytes contain no early terminator.
    for (size_t i = 0; i < length; ++i)
        if (bytes[i] < 0x20 && (bytes[i] < 0x09 || bytes[i] > 0x0D))
            return i;
    return length;
}

bool HasBookExtension(const char* path)
{
    // The file system drops trailing dots and spaces: "notes.qy. " is notes.qy.
    size_t length = strlen(path);
    while (length > 0 && (path[length - 1] == '.' || path[length - 1] == ' '))
        length--;
    if (length < 3)
        return false;
    // For "a.qy. " the length drops from 6 to 4 and tail starts at index 1.
    const char* tail = path + length - 3;
    return tail[0] == '.' && (tail[1] == 'Q' || tail[1] == 'q') &&
           (tail[2] == 'Y' || tail[2] == 'y');
}
