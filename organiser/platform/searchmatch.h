// The substring test of the search and of find and replace: platform-free,
// over 8-bit text of the user's code page, with each character of the text
// folded as it is read, so no text is copied to be compared.
#pragma once

#include "platform/textfold.h"

#include <cstddef>

// Where in text (NUL-terminated, read from a character's start) the first
// run of whole characters begins whose folded bytes are the pattern's length
// bytes; NULL when there is none. The pattern is given folded already, and
// a match never begins or ends inside a character. An empty pattern matches
// at once.
const char* FindFolded(const char* text, const unsigned char* pattern, size_t length,
                       const TextFold& fold);

// True when FindFolded finds the pattern in text.
bool ContainsFolded(const char* text, const unsigned char* pattern, size_t length,
                    const TextFold& fold);
