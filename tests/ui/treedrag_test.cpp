// Dragging in the real TreeControl: the control starts the drag from a press
// and a move, the main window then carries it; the cursors, the highlight,
// the drops that move, copy or are refused, and the ways a drag is cancelled.
#include "movecopytests.h"

#include <string>
#include <vector>

namespace {

// The record of the one item that shows the drop highlight, NULL for none.
NodeRecord* Highlighted()
{
    // Collects every highlighted item instead of stopping at the first, so that a highlight left
    // behind on an earlier target is caught. Records without a tree item have no state to ask for
    // and are skipped.
    std::vector<NodeRecord*> highlighted;
    for (const std::vector<BranchEntry>& book : AllBooks())
        for (const BranchEntry& entry : book)
            if (entry.item && TreeView_GetItemState(Store().tree, entry.item, TVIS_DROPHILITED))
                highlighted.push_back(entry.record);
    EXPECT_LE(highlighted.size(), 1u);
    return highlighted.empty() ? NULL : highlighted[0];
}

// No drag left behind: no state, no capture, no highlight.
void ExpectDragOver()
{
    EXPECT_FALSE(Store().drag.active);
    EXPECT_EQ(Store().drag.dragImage, (HIMAGELIST)NULL);
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(Highlighted(), (NodeRecord*)NULL);
}

SampleTree ShownSampleTree()
{
    SampleTree s = MakeSampleTree();
    SortChildren(s.alpha);
    // Opened from the top down, so that the items the tests aim at are on display; ItemCentre has
    // to point at something the mouse could hit.
    for (NodeRecord* branch : {s.book, s.alpha, s.deeper})
        ExpandRecord(branch);
    PumpMessages();
    return s;
}

} // namespace

class TreeDragTest : public OrganiserTest {};

TEST_F(TreeDragTest, TheTreeStartsADragThatHoldsTheCaptureUntilTheDrop)
{
    SampleTree s = ShownSampleTree();
    StartDrag(s.loose);
    EXPECT_TRUE(Store().drag.active);
    EXPECT_EQ(Store().drag.sourceItem, s.loose->item);
    EXPECT_TRUE(Store().drag.moveMode);
    EXPECT_NE(Store().drag.dragImage, (HIMAGELIST)NULL);
    // The capture is why PointerTo and Release address the main window and not the tree.
    EXPECT_EQ(GetCapture(), Main().window);
    // The focus stays in the tree, so key presses during a drag arrive there; the cancelling test
    // sends its keys to the same window.
    EXPECT_EQ(GetFocus(), Store().tree);
    Release(BelowLastItem());
    ExpectDragOver();
}

TEST_F(TreeDragTest, TheCursorAndTheHighlightFollowThePointer)
{
    SampleTree s = ShownSampleTree();
    struct Step {
        const char* over;
        NodeRecord* SampleTree::*item; // NULL: the empty area below the last item
        bool ctrl;
        // A pointer to the stored handle, not a copy, so the cursor is read when it is compared
        // and not when the table is built, before the drag has started.
        HCURSOR* cursor;
        NodeRecord* SampleTree::*highlighted;
        bool moveMode;
    } const steps[] = {
        {"a section", &SampleTree::bravo, false, &Store().arrowCursor, &SampleTree::bravo, true},
        {"a section with Ctrl", &SampleTree::bravo, true, &Store().copyCursor, &SampleTree::bravo,
         false},
        {"a note", &SampleTree::inside, false, &Store().noDropCursor, &SampleTree::inside, false},
        {"a book", &SampleTree::book, false, &Store().arrowCursor, &SampleTree::book, true},
        {"nothing: the highlight stays", NULL, false, &Store().noDropCursor, &SampleTree::book,
         true},
    };
    SelectItem(s.bravo); // the tree itself would not highlight its selected item
    StartDrag(s.loose);
    // All steps share one drag, so each starts from what the one before left. The note turns
    // moveMode off although Ctrl is up, and the book turns it on again. The empty area then
    // changes just the cursor: highlight and moveMode stay as the book left them, which is why the
    // last row expects both.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.over);
        PointerTo(step.item ? ItemCentre((s.*step.item)->item) : BelowLastItem(), step.ctrl);
        EXPECT_EQ(GetCursor(), *step.cursor);
        EXPECT_EQ(Highlighted(), s.*step.highlighted);
        EXPECT_EQ(Store().drag.moveMode, step.moveMode);
    }
    // Cancelled while the book is still highlighted, so the check that follows also shows that
    // cancelling removes the highlight.
    CancelTreeDrag();
    ExpectDragOver();
}

TEST_F(TreeDragTest, DropsMoveOrWithCtrlCopyAndSelectTheTarget)
{
    struct Drop {
        const char* what;
        bool ctrl;
        bool sourceStays;
        // A move takes something out of the source book and so marks it; a copy leaves it
        // unmarked. The target's book is marked in both cases.
        bool sourceBookModified;
        bool targetSelected; // before the drag
    } const drops[] = {{"plain drop moves", false, false, true, false},
                       {"Ctrl drop copies", true, true, false, false},
                       {"onto the selected section", false, false, true, true}};
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.what);
        // Each case needs an untouched tree, since the drop before has moved or copied the note.
        DiscardAllBooks();
        SampleTree s = ShownSampleTree();
        NodeRecord* other = AddBook("Other");
        NodeRecord* shelf = AddNode(other, KIND_SECTION, "Shelf");
        // The shelf must be on display before it can be a drop target.
        ExpandRecord(other);
        if (drop.targetSelected)
            SelectItem(shelf);
        PumpMessages();
        // No answers are queued: an accepted drop asks nothing, and the check after it expects no
        // box.
        DialogAnswerer answerer;

        DragOnto(s.inside, shelf, drop.ctrl);

        EXPECT_TRUE(answerer.shown.empty());
        ExpectDragOver();
        EXPECT_EQ(ChildTitles(shelf), (std::vector<std::string>{"Inside"}));
        EXPECT_STREQ(FirstChildRecord(shelf)->text, "Inside text");
        EXPECT_EQ(ChildTitles(s.alpha), drop.sourceStays
                                            ? (std::vector<std::string>{"Deeper", "Inside"})
                                            : (std::vector<std::string>{"Deeper"}));
        EXPECT_EQ(SelectedRecord(), shelf);
        // Shelf has no text of its own. An empty box shows that the selected target is displayed,
        // and not the dropped note with its "Inside text".
        EXPECT_EQ(TextBoxText(), "");
        EXPECT_TRUE(BookModified(other));
        EXPECT_EQ(BookModified(s.book), drop.sourceBookModified);
    }
}

// A closed section whose children were never shown takes the drop without
// opening: the records arrive in order, and the user sees them on opening it.
TEST_F(TreeDragTest, ADropOntoAClosedSectionLeavesItClosed)
{
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl drop copies" : "plain drop moves");
        DiscardAllBooks();
        SampleTree s = ShownSampleTree();
        NodeRecord* shut = AddNode(s.book, KIND_SECTION, "Shut");
        AddNode(shut, KIND_NOTE, "Zebra");
        AddNode(shut, KIND_NOTE, "Apple");
        SortChildren(shut);
        SortChildren(s.book);
        PumpMessages();
        // The case depends on this: once the children had been shown, the drop would take the
        // ordinary path and the test would prove nothing.
        ASSERT_FALSE(shut->childrenShown);
        DialogAnswerer answerer;

        DragOnto(s.inside, shut, ctrl);

        EXPECT_TRUE(answerer.shown.empty());
        ExpectDragOver();
        EXPECT_EQ(SelectedRecord(), shut);
        EXPECT_FALSE(shut->childrenShown);
        EXPECT_FALSE(IsExpanded(Store().tree, shut->item)) << "the drop opens nothing";
        EXPECT_TRUE(ShowsButton(Store().tree, shut->item));
        // Read from the records, as the section is still closed. "Inside" stands between "Apple"
        // and "Zebra", so the drop sorts it in even when the children are not on display.
        EXPECT_EQ(RecordChildTitles(shut), (std::vector<std::string>{"Apple", "Inside", "Zebra"}));
        EXPECT_EQ(RecordChildTitles(s.alpha), (ctrl ? std::vector<std::string>{"Deeper", "Inside"}
                                                    : std::vector<std::string>{"Deeper"}));
        ExpectRecordsFollowTheTree();
        EXPECT_EQ(ChildTitles(shut), (std::vector<std::string>{"Apple", "Inside", "Zebra"}));
        // The second child is the dropped note, and its text came along with the title.
        EXPECT_STREQ(NextSiblingRecord(FirstChildRecord(shut))->text, "Inside text");
    }
}

TEST_F(TreeDragTest, RefusedDropsWarnAndChangeNothing)
{
    // One tree serves for all cases, because a refused drop has to leave it as it was.
    SampleTree s = ShownSampleTree();
    for (const RefusedDestination& refused : kRefusedDestinations) {
        for (bool move : {true, false}) {
            SCOPED_TRACE(std::string(refused.rule) + (move ? ", move" : ", copy"));
            // An accepted drop selects its target. Starting from a note that is selected
            // beforehand lets the last check show that a refused one leaves the selection alone.
            SelectItem(s.loose);
            auto before = AllBooks();
            DialogAnswerer answerer;
            answerer.Press(IDOK);

            // The last argument means Ctrl, hence a copy, so it is the opposite of move.
            DragOnto(s.*refused.source, s.*refused.destination, !move);

            ASSERT_EQ(answerer.shown.size(), 1u);
            EXPECT_EQ(answerer.shown[0].text, move ? refused.moveText : refused.copyText);
            EXPECT_EQ(answerer.shown[0].caption, "Quillory");
            EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
            EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_OK);
            EXPECT_EQ(answerer.shown[0].owner, Main().window);
            ExpectDragOver();
            EXPECT_TRUE(SameBooks(AllBooks(), before));
            EXPECT_FALSE(BookModified(s.book));
            EXPECT_EQ(SelectedRecord(), s.loose);
        }
    }
}

TEST_F(TreeDragTest, ABookDraggedOrANoteUnderTheDropFindsNoTarget)
{
    SampleTree s = ShownSampleTree();
    // These pairs are turned down while the pointer is still moving, so no warning follows the
    // release, unlike the refused drops above. A dragged book highlights nothing at all, whereas a
    // note under the pointer is highlighted but takes no drop.
    struct Case {
        const char* what;
        NodeRecord* SampleTree::*source;
        NodeRecord* SampleTree::*over;
        NodeRecord* SampleTree::*highlighted; // NULL: none
    } const cases[] = {
        {"a book over a section", &SampleTree::book, &SampleTree::bravo, NULL},
        {"a book over itself", &SampleTree::book, &SampleTree::book, NULL},
        {"a note over a note", &SampleTree::loose, &SampleTree::inside, &SampleTree::inside},
        {"a section over a note", &SampleTree::bravo, &SampleTree::deepest, &SampleTree::deepest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto before = AllBooks();
        DialogAnswerer answerer;
        StartDrag(s.*c.source);
        PointerTo(ItemCentre((s.*c.over)->item));
        EXPECT_EQ(GetCursor(), Store().noDropCursor);
        // The null case is tested first because applying a null member pointer to the tree would
        // be undefined.
        EXPECT_EQ(Highlighted(), c.highlighted ? s.*c.highlighted : NULL);
        Release(ItemCentre((s.*c.over)->item));
        EXPECT_TRUE(answerer.shown.empty());
        ExpectDragOver();
        EXPECT_TRUE(SameBooks(AllBooks(), before));
        EXPECT_FALSE(BookModified(s.book));
    }
}

TEST_F(TreeDragTest, ADropOntoABookShowsTheBookModifiedInTheInformationPanel)
{
    SampleTree s = ShownSampleTree();
    NodeRecord* other = AddBook("Other");
    PumpMessages();
    DragOnto(s.inside, other, false);
    EXPECT_EQ(SelectedRecord(), other);
    EXPECT_EQ(ChildTitles(other), (std::vector<std::string>{"Inside"}));
    char line[300] = "";
    // The third line of the panel tells whether the book is modified. It must already say so when
    // the drop is over, so the mark has to be set before the panel is filled or the panel
    // refreshed afterwards.
    GetDlgItemTextA(Editor().infoPanel, IDC_INFO_FIRST_LINE + 2, line, sizeof line);
    EXPECT_STREQ(line, "Modified: Yes");
    EXPECT_TRUE(IsWindowVisible(Editor().infoPanel));
}

TEST_F(TreeDragTest, ReleasingBelowTheLastItemDropsOntoTheOneHighlighted)
{
    SampleTree s = ShownSampleTree();
    StartDrag(s.inside);
    PointerTo(ItemCentre(s.bravo->item));
    // Leaving the last item for the empty area keeps bravo highlighted. The drop goes by that
    // highlight and not by the point of release, so the note still lands in bravo.
    PointerTo(BelowLastItem());
    Release(BelowLastItem());
    ExpectDragOver();
    EXPECT_EQ(ChildTitles(s.bravo), (std::vector<std::string>{"Inside"}));
    EXPECT_EQ(ChildTitles(s.alpha), (std::vector<std::string>{"Deeper"}));
}

TEST_F(TreeDragTest, AnyKeyButCtrlAndLeavingTheWindowCancel)
{
    SampleTree s = ShownSampleTree();
    struct Ending {
        const char* what;
        UINT message; // to TreeControl, or WM_ACTIVATE to MainWindow
        WPARAM wParam;
        bool cancels;
    } const endings[] = {
        {"Ctrl", WM_KEYDOWN, VK_CONTROL, false},
        {"Esc", WM_KEYDOWN, VK_ESCAPE, true},
        {"X", WM_KEYDOWN, 'X', true},
        {"another application", WM_ACTIVATE, WA_INACTIVE, true},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        // Taken anew for every ending, and compared after the late release below.
        auto before = AllBooks();
        StartDrag(s.inside);
        PointerTo(ItemCentre(s.bravo->item));
        ASSERT_EQ(Highlighted(), s.bravo);
        SendMessageA(ending.message == WM_ACTIVATE ? Main().window : Store().tree, ending.message,
                     ending.wParam, 0);
        EXPECT_EQ(Store().drag.active, !ending.cancels);
        if (!ending.cancels) {
            EXPECT_EQ(Highlighted(), s.bravo);
            EXPECT_EQ(GetCapture(), Main().window);
            // Ctrl alone must not end a drag, since it switches to copying. This case is therefore
            // ended by hand, so that the checks after it hold for every row.
            CancelTreeDrag();
        }
        ExpectDragOver();
        // The user lets go of the button after the drag was cancelled. The main window still gets
        // the release over a valid target and must not treat it as a drop.
        Release(ItemCentre(s.bravo->item));
        EXPECT_TRUE(SameBooks(AllBooks(), before)) << "nothing moves";
    }
}

TEST_F(TreeDragTest, CommandsAreDroppedWhileADragRuns)
{
    SampleTree s = ShownSampleTree();
    // The selected section is where a new note would go, so its child count shows whether the
    // command ran.
    SelectItem(s.bravo);
    StartDrag(s.inside);
    SendMessageA(Main().window, WM_COMMAND, CMD_ADD_NOTE, 0);
    EXPECT_EQ(ChildTitles(s.bravo).size(), 0u);
    CancelTreeDrag();
    SendMessageA(Main().window, WM_COMMAND, CMD_ADD_NOTE, 0);
    EXPECT_EQ(ChildTitles(s.bravo).size(), 1u) << "the same command works after the drag";
}

// With nothing to ask about, log-off closes every book at once: the drag
// must not outlive the item it holds.
TEST_F(TreeDragTest, LoggingOffEndsTheDragBeforeTheBooksClose)
{
    SampleTree s = ShownSampleTree();
    // An unmodified book closes without a question. A question here would open a modal box that no
    // answer is waiting for, and the test would hang.
    BookOf(s.book)->modified = 0;
    StartDrag(s.inside);
    ASSERT_TRUE(Store().drag.active);
    // A nonzero result tells Windows that the session may end.
    EXPECT_TRUE(SendMessageA(Main().window, WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), (HTREEITEM)NULL) << "every book closed";
    ExpectDragOver();
    // The button comes up after the books are gone. The dragged item no longer exists, so the
    // release has to find no drag to finish.
    Release(POINT{20, 20});
}

TEST_F(TreeDragTest, NoDragStartsWhileTheFindDialogIsOpen)
{
    SampleTree s = ShownSampleTree();
    // A plain window is enough here, as the test needs a live handle in findReplaceDialog and no
    // working dialog.
    Editor().findReplaceDialog =
        CreateWindowA("STATIC", "find", WS_POPUP, 0, 0, 10, 10, Main().window, NULL, NULL, NULL);
    StartDrag(s.inside);
    ExpectDragOver();
    DestroyWindow(Editor().findReplaceDialog);
    // Destroying the window doesn't reset the variable, and a handle left there could still hold
    // off the second drag.
    Editor().findReplaceDialog = NULL;
    StartDrag(s.inside);
    EXPECT_TRUE(Store().drag.active) << "and one starts once it is closed";
    CancelTreeDrag();
}

TEST_F(TreeDragTest, APendingEditIsStoredBeforeTheDropCopiesOrMoves)
{
    SampleTree s = ShownSampleTree();
    SelectItem(s.loose);
    // Leaves the text as an edit in the box, not yet in the record. Unless it is stored before the
    // drop, the copy would get the old text.
    TypeOver("typed into the note");
    DragOnto(s.loose, s.bravo, true);
    NodeRecord* copy = FirstChildRecord(s.bravo);
    ASSERT_NE(copy, (NodeRecord*)NULL);
    EXPECT_STREQ(copy->text, "typed into the note");
    EXPECT_STREQ(s.loose->text, "typed into the note");

    SelectItem(s.alpha);
    TypeOver("typed into the section");
    // The same for a move, this time with a section: its record must have the typed text by the
    // time it arrives in bravo.
    DragOnto(s.alpha, s.bravo, false);
    ExpectAlphaMovedIntoBravo(s, "typed into the section");
}

TEST_F(TreeDragTest, ADropThatWouldNestTooDeepIsRefused)
{
    NodeRecord* deep = AddBook("Deep");
    // The chain is as deep as entries may go when it hangs directly under the book. Under Shelf
    // each of its entries would lie one level deeper, so the last one would pass the limit.
    NodeRecord* chain = AddChain(deep, kDeepestEntryDepth);
    NodeRecord* shelf = AddNode(deep, KIND_SECTION, "Shelf");
    // Opening the book alone is enough: the dragged entry and Shelf are both its direct children.
    ExpandRecord(deep);
    PumpMessages();
    auto before = AllBooks();
    // Both modes run on the same tree, and the comparison with the state taken before the loop
    // also shows that the first refusal left nothing behind.
    for (bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "copy");
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        DragOnto(chain, shelf, !move);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, DeepMessage(move));
        EXPECT_EQ(answerer.shown[0].caption, "Quillory");
        EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        ExpectDragOver();
        EXPECT_TRUE(SameBooks(AllBooks(), before));
        EXPECT_FALSE(BookModified(deep));
    }
}
