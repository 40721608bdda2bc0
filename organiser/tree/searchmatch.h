// The substring test of the search: platform-free, over 8-bit text, with the
// text folded byte by byte through a table as it is read, so no text is
// copied to be compared.
#pragma once

#include <cstddef>

// Maps every byte to itself.
void IdentityFold(unsigned char fold[256]);

// True when text (NUL-terminated), with each byte put through fold, contains
// the pattern's length bytes. The pattern is given folded already. An empty
// pattern is contained in every text.
bool ContainsFolded(const char* text, const unsigned char* pattern, size_t length,
                    const unsigned char fold[256]);
