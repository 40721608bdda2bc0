// Command routing on the real main window: which commands are dropped, how a
// menu item, a button and a key reach the table, and the shell's own actions
// on the focused control.
#include "harness.h"

#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sends WM_COMMAND messages straight to the main window and reads what became of them from the
// focus, the controls' texts, the clipboard and the message queue. Command gives each message the
// form of a menu item, a key or a toolbar button, and the fixture puts one book with a section and
// a note in the tree, the note selected. Most tests set the focus first, because the same command
// acts on the text box, the tree or a label editor, or does nothing, depending on it. Main(),
// Editor() and Store() reach state shared with the running window, so a test that alters it by
// hand has to put it back.
enum Source { FROM_MENU, FROM_KEY, FROM_BUTTON };

// Sent, not posted, and nothing is pumped after it: a WM_CLOSE that the
// command posts stays in the queue for the test to find.
LRESULT Command(UINT command, Source source)
{
    // Windows puts 1 in the high word for an accelerator key and 0 for a menu item. A button click
    // has 0 there too (BN_CLICKED), so only the control handle in lParam tells a button from a
    // menu item.
    WPARAM wParam = MAKEWPARAM(command, source == FROM_KEY ? 1 : 0);
    LPARAM lParam = source == FROM_BUTTON ? (LPARAM)Main().toolbar : 0;
    return SendMessageA(Main().window, WM_COMMAND, wParam, lParam);
}

// The stamp for this minute, as in "May 9, 2004, 07:05, Su" and CR LF.
std::string StampNow()
{
    static const char* const months[12] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
    static const char* const weekdays[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[64];
    // wMonth counts from 1 and needs the minus one; wDayOfWeek counts from 0 for Sunday and is an
    // index as it stands. May 9, 2004 reads months[4] and weekdays[0], "May" and "Su".
    snprintf(stamp, sizeof stamp, "%s %d, %d, %02d:%02d, %s\r\n", months[now.wMonth - 1], now.wDay,
             now.wYear, now.wHour, now.wMinute, weekdays[now.wDayOfWeek]);
    return stamp;
}

bool ClosePending()
{
    MSG message;
    // PM_REMOVE takes the WM_CLOSE out of the queue, so a later pump can't close the window under
    // the test. A second call reports only a further WM_CLOSE.
    return PeekMessageA(&message, Main().window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
}

class CommandsTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        book = AddBook("Songs", "", "C:\\songs.QY");
        section = AddNode(book, KIND_SECTION, "Lyrics");
        note = AddNode(book, KIND_NOTE, "Verse", "first line");
        // Selecting the note fills the text box with "first line", ten characters; the caret
        // offsets in the tests count on that length.
        SelectItem(note);
    }
    NodeRecord *book, *section, *note;
};

TEST_F(CommandsTest, DateStampGoesInAtTheCaretOfTheTextBox)
{
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 5, 5);
    // The minute may turn while the command runs, so the stamp is taken on both sides of it and
    // either one is accepted.
    std::string before = StampNow();
    Command(CMD_DATE_TIME, FROM_KEY);
    std::string after = StampNow();
    std::string text = ControlText(Editor().textBox);
    EXPECT_TRUE(text == "first" + before + " line" || text == "first" + after + " line") << text;
    DWORD caret = 0;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&caret, 0);
    // The caret belongs right behind the stamp, before the last five characters. A stamp of 24
    // characters makes the text 34 long and puts the caret at 29.
    EXPECT_EQ(caret, (DWORD)(text.size() - std::string(" line").size()));
    // Replacing the whole text with WM_SETTEXT would have emptied the undo buffer; an undoable
    // insertion leaves something to undo.
    EXPECT_TRUE(SendMessageA(Editor().textBox, EM_CANUNDO, 0, 0));
}

TEST_F(CommandsTest, DateStampWithTheFocusInTheTreeInsertsNothing)
{
    SetFocus(Store().tree);
    for (Source source : {FROM_KEY, FROM_MENU, FROM_BUTTON})
        Command(CMD_DATE_TIME, source);
    EXPECT_EQ(ControlText(Editor().textBox), "first line");
    // The three items are the book, the section and the note.
    EXPECT_EQ(SendMessageA(Store().tree, TVM_GETCOUNT, 0, 0), 3);
}

// Three ways a command is refused; each must stop a stamp, a focus switch
// and the exit command, however they arrive.
struct Blocker {
    const char* what;
    // Plain function pointers take only lambdas without captures, so whatever start and stop share
    // has to live outside them.
    void (*start)();
    void (*stop)();
};

// FindTextA returns while its dialog is still open, and the dialog goes on using this structure
// and the text buffer. Both must outlive the call, so they can't be locals of the lambda.
FINDREPLACEA findRequest;
char findText[80] = "line";

// The test below knows the find dialog by its index, 2; a new entry goes after it, or the index
// changes too.
const Blocker kBlockers[] = {
    {"tree drag", [] { Store().drag.active = true; }, [] { Store().drag.active = false; }},
    {"splitter drag", [] { Main().splitter.dragging = true; },
     [] { Main().splitter.dragging = false; }},
    {"find dialog",
     [] {
         findRequest = FINDREPLACEA{};
         findRequest.lStructSize = sizeof findRequest;
         findRequest.hwndOwner = Main().window;
         findRequest.lpstrFindWhat = findText;
         findRequest.wFindWhatLen = sizeof findText;
         findRequest.Flags = FR_DOWN;
         Editor().findReplaceDialog = FindTextA(&findRequest);
     },
     [] {
         DestroyWindow(Editor().findReplaceDialog);
         // DestroyWindow leaves the variable as it is; without this the shell would still hold the
         // handle of a dead dialog.
         Editor().findReplaceDialog = NULL;
     }},
};

TEST_F(CommandsTest, EveryCommandIsDroppedDuringADragOrWithTheFindDialogOpen)
{
    for (const Blocker& blocker : kBlockers) {
        SetFocus(Editor().textBox);
        blocker.start();
        if (blocker.start == kBlockers[2].start) {
            ASSERT_TRUE(IsWindow(Editor().findReplaceDialog)) << "no find dialog";
        }
        for (Source source : {FROM_KEY, FROM_MENU, FROM_BUTTON}) {
            Command(CMD_DATE_TIME, source);
            Command(CMD_EXIT, source);
        }
        Command(CMD_SWITCH_FOCUS, FROM_KEY);
        // Read before stop, since destroying the find dialog can move the focus.
        HWND focus = GetFocus();
        blocker.stop();
        EXPECT_EQ(ControlText(Editor().textBox), "first line") << blocker.what;
        EXPECT_FALSE(ClosePending()) << blocker.what;
        // The find dialog takes the focus when it opens, so only the two drags can show that the
        // focus stayed in the text box.
        if (blocker.start != kBlockers[2].start) {
            EXPECT_EQ(focus, Editor().textBox) << blocker.what;
        }
    }
    // The counterpart of the loop: if exit never posted a WM_CLOSE at all, the checks above would
    // pass for the wrong reason.
    SetFocus(Editor().textBox);
    Command(CMD_EXIT, FROM_MENU);
    EXPECT_TRUE(ClosePending()) << "exit is not posted once nothing blocks it";
}

TEST_F(CommandsTest, F6SwitchesTheFocusBothWays)
{
    SetFocus(Store().tree);
    Command(CMD_SWITCH_FOCUS, FROM_KEY);
    EXPECT_EQ(GetFocus(), Editor().textBox);
    Command(CMD_SWITCH_FOCUS, FROM_KEY);
    EXPECT_EQ(GetFocus(), Store().tree);

    // The label editor is a third place for the focus, neither tree nor text box; from there the
    // key leads back to the tree.
    HWND editor = (HWND)SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)note->item);
    ASSERT_TRUE(editor);
    ASSERT_EQ(GetFocus(), editor);
    Command(CMD_SWITCH_FOCUS, FROM_KEY);
    EXPECT_EQ(GetFocus(), Store().tree);
}

TEST_F(CommandsTest, SwitchFocusFromAMenuOrAButtonDoesNothing)
{
    SetFocus(Store().tree);
    Command(CMD_SWITCH_FOCUS, FROM_MENU);
    Command(CMD_SWITCH_FOCUS, FROM_BUTTON);
    EXPECT_EQ(GetFocus(), Store().tree);
}

TEST_F(CommandsTest, F2EditsTheLabelOnlyFromTheTree)
{
    SetFocus(Editor().textBox);
    Command(CMD_RENAME, FROM_KEY);
    EXPECT_EQ(TreeView_GetEditControl(Store().tree), (HWND)NULL);

    SetFocus(Store().tree);
    Command(CMD_RENAME, FROM_KEY);
    HWND editor = TreeView_GetEditControl(Store().tree);
    ASSERT_NE(editor, (HWND)NULL);
    EXPECT_EQ(ControlText(editor), "Verse");
    // TRUE cancels the edit, so the title stays "Verse".
    TreeView_EndEditLabelNow(Store().tree, TRUE);
}

TEST_F(CommandsTest, CloseBookKeyOnASectionDoesNothing)
{
    SelectItem(section);
    // Set up before the command, because a modal box would keep the sent message from returning.
    DialogAnswerer answerer;
    Command(CMD_CLOSE_BOOK, FROM_KEY);
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), book->item);
    EXPECT_TRUE(answerer.shown.empty());
}

TEST_F(CommandsTest, CloseBookKeyOnAnUnmodifiedBookClosesIt)
{
    SelectItem(book);
    DialogAnswerer answerer;
    Command(CMD_CLOSE_BOOK, FROM_KEY);
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), (HTREEITEM)NULL);
    EXPECT_TRUE(answerer.shown.empty());
}

TEST_F(CommandsTest, UndoOnlyWithTheFocusInTheTextBox)
{
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 10, 10);
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    ASSERT_EQ(ControlText(Editor().textBox), "first line!");
    SetFocus(Store().tree);
    // The same button message is sent twice and only the focus differs, so the focus alone decides
    // whether the typed "!" is undone.
    Command(CMD_UNDO, FROM_BUTTON);
    EXPECT_EQ(ControlText(Editor().textBox), "first line!");
    SetFocus(Editor().textBox);
    Command(CMD_UNDO, FROM_BUTTON);
    EXPECT_EQ(ControlText(Editor().textBox), "first line");
}

typedef std::pair<DWORD, DWORD> Range;

// The selection of an edit control, start and end.
Range Selection(HWND edit)
{
    // A start beyond the end is no selection an edit control reports, so a message that fills in
    // nothing can't pass for (0, 0).
    Range range(1, 0);
    SendMessageA(edit, EM_GETSEL, (WPARAM)&range.first, (LPARAM)&range.second);
    return range;
}

TEST_F(CommandsTest, EditingCommandsActOnTheLabelEditor)
{
    SetFocus(Store().tree);
    HWND editor = (HWND)SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)note->item);
    ASSERT_TRUE(editor);
    // A label editor opens with its whole text selected; the selection is dropped so that Select
    // All has something to do.
    SendMessageA(editor, EM_SETSEL, 0, 0);
    Command(CMD_SELECT_ALL, FROM_KEY);
    EXPECT_EQ(Selection(editor), Range(0, 5));
    Command(CMD_COPY, FROM_KEY);
    EXPECT_EQ(ClipboardText(), "Verse");
    Command(CMD_CUT, FROM_MENU);
    EXPECT_EQ(ControlText(editor), "");
    Command(CMD_PASTE, FROM_BUTTON);
    Command(CMD_PASTE, FROM_BUTTON);
    // The first paste leaves the caret behind "Verse", and the second adds to it there.
    EXPECT_EQ(ControlText(editor), "VerseVerse");
    Command(CMD_DATE_TIME, FROM_KEY);
    EXPECT_EQ(ControlText(editor), "VerseVerse");
    EXPECT_EQ(ControlText(Editor().textBox), "first line");
    TreeView_EndEditLabelNow(Store().tree, TRUE);
}

TEST_F(CommandsTest, SelectAllInTheTextBox)
{
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 3, 3);
    Command(CMD_SELECT_ALL, FROM_MENU);
    EXPECT_EQ(Selection(Editor().textBox), Range(0, 10));
}

TEST_F(CommandsTest, NotificationsOfOtherChildrenAndUnknownNumbersDoNothing)
{
    SetFocus(Editor().textBox);
    // The code 0 is that of a menu item or a button, but the handle is the text box's and not the
    // toolbar's.
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_DATE_TIME, 0), (LPARAM)Editor().textBox);
    // No control is named here, and EN_CHANGE is neither the 0 of a menu item nor the 1 of a key.
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_EXIT, EN_CHANGE), 0);
    for (UINT unknown : {100u, 104u, 150u, 157u, 206u})
        EXPECT_EQ(Command(unknown, FROM_MENU), 0);
    EXPECT_EQ(ControlText(Editor().textBox), "first line");
    EXPECT_FALSE(ClosePending());
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count)
{
    if (IsWindowVisible(window))
        ++*(int*)count;
    // FALSE would end the enumeration at the first window. Windows of other programs are counted
    // as well, which a viewer running as its own process requires.
    return TRUE;
}

int VisibleTopLevelWindows()
{
    int count = 0;
    EnumWindows(CountWindow, (LPARAM)&count);
    return count;
}

// The names of the programs this process started that still run.
std::vector<std::string> ChildPrograms()
{
    std::vector<std::string> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // The ASSERT macros return without a value and don't compile in a function that returns one.
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 entry = {};
    // Process32First fails unless the size is filled in.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId())
            children.push_back(entry.szExeFile);
    }
    CloseHandle(snapshot);
    return children;
}

// The viewer is started by WinExec, which returns once the process exists:
// when the command has run and the queue is idle, no child process means
// that none was started, and none can show a window later.
TEST_F(CommandsTest, HelpWithTheViewerMissingShowsNothing)
{
    std::string viewer = ProgramFolder() + "\\QY-HELP.EXE";
    ASSERT_FALSE(FileExists(viewer)) << viewer;
    // A child already running would make the same check after the command meaningless.
    ASSERT_TRUE(ChildPrograms().empty());
    int before = VisibleTopLevelWindows();
    DialogAnswerer answerer;
    Command(CMD_USERS_GUIDE, FROM_KEY);
    ASSERT_TRUE(WaitForIdleQueue());
    EXPECT_EQ(ChildPrograms(), std::vector<std::string>());
    EXPECT_EQ(VisibleTopLevelWindows(), before);
    EXPECT_EQ(FindWindowExA(NULL, NULL, "_UG_QY_", NULL), (HWND)NULL);
    EXPECT_TRUE(answerer.shown.empty());
}

TEST_F(CommandsTest, HelpStoresThePendingEditFirst)
{
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
    // The typed character is so far only in the text box. The selection doesn't move afterwards,
    // so it must be the help command that brings ">first line" into the record and marks the book
    // modified.
    SendMessageA(Editor().textBox, WM_CHAR, '>', 1);
    Command(CMD_USERS_GUIDE, FROM_MENU);
    ASSERT_TRUE(note->text);
    EXPECT_STREQ(note->text, ">first line");
    EXPECT_TRUE(BookOf(note)->modified);
}

} // namespace
