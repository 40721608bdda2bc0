// The system's modeless Find and Replace dialogs over the selected note:
// opening them with empty texts, and answering their reports.
#include "quillory.h"

#include "tree/textfold.h"

#include <string.h>

HWND FindReplaceDialog;

#define FIND_TEXT_SIZE 80

// A modeless dialog keeps using its record, so both live for the whole run.
struct DialogRecord {
    FINDREPLACEA record;
    char findWhat[FIND_TEXT_SIZE];
    char replaceWith[FIND_TEXT_SIZE];
};
static DialogRecord FindRecord, ReplaceRecord;

// What the last search of either dialog looked for, as typed, for F3.
static char LastFindWhat[FIND_TEXT_SIZE];
static bool LastMatchCase;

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
    if (SelectedKind() != KIND_NOTE)
        return 0;
    SetFocus(TextBox);
    ClearTexts(FindRecord);
    ClearTexts(ReplaceRecord);
    FINDREPLACEA& record = dialog.record;
    memset(&record, 0, sizeof record);
    record.lStructSize = sizeof record;
    record.hwndOwner = window;
    record.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_HIDEWHOLEWORD;
    record.lpstrFindWhat = dialog.findWhat;
    record.wFindWhatLen = FIND_TEXT_SIZE;
    record.lpstrReplaceWith = dialog.replaceWith;
    record.wReplaceWithLen = FIND_TEXT_SIZE;
    FindReplaceDialog = open(&record);
    return 0;
}

LRESULT OpenFindDialog(HWND window, WPARAM, LPARAM)
{
    return OpenDialog(window, FindRecord, FindTextA);
}

LRESULT OpenReplaceDialog(HWND window, WPARAM, LPARAM)
{
    return OpenDialog(window, ReplaceRecord, ReplaceTextA);
}

// A modeless dialog is destroyed, not ended: EndDialog would only hide it.
static void CloseFindReplaceDialog(void)
{
    HWND dialog = FindReplaceDialog;
    FindReplaceDialog = NULL;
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
    LastMatchCase = (record->Flags & FR_MATCHCASE) != 0;
    lstrcpynA(LastFindWhat, record->lpstrFindWhat, FIND_TEXT_SIZE);
    return FoldPattern(record->lpstrFindWhat, LastMatchCase);
}

// Each search ends with a box saying why, and the note gets the focus back.
static void TellSearchEnd(HWND window, const char* text, const char* caption)
{
    MessageBoxA(window, text, caption, MB_ICONWARNING);
    SetFocus(TextBox);
}

static void FindNextOf(HWND window, const char* pattern, bool caseSensitive)
{
    if (FindInTextBox(TextBox, pattern, caseSensitive)) {
        SelectPatternAtCaret(TextBox, pattern);
        SetFocus(TextBox);
        return;
    }
    CloseFindReplaceDialog();
    TellSearchEnd(window, "Text not found", "End of search");
}

static void FindNext(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    FindNextOf(window, record->lpstrFindWhat, caseSensitive);
}

static void ReplaceNext(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    if (ReplaceNextInTextBox(TextBox, record->lpstrFindWhat, record->lpstrReplaceWith,
                             caseSensitive))
        return;
    CloseFindReplaceDialog();
    TellSearchEnd(window, "No more replacements", "End of replace");
}

static void ReplaceAll(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    bool stoppedAtLimit = false;
    int count = ReplaceAllInTextBox(TextBox, record->lpstrFindWhat, record->lpstrReplaceWith,
                                    caseSensitive, &stoppedAtLimit);
    CloseFindReplaceDialog();
    if (stoppedAtLimit)
        ShowMessage(RightPanel, MB_ICONWARNING, NOTE_SIZE_WARNING);
    char text[64];
    wsprintfA(text, "Total replacements: %d", count);
    TellSearchEnd(window, text, "End of replace");
}

// A search moves the focus to the text box, which shows its selection even
// without the focus; a dialog that had the keys takes them back, so that it
// stays in front and Enter goes on meaning Find Next.
static void ReturnKeysTo(HWND wasActive)
{
    if (FindReplaceDialog && wasActive == FindReplaceDialog)
        SetActiveWindow(FindReplaceDialog);
}

// Under Wine an owned dialog drops behind its owner a moment after the owner
// is raised, and the program then looks frozen. So while the main window is
// active the open dialog floats above it (topmost). When the main window
// loses the activation, to the dialog or to any other window, the dialog
// goes back among the ordinary windows, directly above the main window.
void KeepFindDialogInFront(HWND nowActive)
{
    if (!FindReplaceDialog)
        return;
    const UINT keepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (nowActive == MainWindow) {
        SetWindowPos(FindReplaceDialog, HWND_TOPMOST, 0, 0, 0, 0, keepPlace);
        return;
    }
    HWND above = GetWindow(MainWindow, GW_HWNDPREV);
    if (above == FindReplaceDialog)
        above = GetWindow(above, GW_HWNDPREV);
    bool ordinary = above && !(GetWindowLongA(above, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Wine keeps an owned window that lies directly above its owner topmost,
    // wherever it is placed; unowned for the moment, it goes where it is put.
    SetWindowLongPtrA(FindReplaceDialog, GWLP_HWNDPARENT, 0);
    SetWindowPos(FindReplaceDialog, ordinary ? above : HWND_NOTOPMOST, 0, 0, 0, 0, keepPlace);
    SetWindowLongPtrA(FindReplaceDialog, GWLP_HWNDPARENT, (LONG_PTR)MainWindow);
}

// The first flag set decides, in this order.
LRESULT HandleFindReplace(HWND window, WPARAM, LPARAM lParam)
{
    FINDREPLACEA* record = reinterpret_cast<FINDREPLACEA*>(lParam);
    HWND wasActive = GetActiveWindow();
    if (record->Flags & FR_DIALOGTERM)
        FindReplaceDialog = NULL;
    else if (record->Flags & FR_FINDNEXT)
        FindNext(window, record);
    else if (record->Flags & FR_REPLACE)
        ReplaceNext(window, record);
    else if (record->Flags & FR_REPLACEALL)
        ReplaceAll(window, record);
    RefreshStatusText();
    ReturnKeysTo(wasActive);
    return 0;
}

// F3: Find Next of the last search's text and case, whether a dialog is open
// or not. Before any search it opens Find, or brings the open dialog forward.
LRESULT FindAgain(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (!LastFindWhat[0]) {
        if (FindReplaceDialog) {
            SetActiveWindow(FindReplaceDialog);
            return 0;
        }
        return OpenFindDialog(window, wParam, lParam);
    }
    if (SelectedKind() != KIND_NOTE)
        return 0;
    HWND wasActive = GetActiveWindow();
    char pattern[FIND_TEXT_SIZE];
    lstrcpynA(pattern, LastFindWhat, FIND_TEXT_SIZE);
    FindNextOf(window, pattern, FoldPattern(pattern, LastMatchCase));
    RefreshStatusText();
    ReturnKeysTo(wasActive);
    return 0;
}

// Back to the state at start, for a new main window in the same process.
void ResetFindReplaceState(void)
{
    FindReplaceDialog = NULL;
    LastFindWhat[0] = 0;
    LastMatchCase = false;
}
