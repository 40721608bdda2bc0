// The user's code page as the search, find and replace and the cuts of titles
// and texts read it: its lead bytes (IsDBCSLeadByteEx) and the upper case of
// each of its characters (CharUpperBuffA on that character alone). Read once:
// a process keeps its code page.
#include "platform/codepage.h"
#include "platform/platform.h"

static bool IsCharacter(const char* bytes, int length)
{
    WCHAR wide[2];
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, length, wide, 2) == 1;
}

static TextFold ReadCodePage(void)
{
    TextFold fold;
    IdentityFold(&fold);
    for (int byte = 1; byte < 256; byte++)
        if (IsDBCSLeadByteEx(CP_ACP, (BYTE)byte))
            MarkLeadByte(&fold, (unsigned char)byte);
    return fold;
}

// A one-byte character folds to a one-byte character; one whose upper case
// needs two bytes stays as it is.
static void FoldSingleBytes(TextFold* fold)
{
    for (int byte = 1; byte < 256; byte++) {
        if (fold->lead[byte])
            continue;
        char upper = (char)byte;
        if (CharUpperBuffA(&upper, 1) == 1 && !fold->lead[(unsigned char)upper])
            fold->single[byte] = (unsigned char)upper;
    }
}

// Only real characters fold, and only to a character of two bytes: a pair the
// code page does not define, or whose upper case it cannot write, stays.
static void FoldPairs(TextFold* fold)
{
    for (int lead = 1; lead < 256; lead++) {
        if (!fold->lead[lead])
            continue;
        for (int trail = 1; trail < 256; trail++) {
            char pair[2] = {(char)lead, (char)trail};
            if (!IsCharacter(pair, 2))
                continue;
            char upper[2] = {pair[0], pair[1]};
            if (CharUpperBuffA(upper, 2) != 2 || !fold->lead[(unsigned char)upper[0]] ||
                (upper[0] == pair[0] && upper[1] == pair[1]))
                continue;
            FoldPair(fold, (unsigned char)lead, (unsigned char)trail,
                     (uint16_t)((unsigned char)upper[0] << 8 | (unsigned char)upper[1]));
        }
    }
}

const TextFold& LocaleExactFold(void)
{
    static const TextFold exact = ReadCodePage();
    return exact;
}

static TextFold ReadUpperFold(void)
{
    TextFold fold = LocaleExactFold();
    FoldSingleBytes(&fold);
    FoldPairs(&fold);
    return fold;
}

const TextFold& LocaleUpperFold(void)
{
    static const TextFold upper = ReadUpperFold();
    return upper;
}

void CutText(char* text, size_t limit)
{
    text[CutToCharacters(text, limit, LocaleExactFold())] = 0;
}
