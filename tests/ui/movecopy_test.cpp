// Move to and Copy to on the real TreeControl: the destination dialog and its
// mirror of the books, the destinations it refuses, the deep copy, and the
// depth a book may reach.
#include "movecopytests.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

typedef LRESULT (*TreeCommand)(HWND, WPARAM, LPARAM);

TreeCommand CommandFor(bool move)
{
    return move ? MoveSelected : CopySelected;
}

// The dialog tree's item standing for the TreeControl item, NULL when none.
HTREEITEM MirrorOf(HWND tree, HTREEITEM target)
{
    std::vector<HTREEITEM> pending;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
        pending.push_back(item);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        TVITEMA read = {};
        read.mask = TVIF_HANDLE | TVIF_PARAM;
        read.hItem = item;
        SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
        if ((HTREEITEM)read.lParam == target)
            return item;
        for (HTREEITEM child = TreeView_GetChild(tree, item); child;
             child = TreeView_GetNextSibling(tree, child))
            pending.push_back(child);
    }
    return NULL;
}

// Runs Move to or Copy to on the selection, picks the destination's mirror
// and presses the button of the mode. A warning is answered with OK, after
// noting whether the dialog was still open under it, and the dialog is then
// cancelled. Gives what showed, the dialog first.
std::vector<ShownDialog> ChooseDestination(bool move, HTREEITEM destination,
                                           bool* openUnderWarning = NULL)
{
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)MirrorOf(tree, destination));
        PressButton(dialog, move ? IDC_DEST_MOVE : IDC_DEST_COPY);
    });
    answerer.Handle([&](HWND warning) {
        HWND dialog = GetWindow(warning, GW_OWNER);
        if (openUnderWarning)
            *openUnderWarning = IsWindow(dialog) && IsWindowVisible(dialog);
        PressButton(warning, IDOK);
        PressButton(dialog, IDCANCEL);
    });
    CommandFor(move)(Main().window, 0, 0);
    PumpMessages();
    return answerer.shown;
}

struct DialogState {
    std::string caption, label;
    bool moveEnabled = false, copyEnabled = false;
    std::vector<std::string> classes; // of the controls 101 to 104 and 2
    SIZE units = {};
    std::vector<std::string> mirrored; // titles, depth first
    std::vector<HTREEITEM> stands;     // the TreeControl item each mirrors
    std::vector<std::string> expanded; // titles of the mirrors shown expanded
    std::string preselected;
};

std::string MirrorTitle(HWND tree, HTREEITEM item, HTREEITEM* stands)
{
    char title[TITLE_BUFFER] = "";
    TVITEMA read = {};
    read.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    read.hItem = item;
    read.pszText = title;
    read.cchTextMax = TITLE_LIMIT;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
    if (stands)
        *stands = (HTREEITEM)read.lParam;
    return title;
}

// Opens the dialog of the mode on the selection, reads it and cancels it.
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
        RECT client, unit = {0, 0, 4, 8};
        GetClientRect(dialog, &client);
        MapDialogRect(dialog, &unit);
        state.units = {client.right * 4 / unit.right, client.bottom * 8 / unit.bottom};
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        std::vector<std::pair<HTREEITEM, int>> pending;
        for (HTREEITEM item = TreeView_GetRoot(tree); item;
             item = TreeView_GetNextSibling(tree, item))
            pending.insert(pending.begin(), {item, 0});
        while (!pending.empty()) {
            auto [item, depth] = pending.back();
            pending.pop_back();
            HTREEITEM stands = NULL;
            state.mirrored.push_back(std::string(depth, '.') + MirrorTitle(tree, item, &stands));
            state.stands.push_back(stands);
            if (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED)
                state.expanded.push_back(MirrorTitle(tree, item, NULL));
            std::vector<std::pair<HTREEITEM, int>> children;
            for (HTREEITEM child = TreeView_GetChild(tree, item); child;
                 child = TreeView_GetNextSibling(tree, child))
                children.insert(children.begin(), {child, depth + 1});
            pending.insert(pending.end(), children.begin(), children.end());
        }
        HTREEITEM selected = TreeView_GetSelection(tree);
        state.preselected = selected ? MirrorTitle(tree, selected, NULL) : "";
        PressButton(dialog, IDCANCEL);
    });
    CommandFor(move)(Main().window, 0, 0);
    PumpMessages();
    return state;
}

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
    SortChildren(Store().tree, s.alpha);
    return s;
}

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
    HTREEITEM other = AddBook("Other");
    HTREEITEM shelf = AddNode(other, KIND_SECTION, "Shelf");
    AddNode(other, KIND_NOTE, "Other note");
    TreeView_Expand(Store().tree, s.book, TVE_EXPAND);
    TreeView_Expand(Store().tree, s.alpha, TVE_EXPAND);
    const std::vector<std::string> mirrored = {"Other",  ".Shelf",   "Sample",
                                               ".Alpha", "..Deeper", ".Bravo"};
    const std::vector<HTREEITEM> stands = {other, shelf, s.book, s.alpha, s.deeper, s.bravo};
    const std::vector<std::string> controls = {"SysTreeView32 ", "Button Move", "Button Copy",
                                               "Button Cancel",
                                               "Static Select book or section as a destination:"};
    struct Mode {
        bool move;
        const char* caption;
    } const modes[] = {{true, "Moving selected items"}, {false, "Copying selected items"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.caption);
        SelectItem(s.alpha);
        DialogState state = ReadDestinationDialog(mode.move);
        EXPECT_EQ(state.caption, mode.caption);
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

        SelectItem(s.inside);
        EXPECT_EQ(ReadDestinationDialog(mode.move).preselected, "")
            << "a note has no mirror to preselect";
    }
    EXPECT_FALSE(BookModified(s.book));
    EXPECT_FALSE(BookModified(other));
    EXPECT_EQ(ItemCount(), 10u) << "Cancel changes nothing";
}

TEST_F(MoveCopy, ABookOrNoSelectionOpensNoDialog)
{
    SampleTree s = MakeSampleTree();
    for (HTREEITEM selection : {s.book, (HTREEITEM)NULL}) {
        SelectItem(selection);
        for (bool move : {true, false}) {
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
    for (const RefusedDestination& refused : kRefusedDestinations) {
        for (bool move : {true, false}) {
            SCOPED_TRACE(std::string(refused.rule) + (move ? ", move" : ", copy"));
            SelectItem(s.*refused.source);
            auto before = AllBooks();
            bool openUnderWarning = false;
            std::vector<ShownDialog> shown =
                ChooseDestination(move, s.*refused.destination, &openUnderWarning);
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].text, move ? refused.moveText : refused.copyText);
            EXPECT_EQ(shown[1].caption, "Quillory");
            EXPECT_EQ(shown[1].icon, (UINT)MB_ICONWARNING);
            EXPECT_EQ(shown[1].buttons, (UINT)MB_OK);
            EXPECT_EQ(shown[1].owner, shown[0].window);
            EXPECT_TRUE(openUnderWarning);
            EXPECT_TRUE(SameBooks(AllBooks(), before));
            EXPECT_FALSE(BookModified(s.book));
            EXPECT_EQ(TreeView_GetSelection(Store().tree), s.*refused.source);
        }
    }
}

TEST_F(MoveCopy, MovingASectionCarriesItsWholeBranchToAnotherBook)
{
    SampleTree s = SortedSampleTree();
    HTREEITEM other = AddBook("Other");
    AddNode(other, KIND_SECTION, "Zulu");
    AddNode(other, KIND_NOTE, "Aardvark");
    std::vector<BranchEntry> source = Branch(s.alpha);
    SelectItem(s.alpha);

    EXPECT_EQ(ChooseDestination(true, other).size(), 1u) << "no warning";

    EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Alpha", "Zulu", "Aardvark"}));
    std::vector<BranchEntry> moved = Branch(NextItem(other, TVGN_CHILD));
    ASSERT_EQ(moved.size(), source.size());
    for (size_t i = 0; i < moved.size(); i++)
        EXPECT_TRUE(SameContent(moved[i], source[i])) << moved[i].title;
    EXPECT_TRUE(BookModified(s.book));
    EXPECT_TRUE(BookModified(other));
    HTREEITEM selected = TreeView_GetSelection(Store().tree);
    ASSERT_NE(selected, (HTREEITEM)NULL) << "the control selects another item";
    const char* shown = ItemRecord(selected)->text;
    EXPECT_EQ(TextBoxText(), shown ? shown : "");
}

TEST_F(MoveCopy, ACopyEqualsItsSourceAndSharesNothingWithIt)
{
    SampleTree s = SortedSampleTree();
    TreeView_Expand(Store().tree, s.alpha, TVE_EXPAND);
    TreeView_Expand(Store().tree, s.deeper, TVE_EXPAND);
    std::vector<BranchEntry> source = Branch(s.alpha);
    SelectItem(s.alpha);

    EXPECT_EQ(ChooseDestination(false, s.bravo).size(), 1u) << "no warning";

    HTREEITEM top = NextItem(s.bravo, TVGN_CHILD);
    ASSERT_NE(top, (HTREEITEM)NULL);
    std::vector<BranchEntry> copy = Branch(top);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); i++) {
        SCOPED_TRACE(copy[i].title);
        EXPECT_TRUE(SameContent(copy[i], source[i]));
        EXPECT_EQ(copy[i].record->item, copy[i].item);
        EXPECT_EQ(StateOf(copy[i].item), 0u) << "copies start collapsed and unselected";
    }
    std::set<const void*> sourcePointers = Pointers(source), copyPointers = Pointers(copy);
    for (const void* pointer : copyPointers)
        EXPECT_EQ(sourcePointers.count(pointer), 0u) << "a record or text is shared";
    EXPECT_TRUE(SameBooks({Branch(s.alpha)}, {source})) << "the source stays as it was";
    EXPECT_EQ(TreeView_GetSelection(Store().tree), s.alpha);
    EXPECT_TRUE(BookModified(s.book));

    // Editing the copied note leaves the source note as it was.
    HTREEITEM copiedNote = copy[3].item;
    ASSERT_EQ(copy[3].title, "Inside");
    SelectItem(copiedNote);
    TypeOver("changed in the copy");
    SelectItem(s.book);
    EXPECT_STREQ(ItemRecord(copiedNote)->text, "changed in the copy");
    EXPECT_STREQ(ItemRecord(s.inside)->text, "Inside text");
}

// A note the user emptied holds an empty text, not none (it saves to an empty
// file); its copy holds an empty text of its own too.
TEST_F(MoveCopy, ACopyOfAnEmptiedNoteKeepsItsEmptyText)
{
    SampleTree s = SortedSampleTree();
    SelectItem(s.inside);
    TypeOver("");
    SelectItem(s.book);
    ASSERT_STREQ(ItemRecord(s.inside)->text, "");
    ASSERT_EQ(CopySubtree(s.inside, s.bravo, true), Copied);
    const NodeRecord* copy = ItemRecord(NextItem(s.bravo, TVGN_CHILD));
    ASSERT_NE(copy, (const NodeRecord*)NULL);
    ASSERT_NE(copy->text, (char*)NULL) << "the empty text became none";
    EXPECT_STREQ(copy->text, "");
    EXPECT_NE(copy->text, ItemRecord(s.inside)->text);
}

TEST_F(MoveCopy, EveryLevelOfACopyAndTheCopyItselfTakeTheirPlacesInOrder)
{
    HTREEITEM book = AddBook("Book");
    HTREEITEM from = AddNode(book, KIND_SECTION, "From");
    // Children as a file may hold them: not in the order of siblings.
    AddNode(from, KIND_NOTE, "beta");
    AddNode(from, KIND_NOTE, "Alpha");
    HTREEITEM zulu = AddNode(from, KIND_SECTION, "zulu");
    AddNode(zulu, KIND_NOTE, "b");
    AddNode(zulu, KIND_NOTE, "A");
    AddNode(from, KIND_SECTION, "Echo");
    AddNode(from, KIND_NOTE, "alpha");
    HTREEITEM into = AddNode(book, KIND_SECTION, "Into");
    AddNode(into, KIND_SECTION, "Yankee");
    AddNode(into, KIND_NOTE, "apple");
    AddNode(into, KIND_NOTE, "Zebra");
    SelectItem(from);

    EXPECT_EQ(ChooseDestination(false, into).size(), 1u);

    EXPECT_EQ(ChildTitles(into), (std::vector<std::string>{"From", "Yankee", "apple", "Zebra"}));
    HTREEITEM copy = NextItem(into, TVGN_CHILD);
    EXPECT_EQ(ChildTitles(copy),
              (std::vector<std::string>{"Echo", "zulu", "Alpha", "alpha", "beta"}))
        << "sections first, then titles without regard to case, equal ones as they were";
    HTREEITEM copiedZulu = NextItem(NextItem(copy, TVGN_CHILD), TVGN_NEXT);
    EXPECT_EQ(ChildTitles(copiedZulu), (std::vector<std::string>{"A", "b"}));

    // A moved note goes after the sections, in title order.
    HTREEITEM loose = AddNode(book, KIND_NOTE, "banana");
    SelectItem(loose);
    EXPECT_EQ(ChooseDestination(true, into).size(), 1u);
    EXPECT_EQ(ChildTitles(into),
              (std::vector<std::string>{"From", "Yankee", "apple", "banana", "Zebra"}));
}

TEST_F(MoveCopy, AMoveKeepsThePendingEditOfTheMovedSection)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.alpha);
    TypeOver("typed but not stored");
    ASSERT_TRUE(TextBoxModified());

    EXPECT_EQ(ChooseDestination(true, s.bravo).size(), 1u);

    ExpectAlphaMovedIntoBravo(s, "typed but not stored");
}

TEST_F(MoveCopy, AChainAsDeepAsABookMayNestCopiesAndOneLevelMoreIsRefused)
{
    HTREEITEM deep = AddBook("Deep");
    HTREEITEM chain = AddChain(deep, kDeepestEntryDepth);
    HTREEITEM other = AddBook("Other");
    HTREEITEM shelf = AddNode(other, KIND_SECTION, "Shelf");

    ASSERT_EQ(CopySubtree(chain, other, true), Copied);
    std::vector<BranchEntry> source = Branch(chain);
    HTREEITEM top = NextItem(other, TVGN_CHILD);
    ASSERT_EQ(Title(top), "Level") << "the copy sorts before Shelf";
    std::vector<BranchEntry> copy = Branch(top);
    ASSERT_EQ(source.size(), kDeepestEntryDepth + 1);
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); i++)
        ASSERT_TRUE(SameContent(copy[i], source[i])) << "level " << i;

    // One level further down, the bottom note would lie deeper than a book may nest.
    auto before = AllBooks();
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        EXPECT_FALSE(MoveOrCopyItem(Main().window, chain, shelf, move));
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, DeepMessage(move));
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_TRUE(SameBooks(AllBooks(), before));
        EXPECT_FALSE(BookModified(deep));
        EXPECT_FALSE(BookModified(other));
    }
}

TEST_F(MoveCopy, ACopyOfARunTakesTheFollowingSiblingsAlong)
{
    SampleTree s = SortedSampleTree();
    HTREEITEM other = AddBook("Other");
    ASSERT_EQ(CopySubtree(s.bravo, other, false), Copied);
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Bravo", "Loose"}));
    ASSERT_EQ(CopySubtree(s.alpha, other, true), Copied);
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Alpha", "Bravo", "Loose"}));
    EXPECT_EQ(Branch(NextItem(other, TVGN_CHILD)).size(), 4u) << "the copy holds all of Alpha";
}
