// The tree store on the real TreeControl: records, the questions asked of
// items, freeing a branch, the order of siblings and the TextBox binding.
#include "booktests.h"
#include "treetests.h"

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every block a record owns: the record (with its title and text, unless a
// rename or a stored edit gave them blocks of their own), the title and the
// text.
struct WatchedBlock {
    // The address is only compared, never followed, so an entry stays usable after its block has
    // been freed.
    const void* block;
    int frees;
    // Orders by address alone. The search in free can therefore use a probe with a count of 0,
    // whatever count the stored entry has reached.
    bool operator<(const WatchedBlock& other) const
    {
        return block < other.block;
    }
};
// Sorted by block while a FreeWatch lives, NULL otherwise.
std::vector<WatchedBlock>* Watched;

// While alive, counts how often each block of the records at and below top
// is freed, so that a record left behind or freed twice shows.
class FreeWatch {
  public:
    // Walks the branch depth first without recursion, so a branch of 20000 levels costs no stack.
    // The records must still be alive here: build the watch before the deletion, and after any
    // rename or edit that gives a record further blocks.
    explicit FreeWatch(const NodeRecord* top)
    {
        for (const NodeRecord* record = top; record;) {
            blocks_.push_back({record, 0});
            if (record->ownTitle) // else it lies in the record's block
                blocks_.push_back({record->place.title, 0});
            if (record->ownText)
                blocks_.push_back({record->text, 0});
            if (const NodeRecord* child = FirstChildRecord(record)) {
                record = child;
                continue;
            }
            // Climbs until some ancestor has a next sibling. Stopping at top keeps the walk inside
            // the branch, since top's own siblings do not belong to it.
            while (record != top && !NextSiblingRecord(record))
                record = ParentRecord(record);
            record = record == top ? NULL : NextSiblingRecord(record);
        }
        // free looks blocks up by binary search, which needs them in order.
        std::sort(blocks_.begin(), blocks_.end());
        // Set last: the vector frees its old storage while it grows, and those frees must not
        // search a list that is still unsorted.
        Watched = &blocks_;
    }
    ~FreeWatch()
    {
        // The body of a destructor runs before the members go, so the free of blocks_ itself
        // already finds no watch.
        Watched = NULL;
    }
    // Watched points into this very object, so a copy would have a list that nobody counts in.
    FreeWatch(const FreeWatch&) = delete;
    FreeWatch& operator=(const FreeWatch&) = delete;
    void ExpectEachFreedOnce()
    {
        // Counting stops before the messages are built. They allocate and free memory of their
        // own, and a block handed out again at a watched address would count as a second free.
        Watched = NULL;
        size_t left = 0, twice = 0;
        for (const WatchedBlock& watched : blocks_) {
            // A comparison adds 0 or 1: counts of 1, 0 and 2 give one block left behind and one
            // freed twice.
            left += watched.frees == 0;
            twice += watched.frees > 1;
        }
        EXPECT_EQ(left, 0u) << "of " << blocks_.size() << " blocks, left behind";
        EXPECT_EQ(twice, 0u) << "of " << blocks_.size() << " blocks, freed more than once";
    }

  private:
    std::vector<WatchedBlock> blocks_;
};

typedef void(__cdecl* FreeFunction)(void*);
// Found at the first free, without the guard of a local static, which may
// itself free.
FreeFunction RuntimeFree;

} // namespace

// Every free of this program, the organiser's and the C++ library's, passes
// here on its way to the C runtime.
extern "C" void __cdecl free(void* block)
{
    // RuntimeFree and Watched are zero before any constructor runs, so a free during start-up
    // already works: it looks the function up and counts nothing.
    if (!RuntimeFree)
        RuntimeFree = (FreeFunction)(void*)GetProcAddress(GetModuleHandleA("msvcrt.dll"), "free");
    // Freeing NULL is legal and goes straight on to the runtime.
    if (Watched && block) {
        // lower_bound gives the first entry not below the block, which need not be the block
        // itself. With 0x100 and 0x300 watched, a free of 0x200 lands on 0x300, and the equality
        // test below keeps it from being counted.
        auto found = std::lower_bound(Watched->begin(), Watched->end(), WatchedBlock{block, 0});
        if (found != Watched->end() && found->block == block)
            found->frees++;
    }
    // Counting only observes: a watched block is really freed, like the others.
    RuntimeFree(block);
}

namespace {

// Closes the record's branch as the user does: the item selected, then the
// Left key on the focused tree.
void Collapse(NodeRecord* record)
{
    // The branch must be open beforehand: on an item already closed, a tree view's Left key moves
    // the selection to the parent instead.
    SelectItem(record);
    SetFocus(Store().tree);
    SendMessageA(Store().tree, WM_KEYDOWN, VK_LEFT, 0);
    PumpMessages();
    EXPECT_FALSE(record->childrenShown);
}

std::string InfoLine(int id)
{
    // Starts empty, so a control that gives no text yields an empty string. Text beyond 299
    // characters is cut.
    char line[300] = "";
    GetDlgItemTextA(Editor().infoPanel, id, line, sizeof line);
    return line;
}

void EraseAll()
{
    SendMessageA(Editor().textBox, EM_SETSEL, 0, -1);
    // The Backspace arrives as a typed character, so the control handles it as the user's own edit
    // and the text counts as modified. A pending edit is what the next change of selection stores.
    SendMessageA(Editor().textBox, WM_CHAR, VK_BACK, 0);
}

} // namespace

class TreeStore : public OrganiserTest {};

TEST_F(TreeStore, RecordsHoldTheirItemKindAndTextOfExactLength)
{
    SampleTree s = MakeSampleTree();
    BookRecord* book = AsBook(s.book);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(ItemRecord(book->item), book);
    EXPECT_EQ(book->kind, KIND_BOOK);
    EXPECT_STREQ(book->text, "About the sample");
    // The title takes 6 + 1 bytes and the text 16 + 1, so the block is 24 bytes larger than the
    // bare BookRecord.
    EXPECT_EQ(_msize(book),
              sizeof(BookRecord) + strlen("Sample") + 1 + strlen("About the sample") + 1)
        << "the record, its title and its text in one block without room to spare";
    EXPECT_STREQ(book->filePath, "C:\\books\\Sample.QY");
    EXPECT_EQ(book->modified, 0);
    EXPECT_EQ(book->fileSize, 1058u);

    NodeRecord* inside = s.inside;
    EXPECT_EQ(inside->item, (HTREEITEM)NULL) << "its branch was never opened";
    // The record exists without an item until its branch is opened. ShowRecord opens the way to
    // it, and only then can item and record be compared in both directions.
    ASSERT_NE(ShowRecord(inside), (HTREEITEM)NULL);
    EXPECT_EQ(ItemRecord(inside->item), inside);
    EXPECT_EQ(inside->kind, KIND_NOTE);
    EXPECT_STREQ(inside->text, "Inside text");
    EXPECT_EQ(_msize(inside),
              sizeof(NodeRecord) + strlen("Inside") + 1 + strlen("Inside text") + 1);
    // A missing text is NULL, not an empty string, so the block has no terminator for it.
    EXPECT_EQ(s.loose->text, nullptr);
    EXPECT_EQ(_msize(s.loose), sizeof(NodeRecord) + strlen("Loose") + 1);
    // A stored edit takes a block of its own, of its length.
    SelectItem(inside);
    // This changes only the control. The record gets the text in CommitTextBox.
    TypeOver("A longer text than the note had");
    ASSERT_TRUE(CommitTextBox());
    // ownText tells that the text no longer lies in the record's block and has to be freed on its
    // own; FreeWatch relies on the same flag.
    EXPECT_TRUE(inside->ownText);
    EXPECT_STREQ(inside->text, "A longer text than the note had");
    EXPECT_EQ(_msize(inside->text), strlen("A longer text than the note had") + 1);

    // Asks the control itself, so the answers show what was really inserted, not what the record
    // says.
    TVITEMA images = {};
    images.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    images.hItem = s.book->item;
    SendMessageA(Store().tree, TVM_GETITEMA, 0, (LPARAM)&images);
    EXPECT_EQ(images.iImage, 0);
    EXPECT_EQ(images.iSelectedImage, 1);
    EXPECT_EQ(images.cChildren, 1) << "inserting a child gives the parent its button";

    // BookOf climbs through any number of sections, and a book is its own answer.
    EXPECT_EQ(BookOf(s.deepest), book);
    EXPECT_EQ(BookOf(s.book), book);
}

TEST_F(TreeStore, SelectedKindFollowsTheSelection)
{
    // KIND_NONE has to cover two states: an empty tree, and a tree in which no item is selected.
    EXPECT_EQ(SelectedKind(), KIND_NONE) << "no book open";
    SampleTree s = MakeSampleTree();
    EXPECT_EQ(SelectedItem(), (HTREEITEM)NULL);
    EXPECT_EQ(SelectedKind(), KIND_NONE) << "nothing selected";
    const struct {
        NodeRecord* item;
        NodeKind kind;
    } cases[] = {{s.book, KIND_BOOK}, {s.deeper, KIND_SECTION}, {s.deepest, KIND_NOTE}};
    for (const auto& c : cases) {
        // Deeper and Deepest have not been shown yet, so selecting them also has to open the
        // branches above them.
        SelectItem(c.item);
        EXPECT_EQ(SelectedKind(), c.kind) << Title(c.item);
    }
}

TEST_F(TreeStore, AncestorsAreParentsAndTheirParentsOnly)
{
    // The pairs go up, down and sideways, so swapped arguments, or a climb that begins at the item
    // itself, would fail at least one of them.
    SampleTree s = MakeSampleTree();
    NodeRecord* other = AddBook("Other");
    const struct {
        NodeRecord *item, *candidate;
        bool expected;
        const char* why;
    } cases[] = {
        {s.deepest, s.deepest, false, "an item is not its own ancestor"},
        {s.deepest, s.deeper, true, "the parent"},
        {s.deepest, s.alpha, true, "the grandparent"},
        {s.deepest, s.book, true, "a note's book"},
        {s.inside, s.deeper, false, "a sibling"},
        {s.alpha, s.deepest, false, "a descendant"},
        {s.deepest, other, false, "another book"},
        {s.book, other, false, "a top-level item has no ancestor"},
        {s.book, s.book, false, "a book is not its own ancestor"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAncestor(c.item, c.candidate), c.expected) << c.why;
}

TEST_F(TreeStore, DeletingASectionTakesExactlyItsBranch)
{
    SampleTree s = MakeSampleTree();
    // Opens Sample, Alpha and Deeper, which puts all seven records on show. Without it the count
    // would miss the items of closed branches.
    ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
    ASSERT_EQ(ItemCount(), 7u);
    DeleteSubtree(s.alpha);
    EXPECT_EQ(ItemCount(), 3u) << "Alpha, Inside, Deeper and Deepest go";
    EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));

    // The survivors are checked from item to record, so a deletion that took or mixed up a
    // neighbour's record would show.
    EXPECT_EQ(ItemRecord(s.book->item), s.book);
    EXPECT_STREQ(s.book->text, "About the sample");
    EXPECT_EQ(ItemRecord(s.bravo->item), s.bravo);
    EXPECT_EQ(s.bravo->kind, KIND_SECTION);
    EXPECT_STREQ(s.bravo->text, "Bravo text");
    EXPECT_EQ(ItemRecord(s.loose->item), s.loose);
    EXPECT_EQ(s.loose->kind, KIND_NOTE);
    ExpectRecordsFollowTheTree();
}

TEST_F(TreeStore, DeletingALastChildLeavesTheSiblingsBeforeIt)
{
    SampleTree s = MakeSampleTree();
    DeleteSubtree(s.deeper);
    // ChildTitles opens Sample and Alpha, and the count below depends on that: Sample, Alpha,
    // Inside, Bravo and Loose make 5.
    EXPECT_EQ(ChildTitles(s.alpha), (std::vector<std::string>{"Inside"}));
    EXPECT_STREQ(s.inside->text, "Inside text");
    EXPECT_STREQ(s.bravo->text, "Bravo text");
    EXPECT_EQ(ItemCount(), 5u);
}

// A book read from a file may nest its sections thousands of levels deep:
// the walk goes down every level, climbs back past the side notes, and
// leaves the next book alone.
TEST_F(TreeStore, DeletingAVeryDeepBookFreesEveryLevel)
{
    NodeRecord* book = AddBook("Deep");
    NodeRecord* parent = book;
    NodeRecord* opened = NULL; // the user has opened the first levels
    const int depth = 20000, openLevels = 100;
    for (int level = 0; level < depth; level++) {
        parent = AddNode(parent, KIND_SECTION, "Level", "x");
        // Gives 20 of the levels a second child, so that the walk meets branches and not just one
        // long chain.
        if (level % 1000 == 0)
            AddNode(parent, KIND_NOTE, "Aside", "y");
        if (level == openLevels)
            opened = parent;
    }
    NodeRecord* kept = AddBook("Kept", "stays");
    ASSERT_NE(ShowRecord(opened), (HTREEITEM)NULL);
    // Levels 0 to 100 are 101 sections. Of the asides only the one under level 0 is on show, as
    // the next lies under level 1000: 2 + 101 + 1 = 104 items.
    ASSERT_EQ(ItemCount(), 2u + openLevels + 1 + 1) << "the books, the open levels and one aside";
    // DeleteSubtree keeps nothing for an undo, so the blocks can be checked right after it.
    FreeWatch watch(book);
    DeleteSubtree(book);
    watch.ExpectEachFreedOnce();
    EXPECT_EQ(ItemCount(), 1u);
    EXPECT_EQ(NextItem(NULL, TVGN_ROOT), kept->item);
    EXPECT_STREQ(kept->text, "stays");
}

TEST_F(TreeStore, CompareNodesOrdersSectionsFirstThenTitlesWithoutCase)
{
    NodeRecord* book = AddBook("Order");
    // Both directions are listed because equal titles give -1 either way: the argument passed
    // first stays first. The result for equals thus depends on the order of the call, and a sort
    // using it must pass the earlier sibling first.
    const struct {
        NodeKind firstKind;
        const char* firstTitle;
        NodeKind secondKind;
        const char* secondTitle;
        int firstThenSecond, secondThenFirst;
        const char* why;
    } cases[] = {
        {KIND_SECTION, "zeta", KIND_NOTE, "alpha", -1, 1, "a section before a note"},
        {KIND_SECTION, "Same", KIND_NOTE, "Same", -1, 1, "a section before a note, same title"},
        {KIND_NOTE, "apple", KIND_NOTE, "Banana", -1, 1, "titles without regard to case"},
        {KIND_SECTION, "b", KIND_SECTION, "A", 1, -1, "two sections by title"},
        {KIND_NOTE, "Apple", KIND_NOTE, "apple", -1, -1, "equal but for case: first first"},
        {KIND_NOTE, "Twin", KIND_NOTE, "Twin", -1, -1, "equal: first first"},
        {KIND_NOTE, "co-op", KIND_NOTE, "coop", -1, 1, "the language's string sort"},
    };
    for (const auto& c : cases) {
        NodeRecord* one = AddNode(book, c.firstKind, c.firstTitle);
        NodeRecord* two = AddNode(book, c.secondKind, c.secondTitle);
        LPARAM first = (LPARAM)one, second = (LPARAM)two;
        // The records travel as LPARAM, the form in which a tree view hands items to a sort
        // callback.
        EXPECT_EQ(CompareNodes(first, second, 0), c.firstThenSecond) << c.why;
        EXPECT_EQ(CompareNodes(second, first, 0), c.secondThenFirst) << c.why;
        DeleteSubtree(one);
        DeleteSubtree(two);
    }
    NodeRecord *zed = AddBook("zed"), *able = AddBook("Able");
    EXPECT_EQ(CompareNodes((LPARAM)zed, (LPARAM)able, 0), 1);
    EXPECT_EQ(CompareNodes((LPARAM)able, (LPARAM)zed, 0), -1);
}

TEST_F(TreeStore, SortChildrenPutsSectionsFirstAndBooksByTitle)
{
    NodeRecord* book = AddBook("Middle");
    AddBook("zulu");
    AddBook("Alpha");
    // No sort was asked for: AddBook puts a book in its place by title. Nodes stay in the order
    // they were added until SortChildren runs.
    EXPECT_EQ(ChildTitles(NULL), (std::vector<std::string>{"Alpha", "Middle", "zulu"}));

    AddNode(book, KIND_NOTE, "a note");
    AddNode(book, KIND_SECTION, "Zed section");
    AddNode(book, KIND_NOTE, "B note");
    AddNode(book, KIND_SECTION, "able section");
    SortChildren(book);
    EXPECT_EQ(NextItem(book->item, TVGN_CHILD), (HTREEITEM)NULL) << "sorted while collapsed";
    EXPECT_EQ(ChildTitles(book),
              (std::vector<std::string>{"able section", "Zed section", "a note", "B note"}))
        << "expanding shows the children in the records' order";
}

// Titles the language's sort holds equal keep the order they stood in, on
// the first sort and on every later one, and the records stand as the items.
TEST_F(TreeStore, SortChildrenKeepsEqualTitlesInTheirOrder)
{
    NodeRecord* book = AddBook("Twins");
    // The titles are equal but for case, so the texts are what tells the twins apart.
    const struct {
        NodeKind kind;
        const char* title;
        const char* text;
    } children[] = {
        {KIND_NOTE, "Twin", "first"},         {KIND_NOTE, "\xE9t\xE9", "summer 1"},
        {KIND_NOTE, "twin", "second"},        {KIND_SECTION, "Twin", "section"},
        {KIND_NOTE, "Able", "able"},          {KIND_NOTE, "TWIN", "third"},
        {KIND_NOTE, "\xC9T\xC9", "summer 2"}, {KIND_NOTE, "Twin", "fourth"},
    };
    for (const auto& c : children)
        AddNode(book, c.kind, c.title, c.text);
    // The section leads although its title is Twin too. Among the notes Able comes first, then the
    // two accented titles, then the four twins in the order they were added.
    const std::vector<std::string> sorted = {"section", "able",   "summer 1", "summer 2",
                                             "first",   "second", "third",    "fourth"};
    // The children as TreeControl shows them, the book expanded first.
    auto texts = [&] {
        std::vector<std::string> shown;
        // Also called when the book is already open, where it must still report success.
        EXPECT_TRUE(ExpandRecord(book));
        for (HTREEITEM child = NextItem(book->item, TVGN_CHILD); child;
             child = NextItem(child, TVGN_NEXT))
            shown.push_back(ItemRecord(child)->text);
        return shown;
    };
    SortChildren(book);
    EXPECT_EQ(texts(), sorted) << "sorted collapsed, then expanded";
    ExpectRecordsFollowTheTree();
    // The children now have items, so this sort has to keep records and control in step, while the
    // first had only records to order.
    SortChildren(book);
    EXPECT_EQ(texts(), sorted) << "a second sort, of shown items, moves nothing";

    NodeRecord* late = AddNode(book, KIND_NOTE, "twin", "fifth");
    AddNode(book, KIND_NOTE, "Aardvark", "first of all");
    SortChildren(book);
    std::vector<std::string> expected = sorted;
    // Index 1 is the place right behind the one section: Aardvark sorts before Able, but no note
    // may pass a section.
    expected.insert(expected.begin() + 1, "first of all");
    expected.push_back("fifth");
    EXPECT_EQ(texts(), expected) << "new equals go after the ones already there";
    EXPECT_EQ(NextItem(late->item, TVGN_NEXT), (HTREEITEM)NULL);
    ExpectRecordsFollowTheTree();
}

// Many children in no order, with many equal titles: after the sort each
// title is at most the next one, and equal ones keep the order they came in.
TEST_F(TreeStore, SortChildrenOrdersManyChildrenStably)
{
    NodeRecord* book = AddBook("Many");
    static const char* const titles[] = {"b", "A", "a-b", "ab", "B", "\xE9", "E", "\xC9", "c"};
    // A fixed seed gives the same children on every run, so a failure can be repeated.
    unsigned seed = 7;
    for (int i = 0; i < 300; i++) {
        // Unsigned arithmetic wraps at 32 bits. The first step gives 3429651764: shifted by 20 it
        // is 3270, a multiple of 5 and so a section, and shifted by 16 it is 52332, which leaves 6
        // on division by 9 and picks "E".
        seed = seed * 1103515245u + 12345u;
        NodeKind kind = (seed >> 20) % 5 == 0 ? KIND_SECTION : KIND_NOTE;
        // The text is the child's number, which lets the check below see the original order among
        // equal titles.
        AddNode(book, kind, titles[(seed >> 16) % 9], std::to_string(i).c_str());
    }
    SortChildren(book);
    ASSERT_TRUE(ExpandRecord(book));
    ExpectRecordsFollowTheTree();
    // Comparing neighbours is enough: if no child is out of order with the one before it, the
    // whole list is in order.
    NodeRecord* before = NULL;
    for (HTREEITEM child = NextItem(book->item, TVGN_CHILD); child;
         child = NextItem(child, TVGN_NEXT)) {
        NodeRecord* record = ItemRecord(child);
        if (before) {
            char one[TITLE_BUFFER], two[TITLE_BUFFER];
            RecordTitle(before, one);
            RecordTitle(record, two);
            // Uses the locale and flags of the language's string sort without case, so "equal"
            // here means what the sort must treat as equal.
            int order = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, one,
                                       -1, two, -1);
            bool sameKind = before->kind == record->kind;
            EXPECT_FALSE(before->kind == KIND_NOTE && record->kind == KIND_SECTION) << two;
            EXPECT_TRUE(!sameKind || order != CSTR_GREATER_THAN) << one << " before " << two;
            if (sameKind && order == CSTR_EQUAL) {
                // Compared as numbers, since as strings "10" would come before "9".
                EXPECT_LT(atoi(before->text), atoi(record->text)) << one << " and " << two;
            }
        }
        before = record;
    }
}

TEST_F(TreeStore, RecordsFollowTheItemsThroughAddsSortsAndDeletes)
{
    SampleTree s = MakeSampleTree();
    NodeRecord* other = AddBook("Other");
    AddNode(other, KIND_NOTE, "Only");
    ExpectRecordsFollowTheTree();
    ASSERT_NE(ShowRecord(s.deepest), (HTREEITEM)NULL);
    ASSERT_TRUE(ExpandRecord(other));
    ExpectRecordsFollowTheTree();
    AddNode(s.alpha, KIND_NOTE, "Aaa");
    SortChildren(s.alpha);
    ExpectRecordsFollowTheTree();
    // Pointers to members pick the records in turn. Deepest and Inside must go before Alpha,
    // because deleting Alpha frees whatever is still below it.
    NodeRecord* const SampleTree::*deletions[] = {&SampleTree::deepest, &SampleTree::inside,
                                                  &SampleTree::alpha, &SampleTree::loose};
    for (auto deletion : deletions) {
        DeleteSubtree(s.*deletion);
        ExpectRecordsFollowTheTree();
    }
    // Other stands first by title, and its note is listed because its branch was opened above.
    EXPECT_EQ(ControlWalk().lines,
              (std::vector<std::string>{"0 Other", "1 Only", "0 Sample", "1 Bravo"}));
    DeleteSubtree(other);
    EXPECT_EQ(RecordWalk().lines, (std::vector<std::string>{"0 Sample", "1 Bravo"}));
}

// The selection inside a deleted branch had an edit still in TextBox: the
// edit goes with the branch, and the item selected next keeps its text.
TEST_F(TreeStore, DeletingABranchWithAPendingEditInsideLosesOnlyThatEdit)
{
    SampleTree s = MakeSampleTree();
    // Moving on to Deepest stores the edit of Inside, so at the end just the edit of Deepest is
    // pending.
    for (NodeRecord* note : {s.inside, s.deepest}) {
        SelectItem(note);
        TypeOver("pending in the branch");
    }
    ASSERT_TRUE(TextBoxModified());
    DeleteSubtree(s.alpha);
    PumpMessages();
    EXPECT_EQ(ItemCount(), 3u);
    // The selection passes to the sibling after the deleted section.
    EXPECT_EQ(SelectedRecord(), s.bravo);
    EXPECT_EQ(TextBoxText(), "Bravo text");
    EXPECT_FALSE(TextBoxModified());
    EXPECT_STREQ(s.bravo->text, "Bravo text");
    EXPECT_STREQ(s.book->text, "About the sample");
    EXPECT_EQ(s.loose->text, nullptr);
    ExpectRecordsFollowTheTree();
    // Leaving Bravo would store a pending edit in it, so an edit left over from the deleted branch
    // would show up there now.
    SelectItem(s.loose);
    EXPECT_STREQ(s.bravo->text, "Bravo text") << "no edit was left pending";
}

TEST_F(TreeStore, AnyBookModifiedLooksAtEveryBook)
{
    NodeRecord* first = AddBook("First");
    NodeRecord* second = AddBook("Second");
    NodeRecord* note = AddNode(second, KIND_NOTE, "Note", "text");
    EXPECT_FALSE(AnyBookModified());
    // The note is in the second book: the mark must climb to its own book, and AnyBookModified
    // must look past the unmarked first one.
    MarkBookModified(note);
    EXPECT_TRUE(AnyBookModified());
    EXPECT_FALSE(BookModified(first));
    EXPECT_TRUE(BookModified(second));
}

TEST_F(TreeStore, CommitTextBoxStoresOnlyAPendingEdit)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.book);
    EXPECT_EQ(TextBoxText(), "About the sample");
    EXPECT_EQ(InfoLine(10), "Modified: No");

    // The modified flag of TextBox decides whether anything is stored, not a comparison of the
    // texts.
    CommitTextBox();
    EXPECT_FALSE(BookModified(s.book)) << "nothing pending, nothing marked";
    EXPECT_STREQ(s.book->text, "About the sample");

    TypeOver("A new description");
    ASSERT_TRUE(TextBoxModified());
    CommitTextBox();
    EXPECT_STREQ(s.book->text, "A new description");
    EXPECT_EQ(_msize(s.book->text), strlen("A new description") + 1);
    EXPECT_TRUE(BookModified(s.book));
    // The flag has to go down with the commit, or the next change of selection would store the
    // same text again.
    EXPECT_FALSE(TextBoxModified());
    EXPECT_EQ(InfoLine(10), "Modified: Yes") << "the information panel is refreshed";
}

TEST_F(TreeStore, CommitTextBoxWithNothingSelectedChangesNothing)
{
    SampleTree s = MakeSampleTree();
    // The flag is up but there is no record to receive the text, so the commit must neither store
    // it nor mark a book.
    TypeOver("typed with nothing selected");
    CommitTextBox();
    EXPECT_FALSE(AnyBookModified());
    EXPECT_STREQ(s.book->text, "About the sample");
}

TEST_F(TreeStore, AnEmptiedNoteIsStoredAsAnEmptyText)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.inside);
    EXPECT_EQ(TextBoxText(), "Inside text");
    EraseAll();
    EXPECT_EQ(TextBoxText(), "");
    // Nothing is committed by hand here: leaving the note is what stores its edit.
    SelectItem(s.bravo);
    NodeRecord* inside = s.inside;
    ASSERT_NE(inside->text, nullptr) << "an empty text, not none";
    EXPECT_STREQ(inside->text, "");
    // The one byte is the terminator.
    EXPECT_EQ(_msize(inside->text), 1u);
    EXPECT_TRUE(BookModified(s.inside));
    EXPECT_EQ(TextBoxText(), "Bravo text");
}

TEST_F(TreeStore, ABookShowsItsDescriptionAndKeepsItsEdit)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.loose);
    EXPECT_EQ(TextBoxText(), "") << "a note without text";
    SelectItem(s.book);
    EXPECT_EQ(TextBoxText(), "About the sample");
    TypeOver("Edited description");
    // The order matters inside this one step: the edit is stored in the book first, and only then
    // does TextBox take the text of Alpha.
    SelectItem(s.alpha);
    EXPECT_EQ(TextBoxText(), "Alpha text");
    EXPECT_FALSE(TextBoxModified());
    EXPECT_STREQ(s.book->text, "Edited description");
    EXPECT_TRUE(BookModified(s.book));
    SelectItem(s.book);
    EXPECT_EQ(TextBoxText(), "Edited description");
}

TEST_F(TreeStore, MovingTheSelectionWithoutAnEditMarksNothing)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.inside);
    SelectItem(s.deepest);
    SelectItem(s.book);
    EXPECT_FALSE(AnyBookModified());
    EXPECT_STREQ(s.inside->text, "Inside text");
}

TEST_F(TreeStore, StoreNodeTextWithoutARecordOnlyClearsThePendingEdit)
{
    SampleTree s = MakeSampleTree();
    SelectItem(s.inside);
    TypeOver("pending");
    // Inside is still selected, yet it must not receive the edit: the record passed in decides,
    // not the selection.
    StoreNodeText(NULL);
    EXPECT_FALSE(TextBoxModified());
    EXPECT_STREQ(s.inside->text, "Inside text");
    ShowNodeText(NULL);
    EXPECT_EQ(TextBoxText(), "");
}

// However much of a section the user opened (none of it, all of it, all of it
// and closed again), deleting it frees each of its records once and takes
// exactly its items.
// A deleted branch is held whole for an undo, and freed once its step goes
// with its book.
TEST_F(TreeStore, DeletingASectionFreesEachOfItsRecordsOnceItsBookCloses)
{
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each case can carry its
        // own way of preparing the branch.
        void (*open)(const SampleTree& s);
        UINT itemsBefore;
    } cases[] = {
        {"never shown", [](const SampleTree&) {}, 4},
        {"all shown", [](const SampleTree& s) { ShowRecord(s.deepest); }, 7},
        {"shown and collapsed",
         [](const SampleTree& s) {
             ShowRecord(s.deepest);
             // Closing takes the three items below Alpha out of the control again while their
             // records live on, so the count falls from 7 back to 4.
             Collapse(s.alpha);
         },
         4},
        {"a title renamed longer than it was made, a text stored by an edit",
         [](const SampleTree& s) {
             // The longer title does not fit in the record's block and gets one of its own, which
             // the watch then counts separately.
             ASSERT_TRUE(SetItemTitle(s.deepest, "A far longer title than Deepest had"));
             ASSERT_TRUE(s.deepest->ownTitle);
             // No delete follows: the block becomes the text of the record, which has to free it.
             char* edited = new char[sizeof "edited"];
             memcpy(edited, "edited", sizeof "edited");
             ReplaceRecordText(s.inside, edited);
         },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty tree, so that the item counts are exact.
        DiscardAllBooks();
        SampleTree s = MakeSampleTree();
        ASSERT_TRUE(ExpandRecord(s.book));
        c.open(s);
        ASSERT_EQ(ItemCount(), c.itemsBefore);
        SelectItem(s.alpha);
        // Comes after the case's preparation, so that the blocks made by the rename and the edit
        // are in the list.
        FreeWatch watch(s.alpha);
        DialogAnswerer answerer;
        // The answer must be ready before DeleteSelected, which does not return until its question
        // is answered.
        answerer.Press(IDYES);
        DeleteSelected(Main().window);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, "Delete section 'Alpha'?");
        // The items go at once, though the records are still held for the undo.
        EXPECT_EQ(ItemCount(), 3u);
        EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));
        ExpectRecordsFollowTheTree();
        // Closing the book drops its undo step and with it the held branch, so the frees can be
        // counted only after this.
        DiscardAllBooks();
        watch.ExpectEachFreedOnce();
    }
}

// A save writes the records: opening and closing branches changes no byte.
TEST_F(TreeStore, ASaveAfterExpandingAndCollapsingWritesTheSameBytes)
{
    std::string path = TestFolder() + "\\opened.qy";
    NodeRecord* book = AddTreeBook(SampleBook("Opened"), path);
    // The first save gives the bytes to compare with, taken before any branch is opened.
    ASSERT_EQ(SaveBook(book), Saved);
    const std::string before = ReadWholeFile(path);
    ASSERT_FALSE(before.empty());
    // The second child of the book, and below it the second child again; the steps need a leaf two
    // sections down.
    NodeRecord* sectionB = NextSiblingRecord(FirstChildRecord(book));
    NodeRecord* deeper = NextSiblingRecord(FirstChildRecord(sectionB));
    // Each step starts from the state the one before it left, so their order counts: a section
    // must be open before Collapse can close it.
    const struct {
        const char* name;
        void (*change)(NodeRecord* book, NodeRecord* sectionB, NodeRecord* leaf);
    } steps[] = {
        {"the leaf's path opened",
         [](NodeRecord*, NodeRecord*, NodeRecord* leaf) { ShowRecord(leaf); }},
        {"a section closed",
         [](NodeRecord*, NodeRecord* section, NodeRecord*) { Collapse(section); }},
        {"the book closed", [](NodeRecord* top, NodeRecord*, NodeRecord*) { Collapse(top); }},
        {"the book opened again",
         [](NodeRecord* top, NodeRecord*, NodeRecord*) { ExpandRecord(top); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(book, sectionB, FirstChildRecord(deeper));
        ExpectRecordsFollowTheTree();
        ASSERT_EQ(SaveBook(book), Saved);
        // Compares inside EXPECT_TRUE, so a failure prints the short message and not both files in
        // full.
        EXPECT_TRUE(ReadWholeFile(path) == before) << "the bytes differ";
    }
}
