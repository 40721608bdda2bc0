// The deep copy behind moving and copying. The source branch is read first,
// level by level, into a plan, which also tells how deep the copy would
// reach; then every copy is appended under its parent's copy, and each new
// parent, the destination last, is sorted once its children are all in.
#include "books/books.h"
#include "tree/tree.h"

#include <algorithm>
#include <new>
#include <vector>

static const size_t kNoParent = static_cast<size_t>(-1);

// One item to copy: its source, the plan entry whose copy it goes under
// (kNoParent: the new parent itself) and, once made, its copy.
struct PlannedCopy {
    const NodeRecord* source;
    size_t parent;
    size_t depth;
    NodeRecord* copy;
};

// The run and every level below it, breadth first; notes have no children,
// so they are not asked for any. Gives the deepest depth met, the run at 0.
static size_t ReadPlan(std::vector<PlannedCopy>& plan, const NodeRecord* first, bool single)
{
    for (const NodeRecord* item = first; item; item = single ? nullptr : NextSiblingRecord(item))
        plan.push_back(PlannedCopy{item, kNoParent, 0, nullptr});
    size_t deepest = 0;
    for (size_t index = 0; index < plan.size(); index++) {
        const NodeRecord* source = plan[index].source;
        size_t depth = plan[index].depth;
        deepest = std::max(deepest, depth);
        if (source->kind == KIND_NOTE)
            continue;
        for (const NodeRecord* child = FirstChildRecord(source); child;
             child = NextSiblingRecord(child))
            plan.push_back(PlannedCopy{child, index, depth + 1, nullptr});
    }
    return deepest;
}

CopyResult CopySubtree(const NodeRecord* first, NodeRecord* into, bool single,
                       NodeRecord** firstCopy)
{
    if (!first || !into)
        return CopyNoMemory;
    std::vector<PlannedCopy> plan;
    try {
        size_t deepest = ReadPlan(plan, first, single);
        if (ChildDepth(into) + deepest > kDeepestEntryDepth)
            return CopyTooDeep;
    } catch (const std::bad_alloc&) {
        return CopyNoMemory;
    }

    for (PlannedCopy& entry : plan) {
        NodeRecord* parent = entry.parent == kNoParent ? into : plan[entry.parent].copy;
        char title[TITLE_BUFFER];
        RecordTitle(entry.source, title);
        entry.copy = InsertNodeItem(parent, entry.source->kind, title, entry.source->text);
        if (entry.copy)
            continue;
        // Out of memory part way: the copies of the run take all the rest with them.
        for (const PlannedCopy& made : plan)
            if (made.parent == kNoParent && made.copy)
                DeleteSubtree(made.copy);
        return CopyNoMemory;
    }
    for (const PlannedCopy& entry : plan)
        if (entry.source->kind == KIND_SECTION)
            SortChildren(entry.copy);
    SortChildren(into);
    if (firstCopy)
        *firstCopy = plan[0].copy;
    return Copied;
}
