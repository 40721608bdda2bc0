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

// CharUpperBuffA on the character alone; a pair the code page does not
// define is no character.
static size_t UpperCaseInCodePage(const unsigned char* character, size_t size,
                                  unsigned char upper[2], void* context)
{
    (void)context;
    char bytes[2] = {(char)character[0], size == 2 ? (char)character[1] : (char)0};
    if (size == 2 && !IsCharacter(bytes, 2))
        return 0;
    size_t done = CharUpperBuffA(bytes, (DWORD)size);
    upper[0] = (unsigned char)bytes[0];
    upper[1] = (unsigned char)bytes[1];
    return done;
}

const TextFold& LocaleExactFold(void)
{
    static const TextFold exact = ReadCodePage();
    return exact;
}

static TextFold ReadUpperFold(void)
{
    TextFold fold = LocaleExactFold();
    FoldUpperCase(&fold, UpperCaseInCodePage, nullptr);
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
