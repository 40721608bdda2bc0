// Search across the open books, what it finds: the rules for titles and
// texts, the rows with their locations, a section's scope, the list told its
// rows at once under the wait cursor, its columns as wide as the list itself
// would make them, a new search in place of the last, a very deep book, and
// memory running out in the middle.
#include "searchtests.h"

#include <string>
#include <vector>

namespace {

// Runs searches through the real dialog over books held in memory and checks the rows, column
// widths and messages that result. WithSearchDialog opens the dialog, hands its window to the
// test's function and returns the dialogs that were shown; the search dialog is the first of them,
// so a count of one means no message appeared. What a test needs later is copied out of the result
// list inside that function. The scope is either the item selected in the main tree beforehand or,
// after a click on IDC_SEARCH_ALL, all open books.
class SearchTest : public OrganiserTest {};

TEST_F(SearchTest, DoesNothingWithoutBooks)
{
    // With no book open not even the search dialog appears, so the list of shown dialogs is empty
    // and not one long.
    std::vector<ShownDialog> shown = WithSearchDialog([](HWND) {});
    EXPECT_TRUE(shown.empty());
}

struct MatchCase {
    const char* what;
    const char* word;
    bool inTitles;
    bool inTexts;
    bool caseSensitive;
    std::vector<std::string> found; // in tree order
};

// The case option applies to texts only. With it on, "milk" still finds the title "Milk Run" but
// misses the capitals in the text of Groceries. A \x escape swallows every hex digit after it, so
// a letter from a to f directly behind one would need a new string literal.
const MatchCase kMatchCases[] = {
    {"titles and texts without regard to case",
     "milk",
     true,
     true,
     false,
     {"Milk Run", "Groceries"}},
    {"a lower-case word misses a text in capitals; titles ignore case",
     "milk",
     true,
     true,
     true,
     {"Milk Run"}},
    {"the word as the text has it", "MILK", true, true, true, {"Milk Run", "Groceries"}},
    {"titles only", "milk", true, false, false, {"Milk Run"}},
    {"texts only", "milk", false, true, false, {"Groceries"}},
    {"0xC9 finds 0xE9 without regard to case",
     "CAF\xC9",
     true,
     true,
     false,
     {"Caf\xE9 list", "Trip"}},
    {"0xE9 finds 0xE9 without regard to case",
     "caf\xE9",
     true,
     true,
     false,
     {"Caf\xE9 list", "Trip"}},
    {"0xE9 as typed finds the text", "caf\xE9", true, true, true, {"Caf\xE9 list", "Trip"}},
    {"0xC9 as typed misses the lower-case text", "CAF\xC9", true, true, true, {"Caf\xE9 list"}},
    {"title and text both match: listed once", "budget", true, true, false, {"Budget"}},
    {"a book's description", "goals", true, true, false, {"Work"}},
    {"sections' descriptions", "IDEA", true, true, false, {"Plans", "Trip", "Archive"}},
};

TEST_F(SearchTest, AllBooksFindWhatTheOptionsAskFor)
{
    MakeSearchTree();
    for (const MatchCase& c : kMatchCases) {
        std::vector<std::string> found;
        std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            EXPECT_FALSE(Enabled(dialog, IDC_SEARCH_SCOPE_TREE)) << c.what;
            // Each case opens the dialog afresh and relies on titles and texts starting out
            // checked and case unchecked. A click therefore switches the first two off and the
            // third on; remembered settings would turn these cases around.
            if (!c.inTitles)
                Click(dialog, IDC_SEARCH_TITLES);
            if (!c.inTexts)
                Click(dialog, IDC_SEARCH_TEXTS);
            if (c.caseSensitive)
                Click(dialog, IDC_SEARCH_CASE);
            Search(dialog, c.word);
            found = RowTitles(dialog);
        });
        EXPECT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
    }
}

struct LocationCase {
    const char* word;
    const char* title;
    // The titles of all ancestors from the book down, each followed by a backslash. A book has
    // none above it, so its location is empty.
    const char* location;
    int image;
};

const LocationCase kLocationCases[] = {
    {"work", "Work", "", IMAGE_BOOK},
    {"plans", "Plans", "Work\\", IMAGE_SECTION},
    {"2004", "2004", "Work\\Plans\\", IMAGE_SECTION},
    {"money", "Budget", "Work\\Plans\\2004\\", IMAGE_NOTE},
};

TEST_F(SearchTest, RowsCarryTitleImageLocationAndItem)
{
    SearchTree t = MakeSearchTree();
    // In the same order as kLocationCases, since both are read with one index. A new case needs
    // its record here and a higher bound in the loop.
    NodeRecord* const items[] = {t.work, t.plans, t.y2004, t.budget};
    for (size_t i = 0; i < 4; i++) {
        const LocationCase& c = kLocationCases[i];
        std::vector<Row> rows;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, c.word);
            rows = Rows(dialog);
        });
        ASSERT_EQ(rows.size(), 1u) << c.word;
        EXPECT_EQ(rows[0].title, c.title);
        EXPECT_EQ(rows[0].location, c.location);
        EXPECT_EQ(rows[0].image, c.image) << c.word;
        EXPECT_EQ(rows[0].record, items[i]) << c.word;
    }
}

// The last column fills the rest of the list; the first one grows to its rows.
TEST_F(SearchTest, TheFoundItemColumnIsSizedToTheRowsAfterASearch)
{
    SearchTree t = MakeSearchTree();
    const char* longTitle = "A note with a title far wider than its column header";
    AddNode(t.home, KIND_NOTE, longTitle, "");
    int width = 0, needed = 0;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "wider");
        width = (int)SendMessageA(ResultList(dialog), LVM_GETCOLUMNWIDTH, 0, 0);
        needed = (int)SendMessageA(ResultList(dialog), LVM_GETSTRINGWIDTHA, 0, (LPARAM)longTitle);
    });
    // A failed request would return 0 and make the next check pass for nothing. The column must be
    // strictly wider than the text, because the string width does not include the padding of a
    // cell.
    EXPECT_GT(needed, 0);
    EXPECT_GT(width, needed);
}

TEST_F(SearchTest, ASectionsScopeHoldsItselfAndItsBranchOnly)
{
    SearchTree t = MakeSearchTree();
    struct {
        NodeRecord* scope;
        const char* word;
        std::vector<std::string> rows;
    } const cases[] = {
        {t.plans, "idea", {"Plans @ Work\\", "Trip @ Work\\Plans\\"}},
        {t.y2004, "e", {"Budget @ Work\\Plans\\2004\\"}},
        {t.archive, "idea", {"Archive @ Work\\"}},
    };
    for (const auto& c : cases) {
        // Selected before the dialog opens, because the dialog takes its starting scope from the
        // main tree. IDC_SEARCH_ALL is not clicked, so the scope tree stays enabled.
        SelectItem(c.scope);
        std::vector<std::string> found;
        std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
            EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_SCOPE_TREE));
            Search(dialog, c.word);
            found = RowsWithPlaces(dialog);
        });
        EXPECT_EQ(shown.size(), 1u) << c.word;
        EXPECT_EQ(found, c.rows) << c.word;
    }
}

TEST_F(SearchTest, WithANoteSelectedNoScopeIsChosenAndTheSearchEndsSilently)
{
    SearchTree t = MakeSearchTree();
    SelectItem(t.groceries);
    // Starts at a count no list can have, as chosen starts at a handle that is not empty, so the
    // expected zero and NULL can only come from the dialog.
    int rows = -1;
    HTREEITEM chosen = TVI_ROOT; // anything but none
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        chosen = TreeView_GetSelection(GetDlgItem(dialog, IDC_SEARCH_SCOPE_TREE));
        Search(dialog, "milk");
        rows = RowCount(dialog);
        // The start button must be usable again even though the search ended without a scope to
        // look through.
        EXPECT_TRUE(Enabled(dialog, IDC_SEARCH_START));
    });
    EXPECT_EQ(chosen, (HTREEITEM)NULL);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SearchTest, AnEmptySearchTextDoesNothing)
{
    MakeSearchTree();
    std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
        // Every book is in scope, so an empty text treated as a word would match all titles; no
        // rows shows that the search did not run.
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "");
        EXPECT_EQ(RowCount(dialog), 0);
    });
    EXPECT_EQ(shown.size(), 1u);
}

// What the result list is told while a search fills it.
std::vector<std::string> ListEvents;
WNDPROC ListProc;

// Notes the messages of interest and passes every message on to the list's own procedure, so the
// list behaves as it would unwatched. The cursor is compared when each message arrives, which
// shows whether the wait cursor was up at that very step.
LRESULT CALLBACK WatchList(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::string busy = GetCursor() == Main().busyCursor ? ", busy" : ", not busy";
    if (message == WM_SETREDRAW)
        ListEvents.push_back(wParam ? "redraw on" : "redraw off");
    // Not expected in the test: rows added one by one would appear here, whereas a list told only
    // its row count gets a single LVM_SETITEMCOUNT.
    if (message == LVM_INSERTITEMA)
        ListEvents.push_back("row" + busy);
    if (message == LVM_SETITEMCOUNT)
        ListEvents.push_back(std::to_string(wParam) + " rows" + busy);
    if (message == LVM_SETCOLUMNWIDTH)
        ListEvents.push_back("column " + std::to_string(wParam) + " sized" + busy);
    return CallWindowProcA(ListProc, list, message, wParam, lParam);
}

TEST_F(SearchTest, TheRowsGoInAtOnceAndTheColumnsAreSizedUnderTheWaitCursor)
{
    MakeSearchTree();
    ListEvents.clear();
    HCURSOR after = NULL;
    WithSearchDialog([&](HWND dialog) {
        ListProc =
            (WNDPROC)SetWindowLongPtrA(ResultList(dialog), GWLP_WNDPROC, (LONG_PTR)WatchList);
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        after = GetCursor();
        // The original procedure goes back while the window still exists, so messages sent as the
        // dialog closes are not recorded.
        SetWindowLongPtrA(ResultList(dialog), GWLP_WNDPROC, (LONG_PTR)ListProc);
    });
    // The whole sequence is compared, so an extra redraw switch, a row inserted singly or a second
    // sizing would fail it. The count comes first because the widths depend on the rows. The two
    // rows are Milk Run and Groceries.
    EXPECT_EQ(ListEvents, (std::vector<std::string>{"2 rows, busy", "column 0 sized, busy",
                                                    "column 1 sized, busy"}));
    EXPECT_NE(after, Main().busyCursor);
}

struct WidthCase {
    const char* what;
    std::vector<const char*> titles; // of notes in a section Inbox of a book Wide
};

const WidthCase kWidthCases[] = {
    {"titles narrower than the header", {"a", "b", "il"}},
    {"one title wider than the rest", {"Milk", "WWWWWWWWWWWWWWWWWWWWW", "x"}},
    {"the widest title last, accented letters",
     {"caf\xE9", "\xC9t\xE9 \xE0 la plage", "\xC6\xD8\xC5 \xDF"}},
    {"a title wider than the whole list", {"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"}},
    {"more rows than the list shows: a scroll bar",
     {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
      "twelve", "a longer title among many", "fourteen", "fifteen", "sixteen"}},
};

TEST_F(SearchTest, TheColumnsAreAsWideAsAPlainListSizedToItsHeadersWouldMakeThem)
{
    for (const WidthCase& c : kWidthCases) {
        NodeRecord* book = AddBook("Wide", "", "C:\\books\\Wide.QY");
        NodeRecord* inbox = AddNode(book, KIND_SECTION, "Inbox", "");
        for (const char* title : c.titles)
            AddNode(inbox, KIND_NOTE, title, "hit");
        std::vector<int> widths, plain;
        size_t rows = 0;
        WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            Search(dialog, "hit");
            rows = Rows(dialog).size();
            widths = ResultWidths(dialog);
            // Measured while the same dialog is open, so both sets of widths come from the same
            // surroundings.
            plain = PlainListWidths(dialog);
        });
        EXPECT_EQ(rows, c.titles.size()) << c.what;
        EXPECT_EQ(widths, plain) << c.what;
        // The next case adds another book called Wide, and the notes of this one would be found
        // along with its own.
        DiscardAllBooks();
    }
}

TEST_F(SearchTest, ANewSearchReplacesTheRowsAndTheirWidths)
{
    SearchTree t = MakeSearchTree();
    AddNode(t.home, KIND_NOTE, "A note with a title far wider than its column header", "");
    std::vector<int> alone, afterWide, plain;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        // The widths for "milk" in a fresh dialog, with no earlier search to influence them, serve
        // as the reference for the second dialog.
        alone = ResultWidths(dialog);
    });
    std::vector<std::string> rows;
    NodeRecord* first = NULL;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "wider");
        ASSERT_EQ(RowCount(dialog), 1);
        // Proves that the first search really widened the column; otherwise equal widths at the
        // end would say nothing about shrinking back.
        EXPECT_GT(ResultWidths(dialog)[0], alone[0]);
        Search(dialog, "milk");
        rows = RowsWithPlaces(dialog);
        // Read from the row and not only from its text, because a row could show the new title
        // while still leading to the old record.
        first = SearchRowRecord(dialog, 0);
        afterWide = ResultWidths(dialog);
        plain = PlainListWidths(dialog);
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"Milk Run @ Home\\", "Groceries @ Work\\"}));
    EXPECT_EQ(first, t.milkRun);
    EXPECT_EQ(afterWide, alone);
    EXPECT_EQ(afterWide, plain);
}

TEST_F(SearchTest, FindsTheNoteAtTheBottomOfATenThousandLevelBook)
{
    const int depth = 10000;
    NodeRecord* parent = AddBook("Deep", "", "C:\\books\\Deep.QY");
    // Each section becomes the parent of the next, giving a chain instead of a wide tree. A search
    // that called itself once per level would need 10,000 nested calls to reach the note.
    for (int level = 0; level < depth; level++)
        parent = AddNode(parent, KIND_SECTION, "s", "");
    NodeRecord* bottom = AddNode(parent, KIND_NOTE, "bottom", "end");
    std::string expected = "Deep\\";
    for (int level = 0; level < depth; level++)
        expected += "s\\";
    std::vector<Row> rows;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "BOTTOM");
        rows = Rows(dialog);
    });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record, bottom);
    // The location is 5 + 10,000 x 2 = 20,005 characters long and must arrive uncut. The sizes are
    // compared first so that a failure reports two numbers and not two strings of that length.
    EXPECT_EQ(rows[0].location.size(), expected.size());
    EXPECT_TRUE(rows[0].location == expected);
}

// While alive, the address space has no free run longer than 64 KB: every
// run is reserved and then every eighth 64 KB piece given back. Small blocks
// can still be had; a block of a megabyte cannot.
class FragmentedAddressSpace {
  public:
    FragmentedAddressSpace()
    {
        for (;;) {
            // Pieces are only reserved, which uses up addresses but no memory behind them. The
            // loop runs until no 64 KB run is left, which is practical in a 32-bit process: 2 GB
            // of addresses make at most 32,768 pieces.
            void* piece = VirtualAlloc(NULL, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
            if (!piece)
                break;
            pieces_.push_back(piece);
        }
        for (size_t at = 0; at < pieces_.size(); at += 8) {
            // A reservation can be released only whole, with its base address and size 0, which is
            // why the space was taken in separate pieces. The entry is then cleared so that the
            // destructor does not release it again.
            VirtualFree(pieces_[at], 0, MEM_RELEASE);
            pieces_[at] = NULL;
        }
    }
    ~FragmentedAddressSpace()
    {
        for (void* piece : pieces_)
            if (piece)
                VirtualFree(piece, 0, MEM_RELEASE);
    }
    // Counts everything that was reserved, including the pieces already given back.
    size_t Pieces() const
    {
        return pieces_.size();
    }

  private:
    std::vector<void*> pieces_;
};

TEST_F(SearchTest, OutOfMemoryStopsTheSearchKeepsTheRowsAndSaysSo)
{
    // Alpha goes in before Heavy, so its match is already listed when memory runs out in the
    // second book.
    AddBook("Alpha", "", "C:\\books\\Alpha.QY");
    NodeRecord* first = AddNode(FirstBookRecord(), KIND_NOTE, "match first", "");
    NodeRecord* parent = AddBook("Heavy", "", "C:\\books\\Heavy.QY");
    // The location of "match deep" takes 4000 x 259 + 6 = 1,036,006 characters, counting the
    // backslashes and "Heavy\". As one block that is far more than the 64 KB left free in a row.
    const std::string longTitle(258, 'h');
    for (int level = 0; level < 4000; level++)
        parent = AddNode(parent, KIND_SECTION, longTitle.c_str(), "");
    AddNode(parent, KIND_NOTE, "match deep", "");
    std::vector<Row> rows;
    HWND searchDialog = NULL;
    size_t pieces = 0;
    std::vector<ShownDialog> shown = WithSearchDialog(
        [&](HWND dialog) {
            searchDialog = dialog;
            Click(dialog, IDC_SEARCH_ALL);
            // The word is typed before memory is cut up and the button is clicked directly, so
            // that only the search itself runs short.
            SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, "match");
            {
                FragmentedAddressSpace fragmented;
                pieces = fragmented.Pieces();
                Click(dialog, IDC_SEARCH_START);
            }
            // Read after the block has ended and the addresses are free again, since copying the
            // rows needs memory of its own.
            rows = Rows(dialog);
        },
        1);
    // Guards the set-up: with only a few pieces reserved the address space would not have been
    // used up and the search could simply succeed.
    EXPECT_GT(pieces, 1000u);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record, first);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text,
              "Not enough memory to search further.\n\nThe items found so far are listed.");
    EXPECT_EQ(shown[1].caption, "Quillory");
    EXPECT_EQ(shown[1].icon, 0u);
    EXPECT_EQ(shown[1].buttons, (UINT)MB_OK);
    // The message belongs to the search dialog, not to the main window, so it appears over the
    // rows it speaks of.
    EXPECT_EQ(shown[1].owner, searchDialog);
}

} // namespace
