// Search and replace on an edit control: Find Next from the end of the
// selection, Replace of the match at the selection's start, and Replace All
// in one step that Undo takes back whole.
#include "books/books.h"
#include "editor/editor.h"

#include "editor/textsearch.h"

#include <stdlib.h>

static void SelectAndShow(HWND edit, DWORD start, DWORD end)
{
    SendMessageA(edit, EM_SETSEL, start, end);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

static void Selection(HWND edit, DWORD* smaller, DWORD* larger)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    *smaller = start < end ? start : end;
    *larger = start < end ? end : start;
}

static void CollapseToLargerEnd(HWND edit)
{
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    SelectAndShow(edit, larger, larger);
}

// The control's text in a zero-filled block of its own; NULL without memory.
static char* CopyText(HWND edit, size_t* length)
{
    int textLength = GetWindowTextLengthA(edit);
    char* text = static_cast<char*>(calloc(static_cast<size_t>(textLength) + 1, 1));
    if (!text)
        return NULL;
    GetWindowTextA(edit, text, textLength + 1);
    *length = static_cast<size_t>(textLength);
    return text;
}

void LocaleUpperFold(unsigned char fold[256])
{
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c);
    CharUpperBuffA(reinterpret_cast<char*>(fold) + 1, 255);
}

// Upper-casing by the user's locale, byte for byte, so positions never move.
static CaseFold LocaleFold(bool caseSensitive, unsigned char fold[256])
{
    if (caseSensitive)
        return NULL;
    LocaleUpperFold(fold);
    return fold;
}

int FindInTextBox(HWND edit, const char* pattern, bool caseSensitive)
{
    size_t length = 0;
    char* text = CopyText(edit, &length);
    if (!text)
        return 0;
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    unsigned char fold[256];
    long found = FindPattern(text, length, larger, pattern, lstrlenA(pattern),
                             LocaleFold(caseSensitive, fold));
    free(text);
    SetFocus(edit);
    if (found < 0) {
        CollapseToLargerEnd(edit);
        return 0;
    }
    SelectAndShow(edit, static_cast<DWORD>(found), static_cast<DWORD>(found));
    return 1;
}

int ReplaceNextInTextBox(HWND edit, const char* pattern, const char* replacement,
                         bool caseSensitive)
{
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    SendMessageA(edit, EM_SETSEL, smaller, smaller);
    DWORD patternLength = lstrlenA(pattern);
    if (!FindInTextBox(edit, pattern, caseSensitive)) {
        SetFocus(edit);
        CollapseToLargerEnd(edit);
        return 0;
    }
    Selection(edit, &smaller, &larger);
    SelectAndShow(edit, larger, larger + patternLength);
    SetFocus(edit);
    SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)replacement);
    CollapseToLargerEnd(edit);
    if (FindInTextBox(edit, pattern, caseSensitive)) {
        Selection(edit, &smaller, &larger);
        SetFocus(edit);
        SelectAndShow(edit, larger, larger + patternLength);
    } else {
        SetFocus(edit);
        CollapseToLargerEnd(edit);
    }
    return 1;
}

// The same text, count and caret as replacing one match after another from
// the start, made from one copy of the text and put in with one undoable
// replacement of the whole text.
int ReplaceAllInTextBox(HWND edit, const char* pattern, const char* replacement, bool caseSensitive,
                        bool* stoppedAtLimit)
{
    *stoppedAtLimit = false;
    SendMessageA(edit, EM_SETSEL, 0, 0);
    size_t length = 0;
    char* text = CopyText(edit, &length);
    char* result = static_cast<char*>(calloc(NOTE_LIMIT + 1, 1));
    ReplaceAllOutcome outcome = {0, 0, 0, false};
    if (text && result) {
        unsigned char fold[256];
        outcome = ReplaceEveryMatch(text, length, pattern, lstrlenA(pattern), replacement,
                                    lstrlenA(replacement), LocaleFold(caseSensitive, fold),
                                    NOTE_LIMIT, result);
    }
    if (outcome.count > 0) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)result);
    }
    free(text);
    free(result);
    SetFocus(edit);
    SelectAndShow(edit, static_cast<DWORD>(outcome.caret), static_cast<DWORD>(outcome.caret));
    *stoppedAtLimit = outcome.stoppedAtLimit;
    return outcome.count;
}
