// The end of the organiser: closing the window and the end of the log-on.
#include "quillory.h"

// Always the first book, until none is left or one stays open (Cancel, a
// failed save, or the Find or Replace dialog open).
bool CloseAllBooks(HWND window)
{
    for (;;) {
        HTREEITEM book = NextItem(NULL, TVGN_ROOT);
        if (!book)
            return true;
        if (!CloseBook(window, book))
            return false;
    }
}

// The start-up list is written before any book closes, so it names every book
// even when the user then keeps one open.
LRESULT OnMainClose(HWND window)
{
    CommitTextBox();
    WriteStartupList();
    if (CloseAllBooks(window))
        PostMessageA(window, WM_DESTROY, 0, 0);
    return 0;
}

LRESULT OnMainDestroy(HWND)
{
    SaveSettings();
    if (TextBoxFont)
        DeleteObject(TextBoxFont);
    HMENU* menus[] = {&SHORTCUT_BOOK, &SHORTCUT_SECTION, &SHORTCUT_NOTE};
    for (HMENU* menu : menus) {
        if (*menu)
            DestroyMenu(*menu);
        *menu = NULL;
    }
    if (TextBoxBrush)
        DeleteObject(TextBoxBrush);
    TextBoxFont = NULL;
    TextBoxBrush = NULL;
    PostQuitMessage(0);
    return 0;
}

// The settings are saved before the books close; the window stays.
LRESULT OnQueryEndSession(HWND window)
{
    CommitTextBox();
    WriteStartupList();
    SaveSettings();
    return CloseAllBooks(window) ? TRUE : FALSE;
}
