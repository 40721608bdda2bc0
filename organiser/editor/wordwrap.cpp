// Word wrap: an edit control takes its scrolling style only when it is
// created, so switching makes TextBox again, with the same text, selection,
// modified flag and place. The undo history is the note session's, so it
// stays as it was.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

#include <stdlib.h>

// A control's whole text, as the control keeps it (positions count these
// characters); NULL without memory.
static wchar_t* WholeText(HWND edit, size_t* length)
{
    int count = GetWindowTextLengthW(edit);
    wchar_t* text = static_cast<wchar_t*>(calloc(static_cast<size_t>(count) + 1, sizeof(wchar_t)));
    if (text)
        GetWindowTextW(edit, text, count + 1);
    *length = static_cast<size_t>(count);
    return text;
}

// The new control takes the old one's place, size, visibility and focus.
static void TakePlace(HWND box, HWND old)
{
    RECT place = {};
    GetWindowRect(old, &place);
    MapWindowPoints(nullptr, GetParent(old), reinterpret_cast<POINT*>(&place), 2);
    UINT shown = IsWindowVisible(old) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    SetWindowPos(box, old, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOACTIVATE | shown);
    if (GetFocus() == old)
        SetFocus(box);
    SendMessageA(Editor().owner, QY_TEXT_BOX_REPLACED, reinterpret_cast<WPARAM>(old),
                 reinterpret_cast<LPARAM>(box));
}

// Without memory for the copies, or for the new control, nothing changes.
LRESULT ToggleWordWrap(HWND, WPARAM, LPARAM)
{
    HWND old = Editor().textBox;
    size_t length = 0;
    wchar_t* text = WholeText(old, &length);
    Editor().wordWrap = !Editor().wordWrap;
    HWND box = text ? CreateTextBox(Editor().rightPanel) : nullptr;
    if (!box) {
        Editor().wordWrap = !Editor().wordWrap;
        free(text);
        return 0;
    }
    DWORD start = 0, end = 0;
    SendMessageW(old, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    LRESULT modified = SendMessageW(old, EM_GETMODIFY, 0, 0);

    Editor().textBox = box;
    Editor().session.quiet = true;
    SendMessageW(box, EM_LIMITTEXT, 0, 0); // a note over the limit comes over whole
    SetWindowTextW(box, text);
    SendMessageW(box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    Editor().session.quiet = false;
    SendMessageW(box, EM_SETMODIFY, modified, 0);
    SendMessageW(box, EM_SETSEL, start, end);
    TakePlace(box, old);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    DestroyWindow(old);
    free(text);
    RequestStatusRefresh(Editor().owner);
    return 0;
}
