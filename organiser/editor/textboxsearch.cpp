// Search and replace on an edit control: Find Next from the end of the
// selection and the match before its start, Replace of the match at the
// selection's start, and Replace All
// in one step that Undo takes back whole.
#include "platform/codepage.h"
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
        return nullptr;
    GetWindowTextA(edit, text, textLength + 1);
    *length = static_cast<size_t>(textLength);
    return text;
}

// Without match case both the text and the pattern are compared upper-cased
// by the user's locale, character by character, so positions never move.
static const TextFold& LocaleFold(bool caseSensitive)
{
    return caseSensitive ? LocaleExactFold() : LocaleUpperFold();
}

int FindInTextBox(HWND edit, const char* pattern, bool caseSensitive)
{
    size_t length = 0;
    char* text = CopyText(edit, &length);
    if (!text)
        return 0;
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    long found = FindPattern(text, length, TextOffset(text, larger), pattern, lstrlenA(pattern),
                             LocaleFold(caseSensitive));
    DWORD caret = found < 0 ? 0 : ControlPosition(text, static_cast<size_t>(found));
    free(text);
    SetFocus(edit);
    if (found < 0) {
        CollapseToLargerEnd(edit);
        return 0;
    }
    SelectAndShow(edit, caret, caret);
    return 1;
}

int FindPreviousInTextBox(HWND edit, const char* pattern, bool caseSensitive)
{
    size_t length = 0;
    char* text = CopyText(edit, &length);
    if (!text)
        return 0;
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    size_t patternLength = static_cast<size_t>(lstrlenA(pattern));
    long found = FindPatternBefore(text, length, TextOffset(text, smaller), pattern, patternLength,
                                   LocaleFold(caseSensitive));
    DWORD start = smaller, end = smaller;
    if (found >= 0) {
        start = ControlPosition(text, static_cast<size_t>(found));
        end = ControlPosition(text, static_cast<size_t>(found) + patternLength);
    }
    free(text);
    SetFocus(edit);
    SelectAndShow(edit, start, end);
    return found >= 0;
}

// Where the control counts bytes, the pattern's length is the end; where it
// counts characters, they are counted in the text.
void SelectPatternAtCaret(HWND edit, const char* pattern)
{
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    DWORD end = larger + lstrlenA(pattern);
    size_t length = 0;
    char* text = EditCountsCharacters() ? CopyText(edit, &length) : nullptr;
    if (text)
        end = ControlPosition(text, TextOffset(text, larger) + lstrlenA(pattern));
    free(text);
    SelectAndShow(edit, larger, end);
}

int ReplaceNextInTextBox(HWND edit, const char* pattern, const char* replacement,
                         bool caseSensitive)
{
    DWORD smaller, larger;
    Selection(edit, &smaller, &larger);
    SendMessageA(edit, EM_SETSEL, smaller, smaller);
    if (!FindInTextBox(edit, pattern, caseSensitive)) {
        SetFocus(edit);
        CollapseToLargerEnd(edit);
        return 0;
    }
    SelectPatternAtCaret(edit, pattern);
    SetFocus(edit);
    SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)replacement);
    CollapseToLargerEnd(edit);
    if (FindInTextBox(edit, pattern, caseSensitive)) {
        SetFocus(edit);
        SelectPatternAtCaret(edit, pattern);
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
    if (text && result)
        outcome =
            ReplaceEveryMatch(text, length, pattern, lstrlenA(pattern), replacement,
                              lstrlenA(replacement), LocaleFold(caseSensitive), NOTE_LIMIT, result);
    DWORD caret = 0;
    if (outcome.count > 0) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)result);
        caret = ControlPosition(result, outcome.caret);
    }
    free(text);
    free(result);
    SetFocus(edit);
    SelectAndShow(edit, caret, caret);
    *stoppedAtLimit = outcome.stoppedAtLimit;
    return outcome.count;
}
