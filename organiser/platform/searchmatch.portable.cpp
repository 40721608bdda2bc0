// The substring test. Plain loops: the i686 runtime's string functions are
// slow under Wine, and folding as the bytes are read saves copying each text
// before it is compared. A single-byte code page takes the byte loop; a
// double-byte one steps from character to character.
#include "platform/searchmatch.h"

static const char* FindBytes(const char* text, const unsigned char* pattern, size_t length,
                             const unsigned char fold[256])
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    const unsigned char first = pattern[0];
    for (; *at; at++) {
        if (fold[*at] != first)
            continue;
        size_t matched = 1;
        while (matched < length && at[matched] && fold[at[matched]] == pattern[matched])
            matched++;
        if (matched == length)
            return reinterpret_cast<const char*>(at);
        if (!at[matched])
            return nullptr; // the text ended inside the pattern: no later start fits either
    }
    return nullptr;
}

// True when whole characters from at fold to the pattern's bytes.
static bool CharactersMatch(const unsigned char* at, const unsigned char* pattern, size_t length,
                            const TextFold& fold)
{
    for (size_t matched = 0; matched < length;) {
        if (!at[matched])
            return false;
        size_t size = CharacterSize(fold, at + matched);
        if (matched + size > length)
            return false;
        unsigned char folded[2];
        FoldCharacter(fold, at + matched, size, folded);
        if (folded[0] != pattern[matched] || (size == 2 && folded[1] != pattern[matched + 1]))
            return false;
        matched += size;
    }
    return true;
}

static const char* FindCharacters(const char* text, const unsigned char* pattern, size_t length,
                                  const TextFold& fold)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    for (; *at; at += CharacterSize(fold, at)) {
        if (!fold.lead[*at] && fold.single[*at] != pattern[0])
            continue; // the common miss: a one-byte character that does not start the pattern
        if (CharactersMatch(at, pattern, length, fold))
            return reinterpret_cast<const char*>(at);
    }
    return nullptr;
}

const char* FindFolded(const char* text, const unsigned char* pattern, size_t length,
                       const TextFold& fold)
{
    if (length == 0)
        return text;
    if (!fold.doubleByte)
        return FindBytes(text, pattern, length, fold.single);
    return FindCharacters(text, pattern, length, fold);
}

bool ContainsFolded(const char* text, const unsigned char* pattern, size_t length,
                    const TextFold& fold)
{
    return FindFolded(text, pattern, length, fold) != nullptr;
}
