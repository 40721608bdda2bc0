// The books and sections of the records mirrored into the tree of a dialog
// (the destination of a move or copy, the scope of a search). Notes are not
// mirrored, so a note can never be picked there. As in TreeControl, a branch
// holds items only while it is expanded.
#include "books/books.h"
#include "tree/tree.h"

#include <new>
#include <vector>

static bool HasSection(const NodeRecord* record)
{
    for (const NodeRecord* child = FirstChildRecord(record); child;
         child = NextSiblingRecord(child))
        if (child->kind == KIND_SECTION)
            return true;
    return false;
}

// The records do not change while a dialog is open, so the button is fixed
// when the item is made.
static HTREEITEM MirrorItem(HWND dialogTree, const NodeRecord* record, HTREEITEM parent)
{
    int image = KindImage(record->kind);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = record->place.title;
    insert.item.iImage = image;
    insert.item.iSelectedImage = image + 1;
    insert.item.cChildren = HasSection(record) ? 1 : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(record);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(dialogTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The sections among the record's children, under mirror; false when the
// dialog's tree had no room for one.
static bool MirrorSections(HWND dialogTree, const NodeRecord* record, HTREEITEM mirror)
{
    for (const NodeRecord* child = FirstChildRecord(record); child;
         child = NextSiblingRecord(child))
        if (child->kind == KIND_SECTION && !MirrorItem(dialogTree, child, mirror))
            return false;
    return true;
}

// A shown branch of TreeControl to mirror open: its record and its mirror.
struct OpenBranch {
    const NodeRecord* record;
    HTREEITEM mirror;
};

// Each book, then the sections of every branch TreeControl shows expanded,
// with a stack of its own: a book may nest its sections as deep as its file
// says. A branch is opened by TVM_EXPAND once its children are made (marking
// it expanded would leave them without a place in the tree). *picked gets
// the mirror of the selected record once it is made; the walk stops with
// what it has when the dialog's tree has no room for an item.
static void MirrorOpenBranches(HWND dialogTree, const NodeRecord* selected, HTREEITEM* picked)
{
    std::vector<OpenBranch> open;
    for (const NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        HTREEITEM mirror = MirrorItem(dialogTree, book, TVI_ROOT);
        if (!mirror)
            return;
        open.push_back({book, mirror});
        while (!open.empty()) {
            OpenBranch branch = open.back();
            open.pop_back();
            if (branch.record == selected)
                *picked = branch.mirror;
            if (!branch.record->childrenShown || !HasSection(branch.record))
                continue;
            if (!MirrorSections(dialogTree, branch.record, branch.mirror))
                return;
            SendMessageA(dialogTree, TVM_EXPAND, TVE_EXPAND,
                         reinterpret_cast<LPARAM>(branch.mirror));
            HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageA(
                dialogTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(branch.mirror)));
            for (const NodeRecord* section = FirstChildRecord(branch.record); section && child;
                 section = NextSiblingRecord(section)) {
                if (section->kind != KIND_SECTION)
                    continue;
                open.push_back({section, child});
                child = reinterpret_cast<HTREEITEM>(SendMessageA(
                    dialogTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
            }
        }
    }
}

// Opening a branch scrolls the tree to show its children; once every item
// is in place the first book goes back to the top, and the selected book or
// section is picked, so the tree scrolls only as far as it needs to show it.
void MirrorBooksAndSections(HWND dialogTree)
{
    HTREEITEM picked = nullptr;
    try {
        MirrorOpenBranches(dialogTree, SelectedRecord(), &picked);
    } catch (const std::bad_alloc&) {
        // Out of memory for the walk's own stack: the mirror shows what it has.
    }
    SendMessageA(dialogTree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                 SendMessageA(dialogTree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (picked)
        SendMessageA(dialogTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(picked));
}

bool MirrorNotify(HWND dialogTree, const NMHDR* header)
{
    if (header->hwndFrom != dialogTree)
        return false;
    const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    const NodeRecord* record = reinterpret_cast<const NodeRecord*>(change->itemNew.lParam);
    HTREEITEM mirror = change->itemNew.hItem;
    UINT action = ExpandAction(change);
    if (header->code == TVN_ITEMEXPANDINGA && action == TVE_EXPAND && record &&
        !SendMessageA(dialogTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(mirror))) {
        MirrorSections(dialogTree, record, mirror);
        return true;
    }
    if (header->code == TVN_ITEMEXPANDEDA && action == TVE_COLLAPSE) {
        SendMessageA(dialogTree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                     reinterpret_cast<LPARAM>(mirror));
        return true;
    }
    return false;
}

NodeRecord* MirrorSelection(HWND dialogTree)
{
    TVITEMA picked = {};
    picked.mask = TVIF_HANDLE | TVIF_PARAM;
    picked.hItem =
        reinterpret_cast<HTREEITEM>(SendMessageA(dialogTree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!picked.hItem ||
        !SendMessageA(dialogTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&picked)))
        return nullptr;
    return reinterpret_cast<NodeRecord*>(picked.lParam);
}
