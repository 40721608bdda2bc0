// Line breaks of a text file brought to the CR LF pairs a note holds: the
// edit control of Windows shows a text with bare line feeds as one line, and
// typing into it would mix the two kinds. Platform-free.
#pragma once

#include <cstddef>

// Writes the text to out with every line break a CR LF pair (a lone CR or a
// lone LF becomes one, a pair stays) and returns the length it then has; with
// out NULL only the length is worked out. out has room for that length and
// is not where the text lies. The bytes 0x0D and 0x0A are never the second
// byte of a double-byte character, so any code page's text converts so.
size_t WithCrLfBreaks(const unsigned char* text, size_t length, unsigned char* out);
