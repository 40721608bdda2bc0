// The characters of the user's code page, platform-free: where each
// character of an 8-bit text begins and ends, and what it is compared as.
// In a single-byte code page every byte is a character. In a double-byte one
// (932, 936, 949, 950) a lead byte and the byte after it (its trail byte,
// which may be a backslash or a letter) are one character. Searches match
// whole characters, and texts are cut only between characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TextFold {
    bool lead[256];            // the byte begins a two-byte character
    bool doubleByte;           // some byte does
    unsigned char single[256]; // what each one-byte character is compared as
    // What each two-byte character is compared as (lead << 8 | trail): for a
    // lead byte, 0 when all its characters stay as they are, else its page
    // of 256 entries in pairs, counted from 1.
    unsigned char pairPage[256];
    std::vector<uint16_t> pairs;
};

// A single-byte code page whose characters are compared as they are.
void IdentityFold(TextFold* fold);
// Makes the byte a lead byte.
void MarkLeadByte(TextFold* fold, unsigned char lead);
// The two-byte character lead, trail is compared as folded (lead << 8 | trail).
void FoldPair(TextFold* fold, unsigned char lead, unsigned char trail, uint16_t folded);

// The bytes of the character at at: 2 for a lead byte with its trail byte, 1
// otherwise (a lead byte at the end of the text is a byte of its own).
inline size_t CharacterSize(const TextFold& fold, const unsigned char* at)
{
    return fold.lead[at[0]] && at[1] ? 2 : 1;
}

// Writes the character at at (CharacterSize bytes) into out as it is compared.
inline void FoldCharacter(const TextFold& fold, const unsigned char* at, size_t size,
                          unsigned char out[2])
{
    if (size == 1) {
        out[0] = fold.single[at[0]];
        return;
    }
    unsigned page = fold.pairPage[at[0]];
    uint16_t folded =
        page ? fold.pairs[(page - 1) * 256 + at[1]] : static_cast<uint16_t>(at[0] << 8 | at[1]);
    out[0] = static_cast<unsigned char>(folded >> 8);
    out[1] = static_cast<unsigned char>(folded);
}

// Gives the upper case of the character of size bytes (1 or 2) in upper and
// returns its size in bytes; 0 when the bytes are no character.
typedef size_t (*UpperCaseCharacter)(const unsigned char* character, size_t size,
                                     unsigned char upper[2], void* context);
// Folds each character of a code page whose lead bytes fold marks already to
// its upper case, by the search's rules: a one-byte character only to a
// one-byte character that is no lead byte, a two-byte one only to another
// two-byte one; whatever else stays as it is.
void FoldUpperCase(TextFold* fold, UpperCaseCharacter upper, void* context);

// Folds the text (up to its terminator) in place, character by character;
// lengths and positions do not change.
void FoldText(char* text, const TextFold& fold);

// The length of the longest start of text (up to its terminator) that has at
// most limit bytes and ends after a whole character. A lead byte whose trail
// byte is cut off, or missing at the end of the text, is left out.
size_t CutToCharacters(const char* text, size_t limit, const TextFold& fold);

// The number of characters that begin in text's first bytes bytes.
size_t CountCharacters(const char* text, size_t bytes, const TextFold& fold);
// Where the character numbered characters (from 0) begins in text: the
// length of the text when it has fewer.
size_t CharacterOffset(const char* text, size_t characters, const TextFold& fold);
