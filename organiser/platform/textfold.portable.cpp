// Walking, folding, cutting and counting the characters of a code page.
#include "platform/textfold.h"

#include <cstring>

// Builds the table that says how a code page's characters divide and compare, then walks texts by
// it. IdentityFold has to run first, since it resets every entry; lead bytes are marked next,
// because FoldUpperCase takes character sizes from those marks and stores its two-byte results
// through FoldPair. The remaining functions only read the table, stepping from the start of a text
// so that a trail byte is not mistaken for a character.
void IdentityFold(TextFold* fold)
{
    for (int byte = 0; byte < 256; byte++) {
        fold->lead[byte] = false;
        fold->single[byte] = static_cast<unsigned char>(byte);
        fold->pairPage[byte] = 0;
    }
    fold->doubleByte = false;
    fold->pairs.clear();
}

void MarkLeadByte(TextFold* fold, unsigned char lead)
{
    fold->lead[lead] = true;
    fold->doubleByte = true;
}

void FoldPair(TextFold* fold, unsigned char lead, unsigned char trail, uint16_t folded)
{
    // A page starts as identity, so pairs never folded keep their value. The first page starts at
    // 0 and is numbered 1, the next at 256 and numbered 2; 0 still means no page.
    if (!fold->pairPage[lead]) {
        size_t start = fold->pairs.size();
        fold->pairs.resize(start + 256);
        for (size_t byte = 0; byte < 256; byte++)
            fold->pairs[start + byte] =
                static_cast<uint16_t>(static_cast<size_t>(lead) << 8 | byte);
        fold->pairPage[lead] = static_cast<unsigned char>(start / 256 + 1);
    }
    fold->pairs[(fold->pairPage[lead] - 1) * 256 + trail] = folded;
}

void FoldUpperCase(TextFold* fold, UpperCaseCharacter upper, void* context)
{
    unsigned char folded[2];
    for (int byte = 1; byte < 256; byte++) {
        if (fold->lead[byte])
            continue;
        unsigned char character = static_cast<unsigned char>(byte);
        // A lead byte as the result would swallow the byte after it when the folded text is walked
        // again.
        if (upper(&character, 1, folded, context) == 1 && !fold->lead[folded[0]])
            fold->single[byte] = folded[0];
    }
    for (int lead = 1; lead < 256; lead++) {
        if (!fold->lead[lead])
            continue;
        for (int trail = 1; trail < 256; trail++) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
            // Skipping unchanged pairs spares a lead byte without any folding its 256-entry page.
            if (upper(pair, 2, folded, context) != 2 || !fold->lead[folded[0]] ||
                (folded[0] == pair[0] && folded[1] == pair[1]))
                continue;
            FoldPair(fold, pair[0], pair[1], static_cast<uint16_t>(folded[0] << 8 | folded[1]));
        }
    }
}

void FoldText(char* text, const TextFold& fold)
{
    unsigned char* at = reinterpret_cast<unsigned char*>(text);
    while (*at) {
        size_t size = CharacterSize(fold, at);
        // Folding in place works because both bytes are read before either is written.
        FoldCharacter(fold, at, size, at);
        at += size;
    }
}

size_t CutToCharacters(const char* text, size_t limit, const TextFold& fold)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (!fold.doubleByte)
        return strnlen(text, limit);
    size_t length = 0;
    while (bytes[length]) {
        // Unlike CharacterSize, this counts a lead byte without its trail as 2, so the check below
        // drops it.
        size_t size = fold.lead[bytes[length]] ? 2 : 1;
        if (length + size > limit || (size == 2 && !bytes[length + 1]))
            break;
        length += size;
    }
    return length;
}

size_t CountCharacters(const char* text, size_t bytes, const TextFold& fold)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    size_t characters = 0;
    // Only a character's start is tested: with bytes 2, a single byte followed by a pair counts as
    // 2.
    for (size_t offset = 0; offset < bytes && at[offset]; characters++)
        offset += CharacterSize(fold, at + offset);
    return characters;
}

size_t CharacterOffset(const char* text, size_t characters, const TextFold& fold)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    size_t offset = 0;
    for (; characters > 0 && at[offset]; characters--)
        offset += CharacterSize(fold, at + offset);
    return offset;
}
