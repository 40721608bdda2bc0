// Small readers of TreeControl items, the selection, and the questions asked
// of the records.
#include "books/books.h"
#include "platform/ui.h"
#include "tree/tree.h"

// Zero stands for a null item and for a failed query alike, so ItemRecord turns either into a null
// record.
static LPARAM TreeItemParameter(HWND tree, HTREEITEM item)
{
    if (!item)
        return 0;
    TVITEMA request = {};
    request.mask = TVIF_HANDLE | TVIF_PARAM;
    request.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&request)))
        return 0;
    return request.lParam;
}

static HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT relation)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// --- small readers -------------------------------------------------------

NodeRecord* ItemRecord(HTREEITEM item)
{
    // The parameter is the record's address, put there by InsertRecordItem; the caller borrows it,
    // since the store frees the records.
    return reinterpret_cast<NodeRecord*>(TreeItemParameter(Store().tree, item));
}

HTREEITEM SelectedItem(void)
{
    return NextTreeItem(Store().tree, nullptr, TVGN_CARET);
}

HTREEITEM NextItem(HTREEITEM item, UINT relation)
{
    return NextTreeItem(Store().tree, item, relation);
}

NodeRecord* SelectedRecord(void)
{
    return ItemRecord(SelectedItem());
}

bool SelectRecord(NodeRecord* record)
{
    // A record inside a collapsed branch has no item until ShowRecord opens its ancestors; null
    // means the item could not be made.
    HTREEITEM item = ShowRecord(record);
    if (!item)
        return false;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // OnSelectionChanging can refuse the change, so success is read from where the selection ended
    // up.
    return SelectedItem() == item;
}

// --- questions about records ---------------------------------------------------

NodeKind SelectedKind(void)
{
    NodeRecord* record = SelectedRecord();
    return record ? record->kind : KIND_NONE;
}

// The walk starts at the parent, so a record is not its own ancestor: for a note in a section of a
// book, both section and book give true, the note itself false. A null record gives false.
bool IsAncestor(const NodeRecord* record, const NodeRecord* candidate)
{
    for (const NodeRecord* parent = record ? ParentRecord(record) : nullptr; parent;
         parent = ParentRecord(parent)) {
        if (parent == candidate)
            return true;
    }
    return false;
}

bool AnyBookModified(void)
{
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        if (AsBook(book)->modified)
            return true;
    }
    return false;
}
