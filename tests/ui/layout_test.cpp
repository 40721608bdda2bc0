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
    MapWindowPoints(NULL, MainWindow, (POINT*)&rect, 2);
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

LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// MainWindow restored to a client area 600 pixels wide, laid out from a
// divider of 200.
class LayoutTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        ASSERT_NE(RightPanel, (HWND)NULL);
        ShowWindow(MainWindow, SW_RESTORE);
        xDivider = 200;
        RECT frame = {0, 0, 600, 500};
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
        SetWindowPos(MainWindow, NULL, 10, 10, Width(frame), Height(frame),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        GetClientRect(MainWindow, &client);
        ASSERT_EQ(client.right, 600);
        middleY = toolbarHeight + 20;
    }

    // Sends the press, one move and, unless release is false, the release.
    void DragSplitter(int fromX, int toX, bool release = true)
    {
        SendMessageA(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, Point(fromX, middleY));
        SendMessageA(MainWindow, WM_MOUSEMOVE, MK_LBUTTON, Point(toX, middleY));
        if (release)
            SendMessageA(MainWindow, WM_LBUTTONUP, 0, Point(toX, middleY));
    }

    void ExpectLayoutUnchanged(const RECT& tree, const RECT& panel)
    {
        EXPECT_EQ(xDivider, 200);
        RECT treeNow = ClientRectOf(TreeControl), panelNow = ClientRectOf(RightPanel);
        EXPECT_TRUE(EqualRect(&treeNow, &tree));
        EXPECT_TRUE(EqualRect(&panelNow, &panel));
    }

    RECT client = {};
    int middleY = 0;
};

TEST_F(OrganiserTest, CreatesTheChildrenWithTheirIdsAndStyles)
{
    EXPECT_EQ(GetDlgCtrlID(Toolbar), IDC_TOOLBAR);
    EXPECT_EQ(GetDlgCtrlID(TreeControl), IDC_TREE);
    EXPECT_EQ(GetDlgCtrlID(StatusBar), IDC_STATUSBAR);
    EXPECT_EQ(GetDlgCtrlID(RightPanel), IDC_RIGHTPANEL);
    char className[64] = "";
    GetClassNameA(TreeControl, className, sizeof className);
    EXPECT_STREQ(className, "SysTreeView32");
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER |
                            WS_VSCROLL | WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES |
                            TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
    const DWORD shownScrollBars = WS_VSCROLL | WS_HSCROLL; // the tree shows them as needed
    EXPECT_EQ(GetWindowLongA(TreeControl, GWL_STYLE) | shownScrollBars, treeStyle);
    EXPECT_TRUE(GetWindowLongA(TreeControl, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongA(MainWindow, GWL_STYLE) & WS_CLIPCHILDREN);

    EXPECT_EQ((HIMAGELIST)SendMessageA(TreeControl, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), TreeImages);
    EXPECT_EQ(ImageList_GetImageCount(TreeImages), 6);
    int iconWidth = 0, iconHeight = 0;
    ImageList_GetIconSize(TreeImages, &iconWidth, &iconHeight);
    EXPECT_EQ(iconWidth, 16);
    EXPECT_EQ(iconHeight, 16);
    for (HICON icon : TreeIcons)
        EXPECT_NE(icon, (HICON)NULL);

    EXPECT_EQ(FindMessage, RegisterWindowMessageA("commdlg_FindReplace"));
    EXPECT_NE(SendMessageA(MainWindow, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageA(MainWindow, WM_GETICON, ICON_SMALL, 0), 0);
    for (HMENU menu : {SHORTCUT_BOOK, SHORTCUT_SECTION, SHORTCUT_NOTE})
        EXPECT_TRUE(IsMenu(menu));
    EXPECT_EQ(ArrowCursor, LoadCursorA(NULL, IDC_ARROW));
    for (HCURSOR cursor : {SplitterCursor, CopyCursor, NoDropCursor, BusyCursor})
        EXPECT_NE(cursor, (HCURSOR)NULL);
}

TEST_F(LayoutTest, PlacesTheChildrenAroundATwoPixelStrip)
{
    RECT tree = ClientRectOf(TreeControl), panel = ClientRectOf(RightPanel);
    RECT status = ClientRectOf(StatusBar), toolbar = ClientRectOf(Toolbar);
    int statusHeight = Height(status);
    EXPECT_EQ(toolbar.top, 0);
    RECT toolbarClient = {};
    GetClientRect(Toolbar, &toolbarClient);
    EXPECT_EQ(toolbarClient.bottom, toolbarHeight);
    EXPECT_GT(toolbarHeight, 0);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(Width(status), 600);

    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.right, 200); // columns 0 to 199
    EXPECT_EQ(panel.left, 202); // the strip is columns 200 and 201
    EXPECT_EQ(Width(panel), 398);
    for (const RECT& column : {tree, panel}) {
        EXPECT_EQ(column.top, toolbarHeight);
        EXPECT_EQ(Height(column), client.bottom - statusHeight - toolbarHeight);
    }
}

TEST_F(LayoutTest, ResizingKeepsTheDividerEvenWhenTheWindowIsNarrower)
{
    xDivider = 700;
    SendMessageA(MainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
    EXPECT_EQ(xDivider, 700);
    EXPECT_EQ(Width(ClientRectOf(TreeControl)), 700);
    EXPECT_EQ(Width(ClientRectOf(RightPanel)), 0);
}

TEST_F(LayoutTest, ReleasingTheSplitterMovesTheStripAndTheNextSizeSettlesIt)
{
    int statusHeight = Height(ClientRectOf(StatusBar));
    SavedFocus = NULL;
    DragSplitter(201, 300);
    RECT tree = ClientRectOf(TreeControl), panel = ClientRectOf(RightPanel);
    EXPECT_EQ(Width(tree), 299);
    EXPECT_EQ(xDivider, 300);
    EXPECT_EQ(panel.left, 301);
    EXPECT_EQ(Width(panel), 600 - 300 - 1);
    EXPECT_EQ(Height(tree), client.bottom - statusHeight - 1 - toolbarHeight);
    EXPECT_EQ(Height(panel), Height(tree));
    EXPECT_FALSE(SplitterState.dragging);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(GetFocus(), TreeControl);
    EXPECT_EQ(SavedFocus, TreeControl);

    SendMessageA(MainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
    tree = ClientRectOf(TreeControl);
    panel = ClientRectOf(RightPanel);
    EXPECT_EQ(Width(tree), 300);
    EXPECT_EQ(panel.left, 302);
    EXPECT_EQ(Width(panel), 298);
    EXPECT_EQ(Height(tree), client.bottom - statusHeight - toolbarHeight);
}

// A release too near either edge is kept 25 pixels inside the client area, and
// the divider it leaves is one the stored-settings check takes at the next start.
TEST_F(LayoutTest, ReleasingNearAnEdgeKeepsADividerTheNextStartAccepts)
{
    const struct {
        int releaseX;
        int divider;
    } cases[] = {{5, 25},    {-40, 25},  {24, 25},   {25, 25},
                 {575, 575}, {576, 575}, {598, 575}, {900, 575}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releaseX);
        SendMessageA(MainWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, client.bottom));
        DragSplitter(201, c.releaseX);
        EXPECT_EQ(xDivider, c.divider);
        EXPECT_EQ(Width(ClientRectOf(TreeControl)), c.divider - 1);
        EXPECT_EQ(ClientRectOf(RightPanel).left, c.divider + 1);

        SettingsValues values{{-13, 0, 400, 0, 1, "Courier New"}, 151, xDivider};
        char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
        FormatSettings(values, texts);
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
    SetFocus(TextBox);
    SavedFocus = TextBox;
    DragSplitter(201, 250);
    EXPECT_EQ(GetFocus(), TextBox);
    EXPECT_EQ(xDivider, 250);
}

TEST_F(LayoutTest, PressStartsADragWithTheFocusOnTheMainWindow)
{
    SendMessageA(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, Point(201, middleY));
    EXPECT_TRUE(SplitterState.dragging);
    EXPECT_EQ(SplitterState.bandX, 201);
    EXPECT_EQ(GetCapture(), MainWindow);
    EXPECT_EQ(GetFocus(), MainWindow);
    SendMessageA(MainWindow, WM_MOUSEMOVE, MK_LBUTTON, Point(260, middleY));
    EXPECT_EQ(SplitterState.bandX, 260);
    EXPECT_EQ(xDivider, 200); // nothing moves before the release
}

TEST_F(LayoutTest, EscapeDropsTheDragAndLeavesTheFocusOnTheMainWindow)
{
    RECT tree = ClientRectOf(TreeControl), panel = ClientRectOf(RightPanel);
    DragSplitter(201, 320, false);
    SendMessageA(MainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(SplitterState.dragging);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(GetFocus(), MainWindow);
    EXPECT_EQ(GetCursor(), ArrowCursor);
    ExpectLayoutUnchanged(tree, panel);
    // The button coming up afterwards no longer moves anything.
    SendMessageA(MainWindow, WM_LBUTTONUP, 0, Point(320, middleY));
    ExpectLayoutUnchanged(tree, panel);
}

TEST_F(LayoutTest, OtherKeysDoNotEndTheDrag)
{
    DragSplitter(201, 320, false);
    SendMessageA(MainWindow, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(SplitterState.dragging);
    EXPECT_EQ(GetCapture(), MainWindow);
}

TEST_F(LayoutTest, DeactivationEndsTheDragWithoutMovingAnything)
{
    RECT tree = ClientRectOf(TreeControl), panel = ClientRectOf(RightPanel);
    DragSplitter(201, 320, false);
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    SetActiveWindow(other);
    PumpMessages();
    EXPECT_FALSE(SplitterState.dragging);
    EXPECT_NE(GetCapture(), MainWindow);
    EXPECT_EQ(SavedFocus, MainWindow);
    SendMessageA(MainWindow, WM_LBUTTONUP, 0, Point(320, middleY));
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
    const FocusCase cases[] = {
        {"tree", &TreeControl, &TreeControl},
        {"text box", &TextBox, &TextBox},
        {"main window", &MainWindow, &TreeControl},
    };
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(*c.before);
        SetActiveWindow(other);
        EXPECT_EQ(SavedFocus, *c.before);
        SetActiveWindow(MainWindow);
        EXPECT_EQ(GetFocus(), *c.after);
        EXPECT_EQ(SavedFocus, *c.after);
    }
    DestroyWindow(other);
}

TEST_F(LayoutTest, HoveringOverTheStripShowsTheSplitterCursor)
{
    ASSERT_NE(SplitterCursor, (HCURSOR)NULL);
    ReleaseCapture();
    SetCursor(ArrowCursor);
    SendMessageA(MainWindow, WM_MOUSEMOVE, 0, Point(201, middleY));
    EXPECT_EQ(GetCursor(), SplitterCursor);
    EXPECT_EQ(GetCapture(), MainWindow);

    // Leaving with the button down keeps the capture; with it up, lets go.
    SendMessageA(MainWindow, WM_MOUSEMOVE, MK_LBUTTON, Point(120, middleY));
    EXPECT_EQ(GetCursor(), ArrowCursor);
    EXPECT_EQ(GetCapture(), MainWindow);
    SendMessageA(MainWindow, WM_MOUSEMOVE, 0, Point(120, middleY));
    EXPECT_EQ(GetCursor(), ArrowCursor);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_FALSE(SplitterState.dragging);
}

TEST_F(LayoutTest, TheGrabZoneIsTheThreeColumnsLeftOfThePanel)
{
    ASSERT_NE(SplitterCursor, (HCURSOR)NULL);
    struct {
        int x;
        bool inside;
    } const cases[] = {{198, false}, {199, true}, {200, true}, {201, true}, {202, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ReleaseCapture();
        SetCursor(ArrowCursor);
        SendMessageA(MainWindow, WM_MOUSEMOVE, 0, Point(c.x, middleY));
        EXPECT_EQ(GetCursor() == SplitterCursor, c.inside);
        EXPECT_EQ(GetCapture() == MainWindow, c.inside);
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
    const ToolbarEntry expected[] = {
        {0, 101},  {1, 103},  separator, separator, {7, 121},  {8, 122},  {9, 126},
        separator, separator, {10, 131}, {11, 141}, separator, separator, {14, 142},
        separator, separator, {15, 143}, {16, 144}, separator, separator, {2, 111},
        separator, separator, {3, 112},  {4, 113},  {5, 114},  {6, 115},  separator,
        separator, {12, 147}, {13, 148}, separator, separator, {17, 160},
    };
    ASSERT_EQ(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0), 34);
    for (int position = 0; position < 34; ++position) {
        SCOPED_TRACE(position);
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageA(Toolbar, TB_GETBUTTON, position, (LPARAM)&button));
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
    info.hdr.hwndFrom = (HWND)SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0);
    info.hdr.idFrom = command;
    info.hdr.code = TTN_NEEDTEXTA;
    info.lpszText = info.szText;
    lstrcpyA(info.szText, "stale");
    EXPECT_EQ(SendMessageA(MainWindow, WM_NOTIFY, command, (LPARAM)&info), 0);
    return info.szText;
}

// The tooltip control of the toolbar, asked for the text it would show.
std::string ShownTip(UINT command)
{
    HWND tooltip = (HWND)SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0);
    char text[128] = "";
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = Toolbar;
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
        {142, "Delete section or note"},        {101, "Save all modified books"},
        {103, "Search text in books/sections"}, {115, "Paste date/time"},
        {126, "Set/change password for book"},  {144, "Copy selected section/note"},
        {160, "Open www-link in www-browser"},
    };
    ASSERT_NE(SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(RequestTip(c.command), c.tip);
        EXPECT_EQ(ShownTip(c.command), c.tip);
    }
    EXPECT_EQ(RequestTip(102), ""); // not on the toolbar
}

} // namespace
