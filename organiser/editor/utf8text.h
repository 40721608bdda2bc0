// Text files written in UTF-8, as modern editors write them, brought into
// the user's code page for a note. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the bytes of a text file are UTF-8: they start with its
// byte-order mark (bomLength 3), or they are valid UTF-8 holding at least one
// character of more than one byte (bomLength 0). Anything else, plain ASCII
// and bytes that are no UTF-8 included, is text of the user's code page.
bool IsUtf8Text(const unsigned char* bytes, size_t size, size_t* bomLength);

// The code page's bytes for a character beyond ASCII (at most two), or 0
// when the code page has no such character.
typedef size_t (*CodePageEncoder)(uint32_t character, unsigned char out[2]);

// Writes the UTF-8 text in the code page to out and returns its length,
// which is never more than size, so out may be where the text starts, or
// before it. Each character the code page lacks, and each byte that is no
// UTF-8, becomes "?" and is counted in replaced.
size_t Utf8ToCodePage(const unsigned char* bytes, size_t size, CodePageEncoder encode,
                      unsigned char* out, size_t* replaced);
