// Positions in an edit control in its own units. The program's text work
// counts bytes; the ANSI edit control counts bytes in a single-byte code
// page, and in a double-byte one Wine's counts characters. Which one this
// control counts is measured once, on a control of its own holding one
// two-byte character.
#include "platform/codepage.h"
#include "editor/editor.h"

#include "platform/textfold.h"

// A two-byte character of the code page; false when it has none.
static bool FirstPair(char pair[3])
{
    const TextFold& fold = LocaleExactFold();
    for (int lead = 1; lead < 256; lead++) {
        if (!fold.lead[lead])
            continue;
        for (int trail = 1; trail < 256; trail++) {
            pair[0] = (char)lead;
            pair[1] = (char)trail;
            pair[2] = 0;
            WCHAR wide[2];
            if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, wide, 2) == 1)
                return true;
        }
    }
    return false;
}

static bool MeasureCountsCharacters(void)
{
    char pair[3];
    if (!FirstPair(pair))
        return false;
    HWND edit = CreateWindowExA(0, "edit", pair, WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    if (!edit)
        return false;
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    DestroyWindow(edit);
    return end == 1;
}

bool EditCountsCharacters(void)
{
    static const bool characters = MeasureCountsCharacters();
    return characters;
}

DWORD ControlPosition(const char* text, size_t offset)
{
    if (!EditCountsCharacters())
        return (DWORD)offset;
    return (DWORD)CountCharacters(text, offset, LocaleExactFold());
}

size_t TextOffset(const char* text, DWORD position)
{
    if (!EditCountsCharacters())
        return position;
    return CharacterOffset(text, position, LocaleExactFold());
}
