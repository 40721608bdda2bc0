// What the move, copy and drag tests share: a branch read back as a list,
// the three destinations a move or copy refuses, and a chain of sections as
// deep as a book may nest.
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
