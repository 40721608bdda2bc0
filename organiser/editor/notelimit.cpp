// A note holds at most NOTE_LIMIT bytes, as many as a text file the note
// can be loaded from again. TextBox's own limit keeps to that where the
// control counts bytes; where it counts characters (two bytes each in much
// of a double-byte text), what goes in is measured in bytes here first, and
// what would pass the limit is cut between characters and refused with the
// control's own report.
#include "platform/codepage.h"
#include "books/books.h"
#include "editor/editor.h"

#include "platform/textfold.h"

#include <stdlib.h>
#include <string.h>

// The bytes the selection holds; the typed or pasted text replaces them.
static size_t SelectedBytes(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (start == end)
        return 0;
    int length = GetWindowTextLengthA(edit);
    char* text = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (!text)
        return 0;
    GetWindowTextA(edit, text, length + 1);
    size_t first = TextOffset(text, start < end ? start : end);
    size_t last = TextOffset(text, start < end ? end : start);
    free(text);
    return last - first;
}

// How many more bytes fit in place of the selection.
static size_t Room(HWND edit, size_t adding)
{
    size_t length = static_cast<size_t>(GetWindowTextLengthA(edit));
    if (length + adding <= NOTE_LIMIT)
        return adding; // far from the limit: no need to look at the selection
    size_t kept = length - SelectedBytes(edit);
    return kept < NOTE_LIMIT ? NOTE_LIMIT - kept : 0;
}

static void ReportLimit(HWND edit)
{
    SendMessageA(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_MAXTEXT),
                 (LPARAM)edit);
}

// The bytes a typed character puts in: a line break is CR LF, a lead byte
// (or both bytes in one message) a character of two, control characters none.
static size_t TypedBytes(WPARAM character)
{
    if (character > 0xFF || LocaleExactFold().lead[character])
        return 2;
    if (character == '\r')
        return 2;
    return character >= 0x20 || character == '\t' ? 1 : 0;
}

// Puts in the part of text that fits (whole characters), or refuses it all.
static bool InsertFitting(HWND edit, const char* text, BOOL undoable)
{
    size_t length = strlen(text);
    size_t room = Room(edit, length);
    if (room >= length)
        return true;
    char* part = static_cast<char*>(malloc(room + 1));
    if (part) {
        memcpy(part, text, room);
        part[room] = 0;
        CutText(part, room);
        if (part[0])
            SendMessageA(edit, EM_REPLACESEL, undoable, (LPARAM)part);
        free(part);
    }
    ReportLimit(edit);
    return false;
}

static bool PasteFitting(HWND edit)
{
    if (!OpenClipboard(edit))
        return true;
    char* copy = nullptr;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (text) {
        copy = _strdup(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    if (!copy)
        return true;
    bool fits = InsertFitting(edit, copy, TRUE);
    free(copy);
    return fits;
}

bool FitsNoteLimit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!EditCountsCharacters())
        return true;
    switch (message) {
    case WM_CHAR: {
        size_t adding = TypedBytes(wParam);
        if (Room(edit, adding) >= adding)
            return true;
        ReportLimit(edit);
        return false;
    }
    case WM_PASTE:
        return PasteFitting(edit);
    case EM_REPLACESEL:
        return !lParam || InsertFitting(edit, (const char*)lParam, (BOOL)wParam);
    default:
        return true;
    }
}
