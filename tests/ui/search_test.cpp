// Search across the open books: the dialog opened by the command, driven from
// the test inside its modal loop; what is found where, the rows, going to a
// result, the two messages, collapsing, Reset, and a very deep book.
#include "treetests.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kBookHint = "Search <Ctrl+T>, New book <Ctrl+B>, Open book <Ctrl+O>, Close book "
                              "<Ctrl+W>, New section <Ctrl+1>, New note <Ctrl+2>";

// Home {Milk Run, Cafe list}; Work {Plans {2004 {Budget}, Trip}, Archive, Groceries}.
struct SearchTree {
    HTREEITEM home, milkRun, cafeList;
    HTREEITEM work, plans, y2004, budget, trip, archive, groceries;
};

SearchTree MakeSearchTree()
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
    HTREEITEM item;
};

HWND ResultList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_SEARCH_RESULTS);
}

int RowCount(HWND dialog)
{
    return (int)SendMessageA(ResultList(dialog), LVM_GETITEMCOUNT, 0, 0);
}

std::vector<Row> Rows(HWND dialog)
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
        row.item = (HTREEITEM)item.lParam;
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

std::vector<std::string> RowTitles(HWND dialog)
{
    std::vector<std::string> titles;
    for (const Row& row : Rows(dialog))
        titles.push_back(row.title);
    return titles;
}

// A click of the real button: it takes the focus and reports BN_CLICKED.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Types the text and clicks Start.
void Search(HWND dialog, const char* text)
{
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, text);
    Click(dialog, IDC_SEARCH_START);
}

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

std::string ControlText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void SelectRow(HWND dialog, int index)
{
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(ResultList(dialog), LVM_SETITEMSTATE, index, (LPARAM)&state);
}

// Enter as the dialog's loop hands it over, to the control with the focus.
void PressEnter(HWND dialog)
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
std::vector<ShownDialog> WithSearchDialog(const std::function<void(HWND)>& steps, int boxes = 0,
                                          bool cancel = true)
{
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        steps(dialog);
        if (cancel)
            PressButton(dialog, IDCANCEL);
    });
    for (int box = 0; box < boxes; box++)
        answerer.Press(IDOK);
    SearchBooks(MainWindow, 0, 0);
    return answerer.shown;
}

class SearchTest : public OrganiserTest {};

TEST_F(SearchTest, DoesNothingWithoutBooks)
{
    std::vector<ShownDialog> shown = WithSearchDialog([](HWND) {});
    EXPECT_TRUE(shown.empty());
}

TEST_F(SearchTest, OpensWithItsInitialStateAndTheBooksAndSectionsAsScope)
{
    SearchTree t = MakeSearchTree();
    Select(t.work);
    SetFocus(TreeControl);
    RefreshStatusText();
    ASSERT_EQ(StatusText(), kBookHint);
    std::string statusInside = "not seen";
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        statusInside = StatusText();
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), MainWindow);
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Collapse");
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_SELECTED));
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_ALL));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TITLES));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TEXTS));
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_CASE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TEXT), "");
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_GETLIMITTEXT, 0, 0), 50);
        EXPECT_EQ(RowCount(dialog), 0);
        EXPECT_EQ((COLORREF)SendMessageA(ResultList(dialog), LVM_GETTEXTCOLOR, 0, 0),
                  RGB(0, 0, 255));
        const char* headers[] = {"Found item", "Location"};
        for (int index = 0; index < 2; index++) {
            char text[64] = "";
            LVCOLUMNA column = {};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            SendMessageA(ResultList(dialog), LVM_GETCOLUMNA, index, (LPARAM)&column);
            EXPECT_STREQ(text, headers[index]);
        }
        // Books and sections, no notes; the selected book chosen.
        HWND scope = GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE);
        std::vector<std::string> scopeItems;
        for (HTREEITEM item = TreeView_GetRoot(scope); item;
             item = TreeView_GetNextItem(scope, item, TVGN_NEXT)) {
            char text[TITLE_BUFFER] = "";
            TVITEMA read = {};
            read.mask = TVIF_TEXT;
            read.hItem = item;
            read.pszText = text;
            read.cchTextMax = sizeof text;
            TreeView_GetItem(scope, &read);
            scopeItems.push_back(text);
            int children = 0;
            for (HTREEITEM child = TreeView_GetChild(scope, item); child;
                 child = TreeView_GetNextItem(scope, child, TVGN_NEXT))
                children++;
            scopeItems.push_back(std::to_string(children));
        }
        EXPECT_EQ(scopeItems, (std::vector<std::string>{"Home", "0", "Work", "2"}));
        TVITEMA chosen = {};
        chosen.mask = TVIF_PARAM;
        chosen.hItem = TreeView_GetSelection(scope);
        ASSERT_NE(chosen.hItem, (HTREEITEM)NULL);
        TreeView_GetItem(scope, &chosen);
        EXPECT_EQ((HTREEITEM)chosen.lParam, t.work);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Search text in books/sections");
    EXPECT_EQ(statusInside, "");
    EXPECT_EQ(StatusText(), kBookHint);
}

struct ControlCase {
    int id;
    const char* className;
    const char* text;
    DWORD style; // bits that must be set
};

const DWORD kCheckBox = BS_CHECKBOX | WS_TABSTOP;
const DWORD kRadio = BS_RADIOBUTTON; // checking a radio button moves WS_TABSTOP to it
const ControlCase kControls[] = {
    {IDC_SEARCH_RESULTS_LABEL, "Static", "Result of searches:", SS_LEFT},
    {IDC_SEARCH_RESULTS, "SysListView32", "",
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER},
    {IDC_SEARCH_GOTO, "Button", "Goto", BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_SEARCH_TOGGLE, "Button", "Collapse", BS_RADIOBUTTON | BS_PUSHLIKE},
    {IDC_SEARCH_TEXT_GROUP, "Button", "Text to search for", BS_GROUPBOX},
    {IDC_SEARCH_TEXT, "Edit", "", WS_TABSTOP},
    {IDC_SEARCH_CASE, "Button", "Case sensitive", kCheckBox},
    {IDC_SEARCH_START, "Button", "Start", BS_PUSHBUTTON | WS_TABSTOP},
    {IDC_SEARCH_WHERE, "Button", "Where to search", BS_GROUPBOX},
    {IDC_SEARCH_SELECTED, "Button", "Selected book/section:", kRadio},
    {IDC_SEARCH_ALL, "Button", "All books", kRadio},
    {IDC_SEARCH_SCOPE_TREE, "SysTreeView32", "",
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP},
    {IDC_SEARCH_TITLES, "Button", "In notes' titles", kCheckBox},
    {IDC_SEARCH_TEXTS, "Button", "In note's text", kCheckBox},
    {IDC_SEARCH_RESET, "Button", "Reset", BS_PUSHBUTTON | WS_TABSTOP},
};

TEST_F(SearchTest, CarriesEveryControlAndOpensWithTheFocusInTheSearchBox)
{
    MakeSearchTree();
    HWND focus = NULL, searchBox = NULL;
    RECT client = {}, size = {0, 0, 285, 214};
    WithSearchDialog([&](HWND dialog) {
        for (const ControlCase& c : kControls) {
            HWND control = GetDlgItem(dialog, c.id);
            ASSERT_NE(control, (HWND)NULL) << c.id;
            char name[64] = "";
            GetClassNameA(control, name, sizeof name);
            EXPECT_STREQ(name, c.className) << c.id;
            EXPECT_EQ(ControlText(dialog, c.id), c.text) << c.id;
            DWORD style = (DWORD)GetWindowLongA(control, GWL_STYLE);
            EXPECT_EQ(style & c.style, c.style) << c.id;
            if (strcmp(c.className, "Button") == 0) {
                EXPECT_EQ(style & BS_TYPEMASK, c.style & BS_TYPEMASK) << c.id;
            }
        }
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &size);
        focus = GetFocus();
        searchBox = GetDlgItem(dialog, IDC_SEARCH_TEXT);
    });
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_EQ(focus, searchBox);
}

struct MatchCase {
    const char* what;
    const char* word;
    bool inTitles;
    bool inTexts;
    bool caseSensitive;
    std::vector<std::string> found; // in tree order
};

const MatchCase kMatchCases[] = {
    {"titles and texts without regard to case",
     "milk",
     true,
     true,
     false,
     {"Milk Run", "Groceries"}},
    {"a lower-case word misses a text in capitals; titles ignore case",
     "milk",
     true,
     true,
     true,
     {"Milk Run"}},
    {"the word as the text has it", "MILK", true, true, true, {"Milk Run", "Groceries"}},
    {"titles only", "milk", true, false, false, {"Milk Run"}},
    {"texts only", "milk", false, true, false, {"Groceries"}},
    {"0xC9 finds 0xE9 without regard to case",
     "CAF\xC9",
     true,
     true,
     false,
     {"Caf\xE9 list", "Trip"}},
    {"0xE9 finds 0xE9 without regard to case",
     "caf\xE9",
     true,
     true,
     false,
     {"Caf\xE9 list", "Trip"}},
    {"0xE9 as typed finds the text", "caf\xE9", true, true, true, {"Caf\xE9 list", "Trip"}},
    {"0xC9 as typed misses the lower-case text", "CAF\xC9", true, true, true, {"Caf\xE9 list"}},
    {"title and text both match: listed once", "budget", true, true, false, {"Budget"}},
    {"a book's description", "goals", true, true, false, {"Work"}},
    {"sections' descriptions", "IDEA", true, true, false, {"Plans", "Trip", "Archive"}},
};

TEST_F(SearchTest, AllBooksFindWhatTheOptionsAskFor)
{
    MakeSearchTree();
    for (const MatchCase& c : kMatchCases) {
        std::vector<std::string> found;
        std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            EXPECT_FALSE(Enabled(dialog, IDC_SEARCH_SCOPE_TREE)) << c.what;
            if (!c.inTitles)
                Click(dialog, IDC_SEARCH_TITLES);
            if (!c.inTexts)
                Click(dialog, IDC_SEARCH_TEXTS);
            if (c.caseSensitive)
                Click(dialog, IDC_SEARCH_CASE);
            Search(dialog, c.word);
            found = RowTitles(dialog);
        });
        EXPECT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
}

struct LocationCase {
    const char* word;
    const char* title;
    const char* location;
    int image;
};

const LocationCase kLocationCases[] = {
    {"work", "Work", "", IMAGE_BOOK},
    {"plans", "Plans", "Work\\", IMAGE_SECTION},
    {"2004", "2004", "Work\\Plans\\", IMAGE_SECTION},
    {"money", "Budget", "Work\\Plans\\2004\\", IMAGE_NOTE},
};

TEST_F(SearchTest, RowsCarryTitleImageLocationAndItem)
{
    SearchTree t = MakeSearchTree();
    const HTREEITEM items[] = {t.work, t.plans, t.y2004, t.budget};
    for (size_t i = 0; i < 4; i++) {
        const LocationCase& c = kLocationCases[i];
        std::vector<Row> rows;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, c.word);
            rows = Rows(dialog);
        });
        ASSERT_EQ(rows.size(), 1u) << c.word;
        EXPECT_EQ(rows[0].title, c.title);
        EXPECT_EQ(rows[0].location, c.location);
        EXPECT_EQ(rows[0].image, c.image) << c.word;
        EXPECT_EQ(rows[0].item, items[i]) << c.word;
    }
}

// Rows as "title @ location".
std::vector<std::string> RowsWithPlaces(HWND dialog)
{
    std::vector<std::string> rows;
    for (const Row& row : Rows(dialog))
        rows.push_back(row.title + " @ " + row.location);
    return rows;
}

// The last column fills the rest of the list; the first one grows to its rows.
TEST_F(SearchTest, TheFoundItemColumnIsSizedToTheRowsAfterASearch)
{
    SearchTree t = MakeSearchTree();
    const char* longTitle = "A note with a title far wider than its column header";
    AddNode(t.home, KIND_NOTE, longTitle, "");
    int width = 0, needed = 0;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "wider");
        width = (int)SendMessageA(ResultList(dialog), LVM_GETCOLUMNWIDTH, 0, 0);
        needed = (int)SendMessageA(ResultList(dialog), LVM_GETSTRINGWIDTHA, 0, (LPARAM)longTitle);
    });
    EXPECT_GT(needed, 0);
    EXPECT_GT(width, needed);
}

TEST_F(SearchTest, ASectionsScopeHoldsItselfAndItsBranchOnly)
{
    SearchTree t = MakeSearchTree();
    struct {
        HTREEITEM scope;
        const char* word;
        std::vector<std::string> rows;
    } const cases[] = {
        {t.plans, "idea", {"Plans @ Work\\", "Trip @ Work\\Plans\\"}},
        {t.y2004, "e", {"Budget @ Work\\Plans\\2004\\"}},
        {t.archive, "idea", {"Archive @ Work\\"}},
    };
    for (const auto& c : cases) {
        Select(c.scope);
        std::vector<std::string> found;
        std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
            EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_SCOPE_TREE));
            Search(dialog, c.word);
            found = RowsWithPlaces(dialog);
        });
        EXPECT_EQ(shown.size(), 1u) << c.word;
        EXPECT_EQ(found, c.rows) << c.word;
    }
}

TEST_F(SearchTest, WithANoteSelectedNoScopeIsChosenAndTheSearchEndsSilently)
{
    SearchTree t = MakeSearchTree();
    Select(t.groceries);
    int rows = -1;
    HTREEITEM chosen = t.groceries;
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        chosen = TreeView_GetSelection(GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE));
        Search(dialog, "milk");
        rows = RowCount(dialog);
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_START));
    });
    EXPECT_EQ(chosen, (HTREEITEM)NULL);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(shown.size(), 1u);
}

struct MessageCase {
    const char* what;
    bool bothOff;
    const char* word;
    const char* text;
    const char* caption;
};

const MessageCase kMessageCases[] = {
    {"neither titles nor texts", true, "milk", "Choose to search note text or note title",
     "Quillory"},
    {"no item holds the word", false, "zebra", "Nothing found!", "End of search"},
};

TEST_F(SearchTest, WarnsWhenThereIsNothingToSearchOrNothingFound)
{
    MakeSearchTree();
    for (const MessageCase& c : kMessageCases) {
        HWND searchDialog = NULL;
        int rows = -1;
        bool startFocused = false;
        std::vector<ShownDialog> shown = WithSearchDialog(
            [&](HWND dialog) {
                searchDialog = dialog;
                Click(dialog, IDC_SEARCH_ALL);
                if (c.bothOff) {
                    Click(dialog, IDC_SEARCH_TITLES);
                    Click(dialog, IDC_SEARCH_TEXTS);
                }
                Search(dialog, c.word);
                rows = RowCount(dialog);
                startFocused = GetFocus() == GetDlgItem(dialog, IDC_SEARCH_START);
            },
            1);
        ASSERT_EQ(shown.size(), 2u) << c.what;
        EXPECT_EQ(shown[1].text, c.text);
        EXPECT_EQ(shown[1].caption, c.caption);
        EXPECT_EQ(shown[1].icon, (UINT)MB_ICONWARNING) << c.what;
        EXPECT_EQ(shown[1].buttons, (UINT)MB_OK) << c.what;
        EXPECT_EQ(shown[1].owner, searchDialog) << c.what;
        EXPECT_EQ(rows, 0) << c.what;
        EXPECT_TRUE(startFocused) << c.what;
    }
}

TEST_F(SearchTest, AnEmptySearchTextDoesNothing)
{
    MakeSearchTree();
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "");
        EXPECT_EQ(RowCount(dialog), 0);
    });
    EXPECT_EQ(shown.size(), 1u);
}

// Once the dialog's loop has run on, whether the dialog is still up; then
// it is cancelled.
HWND LaterDialog;
bool LaterOpen;

void CALLBACK CheckStillOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    LaterOpen = IsWindow(LaterDialog) && IsWindowVisible(LaterDialog);
    if (LaterOpen)
        PressButton(LaterDialog, IDCANCEL);
}

TEST_F(SearchTest, GotoAndDoubleClickSelectTheItemAndKeepTheDialog)
{
    SearchTree t = MakeSearchTree();
    Select(t.home);
    std::vector<HTREEITEM> selected;
    std::vector<std::string> shownTexts;
    LaterOpen = false;
    WithSearchDialog(
        [&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, "milk");
            ASSERT_EQ(RowCount(dialog), 2);

            Click(dialog, IDC_SEARCH_GOTO); // no row selected: nothing
            selected.push_back(SelectedItem());

            SelectRow(dialog, 1);
            Click(dialog, IDC_SEARCH_GOTO);
            selected.push_back(SelectedItem());
            shownTexts.push_back(TextBoxText());

            RECT rect = {};
            rect.left = LVIR_LABEL;
            SendMessageA(ResultList(dialog), LVM_GETITEMRECT, 0, (LPARAM)&rect);
            LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            PostMessageA(ResultList(dialog), WM_LBUTTONUP, 0, point);
            SendMessageA(ResultList(dialog), WM_LBUTTONDOWN, MK_LBUTTON, point);
            PumpMessages();
            SendMessageA(ResultList(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            SendMessageA(ResultList(dialog), WM_LBUTTONUP, 0, point);
            selected.push_back(SelectedItem());
            shownTexts.push_back(TextBoxText());
            LaterDialog = dialog;
            SetTimer(NULL, 0, 100, CheckStillOpen);
        },
        0, false);
    EXPECT_EQ(selected, (std::vector<HTREEITEM>{t.home, t.groceries, t.milkRun}));
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"buy MILK and bread", "weekly"}));
    EXPECT_TRUE(LaterOpen);
}

struct EnterCase {
    const char* what;
    int focus;
    bool searches;
};

const EnterCase kEnterCases[] = {
    {"the search box", IDC_SEARCH_TEXT, true},
    {"Start", IDC_SEARCH_START, true},
    {"a check box", IDC_SEARCH_CASE, false},
    {"the scope choice", IDC_SEARCH_ALL, false},
};

TEST_F(SearchTest, EnterSearchesFromTheSearchBoxAndStartOnly)
{
    MakeSearchTree();
    for (const EnterCase& c : kEnterCases) {
        int rows = -1;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "milk");
            SetFocus(GetDlgItem(dialog, c.focus));
            PressEnter(dialog);
            rows = RowCount(dialog);
        });
        EXPECT_EQ(rows, c.searches ? 2 : 0) << c.what;
    }
}

TEST_F(SearchTest, StartDoesNothingWithoutTheFocus)
{
    MakeSearchTree();
    int rows = -1;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "milk");
        SetFocus(GetDlgItem(dialog, IDC_SEARCH_CASE));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_START, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, IDC_SEARCH_START));
        rows = RowCount(dialog);
    });
    EXPECT_EQ(rows, 0);
}

TEST_F(SearchTest, EnterInTheResultListGoesToTheSelectedRow)
{
    SearchTree t = MakeSearchTree();
    Select(t.home);
    int rows = -1;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        SelectRow(dialog, 1);
        SetFocus(ResultList(dialog));
        PressEnter(dialog);
        rows = RowCount(dialog);
    });
    EXPECT_EQ(rows, 2); // no new search
    EXPECT_EQ(SelectedItem(), t.groceries);
}

const int kCollapsedOff[] = {IDC_SEARCH_TEXT, IDC_SEARCH_TITLES, IDC_SEARCH_TEXTS,
                             IDC_SEARCH_CASE, IDC_SEARCH_START,  IDC_SEARCH_RESET};

TEST_F(SearchTest, CollapseKeepsTheResultsAndExpandRestoresTheSize)
{
    MakeSearchTree();
    WithSearchDialog([&](HWND dialog) {
        RECT full, list, collapsed, restored;
        GetWindowRect(dialog, &full);
        GetWindowRect(ResultList(dialog), &list);

        Click(dialog, IDC_SEARCH_TOGGLE);
        GetWindowRect(dialog, &collapsed);
        EXPECT_EQ(collapsed.left, full.left);
        EXPECT_EQ(collapsed.top, full.top);
        EXPECT_EQ(collapsed.right, full.right);
        EXPECT_EQ(collapsed.bottom, list.bottom + 5);
        for (int id : kCollapsedOff)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_GOTO));
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_RESULTS));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Expand");

        Click(dialog, IDC_SEARCH_TOGGLE);
        GetWindowRect(dialog, &restored);
        EXPECT_TRUE(EqualRect(&restored, &full));
        for (int id : kCollapsedOff)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Collapse");
    });
}

TEST_F(SearchTest, ResetEmptiesTextAndListAndDisablesGotoUntilTheNextSearch)
{
    MakeSearchTree();
    std::vector<bool> gotoEnabled;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        EXPECT_EQ(RowCount(dialog), 2);
        Click(dialog, IDC_SEARCH_RESET);
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TEXT), "");
        EXPECT_EQ(RowCount(dialog), 0);
        gotoEnabled.push_back(Enabled(dialog, IDC_SEARCH_GOTO));
        Search(dialog, "milk");
        gotoEnabled.push_back(Enabled(dialog, IDC_SEARCH_GOTO));
    });
    EXPECT_EQ(gotoEnabled, (std::vector<bool>{false, true}));
}

// What the result list is told while a search fills it.
std::vector<std::string> ListEvents;
WNDPROC ListProc;

LRESULT CALLBACK WatchList(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETREDRAW)
        ListEvents.push_back(wParam ? "redraw on" : "redraw off");
    if (message == LVM_INSERTITEMA)
        ListEvents.push_back(GetCursor() == BusyCursor ? "row, busy" : "row, not busy");
    return CallWindowProcA(ListProc, list, message, wParam, lParam);
}

TEST_F(SearchTest, RowsGoInWithRedrawOffAndTheWaitCursorUp)
{
    MakeSearchTree();
    ListEvents.clear();
    HCURSOR after = NULL;
    WithSearchDialog([&](HWND dialog) {
        ListProc =
            (WNDPROC)SetWindowLongPtrA(ResultList(dialog), GWLP_WNDPROC, (LONG_PTR)WatchList);
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        after = GetCursor();
        SetWindowLongPtrA(ResultList(dialog), GWLP_WNDPROC, (LONG_PTR)ListProc);
    });
    EXPECT_EQ(ListEvents,
              (std::vector<std::string>{"redraw off", "row, busy", "row, busy", "redraw on"}));
    EXPECT_NE(after, BusyCursor);
}

TEST_F(SearchTest, FindsTheNoteAtTheBottomOfATenThousandLevelBook)
{
    const int depth = 10000;
    HTREEITEM parent = AddBook("Deep", "", "C:\\books\\Deep.QY");
    for (int level = 0; level < depth; level++)
        parent = AddNode(parent, KIND_SECTION, "s", "");
    HTREEITEM bottom = AddNode(parent, KIND_NOTE, "bottom", "end");
    std::string expected = "Deep\\";
    for (int level = 0; level < depth; level++)
        expected += "s\\";
    std::vector<Row> rows;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "BOTTOM");
        rows = Rows(dialog);
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item, bottom);
    EXPECT_EQ(rows[0].location.size(), expected.size());
    EXPECT_TRUE(rows[0].location == expected);
}

// While alive, the address space has no free run longer than 64 KB: every
// run is reserved and then every eighth 64 KB piece given back. Small blocks
// can still be had; a block of a megabyte cannot.
class FragmentedAddressSpace {
  public:
    FragmentedAddressSpace()
    {
        for (;;) {
            void* piece = VirtualAlloc(NULL, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
            if (!piece)
                break;
            pieces_.push_back(piece);
        }
        for (size_t at = 0; at < pieces_.size(); at += 8) {
            VirtualFree(pieces_[at], 0, MEM_RELEASE);
            pieces_[at] = NULL;
        }
    }
    ~FragmentedAddressSpace()
    {
        for (void* piece : pieces_)
            if (piece)
                VirtualFree(piece, 0, MEM_RELEASE);
    }
    size_t Pieces() const
    {
        return pieces_.size();
    }

  private:
    std::vector<void*> pieces_;
};

TEST_F(SearchTest, OutOfMemoryStopsTheSearchKeepsTheRowsAndSaysSo)
{
    AddBook("Alpha", "", "C:\\books\\Alpha.QY");
    HTREEITEM first = AddNode(TreeView_GetRoot(TreeControl), KIND_NOTE, "match first", "");
    HTREEITEM parent = AddBook("Heavy", "", "C:\\books\\Heavy.QY");
    const std::string longTitle(258, 'h');
    for (int level = 0; level < 4000; level++)
        parent = AddNode(parent, KIND_SECTION, longTitle.c_str(), "");
    AddNode(parent, KIND_NOTE, "match deep", "");
    std::vector<Row> rows;
    HWND searchDialog = NULL;
    size_t pieces = 0;
    std::vector<ShownDialog> shown = WithSearchDialog(
        [&](HWND dialog) {
            searchDialog = dialog;
            Click(dialog, IDC_SEARCH_ALL);
            SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "match");
            {
                FragmentedAddressSpace fragmented;
                pieces = fragmented.Pieces();
                Click(dialog, IDC_SEARCH_START);
            }
            rows = Rows(dialog);
        },
        1);
    EXPECT_GT(pieces, 1000u);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item, first);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text,
              "Not enough memory to search further.\n\nThe items found so far are listed.");
    EXPECT_EQ(shown[1].caption, "Quillory");
    EXPECT_EQ(shown[1].icon, 0u);
    EXPECT_EQ(shown[1].buttons, (UINT)MB_OK);
    EXPECT_EQ(shown[1].owner, searchDialog);
}

} // namespace
