// Menu state on the real menus of the main window: each pop-up is opened with
// WM_INITMENUPOPUP as the system sends it, and the state of every item read
// back, for each kind of selection and each place of the focus.
#include "treetests.h"

#include <set>
#include <string>
#include <vector>

namespace {

// "C&olors" is looked up by its position in "&Notes", not by a command.
const UINT COLORS_ITEM = 1000 + MENU_POS_COLORS;

// Position serves twice: GetSubMenu finds the pop-up by it, and Open sends it as the low word of
// lParam, as the system would.
struct MenuItems {
    UINT position;
    std::vector<UINT> items;
};

// Every item the menu state sets, by the pop-up that holds it.
const MenuItems kTracked[] = {
    {0, {CMD_SAVE_ALL, CMD_SAVE_AS, CMD_SEARCH}},
    {1, {CMD_UNDO, CMD_REDO, CMD_CUT, CMD_COPY, CMD_PASTE, CMD_SELECT_ALL, CMD_DATE_TIME}},
    {2, {CMD_CLOSE_BOOK, CMD_SET_PASSWORD, CMD_EARLIER_VERSIONS}},
    {3, {CMD_ADD_SECTION, CMD_DELETE_SECTION, CMD_MOVE_SECTION, CMD_COPY_SECTION}},
    {4,
     {CMD_ADD_NOTE, CMD_DELETE_NOTE, CMD_MOVE_NOTE, CMD_COPY_NOTE, CMD_EXPORT_NOTE, CMD_IMPORT_NOTE,
      CMD_FIND, CMD_REPLACE, CMD_FONT, COLORS_ITEM, CMD_OPEN_LINK}},
};

// Looks the pop-up up by its index in the bar. The handle belongs to the window's menu, so callers
// must not destroy it.
HMENU BarMenu(UINT position)
{
    return GetSubMenu(GetMenu(Main().window), position);
}

// Packs lParam as the system does: the low word holds the position and the high word is nonzero
// only for the window menu. Sending rather than posting means the item states are already set when
// this returns.
LRESULT Open(HMENU menu, UINT position, WORD windowMenu = 0)
{
    return SendMessageA(Main().window, WM_INITMENUPOPUP, (WPARAM)menu,
                        MAKELPARAM(position, windowMenu));
}

// GetMenuState gives -1 for an item that is not there. That value has every bit set and would read
// as greyed, so the expectation reports the missing item instead of letting it pass for a greyed
// one.
bool Greyed(HMENU menu, UINT item)
{
    // Colors opens a pop-up of its own and COLORS_ITEM is no real command id, so this one item is
    // asked for by position.
    UINT state = item == COLORS_ITEM ? GetMenuState(menu, MENU_POS_COLORS, MF_BYPOSITION)
                                     : GetMenuState(menu, item, MF_BYCOMMAND);
    EXPECT_NE(state, (UINT)-1) << "item " << item << " is missing";
    return (state & MF_GRAYED) != 0;
}

// Opens every pop-up of the bar and lists the enabled items among those tracked.
std::set<UINT> EnabledAfterOpening()
{
    // The result spans all five pop-ups, so one comparison also catches an item that is enabled in
    // a menu the case is not about.
    std::set<UINT> enabled;
    for (const MenuItems& menu : kTracked) {
        HMENU popup = BarMenu(menu.position);
        // Start from the opposite state, so that an item left alone shows.
        for (UINT item : menu.items) {
            if (item == COLORS_ITEM)
                EnableMenuItem(popup, MENU_POS_COLORS, MF_BYPOSITION | MF_ENABLED);
            else
                EnableMenuItem(popup, item, MF_BYCOMMAND | MF_ENABLED);
        }
        EXPECT_EQ(Open(popup, menu.position), 0);
        for (UINT item : menu.items)
            if (!Greyed(popup, item))
                enabled.insert(item);
    }
    return enabled;
}

class MenuStateTest : public OrganiserTest {
  protected:
    // Builds a book with one section and one note. The note lies directly in the book, beside the
    // section and not inside it.
    void OpenBook()
    {
        book = AddBook("Songs", "", "C:\\songs.QY");
        section = AddNode(book, KIND_SECTION, "Lyrics");
        note = AddNode(book, KIND_NOTE, "Verse", "first line");
    }
    // These stay NULL until OpenBook runs; the case without a book relies on that when it selects
    // NULL.
    NodeRecord *book = NULL, *section = NULL, *note = NULL;
};

// Redo is left out on purpose: the cases expect it only while the tree has the focus and a change
// has been undone.
const std::set<UINT> kEditing = {CMD_UNDO,  CMD_CUT,        CMD_COPY,
                                 CMD_PASTE, CMD_SELECT_ALL, CMD_DATE_TIME};
// Font and Colors are missing here because a book or a section enables them too, and Open link
// because it also needs the focus in the text box. The cases add them where they apply.
const std::set<UINT> kNoteItems = {CMD_DELETE_NOTE, CMD_MOVE_NOTE, CMD_COPY_NOTE, CMD_EXPORT_NOTE,
                                   CMD_IMPORT_NOTE, CMD_FIND,      CMD_REPLACE};

// Gives the union of the sets; a command named in several parts counts once.
std::set<UINT> Join(std::initializer_list<std::set<UINT>> parts)
{
    std::set<UINT> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// The order matters: the test uses these values as indexes into its array of records.
enum Selection { NO_BOOK, NOTHING, BOOK, SECTION, NOTE };
// IN_LABEL_EDITOR edits the label of the section, so a case that uses it must open a book and
// select SECTION.
enum Focus { IN_TREE, IN_TEXT_BOX, IN_LABEL_EDITOR };
// What the tree's history holds: nothing, a rename to undo, or one undone.
enum TreeSteps { NO_STEPS, STEP_TO_UNDO, STEP_TO_REDO };

// What is selected, where the focus is, and the tracked items then enabled.
struct StateCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Selection selection;
    Focus focus;
    // The full set, not a minimum: a tracked item enabled without being listed fails the case.
    std::set<UINT> enabled;
    // A step renames the note, so a case with one needs an open book.
    TreeSteps steps = NO_STEPS;
};

const std::set<UINT> kSectionItems = {CMD_ADD_SECTION,  CMD_DELETE_SECTION, CMD_MOVE_SECTION,
                                      CMD_COPY_SECTION, CMD_ADD_NOTE,       CMD_FONT,
                                      COLORS_ITEM};

// Join runs while this table is initialised, so the sets it reads must be defined above it in this
// file.
const StateCase kStateCases[] = {
    {"NoBookGreysEverythingButTheUntouchedItems", NO_BOOK, IN_TREE, {}},
    {"BookOpenButNothingSelectedLeavesOnlySearch", NOTHING, IN_TREE, {CMD_SEARCH}},
    {"BookSelected",
     BOOK,
     IN_TREE,
     {CMD_SAVE_AS, CMD_SEARCH, CMD_CLOSE_BOOK, CMD_SET_PASSWORD, CMD_EARLIER_VERSIONS,
      CMD_ADD_SECTION, CMD_ADD_NOTE, CMD_FONT, COLORS_ITEM}},
    {"SectionSelected", SECTION, IN_TREE, Join({{CMD_SEARCH}, kSectionItems})},
    {"NoteSelectedWithTheFocusInTheTree", NOTE, IN_TREE,
     Join({{CMD_SEARCH, CMD_FONT, COLORS_ITEM}, kNoteItems})},
    {"NoteSelectedWithTheFocusInTheTextBox", NOTE, IN_TEXT_BOX,
     Join({{CMD_SEARCH, CMD_FONT, COLORS_ITEM, CMD_OPEN_LINK}, kNoteItems, kEditing})},
    {"TreeLabelBeingEditedEnablesTheEditMenuButNotTheLink", SECTION, IN_LABEL_EDITOR,
     Join({{CMD_SEARCH}, kSectionItems, kEditing})},
    // Undo and Redo follow the tree's history while the tree has the focus
    // (the rename made the book modified, so Save all is enabled too).
    {"TreeWithAChangeToUndoEnablesUndo", SECTION, IN_TREE,
     Join({{CMD_SAVE_ALL, CMD_SEARCH, CMD_UNDO}, kSectionItems}), STEP_TO_UNDO},
    {"TreeWithAChangeUndoneEnablesRedo", SECTION, IN_TREE,
     Join({{CMD_SAVE_ALL, CMD_SEARCH, CMD_REDO}, kSectionItems}), STEP_TO_REDO},
    {"TextBoxLeavesTheTreeHistoryAloneAndHasNothingToRedo", NOTE, IN_TEXT_BOX,
     Join({{CMD_SAVE_ALL, CMD_SEARCH, CMD_FONT, COLORS_ITEM, CMD_OPEN_LINK}, kNoteItems, kEditing}),
     STEP_TO_REDO},
    {"LabelEditorHasNothingToRedo", SECTION, IN_LABEL_EDITOR,
     Join({{CMD_SAVE_ALL, CMD_SEARCH}, kSectionItems, kEditing}), STEP_TO_REDO},
    {"NothingSelectedGreysUndoAndRedoWhateverTheHistory",
     NOTHING,
     IN_TREE,
     {CMD_SAVE_ALL, CMD_SEARCH},
     STEP_TO_REDO},
};

class MenuStateCaseTest : public MenuStateTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MenuStateCaseTest, EnablesExactlyTheItemsOfTheSelectionAndFocus)
{
    const StateCase& c = GetParam();
    if (c.selection != NO_BOOK)
        OpenBook();
    // The rename comes before the selection and the focus are set, so that it cannot disturb
    // either. It changes the note whatever the case selects.
    if (c.steps != NO_STEPS) {
        RenameTo(note, "Chorus");
        if (c.steps == STEP_TO_REDO)
            UndoTreeChange();
    }
    // Indexed by Selection: NO_BOOK and NOTHING both give NULL, and BOOK, at index 2, gives the
    // book.
    NodeRecord* selected[] = {NULL, NULL, book, section, note};
    SelectItem(selected[c.selection]);
    ASSERT_EQ(SelectedRecord(), selected[c.selection]);
    // The label editor case also focuses the tree first, because a tree view must have the focus
    // before it can start editing a label.
    SetFocus(c.focus == IN_TEXT_BOX ? Editor().textBox : Store().tree);
    if (c.focus == IN_LABEL_EDITOR) {
        HWND editor = (HWND)SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)section->item);
        ASSERT_TRUE(editor);
        ASSERT_EQ(GetFocus(), editor);
    }
    // The menus are only sent their message, not tracked on screen, so the focus stays where the
    // case put it.
    EXPECT_EQ(EnabledAfterOpening(), c.enabled);
    // TRUE cancels the edit, so the section keeps its label.
    if (c.focus == IN_LABEL_EDITOR)
        TreeView_EndEditLabelNow(Store().tree, TRUE);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuStateCaseTest, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(MenuStateTest, OpeningAMenuStoresThePendingEditSoSaveAllIsEnabled)
{
    OpenBook();
    SelectItem(note);
    SetFocus(Editor().textBox);
    HMENU mainMenu = BarMenu(0);
    Open(mainMenu, 0);
    // Shows that the book starts unmodified; without this, an item enabled all along would pass
    // the check below.
    ASSERT_TRUE(Greyed(mainMenu, CMD_SAVE_ALL));
    // Goes straight to the text box, so the letter is a pending edit until the next opening stores
    // it.
    SendMessageA(Editor().textBox, WM_CHAR, 'x', 1);
    Open(mainMenu, 0);
    EXPECT_FALSE(Greyed(mainMenu, CMD_SAVE_ALL));
    EXPECT_TRUE(BookOf(note)->modified);
}

TEST_F(MenuStateTest, NewAndOpenBookAreNeverTouched)
{
    OpenBook();
    SelectItem(book);
    HMENU books = BarMenu(2);
    // Both starting states are needed: with one alone, code that set the items to that same state
    // would go unnoticed.
    for (UINT state : {MF_GRAYED, MF_ENABLED}) {
        EnableMenuItem(books, CMD_NEW_BOOK, MF_BYCOMMAND | state);
        EnableMenuItem(books, CMD_OPEN_BOOK, MF_BYCOMMAND | state);
        Open(books, 2);
        // MF_ENABLED is 0 and MF_GRAYED is 1, so the masked state equals the very flag that was
        // set.
        EXPECT_EQ(GetMenuState(books, CMD_NEW_BOOK, MF_BYCOMMAND) & MF_GRAYED, state);
        EXPECT_EQ(GetMenuState(books, CMD_OPEN_BOOK, MF_BYCOMMAND) & MF_GRAYED, state);
    }
}

TEST_F(MenuStateTest, TheWindowMenuIsLeftToTheSystem)
{
    OpenBook();
    SelectItem(book);
    HMENU mainMenu = BarMenu(0);
    // With a book selected an ordinary opening enables Search, so finding it still greyed shows
    // that the message was left alone.
    EnableMenuItem(mainMenu, CMD_SEARCH, MF_BYCOMMAND | MF_GRAYED);
    Open(mainMenu, 0, 1);
    EXPECT_TRUE(Greyed(mainMenu, CMD_SEARCH));
}

HMENU ColorsMenu()
{
    return GetSubMenu(BarMenu(MENU_POS_NOTES), MENU_POS_COLORS);
}

// Gives the one marked scheme, 0 if none is marked, or -1 if several are. A scheme missing from
// the menu reads as -1, which includes MF_CHECKED, so it counts as marked and spoils the result.
UINT CheckedScheme()
{
    HMENU colors = ColorsMenu();
    UINT checked = 0;
    for (UINT scheme = CMD_SCHEME_FIRST; scheme <= CMD_SCHEME_LAST; ++scheme)
        if (GetMenuState(colors, scheme, MF_BYCOMMAND) & MF_CHECKED)
            checked = checked ? (UINT)-1 : scheme;
    return checked;
}

TEST_F(MenuStateTest, TheColourRadioMarkFollowsTheScheme)
{
    OpenBook();
    SelectItem(book);
    HMENU colors = ColorsMenu();
    ASSERT_TRUE(colors);
    // The schemes follow one another without a reset, so each opening must also clear the mark of
    // the one before. The last and first ids cover both ends of the range.
    for (int scheme : {CMD_SCHEME_GREEN_ON_BLACK, CMD_SCHEME_LAST, CMD_SCHEME_FIRST}) {
        Settings().colorScheme = scheme;
        Open(colors, MENU_POS_COLORS);
        EXPECT_EQ(CheckedScheme(), (UINT)scheme);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(colors, scheme, FALSE, &info);
        EXPECT_TRUE(info.fType & MFT_RADIOCHECK) << scheme;
    }
    Settings().colorScheme = 999;
    Open(colors, MENU_POS_COLORS);
    EXPECT_EQ(CheckedScheme(), 0u) << "a scheme out of range marks no item";
    // Leaves a valid scheme in the settings again.
    Settings().colorScheme = CMD_SCHEME_FIRST;
}

struct ContextCase {
    const char* what;
    NodeKind kind; // the store's context menu of this kind
    int select;    // 0 book, 1 section, 2 note
};

const ContextCase kContextCases[] = {
    {"book", KIND_BOOK, 0},
    {"section", KIND_SECTION, 1},
    {"note", KIND_NOTE, 2},
};

TEST_F(MenuStateTest, ContextMenuItemsAreAlwaysEnabled)
{
    OpenBook();
    NodeRecord* items[] = {book, section, note};
    for (const ContextCase& c : kContextCases) {
        HMENU menu = Store().shortcuts[c.kind];
        ASSERT_TRUE(menu) << c.what;
        SelectItem(items[c.select]);
        SetFocus(Store().tree);
        // Position 0 is also that of the first pop-up of the bar, so the position alone does not
        // tell the two menus apart.
        Open(menu, 0);
        int count = GetMenuItemCount(menu);
        // An empty menu would pass the loop below without checking anything.
        ASSERT_GT(count, 0) << c.what;
        for (int position = 0; position < count; ++position) {
            UINT state = GetMenuState(menu, position, MF_BYPOSITION);
            if (!(state & MF_SEPARATOR)) {
                EXPECT_FALSE(state & MF_GRAYED) << c.what << " position " << position;
            }
        }
    }
}

} // namespace
