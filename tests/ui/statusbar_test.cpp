// StatusBar's texts: key hints with the tree focused, the caret position in
// the text box, progress texts, and the menu descriptions in simple mode.
#include "harness.h"

namespace {

// The hints are compared whole. The compiler joins the adjacent pieces without adding anything, so
// the blank at a break belongs to the text.
const char* const BookHint = "Search <Ctrl+T>, New book <Ctrl+B>, Open book <Ctrl+O>, Close book "
                             "<Ctrl+W>, New section <Ctrl+1>, New note <Ctrl+2>, Save all <Ctrl+S>";
const char* const SectionHint =
    "Search <Ctrl+T>, New section <Ctrl+1>, Delete section "
    "<Ctrl+Del>, Move to <Ctrl+M>, Copy to <Ctrl+N>, New note <Ctrl+2>, "
    "Save all <Ctrl+S>";
const char* const NoteHint = "Delete note <Ctrl+Del>, Move to <Ctrl+M>, Copy to <Ctrl+N>, Find "
                             "text <Ctrl+F>, Replace text <Ctrl+H>, Save all <Ctrl+S>";

// One book holding a section and a note.
class StatusTest : public OrganiserTest {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the three
    // records without checking them again.
    void SetUp() override
    {
        OrganiserTest::SetUp();
        book = AddBook("Diary");
        section = AddNode(book, KIND_SECTION, "Songs");
        note = AddNode(book, KIND_NOTE, "Letter");
        ASSERT_NE(book, (NodeRecord*)NULL);
        ASSERT_NE(section, (NodeRecord*)NULL);
        ASSERT_NE(note, (NodeRecord*)NULL);
    }
    NodeRecord *book = NULL, *section = NULL, *note = NULL;
};

TEST_F(StatusTest, TreeFocusShowsTheHintOfTheSelectedKind)
{
    const struct {
        NodeRecord* item;
        const char* hint;
    } cases[] = {
        {book, BookHint},
        {section, SectionHint},
        {note, NoteHint},
    };
    // The focus decides which kind of text RefreshStatusText shows, so it is set before the first
    // refresh.
    SetFocus(Store().tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        SelectItem(c.item);
        // Selecting an item may already have set the right text. Overwriting it makes sure that
        // the refresh itself produced what is checked.
        SetStatusText("stale");
        RefreshStatusText();
        EXPECT_EQ(StatusText(), c.hint);
    }
}

TEST_F(StatusTest, TreeFocusWithNothingSelectedEmptiesTheText)
{
    SelectItem(NULL);
    SetFocus(Store().tree);
    SetStatusText("stale");
    RefreshStatusText();
    // With no selection the old text is cleared, unlike the case of a bare item below, where it
    // stays.
    EXPECT_EQ(StatusText(), "");
}

TEST_F(StatusTest, AnItemWithoutRecordLeavesTheTextAlone)
{
    HTREEITEM bare = SelectBareItem(book->item, "bare");
    ASSERT_NE(bare, (HTREEITEM)NULL);
    SetFocus(Store().tree);
    SetStatusText("stale");
    RefreshStatusText();
    EXPECT_EQ(StatusText(), "stale");
    // The selection moves to a real record first, because deleting the selected item would make
    // the tree choose another by itself.
    SelectItem(book);
    TreeView_DeleteItem(Store().tree, bare);
}

TEST_F(StatusTest, TextBoxFocusShowsBytesLineAndColumnOfTheSelectionEnd)
{
    const struct {
        const char* text;
        int selectFrom, selectTo;
        const char* expected;
    } cases[] = {
        {"", 0, 0, "Bytes used: 0; Current line: 1 of 1; Current column: 1"},
        {"ab\r\nc", 5, 5, "Bytes used: 5; Current line: 2 of 2; Current column: 2"},
        // Made from right to left: the caret is at 0, the selection ends at 6.
        {"abc\r\nd", 6, 0, "Bytes used: 6; Current line: 2 of 2; Current column: 2"},
        {"abc\r\nd", 1, 2, "Bytes used: 6; Current line: 1 of 2; Current column: 3"},
        {"a\tb", 3, 3, "Bytes used: 3; Current line: 1 of 1; Current column: 4"},
        {"one\r\n\r\n", 7, 7, "Bytes used: 7; Current line: 3 of 3; Current column: 1"},
    };
    SelectItem(note);
    SetFocus(Editor().textBox);
    // Without the focus in the text box the refresh would take another path, and each case below
    // would fail for a misleading reason.
    ASSERT_EQ(GetFocus(), Editor().textBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SetWindowTextA(Editor().textBox, c.text);
        SendMessageA(Editor().textBox, EM_SETSEL, c.selectFrom, c.selectTo);
        SetStatusText("stale");
        RefreshStatusText();
        EXPECT_EQ(StatusText(), c.expected);
    }
    SetWindowTextA(Editor().textBox, "");
}

TEST_F(StatusTest, FocusElsewhereLeavesTheTextAlone)
{
    SelectItem(note);
    SetStatusProgress("Loading file: ", "C:\\books\\Diary.QY");
    EXPECT_EQ(StatusText(), "Loading file: C:\\books\\Diary.QY");
    // The main window is neither the tree nor the text box, so a refresh must not wipe out a
    // progress text.
    SetFocus(Main().window);
    RefreshStatusText();
    EXPECT_EQ(StatusText(), "Loading file: C:\\books\\Diary.QY");
}

// Closing the last book takes its figures from the status bar, wherever the
// focus was; with another book left the text is that book's as before.
TEST_F(StatusTest, ClosingTheLastBookEmptiesTheText)
{
    for (bool textBoxFocus : {true, false}) {
        SCOPED_TRACE(textBoxFocus ? "text box focus" : "tree focus");
        // Sorts after "Diary", and closing it leaves Diary as the selected book.
        NodeRecord* other = AddBook("Zoo");
        SelectItem(other);
        SetFocus(textBoxFocus ? Editor().textBox : Store().tree);
        // No refresh is called here: selecting the item and moving the focus must have updated the
        // text on their own.
        ASSERT_EQ(StatusText(), textBoxFocus
                                    ? "Bytes used: 0; Current line: 1 of 1; Current column: 1"
                                    : BookHint);
        ASSERT_TRUE(CloseBook(Main().window, BookOf(other)));
        if (!textBoxFocus) {
            EXPECT_EQ(StatusText(), BookHint) << "Diary is selected now";
        }
        SelectItem(book);
        SetFocus(textBoxFocus ? Editor().textBox : Store().tree);
        ASSERT_TRUE(CloseBook(Main().window, BookOf(book)));
        EXPECT_EQ(StatusText(), "");
        EXPECT_EQ(GetFocus(), Store().tree) << "the hidden text box keeps no keys";
        // Gives the next round its book again. The section and note fields still point to records
        // that went with the closed book, so nothing after this may use them.
        book = AddBook("Diary");
    }
}

// Sends what Windows sends when an item is highlighted: the command in the low word, the flags in
// the high word and the menu handle. Opening a real menu would start a modal loop and hold up the
// test.
void HighlightMenuItem(UINT command)
{
    SendMessageA(Main().window, WM_MENUSELECT, MAKEWPARAM(command, MF_HILITE),
                 (LPARAM)GetMenu(Main().window));
}

TEST_F(OrganiserTest, MenuItemsShowTheirDescriptionInSimpleMode)
{
    // This goes into the normal part of the bar. The menu texts are kept apart from it in simple
    // mode, so it must reappear unchanged at the end.
    SetStatusText("normal");
    // In this order: each empty description follows a shown one.
    const struct {
        UINT command;
        const char* description;
    } cases[] = {
        {108, "Closes Quillory"},       {151, ""}, {101, "Saves all modified books"}, {205, ""},
        {142, "Deletes selected note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        HighlightMenuItem(c.command);
        EXPECT_TRUE(SendMessageA(Main().statusBar, SB_ISSIMPLE, 0, 0));
        EXPECT_EQ(StatusText(), c.description); // part 0 is the simple text meanwhile
    }
    // A pop-up item ("C&olors", by its position in "&Notes") has no description either.
    HighlightMenuItem(CMD_FONT);
    // A shown description comes first, so the empty text after it proves a change.
    ASSERT_EQ(StatusText(), "Changes font for Textbox");
    // With MF_POPUP the low word is a position in the given menu and not a command, so it must not
    // be looked up as one.
    SendMessageA(Main().window, WM_MENUSELECT, MAKEWPARAM(MENU_POS_COLORS, MF_POPUP | MF_HILITE),
                 (LPARAM)GetSubMenu(GetMenu(Main().window), MENU_POS_NOTES));
    EXPECT_TRUE(SendMessageA(Main().statusBar, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(StatusText(), "") << "a pop-up item";
    // The menu closing brings the normal text back.
    EXPECT_EQ(SendMessageA(Main().window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0), 0);
    EXPECT_FALSE(SendMessageA(Main().statusBar, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(StatusText(), "normal");
}

} // namespace
