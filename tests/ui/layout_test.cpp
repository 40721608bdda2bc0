// MainWindow's children, the layout on WM_SIZE, the splitter drag, the focus
// memory across deactivation, and the toolbar with its tooltips.
#include "harness.h"

#include <vector>

namespace {

// A child's rectangle in MainWindow's client coordinates.
RECT ClientRectOf(HWND child)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(NULL, Main().window, (POINT*)&rect, 2);
    return rect;
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// Coordinates travel as 16-bit halves: a release at x = -40 is sent as 0xFFD8 and is negative
// again only when read as a signed number.
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// MainWindow restored to a client area 600 pixels wide, laid out from a
// divider of 200.
class LayoutTest : public OrganiserTest {
  protected:
    // The base class runs first, because the rest needs a main window. The divider is set before
    // the window is resized, so that the layout on the new size already starts from 200.
    void SetUp() override
    {
        OrganiserTest::SetUp();
        ASSERT_NE(Editor().rightPanel, (HWND)NULL);
        ShowWindow(Main().window, SW_RESTORE);
        Settings().xDivider = 200;
        // AdjustWindowRectEx grows the wanted client area by the frame, caption and one menu row,
        // and may leave left and top negative, so the size is taken as a difference.
        RECT frame = {0, 0, 600, 500};
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
        SetWindowPos(Main().window, NULL, 10, 10, Width(frame), Height(frame),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        // Only the width is asserted. AdjustWindowRectEx does not allow for a menu that wraps, so
        // the tests use the height as found in client.bottom and not as 500.
        GetClientRect(Main().window, &client);
        ASSERT_EQ(client.right, 600);
        middleY = Main().toolbarHeight + 20;
    }

    // Sends the press, one move and, unless release is false, the release.
    void DragSplitter(int fromX, int toX, bool release = true)
    {
        // SendMessageA calls the window procedure directly, so neither the real mouse nor what
        // lies at the point matters. With release false the drag stays open and MainWindow keeps
        // the capture.
        SendMessageA(Main().window, WM_LBUTTONDOWN, MK_LBUTTON, Point(fromX, middleY));
        SendMessageA(Main().window, WM_MOUSEMOVE, MK_LBUTTON, Point(toX, middleY));
        if (release)
            SendMessageA(Main().window, WM_LBUTTONUP, 0, Point(toX, middleY));
    }

    // tree and panel are the rectangles taken before the drag. The divider must still be the 200
    // of SetUp, so this fits only tests that have not changed it.
    void ExpectLayoutUnchanged(const RECT& tree, const RECT& panel)
    {
        EXPECT_EQ(Settings().xDivider, 200);
        RECT treeNow = ClientRectOf(Store().tree), panelNow = ClientRectOf(Editor().rightPanel);
        EXPECT_TRUE(EqualRect(&treeNow, &tree));
        EXPECT_TRUE(EqualRect(&panelNow, &panel));
    }

    RECT client = {};
    int middleY = 0;
};

TEST_F(OrganiserTest, CreatesTheChildrenWithTheirIdsAndStyles)
{
    EXPECT_EQ(GetDlgCtrlID(Main().toolbar), IDC_TOOLBAR);
    EXPECT_EQ(GetDlgCtrlID(Store().tree), IDC_TREE);
    EXPECT_EQ(GetDlgCtrlID(Main().statusBar), IDC_STATUSBAR);
    EXPECT_EQ(GetDlgCtrlID(Editor().rightPanel), IDC_RIGHTPANEL);
    char className[64] = "";
    GetClassNameA(Store().tree, className, sizeof className);
    EXPECT_STREQ(className, "SysTreeView32");
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER |
                            WS_VSCROLL | WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES |
                            TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
    const DWORD shownScrollBars = WS_VSCROLL | WS_HSCROLL; // the tree shows them as needed
    EXPECT_EQ(GetWindowLongA(Store().tree, GWL_STYLE) | shownScrollBars, treeStyle);
    EXPECT_TRUE(GetWindowLongA(Store().tree, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongA(Main().window, GWL_STYLE) & WS_CLIPCHILDREN);

    EXPECT_EQ((HIMAGELIST)SendMessageA(Store().tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0),
              Store().images);
    EXPECT_EQ(ImageList_GetImageCount(Store().images), 6);
    int iconWidth = 0, iconHeight = 0;
    ImageList_GetIconSize(Store().images, &iconWidth, &iconHeight);
    EXPECT_EQ(iconWidth, 16);
    EXPECT_EQ(iconHeight, 16);
    for (HICON icon : Store().icons)
        EXPECT_NE(icon, (HICON)NULL);

    // Registering the same string again returns the same message number, so this compares with
    // what MainWindow got.
    EXPECT_EQ(Main().findMessage, RegisterWindowMessageA("commdlg_FindReplace"));
    EXPECT_NE(SendMessageA(Main().window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageA(Main().window, WM_GETICON, ICON_SMALL, 0), 0);
    for (HMENU menu : {Store().shortcuts[KIND_BOOK], Store().shortcuts[KIND_SECTION],
                       Store().shortcuts[KIND_NOTE]})
        EXPECT_TRUE(IsMenu(menu));
    // System cursors are shared, so loading the arrow again gives the same handle and can be
    // compared; the others are checked only for having been loaded.
    EXPECT_EQ(Main().arrowCursor, LoadCursorA(NULL, IDC_ARROW));
    for (HCURSOR cursor :
         {Main().splitterCursor, Store().copyCursor, Store().noDropCursor, Main().busyCursor})
        EXPECT_NE(cursor, (HCURSOR)NULL);
}

TEST_F(LayoutTest, PlacesTheChildrenAroundATwoPixelStrip)
{
    RECT tree = ClientRectOf(Store().tree), panel = ClientRectOf(Editor().rightPanel);
    RECT status = ClientRectOf(Main().statusBar), toolbar = ClientRectOf(Main().toolbar);
    int statusHeight = Height(status);
    EXPECT_EQ(toolbar.top, 0);
    RECT toolbarClient = {};
    GetClientRect(Main().toolbar, &toolbarClient);
    EXPECT_EQ(toolbarClient.bottom, Main().toolbarHeight);
    EXPECT_GT(Main().toolbarHeight, 0);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(Width(status), 600);

    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.right, 200); // columns 0 to 199
    EXPECT_EQ(panel.left, 202); // the strip is columns 200 and 201
    EXPECT_EQ(Width(panel), 398);
    for (const RECT& column : {tree, panel}) {
        EXPECT_EQ(column.top, Main().toolbarHeight);
        EXPECT_EQ(Height(column), client.bottom - statusHeight - Main().toolbarHeight);
    }
}

TEST_F(LayoutTest, ResizingKeepsTheDividerEvenWhenTheWindowIsNarrower)
{
    // Setting the divider moves nothing; the WM_SIZE sent by hand does the layout. The tree gets
    // its 700 columns although only 600 are visible, and the panel's 600 - 702 = -102 comes out as
    // 0.
    Settings().xDivider = 700;
    SendMessageA(Main().window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
    EXPECT_EQ(Settings().xDivider, 700);
    EXPECT_EQ(Width(ClientRectOf(Store().tree)), 700);
    EXPECT_EQ(Width(ClientRectOf(Editor().rightPanel)), 0);
}

TEST_F(LayoutTest, ReleasingTheSplitterMovesTheStripAndTheNextSizeSettlesIt)
{
    int statusHeight = Height(ClientRectOf(Main().statusBar));
    // With no window remembered, the release hands the focus to the tree and records it, as
    // checked below.
    Main().savedFocus = NULL;
    DragSplitter(201, 300);
    RECT tree = ClientRectOf(Store().tree), panel = ClientRectOf(Editor().rightPanel);
    // Right after a release at x the strip is columns x - 1 and x: for 300 the tree ends at 298,
    // the panel starts at 301, and both are one row shorter than at rest. The next WM_SIZE puts
    // the strip at x and x + 1, so the tree gains a column, the panel loses one and the row comes
    // back.
    EXPECT_EQ(Width(tree), 299);
    EXPECT_EQ(Settings().xDivider, 300);
    EXPECT_EQ(panel.left, 301);
    EXPECT_EQ(Width(panel), 600 - 300 - 1);
    EXPECT_EQ(Height(tree), client.bottom - statusHeight - 1 - Main().toolbarHeight);
    EXPECT_EQ(Height(panel), Height(tree));
    EXPECT_FALSE(Main().splitter.dragging);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(GetFocus(), Store().tree);
    EXPECT_EQ(Main().savedFocus, Store().tree);

    SendMessageA(Main().window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
    tree = ClientRectOf(Store().tree);
    panel = ClientRectOf(Editor().rightPanel);
    EXPECT_EQ(Width(tree), 300);
    EXPECT_EQ(panel.left, 302);
    EXPECT_EQ(Width(panel), 298);
    EXPECT_EQ(Height(tree), client.bottom - statusHeight - Main().toolbarHeight);
}

// A release too near either edge is kept 25 pixels inside the client area, and
// the divider it leaves is one the stored-settings check takes at the next start.
TEST_F(LayoutTest, ReleasingNearAnEdgeKeepsADividerTheNextStartAccepts)
{
    // The limits are 25 and 600 - 25 = 575. Each is tried exactly, one pixel beyond it, further
    // out and outside the client area: 24 becomes 25 and 576 becomes 575, while 25 and 575 stay.
    const struct {
        int releaseX;
        int divider;
    } cases[] = {{5, 25},    {-40, 25},  {24, 25},   {25, 25},
                 {575, 575}, {576, 575}, {598, 575}, {900, 575}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releaseX);
        // A release leaves the strip a pixel off its resting place, so each round starts with a
        // fresh layout. The press stays at 201 although the last round moved the strip, so the
        // test relies on a press there starting a drag too.
        SendMessageA(Main().window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
        DragSplitter(201, c.releaseX);
        EXPECT_EQ(Settings().xDivider, c.divider);
        EXPECT_EQ(Width(ClientRectOf(Store().tree)), c.divider - 1);
        EXPECT_EQ(ClientRectOf(Editor().rightPanel).left, c.divider + 1);

        // Only the divider is under test; the other values just have to pass the check.
        SettingsValues values{{-13, 0, 400, 0, 1, "Courier New"}, 151, Settings().xDivider};
        char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
        FormatSettings(values, texts);
        // CheckStoredSettings takes an array of pointers, so stored points into the buffers
        // FormatSettings filled, and texts must live until the check is done.
        const char* stored[SETTING_COUNT];
        for (int index = 0; index < SETTING_COUNT; ++index)
            stored[index] = texts[index];
        SettingsValues read{};
        EXPECT_TRUE(CheckStoredSettings(stored, GetSystemMetrics(SM_CXSCREEN), &read));
        EXPECT_EQ(read.xDivider, c.divider);
    }
}

TEST_F(LayoutTest, ReleasingGivesTheFocusBackToTheTextBox)
{
    // The press moves the focus to MainWindow, so the window to return to has to be in savedFocus;
    // the test sets both to the text box.
    SetFocus(Editor().textBox);
    Main().savedFocus = Editor().textBox;
    DragSplitter(201, 250);
    EXPECT_EQ(GetFocus(), Editor().textBox);
    EXPECT_EQ(Settings().xDivider, 250);
}

TEST_F(LayoutTest, PressStartsADragWithTheFocusOnTheMainWindow)
{
    SendMessageA(Main().window, WM_LBUTTONDOWN, MK_LBUTTON, Point(201, middleY));
    EXPECT_TRUE(Main().splitter.dragging);
    // bandX is the x of the last press or move, not the divider: it follows to 260 while the
    // divider waits at 200.
    EXPECT_EQ(Main().splitter.bandX, 201);
    EXPECT_EQ(GetCapture(), Main().window);
    EXPECT_EQ(GetFocus(), Main().window);
    SendMessageA(Main().window, WM_MOUSEMOVE, MK_LBUTTON, Point(260, middleY));
    EXPECT_EQ(Main().splitter.bandX, 260);
    EXPECT_EQ(Settings().xDivider, 200); // nothing moves before the release
}

TEST_F(LayoutTest, EscapeDropsTheDragAndLeavesTheFocusOnTheMainWindow)
{
    RECT tree = ClientRectOf(Store().tree), panel = ClientRectOf(Editor().rightPanel);
    DragSplitter(201, 320, false);
    SendMessageA(Main().window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Main().splitter.dragging);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(GetFocus(), Main().window);
    EXPECT_EQ(GetCursor(), Main().arrowCursor);
    ExpectLayoutUnchanged(tree, panel);
    // The button coming up afterwards no longer moves anything.
    SendMessageA(Main().window, WM_LBUTTONUP, 0, Point(320, middleY));
    ExpectLayoutUnchanged(tree, panel);
}

TEST_F(LayoutTest, OtherKeysDoNotEndTheDrag)
{
    DragSplitter(201, 320, false);
    SendMessageA(Main().window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(Main().splitter.dragging);
    EXPECT_EQ(GetCapture(), Main().window);
}

TEST_F(LayoutTest, DeactivationEndsTheDragWithoutMovingAnything)
{
    RECT tree = ClientRectOf(Store().tree), panel = ClientRectOf(Editor().rightPanel);
    DragSplitter(201, 320, false);
    // A visible top-level window of the same thread, since SetActiveWindow can only activate such
    // a window and MainWindow must really lose the activation.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetActiveWindow(other);
    PumpMessages();
    EXPECT_FALSE(Main().splitter.dragging);
    EXPECT_NE(GetCapture(), Main().window);
    // The press had moved the focus to MainWindow, so that is what deactivation remembers; the
    // next test shows that it comes back as the tree.
    EXPECT_EQ(Main().savedFocus, Main().window);
    SendMessageA(Main().window, WM_LBUTTONUP, 0, Point(320, middleY));
    ExpectLayoutUnchanged(tree, panel);
    DestroyWindow(other);
}

// What had the focus when MainWindow was left, and what gets it back.
struct FocusCase {
    const char* name;
    HWND* before;
    HWND* after;
};

TEST_F(OrganiserTest, ActivationGivesTheFocusBackToTreeOrTextBox)
{
    // The third case is the odd one: with the focus on MainWindow itself, coming back gives it to
    // the tree, and savedFocus changes from the window to the tree with it.
    const FocusCase cases[] = {
        {"tree", &Store().tree, &Store().tree},
        {"text box", &Editor().textBox, &Editor().textBox},
        {"main window", &Main().window, &Store().tree},
    };
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(*c.before);
        SetActiveWindow(other);
        EXPECT_EQ(Main().savedFocus, *c.before);
        SetActiveWindow(Main().window);
        EXPECT_EQ(GetFocus(), *c.after);
        EXPECT_EQ(Main().savedFocus, *c.after);
    }
    DestroyWindow(other);
}

TEST_F(LayoutTest, HoveringOverTheStripShowsTheSplitterCursor)
{
    ASSERT_NE(Main().splitterCursor, (HCURSOR)NULL);
    ReleaseCapture();
    SetCursor(Main().arrowCursor);
    SendMessageA(Main().window, WM_MOUSEMOVE, 0, Point(201, middleY));
    EXPECT_EQ(GetCursor(), Main().splitterCursor);
    // Hovering alone takes the capture, so that MainWindow also hears of the move that leaves the
    // strip for the tree or panel.
    EXPECT_EQ(GetCapture(), Main().window);

    // Leaving with the button down keeps the capture; with it up, lets go.
    SendMessageA(Main().window, WM_MOUSEMOVE, MK_LBUTTON, Point(120, middleY));
    EXPECT_EQ(GetCursor(), Main().arrowCursor);
    EXPECT_EQ(GetCapture(), Main().window);
    SendMessageA(Main().window, WM_MOUSEMOVE, 0, Point(120, middleY));
    EXPECT_EQ(GetCursor(), Main().arrowCursor);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_FALSE(Main().splitter.dragging);
}

TEST_F(LayoutTest, TheGrabZoneIsTheThreeColumnsLeftOfThePanel)
{
    ASSERT_NE(Main().splitterCursor, (HCURSOR)NULL);
    // The strip is columns 200 and 201; the zone takes in the tree's last column, 199, as well,
    // and ends before the panel at 202.
    struct {
        int x;
        bool inside;
    } const cases[] = {{198, false}, {199, true}, {200, true}, {201, true}, {202, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ReleaseCapture();
        SetCursor(Main().arrowCursor);
        SendMessageA(Main().window, WM_MOUSEMOVE, 0, Point(c.x, middleY));
        EXPECT_EQ(GetCursor() == Main().splitterCursor, c.inside);
        EXPECT_EQ(GetCapture() == Main().window, c.inside);
    }
    ReleaseCapture();
}

// Image and command of each toolbar position; image -1 is a separator.
struct ToolbarEntry {
    int image;
    int command;
};

TEST_F(OrganiserTest, ToolbarHasItsThirtyFourEntriesInOrder)
{
    const ToolbarEntry separator = {-1, 0};
    // Eighteen buttons and eight pairs of separators make the 34. Image numbers do not follow the
    // positions: image 2 comes after image 16, and 12 after 6.
    const ToolbarEntry expected[] = {
        {0, 101},  {1, 103},  separator, separator, {7, 121},  {8, 122},  {9, 126},
        separator, separator, {10, 131}, {11, 141}, separator, separator, {14, 142},
        separator, separator, {15, 143}, {16, 144}, separator, separator, {2, 111},
        separator, separator, {3, 112},  {4, 113},  {5, 114},  {6, 115},  separator,
        separator, {12, 147}, {13, 148}, separator, separator, {17, 160},
    };
    ASSERT_EQ(SendMessageA(Main().toolbar, TB_BUTTONCOUNT, 0, 0), 34);
    for (int position = 0; position < 34; ++position) {
        SCOPED_TRACE(position);
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageA(Main().toolbar, TB_GETBUTTON, position, (LPARAM)&button));
        const ToolbarEntry& entry = expected[position];
        if (entry.image < 0) {
            EXPECT_EQ(button.fsStyle, TBSTYLE_SEP);
            continue;
        }
        EXPECT_EQ(button.fsStyle, TBSTYLE_BUTTON);
        EXPECT_EQ(button.fsState, TBSTATE_ENABLED);
        EXPECT_EQ(button.iBitmap, entry.image);
        EXPECT_EQ(button.idCommand, entry.command);
        EXPECT_EQ(button.dwData, 0u);
    }
}

// Asks MainWindow for a tip the way the toolbar's tooltip does.
std::string RequestTip(UINT command)
{
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = (HWND)SendMessageA(Main().toolbar, TB_GETTOOLTIPS, 0, 0);
    info.hdr.idFrom = command;
    info.hdr.code = TTN_NEEDTEXTA;
    // As in a real request, the text pointer starts at the structure's own buffer. The word put
    // there makes a command without a tip, such as 102, pass only if MainWindow empties the
    // buffer.
    info.lpszText = info.szText;
    lstrcpyA(info.szText, "stale");
    EXPECT_EQ(SendMessageA(Main().window, WM_NOTIFY, command, (LPARAM)&info), 0);
    // Reads the buffer and not lpszText, so MainWindow has to copy the text there; merely pointing
    // lpszText at a string would come back as "stale".
    return info.szText;
}

// The tooltip control of the toolbar, asked for the text it would show.
std::string ShownTip(UINT command)
{
    HWND tooltip = (HWND)SendMessageA(Main().toolbar, TB_GETTOOLTIPS, 0, 0);
    char text[128] = "";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    // A tooltip control knows a tool by window and id together, here the toolbar and the button's
    // command. It writes the answer into text, at most the 128 characters passed along.
    tool.hwnd = Main().toolbar;
    tool.uId = command;
    tool.lpszText = text;
    SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, (LPARAM)&tool);
    return text;
}

TEST_F(OrganiserTest, ToolbarTipsHaveTheirTexts)
{
    const struct {
        UINT command;
        const char* tip;
    } cases[] = {
        {142, "Delete section or note"},        {101, "Save all modified books (Ctrl+S)"},
        {103, "Search text in books/sections"}, {115, "Paste date/time"},
        {126, "Set/change password for book"},  {144, "Copy selected section/note"},
        {160, "Open www-link in www-browser"},
    };
    ASSERT_NE(SendMessageA(Main().toolbar, TB_GETTOOLTIPS, 0, 0), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The first check asks MainWindow directly; the second goes through the tooltip control,
        // so it also fails if the button has no tool registered.
        EXPECT_EQ(RequestTip(c.command), c.tip);
        EXPECT_EQ(ShownTip(c.command), c.tip);
    }
    EXPECT_EQ(RequestTip(102), ""); // not on the toolbar
}

// Each main window has a record of its own: what one window was left holding
// when it went is none of the next one's business, and its record goes with it.
TEST(MainWindowRecordTest, ANewMainWindowStartsFromNothingTheLastOneLeft)
{
    HWND first = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE(first, (HWND)NULL);
    MainWindowRecord* firstRecord = FindMainWindowRecord();
    ASSERT_NE(firstRecord, (MainWindowRecord*)NULL);
    NodeRecord* book = AddBook("Left behind");
    SelectItem(AddNode(book, KIND_NOTE, "note", "text"));
    // Leaves something in several parts of the record: a focus, a half-done splitter drag, an
    // unopened book and a tree drag whose target belongs to this window. None is undone before the
    // window goes.
    Main().savedFocus = Editor().textBox;
    Main().splitter = SplitterStateRecord{true, 123};
    Main().unopenedBooks.push_back("C:\\gone.qy");
    Store().drag.active = true;
    Store().drag.dropTarget = book->item;
    DestroyWindow(first);
    PumpMessages();
    // The record is gone with its window, so Main(), Store() and Editor() are not used again until
    // the second window exists.
    EXPECT_EQ(FindMainWindowRecord(), (MainWindowRecord*)NULL);

    HWND second = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE(second, (HWND)NULL);
    EXPECT_TRUE(BookTitles().empty());
    EXPECT_EQ(Store().books.firstChild, (NodeRecord*)NULL);
    EXPECT_EQ(ShownRecord(), (NodeRecord*)NULL);
    EXPECT_FALSE(Store().drag.active);
    EXPECT_EQ(Store().drag.dropTarget, (HTREEITEM)NULL);
    EXPECT_EQ(Main().savedFocus, (HWND)NULL);
    EXPECT_FALSE(Main().splitter.dragging);
    EXPECT_EQ(Main().splitter.bandX, 0);
    EXPECT_TRUE(Main().unopenedBooks.empty());
    EXPECT_EQ(Editor().findReplaceDialog, (HWND)NULL);
    EXPECT_NE(Store().tree, (HWND)NULL);
    EXPECT_NE(Editor().textBox, (HWND)NULL);
    DestroyWindow(second);
    PumpMessages();
    EXPECT_EQ(FindMainWindowRecord(), (MainWindowRecord*)NULL);
}

} // namespace
