// Search (command 103) and its dialog 3: the text, where to look, the result
// rows, going to a result while the dialog stays open, and the collapsed
// form that keeps only the results. The rows themselves are the dialog's
// (tree/searchresults.cpp); the list asks for what it shows.
#include "platform/codepage.h"
#include "books/books.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "tree/tree.h"

#include <stddef.h>

// The dialog's own record, made by SearchDialog and kept in DWLP_USER.
struct SearchDialogState {
    // Starts false, so the first toggle takes the collapse branch, which saves the full size
    // before anything reads it.
    bool collapsed = false;
    int fullWidth = 0;
    int fullHeight = 0;
    // Position in rows is the row number in the list. SearchRowRecord, ShowSearchRow and
    // FindSearchRow all work from this one store.
    SearchResults results;
};

// Usable only once OnSearchInit has stored the pointer. The reference is to SearchDialog's local
// variable, so it must not be kept after the dialog has ended.
static SearchDialogState& StateOf(HWND dialog)
{
    return *reinterpret_cast<SearchDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// What a search disables while it runs (the scope tree is handled apart).
static const int SearchInputs[] = {IDC_SEARCH_TEXT,  IDC_SEARCH_START,   IDC_SEARCH_GOTO,
                                   IDC_SEARCH_RESET, IDC_SEARCH_RESULTS, IDC_SEARCH_TITLES,
                                   IDC_SEARCH_TEXTS, IDC_SEARCH_CASE};
// What the collapsed dialog disables.
static const int CollapsedInputs[] = {IDC_SEARCH_TEXT, IDC_SEARCH_TITLES, IDC_SEARCH_TEXTS,
                                      IDC_SEARCH_CASE, IDC_SEARCH_START,  IDC_SEARCH_RESET};

// The array is taken by reference so that its length is deduced. An id added to one of the lists
// is picked up without a separate count to maintain.
template <size_t count>
static void EnableControls(HWND dialog, const int (&ids)[count], BOOL enable)
{
    for (int id : ids)
        EnableWindow(GetDlgItem(dialog, id), enable);
}

static bool IsChecked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void AddResultColumn(HWND list, int index, const char* text)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(text);
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

static INT_PTR OnSearchInit(HWND dialog, LPARAM state)
{
    // This must come first, because SizeEmptyResultColumns below already reaches the results
    // through StateOf.
    SetWindowLongPtrA(dialog, DWLP_USER, state);
    SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_LIMITTEXT, SEARCH_TEXT_LIMIT, 0);
    HWND scope = GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE);
    SendMessageA(scope, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(Store().images));

    HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
    AddResultColumn(list, 0, "Found item");
    AddResultColumn(list, 1, "Location");
    SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 255));
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(Store().images));
    SizeEmptyResultColumns(list, &StateOf(dialog).results);

    CheckRadioButton(dialog, IDC_SEARCH_SELECTED, IDC_SEARCH_ALL, IDC_SEARCH_SELECTED);
    CheckDlgButton(dialog, IDC_SEARCH_TITLES, BST_CHECKED);
    CheckDlgButton(dialog, IDC_SEARCH_TEXTS, BST_CHECKED);
    CheckDlgButton(dialog, IDC_SEARCH_CASE, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SEARCH_TOGGLE, BST_UNCHECKED);
    SetDlgItemTextA(dialog, IDC_SEARCH_TOGGLE, "Collapse");

    // Besides filling the tree, this selects the mirror of the main tree's selected book or
    // section, which makes it the default scope. A selected note has no mirror, so it sets no
    // selection here.
    MirrorBooksAndSections(scope);
    return TRUE;
}

// The scope tree is usable only for a search of the selected item. With all books chosen,
// SearchScope does not read the tree's selection at all.
static void OnChooseScope(HWND dialog, int id)
{
    CheckRadioButton(dialog, IDC_SEARCH_SELECTED, IDC_SEARCH_ALL, id);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE), id == IDC_SEARCH_SELECTED);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_TEXT), TRUE);
}

// The check is flipped by hand, which suits boxes that do not toggle themselves. An automatic
// check box has already changed when its click arrives, so this would turn it back.
static void FlipCheck(HWND dialog, int id)
{
    CheckDlgButton(dialog, id, IsChecked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
}

// Scope and check boxes keep their settings; only the text and the rows go. Go to stays disabled
// until RunSearch enables its inputs again.
static void OnReset(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "");
    ClearSearchResults(GetDlgItem(dialog, IDC_SEARCH_RESULTS), &StateOf(dialog).results);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_GOTO), FALSE);
}

static void OnGoto(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
    // Starting from -1 includes row 0 in the lookup. With nothing selected the answer is -1 too,
    // which SearchRowRecord turns into a null record, so nothing happens.
    int row = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (NodeRecord* record = SearchRowRecord(dialog, row))
        SelectRecord(record);
}

// RunSearch shows a message for lack of memory and for a finished search without rows.
// SEARCH_NO_SCOPE ends silently.
enum SearchEnd { SEARCH_DONE, SEARCH_NO_SCOPE, SEARCH_NO_MEMORY };

// The walk over the chosen scope with the wait cursor up; then the list is
// told its rows and its columns are sized.
static SearchEnd SearchScope(HWND dialog, SearchQuery* query)
{
    NodeRecord* first;
    bool allBooks = IsChecked(dialog, IDC_SEARCH_ALL);
    if (allBooks) {
        first = FirstBookRecord();
    } else {
        first = MirrorSelection(GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE));
        if (!first)
            return SEARCH_NO_SCOPE;
    }
    // The cursor changes only after the scope is known, so the early return above has nothing to
    // restore.
    HCURSOR previous = SetCursor(Store().busyCursor);
    HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
    BeginSearchRows(list, query->results);
    // Needs query->typed filled in: it takes the length from it and folds it into query->upper,
    // which the matching uses.
    BeginSearch(query);
    bool complete = true;
    // A selected scope gives one pass, since the next book is then null. With all books, a failure
    // ends the loop: if the second of three runs out of memory, the third is not searched and the
    // rows found so far stay.
    for (NodeRecord* book = first; book && complete;
         book = allBooks ? NextSiblingRecord(book) : nullptr)
        complete = SearchSubtree(book, *query);
    // Runs after a failed walk as well, because the location path grown during the walk is freed
    // here.
    EndSearch(query);
    EndSearchRows(list, query->results);
    SetCursor(previous);
    return complete ? SEARCH_DONE : SEARCH_NO_MEMORY;
}

// The box holds at most SEARCH_TEXT_LIMIT characters, which can be twice as
// many bytes: they are cut to SEARCH_TEXT_LIMIT bytes of whole characters.
static bool ReadSearchText(HWND dialog, char typed[SEARCH_TEXT_BUFFER])
{
    // Two bytes for each allowed character plus the terminator, so a full box in a double-byte
    // code page is read whole before being cut.
    char read[2 * SEARCH_TEXT_LIMIT + 1] = "";
    GetDlgItemTextA(dialog, IDC_SEARCH_TEXT, read, sizeof read);
    CutText(read, SEARCH_TEXT_LIMIT);
    lstrcpynA(typed, read, SEARCH_TEXT_BUFFER);
    return typed[0] != 0;
}

static void RunSearch(HWND dialog)
{
    SearchQuery query = {};
    // Empty text returns before the results are cleared, so the rows of the previous search
    // remain.
    if (!ReadSearchText(dialog, query.typed))
        return;
    HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
    HWND scope = GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE);
    ClearSearchResults(list, &StateOf(dialog).results);
    // From here on every path must reach the enabling at the end, or the dialog would stay
    // unusable. That is why the cases below are branches and not early returns.
    EnableControls(dialog, SearchInputs, FALSE);
    EnableWindow(scope, FALSE);

    query.caseSensitive = IsChecked(dialog, IDC_SEARCH_CASE);
    query.inTitles = IsChecked(dialog, IDC_SEARCH_TITLES);
    query.inTexts = IsChecked(dialog, IDC_SEARCH_TEXTS);
    query.results = &StateOf(dialog).results;
    if (!query.inTitles && !query.inTexts) {
        ShowMessage(dialog, MB_ICONWARNING, "Choose to search note text or note title");
    } else {
        SearchEnd end = SearchScope(dialog, &query);
        if (end == SEARCH_NO_MEMORY)
            ShowMessage(
                dialog, MB_OK,
                "Not enough memory to search further.\n\nThe items found so far are listed.");
        else if (end == SEARCH_DONE && query.results->rows.empty())
            MessageBoxA(dialog, "Nothing found!", "End of search", MB_ICONWARNING);
    }

    EnableControls(dialog, SearchInputs, TRUE);
    // Not simply TRUE: the tree must stay disabled when all books are chosen, as OnChooseScope
    // left it.
    EnableWindow(scope, IsChecked(dialog, IDC_SEARCH_SELECTED));
    // OnStart let the search run because the text box or Start had the focus, and both were
    // disabled meanwhile. Giving it to Start keeps the keyboard working and lets the search be
    // repeated at once.
    SetFocus(GetDlgItem(dialog, IDC_SEARCH_START));
}

// Start works from the search box and from Start itself only.
static void OnStart(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus == GetDlgItem(dialog, IDC_SEARCH_TEXT) ||
        focus == GetDlgItem(dialog, IDC_SEARCH_START))
        RunSearch(dialog);
}

// Enter goes to the selected result from the list, and starts a search elsewhere.
static void OnEnter(HWND dialog)
{
    // The dialog manager sends IDOK for Enter when no push button has the focus. OnStart checks
    // the focus again, so Enter in the scope tree, for example, does nothing.
    if (GetFocus() == GetDlgItem(dialog, IDC_SEARCH_RESULTS))
        OnGoto(dialog);
    else
        OnStart(dialog);
}

static void OnToggle(HWND dialog)
{
    RECT frame;
    GetWindowRect(dialog, &frame);
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SearchDialogState& state = StateOf(dialog);
    bool collapse = !state.collapsed;
    if (collapse) {
        RECT list;
        GetWindowRect(GetDlgItem(dialog, IDC_SEARCH_RESULTS), &list);
        state.fullWidth = frame.right - frame.left;
        state.fullHeight = frame.bottom - frame.top;
        // Both rectangles are in screen coordinates, so the difference is a height. With the
        // frame's top at 100 and the list's bottom at 400, the dialog becomes 305 high, ending 5
        // pixels below the list.
        SetWindowPos(dialog, nullptr, 0, 0, state.fullWidth, list.bottom + 5 - frame.top, flags);
    } else {
        SetWindowPos(dialog, nullptr, 0, 0, state.fullWidth, state.fullHeight, flags);
    }
    state.collapsed = collapse;
    // The result list, Go to and the scope tree are not in this array, so collapsing leaves their
    // enabled state alone.
    EnableControls(dialog, CollapsedInputs, !collapse);
    CheckDlgButton(dialog, IDC_SEARCH_TOGGLE, collapse ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(dialog, IDC_SEARCH_TOGGLE, collapse ? "Expand" : "Collapse");
}

static INT_PTR OnSearchCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_SEARCH_SELECTED:
    case IDC_SEARCH_ALL:
        OnChooseScope(dialog, id);
        return TRUE;
    case IDC_SEARCH_TITLES:
    case IDC_SEARCH_TEXTS:
    case IDC_SEARCH_CASE:
        FlipCheck(dialog, id);
        return TRUE;
    case IDC_SEARCH_RESET:
        OnReset(dialog);
        return TRUE;
    case IDC_SEARCH_GOTO:
        OnGoto(dialog);
        return TRUE;
    case IDC_SEARCH_START:
        OnStart(dialog);
        return TRUE;
    case IDOK:
        OnEnter(dialog);
        return TRUE;
    case IDC_SEARCH_TOGGLE:
        OnToggle(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// The text a type-ahead in the list looks for (LVN_ODFINDITEMA, or the wide
// LVN_ODFINDITEMW that some lists send an ANSI dialog as well): the row found.
static int OnFindRow(HWND dialog, const NMLVFINDITEMA* find, bool wide)
{
    const LVFINDINFOA& info = find->lvfi;
    // A search by anything other than text, or without a string, is answered with -1, meaning no
    // row.
    if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz)
        return -1;
    // Zero-filled, and the conversion is given one byte less than the buffer, so the text stays
    // terminated even when a long string is cut off by a failed conversion.
    char text[TITLE_BUFFER] = "";
    if (wide)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(info.psz), -1, text,
                            sizeof text - 1, nullptr, nullptr);
    else
        lstrcpynA(text, info.psz, sizeof text);
    return FindSearchRow(StateOf(dialog).results, find->iStart, text,
                         (info.flags & LVFI_PARTIAL) != 0, (info.flags & LVFI_WRAP) != 0);
}

static INT_PTR OnResultsNotify(HWND dialog, NMHDR* header)
{
    switch (header->code) {
    case NM_DBLCLK:
        OnGoto(dialog);
        return FALSE;
    case LVN_GETDISPINFOA:
        // The list holds no texts of its own; each row is filled in from the results when the list
        // asks for it.
        ShowSearchRow(StateOf(dialog).results, reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW: {
        bool wide = header->code == LVN_ODFINDITEMW;
        int row = OnFindRow(dialog, reinterpret_cast<const NMLVFINDITEMA*>(header), wide);
        // A dialog procedure's return value only says that the message was handled. The row, or -1
        // for none, has to travel back through DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, row);
        return TRUE;
    }
    }
    return FALSE;
}

static INT_PTR CALLBACK SearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnSearchInit(dialog, lParam);
    case WM_COMMAND:
        // The notification code in the high word is dropped, so commands are told apart by id
        // alone. Notices from the text box match no case and are left unhandled.
        return OnSearchCommand(dialog, LOWORD(wParam));
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // The scope tree goes first: its branches are filled on expanding and emptied on
        // collapsing. MirrorNotify gives false for other controls, which lets the list's notices
        // through.
        if (MirrorNotify(GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE), header))
            return TRUE;
        if (header->idFrom == IDC_SEARCH_RESULTS)
            return OnResultsNotify(dialog, header);
        return FALSE;
    }
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR SearchDialog(HWND owner)
{
    // The dialog is modal, so DialogBoxParamA returns only after it has closed and this local
    // outlives every use through StateOf. The rows are freed with it.
    SearchDialogState state;
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_SEARCH), owner, SearchDialogProc,
                           reinterpret_cast<LPARAM>(&state));
}

// Any row number may be passed, including the -1 of an empty selection. With three rows, 0 to 2
// give a record and everything else gives null.
NodeRecord* SearchRowRecord(HWND dialog, int row)
{
    const std::vector<SearchRow>& rows = StateOf(dialog).results.rows;
    return row >= 0 && (size_t)row < rows.size() ? rows[row].record : nullptr;
}

LRESULT SearchBooks(HWND, WPARAM, LPARAM)
{
    // Done before the dialog opens, because the walk matches the text held in the records and not
    // what the editor shows.
    CommitTextBox();
    if (!FirstBookRecord())
        return 0;
    RequestStatusText(Store().owner, "");
    SearchDialog(Store().owner);
    RequestStatusRefresh(Store().owner);
    return 0;
}
