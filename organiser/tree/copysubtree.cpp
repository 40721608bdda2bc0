// The deep copy behind moving and copying. The source branch is read first,
// level by level, into a plan in which each parent's children stand together
// in the order they take among their siblings; then every copy is appended
// under its parent's copy in that order. So no new parent has to be sorted by
// the tree (each sort reads every title through the control many times), and
// only the destination's children are sorted once, to place the copy there.
#include "quillory.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

static const size_t kNoParent = static_cast<size_t>(-1);

// One item to copy: its source, its title read once, the plan entry whose
// copy it goes under (kNoParent: the new parent itself) and, once made, its
// copy.
struct PlannedCopy {
    const NodeRecord* source;
    std::string title;
    size_t parent;
    size_t depth;
    HTREEITEM copy;
};

// The order of siblings, as CompareNodes gives it, for titles already read:
// sections before notes, then the titles by the user's language without
// regard to case. Equal titles keep the order they had.
static bool ComesBefore(const PlannedCopy& first, const PlannedCopy& second)
{
    if (first.source->kind != second.source->kind)
        return first.source->kind == KIND_SECTION && second.source->kind == KIND_NOTE;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT,
                          first.title.c_str(), -1, second.title.c_str(), -1) == CSTR_LESS_THAN;
}

static void AddToPlan(std::vector<PlannedCopy>& plan, const NodeRecord* source, size_t parent,
                      size_t depth)
{
    char title[TITLE_BUFFER];
    RecordTitle(source, title);
    plan.push_back(PlannedCopy{source, title, parent, depth, NULL});
}

// The run and every level below it, breadth first; notes have no children,
// so they are not asked for any. Gives the deepest depth met, the run at 0.
static size_t ReadPlan(std::vector<PlannedCopy>& plan, const NodeRecord* first, bool single)
{
    for (const NodeRecord* item = first; item; item = single ? NULL : NextSiblingRecord(item))
        AddToPlan(plan, item, kNoParent, 0);
    size_t deepest = 0;
    for (size_t index = 0; index < plan.size(); index++) {
        const NodeRecord* source = plan[index].source;
        size_t depth = plan[index].depth;
        deepest = std::max(deepest, depth);
        if (source->kind == KIND_NOTE)
            continue;
        size_t firstChild = plan.size();
        for (const NodeRecord* child = FirstChildRecord(source); child;
             child = NextSiblingRecord(child))
            AddToPlan(plan, child, index, depth + 1);
        // Siblings the program made are in order already; only a level read
        // from a file in another order needs the sort.
        if (!std::is_sorted(plan.begin() + firstChild, plan.end(), ComesBefore))
            std::stable_sort(plan.begin() + firstChild, plan.end(), ComesBefore);
    }
    return deepest;
}

CopyResult CopySubtree(HTREEITEM source, HTREEITEM newParent, bool single)
{
    NodeRecord* first = ItemRecord(source);
    NodeRecord* into = ItemRecord(newParent);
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
        HTREEITEM parent = entry.parent == kNoParent ? newParent : plan[entry.parent].copy;
        entry.copy =
            InsertNodeItem(parent, entry.source->kind, entry.title.c_str(), entry.source->text);
        if (entry.copy)
            continue;
        // Out of memory part way: the copies of the run take all the rest with them.
        for (const PlannedCopy& made : plan)
            if (made.parent == kNoParent && made.copy)
                DeleteSubtree(made.copy);
        return CopyNoMemory;
    }
    SortChildren(TreeControl, newParent);
    return Copied;
}
