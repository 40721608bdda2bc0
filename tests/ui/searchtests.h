// What the search tests share: a small pair of books, the search dialog
// opened by the command and driven from inside its modal loop, and its result
// rows read back.
#pragma once

#include "treetests.h"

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
    NodeRecord* item;
};

inline HWND ResultList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_SEARCH_RESULTS);
}

inline int RowCount(HWND dialog)
{
    return (int)SendMessageA(ResultList(dialog), LVM_GETITEMCOUNT, 0, 0);
}

inline std::vector<Row> Rows(HWND dialog)
{
    std::vector<Row> rows;
    static char text[40000];
    for (int index = 0; index < RowCount(dialog); index++) {
        Row row;
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        text[0] = 0;
        SendMessageA(ResultList(dialog), LVM_GETITEMA, 0, (LPARAM)&item);
        row.title = text;
        row.image = item.iImage;
        row.item = (NodeRecord*)item.lParam;
        LVITEMA column = {};
        column.mask = LVIF_TEXT;
        column.iItem = index;
        column.iSubItem = 1;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        text[0] = 0;
        SendMessageA(ResultList(dialog), LVM_GETITEMA, 0, (LPARAM)&column);
        row.location = text;
        rows.push_back(row);
    }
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
