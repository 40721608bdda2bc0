// Undo and redo of the changes to a book in the real main window: each kind
// of change made through its command, undone and done again with the focus
// in the tree, the records and the saved file checked each time; what the
// status bar says; the steps that go with a closing book, with a new change
// and with the bounds; the recovery copy of an undone state.
#include "booktests.h"
#include "movecopytests.h"

#include <string>
#include <vector>

namespace {

enum Source { FROM_MENU, FROM_KEY, FROM_BUTTON };

void Send(UINT command, Source source = FROM_MENU)
{
    WPARAM wParam = MAKEWPARAM(command, source == FROM_KEY ? 1 : 0);
    LPARAM lParam = source == FROM_BUTTON ? (LPARAM)Main().toolbar : 0;
    SendMessageA(Main().window, WM_COMMAND, wParam, lParam);
    PumpMessages();
}

void UndoInTree(Source source = FROM_MENU)
{
    SetFocus(Store().tree);
    Send(CMD_UNDO, source);
}

void RedoInTree(Source source = FROM_KEY)
{
    SetFocus(Store().tree);
    Send(CMD_REDO, source);
}

// Sorted as the organiser keeps siblings: sections first, then by title.
MemoryBook TripBook()
{
    return MemoryBook{"Trip",
                      "Where we go",
                      {{kEntrySection, "Clothes", "what to wear", 0},
                       {kEntrySection, "Winter", "", 1},
                       {kEntryNote, "Boots", "lace them", 2},
                       {kEntryNote, "Packing list", "socks\r\nshirts", 1},
                       {kEntrySection, "Papers", "", 0},
                       {kEntryNote, "Tickets", "seat 12", 1},
                       {kEntryNote, "Ideas", "go north", 0}}};
}

NodeRecord* At(NodeRecord* book, const char* path)
{
    NodeRecord* record = RecordAt(book, path);
    EXPECT_NE(record, (NodeRecord*)NULL) << path;
    return record;
}

void SelectInTree(NodeRecord* record)
{
    SelectItem(record);
    SetFocus(Store().tree);
}

// The book's file as Save all writes it, the book no longer modified.
std::string SavedBytes(NodeRecord* book)
{
    DialogAnswerer answerer;
    SaveAllBooks(Main().window);
    EXPECT_TRUE(answerer.shown.empty()) << answerer.shown[0].text;
    EXPECT_FALSE(BookModified(book));
    return ReadWholeFile(BookOf(book)->filePath);
}

void MoveOrCopyByDialog(NodeRecord* source, NodeRecord* destination, bool move)
{
    SelectInTree(source);
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)MirrorOf(tree, destination));
        PressButton(dialog, move ? IDC_DEST_MOVE : IDC_DEST_COPY);
    });
    Send(move ? CMD_MOVE_KEY : CMD_COPY_KEY, FROM_KEY);
    EXPECT_EQ(answerer.shown.size(), 1u);
}

void DragWithMouse(NodeRecord* source, NodeRecord* target, bool ctrl)
{
    ASSERT_NE(ShowRecord(source), (HTREEITEM)NULL);
    ASSERT_NE(ShowRecord(target), (HTREEITEM)NULL);
    SelectInTree(target);
    DragOnto(source, target, ctrl);
}

// Each change, as the user makes it.
struct ChangeCase {
    const char* name;
    void (*change)(NodeRecord* book);
    const char* undone; // the status bar after the undo
    const char* redone;
    const char* selectedUndone; // the path of the item selected then ("": the book)
    const char* selectedRedone;
};

const ChangeCase kChangeCases[] = {
    {"DeleteOfASectionWithItsBranch",
     [](NodeRecord* book) {
         SelectInTree(At(book, "Clothes"));
         DialogAnswerer answerer;
         answerer.Press(IDYES);
         Send(CMD_DELETE_KEY, FROM_KEY);
         EXPECT_EQ(answerer.shown.size(), 1u);
     },
     "Undone: delete of \x93"
     "Clothes\x94",
     "Redone: delete of \x93"
     "Clothes\x94",
     "Clothes", ""},
    {"DeleteOfANote",
     [](NodeRecord* book) {
         SelectInTree(At(book, "Clothes/Packing list"));
         DialogAnswerer answerer;
         answerer.Press(IDYES);
         Send(CMD_DELETE_NOTE);
     },
     "Undone: delete of \x93Packing list\x94", "Redone: delete of \x93Packing list\x94",
     "Clothes/Packing list", "Clothes"},
    {"NewSection",
     [](NodeRecord* book) {
         SelectInTree(At(book, "Papers"));
         Send(CMD_ADD_SECTION, FROM_KEY);
     },
     "Undone: new section \x93New section\x94", "Redone: new section \x93New section\x94", "Papers",
     "Papers/New section"},
    {"NewNote",
     [](NodeRecord* book) {
         SelectInTree(book);
         Send(CMD_ADD_NOTE, FROM_BUTTON);
     },
     "Undone: new note \x93New note\x94", "Redone: new note \x93New note\x94", "", "New note"},
    {"RenameInPlace", [](NodeRecord* book) { RenameTo(At(book, "Ideas"), "Aims"); },
     "Undone: rename of \x93Ideas\x94 to \x93"
     "Aims\x94",
     "Redone: rename of \x93Ideas\x94 to \x93"
     "Aims\x94",
     "Ideas", "Aims"},
    {"RenameOfTheBook", [](NodeRecord* book) { RenameTo(book, "Journey"); },
     "Undone: rename of \x93Trip\x94 to \x93Journey\x94",
     "Redone: rename of \x93Trip\x94 to \x93Journey\x94", "", ""},
    {"MoveByTheDialog",
     [](NodeRecord* book) {
         MoveOrCopyByDialog(At(book, "Clothes/Packing list"), At(book, "Papers"), true);
     },
     "Undone: move of \x93Packing list\x94", "Redone: move of \x93Packing list\x94",
     "Clothes/Packing list", "Papers/Packing list"},
    {"CopyByTheDialog",
     [](NodeRecord* book) {
         MoveOrCopyByDialog(At(book, "Clothes/Winter"), At(book, "Papers"), false);
     },
     "Undone: copy of \x93Winter\x94", "Redone: copy of \x93Winter\x94", "Papers", "Papers/Winter"},
    {"DragThatMoves",
     [](NodeRecord* book) { DragWithMouse(At(book, "Ideas"), At(book, "Clothes"), false); },
     "Undone: move of \x93Ideas\x94", "Redone: move of \x93Ideas\x94", "Ideas", "Clothes/Ideas"},
    {"DragThatCopies",
     [](NodeRecord* book) {
         DragWithMouse(At(book, "Papers/Tickets"), At(book, "Clothes/Winter"), true);
     },
     "Undone: copy of \x93Tickets\x94", "Redone: copy of \x93Tickets\x94", "Clothes/Winter",
     "Clothes/Winter/Tickets"},
    {"LoadFromFile",
     [](NodeRecord* book) {
         std::string file = TestFolder() + "\\loaded.txt";
         ASSERT_TRUE(WriteWholeFile(file, "loaded text\r\nline two"));
         SelectInTree(At(book, "Papers/Tickets"));
         DialogAnswerer answerer;
         answerer.Handle(ChooseFileAnswer(file));
         answerer.Press(IDOK);
         Send(CMD_IMPORT_NOTE);
         EXPECT_EQ(answerer.shown.size(), 2u);
     },
     "Undone: load from file into \x93Tickets\x94", "Redone: load from file into \x93Tickets\x94",
     "Papers/Tickets", "Papers/Tickets"},
    {"SetPassword",
     [](NodeRecord* book) {
         SelectInTree(book);
         DialogAnswerer answerer;
         answerer.Handle(TypeNewPassword("secret"));
         Send(CMD_SET_PASSWORD);
         EXPECT_EQ(answerer.shown.size(), 1u);
     },
     "Undone: password change of \x93Trip\x94", "Redone: password change of \x93Trip\x94", "", ""},
};

class TreeUndoTest : public OrganiserTest {
  protected:
    NodeRecord* OpenTrip(const char* name = "trip")
    {
        std::string path = TestFolder() + "\\" + name + ".qy";
        DeleteFileA(path.c_str());
        NodeRecord* book = AddTreeBook(TripBook(), path);
        BookOf(book)->modified = 1;
        return book;
    }
};

class TreeUndoCaseTest : public TreeUndoTest, public ::testing::WithParamInterface<ChangeCase> {};

// The text box shows the selected record's text as it now is.
void ExpectSelected(NodeRecord* book, const char* path)
{
    NodeRecord* record = RecordAt(book, path);
    ASSERT_NE(record, (NodeRecord*)NULL) << path;
    EXPECT_EQ(SelectedRecord(), record) << path;
    EXPECT_EQ(TextBoxText(), record->text ? record->text : "");
}

TEST_P(TreeUndoCaseTest, UndoAndRedoGiveBackTheRecordsAndTheBytesOfEachSide)
{
    const ChangeCase& c = GetParam();
    NodeRecord* book = OpenTrip();
    const std::string before = SavedBytes(book);
    const MemoryBook recordsBefore = TreeBook(book);
    const INT32 passwordBefore = BookOf(book)->hasPassword;

    c.change(book);
    EXPECT_TRUE(BookModified(book));
    const std::string after = SavedBytes(book);
    const MemoryBook recordsAfter = TreeBook(book);
    const INT32 passwordAfter = BookOf(book)->hasPassword;
    ASSERT_TRUE(after != before) << "the change changed no byte";

    UndoInTree(FROM_MENU);
    EXPECT_EQ(StatusText(), c.undone);
    EXPECT_EQ(TreeBook(book), recordsBefore);
    EXPECT_TRUE(BookModified(book)) << "an undo after a save marks the book";
    EXPECT_TRUE(BookOf(book)->recovery.changed) << "an undo is a change for the recovery copy";
    EXPECT_EQ(BookOf(book)->hasPassword, passwordBefore);
    ExpectSelected(book, c.selectedUndone);
    ExpectRecordsFollowTheTree();
    EXPECT_TRUE(SavedBytes(book) == before) << "the file after the undo";

    RedoInTree(FROM_KEY);
    EXPECT_EQ(StatusText(), c.redone);
    EXPECT_EQ(TreeBook(book), recordsAfter);
    EXPECT_TRUE(BookModified(book));
    EXPECT_EQ(BookOf(book)->hasPassword, passwordAfter);
    ExpectSelected(book, c.selectedRedone);
    ExpectRecordsFollowTheTree();
    EXPECT_TRUE(SavedBytes(book) == after) << "the file after the redo";

    // And back once more, by the toolbar's button and the other redo key.
    UndoInTree(FROM_BUTTON);
    EXPECT_EQ(TreeBook(book), recordsBefore);
    SetFocus(Store().tree);
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_REDO, 1), 0);
    EXPECT_EQ(TreeBook(book), recordsAfter);
    ExpectRecordsFollowTheTree();
}

INSTANTIATE_TEST_SUITE_P(Changes, TreeUndoCaseTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& param) {
                             return std::string(param.param.name);
                         });

// A deleted branch comes back whole: every title, text and child, closed as
// it was open, however the branch had been shown.
TEST_F(TreeUndoTest, ADeletedBranchComesBackWholeInItsPlaceAndFillsWhenOpened)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* clothes = At(book, "Clothes");
    ASSERT_NE(ShowRecord(At(book, "Clothes/Winter/Boots")), (HTREEITEM)NULL);
    const MemoryBook before = TreeBook(book);
    const std::vector<std::string> shownBefore = ChildTitles(book);
    UINT itemsBefore = ItemCount();
    SelectInTree(clothes);
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    Send(CMD_DELETE_SECTION);
    ASSERT_EQ(RecordAt(book, "Clothes"), (NodeRecord*)NULL);
    UINT itemsAfterDelete = ItemCount();
    EXPECT_EQ(itemsAfterDelete, itemsBefore - 4) << "Clothes, Winter, Boots and Packing list";

    UndoInTree(FROM_KEY);
    EXPECT_EQ(RecordAt(book, "Clothes"), clothes) << "the very records come back";
    EXPECT_EQ(TreeBook(book), before);
    EXPECT_EQ(ChildTitles(book), shownBefore);
    EXPECT_EQ(ItemCount(), itemsAfterDelete + 1) << "the branch comes back as one closed item";
    EXPECT_FALSE(clothes->childrenShown);
    EXPECT_TRUE(ExpandRecord(clothes));
    EXPECT_EQ(ChildTitles(clothes), (std::vector<std::string>{"Winter", "Packing list"}));
    ExpectRecordsFollowTheTree();
}

// A load undone gives back the text as it was, an edit typed before the
// load too; what was typed after the load comes back with the redo.
TEST_F(TreeUndoTest, ALoadUndoneKeepsTheTextsTypedBeforeAndAfterIt)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* note = At(book, "Ideas");
    SelectInTree(note);
    SetFocus(Editor().textBox);
    TypeOver("typed before the load");
    std::string file = TestFolder() + "\\loaded.txt";
    ASSERT_TRUE(WriteWholeFile(file, "from the file"));
    {
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(file));
        answerer.Press(IDOK);
        Send(CMD_IMPORT_NOTE);
    }
    ASSERT_EQ(TextBoxText(), "from the file");
    SendMessageA(Editor().textBox, EM_SETSEL, 13, 13);
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    UndoInTree();
    EXPECT_STREQ(note->text, "typed before the load");
    EXPECT_EQ(TextBoxText(), "typed before the load");
    EXPECT_FALSE(TextBoxModified());
    RedoInTree();
    EXPECT_STREQ(note->text, "from the file!");
    EXPECT_EQ(TextBoxText(), "from the file!");
}

// A move from one book into another marks both at its undo and its redo.
TEST_F(TreeUndoTest, AMoveBetweenBooksMarksBothBooks)
{
    NodeRecord* trip = OpenTrip();
    NodeRecord* other = AddTreeBook(SampleBook("Other"), TestFolder() + "\\other.qy");
    BookOf(other)->modified = 1;
    MoveOrCopyByDialog(At(trip, "Papers"), At(other, "Section B"), true);
    ASSERT_NE(RecordAt(other, "Section B/Papers"), (NodeRecord*)NULL);
    for (bool redo : {false, true}) {
        SavedBytes(trip);
        ASSERT_FALSE(BookModified(other));
        if (redo)
            RedoInTree();
        else
            UndoInTree();
        EXPECT_TRUE(BookModified(trip)) << redo;
        EXPECT_TRUE(BookModified(other)) << redo;
        EXPECT_EQ(RecordAt(trip, "Papers") != NULL, !redo);
        EXPECT_EQ(RecordAt(other, "Section B/Papers") != NULL, redo);
    }
    ExpectRecordsFollowTheTree();
}

// The histories are separate: in the text box Undo and Redo are the text
// box's own, in the tree the tree's.
TEST_F(TreeUndoTest, TheFocusChoosesTheHistory)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* note = At(book, "Ideas");
    RenameTo(note, "Aims");
    SelectItem(note);
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 8, 8);
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    ASSERT_EQ(TextBoxText(), "go north!");
    Send(CMD_UNDO, FROM_KEY);
    EXPECT_EQ(TextBoxText(), "go north");
    EXPECT_EQ(Title(note), "Aims") << "the text box's undo left the tree alone";
    Send(CMD_REDO, FROM_KEY);
    EXPECT_EQ(Title(note), "Aims");
    EXPECT_EQ(TextBoxText(), "go north!");

    UndoInTree(FROM_KEY);
    EXPECT_EQ(Title(note), "Ideas");
    EXPECT_EQ(TextBoxText(), "go north!") << "the tree's undo left the text alone";
    RedoInTree(FROM_KEY);
    EXPECT_EQ(Title(note), "Aims");
    SetFocus(Editor().textBox);
    Send(CMD_UNDO, FROM_MENU);
    EXPECT_EQ(TextBoxText(), "go north") << "the text box's history outlived the tree's steps";
}

// A deleted note that comes back is the same record: its text's history
// comes back with it.
TEST_F(TreeUndoTest, ANoteBroughtBackKeepsItsTextHistory)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* note = At(book, "Ideas");
    SelectItem(note);
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 8, 8);
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    SelectInTree(note);
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        Send(CMD_DELETE_KEY, FROM_KEY);
    }
    ASSERT_EQ(RecordAt(book, "Ideas"), (NodeRecord*)NULL);
    UndoInTree();
    ASSERT_EQ(SelectedRecord(), note);
    EXPECT_EQ(TextBoxText(), "go north!");
    SetFocus(Editor().textBox);
    Send(CMD_UNDO, FROM_KEY);
    EXPECT_EQ(TextBoxText(), "go north");
}

// In the editor of a tree label, Ctrl+Z is the editor's own undo, as when
// the key reached it; the menu's Undo does nothing there.
TEST_F(TreeUndoTest, CtrlZInTheLabelEditorUndoesItsTyping)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* note = At(book, "Ideas");
    RenameTo(note, "Aims");
    SelectInTree(note);
    HWND editor = (HWND)SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)note->item);
    ASSERT_TRUE(editor);
    ASSERT_EQ(GetFocus(), editor);
    SendMessageA(editor, EM_SETSEL, 4, 4);
    SendMessageA(editor, WM_CHAR, 'X', 1);
    ASSERT_EQ(ControlText(editor), "AimsX");
    Send(CMD_UNDO, FROM_MENU);
    EXPECT_EQ(ControlText(editor), "AimsX");
    Send(CMD_UNDO, FROM_KEY);
    EXPECT_EQ(ControlText(editor), "Aims");
    TreeView_EndEditLabelNow(Store().tree, TRUE);
    EXPECT_EQ(Title(note), "Aims") << "the tree's step stays";
    EXPECT_TRUE(CanUndoTreeChange());
}

TEST_F(TreeUndoTest, EmptyHistoriesSayThereIsNothingAndChangeNothing)
{
    NodeRecord* book = OpenTrip();
    const MemoryBook before = TreeBook(book);
    SelectInTree(At(book, "Papers"));
    UndoInTree(FROM_KEY);
    EXPECT_EQ(StatusText(), "Nothing to undo");
    RedoInTree(FROM_MENU);
    EXPECT_EQ(StatusText(), "Nothing to redo");
    EXPECT_EQ(TreeBook(book), before);
    EXPECT_EQ(SelectedRecord(), At(book, "Papers"));
}

// A change made after an undo takes the steps undone away.
TEST_F(TreeUndoTest, ANewChangeEndsTheRedo)
{
    NodeRecord* book = OpenTrip();
    RenameTo(At(book, "Ideas"), "Aims");
    UndoInTree();
    SelectInTree(book);
    Send(CMD_ADD_NOTE);
    RedoInTree();
    EXPECT_EQ(StatusText(), "Nothing to redo");
    EXPECT_NE(RecordAt(book, "Ideas"), (NodeRecord*)NULL);
    UndoInTree();
    EXPECT_EQ(RecordAt(book, "New note"), (NodeRecord*)NULL);
    UndoInTree();
    EXPECT_EQ(StatusText(), "Nothing to undo");
}

// Steps undone in a row and done again in a row: a rename inside a branch
// that is then deleted comes back with the branch, in order.
TEST_F(TreeUndoTest, StepsUndoneInARowComeBackInOrder)
{
    NodeRecord* book = OpenTrip();
    const MemoryBook before = TreeBook(book);
    RenameTo(At(book, "Clothes/Winter/Boots"), "Snow boots");
    MoveOrCopyByDialog(At(book, "Clothes/Winter"), At(book, "Papers"), true);
    SelectInTree(At(book, "Papers/Winter"));
    Send(CMD_ADD_NOTE);
    SelectInTree(At(book, "Papers"));
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        Send(CMD_DELETE_KEY, FROM_KEY);
    }
    const MemoryBook after = TreeBook(book);
    ASSERT_EQ(RecordAt(book, "Papers"), (NodeRecord*)NULL);
    for (int step = 0; step < 4; step++)
        UndoInTree();
    EXPECT_EQ(TreeBook(book), before);
    ExpectRecordsFollowTheTree();
    for (int step = 0; step < 4; step++)
        RedoInTree();
    EXPECT_EQ(TreeBook(book), after);
    ExpectRecordsFollowTheTree();
}

// Closing a book takes its steps away, and a step that also changed another
// book takes that book's older steps with it; newer ones stay.
TEST_F(TreeUndoTest, ClosingABookDropsItsStepsAndTheStepsThatLeanOnThem)
{
    NodeRecord* trip = OpenTrip();
    NodeRecord* other = AddTreeBook(SampleBook("Other"), TestFolder() + "\\other.qy");
    SelectInTree(other);
    Send(CMD_ADD_NOTE);                                  // older, in Other only
    MoveOrCopyByDialog(At(trip, "Papers"), other, true); // Trip to Other
    RenameTo(At(other, "zebra note"), "yak note");       // newer, in Other only
    SelectInTree(trip);
    {
        DialogAnswerer answerer;
        answerer.Press(IDNO);
        Send(CMD_CLOSE_BOOK);
    }
    ASSERT_EQ(FindBook("Trip"), (NodeRecord*)NULL);
    SelectInTree(other);
    UndoInTree();
    EXPECT_EQ(StatusText(), "Undone: rename of \x93zebra note\x94 to \x93yak note\x94");
    const MemoryBook left = TreeBook(other);
    UndoInTree();
    EXPECT_EQ(StatusText(), "Nothing to undo");
    EXPECT_EQ(TreeBook(other), left);
    EXPECT_NE(RecordAt(other, "Papers"), (NodeRecord*)NULL);
    EXPECT_NE(RecordAt(other, "New note"), (NodeRecord*)NULL);
    ExpectRecordsFollowTheTree();
}

// Many steps are kept: each of 150 renames can be undone.
TEST_F(TreeUndoTest, AHundredAndFiftyStepsAreAllUndone)
{
    NodeRecord* book = OpenTrip();
    const MemoryBook before = TreeBook(book);
    NodeRecord* note = At(book, "Ideas");
    for (int step = 1; step <= 150; step++)
        RenameTo(note, ("Idea " + std::to_string(step)).c_str());
    ASSERT_EQ(Title(note), "Idea 150");
    for (int step = 0; step < 150; step++)
        UndoInTree(FROM_KEY);
    EXPECT_EQ(TreeBook(book), before);
    UndoInTree(FROM_KEY);
    EXPECT_EQ(StatusText(), "Nothing to undo");
}

// A section of count notes of bytes bytes each, straight into the store.
NodeRecord* BigSection(NodeRecord* book, const char* title, int count, size_t bytes)
{
    NodeRecord* section = AddNode(book, KIND_SECTION, title);
    std::string text(bytes, 'x');
    for (int note = 0; note < count; note++)
        AddNode(section, KIND_NOTE, ("n" + std::to_string(note)).c_str(), text.c_str());
    return section;
}

// What the steps hold stays within the bound: the oldest deletes go, the
// newest is kept whatever it holds.
TEST_F(TreeUndoTest, TheHistoryKeepsWithinItsBoundDroppingTheOldestSteps)
{
    NodeRecord* book = OpenTrip();
    const int sections = 6; // 3 MB each: together past the 16 MB bound
    for (int index = 0; index < sections; index++)
        BigSection(book, ("Big " + std::to_string(index)).c_str(), 100, 30000);
    SortChildren(book);
    for (int index = 0; index < sections; index++) {
        SelectInTree(At(book, ("Big " + std::to_string(index)).c_str()));
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        Send(CMD_DELETE_KEY, FROM_KEY);
        EXPECT_LE(TreeHistoryBytes(Store().history), (size_t)TREE_HISTORY_BYTES) << index;
    }
    int undone = 0;
    for (; undone < sections; undone++) {
        UndoInTree(FROM_KEY);
        if (StatusText() == "Nothing to undo")
            break;
    }
    EXPECT_EQ(undone, 5) << "five sections of 3 MB fit, the sixth does not";
    EXPECT_EQ(RecordAt(book, "Big 0"), (NodeRecord*)NULL) << "the oldest delete was dropped";
    EXPECT_NE(RecordAt(book, "Big 1"), (NodeRecord*)NULL);

    // One branch larger than the whole bound: its delete can still be undone.
    NodeRecord* huge = BigSection(book, "Huge", 600, 30000);
    SortChildren(book);
    SelectInTree(huge);
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    Send(CMD_DELETE_SECTION);
    ASSERT_EQ(RecordAt(book, "Huge"), (NodeRecord*)NULL);
    EXPECT_EQ(Store().history.steps.size(), 1u) << "the steps before it went to make room";
    UndoInTree(FROM_KEY);
    EXPECT_EQ(RecordAt(book, "Huge"), huge);
    ExpectRecordsFollowTheTree();
}

// A copy undone holds the copied branch: undoing many stays within the bound
// too, the steps to be redone last going first.
TEST_F(TreeUndoTest, UndoneCopiesKeepWithinTheBoundDroppingTheLastToRedo)
{
    NodeRecord* book = OpenTrip();
    NodeRecord* source = BigSection(book, "Big", 100, 30000); // 3 MB
    SortChildren(book);
    const int copies = 6;
    for (int copy = 0; copy < copies; copy++)
        MoveOrCopyByDialog(source, At(book, "Papers"), false);
    ASSERT_EQ(Store().history.steps.size(), (size_t)copies);
    int undone = 0;
    for (; undone < copies; undone++) {
        UndoInTree();
        EXPECT_LE(TreeHistoryBytes(Store().history), (size_t)TREE_HISTORY_BYTES) << undone;
    }
    EXPECT_EQ(FirstChildRecord(At(book, "Papers"))->place.next, (NodeRecord*)NULL)
        << "every copy is undone";
    int redone = 0;
    for (; redone < copies; redone++) {
        RedoInTree();
        if (StatusText() == "Nothing to redo")
            break;
    }
    EXPECT_EQ(redone, 5) << "five copies of 3 MB are held, the sixth is not";
}

// The recovery copy written after an undo holds the undone state, also when
// the undo follows a save.
TEST_F(TreeUndoTest, TheRecoveryCopyAfterAnUndoHoldsTheUndoneState)
{
    std::string path = TestFolder() + "\\recovered.qy";
    WriteBook(path, TripBook());
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    NodeRecord* book = FindBook("Trip");
    SelectInTree(At(book, "Clothes"));
    {
        DialogAnswerer answerer;
        answerer.Press(IDYES);
        Send(CMD_DELETE_KEY, FROM_KEY);
    }
    SavedBytes(book);
    RecoveryFiles files;
    FILETIME written;
    ASSERT_FALSE(FindRecoveryCopy(path.c_str(), &files, &written));
    UndoInTree(FROM_KEY);
    ASSERT_TRUE(WaitUntil([&] { return FindRecoveryCopy(path.c_str(), &files, &written); }, 15000));
    EXPECT_EQ(Decoded(files.copy), TripBook());
}

} // namespace
