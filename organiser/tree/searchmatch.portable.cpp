// The search's substring test. A plain loop: the i686 runtime's string
// functions are slow under Wine, and folding as the bytes are read saves
// copying each text before it is compared.
#include "tree/searchmatch.h"

void IdentityFold(unsigned char fold[256])
{
    for (int byte = 0; byte < 256; byte++)
        fold[byte] = static_cast<unsigned char>(byte);
}

bool ContainsFolded(const char* text, const unsigned char* pattern, size_t length,
                    const unsigned char fold[256])
{
    if (length == 0)
        return true;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    const unsigned char first = pattern[0];
    for (; *at; at++) {
        if (fold[*at] != first)
            continue;
        size_t matched = 1;
        while (matched < length && at[matched] && fold[at[matched]] == pattern[matched])
            matched++;
        if (matched == length)
            return true;
        if (!at[matched])
            return false; // the text ended inside the pattern: no later start fits either
    }
    return false;
}
