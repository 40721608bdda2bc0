// TextBox's subclass: a key release marks the book modified at the first
// change, and key and button releases keep the caret position in the status
// bar current; text that would pass the note's limit is held back; an undo
// (Ctrl+Z, which the control turns into WM_UNDO, or the message from
// anywhere) goes to the note session's history, and each message tells the
// history how its change comes about.
// Everything else then goes on to the edit control's own procedure.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

// A key that types or deletes; over a selection, the change is a step of its
// own.
static ChangeCause KeyCause(HWND box)
{
    DWORD start = 0, end = 0;
    CallWindowProcA(Editor().editProcedure, box, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return start == end ? CHANGE_TYPED : CHANGE_TYPED_OVER_SELECTION;
}

// The control characters of Ctrl+V, Ctrl+X and the like are no typing.
static bool IsTypedCharacter(WPARAM character)
{
    return character >= 0x20 || character == '\r' || character == '\t' || character == '\b';
}

static LRESULT OnTextBoxChar(HWND box, WPARAM wParam, LPARAM lParam)
{
    if (!FitsNoteLimit(box, WM_CHAR, wParam, lParam))
        return 0;
    return PassToTextBox(box, WM_CHAR, wParam, lParam,
                         IsTypedCharacter(wParam) ? KeyCause(box) : CHANGE_WHOLE);
}

static bool IsDeletingKey(WPARAM key)
{
    return key == VK_BACK || (key == VK_DELETE && GetKeyState(VK_SHIFT) >= 0);
}

static LRESULT CALLBACK TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYUP:
        MarkFirstEdit();
        RequestStatusRefresh(Editor().owner);
        break;
    case WM_LBUTTONUP:
        RequestStatusRefresh(Editor().owner);
        break;
    case WM_CHAR:
        return OnTextBoxChar(window, wParam, lParam);
    case WM_IME_CHAR:
        return PassToTextBox(window, message, wParam, lParam, KeyCause(window));
    case WM_KEYDOWN:
        return PassToTextBox(window, message, wParam, lParam,
                             IsDeletingKey(wParam) ? KeyCause(window) : CHANGE_WHOLE);
    case WM_PASTE:
    case EM_REPLACESEL:
        if (!FitsNoteLimit(window, message, wParam, lParam))
            return 0;
        return PassToTextBox(window, message, wParam, lParam, CHANGE_WHOLE);
    case WM_UNDO:
    case EM_UNDO:
        UndoInTextBox();
        return TRUE;
    case EM_CANUNDO:
        return TextBoxCanUndo();
    case WM_SETTEXT: {
        LRESULT result = PassToTextBox(window, message, wParam, lParam, CHANGE_WHOLE);
        RecordTextBoxChange();
        return result;
    }
    }
    return PassToTextBox(window, message, wParam, lParam, CHANGE_WHOLE);
}

void SubclassTextBox(HWND textBox)
{
    Editor().editProcedure =
        (WNDPROC)SetWindowLongPtrA(textBox, GWLP_WNDPROC, (LONG_PTR)TextBoxProc);
}
