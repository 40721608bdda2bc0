// The lines of a note, which ends each with a CR LF pair, and the line
// breaks of a text file brought to those pairs: the edit control of Windows
// shows a text with bare line feeds as one line, and typing into it would
// mix the two kinds. Platform-free.
#pragma once

#include <cstddef>

// Writes the text to out with every line break a CR LF pair (a lone CR or a
// lone LF becomes one, a pair stays) and returns the length it then has; with
// out NULL only the length is worked out. out has room for that length and
// is not where the text lies. The bytes 0x0D and 0x0A are never the second
// byte of a double-byte character, so any code page's text converts so.
size_t WithCrLfBreaks(const unsigned char* text, size_t length, unsigned char* out);

// The note's own line that holds offset (a byte offset, at most length), as
// a wrapping text box cannot count them: number from 1, the count of lines
// in the whole text, and the offset where the line starts. Only a CR LF pair
// ends a line.
struct NoteLine {
    size_t number, count, start;
};
NoteLine NoteLineAt(const char* text, size_t length, size_t offset);
