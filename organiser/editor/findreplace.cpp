// The system's modeless Find and Replace dialogs over the selected note:
// opening them with empty texts, and answering their reports.
#include "platform/codepage.h"
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

#include "platform/textfold.h"

#include <string.h>

static_assert(sizeof(FINDREPLACEA) == 40, "the record the dialogs expect");

typedef HWND(WINAPI* DialogOpener)(LPFINDREPLACEA);

static void ClearTexts(DialogRecord& dialog)
{
    memset(dialog.findWhat, 0, sizeof dialog.findWhat);
    memset(dialog.replaceWith, 0, sizeof dialog.replaceWith);
}

static LRESULT OpenDialog(HWND window, DialogRecord& dialog, DialogOpener open)
{
    CommitTextBox();
    if (!ShowsNote())
        return 0;
    SetFocus(Editor().textBox);
    ClearTexts(Editor().findRecord);
    ClearTexts(Editor().replaceRecord);
    FINDREPLACEA& record = dialog.record;
    memset(&record, 0, sizeof record);
    record.lStructSize = sizeof record;
    record.hwndOwner = window;
    record.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_HIDEWHOLEWORD;
    record.lpstrFindWhat = dialog.findWhat;
    record.wFindWhatLen = FIND_TEXT_SIZE;
    record.lpstrReplaceWith = dialog.replaceWith;
    record.wReplaceWithLen = FIND_TEXT_SIZE;
    Editor().findReplaceDialog = open(&record);
    return 0;
}

LRESULT OpenFindDialog(HWND window, WPARAM, LPARAM)
{
    return OpenDialog(window, Editor().findRecord, FindTextA);
}

LRESULT OpenReplaceDialog(HWND window, WPARAM, LPARAM)
{
    return OpenDialog(window, Editor().replaceRecord, ReplaceTextA);
}

// A modeless dialog is destroyed, not ended: EndDialog would only hide it.
static void CloseFindReplaceDialog(void)
{
    HWND dialog = Editor().findReplaceDialog;
    Editor().findReplaceDialog = nullptr;
    if (dialog)
        DestroyWindow(dialog);
}

// Without match case the pattern is compared upper-cased, as the text is.
static bool FoldPattern(char* pattern, bool matchCase)
{
    if (!matchCase)
        FoldText(pattern, LocaleUpperFold());
    return matchCase;
}

// The dialog's text and case, kept for F3.
static bool PreparePattern(FINDREPLACEA* record)
{
    Editor().lastMatchCase = (record->Flags & FR_MATCHCASE) != 0;
    lstrcpynA(Editor().lastFindWhat, record->lpstrFindWhat, FIND_TEXT_SIZE);
    return FoldPattern(record->lpstrFindWhat, Editor().lastMatchCase);
}

// Each search ends with a box saying why, and the note gets the focus back.
static void TellSearchEnd(HWND window, const char* text, const char* caption)
{
    MessageBoxA(window, text, caption, MB_ICONWARNING);
    SetFocus(Editor().textBox);
}

enum SearchDirection { SEARCH_FORWARD, SEARCH_BACKWARD };

// The match after the selection, or the one before it, selected.
static bool SelectMatch(const char* pattern, bool caseSensitive, SearchDirection direction)
{
    HWND box = Editor().textBox;
    if (direction == SEARCH_BACKWARD)
        return FindPreviousInTextBox(box, pattern, caseSensitive) != 0;
    if (!FindInTextBox(box, pattern, caseSensitive))
        return false;
    SelectPatternAtCaret(box, pattern);
    return true;
}

static void FindOf(HWND window, const char* pattern, bool caseSensitive, SearchDirection direction)
{
    if (SelectMatch(pattern, caseSensitive, direction)) {
        SetFocus(Editor().textBox);
        return;
    }
    CloseFindReplaceDialog();
    TellSearchEnd(window, "Text not found", "End of search");
}

static void FindNext(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    FindOf(window, record->lpstrFindWhat, caseSensitive, SEARCH_FORWARD);
}

static void ReplaceNext(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    if (ReplaceNextInTextBox(Editor().textBox, record->lpstrFindWhat, record->lpstrReplaceWith,
                             caseSensitive))
        return;
    CloseFindReplaceDialog();
    TellSearchEnd(window, "No more replacements", "End of replace");
}

static void ReplaceAll(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    bool stoppedAtLimit = false;
    int count = ReplaceAllInTextBox(Editor().textBox, record->lpstrFindWhat,
                                    record->lpstrReplaceWith, caseSensitive, &stoppedAtLimit);
    CloseFindReplaceDialog();
    if (stoppedAtLimit)
        ShowMessage(Editor().rightPanel, MB_ICONWARNING, NOTE_SIZE_WARNING);
    char text[64];
    wsprintfA(text, "Total replacements: %d", count);
    TellSearchEnd(window, text, "End of replace");
}

// A search moves the focus to the text box, which shows its selection even
// without the focus; a dialog that had the keys takes them back, so that it
// stays in front and Enter goes on meaning Find Next.
static void ReturnKeysTo(HWND wasActive)
{
    if (Editor().findReplaceDialog && wasActive == Editor().findReplaceDialog)
        SetActiveWindow(Editor().findReplaceDialog);
}

// Under Wine an owned dialog drops behind its owner a moment after the owner
// is raised, and the program then looks frozen. So while the main window is
// active the open dialog floats above it (topmost). When the main window
// loses the activation, to the dialog or to any other window, the dialog
// goes back among the ordinary windows, directly above the main window.
void KeepFindDialogInFront(HWND nowActive)
{
    if (!Editor().findReplaceDialog)
        return;
    const UINT keepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (nowActive == Editor().owner) {
        SetWindowPos(Editor().findReplaceDialog, HWND_TOPMOST, 0, 0, 0, 0, keepPlace);
        return;
    }
    HWND above = GetWindow(Editor().owner, GW_HWNDPREV);
    if (above == Editor().findReplaceDialog)
        above = GetWindow(above, GW_HWNDPREV);
    bool ordinary = above && !(GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Wine keeps an owned window that lies directly above its owner topmost,
    // wherever it is placed; unowned for the moment, it goes where it is put.
    SetWindowLongPtrA(Editor().findReplaceDialog, GWLP_HWNDPARENT, 0);
    SetWindowPos(Editor().findReplaceDialog, ordinary ? above : HWND_NOTOPMOST, 0, 0, 0, 0,
                 keepPlace);
    SetWindowLongPtrA(Editor().findReplaceDialog, GWLP_HWNDPARENT, (LONG_PTR)Editor().owner);
}

// The first flag set decides, in this order.
LRESULT HandleFindReplace(HWND window, WPARAM, LPARAM lParam)
{
    FINDREPLACEA* record = reinterpret_cast<FINDREPLACEA*>(lParam);
    HWND wasActive = GetActiveWindow();
    if (record->Flags & FR_DIALOGTERM)
        Editor().findReplaceDialog = nullptr;
    else if (record->Flags & FR_FINDNEXT)
        FindNext(window, record);
    else if (record->Flags & FR_REPLACE)
        ReplaceNext(window, record);
    else if (record->Flags & FR_REPLACEALL)
        ReplaceAll(window, record);
    RequestStatusRefresh(Editor().owner);
    ReturnKeysTo(wasActive);
    return 0;
}

// F3 and Shift+F3: the next or the previous match of the last search's text
// and case, whether a dialog is open or not. Before any search they open
// Find, or bring the open dialog forward.
static LRESULT SearchAgain(HWND window, WPARAM wParam, LPARAM lParam, SearchDirection direction)
{
    if (!Editor().lastFindWhat[0]) {
        if (Editor().findReplaceDialog) {
            SetActiveWindow(Editor().findReplaceDialog);
            return 0;
        }
        return OpenFindDialog(window, wParam, lParam);
    }
    if (!ShowsNote())
        return 0;
    HWND wasActive = GetActiveWindow();
    char pattern[FIND_TEXT_SIZE];
    lstrcpynA(pattern, Editor().lastFindWhat, FIND_TEXT_SIZE);
    FindOf(window, pattern, FoldPattern(pattern, Editor().lastMatchCase), direction);
    RequestStatusRefresh(Editor().owner);
    ReturnKeysTo(wasActive);
    return 0;
}

LRESULT FindAgain(HWND window, WPARAM wParam, LPARAM lParam)
{
    return SearchAgain(window, wParam, lParam, SEARCH_FORWARD);
}

LRESULT FindPrevious(HWND window, WPARAM wParam, LPARAM lParam)
{
    return SearchAgain(window, wParam, lParam, SEARCH_BACKWARD);
}
