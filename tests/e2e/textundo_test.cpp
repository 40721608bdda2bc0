// Real keys in the real organiser's text box: words typed with pauses come
// back off one step at a time with Ctrl+Z, and Ctrl+Y and Ctrl+Shift+Z put
// them in again; the history outlives selecting another note.
#include "gardenorganiser.h"
#include "unixcommands.h"

#include <memory>
#include <string>

namespace {

class TextUndoKeysTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string bookPath;
        StartOnGardenBook("textundo", &running, &bookPath);
        if (HasFatalFailure())
            return;
        window = running->process.window;
        tree = FindChildWindow(window, WC_TREEVIEWA);
        textBox = GetDlgItem(FindChildWindow(window, RIGHT_PANEL_CLASS), IDC_TEXTBOX);
        ASSERT_NE(textBox, (HWND)NULL);
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 3; }));
        book = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM beds = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)book);
        note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)beds);
        ASSERT_EQ(RemoteItemText(tree, note), "Tools");
    }

    void Select(HTREEITEM item)
    {
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
        ASSERT_EQ(SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)item);
    }

    // The keys, then the text box's text once it is the one expected.
    ::testing::AssertionResult Keys(const std::string& keys, const std::string& expected)
    {
        ::testing::AssertionResult ran = RunXdotool(keys);
        if (!ran)
            return ran;
        if (WaitUntil([&] { return WindowText(textBox) == expected; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "after " << keys << ": \"" << WindowText(textBox)
                                             << "\", not \"" << expected << "\"";
    }

    std::unique_ptr<RunningOrganiser> running;
    HWND window = NULL, tree = NULL, textBox = NULL;
    HTREEITEM book = NULL, note = NULL;
};

// "beta" and "gam" run on without a blank between, but a pause of more
// than a second lies between them, as between "gam" and "ma": xdotool's
// own sleep, the user's pause at the keyboard.
TEST_F(TextUndoKeysTest, CtrlZUndoesStepByStepAndCtrlYRedoes)
{
    Select(note);
    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_TRUE(RunXdotool("key F6"));
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(WaitUntil([&] {
        GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
        return info.hwndFocus == textBox;
    }));
    ASSERT_TRUE(Keys("key ctrl+End", "Spade"));
    ASSERT_TRUE(Keys("type --delay 60 ' alpha beta'", "Spade alpha beta"));
    ASSERT_TRUE(RunXdotool("sleep 1.3"));
    ASSERT_TRUE(Keys("type --delay 60 gam", "Spade alpha betagam"));
    ASSERT_TRUE(RunXdotool("sleep 1.3"));
    ASSERT_TRUE(Keys("type --delay 60 ma", "Spade alpha betagamma"));

    ASSERT_TRUE(Keys("key ctrl+z", "Spade alpha betagam"));
    ASSERT_TRUE(Keys("key ctrl+z", "Spade alpha beta"));
    ASSERT_TRUE(Keys("key ctrl+z", "Spade alpha "));
    ASSERT_TRUE(Keys("key ctrl+y", "Spade alpha beta"));
    ASSERT_TRUE(Keys("key ctrl+shift+z", "Spade alpha betagam"));

    // Another note and back: the history is still there.
    Select(book);
    Select(note);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    ASSERT_EQ(info.hwndFocus, textBox) << "selecting by message leaves the focus";
    ASSERT_TRUE(Keys("key ctrl+z", "Spade alpha beta"));
    ASSERT_TRUE(Keys("key ctrl+z ctrl+z ctrl+z", "Spade"));
    ASSERT_TRUE(Keys("key ctrl+y", "Spade "));
}

} // namespace
