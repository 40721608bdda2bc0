// What the search tests share: a small pair of books, the search dialog
// opened by the command and driven from inside its modal loop, and its result
// rows read back.
#pragma once

#include "treetests.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

// Home {Milk Run, Cafe list}; Work {Plans {2004 {Budget}, Trip}, Archive, Groceries}.
struct SearchTree {
    NodeRecord *home, *milkRun, *cafeList;
    NodeRecord *work, *plans, *y2004, *budget, *trip, *archive, *groceries;
};

inline SearchTree MakeSearchTree()
{
    SearchTree t;
    t.work = AddBook("Work", "Yearly goals", "C:\\books\\Work.QY");
    t.plans = AddNode(t.work, KIND_SECTION, "Plans", "Ideas for the year");
    t.y2004 = AddNode(t.plans, KIND_SECTION, "2004", "");
    t.budget = AddNode(t.y2004, KIND_NOTE, "Budget", "budget: MONEY matters");
    t.trip = AddNode(t.plans, KIND_NOTE, "Trip", "Visit the caf\xE9, an idea");
    t.archive = AddNode(t.work, KIND_SECTION, "Archive", "no ideas left");
    t.groceries = AddNode(t.work, KIND_NOTE, "Groceries", "buy MILK and bread");
    t.home = AddBook("Home", "", "C:\\books\\Home.QY");
    t.milkRun = AddNode(t.home, KIND_NOTE, "Milk Run", "weekly");
    t.cafeList = AddNode(t.home, KIND_NOTE, "Caf\xE9 list", "");
    return t;
}

struct Row {
    std::string title;
    std::string location;
    int image;
    NodeRecord* record;
};

inline HWND ResultList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_SEARCH_RESULTS);
}

inline int RowCount(HWND dialog)
{
    return (int)SendMessageA(ResultList(dialog), LVM_GETITEMCOUNT, 0, 0);
}

// A column's text of a row, as the list gives it (it asks the dialog).
inline std::string RowText(HWND dialog, int index, int column)
{
    static char text[40000];
    text[0] = 0;
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(ResultList(dialog), LVM_GETITEMTEXTA, index, (LPARAM)&item);
    return item.pszText;
}

inline Row ReadRow(HWND dialog, int index)
{
    Row row;
    row.title = RowText(dialog, index, 0);
    row.location = RowText(dialog, index, 1);
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = -1;
    SendMessageA(ResultList(dialog), LVM_GETITEMA, 0, (LPARAM)&item);
    row.image = item.iImage;
    row.record = SearchRowRecord(dialog, index);
    return row;
}

inline std::vector<Row> Rows(HWND dialog)
{
    std::vector<Row> rows;
    for (int index = 0; index < RowCount(dialog); index++)
        rows.push_back(ReadRow(dialog, index));
    return rows;
}

inline std::vector<std::string> RowTitles(HWND dialog)
{
    std::vector<std::string> titles;
    for (const Row& row : Rows(dialog))
        titles.push_back(row.title);
    return titles;
}

// A click of the real button: it takes the focus and reports BN_CLICKED.
inline void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Types the text and clicks Start.
inline void Search(HWND dialog, const char* text)
{
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, text);
    Click(dialog, IDC_SEARCH_START);
}

inline bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

inline bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

inline std::string ControlText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline void SelectRow(HWND dialog, int index)
{
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(ResultList(dialog), LVM_SETITEMSTATE, index, (LPARAM)&state);
}

// Enter as the dialog's loop hands it over, to the control with the focus.
inline void PressEnter(HWND dialog)
{
    MSG key = {};
    key.hwnd = GetFocus();
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    IsDialogMessageA(dialog, &key);
}

// Opens Search as the command does and runs the steps in the open dialog,
// which is then cancelled (unless the steps leave that to a later check).
// Each message box that opens meanwhile is answered with OK. shown[0] is the
// search dialog, the message boxes follow.
inline std::vector<ShownDialog> WithSearchDialog(const std::function<void(HWND)>& steps,
                                                 int boxes = 0, bool cancel = true)
{
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        steps(dialog);
        if (cancel)
            PressButton(dialog, IDCANCEL);
    });
    for (int box = 0; box < boxes; box++)
        answerer.Press(IDOK);
    SearchBooks(Main().window, 0, 0);
    return answerer.shown;
}

// Rows as "title @ location".
inline std::vector<std::string> RowsWithPlaces(HWND dialog)
{
    std::vector<std::string> rows;
    for (const Row& row : Rows(dialog))
        rows.push_back(row.title + " @ " + row.location);
    return rows;
}

// The widths a plain report list, styled, placed and filled as the result
// list is, gives its columns sized to their headers when it opens and again
// once it has its rows.
inline std::vector<int> PlainListWidths(HWND dialog)
{
    HWND results = ResultList(dialog);
    RECT place;
    GetWindowRect(results, &place);
    MapWindowPoints(NULL, dialog, (POINT*)&place, 2);
    DWORD style = (DWORD)GetWindowLongA(results, GWL_STYLE) & ~(DWORD)LVS_OWNERDATA;
    HWND plain = CreateWindowExA(GetWindowLongA(results, GWL_EXSTYLE), WC_LISTVIEWA, "", style,
                                 place.left, place.top, place.right - place.left,
                                 place.bottom - place.top, dialog, NULL, NULL, NULL);
    SendMessageA(plain, WM_SETFONT, SendMessageA(results, WM_GETFONT, 0, 0), FALSE);
    const char* headers[] = {"Found item", "Location"};
    for (int index = 0; index < 2; index++) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_SUBITEM;
        column.pszText = (char*)headers[index];
        column.iSubItem = index;
        SendMessageA(plain, LVM_INSERTCOLUMNA, index, (LPARAM)&column);
    }
    for (int index = 0; index < 2; index++)
        SendMessageA(plain, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE_USEHEADER);
    SendMessageA(plain, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)Store().images);
    for (const Row& row : Rows(dialog)) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = INT_MAX;
        item.pszText = (char*)row.title.c_str();
        item.iImage = row.image;
        item.iItem = (int)SendMessageA(plain, LVM_INSERTITEMA, 0, (LPARAM)&item);
        item.mask = LVIF_TEXT;
        item.iSubItem = 1;
        item.pszText = (char*)row.location.c_str();
        SendMessageA(plain, LVM_SETITEMA, 0, (LPARAM)&item);
    }
    std::vector<int> widths;
    for (int index = 0; index < 2; index++) {
        SendMessageA(plain, LVM_SETCOLUMNWIDTH, index, LVSCW_AUTOSIZE_USEHEADER);
        widths.push_back((int)SendMessageA(plain, LVM_GETCOLUMNWIDTH, index, 0));
    }
    DestroyWindow(plain);
    return widths;
}

inline std::vector<int> ResultWidths(HWND dialog)
{
    return {(int)SendMessageA(ResultList(dialog), LVM_GETCOLUMNWIDTH, 0, 0),
            (int)SendMessageA(ResultList(dialog), LVM_GETCOLUMNWIDTH, 1, 0)};
}
