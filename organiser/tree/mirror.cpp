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

static void SetMirrorState(HWND dialogTree, HTREEITEM mirror, UINT state)
{
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_STATE;
    change.hItem = mirror;
    change.stateMask = state;
    change.state = state;
    SendMessageA(dialogTree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
}

// A shown branch of TreeControl to mirror open: its record and its mirror.
struct OpenBranch {
    const NodeRecord* record;
    HTREEITEM mirror;
};

// Each book, then the sections of every branch TreeControl shows expanded,
// with a stack of its own: a book may nest its sections as deep as its file
// says. The children are made before the state is set, so the expanded
// state finds them.
void MirrorBooksAndSections(HWND dialogTree)
{
    const NodeRecord* selected = SelectedRecord();
    std::vector<OpenBranch> open;
    try {
        for (const NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
            HTREEITEM mirror = MirrorItem(dialogTree, book, TVI_ROOT);
            if (!mirror)
                return;
            open.push_back({book, mirror});
            while (!open.empty()) {
                OpenBranch branch = open.back();
                open.pop_back();
                if (branch.record == selected)
                    SendMessageA(dialogTree, TVM_SELECTITEM, TVGN_CARET,
                                 reinterpret_cast<LPARAM>(branch.mirror));
                if (!branch.record->childrenShown || !HasSection(branch.record))
                    continue;
                if (!MirrorSections(dialogTree, branch.record, branch.mirror))
                    return;
                SetMirrorState(dialogTree, branch.mirror, TVIS_EXPANDED);
                HTREEITEM child = reinterpret_cast<HTREEITEM>(
                    SendMessageA(dialogTree, TVM_GETNEXTITEM, TVGN_CHILD,
                                 reinterpret_cast<LPARAM>(branch.mirror)));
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
    } catch (const std::bad_alloc&) {
        // Out of memory for the walk's own stack: the mirror shows what it has.
    }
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
