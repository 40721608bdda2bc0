// The search dialog itself: its controls and first state, the two messages,
// going to a result while the dialog stays open (the last of thousands too),
// Enter, typing a title in the list, Collapse and Expand, and Reset.
#include "searchtests.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the real search dialog from inside its modal loop. A test builds its records, then hands
// WithSearchDialog a lambda that clicks, types and reads while the dialog is up; the call returns
// once the dialog has closed, and what the lambda captured is compared after that. Captured locals
// start from values that no good run leaves, so a lambda that stops early still fails the test. An
// ASSERT inside a lambda leaves only the lambda, so the dialog is still cancelled afterwards. The
// Win32 callbacks cannot capture, so they share state with their tests through variables of this
// namespace.
const char* const kBookHint =
    "Search <Ctrl+T>, New book <Ctrl+B>, Open book <Ctrl+O>, Close book "
    "<Ctrl+W>, New section <Ctrl+1>, New note <Ctrl+2>, Save all <Ctrl+S>";

class SearchDialogTest : public OrganiserTest {};

TEST_F(SearchDialogTest, OpensWithItsInitialStateAndTheBooksAndSectionsAsScope)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.work);
    // Work is opened in the main tree first because the scope tree copies what is open there; its
    // two sections can then be counted below.
    ASSERT_TRUE(ExpandRecord(t.work));
    SetFocus(Store().tree);
    RefreshStatusText();
    // The hint has to be in place before the dialog opens, or the empty status inside and the
    // hint's return afterwards would prove nothing.
    ASSERT_EQ(StatusText(), kBookHint);
    std::string statusInside = "not seen";
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        statusInside = StatusText();
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), Main().window);
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Collapse");
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_SELECTED));
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_ALL));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TITLES));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TEXTS));
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_CASE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TEXT), "");
        // The edit control itself holds the limit of 50 characters, so longer typing is stopped
        // there.
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_GETLIMITTEXT, 0, 0), 50);
        EXPECT_EQ(RowCount(dialog), 0);
        EXPECT_EQ((COLORREF)SendMessageA(ResultList(dialog), LVM_GETTEXTCOLOR, 0, 0),
                  RGB(0, 0, 255));
        const char* headers[] = {"Found item", "Location"};
        for (int index = 0; index < 2; index++) {
            // The buffer starts empty, so a column that does not exist compares as "" and fails
            // against its header.
            char text[64] = "";
            LVCOLUMNA column = {};
            column.mask = LVCF_TEXT;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            SendMessageA(ResultList(dialog), LVM_GETCOLUMNA, index, (LPARAM)&column);
            EXPECT_STREQ(text, headers[index]);
        }
        // Books and sections, no notes, as the tree shows them open; the
        // selected book chosen.
        HWND scope = GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE);
        std::vector<std::string> scopeItems;
        // TVGN_NEXT walks siblings only, so this loop visits the top-level books. Each one adds
        // its title and then the number of its direct children as text.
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
        // Work has three children in the records, but Groceries is a note and stays out, which
        // leaves Plans and Archive. Home holds only notes and so counts 0.
        EXPECT_EQ(scopeItems, (std::vector<std::string>{"Home", "0", "Work", "2"}));
        // An item of the scope tree carries its NodeRecord in lParam, so the choice is checked by
        // record and not by a title that another book could share.
        TVITEMA chosen = {};
        chosen.mask = TVIF_PARAM;
        chosen.hItem = TreeView_GetSelection(scope);
        ASSERT_NE(chosen.hItem, (HTREEITEM)NULL);
        TreeView_GetItem(scope, &chosen);
        EXPECT_EQ((NodeRecord*)chosen.lParam, t.work);
    });
    // Exactly one window was shown: the search dialog opened without a message box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Search text in books/sections");
    // The status text is empty while the dialog is up, and the hint is back once it has closed.
    EXPECT_EQ(statusInside, "");
    EXPECT_EQ(StatusText(), kBookHint);
}

// One expected control of the dialog. The style is a mask, so extra bits are allowed and a zero
// value such as SS_LEFT demands nothing.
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
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER |
         LVS_OWNERDATA},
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

TEST_F(SearchDialogTest, CarriesEveryControlAndOpensWithTheFocusInTheSearchBox)
{
    MakeSearchTree();
    HWND focus = NULL, searchBox = NULL;
    // The size is given in dialog units. MapDialogRect turns it into pixels for the dialog's font,
    // and since left and top are 0, right and bottom become the expected client width and height.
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
            // Button types are numbers in the low four bits, not separate flags. BS_GROUPBOX is 7
            // and contains the bits of BS_CHECKBOX, 2, so the mask test above would let a group
            // box pass as a check box; the type is therefore compared whole.
            if (strcmp(c.className, "Button") == 0) {
                EXPECT_EQ(style & BS_TYPEMASK, c.style & BS_TYPEMASK) << c.id;
            }
        }
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &size);
        // The focus has to be read while the dialog is up, because closing it moves the focus
        // elsewhere.
        focus = GetFocus();
        searchBox = GetDlgItem(dialog, IDC_SEARCH_TEXT);
    });
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_EQ(focus, searchBox);
}

// A search that ends in a message box. With bothOff the titles and texts boxes are both cleared
// before the search.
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

TEST_F(SearchDialogTest, WarnsWhenThereIsNothingToSearchOrNothingFound)
{
    MakeSearchTree();
    // Each pass opens a new dialog, where titles and texts start checked, so one click on each
    // clears it and nothing carries over from the case before.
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
                // The message box opens inside this call and the answerer presses OK, as the box
                // count of 1 passed below arranges. The rows and the focus are therefore read
                // after the box has gone.
                Search(dialog, c.word);
                rows = RowCount(dialog);
                // The click gave Start the focus, and it must have it again when the message box
                // closes, so that the user can go on from there.
                startFocused = GetFocus() == GetDlgItem(dialog, IDC_SEARCH_START);
            },
            1);
        // The first entry is the search dialog and the second the message box; without this check
        // shown[1] could lie past the end.
        ASSERT_EQ(shown.size(), 2u) << c.what;
        EXPECT_EQ(shown[1].text, c.text);
        EXPECT_EQ(shown[1].caption, c.caption);
        EXPECT_EQ(shown[1].icon, (UINT)MB_ICONWARNING) << c.what;
        EXPECT_EQ(shown[1].buttons, (UINT)MB_OK) << c.what;
        // The box belongs to the search dialog and not to the main window, which keeps the dialog
        // disabled until the box is answered.
        EXPECT_EQ(shown[1].owner, searchDialog) << c.what;
        EXPECT_EQ(rows, 0) << c.what;
        EXPECT_TRUE(startFocused) << c.what;
    }
}

// Once the dialog's loop has run on, whether the dialog is still up; then
// it is cancelled.
HWND LaterDialog;
// Set by the timer callback and read by the test, which clears it first so that an earlier result
// cannot pass for a new one.
bool LaterOpen;

// Runs from the dialog's own message loop after the test's steps have returned, so it sees whether
// Goto or the double click has ended the dialog.
void CALLBACK CheckStillOpen(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed. It was set without a window, so it is known only by the
    // id handed in here.
    KillTimer(NULL, timer);
    LaterOpen = IsWindow(LaterDialog) && IsWindowVisible(LaterDialog);
    // Cancelling is what lets WithSearchDialog return, because the test told it not to cancel the
    // dialog itself.
    if (LaterOpen)
        PressButton(LaterDialog, IDCANCEL);
}

TEST_F(SearchDialogTest, GotoAndDoubleClickSelectTheItemAndKeepTheDialog)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.home);
    // Gathers the main tree's selection after three steps: Goto without a row leaves Home, Goto on
    // row 1 reaches Groceries, and the double click on row 0 reaches Milk Run.
    std::vector<NodeRecord*> selected;
    std::vector<std::string> shownTexts;
    LaterOpen = false;
    WithSearchDialog(
        [&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, "milk");
            ASSERT_EQ(RowCount(dialog), 2);

            Click(dialog, IDC_SEARCH_GOTO); // no row selected: nothing
            selected.push_back(SelectedRecord());

            SelectRow(dialog, 1);
            Click(dialog, IDC_SEARCH_GOTO);
            selected.push_back(SelectedRecord());
            shownTexts.push_back(TextBoxText());

            RECT rect = {};
            // LVM_GETITEMRECT reads from left which part of the row is wanted, and then overwrites
            // the rectangle with the bounds of that part.
            rect.left = LVIR_LABEL;
            SendMessageA(ResultList(dialog), LVM_GETITEMRECT, 0, (LPARAM)&rect);
            LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            // The release is posted before the press is sent, because a list view can wait in a
            // message loop of its own during WM_LBUTTONDOWN until the button comes up. Without a
            // release in the queue the send could hang there.
            PostMessageA(ResultList(dialog), WM_LBUTTONUP, 0, point);
            SendMessageA(ResultList(dialog), WM_LBUTTONDOWN, MK_LBUTTON, point);
            // Empties the queue, so that a release still waiting is not delivered after the second
            // click.
            PumpMessages();
            // The second click is sent and not posted, so the selection and the text can be read
            // straight after it.
            SendMessageA(ResultList(dialog), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            SendMessageA(ResultList(dialog), WM_LBUTTONUP, 0, point);
            selected.push_back(SelectedRecord());
            shownTexts.push_back(TextBoxText());
            LaterDialog = dialog;
            // The steps end here and the dialog's loop runs on; after 100 milliseconds the
            // callback looks at the dialog and cancels it.
            SetTimer(NULL, 0, 100, CheckStillOpen);
        },
        0, false);
    EXPECT_EQ(selected, (std::vector<NodeRecord*>{t.home, t.groceries, t.milkRun}));
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"buy MILK and bread", "weekly"}));
    EXPECT_TRUE(LaterOpen);
}

// The rows' texts and images the list asks the dialog for while the watch is on.
int RowsAsked;
// The dialog's own window procedure while the watch is on; the counting procedure passes its
// messages to it.
WNDPROC DialogProc;

// Counts the requests and then passes every message on, so the dialog still answers the list and
// behaves as it does without the watch.
LRESULT CALLBACK CountRowsAsked(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == LVN_GETDISPINFOA)
        RowsAsked++;
    return CallWindowProcA(DialogProc, dialog, message, wParam, lParam);
}

// Has the list draw itself into a picture of its size, shown or not yet.
void DrawList(HWND list)
{
    RECT client;
    GetClientRect(list, &client);
    WindowDC screen(list);
    HDC canvas = CreateCompatibleDC(screen.Get());
    // The bitmap is made from the window's DC. A new memory DC holds a monochrome bitmap of one
    // pixel, so a bitmap compatible with the canvas would be monochrome too.
    GdiObject<HBITMAP> picture(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    HGDIOBJ previous = SelectObject(canvas, picture.Get());
    // The message is sent, so the drawing, and with it the requests for the rows in view, is over
    // when the call returns.
    SendMessageA(list, WM_PRINTCLIENT, (WPARAM)canvas, PRF_CLIENT);
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back before the canvas
    // and the picture are released.
    SelectObject(canvas, previous);
    DeleteDC(canvas);
}

TEST_F(SearchDialogTest, FiveThousandRowsAreListedAskedForAsShownAndTheLastIsReached)
{
    const int notes = 5000;
    NodeRecord* book = AddBook("Big", "", "C:\\books\\Big.QY");
    NodeRecord* section = AddNode(book, KIND_SECTION, "Inbox", "");
    NodeRecord* last = NULL;
    for (int n = 0; n < notes; n++) {
        // The word "hit" stands only in the texts, so all 5000 rows come from the text search.
        // Counting starts at 0, which makes the last title "Note 4999".
        std::string title = "Note " + std::to_string(n);
        last = AddNode(section, KIND_NOTE, title.c_str(), ("hit " + title).c_str());
    }
    SelectItem(book);
    int rows = 0, asked = 0;
    Row lastRow = {};
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        RowsAsked = 0;
        // The watch covers the search and one drawing of the list, the two moments at which a list
        // could ask for its rows.
        DialogProc = (WNDPROC)SetWindowLongPtrA(dialog, GWLP_WNDPROC, (LONG_PTR)CountRowsAsked);
        Search(dialog, "hit");
        DrawList(ResultList(dialog));
        // The watch ends before ReadRow, because reading a row also makes the list ask the dialog
        // and would add to the count.
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, (LONG_PTR)DialogProc);
        asked = RowsAsked;
        rows = RowCount(dialog);
        lastRow = ReadRow(dialog, notes - 1);
        SelectRow(dialog, notes - 1);
        SendMessageA(ResultList(dialog), LVM_ENSUREVISIBLE, notes - 1, FALSE);
        Click(dialog, IDC_SEARCH_GOTO);
    });
    EXPECT_EQ(rows, notes);
    // At least one request shows that the drawing took place and that the list gets its rows from
    // the dialog; otherwise the upper limit would hold for a list that was never drawn.
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 100); // the rows on screen, not every row
    EXPECT_EQ(lastRow.title, "Note 4999");
    EXPECT_EQ(lastRow.location, "Big\\Inbox\\");
    EXPECT_EQ(lastRow.image, IMAGE_NOTE);
    EXPECT_EQ(lastRow.record, last);
    // The book and the section were never opened: Goto opens just that path.
    EXPECT_EQ(SelectedRecord(), last);
    EXPECT_TRUE(book->childrenShown && section->childrenShown);
    // The 5000 notes plus the book and its section give 5002 items.
    EXPECT_EQ(ItemCount(), (UINT)notes + 2);
    ExpectRecordsFollowTheTree();
    EXPECT_EQ(TextBoxText(), "hit Note 4999");
}

// Budget lies three levels down in a book the user never opened.
TEST_F(SearchDialogTest, GotoOpensOnlyThePathToARowNeverShown)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.home);
    // Budget must have no tree item at the start, or the test would not show that Goto creates the
    // missing path.
    ASSERT_EQ(t.budget->item, (HTREEITEM)NULL);
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        // The case box is off, so "money" finds "MONEY" in Budget's text and nothing else in the
        // two books.
        Search(dialog, "money");
        ASSERT_EQ(RowCount(dialog), 1);
        SelectRow(dialog, 0);
        Click(dialog, IDC_SEARCH_GOTO);
    });
    EXPECT_EQ(SelectedRecord(), t.budget);
    EXPECT_EQ(TextBoxText(), "budget: MONEY matters");
    // These are Budget's ancestors from the book down. Each must have its children filled in and
    // also be expanded, or the selected item would stay hidden.
    for (NodeRecord* open : {t.work, t.plans, t.y2004}) {
        EXPECT_TRUE(open->childrenShown) << Title(open);
        EXPECT_TRUE(TreeView_GetItemState(Store().tree, open->item, TVIS_EXPANDED) & TVIS_EXPANDED)
            << Title(open);
    }
    EXPECT_FALSE(t.home->childrenShown);
    // The books, Work's three children, Plans' two and Budget.
    EXPECT_EQ(ItemCount(), 8u);
    ExpectRecordsFollowTheTree();
}

// The scope tree holds the books and the sections of the branches open in
// the tree; a branch opened in the dialog fills, and a collapse empties it.
TEST_F(SearchDialogTest, TheScopeTreeFillsTheBranchesOpenedInIt)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.home);
    std::vector<std::string> found;
    // TVI_ROOT is no answer that TreeView_GetChild gives, so the checks for NULL fail if the
    // lambda stops before reading.
    HTREEITEM childBefore = TVI_ROOT, childCollapsed = TVI_ROOT;
    std::vector<std::string> opened;
    WithSearchDialog([&](HWND dialog) {
        HWND scope = GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE);
        // Home stands first in the scope tree although MakeSearchTree adds Work first, so Work is
        // the root's next sibling.
        HTREEITEM work = TreeView_GetNextItem(scope, TreeView_GetRoot(scope), TVGN_NEXT);
        ASSERT_EQ(ItemText(scope, work), "Work");
        childBefore = TreeView_GetChild(scope, work);
        TVITEMA button = {};
        // The button is asked for by itself: cChildren is 1 while Work has no child items yet.
        // Without it the user would have nothing to click to fill the branch.
        button.mask = TVIF_CHILDREN;
        button.hItem = work;
        TreeView_GetItem(scope, &button);
        EXPECT_EQ(button.cChildren, 1) << "Work shows its button";
        // Expanding notifies the dialog as a user's click does, which is its chance to add the
        // sections.
        TreeView_Expand(scope, work, TVE_EXPAND);
        for (HTREEITEM child = TreeView_GetChild(scope, work); child;
             child = TreeView_GetNextItem(scope, child, TVGN_NEXT))
            opened.push_back(ItemText(scope, child));
        HTREEITEM plans = TreeView_GetChild(scope, work);
        TreeView_Expand(scope, plans, TVE_EXPAND);
        // The choice of the selected branch is on from the start, so selecting Plans limits the
        // search. "idea" then finds Plans by its own text, "Ideas for the year", and Trip inside
        // it, while Archive's "no ideas left" lies outside.
        TreeView_SelectItem(scope, plans);
        Search(dialog, "idea");
        found = RowsWithPlaces(dialog);
        // The user closes Work again: its items go.
        TreeView_SelectItem(scope, work);
        // The left arrow closes the selected item if it is open, so Work has to be selected first.
        SendMessageA(scope, WM_KEYDOWN, VK_LEFT, 0);
        childCollapsed = TreeView_GetChild(scope, work);
    });
    EXPECT_EQ(childBefore, (HTREEITEM)NULL) << "Work was never opened";
    EXPECT_EQ(opened, (std::vector<std::string>{"Plans", "Archive"}));
    EXPECT_EQ(found, (std::vector<std::string>{"Plans @ Work\\", "Trip @ Work\\Plans\\"}));
    EXPECT_EQ(childCollapsed, (HTREEITEM)NULL);
    EXPECT_FALSE(t.work->childrenShown) << "the main tree stays as it was";
}

// One typed letter and the row it must select in the list of results for "milk".
struct TypingCase {
    char key;
    int selected; // the row, -1 for none
};

const TypingCase kTypingCases[] = {{'g', 1}, {'M', 0}, {'z', -1}};

TEST_F(SearchDialogTest, TypingInTheListSelectsTheRowWhoseTitleBeginsSo)
{
    SearchTree t = MakeSearchTree();
    for (const TypingCase& c : kTypingCases) {
        // -1 is a real answer here, no row selected, so the start value has to be a different one.
        int selected = -2;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, "milk");
            ASSERT_EQ(RowsWithPlaces(dialog),
                      (std::vector<std::string>{"Milk Run @ Home\\", "Groceries @ Work\\"}));
            SetFocus(ResultList(dialog));
            // An owner-data list keeps no titles and has to ask its parent for the row that
            // matches the typed letter. Each letter gets a new dialog, so the list cannot join it
            // to the one before.
            SendMessageA(ResultList(dialog), WM_CHAR, c.key, 1);
            // Starting from -1 includes row 0 in the search, and the list answers -1 when no row
            // is selected.
            selected =
                (int)SendMessageA(ResultList(dialog), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
        });
        EXPECT_EQ(selected, c.selected) << c.key;
    }
    (void)t;
}

// The control that has the focus when Enter is pressed, and whether that starts a search.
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

TEST_F(SearchDialogTest, EnterSearchesFromTheSearchBoxAndStartOnly)
{
    MakeSearchTree();
    for (const EnterCase& c : kEnterCases) {
        int rows = -1;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            // The text is set directly because Search would click Start, which would fill the list
            // and take the focus.
            SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "milk");
            SetFocus(GetDlgItem(dialog, c.focus));
            PressEnter(dialog);
            rows = RowCount(dialog);
        });
        // A search for "milk" gives two rows, Milk Run by its title and Groceries by its text;
        // without a search the new list stays at 0.
        EXPECT_EQ(rows, c.searches ? 2 : 0) << c.what;
    }
}

TEST_F(SearchDialogTest, StartDoesNothingWithoutTheFocus)
{
    MakeSearchTree();
    int rows = -1;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "milk");
        SetFocus(GetDlgItem(dialog, IDC_SEARCH_CASE));
        // The notification goes straight to the dialog. A click through BM_CLICK would give Start
        // the focus first, and the case without it could not be reached.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_START, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, IDC_SEARCH_START));
        rows = RowCount(dialog);
    });
    EXPECT_EQ(rows, 0);
}

TEST_F(SearchDialogTest, EnterInTheResultListGoesToTheSelectedRow)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.home);
    int rows = -1;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        // Row 1 is Groceries, while Home is selected in the main tree, so arriving there is a
        // visible change.
        SelectRow(dialog, 1);
        SetFocus(ResultList(dialog));
        PressEnter(dialog);
        rows = RowCount(dialog);
    });
    EXPECT_EQ(rows, 2); // no new search
    EXPECT_EQ(SelectedRecord(), t.groceries);
}

// The controls that must be disabled while the dialog is collapsed and enabled again after Expand.
// Goto and the result list are checked apart, since they stay usable.
const int kCollapsedOff[] = {IDC_SEARCH_TEXT, IDC_SEARCH_TITLES, IDC_SEARCH_TEXTS,
                             IDC_SEARCH_CASE, IDC_SEARCH_START,  IDC_SEARCH_RESET};

TEST_F(SearchDialogTest, CollapseKeepsTheResultsAndExpandRestoresTheSize)
{
    MakeSearchTree();
    WithSearchDialog([&](HWND dialog) {
        RECT full, list, collapsed, restored;
        GetWindowRect(dialog, &full);
        // The list is measured in screen coordinates, like the dialog, before the collapse, so
        // that the two bottom edges can be compared directly.
        GetWindowRect(ResultList(dialog), &list);

        Click(dialog, IDC_SEARCH_TOGGLE);
        GetWindowRect(dialog, &collapsed);
        EXPECT_EQ(collapsed.left, full.left);
        EXPECT_EQ(collapsed.top, full.top);
        EXPECT_EQ(collapsed.right, full.right);
        // The collapsed dialog ends 5 pixels below the list; its other three edges stay where they
        // were.
        EXPECT_EQ(collapsed.bottom, list.bottom + 5);
        for (int id : kCollapsedOff)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_GOTO));
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_RESULTS));
        EXPECT_TRUE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Expand");

        // The same button works both ways, so the second click has to bring back exactly the first
        // rectangle.
        Click(dialog, IDC_SEARCH_TOGGLE);
        GetWindowRect(dialog, &restored);
        EXPECT_TRUE(EqualRect(&restored, &full));
        for (int id : kCollapsedOff)
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        EXPECT_FALSE(Checked(dialog, IDC_SEARCH_TOGGLE));
        EXPECT_EQ(ControlText(dialog, IDC_SEARCH_TOGGLE), "Collapse");
    });
}

TEST_F(SearchDialogTest, ResetEmptiesTextAndListAndDisablesGotoUntilTheNextSearch)
{
    MakeSearchTree();
    // Goto's state after Reset and again after the next search: disabled, then enabled.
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

} // namespace
