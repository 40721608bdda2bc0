// TextBox's subclass: a key release marks the book modified at the first
// change, and key and button releases keep the caret position in the status
// bar current; text that would pass the note's limit is held back.
// Everything else then goes on to the edit control's own procedure.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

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
    case WM_PASTE:
    case EM_REPLACESEL:
        if (!FitsNoteLimit(window, message, wParam, lParam))
            return 0;
        break;
    }
    return CallWindowProcA(Editor().editProcedure, window, message, wParam, lParam);
}

void SubclassTextBox(HWND textBox)
{
    Editor().editProcedure =
        (WNDPROC)SetWindowLongPtrA(textBox, GWLP_WNDPROC, (LONG_PTR)TextBoxProc);
}
