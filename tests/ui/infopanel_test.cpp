// The book information panel in the real main window: the three layouts of
// RightPanel and the six lines for a selected book.
#include "harness.h"

#include <map>
#include <string>

namespace {

// Maps from the screen (the NULL window) to RightPanel's client area. MapWindowPoints treats the
// RECT as two points, top left and bottom right, so the count has to be 2.
RECT PlaceInRightPanel(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(NULL, Editor().rightPanel, (POINT*)&place, 2);
    return place;
}

// Right and bottom lie one past the last pixel, so their distance from left and top is the size
// itself: 0, 33, 600, 66 stands for a window whose bottom is 99.
void ExpectPlace(HWND window, int x, int y, int width, int height)
{
    RECT place = PlaceInRightPanel(window);
    EXPECT_EQ(place.left, x);
    EXPECT_EQ(place.top, y);
    EXPECT_EQ(place.right - place.left, width);
    EXPECT_EQ(place.bottom - place.top, height);
}

// The six lines carry the control ids 8 to 13 from top to bottom. The text comes from the control,
// so it shows what the last refresh left there, not what the record holds now.
std::string LineText(int id)
{
    return ControlText(GetDlgItem(Editor().infoPanel, id));
}

// tmHeight + tmInternalLeading of the font MainWindow's device context holds.
int ExpectedLineHeight()
{
    HDC dc = GetDC(Main().window);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(Main().window, dc);
    return metrics.tmHeight + metrics.tmInternalLeading;
}

// RightPanel has no border, so its window size is its client size.
void ResizeRightPanel(int width, int height)
{
    // The panel is moved directly, so the sizes a test expects do not depend on the divider. A
    // failed ASSERT below leaves only this helper; the calling test goes on.
    MoveWindow(Editor().rightPanel, 210, 30, width, height, TRUE);
    PumpMessages();
    RECT client;
    GetClientRect(Editor().rightPanel, &client);
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
}

// The values exercise the formats: 1536 bytes is one and a half times 1024, and day 5, hour 9 and
// minute 7 must come out as 05, 09 and 07. The 1 before the key is what the password line reports
// as Yes. Selecting the book is left to the caller.
NodeRecord* AddTravelBook()
{
    PasswordKey key{};
    SYSTEMTIME saved{};
    saved.wYear = 2004;
    saved.wMonth = 1;
    saved.wDay = 5;
    saved.wHour = 9;
    saved.wMinute = 7;
    NodeRecord* book =
        InsertBookItem("Travel", "Trips abroad", "C:\\Books\\travel.QY", 1536, 1, key, saved);
    SortChildren(NULL);
    return book;
}

using InfoPanelTest = OrganiserTest;

TEST_F(InfoPanelTest, ABookShowsItsSixLinesAboveItsDescription)
{
    NodeRecord* book = AddTravelBook();
    SelectItem(book);
    const char* const expected[] = {
        "Bookname: Travel",
        "File name: C:\\Books\\travel.QY",
        "Modified: No",
        "File size: 1.50 Kbytes (1536 bytes)",
        "Last saved time: January 05, 2004  09:07",
        "Password present: Yes",
    };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(LineText(8 + k), expected[k]) << "line " << k + 1;
    EXPECT_EQ(ControlText(Editor().textBox), "Trips abroad");
    EXPECT_TRUE(IsWindowVisible(Editor().infoPanel));
    EXPECT_TRUE(IsWindowVisible(Editor().textBox));
}

// 8-point "MS Sans Serif" with character output precision, on every line.
TEST_F(InfoPanelTest, TheLinesShowTheEightPointPanelFont)
{
    SelectItem(AddTravelBook());
    HDC dc = GetDC(Editor().infoPanel);
    // A negative height asks for the character height without internal leading. MulDiv rounds: at
    // 96 dots per inch 8 * 96 / 72 is 10.67, so the expected value is -11.
    LONG height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(Editor().infoPanel, dc);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        LOGFONTA font = {};
        HWND line = GetDlgItem(Editor().infoPanel, 8 + k);
        // WM_GETFONT answers NULL for a control that still uses the system font; GetObjectA then
        // returns 0 and the test stops here instead of comparing a zeroed LOGFONTA.
        ASSERT_TRUE(GetObjectA((HFONT)SendMessageA(line, WM_GETFONT, 0, 0), sizeof font, &font));
        EXPECT_EQ(font.lfHeight, height);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_EQ(font.lfWeight, 400);
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, 2);
        EXPECT_EQ(font.lfClipPrecision, 1);
        EXPECT_EQ(font.lfQuality, 0);
        EXPECT_EQ(font.lfPitchAndFamily, 0);
        EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    }
}

TEST_F(InfoPanelTest, TheLinesFollowTheRecordAtEachRefresh)
{
    NodeRecord* book = AddTravelBook();
    SelectItem(book);
    BookRecord* record = AsBook(book);
    ASSERT_NE(record, (BookRecord*)NULL);
    // Writing to the record leaves the controls alone, so the lines change only at
    // RefreshInfoPanel. 1023 is the last size below 1024 and is shown in bytes alone, where the
    // 1536 of AddTravelBook is shown in Kbytes too.
    record->modified = 1;
    record->hasPassword = 0;
    record->fileSize = 1023;
    EXPECT_EQ(LineText(10), "Modified: No") << "changed without a refresh";
    RefreshInfoPanel();
    EXPECT_EQ(LineText(10), "Modified: Yes");
    EXPECT_EQ(LineText(11), "File size: 1023 bytes");
    EXPECT_EQ(LineText(13), "Password present: No");
}

TEST_F(InfoPanelTest, TheLinesAreLaidOutDownThePanelInTheMainWindowsLineHeight)
{
    ResizeRightPanel(600, 300);
    SelectItem(AddTravelBook());
    int h = ExpectedLineHeight();
    HWND lines[6];
    for (int k = 0; k < 6; ++k) {
        lines[k] = GetDlgItem(Editor().infoPanel, 8 + k);
        ASSERT_NE(lines[k], (HWND)NULL) << "line " << k + 1;
        EXPECT_TRUE(GetWindowLongA(lines[k], GWL_STYLE) & SS_LEFTNOWORDWRAP);
        RECT place;
        GetWindowRect(lines[k], &place);
        // Relative to InfoPanel, not RightPanel, so PlaceInRightPanel does not serve here. With h
        // = 16, say, the tops are 10, 26, 42, 58, 74 and 90.
        MapWindowPoints(NULL, Editor().infoPanel, (POINT*)&place, 2);
        EXPECT_EQ(place.left, 5);
        EXPECT_EQ(place.top, 10 + k * h);
        EXPECT_EQ(place.right, 600) << "5 pixels in from the left, to the panel's right edge";
        EXPECT_EQ(place.bottom - place.top, h);
    }
    // A narrower RightPanel narrows InfoPanel, and the lines follow its new width.
    ResizeRightPanel(400, 300);
    for (int k = 0; k < 6; ++k) {
        RECT place;
        GetWindowRect(lines[k], &place);
        EXPECT_EQ(place.right - place.left, 395) << "line " << k + 1;
    }
}

TEST_F(InfoPanelTest, TheSelectionPicksOneOfThreeLayouts)
{
    NodeRecord* book = AddTravelBook();
    NodeRecord* section = AddNode(book, KIND_SECTION, "Europe", "Countries");
    NodeRecord* note = AddNode(section, KIND_NOTE, "Lisbon", "Trams");
    // A height that three does not divide: the panel gets 100 / 3 = 33 rows and the text box 66
    // from row 33, which leaves the last row to neither.
    ResizeRightPanel(600, 100);

    SelectItem(book);
    EXPECT_TRUE(IsWindowVisible(Editor().infoPanel));
    EXPECT_TRUE(IsWindowVisible(Editor().textBox));
    ExpectPlace(Editor().infoPanel, 0, 0, 600, 33);
    ExpectPlace(Editor().textBox, 0, 33, 600, 66);

    NodeRecord* const alone[] = {note, section};
    for (NodeRecord* item : alone) {
        SelectItem(item);
        EXPECT_FALSE(IsWindowVisible(Editor().infoPanel));
        EXPECT_TRUE(IsWindowVisible(Editor().textBox));
        ExpectPlace(Editor().textBox, 0, 0, 600, 100);
    }

    SelectItem(book);
    EXPECT_TRUE(IsWindowVisible(Editor().infoPanel));
    ExpectPlace(Editor().infoPanel, 0, 0, 600, 33);
    ExpectPlace(Editor().textBox, 0, 33, 600, 66);
}

TEST_F(InfoPanelTest, WithNothingSelectedBothAreHiddenAndTheTextBoxIsEmptied)
{
    SelectItem(AddTravelBook());
    SelectItem(NULL);
    ASSERT_EQ(TreeView_GetSelection(Store().tree), (HTREEITEM)NULL);

    // Each window is put into the opposite state by hand, or the checks could pass even if the
    // refresh did nothing. The modify flag is set after the text, so that setting the text cannot
    // clear it again.
    SetWindowTextA(Editor().textBox, "left over");
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    ShowWindow(Editor().textBox, SW_SHOW);
    ShowWindow(Editor().infoPanel, SW_SHOW);
    RefreshInfoPanel();
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), 0);
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(Editor().textBox));
    EXPECT_FALSE(IsWindowVisible(Editor().infoPanel));
}

TEST_F(InfoPanelTest, AnItemWithoutARecordLeavesThePanelsAsTheyWere)
{
    SelectItem(AddTravelBook());
    ResizeRightPanel(600, 300);
    HTREEITEM bare = SelectBareItem(TVI_ROOT, "Bare");
    ASSERT_NE(bare, (HTREEITEM)NULL);
    RefreshInfoPanel();
    EXPECT_TRUE(IsWindowVisible(Editor().infoPanel));
    ExpectPlace(Editor().infoPanel, 0, 0, 600, 100);
    EXPECT_EQ(LineText(8), "Bookname: Travel");
    TreeView_DeleteItem(Store().tree, bare);
}

// The static line of RightPanel that reads the hint, NULL when none does.
HWND EmptyWindowHint()
{
    // Goes through RightPanel's direct children and compares class and whole text, so a change to
    // the hint's wording has to be made here too.
    for (HWND child = GetWindow(Editor().rightPanel, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == "Static" &&
            ControlText(child) == "Create a book with Ctrl+B, or open one with Ctrl+O")
            return child;
    return NULL;
}

// With no book open the pane says how to begin, across the whole pane; an
// open book takes its place, whatever is selected, until the last is closed.
TEST_F(InfoPanelTest, TheEmptyWindowShowsTheHintUntilABookIsOpen)
{
    ResizeRightPanel(600, 300);
    RefreshInfoPanel();
    HWND hint = EmptyWindowHint();
    ASSERT_NE(hint, (HWND)NULL);
    EXPECT_TRUE(IsWindowVisible(hint));
    ExpectPlace(hint, 0, 0, 600, 300);
    EXPECT_EQ(GetWindowLongA(hint, GWL_STYLE) & (SS_TYPEMASK | SS_CENTERIMAGE),
              (LONG)(SS_CENTER | SS_CENTERIMAGE));
    EXPECT_FALSE(IsWindowVisible(Editor().textBox));
    EXPECT_FALSE(IsWindowVisible(Editor().infoPanel));

    NodeRecord* book = AddTravelBook();
    NodeRecord* section = AddNode(book, KIND_SECTION, "Europe", "Countries");
    NodeRecord* note = AddNode(section, KIND_NOTE, "Lisbon", "Trams");
    NodeRecord* other = AddBook("Work");
    for (NodeRecord* selected : {book, section, note, other}) {
        SCOPED_TRACE(selected->place.title);
        SelectItem(selected);
        EXPECT_FALSE(IsWindowVisible(hint));
    }

    DialogAnswerer answerer; // an unchanged book closes without a question
    ASSERT_TRUE(CloseBook(Main().window, BookOf(other)));
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(hint)) << "a book is still open";
    // The closed book held the selection, and it passes to the remaining book itself, not to its
    // section or note.
    EXPECT_EQ(SelectedRecord(), book);
    ASSERT_TRUE(CloseBook(Main().window, BookOf(book)));
    PumpMessages();
    EXPECT_EQ(answerer.shown.size(), 0u);
    EXPECT_TRUE(IsWindowVisible(hint)) << "the last book closed";
    ExpectPlace(hint, 0, 0, 600, 300);
    EXPECT_FALSE(IsWindowVisible(Editor().textBox));
}

// The messages that move, show, hide or retitle a window, per window, while
// a watch is on: a refresh that only finds what changed sends none of them
// to what stays as it was.
struct PanelMessages {
    // A window with no such message has no entry; reading it with operator[] gives 0, which is
    // what the checks for untouched windows rely on.
    std::map<HWND, int> placed, retitled;
};
// Where the hook counts, NULL outside SelectWatched. It points to a local of that call, so it must
// be cleared before the call returns.
PanelMessages* Watched;

// Runs before the window gets the message. SetWindowPos and ShowWindow send WM_WINDOWPOSCHANGED
// when they change something, so placed counts moves, resizes, showing and hiding alike; retitled
// counts a WM_SETTEXT even if the text is the same.
LRESULT CALLBACK CountPanelMessages(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && Watched) {
        if (message->message == WM_WINDOWPOSCHANGED)
            Watched->placed[message->hwnd]++;
        if (message->message == WM_SETTEXT)
            Watched->retitled[message->hwnd]++;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// The hook covers the current thread only, which is why it needs no module handle, and it counts
// just what is sent while SelectItem runs.
PanelMessages SelectWatched(NodeRecord* item)
{
    PanelMessages seen;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountPanelMessages, NULL, GetCurrentThreadId());
    Watched = &seen;
    SelectItem(item);
    Watched = NULL;
    UnhookWindowsHookEx(hook);
    return seen;
}

TEST_F(InfoPanelTest, SelectingAnotherBookChangesOnlyTheLinesThatDiffer)
{
    ResizeRightPanel(600, 300);
    NodeRecord* travel = AddTravelBook();
    PasswordKey key{};
    SYSTEMTIME saved{};
    saved.wYear = 2004;
    saved.wMonth = 1;
    saved.wDay = 5;
    saved.wHour = 9;
    saved.wMinute = 7;
    NodeRecord* work = InsertBookItem("Work", "Plans", "C:\\Books\\work.QY", 1536, 1, key, saved);
    NodeRecord* section = AddNode(work, KIND_SECTION, "Plans", "2004");
    SortChildren(NULL);
    // Selected outside the watch, so the first layout and texts do not count.
    SelectItem(travel);

    PanelMessages book = SelectWatched(work);
    EXPECT_EQ(LineText(8), "Bookname: Work");
    EXPECT_EQ(LineText(9), "File name: C:\\Books\\work.QY");
    EXPECT_EQ(book.retitled[GetDlgItem(Editor().infoPanel, 8)], 1);
    EXPECT_EQ(book.retitled[GetDlgItem(Editor().infoPanel, 9)], 1);
    for (int k = 2; k < 6; ++k)
        EXPECT_EQ(book.retitled[GetDlgItem(Editor().infoPanel, 8 + k)], 0) << "line " << k + 1;
    EXPECT_EQ(book.placed[Editor().infoPanel], 0);
    EXPECT_EQ(book.placed[Editor().textBox], 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(book.placed[GetDlgItem(Editor().infoPanel, 8 + k)], 0) << "line " << k + 1;

    // A section hides the panel and gives the text box the whole height; the
    // book then shows the panel again at the size it kept, its lines as they were.
    PanelMessages alone = SelectWatched(section);
    EXPECT_GT(alone.placed[Editor().textBox], 0);
    EXPECT_GT(alone.placed[Editor().infoPanel], 0) << "hidden";
    PanelMessages back = SelectWatched(work);
    EXPECT_GT(back.placed[Editor().textBox], 0);
    EXPECT_GT(back.placed[Editor().infoPanel], 0) << "shown";
    for (int k = 0; k < 6; ++k) {
        HWND line = GetDlgItem(Editor().infoPanel, 8 + k);
        EXPECT_EQ(back.placed[line], 0) << "line " << k + 1;
        EXPECT_EQ(back.retitled[line], 0) << "line " << k + 1;
    }
    // 300 rows divide evenly: 100 for the panel and 200 for the text box.
    ExpectPlace(Editor().infoPanel, 0, 0, 600, 100);
    ExpectPlace(Editor().textBox, 0, 100, 600, 200);
}

} // namespace
