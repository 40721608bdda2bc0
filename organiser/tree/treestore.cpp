// The store of the open books. Books are the top-level items of TreeControl,
// sections and notes lie below them, and each item's parameter points to its
// record. The records hold their titles and are linked as the items are, so
// walks, sorts and saves read records and ask the control nothing; every
// message that names an item costs the control a search of its items. The
// item owns its record and the record its text and title; they go when the
// control reports the item deleted.
#include "platform/codepage.h"
#include "books/books.h"
#include "tree/tree.h"

#include <string.h>

#include <new>
#include <vector>

static RecordPlace& SiblingsOf(NodeRecord* record)
{
    return record->place.parent ? record->place.parent->place : Store().books;
}

static HTREEITEM SendInsert(HWND tree, const TVINSERTSTRUCTA& insert)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

static TVINSERTSTRUCTA InsertRequest(HTREEITEM parent, HTREEITEM insertAfter, UINT mask,
                                     const char* title, int image, int selectedImage,
                                     LPARAM parameter)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<char*>(title);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = parameter;
    return insert;
}

// --- making records and items --------------------------------------------

// The book's item, last among the books, for a record linked nowhere.
static HTREEITEM InsertBookRecordItem(BookRecord* record, bool hasChildren)
{
    TVINSERTSTRUCTA insert =
        InsertRequest(TVI_ROOT, TVI_LAST,
                      TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN,
                      record->place.title, KindImage(KIND_BOOK), KindImage(KIND_BOOK) + 1,
                      reinterpret_cast<LPARAM>(record));
    insert.item.cChildren = hasChildren ? 1 : 0;
    HTREEITEM item = SendInsert(Store().tree, insert);
    if (!item)
        return nullptr;
    record->item = item;
    LinkLast(Store().books, nullptr, record);
    return item;
}

HTREEITEM InsertBookItem(const char* title, const char* description, const char* filePath,
                         DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                         const SYSTEMTIME& savedTime)
{
    FileFacts facts = {};
    facts.size = fileSize;
    facts.savedTime = savedTime;
    BookRecord* record = NewBookRecord(title, description, filePath, facts, hasPassword, key);
    if (!record)
        return nullptr;
    HTREEITEM item = InsertBookRecordItem(record, false);
    if (!item)
        DiscardRecord(record);
    return item;
}

static void ShowChildrenButton(HWND tree, HTREEITEM parent)
{
    TVITEMA children = {};
    children.mask = TVIF_HANDLE | TVIF_CHILDREN;
    children.hItem = parent;
    children.cChildren = 1;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&children));
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, UINT mask,
                         const char* title, int image, int selectedImage, LPARAM parameter)
{
    HTREEITEM item = SendInsert(
        tree, InsertRequest(parent, insertAfter, mask, title, image, selectedImage, parameter));
    if (parent && parent != TVI_ROOT)
        ShowChildrenButton(tree, parent);
    return item;
}

// The parent's record: on the path up from the record inserted last when it
// is there (as it always is while a book loads), else asked of the control.
static NodeRecord* ParentForInsert(HTREEITEM parent)
{
    for (NodeRecord* record = Store().lastInserted; record; record = record->place.parent) {
        if (record->item == parent)
            return record;
    }
    return ItemRecord(parent);
}

// The item of a record under its parent's item, last; a parent with
// children shows its button from the start.
static HTREEITEM InsertRecordItem(HTREEITEM parent, NodeRecord* record)
{
    int image = KindImage(record->kind == KIND_SECTION ? KIND_SECTION : KIND_NOTE);
    UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    TVINSERTSTRUCTA insert = InsertRequest(parent, TVI_LAST, mask, record->place.title, image,
                                           image + 1, reinterpret_cast<LPARAM>(record));
    if (record->place.firstChild) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = 1;
    }
    HTREEITEM item = SendInsert(Store().tree, insert);
    record->item = item;
    return item;
}

HTREEITEM InsertNodeItem(HTREEITEM parent, NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = NewNodeRecord(kind, title, text);
    if (!record)
        return nullptr;
    HTREEITEM item = InsertRecordItem(parent, record);
    if (!item) {
        DiscardRecord(record);
        return nullptr;
    }
    // Only a parent's first child gives it its button: once it shows
    // children it keeps showing them.
    NodeRecord* parentRecord = ParentForInsert(parent);
    if (!parentRecord || !parentRecord->place.firstChild)
        ShowChildrenButton(Store().tree, parent);
    if (parentRecord)
        LinkLast(parentRecord->place, parentRecord, record);
    Store().lastInserted = record;
    return item;
}

// The records not yet shown, from the one whose item could not be made on:
// in tree order they follow it, so freeing them from the last back frees
// each before its parent.
static void DiscardUnshown(std::vector<NodeRecord*>& order, size_t from)
{
    for (size_t index = order.size(); index-- > from;) {
        NodeRecord* record = order[index];
        Unlink(record->place.parent->place, record);
        DiscardRecord(record);
    }
}

// Every record below the book in tree order, each section before its children.
static void ListBranch(const BookRecord* book, std::vector<NodeRecord*>& order)
{
    NodeRecord* at = FirstChildRecord(book);
    while (at) {
        order.push_back(at);
        if (at->place.firstChild) {
            at = at->place.firstChild;
            continue;
        }
        while (at && !at->place.next && at->place.parent != book)
            at = at->place.parent;
        at = at && at != book ? at->place.next : nullptr;
    }
}

HTREEITEM InsertBookRecord(BookRecord* book)
{
    std::vector<NodeRecord*> order;
    try {
        ListBranch(book, order);
    } catch (const std::bad_alloc&) {
        DiscardBranch(book);
        return nullptr;
    }
    HTREEITEM bookItem = InsertBookRecordItem(book, book->place.firstChild != nullptr);
    if (!bookItem) {
        DiscardBranch(book);
        return nullptr;
    }
    for (size_t index = 0; index < order.size(); index++) {
        NodeRecord* record = order[index];
        if (!InsertRecordItem(record->place.parent->item, record)) {
            DiscardUnshown(order, index);
            DeleteSubtree(bookItem);
            return nullptr;
        }
    }
    return bookItem;
}

void SetItemTitle(HTREEITEM item, const char* title)
{
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    change.hItem = item;
    char cut[RENAME_LIMIT + 1] = {};
    memcpy(cut, title, CutToCharacters(title, RENAME_LIMIT, LocaleExactFold()));
    if (!SendMessageA(Store().tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&change)))
        return;
    NodeRecord* record = reinterpret_cast<NodeRecord*>(change.lParam);
    change.mask = TVIF_HANDLE | TVIF_TEXT;
    change.pszText = cut;
    SendMessageA(Store().tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
    if (record)
        SetRecordTitle(record, cut);
}

// --- freeing ---------------------------------------------------------------

void DeleteSubtree(HTREEITEM item)
{
    SendMessageA(Store().tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

// The control reports a branch from the bottom up, each item before its
// parent, so a record has no children left when it goes.
void OnItemDeleted(const NMTREEVIEWA* deletion)
{
    NodeRecord* record = reinterpret_cast<NodeRecord*>(deletion->itemOld.lParam);
    if (!record)
        return;
    Unlink(SiblingsOf(record), record);
    if (Store().lastInserted == record)
        Store().lastInserted = record->place.parent;
    if (Store().selected == record)
        Store().selected = nullptr;
    DiscardRecord(record);
}

// --- the books as records ---------------------------------------------------------

NodeRecord* FirstBookRecord(void)
{
    return Store().books.firstChild;
}

// --- the order of siblings -----------------------------------------------------

// Sections before notes, then the titles by the user's language without
// regard to case. Equal titles never compare equal: the first stays first.
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM)
{
    const NodeRecord* one = reinterpret_cast<const NodeRecord*>(first);
    const NodeRecord* two = reinterpret_cast<const NodeRecord*>(second);
    if (one->kind == KIND_SECTION && two->kind == KIND_NOTE)
        return -1;
    if (one->kind == KIND_NOTE && two->kind == KIND_SECTION)
        return 1;
    int order = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT,
                               one->place.title, -1, two->place.title, -1);
    return order == CSTR_GREATER_THAN ? 1 : -1;
}

static bool InOrder(const NodeRecord* first, const NodeRecord* second)
{
    return CompareNodes(reinterpret_cast<LPARAM>(first), reinterpret_cast<LPARAM>(second), 0) < 0;
}

// Cuts the run of records already in order at the head of *chain off it and
// returns the run; *chain goes on after it.
static NodeRecord* CutRun(NodeRecord** chain)
{
    NodeRecord* first = *chain;
    NodeRecord* last = first;
    while (last->place.next && InOrder(last, last->place.next))
        last = last->place.next;
    *chain = last->place.next;
    last->place.next = nullptr;
    return first;
}

// Merges two runs, the left one's record first of an equal pair; *tail is
// the last record of the result.
static NodeRecord* MergeRuns(NodeRecord* left, NodeRecord* right, NodeRecord** tail)
{
    NodeRecord* merged = nullptr;
    NodeRecord** link = &merged;
    NodeRecord* last = nullptr;
    while (left && right) {
        NodeRecord** from = InOrder(left, right) ? &left : &right;
        last = *from;
        *from = last->place.next;
        *link = last;
        link = &last->place.next;
    }
    *link = left ? left : right;
    for (NodeRecord* rest = *link; rest; rest = rest->place.next)
        last = rest;
    *tail = last;
    return merged;
}

// Sorts the chain of records linked by their next fields without memory of
// its own: each pass merges the runs already in order pairwise, so children
// that were in order but for a new or renamed one take two passes. Returns
// the new first record; the previous links are left stale.
static NodeRecord* SortChain(NodeRecord* chain)
{
    for (;;) {
        NodeRecord* sorted = nullptr;
        NodeRecord* tail = nullptr;
        size_t runs = 0;
        while (chain) {
            NodeRecord* left = CutRun(&chain);
            NodeRecord* right = chain ? CutRun(&chain) : nullptr;
            runs += right ? 2 : 1;
            NodeRecord* mergedTail;
            NodeRecord* merged = MergeRuns(left, right, &mergedTail);
            if (tail)
                tail->place.next = merged;
            else
                sorted = merged;
            tail = mergedTail;
        }
        if (runs <= 2)
            return sorted;
        chain = sorted;
    }
}

static int CALLBACK CompareRanks(LPARAM first, LPARAM second, LPARAM)
{
    UINT one = reinterpret_cast<const NodeRecord*>(first)->place.rank;
    UINT two = reinterpret_cast<const NodeRecord*>(second)->place.rank;
    return one < two ? -1 : one > two ? 1 : 0;
}

// The records are sorted and relinked here; the control then only compares
// the ranks they were given, and asks for no title.
void SortChildren(HWND tree, HTREEITEM parent)
{
    NodeRecord* parentRecord = parent && parent != TVI_ROOT ? ItemRecord(parent) : nullptr;
    if (parent && parent != TVI_ROOT && !parentRecord)
        return;
    RecordPlace& owner = parentRecord ? parentRecord->place : Store().books;
    if (!owner.firstChild)
        return;
    owner.firstChild = SortChain(owner.firstChild);
    NodeRecord* previous = nullptr;
    UINT rank = 0;
    for (NodeRecord* child = owner.firstChild; child; child = child->place.next) {
        child->place.previous = previous;
        child->place.rank = rank++;
        previous = child;
    }
    owner.lastChild = previous;

    TVSORTCB sort = {};
    sort.hParent = parent;
    sort.lpfnCompare = CompareRanks;
    sort.lParam = 0;
    SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}
