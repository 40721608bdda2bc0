// The trees of the destination dialog and of the search dialog's scope, as
// they open: the books in TreeControl's order, every branch TreeControl shows
// open laid out and drawn in them, the selected book or section picked.
#include "movecopytests.h"

#include <string>
#include <vector>

namespace {

typedef LRESULT (*DialogCommand)(HWND, WPARAM, LPARAM);

struct DialogTreeCase {
    const char* name;
    DialogCommand open;
    int treeId;
};

const DialogTreeCase kDialogTrees[] = {
    {"Move to", MoveSelected, IDC_DEST_TREE},
    {"Copy to", CopySelected, IDC_DEST_TREE},
    {"Search", SearchBooks, IDC_SEARCH_SCOPE_TREE},
};

const NodeRecord* RecordOf(HWND tree, HTREEITEM item)
{
    TVITEMA read = {};
    read.mask = TVIF_HANDLE | TVIF_PARAM;
    read.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
    return (const NodeRecord*)read.lParam;
}

// What a dialog's tree showed as it opened.
struct SeenTree {
    std::vector<std::string> books;      // the top items, top to bottom
    std::vector<std::string> open;       // the items shown expanded, depth first
    std::vector<std::string> notLaidOut; // children of those with no place in the tree
    std::vector<std::string> rows;       // every item with a place, top to bottom
    std::string firstVisible, picked;    // items' texts
    const NodeRecord* pickedRecord = NULL;
    bool pickedInSight = false;
    int visibleRows = 0; // as many as the tree's window holds
};

SeenTree ReadTree(HWND tree)
{
    SeenTree seen;
    RECT client;
    GetClientRect(tree, &client);
    std::vector<HTREEITEM> pending;
    for (HTREEITEM book = TreeView_GetRoot(tree); book;
         book = TreeView_GetNextSibling(tree, book)) {
        seen.books.push_back(ItemText(tree, book));
        pending.insert(pending.begin(), book);
    }
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (!IsExpanded(tree, item))
            continue;
        seen.open.push_back(ItemText(tree, item));
        std::vector<HTREEITEM> children;
        for (HTREEITEM child = TreeView_GetChild(tree, item); child;
             child = TreeView_GetNextSibling(tree, child)) {
            RECT place = {};
            if (!TreeView_GetItemRect(tree, child, &place, TRUE))
                seen.notLaidOut.push_back(ItemText(tree, child));
            children.insert(children.begin(), child);
        }
        pending.insert(pending.end(), children.begin(), children.end());
    }
    for (HTREEITEM row = TreeView_GetRoot(tree); row; row = TreeView_GetNextVisible(tree, row))
        seen.rows.push_back(ItemText(tree, row));
    seen.firstVisible = ItemText(tree, TreeView_GetFirstVisible(tree));
    seen.visibleRows = (int)TreeView_GetVisibleCount(tree);
    HTREEITEM picked = TreeView_GetSelection(tree);
    seen.picked = ItemText(tree, picked);
    seen.pickedRecord = picked ? RecordOf(tree, picked) : NULL;
    RECT place = {};
    seen.pickedInSight = picked && TreeView_GetItemRect(tree, picked, &place, TRUE) &&
                         place.top >= client.top && place.bottom <= client.bottom;
    return seen;
}

SeenTree OpenAndRead(const DialogTreeCase& dialogCase)
{
    SeenTree seen;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        seen = ReadTree(GetDlgItem(dialog, dialogCase.treeId));
        PressButton(dialog, IDCANCEL);
    });
    dialogCase.open(Main().window, 0, 0);
    PumpMessages();
    EXPECT_EQ(answerer.shown.size(), 1u) << "the dialog alone, cancelled";
    return seen;
}

class DialogTrees : public OrganiserTest {};

// Two books, each opened in TreeControl two levels deep, and a section
// selected in each of them in turn.
TEST_F(DialogTrees, ShowEveryBranchTheTreeShowsOpenWithTheSelectionPicked)
{
    NodeRecord* home = AddBook("Home", "", "C:\\books\\Home.QY");
    NodeRecord* garden = AddNode(home, KIND_SECTION, "Garden");
    AddNode(garden, KIND_SECTION, "Roses");
    AddNode(garden, KIND_NOTE, "Seeds");
    NodeRecord* kitchen = AddNode(home, KIND_SECTION, "Kitchen");
    NodeRecord* work = AddBook("Work", "", "C:\\books\\Work.QY");
    NodeRecord* plans = AddNode(work, KIND_SECTION, "Plans");
    NodeRecord* year = AddNode(plans, KIND_SECTION, "2004");
    AddNode(year, KIND_SECTION, "Spring");
    AddNode(plans, KIND_SECTION, "Trips");
    AddNode(work, KIND_SECTION, "Archive");
    for (NodeRecord* branch : {home, garden, work, plans})
        ASSERT_TRUE(ExpandRecord(branch));
    ASSERT_EQ(BookTitles(), (std::vector<std::string>{"Home", "Work"}));

    for (NodeRecord* selected : {kitchen, year}) {
        for (const DialogTreeCase& dialogCase : kDialogTrees) {
            SCOPED_TRACE(std::string(dialogCase.name) + ", " + Title(selected) + " selected");
            SelectItem(selected);
            SeenTree seen = OpenAndRead(dialogCase);
            EXPECT_EQ(seen.books, BookTitles());
            EXPECT_EQ(seen.open, (std::vector<std::string>{"Home", "Garden", "Work", "Plans"}))
                << "open as in the tree";
            EXPECT_EQ(seen.notLaidOut, std::vector<std::string>{})
                << "the children of an open branch have their place";
            EXPECT_TRUE(seen.pickedInSight);
            // Scrolled only as far as the picked item needs: the first book
            // stays at the top whenever the picked item fits below it.
            ASSERT_GT(seen.visibleRows, 0);
            size_t row = 0;
            while (row < seen.rows.size() && seen.rows[row] != seen.picked)
                row++;
            ASSERT_LT(row, seen.rows.size());
            size_t top = row < (size_t)seen.visibleRows ? 0 : row + 1 - seen.visibleRows;
            EXPECT_EQ(seen.firstVisible, seen.rows[top]);
            EXPECT_EQ(seen.pickedRecord, selected);
            EXPECT_EQ(seen.picked, Title(selected));
        }
    }
    ExpectRecordsFollowTheTree();
}

} // namespace
