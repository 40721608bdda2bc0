// Move to and Copy to on the real TreeControl: the destination dialog and its
// mirror of the books, the destinations it refuses, the deep copy, and the
// depth a book may reach.
#include "movecopytests.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The signature that MoveSelected and CopySelected share, so that one test body can run either;
// the tests pass 0 for both message parameters.
typedef LRESULT (*TreeCommand)(HWND, WPARAM, LPARAM);

TreeCommand CommandFor(bool move)
{
    return move ? MoveSelected : CopySelected;
}

// Runs Move to or Copy to on the selection, picks the destination's mirror
// and presses the button of the mode. A warning is answered with OK, after
// noting whether the dialog was still open under it, and the dialog is then
// cancelled. Gives what showed, the dialog first.
std::vector<ShownDialog> ChooseDestination(bool move, const NodeRecord* destination,
                                           bool* openUnderWarning = NULL)
{
    // The answers are set up before the command starts, because they have to act while it is still
    // running. If the destination is accepted no warning comes, the second answer goes unused and
    // one dialog is listed; a refusal lists two.
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)MirrorOf(tree, destination));
        PressButton(dialog, move ? IDC_DEST_MOVE : IDC_DEST_COPY);
    });
    answerer.Handle([&](HWND warning) {
        // The warning is owned by the destination dialog, which is how this answer reaches the
        // dialog without having kept its handle.
        HWND dialog = GetWindow(warning, GW_OWNER);
        if (openUnderWarning)
            *openUnderWarning = IsWindow(dialog) && IsWindowVisible(dialog);
        PressButton(warning, IDOK);
        // A refusal leaves the dialog open, so it has to be cancelled here for the command to end.
        PressButton(dialog, IDCANCEL);
    });
    CommandFor(move)(Main().window, 0, 0);
    PumpMessages();
    return answerer.shown;
}

// Holds copies of what the dialog showed, since its windows are gone by the time a test compares
// them.
struct DialogState {
    std::string caption, label;
    bool moveEnabled = false, copyEnabled = false;
    // Each entry is the class, a space and the text, so a tree without text gives "SysTreeView32 "
    // with the space at its end.
    std::vector<std::string> classes; // of the controls 101 to 104 and 2
    // The client area in dialog units, which do not change with the font or the screen as pixels
    // do.
    SIZE units = {};
    // One dot before the title for each level: a book has none, and a section inside a section of
    // a book has two, as in "..Deeper".
    std::vector<std::string> mirrored;     // titles, depth first
    // Runs parallel to mirrored: the same index means the same item.
    std::vector<const NodeRecord*> stands; // the record each mirrors
    std::vector<std::string> expanded;     // titles of the mirrors shown expanded
    std::string preselected;
};

// Opens the dialog of the mode on the selection, reads it and cancels it.
// The mirror is read whole, each branch opened as the user opens it once its
// state as the dialog showed it is read.
DialogState ReadDestinationDialog(bool move)
{
    DialogState state;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        state.caption = ControlText(dialog);
        state.label = ControlText(GetDlgItem(dialog, IDC_DEST_LABEL));
        state.moveEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_DEST_MOVE)) != FALSE;
        state.copyEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_DEST_COPY)) != FALSE;
        for (int id : {IDC_DEST_TREE, IDC_DEST_MOVE, IDC_DEST_COPY, IDCANCEL, IDC_DEST_LABEL})
            state.classes.push_back(ClassOf(GetDlgItem(dialog, id)) + " " +
                                    ControlText(GetDlgItem(dialog, id)));
        // MapDialogRect turns 4 by 8 dialog units into the pixels of one base unit, and the
        // division below reverses that. With a base of 6 by 13 pixels, a client area of 360 by 283
        // gives 360 * 4 / 6 = 240 and 283 * 8 / 13 = 174, rounded down.
        RECT client, unit = {0, 0, 4, 8};
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &unit);
        state.units = {client.right * 4 / unit.right, client.bottom * 8 / unit.bottom};
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        // Read first: a click in a tree without a selection selects an item.
        state.preselected = ItemText(tree, TreeView_GetSelection(tree));
        // A stack taken from its back, with the depth beside each item. Siblings are put in front
        // of one another and so lie reversed: with the books Other and Sample it holds Sample,
        // Other, and Other is read first.
        std::vector<std::pair<HTREEITEM, int>> pending;
        for (HTREEITEM item = TreeView_GetRoot(tree); item;
             item = TreeView_GetNextSibling(tree, item))
            pending.insert(pending.begin(), {item, 0});
        while (!pending.empty()) {
            auto [item, depth] = pending.back();
            pending.pop_back();
            state.mirrored.push_back(std::string(depth, '.') + ItemText(tree, item));
            state.stands.push_back(MirrorRecord(tree, item));
            // The state is noted before the click, so a branch that only this reader opened is not
            // listed as expanded.
            if (IsExpanded(tree, item))
                state.expanded.push_back(ItemText(tree, item));
            else if (ShowsButton(tree, item))
                ClickButton(tree, item);
            // The children are gathered after the click, since a closed branch may not have any
            // mirrors below it until it is opened. Appended in reverse, the first child is the
            // next item taken, which makes the walk depth first.
            std::vector<std::pair<HTREEITEM, int>> children;
            for (HTREEITEM child = TreeView_GetChild(tree, item); child;
                 child = TreeView_GetNextSibling(tree, child))
                children.insert(children.begin(), {child, depth + 1});
            pending.insert(pending.end(), children.begin(), children.end());
        }
        PressButton(dialog, IDCANCEL);
    });
    CommandFor(move)(Main().window, 0, 0);
    PumpMessages();
    return state;
}

// Collects the address of each record and of each text in the branch. A missing text is skipped,
// or two records without text would seem to share one.
std::set<const void*> Pointers(const std::vector<BranchEntry>& branch)
{
    std::set<const void*> pointers;
    for (const BranchEntry& entry : branch) {
        pointers.insert(entry.record);
        if (entry.record->text)
            pointers.insert(entry.record->text);
    }
    return pointers;
}

// The sample tree in the order the running program keeps siblings in.
SampleTree SortedSampleTree()
{
    SampleTree s = MakeSampleTree();
    SortChildren(s.alpha);
    return s;
}

// Asks only for the selected and expanded bits, so 0 means that the item is neither.
UINT StateOf(HTREEITEM item)
{
    return (UINT)SendMessageA(Store().tree, TVM_GETITEMSTATE, (WPARAM)item,
                              TVIS_SELECTED | TVIS_EXPANDED);
}

} // namespace

class MoveCopy : public OrganiserTest {};

TEST_F(MoveCopy, TheDialogShowsItsModeAndMirrorsTheBooksAndSections)
{
    SampleTree s = MakeSampleTree();
    NodeRecord* other = AddBook("Other");
    NodeRecord* shelf = AddNode(other, KIND_SECTION, "Shelf");
    AddNode(other, KIND_NOTE, "Other note");
    // Sample and Alpha are opened while Other stays closed, so the mirror has to show both states
    // to match the tree.
    ExpandRecord(s.book);
    ExpandRecord(s.alpha);
    const std::vector<std::string> mirrored = {"Other",  ".Shelf",   "Sample",
                                               ".Alpha", "..Deeper", ".Bravo"};
    const std::vector<const NodeRecord*> stands = {other,   shelf,    s.book,
                                                   s.alpha, s.deeper, s.bravo};
    // In the order in which ReadDestinationDialog goes through the control ids.
    const std::vector<std::string> controls = {"SysTreeView32 ", "Button Move", "Button Copy",
                                               "Button Cancel",
                                               "Static Select book or section as a destination:"};
    struct Mode {
        bool move;
        const char* caption;
    } const modes[] = {{true, "Moving selected items"}, {false, "Copying selected items"}};
    // Taken before either mode runs, so the checks at the end cover all four dialogs opened and
    // cancelled in the loop.
    UINT items = ItemCount();
    auto before = AllBooks();
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.caption);
        SelectItem(s.alpha);
        DialogState state = ReadDestinationDialog(mode.move);
        EXPECT_EQ(state.caption, mode.caption);
        // Only the button of the current mode may be enabled; the other one is there but disabled.
        EXPECT_EQ(state.moveEnabled, mode.move);
        EXPECT_EQ(state.copyEnabled, !mode.move);
        EXPECT_EQ(state.classes, controls);
        EXPECT_EQ(state.units.cx, 240);
        EXPECT_EQ(state.units.cy, 174);
        EXPECT_EQ(state.mirrored, mirrored) << "books and sections only, in the tree's order";
        EXPECT_EQ(state.stands, stands);
        EXPECT_EQ(state.expanded, (std::vector<std::string>{"Sample", "Alpha"}))
            << "expanded as in the tree";
        EXPECT_EQ(state.preselected, "Alpha") << "a selected section is preselected";

        // Inside is a note and the mirror holds only books and sections, so the dialog opens
        // without a selection.
        SelectItem(s.inside);
        EXPECT_EQ(ReadDestinationDialog(mode.move).preselected, "")
            << "a note has no mirror to preselect";
    }
    EXPECT_FALSE(BookModified(s.book));
    EXPECT_FALSE(BookModified(other));
    EXPECT_EQ(ItemCount(), items) << "Cancel changes nothing";
    EXPECT_TRUE(SameBooks(AllBooks(), before));
}

// A branch TreeControl never opened is mirrored closed with its button; the
// dialog fills it as the user opens it there and empties it again on a
// collapse, and a section found that way takes the move.
TEST_F(MoveCopy, TheDialogFillsTheBranchesTheUserOpensInIt)
{
    SampleTree s = MakeSampleTree();
    NodeRecord* other = AddBook("Other");
    NodeRecord* shelf = AddNode(other, KIND_SECTION, "Shelf");
    NodeRecord* inner = AddNode(shelf, KIND_SECTION, "Inner");
    AddNode(shelf, KIND_NOTE, "Shelf note");
    SelectItem(s.bravo);
    // The handler takes the first root of the dialog's tree for the mirror of Other, so this order
    // is a precondition of the test.
    ASSERT_EQ(other->item, NextItem(NULL, TVGN_ROOT)) << "Other sorts first";
    ASSERT_FALSE(other->childrenShown);

    // Filled while the dialog is open and checked once the command has returned.
    struct Seen {
        bool closedWithButton = false;
        std::vector<std::string> opened, reopened;
        bool emptiedOnCollapse = false;
    } seen;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        HTREEITEM mirror = TreeView_GetRoot(tree);
        // All four conditions count: the right record, closed, without child items, and still with
        // a button that promises children.
        seen.closedWithButton = MirrorRecord(tree, mirror) == other && !IsExpanded(tree, mirror) &&
                                !TreeView_GetChild(tree, mirror) && ShowsButton(tree, mirror);
        auto children = [&](HTREEITEM parent) {
            std::vector<std::string> titles;
            for (HTREEITEM child = TreeView_GetChild(tree, parent); child;
                 child = TreeView_GetNextSibling(tree, child))
                titles.push_back(ItemText(tree, child));
            return titles;
        };
        // Three clicks on one button: the first opens the branch, the second must remove the child
        // items again, and the third must fill it anew with the same titles.
        ClickButton(tree, mirror);
        seen.opened = children(mirror);
        ClickButton(tree, mirror);
        seen.emptiedOnCollapse = !IsExpanded(tree, mirror) && !TreeView_GetChild(tree, mirror);
        ClickButton(tree, mirror);
        seen.reopened = children(mirror);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)MirrorOf(tree, inner));
        PressButton(dialog, IDC_DEST_MOVE);
    });
    MoveSelected(Main().window, 0, 0);
    PumpMessages();

    EXPECT_EQ(answerer.shown.size(), 1u) << "no warning";
    EXPECT_TRUE(seen.closedWithButton);
    EXPECT_EQ(seen.opened, (std::vector<std::string>{"Shelf"})) << "sections only";
    EXPECT_TRUE(seen.emptiedOnCollapse);
    EXPECT_EQ(seen.reopened, seen.opened);
    EXPECT_FALSE(other->childrenShown) << "TreeControl stays as it was";
    // Other is still closed in TreeControl, so Bravo's arrival is read from the records and not
    // from tree items.
    EXPECT_EQ(RecordChildTitles(inner), (std::vector<std::string>{"Bravo"}));
    EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Alpha", "Loose"}));
    EXPECT_TRUE(BookModified(other));
    ExpectRecordsFollowTheTree();
}

TEST_F(MoveCopy, ABookOrNoSelectionOpensNoDialog)
{
    SampleTree s = MakeSampleTree();
    // The cast gives both list elements the same type, without which the type of the list could
    // not be deduced.
    for (NodeRecord* selection : {s.book, (NodeRecord*)NULL}) {
        SelectItem(selection);
        for (bool move : {true, false}) {
            // A new answerer for each run, without any answers set up, so that shown lists just
            // what this command opened.
            DialogAnswerer answerer;
            CommandFor(move)(Main().window, 0, 0);
            PumpMessages();
            EXPECT_TRUE(answerer.shown.empty());
        }
    }
}

TEST_F(MoveCopy, RefusedDestinationsWarnOverTheOpenDialogAndChangeNothing)
{
    SampleTree s = MakeSampleTree();
    // Source and destination are pointers to members of SampleTree, applied to this test's tree.
    // One tree serves all the cases because a refusal must leave it unchanged, which each pass
    // checks.
    for (const RefusedDestination& refused : kRefusedDestinations) {
        for (bool move : {true, false}) {
            SCOPED_TRACE(std::string(refused.rule) + (move ? ", move" : ", copy"));
            SelectItem(s.*refused.source);
            auto before = AllBooks();
            bool openUnderWarning = false;
            std::vector<ShownDialog> shown =
                ChooseDestination(move, s.*refused.destination, &openUnderWarning);
            // Entry 0 is the destination dialog and entry 1 the warning over it; the checks below
            // index both, so any other count ends the test here.
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].text, move ? refused.moveText : refused.copyText);
            EXPECT_EQ(shown[1].caption, "Quillory");
            EXPECT_EQ(shown[1].icon, (UINT)MB_ICONWARNING);
            EXPECT_EQ(shown[1].buttons, (UINT)MB_OK);
            EXPECT_EQ(shown[1].owner, shown[0].window);
            EXPECT_TRUE(openUnderWarning);
            EXPECT_TRUE(SameBooks(AllBooks(), before));
            EXPECT_FALSE(BookModified(s.book));
            // The refused item must remain selected, so that the user can choose another
            // destination for it.
            EXPECT_EQ(SelectedRecord(), s.*refused.source);
        }
    }
}

TEST_F(MoveCopy, MovingASectionCarriesItsWholeBranchToAnotherBook)
{
    SampleTree s = SortedSampleTree();
    NodeRecord* other = AddBook("Other");
    AddNode(other, KIND_SECTION, "Zulu");
    AddNode(other, KIND_NOTE, "Aardvark");
    // Read before the move, as the section is no longer under Sample afterwards.
    std::vector<BranchEntry> source = Branch(s.alpha);
    SelectItem(s.alpha);

    EXPECT_EQ(ChooseDestination(true, other).size(), 1u) << "no warning";

    EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));
    // Alpha sorts before Zulu, and the note Aardvark comes last although its title sorts first,
    // because sections precede notes.
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Alpha", "Zulu", "Aardvark"}));
    std::vector<BranchEntry> moved = Branch(FirstChildRecord(other));
    ASSERT_EQ(moved.size(), source.size());
    for (size_t i = 0; i < moved.size(); i++)
        EXPECT_TRUE(SameContent(moved[i], source[i])) << moved[i].title;
    EXPECT_TRUE(BookModified(s.book));
    EXPECT_TRUE(BookModified(other));
    NodeRecord* selected = SelectedRecord();
    ASSERT_NE(selected, (NodeRecord*)NULL) << "the control selects another item";
    // The selection after the move is left open, but the text box has to show the text of
    // whichever record it is. A record without text is compared as an empty string, since its
    // pointer is NULL.
    EXPECT_EQ(TextBoxText(), selected->text ? selected->text : "");
}

TEST_F(MoveCopy, ACopyEqualsItsSourceAndSharesNothingWithIt)
{
    SampleTree s = SortedSampleTree();
    // With the whole source expanded, a copy that took over the expanded state would show up in
    // the checks for collapsed copies below.
    for (NodeRecord* branch : {s.book, s.alpha, s.deeper})
        ExpandRecord(branch);
    std::vector<BranchEntry> source = Branch(s.alpha);
    SelectItem(s.alpha);

    EXPECT_EQ(ChooseDestination(false, s.bravo).size(), 1u) << "no warning";

    NodeRecord* top = FirstChildRecord(s.bravo);
    ASSERT_NE(top, (NodeRecord*)NULL);
    // Must come before the branch is read: the copy's top has a tree item only once Bravo shows
    // its children, and the check on items below expects exactly that one.
    ExpandRecord(s.bravo);
    std::vector<BranchEntry> copy = Branch(top);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); i++) {
        SCOPED_TRACE(copy[i].title);
        EXPECT_TRUE(SameContent(copy[i], source[i]));
        EXPECT_FALSE(copy[i].record->childrenShown) << "copies start collapsed";
        EXPECT_EQ(copy[i].item != NULL, i == 0) << "only the copy's top shows in Bravo";
    }
    EXPECT_EQ(StateOf(top->item), 0u) << "the copy starts collapsed and unselected";
    std::set<const void*> sourcePointers = Pointers(source), copyPointers = Pointers(copy);
    // Shared memory would let a change to one branch reach the other, so no address of the copy
    // may occur in the source.
    for (const void* pointer : copyPointers)
        EXPECT_EQ(sourcePointers.count(pointer), 0u) << "a record or text is shared";
    EXPECT_TRUE(SameBooks({Branch(s.alpha)}, {source})) << "the source stays as it was";
    EXPECT_EQ(SelectedRecord(), s.alpha);
    // Copying inside one book changes that book, although the source branch itself is untouched.
    EXPECT_TRUE(BookModified(s.book));

    // Editing the copied note leaves the source note as it was.
    NodeRecord* copiedNote = copy[3].record;
    ASSERT_EQ(copy[3].title, "Inside");
    SelectItem(copiedNote);
    TypeOver("changed in the copy");
    // Selecting another item stores what was typed into the copied note; until then it is only in
    // the text box.
    SelectItem(s.book);
    EXPECT_STREQ(copiedNote->text, "changed in the copy");
    EXPECT_STREQ(s.inside->text, "Inside text");
}

// A note the user emptied holds an empty text, not none (it saves to an empty
// file); its copy holds an empty text of its own too.
TEST_F(MoveCopy, ACopyOfAnEmptiedNoteKeepsItsEmptyText)
{
    SampleTree s = SortedSampleTree();
    SelectItem(s.inside);
    TypeOver("");
    SelectItem(s.book);
    ASSERT_STREQ(s.inside->text, "");
    // Calls the copy directly, without the dialog. The last argument true copies this note alone
    // and not the siblings after it.
    ASSERT_EQ(CopySubtree(s.inside, s.bravo, true), Copied);
    const NodeRecord* copy = FirstChildRecord(s.bravo);
    ASSERT_NE(copy, (const NodeRecord*)NULL);
    ASSERT_NE(copy->text, (char*)NULL) << "the empty text became none";
    EXPECT_STREQ(copy->text, "");
    // Equal content is not enough: each note needs a buffer of its own.
    EXPECT_NE(copy->text, s.inside->text);
}

TEST_F(MoveCopy, EveryLevelOfACopyAndTheCopyItselfTakeTheirPlacesInOrder)
{
    // "Alpha" is added before "alpha"; they are equal without regard to case, so the copy has to
    // keep them in that order. Both levels start unsorted, to show that the nested one is put in
    // order as well.
    NodeRecord* book = AddBook("Book");
    NodeRecord* from = AddNode(book, KIND_SECTION, "From");
    // Children as a file may hold them: not in the order of siblings.
    AddNode(from, KIND_NOTE, "beta");
    AddNode(from, KIND_NOTE, "Alpha");
    NodeRecord* zulu = AddNode(from, KIND_SECTION, "zulu");
    AddNode(zulu, KIND_NOTE, "b");
    AddNode(zulu, KIND_NOTE, "A");
    AddNode(from, KIND_SECTION, "Echo");
    AddNode(from, KIND_NOTE, "alpha");
    NodeRecord* into = AddNode(book, KIND_SECTION, "Into");
    AddNode(into, KIND_SECTION, "Yankee");
    AddNode(into, KIND_NOTE, "apple");
    AddNode(into, KIND_NOTE, "Zebra");
    SelectItem(from);

    EXPECT_EQ(ChooseDestination(false, into).size(), 1u);

    // From joins the sections ahead of Yankee. Among the notes apple precedes Zebra, which a
    // comparison of character codes would reverse, as Z is 90 and a is 97.
    EXPECT_EQ(ChildTitles(into), (std::vector<std::string>{"From", "Yankee", "apple", "Zebra"}));
    NodeRecord* copy = FirstChildRecord(into);
    EXPECT_EQ(ChildTitles(copy),
              (std::vector<std::string>{"Echo", "zulu", "Alpha", "alpha", "beta"}))
        << "sections first, then titles without regard to case, equal ones as they were";
    // Echo is the first child of the copy and zulu the second, hence one step to the next sibling.
    NodeRecord* copiedZulu = NextSiblingRecord(FirstChildRecord(copy));
    EXPECT_EQ(ChildTitles(copiedZulu), (std::vector<std::string>{"A", "b"}));

    // A moved note goes after the sections, in title order.
    NodeRecord* loose = AddNode(book, KIND_NOTE, "banana");
    SelectItem(loose);
    EXPECT_EQ(ChooseDestination(true, into).size(), 1u);
    EXPECT_EQ(ChildTitles(into),
              (std::vector<std::string>{"From", "Yankee", "apple", "banana", "Zebra"}));
}

// Into a section whose children were never shown, the records take their
// places in order and get no items; the section keeps its button and shows
// them all, in that order, once the user opens it.
TEST_F(MoveCopy, AMoveOrCopyIntoAClosedSectionShowsThereOnceItOpens)
{
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        // The move and the copy each start from a fresh book, so the result of the first cannot
        // affect the second.
        DiscardAllBooks();
        NodeRecord* book = AddBook("Book");
        NodeRecord* into = AddNode(book, KIND_SECTION, "Into");
        AddNode(into, KIND_NOTE, "delta");
        AddNode(into, KIND_NOTE, "Bravo");
        AddNode(into, KIND_SECTION, "Zulu");
        // Gives Zulu, Bravo, delta. The note charlie therefore belongs in the middle, between
        // Bravo and delta.
        SortChildren(into);
        AddNode(book, KIND_NOTE, "charlie", "charlie text");
        SortChildren(book);
        // The section Into sorts before the note, so its next sibling is charlie, the item to be
        // moved or copied.
        SelectItem(NextSiblingRecord(into));
        ASSERT_FALSE(into->childrenShown);
        // Counted after the selection, which may itself have brought items into the tree.
        UINT items = ItemCount();

        EXPECT_EQ(ChooseDestination(move, into).size(), 1u) << "no warning";

        const std::vector<std::string> order = {"Zulu", "Bravo", "charlie", "delta"};
        EXPECT_EQ(RecordChildTitles(into), order);
        EXPECT_FALSE(into->childrenShown);
        for (NodeRecord* child = FirstChildRecord(into); child; child = NextSiblingRecord(child))
            EXPECT_EQ(child->item, (HTREEITEM)NULL) << Title(child);
        // A move takes away the one item that charlie had and creates none in the closed section,
        // while a copy leaves the count as it was.
        EXPECT_EQ(ItemCount(), move ? items - 1 : items);
        EXPECT_TRUE(ShowsButton(Store().tree, into->item));
        EXPECT_FALSE(IsExpanded(Store().tree, into->item));
        // Two steps past the first child lead to the third place in order, which is charlie.
        NodeRecord* arrived = NextSiblingRecord(NextSiblingRecord(FirstChildRecord(into)));
        EXPECT_STREQ(arrived->text, "charlie text");
        ExpectRecordsFollowTheTree();

        ClickButton(Store().tree, into->item);
        EXPECT_TRUE(IsExpanded(Store().tree, into->item));
        EXPECT_EQ(ChildTitles(into), order);
        EXPECT_EQ(ChildTitles(book), (move ? std::vector<std::string>{"Into"}
                                           : std::vector<std::string>{"Into", "charlie"}));
        EXPECT_TRUE(BookModified(book));
        ExpectRecordsFollowTheTree();
    }
}

// Out of a section the user opens to pick the source: the section that the
// move empties loses its button, one that a copy leaves keeps it.
TEST_F(MoveCopy, AMoveOutOfASectionTakesItsButtonWithItsLastChild)
{
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        DiscardAllBooks();
        NodeRecord* book = AddBook("Book");
        NodeRecord* from = AddNode(book, KIND_SECTION, "From");
        NodeRecord* only = AddNode(from, KIND_NOTE, "Only", "only text");
        NodeRecord* to = AddNode(book, KIND_SECTION, "To");
        ExpandRecord(book);
        // Expanding the book gives From an item and a button but must not open From itself; the
        // click below does that, as a user would.
        ASSERT_FALSE(from->childrenShown);
        ASSERT_TRUE(ShowsButton(Store().tree, from->item));
        ClickButton(Store().tree, from->item);
        ASSERT_NE(only->item, (HTREEITEM)NULL) << "opening From shows its note";
        SelectItem(only);

        EXPECT_EQ(ChooseDestination(move, to).size(), 1u) << "no warning";

        // The move takes the only child, so the button has to go; after a copy From still has its
        // note and keeps the button.
        EXPECT_EQ(ShowsButton(Store().tree, from->item), !move);
        EXPECT_EQ(RecordChildTitles(from),
                  (move ? std::vector<std::string>{} : std::vector<std::string>{"Only"}));
        EXPECT_EQ(RecordChildTitles(to), (std::vector<std::string>{"Only"}));
        EXPECT_FALSE(to->childrenShown) << "the destination stays closed";
        // To started out empty, so its button appears only with the arrival of the note, though
        // the section stays closed.
        EXPECT_TRUE(ShowsButton(Store().tree, to->item));
        EXPECT_STREQ(FirstChildRecord(to)->text, "only text");
        ExpectRecordsFollowTheTree();
    }
}

TEST_F(MoveCopy, AMoveKeepsThePendingEditOfTheMovedSection)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.alpha);
    TypeOver("typed but not stored");
    // Confirms that the text is still pending in the text box. Had it been stored already, the
    // test would not show that the move keeps an unstored edit.
    ASSERT_TRUE(TextBoxModified());

    EXPECT_EQ(ChooseDestination(true, s.bravo).size(), 1u);

    ExpectAlphaMovedIntoBravo(s, "typed but not stored");
}

TEST_F(MoveCopy, AChainAsDeepAsABookMayNestCopiesAndOneLevelMoreIsRefused)
{
    NodeRecord* deep = AddBook("Deep");
    // The chain starts directly under its book, and so does the copy made below, so every entry
    // keeps its depth and the deepest one just fits.
    NodeRecord* chain = AddChain(deep, kDeepestEntryDepth);
    NodeRecord* other = AddBook("Other");
    NodeRecord* shelf = AddNode(other, KIND_SECTION, "Shelf");

    ASSERT_EQ(CopySubtree(chain, other, true), Copied);
    std::vector<BranchEntry> source = Branch(chain);
    NodeRecord* top = FirstChildRecord(other);
    ASSERT_EQ(Title(top), "Level") << "the copy sorts before Shelf";
    std::vector<BranchEntry> copy = Branch(top);
    // One more than the depth, because the entries lie at the depths 0 to kDeepestEntryDepth, both
    // included.
    ASSERT_EQ(source.size(), kDeepestEntryDepth + 1);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); i++)
        ASSERT_TRUE(SameContent(copy[i], source[i])) << "level " << i;

    // One level further down, the bottom note would lie deeper than a book may nest.
    auto before = AllBooks();
    // Shelf is itself one level below the book, which pushes every entry of the chain down by one.
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        // Called without the destination dialog, so the warning is the only dialog shown and the
        // main window owns it. The result is false when nothing was moved or copied.
        EXPECT_FALSE(MoveOrCopyItem(Main().window, chain, shelf, move));
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, DeepMessage(move));
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_TRUE(SameBooks(AllBooks(), before));
        EXPECT_FALSE(BookModified(deep));
        // Other already holds the copy made by CopySubtree above and must still count as
        // unmodified, so marking a book as modified is not part of that function's work.
        EXPECT_FALSE(BookModified(other));
    }
}

TEST_F(MoveCopy, ACopyOfARunTakesTheFollowingSiblingsAlong)
{
    SampleTree s = SortedSampleTree();
    NodeRecord* other = AddBook("Other");
    // With false the copy takes Bravo and the siblings after it, here Loose, but not Alpha, which
    // stands before it.
    ASSERT_EQ(CopySubtree(s.bravo, other, false), Copied);
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Bravo", "Loose"}));
    // With true Alpha comes alone. Had the siblings come along, Bravo and Loose would now be
    // listed twice.
    ASSERT_EQ(CopySubtree(s.alpha, other, true), Copied);
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Alpha", "Bravo", "Loose"}));
    EXPECT_EQ(Branch(FirstChildRecord(other)).size(), 4u) << "the copy holds all of Alpha";
}
