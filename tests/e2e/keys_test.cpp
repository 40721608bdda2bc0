// Real keys pressed on the test display (xdotool, which Wine starts like any
// program) reach the real organiser's commands: also a key whose menu item
// is greyed at that moment, and also while the pointer rests on the splitter
// and the main window holds the mouse capture; Alt+F4 closes it wherever
// the focus is.
#include "harness.h"
#include "memorybook.h"
#include "unixcommands.h"

#include <memory>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult MovePointer(POINT screen)
{
    return RunXdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y));
}

POINT CentreOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

GUITHREADINFO ThreadState(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info;
}

// The real organiser with the garden book opened from its start-up list.
class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string folder = TestFolder() + "\\keys";
        CreateDirectoryA(folder.c_str(), NULL);
        std::string book = folder + "\\garden.QY";
        std::vector<uint8_t> image = EncodeMemoryBook(GardenBook(), MakePasswordKey(""));
        ASSERT_TRUE(WriteWholeFile(book, std::string(image.begin(), image.end())));
        ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, book + "\r\n"));
        running.reset(new RunningOrganiser(StartOrganiser(folder)));
        window = running->process.window;
        ASSERT_NE(window, (HWND)NULL);
        tree = FindChildWindow(window, WC_TREEVIEWA);
        textBox = GetDlgItem(FindChildWindow(window, RIGHT_PANEL_CLASS), IDC_TEXTBOX);
        ASSERT_NE(tree, (HWND)NULL);
        ASSERT_NE(textBox, (HWND)NULL);
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 6; }));
        book_ = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM beds = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)book_);
        note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)beds);
        ASSERT_EQ(RemoteItemText(tree, note), "Tools");
    }

    // The organiser in front, so that the display's keys go to it.
    void BringForward()
    {
        SetForegroundWindow(window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    }

    void Select(HTREEITEM item)
    {
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
        ASSERT_EQ(SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)item);
    }

    std::unique_ptr<RunningOrganiser> running;
    HWND window = NULL, tree = NULL, textBox = NULL;
    HTREEITEM book_ = NULL, note = NULL;
};

// New section and New note are greyed in the menus while a note is selected;
// their keys still store the pending edit and give the tree the focus.
TEST_F(KeysTest, AddKeysWithANoteSelectedStoreTheEditAndFocusTheTree)
{
    POINT click = CentreOf(textBox);
    for (const char* key : {"ctrl+1", "ctrl+2"}) {
        SCOPED_TRACE(key);
        Select(note);
        BringForward();
        click.y += 40; // never where the last click was, which would make a double click
        ASSERT_TRUE(MovePointer(click));
        ASSERT_TRUE(RunXdotool("click 1"));
        ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == textBox; }));
        ASSERT_TRUE(RunXdotool("key x"));
        ASSERT_TRUE(WaitUntil([&] { return SendTo(textBox, EM_GETMODIFY, 0, 0) != 0; }));

        ASSERT_TRUE(RunXdotool(std::string("key ") + key));
        EXPECT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == tree; }, 10000));
        EXPECT_EQ(SendTo(textBox, EM_GETMODIFY, 0, 0), 0) << "the edit was not stored";
        EXPECT_EQ(SendTo(tree, TVM_GETCOUNT, 0, 0), 6) << "nothing is added under a note";
        EXPECT_EQ(SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)note);
    }
}

// Alt+F4 closes the organiser at the first press, the focus in the tree (as
// after every start) or in the text box; an unchanged book asks nothing.
class AltF4Test : public KeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AltF4Test, ClosesTheOrganiserAtTheFirstPress)
{
    bool inTextBox = GetParam();
    Select(note);
    BringForward();
    ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == tree; }));
    if (inTextBox) {
        ASSERT_TRUE(RunXdotool("key F6"));
        ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == textBox; }));
    }
    ASSERT_TRUE(RunXdotool("key alt+F4"));
    EXPECT_EQ(WaitForExit(running->process, 10000), 0u)
        << "focus " << ThreadState(window).hwndFocus << " tree " << tree << " text box " << textBox;
}

INSTANTIATE_TEST_SUITE_P(Focus, AltF4Test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& focus) {
                             return focus.param ? "InTheTextBox" : "InTheTree";
                         });

// Resting on the splitter, the pointer gives MainWindow the mouse capture;
// the keys still add their section or note to the selected book.
TEST_F(KeysTest, KeysWorkWhileThePointerRestsOnTheSplitter)
{
    const struct {
        const char* key;
        const char* added;
    } cases[] = {{"ctrl+1", "New section"}, {"ctrl+2", "New note"}};
    HWND panel = FindChildWindow(window, RIGHT_PANEL_CLASS);
    RECT panelRect = {};
    GetWindowRect(panel, &panelRect);
    POINT splitter = {panelRect.left - 1, (panelRect.top + panelRect.bottom) / 2};
    LRESULT count = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Select(book_);
        BringForward();
        ASSERT_TRUE(MovePointer(CentreOf(tree)));
        ASSERT_TRUE(MovePointer(splitter));
        ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndCapture == window; }));

        ASSERT_TRUE(RunXdotool(std::string("key ") + c.key));
        EXPECT_TRUE(
            WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == count + 1; }, 10000));
        count = SendTo(tree, TVM_GETCOUNT, 0, 0);
        HTREEITEM selected = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
        EXPECT_EQ(RemoteItemText(tree, selected), c.added);
    }
}

} // namespace
