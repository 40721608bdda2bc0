// TextBox's subclass: a key release marks the book modified at the first
// change, and key and button releases keep the caret position in the status
// bar current; text that would pass the note's limit is held back.
// Everything else then goes on to the edit control's own procedure.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

// The first key release that changed the text marks the book of the record
// TextBox shows; the information panel shows it at once when that record is
// the book itself. Called for every key release, so it asks the tree nothing.
static void MarkFirstEdit(void)
{
    BookRecord* book = ShownBook();
    if (!book || book->modified || !SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0))
        return;
    book->modified = 1;
    if (Store().selected == book)
        RefreshInfoPanel();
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
