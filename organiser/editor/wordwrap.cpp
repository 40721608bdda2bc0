// Word wrap: an edit control takes its scrolling style only when it is
// created, so switching makes TextBox again, with the same text, selection,
// modified flag and place, and with the change Undo would take back.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

#include "editor/textchange.h"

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

// The text Undo brings back in the control, or NULL when there is nothing to
// undo. The control is about to go, so its own text is not put back.
static wchar_t* UndoneText(HWND edit, size_t* length)
{
    if (!SendMessageW(edit, EM_CANUNDO, 0, 0))
        return nullptr;
    SendMessageW(edit, EM_LIMITTEXT, 0, 0); // the undo is never cut short at the limit
    SendMessageW(edit, WM_UNDO, 0, 0);
    return WholeText(edit, length);
}

// With something to undo, the new control is given the undone text and then
// the one change that makes the text of now, as an undoable replacement, so
// that its Undo brings back what the old control's would have.
static void PutText(HWND edit, wchar_t* text, size_t length, const wchar_t* undone,
                    size_t undoneLength)
{
    if (!undone) {
        SetWindowTextW(edit, text);
        return;
    }
    size_t start, end;
    SharedEnds(undone, undoneLength, text, length, &start, &end);
    SetWindowTextW(edit, undone);
    SendMessageW(edit, EM_SETSEL, start, undoneLength - end);
    text[length - end] = 0; // the replacement: the stretch of the new text between the shared ends
    SendMessageW(edit, EM_REPLACESEL, TRUE, (LPARAM)(text + start));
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
    size_t length = 0, undoneLength = 0;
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
    wchar_t* undone = UndoneText(old, &undoneLength);

    Editor().textBox = box;
    SendMessageW(box, EM_LIMITTEXT, 0, 0); // a note over the limit comes over whole
    PutText(box, text, length, undone, undoneLength);
    SendMessageW(box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    SendMessageW(box, EM_SETMODIFY, modified, 0);
    SendMessageW(box, EM_SETSEL, start, end);
    TakePlace(box, old);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    DestroyWindow(old);
    free(text);
    free(undone);
    RequestStatusRefresh(Editor().owner);
    return 0;
}
