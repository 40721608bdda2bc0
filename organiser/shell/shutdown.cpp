// The end of the organiser: closing the window and the end of the log-on.
#include "books/books.h"
#include "editor/editor.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

// Always the first book, until none is left or one stays open (Cancel, a
// failed save, or the Find or Replace dialog open).
static bool CloseEachBook(HWND window)
{
    for (;;) {
        BookRecord* book = AsBook(FirstBookRecord());
        if (!book)
            return true;
        if (!CloseBook(window, book))
            return false;
    }
}

bool CloseAllBooks(HWND window)
{
    Main().closing.closingBooks = true;
    bool closed = CloseEachBook(window);
    Main().closing.closingBooks = false;
    return closed;
}

// The start-up list is written before any book closes, so it names every book
// even when the user then keeps one open. A drag still running would hold an
// item of a book about to close, so it ends first. A close that arrives
// while one is under way (another program's request inside the save
// question) is that same close; one that arrives inside another question or
// dialog would free items that it still shows, so it waits for its end.
LRESULT OnMainClose(HWND window)
{
    if (Main().closing.closingBooks || Main().closing.ending)
        return 0;
    if (ModalBoxOpen()) {
        Main().closing.closeDeferred = true;
        return 0;
    }
    if (Store().drag.active)
        CancelTreeDrag();
    if (!CommitTextBox())
        return 0;
    WriteStartupList();
    if (CloseAllBooks(window)) {
        Main().closing.ending = true;
        PostMessageA(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

// A question or dialog owned by MainWindow has ended. The deferred close is
// posted, so it runs once the dialog's window is gone, and asks again then
// whether another question is open.
LRESULT OnMainEnable(HWND window, WPARAM enabled)
{
    if (enabled && Main().closing.closeDeferred) {
        Main().closing.closeDeferred = false;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

// The text box's font and brush and the context menus go at once; the rest
// of the window's record goes when the window itself does.
LRESULT OnMainDestroy(HWND)
{
    MainWindowRecord& main = Main();
    SaveSettings(main.settings, main.editor.wordWrap);
    if (main.editor.textBoxFont)
        DeleteObject(main.editor.textBoxFont);
    if (main.editor.textBoxBrush)
        DeleteObject(main.editor.textBoxBrush);
    main.editor.textBoxFont = nullptr;
    main.editor.textBoxBrush = nullptr;
    for (int kind = KIND_BOOK; kind <= KIND_NOTE; ++kind) {
        if (main.store.menus[kind])
            DestroyMenu(main.store.menus[kind]);
        main.store.menus[kind] = main.store.shortcuts[kind] = nullptr;
    }
    PostQuitMessage(0);
    return 0;
}

static BOOL CALLBACK SpotDialogWindow(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (window == Editor().findReplaceDialog || lstrcmpA(className, "#32770") != 0)
        return TRUE;
    *(bool*)found = true;
    return FALSE;
}

// A modal loop of ours runs below the current message: a box or dialog owned
// by MainWindow disables it for as long as it is open, and one owned by no
// window is still a dialog window of this thread. The modeless Find or
// Replace dialog is no question; closing refuses by itself while it is open.
bool ModalBoxOpen(void)
{
    if (Main().window && !IsWindowEnabled(Main().window))
        return true;
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), SpotDialogWindow, (LPARAM)&found);
    return found;
}

// The settings are saved before the books close; the window stays. The
// message is sent, so it can arrive while a question is open (a save
// prompt, the delete question, a file dialog): the book that question is
// about must stay as it is, so the answer is then no and nothing is done.
LRESULT OnQueryEndSession(HWND window)
{
    if (Main().closing.closingBooks || ModalBoxOpen())
        return FALSE;
    if (Store().drag.active)
        CancelTreeDrag();
    if (!CommitTextBox())
        return FALSE;
    WriteStartupList();
    SaveSettings(Settings(), Editor().wordWrap);
    return CloseAllBooks(window) ? TRUE : FALSE;
}
