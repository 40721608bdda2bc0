// Real keys pressed on the test display (xdotool, which Wine starts like any
// program) reach the real organiser's commands: also a key whose menu item
// is greyed at that moment, and also while the pointer rests on the splitter
// and the main window holds the mouse capture; Alt+F4 closes it wherever
// the focus is.
#include "gardenorganiser.h"
#include "unixcommands.h"

#include <cstring>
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
    // The items the tree shows of it then: the book, expanded, with Beds and
    // Tools; Beds is closed.
    static constexpr LRESULT kOpened = 3;

    void SetUp() override
    {
        StartOnGardenBook("keys", &running, &bookPath);
        if (HasFatalFailure())
            return;
        window = running->process.window;
        tree = FindChildWindow(window, WC_TREEVIEWA);
        textBox = GetDlgItem(FindChildWindow(window, RIGHT_PANEL_CLASS), IDC_TEXTBOX);
        ASSERT_NE(tree, (HWND)NULL);
        ASSERT_NE(textBox, (HWND)NULL);
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == kOpened; }));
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

    // A click in the control's middle, then the note selected again.
    void SetFocusIn(HWND control)
    {
        POINT click = CentreOf(control);
        ASSERT_TRUE(MovePointer(click));
        ASSERT_TRUE(RunXdotool("click 1"));
        ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == control; }));
        Select(note);
    }

    std::unique_ptr<RunningOrganiser> running;
    HWND window = NULL, tree = NULL, textBox = NULL;
    HTREEITEM book_ = NULL, note = NULL;
    std::string bookPath;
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
        EXPECT_EQ(SendTo(tree, TVM_GETCOUNT, 0, 0), kOpened) << "nothing is added under a note";
        EXPECT_EQ(SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), (LRESULT)note);
    }
    // Nor where the tree shows nothing: the saved book has the garden's entries.
    SendTo(window, WM_COMMAND, CMD_SAVE_ALL, 0);
    std::string bytes = ReadWholeFile(bookPath);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    MemoryBook saved;
    ASSERT_EQ(DecodeMemoryBook(image, MakePasswordKey(""), &saved), Decoded::Book);
    EXPECT_EQ(saved.entries.size(), GardenBook().entries.size());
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
    LRESULT count = kOpened;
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

// A visible pop-up menu of that process, NULL when none shows in time.
HWND ShownMenu(DWORD processId)
{
    HWND found = NULL;
    WaitUntil(
        [&] {
            for (found = FindWindowExA(NULL, NULL, "#32768", NULL); found;
                 found = FindWindowExA(NULL, found, "#32768", NULL)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(found, &owner);
                if (owner == processId && IsWindowVisible(found))
                    return true;
            }
            return false;
        },
        10000);
    return found;
}

// Shift+F10 and the menu key open the selected note's menu at the note, not
// at the pointer (which rests on the text box): its "&Find text", which only
// the note's menu holds, then opens the Find dialog.
TEST_F(KeysTest, ShiftF10AndTheMenuKeyOpenTheNotesMenuAtTheNote)
{
    RECT treeRect = {};
    GetWindowRect(tree, &treeRect);
    for (const char* key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        BringForward();
        SetFocusIn(tree);
        ASSERT_TRUE(MovePointer(CentreOf(textBox)));
        ASSERT_TRUE(RunXdotool(std::string("key ") + key));
        HWND menu = ShownMenu(running->process.info.dwProcessId);
        ASSERT_NE(menu, (HWND)NULL);
        RECT menuRect = {};
        GetWindowRect(menu, &menuRect);
        EXPECT_TRUE(PtInRect(&treeRect, POINT{menuRect.left, menuRect.top}))
            << menuRect.left << ", " << menuRect.top;

        ASSERT_TRUE(RunXdotool("key f"));
        HWND dialog = FindProcessDialog(running->process.info.dwProcessId);
        ASSERT_NE(dialog, (HWND)NULL);
        EXPECT_EQ(WindowText(dialog), "Find");
        ASSERT_TRUE(RunXdotool("key Escape"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    }
}

// F10, and Alt pressed and let go alone, take the keys to the menu bar with
// the tree focused, as after every start: Down then opens the first menu.
// Alt with a menu's letter opens that menu at once, as before. Escape twice
// gives the tree its keys back.
TEST_F(KeysTest, F10AndAltAloneReachTheMenuBarFromTheTree)
{
    const struct {
        const char* keys;
        bool menuBarFirst; // the menu bar has the keys before the menu opens
    } cases[] = {{"F10", true}, {"alt", true}, {"alt+m", false}};
    DWORD processId = running->process.info.dwProcessId;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        BringForward();
        SetFocusIn(tree);
        ASSERT_TRUE(RunXdotool(std::string("key ") + c.keys));
        EXPECT_TRUE(WaitUntil(
            [&] {
                GUITHREADINFO state = ThreadState(window);
                return (state.flags & GUI_INMENUMODE) && state.hwndMenuOwner == window;
            },
            10000))
            << "the menu bar has the keys";
        if (c.menuBarFirst) {
            ASSERT_TRUE(RunXdotool("key Down"));
        }
        HWND menu = ShownMenu(processId);
        ASSERT_NE(menu, (HWND)NULL) << "the menu opens";
        ASSERT_TRUE(RunXdotool("key Escape Escape"));
        EXPECT_TRUE(WaitUntil(
            [&] { return !IsWindowVisible(menu) && !(ThreadState(window).flags & GUI_INMENUMODE); },
            10000));
        EXPECT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == tree; }));
    }
}

// New items by keys, ready for typing: Ctrl+1 or Ctrl+2 opens the new title,
// Enter keeps what was typed there (or the title it came with), and the
// first key typed after F6 replaces the placeholder text. Ctrl+2 while a
// section's title is being typed keeps that title and adds the note under
// it. A new item left alone keeps its text.
TEST_F(KeysTest, NewItemsAreReadyForTyping)
{
    const struct {
        const char* keys; // with the book selected and the tree focused
        const char* text; // the text box's then
    } cases[] = {
        {"ctrl+2 type:Passport Return F6 type:number_123", "number_123"},
        {"ctrl+1 type:Trips Return F6 type:abroad", "abroad"},
        {"ctrl+2 Return", "Note text"},
        {"ctrl+1 type:Shelf ctrl+2 Return", "Note text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        BringForward();
        SetFocusIn(tree);
        Select(book_);
        std::string keys = c.keys;
        size_t start = 0;
        while (start < keys.size()) {
            size_t end = keys.find(' ', start);
            std::string step = keys.substr(start, end == std::string::npos ? end : end - start);
            start = end == std::string::npos ? keys.size() : end + 1;
            if (step.compare(0, 5, "type:") == 0) {
                ASSERT_TRUE(RunXdotool("type " + step.substr(5)));
                continue;
            }
            bool adds = step == "ctrl+1" || step == "ctrl+2";
            LRESULT count = SendTo(tree, TVM_GETCOUNT, 0, 0);
            ASSERT_TRUE(RunXdotool("key " + step));
            if (adds) {
                EXPECT_TRUE(WaitUntil([&] {
                    return SendTo(tree, TVM_GETCOUNT, 0, 0) == count + 1 &&
                           SendTo(tree, TVM_GETEDITCONTROL, 0, 0) != 0;
                })) << "the new title is open for typing";
            } else if (step == "Return") {
                EXPECT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETEDITCONTROL, 0, 0) == 0; }));
            } else if (step == "F6") {
                EXPECT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == textBox; }));
            }
        }
        EXPECT_TRUE(WaitUntil([&] { return WindowText(textBox) == c.text; }, 10000))
            << WindowText(textBox);
    }
    SendTo(window, WM_COMMAND, CMD_SAVE_ALL, 0);
    std::string bytes = ReadWholeFile(bookPath);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    MemoryBook saved;
    ASSERT_EQ(DecodeMemoryBook(image, MakePasswordKey(""), &saved), Decoded::Book);
    std::vector<MemoryEntry> added;
    for (const MemoryEntry& entry : saved.entries) {
        bool garden = false;
        for (const MemoryEntry& old : GardenBook().entries)
            garden = garden || old.title == entry.title;
        if (!garden)
            added.push_back(entry);
    }
    // As the book keeps its children: sections first, then by title.
    const std::vector<MemoryEntry> expected = {{kEntrySection, "Shelf", "Section description", 0},
                                               {kEntryNote, "New note", "Note text", 1},
                                               {kEntrySection, "Trips", "abroad", 0},
                                               {kEntryNote, "New note", "Note text", 0},
                                               {kEntryNote, "Passport", "number_123", 0}};
    EXPECT_EQ(added, expected);
}

// A visible dialog of the process other than the one named, NULL when none
// shows in time.
HWND OtherProcessDialog(DWORD processId, HWND other)
{
    HWND found = NULL;
    WaitUntil(
        [&] {
            for (found = FindWindowExA(NULL, NULL, "#32770", NULL); found;
                 found = FindWindowExA(NULL, found, "#32770", NULL)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(found, &owner);
                if (owner == processId && found != other && IsWindowVisible(found))
                    return true;
            }
            return false;
        },
        10000);
    return found;
}

// A typo in the second box of Set password: the dialog says so and stays
// open; the password typed the same twice is the one the saved book opens
// with.
TEST_F(KeysTest, SetPasswordWithATypoSaysSoAndKeepsTheDialog)
{
    DWORD processId = running->process.info.dwProcessId;
    BringForward();
    SetFocusIn(tree);
    Select(book_);
    ASSERT_TRUE(RunXdotool("key alt+b p"));
    HWND dialog = FindProcessDialog(processId);
    ASSERT_NE(dialog, (HWND)NULL);
    ASSERT_EQ(WindowText(dialog), "Set or change password for book");
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000));
    ASSERT_TRUE(RunXdotool("type secret"));
    ASSERT_TRUE(RunXdotool("key Tab"));
    ASSERT_TRUE(RunXdotool("type secert"));
    ASSERT_TRUE(RunXdotool("key Return"));
    HWND box = OtherProcessDialog(processId, dialog);
    ASSERT_NE(box, (HWND)NULL) << "the typo is told";
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)),
              "The two passwords are not the same.\n\nType the new password again in both boxes.");
    ASSERT_TRUE(RunXdotool("key Return"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000));

    ASSERT_TRUE(RunXdotool("type secret"));
    ASSERT_TRUE(RunXdotool("key Tab"));
    ASSERT_TRUE(RunXdotool("type secret"));
    ASSERT_TRUE(RunXdotool("key Return"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    SendTo(window, WM_COMMAND, CMD_SAVE_ALL, 0);
    std::string bytes = ReadWholeFile(bookPath);
    for (const char* typed : {"secert", "secret"}) {
        SCOPED_TRACE(typed);
        std::vector<uint8_t> image(bytes.begin(), bytes.end());
        MemoryBook saved;
        EXPECT_EQ(DecodeMemoryBook(image, MakePasswordKey(typed), &saved),
                  strcmp(typed, "secret") == 0 ? Decoded::Book : Decoded::WrongPassword);
    }
}

// --- Undo and redo by keys -------------------------------------------------------

// The real keys: in the tree Ctrl+Z brings a deleted section back and
// Ctrl+Y and Ctrl+Shift+Z delete it again; in the text box they undo and
// redo the typing, and leave the tree's steps alone.
TEST_F(KeysTest, CtrlZAndCtrlYUndoAndRedoByTheFocus)
{
    BringForward();
    SetFocusIn(tree);
    HTREEITEM beds = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)book_);
    Select(beds);
    ASSERT_TRUE(RunXdotool("key ctrl+Delete"));
    HWND question = FindProcessDialog(running->process.info.dwProcessId);
    ASSERT_NE(question, (HWND)NULL);
    ASSERT_TRUE(RunXdotool("key Return")); // Yes
    ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == kOpened - 1; }));
    HWND statusBar = FindChildWindow(window, STATUSCLASSNAMEA);

    const struct {
        const char* key;
        LRESULT count;
        const char* status;
    } steps[] = {
        {"ctrl+z", kOpened,
         "Undone: delete of \x93"
         "Beds\x94"},
        {"ctrl+y", kOpened - 1,
         "Redone: delete of \x93"
         "Beds\x94"},
        {"ctrl+z", kOpened,
         "Undone: delete of \x93"
         "Beds\x94"},
        {"ctrl+shift+z", kOpened - 1,
         "Redone: delete of \x93"
         "Beds\x94"},
        {"ctrl+z", kOpened,
         "Undone: delete of \x93"
         "Beds\x94"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(RunXdotool(std::string("key ") + step.key));
        EXPECT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == step.count; }));
        EXPECT_TRUE(WaitUntil([&] { return WindowText(statusBar) == step.status; }))
            << WindowText(statusBar);
    }
    HTREEITEM back = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    EXPECT_EQ(RemoteItemText(tree, back), "Beds");

    SetFocusIn(textBox);
    ASSERT_TRUE(RunXdotool("key End"));
    ASSERT_TRUE(RunXdotool("type abc"));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(textBox) == "Spadeabc"; }));
    const struct {
        const char* key;
        const char* text;
    } textSteps[] = {
        {"ctrl+z", "Spade"},
        {"ctrl+y", "Spadeabc"},
        {"ctrl+z", "Spade"},
        {"ctrl+shift+z", "Spadeabc"},
    };
    for (const auto& step : textSteps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(RunXdotool(std::string("key ") + step.key));
        EXPECT_TRUE(WaitUntil([&] { return WindowText(textBox) == step.text; }))
            << WindowText(textBox);
    }
    EXPECT_EQ(SendTo(tree, TVM_GETCOUNT, 0, 0), kOpened) << "the tree's steps stayed";
}

// --- Find and Replace by keys ---------------------------------------------------

struct Range {
    DWORD start, end;
};

Range RemoteSelection(HWND edit)
{
    LRESULT packed = SendTo(edit, EM_GETSEL, 0, 0);
    return Range{LOWORD(packed), HIWORD(packed)};
}

// True when upper lies above lower among the top-level windows.
bool IsAbove(HWND upper, HWND lower)
{
    for (HWND next = GetWindow(upper, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
        if (next == lower)
            return true;
    return false;
}

class FindKeysTest : public KeysTest {
  protected:
    static constexpr const char* kText = "fig, fig and fig";

    // The note shows kText, unmodified, and Ctrl+F or Ctrl+H opened its
    // dialog, which has the keys.
    HWND OpenByKey(const char* key)
    {
        Select(note);
        SendTo(textBox, WM_SETTEXT, 0, (LPARAM)kText);
        SendTo(textBox, EM_SETSEL, 0, 0);
        BringForward();
        SetFocusIn(tree);
        if (HasFatalFailure() || !RunXdotool(std::string("key ") + key))
            return NULL;
        HWND dialog = FindProcessDialog(running->process.info.dwProcessId);
        if (dialog)
            WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000);
        return dialog;
    }

    bool SelectionIs(DWORD start, DWORD end)
    {
        return WaitUntil(
            [&] {
                Range range = RemoteSelection(textBox);
                return range.start == start && range.end == end;
            },
            10000);
    }
};

// Enter in the Find dialog is Find Next each time: the dialog stays in front
// with the keys, each match is selected in turn, and the note is unchanged.
TEST_F(FindKeysTest, EnterInTheFindDialogWalksTheMatches)
{
    HWND dialog = OpenByKey("ctrl+f");
    ASSERT_NE(dialog, (HWND)NULL);
    ASSERT_TRUE(RunXdotool("type fig"));
    const Range matches[] = {{0, 3}, {5, 8}, {13, 16}};
    for (const Range& match : matches) {
        SCOPED_TRACE(match.start);
        ASSERT_TRUE(RunXdotool("key Return"));
        EXPECT_TRUE(SelectionIs(match.start, match.end));
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000))
            << "in front: " << GetForegroundWindow();
    }
    EXPECT_EQ(WindowText(textBox), kText);
    EXPECT_EQ(SendTo(textBox, EM_GETMODIFY, 0, 0), 0);

    // A click into the note leaves the open dialog above the main window.
    RECT box = {};
    GetWindowRect(textBox, &box);
    ASSERT_TRUE(MovePointer(POINT{box.left + 20, box.bottom - 20}));
    ASSERT_TRUE(RunXdotool("click 1"));
    ASSERT_TRUE(WaitUntil([&] { return ThreadState(window).hwndFocus == textBox; }));
    EXPECT_TRUE(IsAbove(dialog, window));

    // Another program in front covers the dialog as it covers the main window.
    OtherWindow other;
    ASSERT_TRUE(other.TakeForeground());
    EXPECT_TRUE(WaitUntil([&] { return IsAbove(other.window, dialog); }, 5000));
    EXPECT_TRUE(IsAbove(dialog, window));
}

// F3 goes on finding after the dialog was closed with Escape, up to the box
// that says there is no more.
TEST_F(FindKeysTest, F3AfterTheDialogClosedFindsTheNextMatch)
{
    HWND dialog = OpenByKey("ctrl+f");
    ASSERT_NE(dialog, (HWND)NULL);
    ASSERT_TRUE(RunXdotool("type fig"));
    ASSERT_TRUE(RunXdotool("key Return"));
    ASSERT_TRUE(SelectionIs(0, 3));
    ASSERT_TRUE(RunXdotool("key Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    ASSERT_TRUE(RunXdotool("key F3"));
    EXPECT_TRUE(SelectionIs(5, 8));
    ASSERT_TRUE(RunXdotool("key F3"));
    EXPECT_TRUE(SelectionIs(13, 16));
    ASSERT_TRUE(RunXdotool("key F3"));
    HWND box = FindProcessDialog(running->process.info.dwProcessId);
    ASSERT_NE(box, (HWND)NULL);
    EXPECT_EQ(WindowText(box), "End of search");
    ASSERT_TRUE(RunXdotool("key Return"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_EQ(WindowText(textBox), kText);
}

// Shift+F3 finds the match before the selection, the Find dialog open (it
// keeps the keys) or closed, taking turns with F3, up to the box that says
// there is none before.
TEST_F(FindKeysTest, ShiftF3FindsThePreviousMatchDialogOpenOrClosed)
{
    HWND dialog = OpenByKey("ctrl+f");
    ASSERT_NE(dialog, (HWND)NULL);
    ASSERT_TRUE(RunXdotool("type fig"));
    for (DWORD start : {0, 5, 13}) {
        ASSERT_TRUE(RunXdotool("key Return"));
        ASSERT_TRUE(SelectionIs(start, start + 3));
    }
    ASSERT_TRUE(RunXdotool("key shift+F3"));
    EXPECT_TRUE(SelectionIs(5, 8));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000));
    ASSERT_TRUE(RunXdotool("key Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    const struct {
        const char* key;
        DWORD start;
    } steps[] = {{"shift+F3", 0}, {"F3", 5}, {"shift+F3", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(RunXdotool(std::string("key ") + step.key));
        EXPECT_TRUE(SelectionIs(step.start, step.start + 3));
    }
    ASSERT_TRUE(RunXdotool("key shift+F3"));
    HWND box = FindProcessDialog(running->process.info.dwProcessId);
    ASSERT_NE(box, (HWND)NULL);
    EXPECT_EQ(WindowText(box), "End of search");
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), "Text not found");
    ASSERT_TRUE(RunXdotool("key Return"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    EXPECT_EQ(WindowText(textBox), kText);
}

// Find Next, then Replace by its key: the match is replaced and the next one
// waits selected, with the dialog still in front.
TEST_F(FindKeysTest, ReplaceByKeysReplacesTheFoundMatch)
{
    HWND dialog = OpenByKey("ctrl+h");
    ASSERT_NE(dialog, (HWND)NULL);
    ASSERT_TRUE(RunXdotool("type fig"));
    ASSERT_TRUE(RunXdotool("key Tab"));
    ASSERT_TRUE(RunXdotool("type date"));
    ASSERT_TRUE(RunXdotool("key Return"));
    ASSERT_TRUE(SelectionIs(0, 3));
    ASSERT_TRUE(RunXdotool("key alt+r"));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(textBox) == "date, fig and fig"; }, 10000))
        << WindowText(textBox);
    EXPECT_TRUE(SelectionIs(6, 9));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000));
    EXPECT_EQ(SendTo(textBox, EM_GETMODIFY, 0, 0), 1);

    // Another program in front covers the dialog that had the keys.
    OtherWindow other;
    ASSERT_TRUE(other.TakeForeground());
    EXPECT_TRUE(WaitUntil([&] { return IsAbove(other.window, dialog); }, 5000));
}

} // namespace
