// The end of the organiser: closing the window and the end of the log-on.
#include "quillory.h"

// A close or a log-off is closing the books, one question after another.
static bool ClosingBooks;
// The last book has gone and WM_DESTROY is on its way.
static bool Ending;
// A close asked for while a question or dialog of ours was open, to run once
// MainWindow is enabled again.
static bool CloseDeferred;

// Always the first book, until none is left or one stays open (Cancel, a
// failed save, or the Find or Replace dialog open).
static bool CloseEachBook(HWND window)
{
    for (;;) {
        HTREEITEM book = NextItem(NULL, TVGN_ROOT);
        if (!book)
            return true;
        if (!CloseBook(window, book))
            return false;
    }
}

bool CloseAllBooks(HWND window)
{
    ClosingBooks = true;
    bool closed = CloseEachBook(window);
    ClosingBooks = false;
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
    if (ClosingBooks || Ending)
        return 0;
    if (ModalBoxOpen()) {
        CloseDeferred = true;
        return 0;
    }
    if (TreeDrag.active)
        CancelTreeDrag();
    if (!CommitTextBox())
        return 0;
    WriteStartupList();
    if (CloseAllBooks(window)) {
        Ending = true;
        PostMessageA(window, WM_DESTROY, 0, 0);
    }
    return 0;
}

// A question or dialog owned by MainWindow has ended. The deferred close is
// posted, so it runs once the dialog's window is gone, and asks again then
// whether another question is open.
LRESULT OnMainEnable(HWND window, WPARAM enabled)
{
    if (enabled && CloseDeferred) {
        CloseDeferred = false;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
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

static BOOL CALLBACK SpotDialogWindow(HWND window, LPARAM found)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (window == FindReplaceDialog || lstrcmpA(className, "#32770") != 0)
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
    if (MainWindow && !IsWindowEnabled(MainWindow))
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
    if (ClosingBooks || ModalBoxOpen())
        return FALSE;
    if (TreeDrag.active)
        CancelTreeDrag();
    if (!CommitTextBox())
        return FALSE;
    WriteStartupList();
    SaveSettings();
    return CloseAllBooks(window) ? TRUE : FALSE;
}

// Back to the state at start, for a new main window in the same process.
void ResetShutdownState(void)
{
    ClosingBooks = Ending = CloseDeferred = false;
}
