// The store of the open books. Books are the top-level items of TreeControl,
// sections and notes lie below them, and each item's parameter points to its
// record. The records hold their titles and are linked as the items are, so
// walks, sorts and saves read records and ask the control nothing; every
// message that names an item costs the control a search of its items. The
// item owns its record and the record its text and title; they go when the
// control reports the item deleted.
#include "quillory.h"

#include "tree/textfold.h"

#include <stdlib.h>
#include <string.h>

#include <new>

// The books in the control's order.
static RecordPlace Books;
// The record inserted last, or the nearest of its ancestors still there:
// where the next item's parent is found without asking the control.
static NodeRecord* LastInserted;

// A text of its own: a zero-filled heap block of its length plus one, made
// by new[] as a stored edit makes its text.
static char* CopyText(const char* text)
{
    size_t length = strlen(text);
    char* copy = new (std::nothrow) char[length + 1]();
    if (copy)
        memcpy(copy, text, length);
    return copy;
}

// A title of at most 258 bytes of whole characters, in a block that always
// has room for a rename, so a rename never needs memory.
static char* CopyTitle(const char* title)
{
    size_t length = CutToCharacters(title, TITLE_LIMIT - 1, LocaleExactFold());
    char* copy =
        static_cast<char*>(calloc(length > RENAME_LIMIT ? length + 1 : RENAME_LIMIT + 1, 1));
    if (copy)
        memcpy(copy, title, length);
    return copy;
}

static RecordPlace& SiblingsOf(NodeRecord* record)
{
    return record->place.parent ? record->place.parent->place : Books;
}

// Appends the record as the last of the siblings in owner.
static void LinkLast(RecordPlace& owner, NodeRecord* parent, NodeRecord* record)
{
    record->place.parent = parent;
    record->place.previous = owner.lastChild;
    record->place.next = NULL;
    if (owner.lastChild)
        owner.lastChild->place.next = record;
    else
        owner.firstChild = record;
    owner.lastChild = record;
}

static void Unlink(NodeRecord* record)
{
    RecordPlace& owner = SiblingsOf(record);
    NodeRecord* previous = record->place.previous;
    NodeRecord* next = record->place.next;
    if (previous)
        previous->place.next = next;
    else if (owner.firstChild == record)
        owner.firstChild = next;
    if (next)
        next->place.previous = previous;
    else if (owner.lastChild == record)
        owner.lastChild = previous;
}

// Frees the record's own blocks; the caller frees the record.
static void FreeRecordParts(NodeRecord* record)
{
    delete[] record->text;
    free(record->place.title);
    if (record->kind == KIND_BOOK) {
        BookRecord* book = reinterpret_cast<BookRecord*>(record);
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
    }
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

static void DiscardRecord(NodeRecord* record)
{
    FreeRecordParts(record);
    free(record);
}

// The parts both records share: kind, title and a text of their own (an
// empty one too; none for NULL). False, with the record freed, when memory
// for a copy runs out.
static bool FillRecord(NodeRecord* record, NodeKind kind, const char* title, const char* text)
{
    record->kind = kind;
    record->place.title = CopyTitle(title);
    if (text)
        record->text = CopyText(text);
    if (record->place.title && (!text || record->text))
        return true;
    DiscardRecord(record);
    return false;
}

HTREEITEM InsertBookItem(const char* title, const char* description, const char* filePath,
                         DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                         const SYSTEMTIME& savedTime)
{
    BookRecord* record = static_cast<BookRecord*>(calloc(1, sizeof(BookRecord)));
    if (!record)
        return NULL;
    if (!FillRecord(reinterpret_cast<NodeRecord*>(record), KIND_BOOK, title, description))
        return NULL;
    lstrcpynA(record->filePath, filePath, MAX_PATH);
    record->modified = 0;
    memcpy(&record->passwordKey, &key, sizeof(PasswordKey));
    record->fileSize = fileSize;
    record->hasPassword = hasPassword;
    record->savedTime = savedTime;

    TVINSERTSTRUCTA insert = InsertRequest(
        TVI_ROOT, TVI_LAST,
        TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN, title,
        KindImage(KIND_BOOK), KindImage(KIND_BOOK) + 1, reinterpret_cast<LPARAM>(record));
    insert.item.cChildren = 0;
    HTREEITEM item = SendInsert(TreeControl, insert);
    if (!item) {
        DiscardRecord(reinterpret_cast<NodeRecord*>(record));
        return NULL;
    }
    record->item = item;
    LinkLast(Books, NULL, reinterpret_cast<NodeRecord*>(record));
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
    for (NodeRecord* record = LastInserted; record; record = record->place.parent) {
        if (record->item == parent)
            return record;
    }
    return ItemRecord(parent);
}

HTREEITEM InsertNodeItem(HTREEITEM parent, NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = static_cast<NodeRecord*>(calloc(1, sizeof(NodeRecord)));
    if (!record || !FillRecord(record, kind, title, text))
        return NULL;
    int image = KindImage(kind == KIND_SECTION ? KIND_SECTION : KIND_NOTE);
    HTREEITEM item = SendInsert(
        TreeControl,
        InsertRequest(parent, TVI_LAST, TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                      title, image, image + 1, reinterpret_cast<LPARAM>(record)));
    if (!item) {
        DiscardRecord(record);
        return NULL;
    }
    record->item = item;
    // Only a parent's first child gives it its button: once it shows
    // children it keeps showing them.
    NodeRecord* parentRecord = ParentForInsert(parent);
    if (!parentRecord || !parentRecord->place.firstChild)
        ShowChildrenButton(TreeControl, parent);
    if (parentRecord)
        LinkLast(parentRecord->place, parentRecord, record);
    LastInserted = record;
    return item;
}

void SetItemTitle(HTREEITEM item, const char* title)
{
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    change.hItem = item;
    char cut[RENAME_LIMIT + 1] = {};
    memcpy(cut, title, CutToCharacters(title, RENAME_LIMIT, LocaleExactFold()));
    if (!SendMessageA(TreeControl, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&change)))
        return;
    NodeRecord* record = reinterpret_cast<NodeRecord*>(change.lParam);
    change.mask = TVIF_HANDLE | TVIF_TEXT;
    change.pszText = cut;
    SendMessageA(TreeControl, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
    if (record)
        memcpy(record->place.title, cut, sizeof cut);
}

// --- freeing ---------------------------------------------------------------

void DeleteSubtree(HTREEITEM item)
{
    SendMessageA(TreeControl, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

// The control reports a branch from the bottom up, each item before its
// parent, so a record has no children left when it goes.
void OnItemDeleted(const NMTREEVIEWA* deletion)
{
    NodeRecord* record = reinterpret_cast<NodeRecord*>(deletion->itemOld.lParam);
    if (!record)
        return;
    Unlink(record);
    if (LastInserted == record)
        LastInserted = record->place.parent;
    DiscardRecord(record);
}

// --- the books as records ---------------------------------------------------------

NodeRecord* FirstBookRecord(void)
{
    return Books.firstChild;
}

NodeRecord* FirstChildRecord(const NodeRecord* record)
{
    return record->place.firstChild;
}

NodeRecord* NextSiblingRecord(const NodeRecord* record)
{
    return record->place.next;
}

NodeRecord* ParentRecord(const NodeRecord* record)
{
    return record->place.parent;
}

void RecordTitle(const NodeRecord* record, char title[TITLE_BUFFER])
{
    lstrcpynA(title, record->place.title, TITLE_LIMIT);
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
    last->place.next = NULL;
    return first;
}

// Merges two runs, the left one's record first of an equal pair; *tail is
// the last record of the result.
static NodeRecord* MergeRuns(NodeRecord* left, NodeRecord* right, NodeRecord** tail)
{
    NodeRecord* merged = NULL;
    NodeRecord** link = &merged;
    NodeRecord* last = NULL;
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
        NodeRecord* sorted = NULL;
        NodeRecord* tail = NULL;
        size_t runs = 0;
        while (chain) {
            NodeRecord* left = CutRun(&chain);
            NodeRecord* right = chain ? CutRun(&chain) : NULL;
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
    NodeRecord* parentRecord = parent && parent != TVI_ROOT ? ItemRecord(parent) : NULL;
    if (parent && parent != TVI_ROOT && !parentRecord)
        return;
    RecordPlace& owner = parentRecord ? parentRecord->place : Books;
    if (!owner.firstChild)
        return;
    owner.firstChild = SortChain(owner.firstChild);
    NodeRecord* previous = NULL;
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

void ResetTreeStoreState(void)
{
    Books = RecordPlace{};
    LastInserted = NULL;
}
