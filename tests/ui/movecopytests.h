// What the move, copy and drag tests share: a branch read back as a list,
// the buttons of branches read and clicked, the destination dialog's mirror
// of the books, a drag as the user makes it, the
// three destinations a move or copy refuses, and a chain of sections as deep
// as a book may nest.
#pragma once

#include "treetests.h"

#include <string>
#include <vector>

// One item of a branch, depth 0 at the branch's top.
struct BranchEntry {
    size_t depth;
    NodeKind kind;
    std::string title;
    std::string text; // "" also for none
    NodeRecord* record;
    HTREEITEM item;
};

inline bool SameContent(const BranchEntry& one, const BranchEntry& two)
{
    return one.depth == two.depth && one.kind == two.kind && one.title == two.title &&
           one.text == two.text;
}

// The record and everything below it in the records' order, shown or not,
// without recursion.
inline std::vector<BranchEntry> Branch(NodeRecord* top)
{
    std::vector<BranchEntry> entries;
    NodeRecord* record = top;
    size_t depth = 0;
    while (record) {
        entries.push_back({depth, record->kind, Title(record), record->text ? record->text : "",
                           record, record->item});
        if (NodeRecord* child = FirstChildRecord(record)) {
            record = child;
            depth++;
            continue;
        }
        while (record != top && !NextSiblingRecord(record)) {
            record = ParentRecord(record);
            depth--;
        }
        record = record == top ? NULL : NextSiblingRecord(record);
    }
    return entries;
}

// The titles of the parent's children as its records hold them, shown or not.
inline std::vector<std::string> RecordChildTitles(const NodeRecord* parent)
{
    std::vector<std::string> titles;
    for (const NodeRecord* child = FirstChildRecord(parent); child;
         child = NextSiblingRecord(child))
        titles.push_back(Title(child));
    return titles;
}

// Whether the item of a tree view of this thread shows its button.
inline bool ShowsButton(HWND tree, HTREEITEM item)
{
    TVITEMA read = {};
    read.mask = TVIF_HANDLE | TVIF_CHILDREN;
    read.hItem = item;
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read));
    return read.cChildren > 0;
}

// A click on the item's button in a tree view of this thread, as the user
// expands or collapses a branch: the control tells its parent as it does.
inline void ClickButton(HWND tree, HTREEITEM item)
{
    RECT label = {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, item, &label, TRUE)) << "the item is not shown";
    int y = (label.top + label.bottom) / 2;
    for (int x = label.left; x-- > 0;) {
        TVHITTESTINFO hit = {};
        hit.pt = POINT{x, y};
        if ((HTREEITEM)SendMessageA(tree, TVM_HITTEST, 0, (LPARAM)&hit) == item &&
            (hit.flags & TVHT_ONITEMBUTTON)) {
            SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            PumpMessages();
            return;
        }
    }
    ADD_FAILURE() << "the item has no button to click";
}

inline bool IsExpanded(HWND tree, HTREEITEM item)
{
    return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Every book in full, to show that a refused move or copy changed nothing.
inline std::vector<std::vector<BranchEntry>> AllBooks()
{
    std::vector<std::vector<BranchEntry>> books;
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book))
        books.push_back(Branch(book));
    return books;
}

inline bool SameBooks(const std::vector<std::vector<BranchEntry>>& one,
                      const std::vector<std::vector<BranchEntry>>& two)
{
    if (one.size() != two.size())
        return false;
    for (size_t book = 0; book < one.size(); book++) {
        if (one[book].size() != two[book].size())
            return false;
        for (size_t i = 0; i < one[book].size(); i++)
            if (!SameContent(one[book][i], two[book][i]) ||
                one[book][i].record != two[book][i].record ||
                one[book][i].item != two[book][i].item)
                return false;
    }
    return true;
}

// A destination that breaks one of the rules, on the sample tree.
struct RefusedDestination {
    const char* rule;
    NodeRecord* SampleTree::*source;
    NodeRecord* SampleTree::*destination;
    const char* moveText;
    const char* copyText;
};

const RefusedDestination kRefusedDestinations[] = {
    {"a section onto itself", &SampleTree::alpha, &SampleTree::alpha, "Can't move to self",
     "Can't copy to self"},
    {"a note into the section holding it", &SampleTree::inside, &SampleTree::alpha,
     "Can't move to parent item", "Can't copy to parent item"},
    {"a section into its book", &SampleTree::bravo, &SampleTree::book, "Can't move to parent item",
     "Can't copy to parent item"},
    {"a section into its own sub-section", &SampleTree::alpha, &SampleTree::deeper,
     "Can't move to nested item", "Can't copy to nested item"},
};

// levels sections, each inside the one before, under parent, and a note at
// the bottom; gives the top section.
inline NodeRecord* AddChain(NodeRecord* parent, size_t levels)
{
    NodeRecord* top = NULL;
    for (size_t level = 0; level < levels; level++) {
        parent = AddNode(parent, KIND_SECTION, "Level", "section text");
        if (!top)
            top = parent;
    }
    AddNode(parent, KIND_NOTE, "Bottom", "the end");
    return top;
}

inline std::string DeepMessage(bool move)
{
    return std::string(move ? "Can't move" : "Can't copy") +
           " here: sections in a book can't nest more than 10000 levels deep.";
}

// Section "Alpha" of the sample tree now lies first in "Bravo" with the text
// typed into it before the move, and has left the book's top level.
inline void ExpectAlphaMovedIntoBravo(const SampleTree& s, const char* text)
{
    NodeRecord* moved = FirstChildRecord(s.bravo);
    ASSERT_NE(moved, (NodeRecord*)NULL);
    EXPECT_EQ(Title(moved), "Alpha");
    EXPECT_STREQ(moved->text, text);
    EXPECT_EQ(ChildTitles(s.book), (std::vector<std::string>{"Bravo", "Loose"}));
}

// A press on the item and a move away from it, as the user makes them: the
// control, waiting to tell a click from a drag, sees the move and starts one.
inline void StartDrag(NodeRecord* record)
{
    PumpMessages();
    POINT at = ItemCentre(record->item);
    PostMessageA(Store().tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 40, at.y + 40));
    SendMessageA(Store().tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// The pointer at a point of the tree, as the main window gets it while it
// holds the capture.
inline LPARAM MainPoint(POINT treePoint)
{
    MapWindowPoints(Store().tree, Main().window, &treePoint, 1);
    return MAKELPARAM(treePoint.x, treePoint.y);
}

inline void PointerTo(POINT treePoint, bool ctrl = false)
{
    SendMessageA(Main().window, WM_MOUSEMOVE, MK_LBUTTON | (ctrl ? MK_CONTROL : 0),
                 MainPoint(treePoint));
}

inline void Release(POINT treePoint)
{
    SendMessageA(Main().window, WM_LBUTTONUP, 0, MainPoint(treePoint));
    PumpMessages();
}

// Drags source onto target, with Ctrl held over it for a copy, and drops.
inline void DragOnto(NodeRecord* source, NodeRecord* target, bool ctrl)
{
    StartDrag(source);
    PointerTo(ItemCentre(target->item), ctrl);
    Release(ItemCentre(target->item));
}

// The record a mirror item of the dialog's tree stands for.
inline const NodeRecord* MirrorRecord(HWND tree, HTREEITEM item)
{
    TVITEMA read = {};
    read.mask = TVIF_HANDLE | TVIF_PARAM;
    read.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&read);
    return (const NodeRecord*)read.lParam;
}

// The dialog tree's item standing for the record, the mirrors of its
// ancestors opened first as the user opens them; NULL when none.
inline HTREEITEM MirrorOf(HWND tree, const NodeRecord* target)
{
    std::vector<const NodeRecord*> path;
    for (const NodeRecord* record = target; record; record = ParentRecord(record))
        path.insert(path.begin(), record);
    HTREEITEM mirror = NULL;
    for (const NodeRecord* record : path) {
        if (mirror && !IsExpanded(tree, mirror))
            ClickButton(tree, mirror);
        HTREEITEM child = mirror ? TreeView_GetChild(tree, mirror) : TreeView_GetRoot(tree);
        while (child && MirrorRecord(tree, child) != record)
            child = TreeView_GetNextSibling(tree, child);
        if (!child)
            return NULL;
        mirror = child;
    }
    return mirror;
}
