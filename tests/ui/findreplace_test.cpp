// Find and replace in a note through the system's own Find and Replace
// dialogs, pressed from the test: where each search starts and what it
// selects, the replacements, the closing messages, and what the rest of the
// window refuses while a dialog is open.
#include "notetests.h"
#include "treetests.h"

#include <string>
#include <vector>

namespace {

// The controls of the system's Find and Replace dialogs.
const int kFindWhat = 0x480, kReplaceWith = 0x481, kWholeWord = 0x410, kMatchCase = 0x411,
          kUp = 0x420, kDown = 0x421, kReplace = 0x400, kReplaceAll = 0x401;

// Character offsets as EM_GETSEL gives them: start is inclusive and end exclusive, so in "abc abc"
// the second word is {4, 7}. A bare caret has start equal to end.
struct Range {
    DWORD start, end;
    bool operator==(const Range& other) const
    {
        return start == other.start && end == other.end;
    }
};

// GoogleTest picks this up by argument-dependent lookup, so it must stay in Range's own namespace.
// With it a failed comparison prints offsets such as (4, 7) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Range& range)
{
    return out << "(" << range.start << ", " << range.end << ")";
}

Range TextBoxSelection()
{
    Range range{0, 0};
    // The two pointers receive full 32-bit offsets. The message's return value packs both into
    // 16-bit words, which is too narrow for long texts.
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&range.start, (LPARAM)&range.end);
    return range;
}

// The high word of wParam is 1 for an accelerator and 0 for a menu choice, and a zero lParam means
// that no control sent it. The message is sent, not posted, so the whole handler has run on
// return, including any message box it opens. An answerer therefore has to be set up before the
// call.
LRESULT Command(UINT command, bool fromKey = false)
{
    return SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(command, fromKey ? 1 : 0), 0);
}

// What a message box showed, as the test expects it.
struct Message {
    std::string text, caption;
    UINT icon;
    HWND owner;
};

// Compares the boxes in the order they appeared, so the expected list must be in that order too.
void ExpectShown(const DialogAnswerer& answerer, const std::vector<Message>& expected)
{
    // The loop indexes shown by the expected count, so the sizes must agree first. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    ASSERT_EQ(answerer.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(answerer.shown[i].text, expected[i].text);
        EXPECT_EQ(answerer.shown[i].caption, expected[i].caption);
        EXPECT_EQ(answerer.shown[i].icon, expected[i].icon);
        EXPECT_EQ(answerer.shown[i].owner, expected[i].owner);
        EXPECT_EQ(answerer.shown[i].buttons, (UINT)MB_OK);
    }
    // A box that found no answer queued is dismissed and counted, so a surplus box shows up here
    // as well as in the size check.
    EXPECT_EQ(answerer.unanswered, 0);
}

class FindReplaceTest : public SongsBookTest {
  protected:
    FindReplaceTest() : SongsBookTest("") {}

    // The note's text and selection, then the dialog of the command opened.
    HWND Open(UINT command, const std::string& text, Range selection)
    {
        // The text goes in before the selection because setting the text resets the selection.
        // Both come before the command, since the search starts from the selection set here.
        SetWindowTextA(Editor().textBox, text.c_str());
        SendMessageA(Editor().textBox, EM_SETSEL, selection.start, selection.end);
        Command(command);
        // This is NULL when the command opened nothing, so callers assert on it before they use
        // the handle.
        return Editor().findReplaceDialog;
    }

    // Fills the dialog as a user would and presses one of its buttons; the
    // dialog reports to the main window inside this call, and any message
    // box is answered by the answerer the caller holds.
    static void Press(HWND dialog, int button, const char* findWhat, bool matchCase,
                      const char* replaceWith = NULL)
    {
        // The dialog reads its controls when the button command arrives, so every field is filled
        // before the press.
        SetDlgItemTextA(dialog, kFindWhat, findWhat);
        // NULL leaves the replacement field alone, which is what the Find dialog needs because it
        // has no such control.
        if (replaceWith)
            SetDlgItemTextA(dialog, kReplaceWith, replaceWith);
        CheckDlgButton(dialog, kMatchCase, matchCase ? BST_CHECKED : BST_UNCHECKED);
        // The message carries the same parts as a real click: the button's id, BN_CLICKED and the
        // button's handle. A press that ends the search destroys the dialog within this call, so
        // the handle may be dead when it returns.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, button));
    }
};

// --- opening --------------------------------------------------------------------

TEST_F(FindReplaceTest, EachDialogOpensEmptyWithOnlyTheMatchCaseBox)
{
    struct {
        UINT command;
        const char* caption;
        bool replaceBox;
    } const dialogs[] = {{CMD_FIND, "Find", false}, {CMD_REPLACE, "Replace", true}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.caption);
        HWND dialog = Open(d.command, "text", {0, 0});
        ASSERT_NE(dialog, (HWND)NULL);
        EXPECT_EQ(ControlText(dialog), d.caption);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), Main().window);
        EXPECT_EQ(ControlText(GetDlgItem(dialog, kFindWhat)), "");
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kMatchCase)));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMatchCase), (UINT)BST_UNCHECKED);
        // Both dialogs go through the same check, and a control passes whether it is absent from
        // the dialog or present but hidden.
        for (int hidden : {kWholeWord, kUp, kDown}) {
            HWND control = GetDlgItem(dialog, hidden);
            EXPECT_TRUE(!control || !IsWindowVisible(control)) << hidden;
        }
        EXPECT_EQ(GetDlgItem(dialog, kReplaceWith) != NULL, d.replaceBox);
        // A second opening starts empty again, and match case unchecked.
        SetDlgItemTextA(dialog, kFindWhat, "typed");
        CheckDlgButton(dialog, kMatchCase, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        // Cancel has to clear the stored handle as well as destroy the window. Open returns that
        // stored handle, so a stale one would look like a dialog that had opened.
        EXPECT_EQ(Editor().findReplaceDialog, (HWND)NULL);
        EXPECT_FALSE(IsWindow(dialog));
        dialog = Open(d.command, "text", {0, 0});
        ASSERT_NE(dialog, (HWND)NULL);
        EXPECT_EQ(ControlText(GetDlgItem(dialog, kFindWhat)), "");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMatchCase), (UINT)BST_UNCHECKED);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// The keys and the buttons send the commands whatever is selected.
TEST_F(FindReplaceTest, NothingOpensForABookOrASection)
{
    for (NodeRecord* item : {book, section}) {
        SelectItem(item);
        for (UINT command : {CMD_FIND, CMD_REPLACE}) {
            for (bool fromKey : {true, false}) {
                SCOPED_TRACE(testing::Message() << command << (fromKey ? " key" : " button"));
                // A key press arrives with 1 in the high word and no control handle. A toolbar
                // click has 0 there and the toolbar's handle in lParam, so the two forms could be
                // handled differently.
                if (fromKey)
                    Command(command, true);
                else
                    SendMessageA(Main().window, WM_COMMAND, command, (LPARAM)Main().toolbar);
                EXPECT_EQ(Editor().findReplaceDialog, (HWND)NULL);
                EXPECT_EQ(ThreadDialog(), (HWND)NULL);
            }
        }
    }
}

TEST_F(FindReplaceTest, WhileOpenTheTreeAndTheBooksStayPut)
{
    HWND dialog = Open(CMD_FIND, "text", {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    // The refusal is checked in the return value and again after pumping, so that a selection
    // change still waiting in the queue would be noticed too.
    EXPECT_FALSE(SelectRecord(other));
    PumpMessages();
    EXPECT_EQ(SelectedRecord(), note);
    EXPECT_EQ(ControlText(Editor().textBox), "text");
    Command(CMD_ADD_NOTE);
    // The same three children as before show that the add command inserted nothing.
    EXPECT_EQ(ChildTitles(book), (std::vector<std::string>{"Lyrics", "Verse", "Chorus"}));
    EXPECT_FALSE(CloseBook(Main().window, BookOf(book)));
    // The book's item is still the first root item, so the refused close has not taken it out of
    // the tree.
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), book->item);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    // The selection refused above goes through once the dialog is gone, which ties the refusal to
    // the open dialog and not to the item.
    SelectItem(other);
    EXPECT_EQ(SelectedRecord(), other);
}

// --- Find Next --------------------------------------------------------------------

struct FindStep {
    Range selected; // after the press; with found false, where the caret stays
    bool found;
};

// One dialog is opened for each case and the steps are pressed in it one after another. A failed
// search destroys that dialog, so a not-found step can only come last; a step after it would have
// no window to press.
struct FindCase {
    const char* name;
    const char* text;
    Range start;
    const char* pattern;
    bool matchCase;
    std::vector<FindStep> steps; // the last one not found
};

// A search starts at the end of the selection. In "abcabc" with {0, 2} selected it starts at 2,
// passes over the match at 0 and selects {3, 6}. In "xabcx" with the caret at 2, the match
// starting at 1 is already behind. A failed search leaves the caret at the end of the old
// selection, so {8, 11} becomes {11, 11}. The row with \xC9 and \xE9 needs case folding to cover
// bytes above 0x7F.
const FindCase kFindCases[] = {
    {"abc abc three times",
     "abc abc",
     {0, 0},
     "abc",
     false,
     {{{0, 3}, true}, {{4, 7}, true}, {{7, 7}, false}}},
    {"caret inside the only match", "xabcx", {2, 2}, "abc", false, {{{2, 2}, false}}},
    {"a selection ends where the search starts",
     "abcabc",
     {0, 2},
     "abc",
     false,
     {{{3, 6}, true}, {{6, 6}, false}}},
    {"match case off",
     "abc aBc ABC",
     {0, 0},
     "ABC",
     false,
     {{{0, 3}, true}, {{4, 7}, true}, {{8, 11}, true}, {{11, 11}, false}}},
    {"match case on", "abc aBc ABC", {0, 0}, "ABC", true, {{{8, 11}, true}, {{11, 11}, false}}},
    {"lower pattern, match case off",
     "x\xC9T\xC9",
     {0, 0},
     "\xE9t\xE9",
     false,
     {{{1, 4}, true}, {{4, 4}, false}}},
    {"no match", "abc", {1, 1}, "zz", false, {{{1, 1}, false}}},
};

TEST_F(FindReplaceTest, FindNextSelectsEachMatchAndNeverWraps)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        HWND dialog = Open(CMD_FIND, c.text, c.start);
        ASSERT_NE(dialog, (HWND)NULL);
        for (const FindStep& step : c.steps) {
            DialogAnswerer answerer;
            // Once Press returns, the dialog is gone whatever the order was. Only the handler,
            // which runs while the box is up, can tell that the dialog was destroyed and its
            // handle cleared before the box appeared.
            bool dialogGoneFirst = false;
            answerer.Handle([&](HWND box) {
                dialogGoneFirst = !IsWindow(dialog) && Editor().findReplaceDialog == NULL;
                PressButton(box, IDOK);
            });
            // Checked before every press, so a step that lost the activation fails here and not in
            // a later comparison.
            ASSERT_EQ(GetActiveWindow(), dialog);
            Press(dialog, IDOK, c.pattern, c.matchCase);
            // For a step that finds nothing this is the collapsed caret, checked after the box has
            // been answered.
            EXPECT_EQ(TextBoxSelection(), step.selected);
            if (step.found) {
                // The dialog takes its keys back; the text box shows the
                // match selected all the same.
                EXPECT_TRUE(answerer.shown.empty());
                EXPECT_EQ(Editor().findReplaceDialog, dialog);
                EXPECT_EQ(GetActiveWindow(), dialog);
                // Without this style an edit control hides its selection while another window has
                // the focus, and the match would be invisible behind the open dialog.
                EXPECT_TRUE(GetWindowLongA(Editor().textBox, GWL_STYLE) & ES_NOHIDESEL);
                continue;
            }
            // With the dialog closed, the focus has to land in the text box so that typing goes on
            // at the caret.
            EXPECT_EQ(GetFocus(), Editor().textBox);
            ExpectShown(answerer,
                        {{"Text not found", "End of search", MB_ICONWARNING, Main().window}});
            EXPECT_TRUE(dialogGoneFirst);
            EXPECT_FALSE(IsWindow(dialog));
        }
        // Searching may move the selection but must leave the text and the modify flag alone, or a
        // mere search would count as an edit.
        EXPECT_EQ(ControlText(Editor().textBox), c.text);
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0);
    }
}

TEST_F(FindReplaceTest, TheStatusBarFollowsTheSelection)
{
    HWND dialog = Open(CMD_FIND, "one\r\nabc", {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    Press(dialog, IDOK, "abc", false);
    EXPECT_EQ(StatusText(), "Bytes used: 8; Current line: 2 of 2; Current column: 4");
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// --- F3 -----------------------------------------------------------------------------

TEST_F(FindReplaceTest, FindAgainUsesTheLastTextAndCaseWithOrWithoutTheDialog)
{
    // The words stand at 0, 4, 8 and 12. With match case on, "Fig" fits at 4 and 12 only, so a
    // search that lost the case setting would stop at 0 or 8.
    const char* text = "fig Fig fig Fig";
    HWND dialog = Open(CMD_FIND, text, {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    Press(dialog, IDOK, "Fig", true);
    EXPECT_EQ(TextBoxSelection(), (Range{4, 7}));
    // With the dialog open the key is taken, unlike every other command.
    Command(CMD_FIND_AGAIN, true);
    // The search resumes at 7, passes over the lower-case word at 8 and takes the one at 12.
    EXPECT_EQ(TextBoxSelection(), (Range{12, 15}));
    EXPECT_EQ(Editor().findReplaceDialog, dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);

    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(Editor().findReplaceDialog, (HWND)NULL);
    // The caret goes back to the start with the dialog already destroyed, so the pattern and the
    // case setting used next must have been kept outside the dialog.
    SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
    const Range steps[] = {{4, 7}, {12, 15}};
    for (const Range& step : steps) {
        Command(CMD_FIND_AGAIN, true);
        EXPECT_EQ(TextBoxSelection(), step);
        EXPECT_EQ(GetFocus(), Editor().textBox);
    }
    DialogAnswerer answerer;
    // The answer is queued before the command because the box opens and closes inside that call.
    answerer.Press(IDOK);
    Command(CMD_FIND_AGAIN, true);
    ExpectShown(answerer, {{"Text not found", "End of search", MB_ICONWARNING, Main().window}});
    // The failed search collapses the previous match {12, 15} to its end.
    EXPECT_EQ(TextBoxSelection(), (Range{15, 15}));
    EXPECT_EQ(ControlText(Editor().textBox), text);

    // A note elsewhere is searched for the same text; a book is not searched.
    SelectItem(other);
    SetWindowTextA(Editor().textBox, "no, Fig");
    Command(CMD_FIND_AGAIN, true);
    EXPECT_EQ(TextBoxSelection(), (Range{4, 7}));
    SelectItem(book);
    Command(CMD_FIND_AGAIN, true);
    EXPECT_EQ(Editor().findReplaceDialog, (HWND)NULL);
    // The count is still the 1 from the earlier failed search, so the command on a book neither
    // searched nor complained.
    EXPECT_EQ(answerer.shown.size(), 1u);
}

// Shift+F3 walks back through the matches of the last text, with its case,
// the dialog open or closed; before the first match it says so and the caret
// stays at the start of the selection. F3 and Shift+F3 take turns.
TEST_F(FindReplaceTest, FindPreviousWalksBackWithTheLastTextAndCase)
{
    const char* text = "fig Fig fig Fig";
    HWND dialog = Open(CMD_FIND, text, {15, 15});
    ASSERT_NE(dialog, (HWND)NULL);
    {
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        Press(dialog, IDOK, "Fig", true);
        ASSERT_EQ(answerer.shown.size(), 1u) << "nothing after the end";
    }
    SendMessageA(Editor().textBox, EM_SETSEL, 15, 15);
    const struct {
        UINT command;
        Range selected;
        bool found;
    } steps[] = {
        {CMD_FIND_PREVIOUS, {12, 15}, true}, {CMD_FIND_PREVIOUS, {4, 7}, true},
        {CMD_FIND_AGAIN, {12, 15}, true},    {CMD_FIND_PREVIOUS, {4, 7}, true},
        {CMD_FIND_PREVIOUS, {4, 4}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.command << " to " << step.selected);
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        Command(step.command, true);
        EXPECT_EQ(TextBoxSelection(), step.selected);
        EXPECT_EQ(GetFocus(), Editor().textBox);
        if (step.found)
            EXPECT_TRUE(answerer.shown.empty());
        else
            ExpectShown(answerer,
                        {{"Text not found", "End of search", MB_ICONWARNING, Main().window}});
    }

    // With the dialog open the key is taken too, and the dialog keeps its
    // keys; without match case every fig counts.
    dialog = Open(CMD_FIND, text, {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    Press(dialog, IDOK, "fig", false);
    Press(dialog, IDOK, "fig", false);
    ASSERT_EQ(TextBoxSelection(), (Range{4, 7}));
    Command(CMD_FIND_PREVIOUS, true);
    EXPECT_EQ(TextBoxSelection(), (Range{0, 3}));
    EXPECT_EQ(Editor().findReplaceDialog, dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(ControlText(Editor().textBox), text);
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0);
}

// Before any search F3 and Shift+F3 open Find, or leave the open dialog as
// it is.
TEST_F(FindReplaceTest, FindAgainBeforeAnySearchOpensFind)
{
    for (UINT command : {CMD_FIND_AGAIN, CMD_FIND_PREVIOUS}) {
        SCOPED_TRACE(command);
        SetWindowTextA(Editor().textBox, "fig");
        Command(command, true);
        HWND dialog = Editor().findReplaceDialog;
        ASSERT_NE(dialog, (HWND)NULL);
        EXPECT_EQ(ControlText(dialog), "Find");
        Command(command, true);
        EXPECT_EQ(Editor().findReplaceDialog, dialog);
        EXPECT_EQ(TextBoxSelection(), (Range{0, 0}));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// --- Replace and Replace All ------------------------------------------------------

TEST_F(FindReplaceTest, ReplaceTakesTheSelectedMatchAndSelectsTheNext)
{
    HWND dialog = Open(CMD_REPLACE, "abc abc abc", {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    // In the Replace dialog IDOK is the Find Next button. It selects the first match without
    // changing the text, which gives the first Replace something to replace.
    Press(dialog, IDOK, "abc", false, "X");
    EXPECT_EQ(TextBoxSelection(), (Range{0, 3}));
    struct {
        const char* text;
        Range selected;
    } const steps[] = {{"X abc abc", {2, 5}}, {"X X abc", {4, 7}}, {"X X X", {5, 5}}};
    DialogAnswerer answerer;
    for (const auto& step : steps) {
        Press(dialog, kReplace, "abc", false, "X");
        EXPECT_EQ(ControlText(Editor().textBox), step.text);
        EXPECT_EQ(TextBoxSelection(), step.selected);
        EXPECT_EQ(Editor().findReplaceDialog, dialog);
    }
    // The press that replaces the last match shows no message and keeps the dialog open. The
    // closing message waits for the next press, which has nothing left to replace.
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 1);
    answerer.Press(IDOK);
    Press(dialog, kReplace, "abc", false, "X");
    ExpectShown(answerer,
                {{"No more replacements", "End of replace", MB_ICONWARNING, Main().window}});
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Editor().findReplaceDialog, (HWND)NULL);
    EXPECT_EQ(ControlText(Editor().textBox), "X X X");
    EXPECT_EQ(TextBoxSelection(), (Range{5, 5}));
}

// The count is the number the closing message reports. The caret is expected right after the last
// replacement, or at 0 when nothing was replaced.
struct ReplaceAllCase {
    const char* name;
    std::string text;
    Range start;
    const char* pattern;
    bool matchCase;
    const char* replacement;
    std::string result;
    int count;
    DWORD caret;
};

// In the first row the selection {1, 2} is ignored and all three letters are replaced. Inserted
// text is not searched again, so "a" to "aa" ends after 3 replacements with 6 characters. With
// match case on, only the word at 4 changes, and the caret lands at 4 + 1 = 5. With no occurrence
// the caret moves from 2 to 0.
const ReplaceAllCase kReplaceAllCases[] = {
    {"aaa, a to aa", "aaa", {1, 2}, "a", false, "aa", "aaaaaa", 3, 6},
    {"no occurrence", "abc", {2, 2}, "zz", false, "y", "abc", 0, 0},
    {"match case off", "aBc-ABC-abc", {0, 0}, "abc", false, "x", "x-x-x", 3, 5},
    {"match case on", "aBc-ABC-abc", {0, 0}, "ABC", true, "x", "aBc-x-abc", 1, 5},
    {"line breaks away", "a\r\nb\r\nc", {0, 0}, "\r\n", false, " ", "a b c", 2, 4},
};

TEST_F(FindReplaceTest, ReplaceAllFromTheStartAndItsCount)
{
    for (const ReplaceAllCase& c : kReplaceAllCases) {
        SCOPED_TRACE(c.name);
        HWND dialog = Open(CMD_REPLACE, c.text, c.start);
        ASSERT_NE(dialog, (HWND)NULL);
        DialogAnswerer answerer;
        bool dialogGoneFirst = false;
        answerer.Handle([&](HWND box) {
            // Recorded while the box is up, since after the press the dialog would be gone in
            // either order.
            dialogGoneFirst = !IsWindow(dialog) && Editor().findReplaceDialog == NULL;
            PressButton(box, IDOK);
        });
        Press(dialog, kReplaceAll, c.pattern, c.matchCase, c.replacement);
        char total[64];
        wsprintfA(total, "Total replacements: %d", c.count);
        ExpectShown(answerer, {{total, "End of replace", MB_ICONWARNING, Main().window}});
        EXPECT_TRUE(dialogGoneFirst);
        EXPECT_EQ(ControlText(Editor().textBox), c.result);
        EXPECT_EQ(TextBoxSelection(), (Range{c.caret, c.caret}));
        // A run that replaced nothing must not mark the note as modified.
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), c.count > 0 ? 1 : 0);
        EXPECT_EQ(GetFocus(), Editor().textBox);
    }
}

// One replacement of the whole text: a single Undo takes it all back.
TEST_F(FindReplaceTest, UndoTakesBackTheWholeReplaceAll)
{
    std::string text = "a b a b a\r\nab";
    HWND dialog = Open(CMD_REPLACE, text, {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    {
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        Press(dialog, kReplaceAll, "a", false, "cc");
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, "Total replacements: 4");
    }
    EXPECT_EQ(ControlText(Editor().textBox), "cc b cc b cc\r\nccb");
    // An edit control remembers one undo step. Had each replacement been an edit of its own, this
    // command would bring back just the last of the four.
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Editor().textBox), text);
    // The note takes the restored text at the next commit.
    SelectItem(other);
    EXPECT_EQ(note->text, text);
}

// "ab" grows by one each time; only two more bytes fit under the limit. The
// size warning is the text box's own, from RightPanel; a child window owns
// no box, so the main window does.
TEST_F(FindReplaceTest, ReplaceAllStopsAtTheLastReplacementThatFits)
{
    // The text starts at NOTE_LIMIT - 8 + 6, two bytes short of the limit. Two replacements add
    // one byte each and fill it exactly, so the third "ab" has to stay.
    std::string head(NOTE_LIMIT - 8, 'z');
    HWND dialog = Open(CMD_REPLACE, head + "ababab", {0, 0});
    ASSERT_NE(dialog, (HWND)NULL);
    DialogAnswerer answerer;
    // Two answers are queued because two boxes follow each other within the one press: the size
    // warning, then the total.
    answerer.Press(IDOK);
    answerer.Press(IDOK);
    Press(dialog, kReplaceAll, "ab", true, "abc");
    ExpectShown(answerer,
                {{"Note size can't be more than 32 Kb!", "Quillory", MB_ICONWARNING, Main().window},
                 {"Total replacements: 2", "End of replace", MB_ICONWARNING, Main().window}});
    std::string expected = head + "abcabcab";
    EXPECT_EQ(expected.size(), (size_t)NOTE_LIMIT);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of some 32 Kb.
    EXPECT_TRUE(ControlText(Editor().textBox) == expected);
    // The second replacement ends 6 characters after the head, at NOTE_LIMIT - 8 + 6, with the
    // untouched "ab" behind it.
    EXPECT_EQ(TextBoxSelection(), (Range{NOTE_LIMIT - 2, NOTE_LIMIT - 2}));
    Command(CMD_UNDO);
    EXPECT_TRUE(ControlText(Editor().textBox) == head + "ababab");
}

// The dialogs never report an empty pattern; called with one, nothing runs
// and nothing loops.
TEST_F(FindReplaceTest, AnEmptyPatternReplacesNothing)
{
    SetWindowTextA(Editor().textBox, "text");
    // Starts as true so that the false expected below proves that the call wrote it.
    bool stopped = true;
    EXPECT_EQ(ReplaceAllInTextBox(Editor().textBox, "", "x", true, &stopped), 0);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(ReplaceNextInTextBox(Editor().textBox, "", "x", true), 0);
    EXPECT_EQ(ControlText(Editor().textBox), "text");
}

} // namespace
