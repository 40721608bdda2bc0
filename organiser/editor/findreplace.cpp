// The system's modeless Find and Replace dialogs over the selected note:
// opening them with empty texts, and answering their reports.
#include "platform/codepage.h"
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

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
    if (SelectedKind() != KIND_NOTE)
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
static bool PreparePattern(FINDREPLACEA* record)
{
    if (record->Flags & FR_MATCHCASE)
        return true;
    FoldText(record->lpstrFindWhat, LocaleUpperFold());
    return false;
}

// Each search ends with a box saying why, and the note gets the focus back.
static void TellSearchEnd(HWND window, const char* text, const char* caption)
{
    MessageBoxA(window, text, caption, MB_ICONWARNING);
    SetFocus(Editor().textBox);
}

static void FindNext(HWND window, FINDREPLACEA* record)
{
    bool caseSensitive = PreparePattern(record);
    if (FindInTextBox(Editor().textBox, record->lpstrFindWhat, caseSensitive)) {
        SelectPatternAtCaret(Editor().textBox, record->lpstrFindWhat);
        SetFocus(Editor().textBox);
        return;
    }
    CloseFindReplaceDialog();
    TellSearchEnd(window, "Text not found", "End of search");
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

// The first flag set decides, in this order.
LRESULT HandleFindReplace(HWND window, WPARAM, LPARAM lParam)
{
    FINDREPLACEA* record = reinterpret_cast<FINDREPLACEA*>(lParam);
    if (record->Flags & FR_DIALOGTERM)
        Editor().findReplaceDialog = nullptr;
    else if (record->Flags & FR_FINDNEXT)
        FindNext(window, record);
    else if (record->Flags & FR_REPLACE)
        ReplaceNext(window, record);
    else if (record->Flags & FR_REPLACEALL)
        ReplaceAll(window, record);
    RequestStatusRefresh(Editor().owner);
    return 0;
}
