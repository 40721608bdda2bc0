// Small readers of TreeControl items and the questions asked of them.
#include "books/books.h"
#include "platform/ui.h"
#include "tree/tree.h"

// Zero stands alike for no item, a refused read and an item made without a record. ItemRecord
// hands it on as null, so its callers need only one test.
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
    return reinterpret_cast<NodeRecord*>(TreeItemParameter(Store().tree, item));
}

// The book is the top of the record's chain of parents. An item made
// straight in the control, without a record, is followed up the control.
BookRecord* BookOf(HTREEITEM item)
{
    NodeRecord* record = ItemRecord(item);
    // A book's record has no parent and ends the climb at once. The climb follows the records'
    // links and sends the control no message.
    while (record && record->place.parent)
        record = record->place.parent;
    if (BookRecord* book = AsBook(record))
        return book;
    return AsBook(ItemRecord(OwningBookItem(Store().tree, item)));
}

// On failure the title is an empty string, so the buffer can be read whatever the result.
bool ItemTitle(HTREEITEM item, char title[TITLE_BUFFER])
{
    title[0] = 0;
    TVITEMA request = {};
    request.mask = TVIF_HANDLE | TVIF_TEXT;
    request.hItem = item;
    request.pszText = title;
    request.cchTextMax = TITLE_LIMIT;
    bool read = item && SendMessageA(Store().tree, TVM_GETITEMA, 0,
                                     reinterpret_cast<LPARAM>(&request)) != 0;
    // This place lies just past the count given to the control, so a text that fills the count
    // still ends.
    title[TITLE_LIMIT] = 0;
    if (!read)
        title[0] = 0;
    return read;
}

// For TVGN_CARET the control ignores the item passed, hence the null.
HTREEITEM SelectedItem(void)
{
    return NextTreeItem(Store().tree, nullptr, TVGN_CARET);
}

// False when the record has no item, as in a collapsed branch, which is not opened here. The
// selection is read back because OnSelectionChanging can refuse the change.
bool SelectRecord(NodeRecord* record)
{
    if (!record->item)
        return false;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(record->item));
    return SelectedItem() == record->item;
}

HTREEITEM NextItem(HTREEITEM item, UINT relation)
{
    return NextTreeItem(Store().tree, item, relation);
}

// --- questions about items ---------------------------------------------------

HTREEITEM OwningBookItem(HWND tree, HTREEITEM item)
{
    // The search begins with the item itself, so a book's item returns itself. Items without a
    // record are passed over.
    while (item) {
        NodeRecord* record = reinterpret_cast<NodeRecord*>(TreeItemParameter(tree, item));
        if (record && record->kind == KIND_BOOK)
            return item;
        item = NextTreeItem(tree, item, TVGN_PARENT);
    }
    return nullptr;
}

// KIND_NONE also covers an empty selection, so DeleteSelected needs no separate test for it.
NodeKind SelectedKind(void)
{
    NodeRecord* record = ItemRecord(SelectedItem());
    return record ? record->kind : KIND_NONE;
}

// An item is not its own ancestor: the walk starts at its parent.
bool IsAncestor(HTREEITEM item, HTREEITEM candidate)
{
    for (HTREEITEM parent = NextItem(item, TVGN_PARENT); parent;
         parent = NextItem(parent, TVGN_PARENT)) {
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

void MarkBookModified(HTREEITEM item)
{
    BookRecord* book = BookOf(item);
    if (!book)
        return;
    // Both flags are set before the change is reported, so anything reading them from then on
    // finds them current.
    book->modified = 1;
    book->recovery.changed = true;
    ReportBookChange(Store().owner);
}
