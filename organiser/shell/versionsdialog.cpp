// The dialog of a book's earlier versions (dialog 7): the versions, newest
// first, with when each was saved, its size and what changed since the one
// before; Open and Restore end the dialog with the version chosen, Delete
// removes one after asking and stays.
#include "books/books.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"

#include <commctrl.h>

// Shows a book's stored versions in a modal dialog and hands the user's choice back through the
// caller's VersionsDialogRecord. The record travels through DialogBoxParamA to WM_INITDIALOG, is
// kept in DWLP_USER, and later messages read it from there. Filling the list loads
// record->versions and puts each version's number in its row's lParam, so a selection leads back
// to a version by number, not by row position.
struct VersionColumn {
    const char* title;
    int width; // in dialog units
    int format;
};

static const VersionColumn kVersionColumns[] = {
    {"Saved", 84, LVCFMT_LEFT},  {"Size", 50, LVCFMT_RIGHT},    {"Changed", 40, LVCFMT_RIGHT},
    {"Added", 40, LVCFMT_RIGHT}, {"Removed", 40, LVCFMT_RIGHT},
};

static const char DeleteQuestion[] =
    "Delete the version of %s?\n\nA deleted version cannot be brought back.";

// The 64-bit time is a UTC FILETIME count, split into its low and high halves and shown in local
// time. A result such as "2024-03-09 07:05:00" takes 19 characters and the terminator.
void FormatVersionTime(uint64_t time, char text[VERSION_TIME_SIZE])
{
    FILETIME universal = {(DWORD)time, (DWORD)(time >> 32)}, local;
    SYSTEMTIME at = {};
    FileTimeToLocalFileTime(&universal, &local);
    FileTimeToSystemTime(&local, &at);
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u", at.wYear, at.wMonth, at.wDay, at.wHour,
              at.wMinute, at.wSecond);
}

// Sizes below 10240 are exact; larger ones round up to whole KB, so 10240 gives "10 KB" and 10241
// gives "11 KB".
static void FormatVersionSize(uint64_t size, char text[32])
{
    if (size < 10240)
        wsprintfA(text, "%u bytes", (unsigned)size);
    else
        wsprintfA(text, "%u KB", (unsigned)((size + 1023) / 1024));
}

static HWND VersionList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_VERSIONS_LIST);
}

// The number of the version selected in the list; 0 for none.
static uint32_t SelectedVersion(HWND dialog)
{
    HWND list = VersionList(dialog);
    // Starting from -1 makes the search include row 0.
    int row = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (row < 0)
        return 0;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    return (uint32_t)item.lParam;
}

static void EnableVersionButtons(HWND dialog)
{
    bool chosen = SelectedVersion(dialog) != 0;
    for (int button : {IDC_VERSIONS_OPEN, IDC_VERSIONS_RESTORE, IDC_VERSIONS_DELETE})
        EnableWindow(GetDlgItem(dialog, button), chosen);
}

// The list control keeps its own copy of the text, so callers can reuse one buffer for cell after
// cell.
static void SetCell(HWND list, int row, int column, const char* text)
{
    LVITEMA cell = {};
    cell.iSubItem = column;
    cell.pszText = (char*)text;
    SendMessageA(list, LVM_SETITEMTEXTA, row, (LPARAM)&cell);
}

// Newest first, the newest selected.
static void FillVersionList(HWND dialog, VersionsDialogRecord* record)
{
    HWND list = VersionList(dialog);
    // Replacing the vector invalidates every pointer FindVersion gave out earlier.
    record->versions = ListBookVersions(record->book->filePath);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    char text[VERSION_TIME_SIZE];
    int row = 0;
    for (auto at = record->versions.rbegin(); at != record->versions.rend(); ++at, ++row) {
        // A zero savedTime falls back to keptTime; DeleteChosenVersion does the same, so its
        // question names the time shown in the row.
        FormatVersionTime(at->savedTime ? at->savedTime : at->keptTime, text);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = text;
        item.lParam = (LPARAM)at->number;
        SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
        FormatVersionSize(at->size, text);
        SetCell(list, row, 1, text);
        // These fill subitems 2 to 4 and must stay in the order of kVersionColumns.
        const uint32_t counts[] = {at->changed, at->added, at->removed};
        for (int column = 0; column < 3; column++) {
            wsprintfA(text, "%u", counts[column]);
            SetCell(list, row, 2 + column, text);
        }
    }
    if (row) {
        LVITEMA state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&state);
    }
    ShowWindow(GetDlgItem(dialog, IDC_VERSIONS_NONE), row ? SW_HIDE : SW_SHOW);
    // An empty list has no selection to report a change, so the buttons are set here in either
    // case.
    EnableVersionButtons(dialog);
}

static INT_PTR OnVersionsInit(HWND dialog, VersionsDialogRecord* record)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)record);
    char title[TITLE_BUFFER], caption[TITLE_BUFFER + 32];
    RecordTitle(record->book, title);
    // The fixed text and terminator take 23 bytes, within the 32 added to TITLE_BUFFER.
    wsprintfA(caption, "Earlier versions of \"%.200s\"", title);
    SetWindowTextA(dialog, caption);
    HWND list = VersionList(dialog);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int index = 0; index < (int)(sizeof kVersionColumns / sizeof kVersionColumns[0]);
         index++) {
        // MapDialogRect turns dialog units into pixels for the dialog's font; with left at 0,
        // right is the width.
        RECT width = {0, 0, kVersionColumns[index].width, 0};
        MapDialogRect(dialog, &width);
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = kVersionColumns[index].format;
        column.cx = width.right;
        column.pszText = (char*)kVersionColumns[index].title;
        SendMessageA(list, LVM_INSERTCOLUMNA, index, (LPARAM)&column);
    }
    FillVersionList(dialog, record);
    SetFocus(list);
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to its default
    // control.
    return FALSE;
}

static const VersionInfo* FindVersion(const VersionsDialogRecord* record, uint32_t number)
{
    for (const VersionInfo& info : record->versions) {
        if (info.number == number)
            return &info;
    }
    return nullptr;
}

static void DeleteChosenVersion(HWND dialog, VersionsDialogRecord* record)
{
    const VersionInfo* info = FindVersion(record, SelectedVersion(dialog));
    if (!info)
        return;
    char when[VERSION_TIME_SIZE];
    FormatVersionTime(info->savedTime ? info->savedTime : info->keptTime, when);
    if (ShowMessage(dialog, MB_YESNO | MB_ICONWARNING, DeleteQuestion, when) != IDYES)
        return;
    // The text in when was made before the deletion, so it can still name the version here.
    if (DeleteBookVersion(record->book->filePath, info->number) == VersionResult::Failed)
        ShowMessage(dialog, MB_ICONERROR, "The version of %s could not be deleted.", when);
    // The list is read again after a failure too, and info must not be used past this point.
    FillVersionList(dialog, record);
    // The Delete button may have just been disabled with the focus on it, which would leave the
    // keyboard without a target.
    SetFocus(VersionList(dialog));
}

// With no row selected, as after a double-click on empty space, the dialog stays open and choice
// is untouched.
static void ChooseVersion(HWND dialog, VersionsDialogRecord* record, VersionChoice choice)
{
    record->number = SelectedVersion(dialog);
    if (!record->number)
        return;
    record->choice = choice;
    EndDialog(dialog, 1);
}

static INT_PTR CALLBACK VersionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    VersionsDialogRecord* record = (VersionsDialogRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        return OnVersionsInit(dialog, (VersionsDialogRecord*)lParam);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_VERSIONS_OPEN:
            ChooseVersion(dialog, record, VersionOpen);
            return TRUE;
        case IDC_VERSIONS_RESTORE:
            ChooseVersion(dialog, record, VersionRestore);
            return TRUE;
        case IDC_VERSIONS_DELETE:
            DeleteChosenVersion(dialog, record);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header->idFrom != IDC_VERSIONS_LIST)
            return FALSE;
        // This arrives for the row losing the selection as well as the one gaining it, so the
        // buttons are worked out from the list each time.
        if (header->code == LVN_ITEMCHANGED)
            EnableVersionButtons(dialog);
        else if (header->code == NM_DBLCLK)
            ChooseVersion(dialog, record, VersionOpen);
        return TRUE;
    }
    }
    return FALSE;
}

INT_PTR VersionsDialog(HWND owner, VersionsDialogRecord* record)
{
    // Set beforehand so that cancelling, or a dialog that fails to open, leaves the caller with
    // VersionsClosed and number 0.
    record->choice = VersionsClosed;
    record->number = 0;
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_VERSIONS), owner, VersionsProc,
                           (LPARAM)record);
}
