// The store of the open books. The records hold the books whole: every
// section and note with its title, text and links. TreeControl shows the
// books, and below a book or section only while it is expanded: its
// children's items are made when it expands and go when it collapses, so the
// control holds what the user has open and not the whole book. Each item's
// parameter points to its record; every message that names an item costs
// the control a search of its items, so walks, sorts and saves read records
// and ask the control nothing. The store frees the records, shown or not.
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

// --- showing records as items ---------------------------------------------

// The item of a record under parentItem (TVI_ROOT for a book), after
// insertAfter. A book or section asks for its button (I_CHILDRENCALLBACK),
// so the button follows its records without a message naming the item.
static HTREEITEM InsertRecordItem(HTREEITEM parentItem, NodeRecord* record,
                                  HTREEITEM insertAfter = TVI_LAST)
{
    int image = KindImage(record->kind);
    TVINSERTSTRUCTA insert =
        InsertRequest(parentItem, insertAfter,
                      TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN,
                      record->place.title, image, image + 1, reinterpret_cast<LPARAM>(record));
    insert.item.cChildren = record->kind == KIND_NOTE ? 0 : I_CHILDRENCALLBACK;
    record->item = SendInsert(Store().tree, insert);
    return record->item;
}

void AnswerChildrenQuestion(NMTVDISPINFOA* info)
{
    const NodeRecord* record = reinterpret_cast<const NodeRecord*>(info->item.lParam);
    if ((info->item.mask & TVIF_CHILDREN) && record)
        info->item.cChildren = record->place.firstChild ? 1 : 0;
}

// A record that gained its first child or lost its last one is drawn again
// with its button as it now stands.
static void RedrawButton(const NodeRecord* parent)
{
    if (parent && parent->item)
        InvalidateRect(Store().tree, nullptr, FALSE);
}

bool ShowChildren(NodeRecord* record)
{
    if (record->childrenShown)
        return true;
    if (!record->item)
        return false;
    record->childrenShown = true;
    for (NodeRecord* child = record->place.firstChild; child; child = child->place.next) {
        if (!InsertRecordItem(record->item, child)) {
            HideChildren(record);
            return false;
        }
    }
    return true;
}

// The control takes the children away with TVE_COLLAPSERESET, which also
// lets the next expansion ask for them again; any it leaves are deleted one
// by one. A selection still inside the branch (its pending edit found no
// memory when the collapse moved it up) keeps the branch shown.
void HideChildren(NodeRecord* record)
{
    if (!record->childrenShown || IsAncestor(ShownRecord(), record))
        return;
    SendMessageA(Store().tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                 reinterpret_cast<LPARAM>(record->item));
    for (NodeRecord* child = record->place.firstChild; child; child = child->place.next)
        if (child->item)
            SendMessageA(Store().tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child->item));
    record->childrenShown = false;
}

bool ExpandRecord(NodeRecord* record)
{
    if (!ShowChildren(record))
        return false;
    SendMessageA(Store().tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(record->item));
    return true;
}

// Down from the book, each ancestor not yet open is filled; then the filled
// ones are expanded from the nearest up, so that each lies inside a closed
// branch when it opens and the control lays out nothing until the top one
// does: a path thousands of levels deep costs no layout per level.
HTREEITEM ShowRecord(NodeRecord* record)
{
    if (!record || record->item)
        return record ? record->item : nullptr;
    std::vector<NodeRecord*> closed;
    try {
        for (NodeRecord* parent = record->place.parent; parent && !parent->childrenShown;
             parent = parent->place.parent)
            closed.push_back(parent);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    size_t open = closed.size();
    while (open > 0 && ShowChildren(closed[open - 1]))
        open--;
    for (size_t index = open; index < closed.size(); index++)
        SendMessageA(Store().tree, TVM_EXPAND, TVE_EXPAND,
                     reinterpret_cast<LPARAM>(closed[index]->item));
    return open == 0 ? record->item : nullptr;
}

// --- making records ---------------------------------------------------------

// The book's item, last among the books, for a record linked nowhere.
static bool ShowBookRecord(BookRecord* record)
{
    if (!InsertRecordItem(TVI_ROOT, record))
        return false;
    LinkLast(Store().books, nullptr, record);
    return true;
}

BookRecord* InsertBookItem(const char* title, const char* description, const char* filePath,
                           DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                           const SYSTEMTIME& savedTime)
{
    FileFacts facts = {};
    facts.size = fileSize;
    facts.savedTime = savedTime;
    BookRecord* record = NewBookRecord(title, description, filePath, facts, hasPassword, key);
    if (record && !ShowBookRecord(record)) {
        DiscardRecord(record);
        return nullptr;
    }
    return record;
}

bool InsertBookRecord(BookRecord* book)
{
    if (ShowBookRecord(book))
        return true;
    DiscardBranch(book);
    return false;
}

NodeRecord* InsertNodeItem(NodeRecord* parent, NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = NewNodeRecord(kind, title, text);
    if (!record)
        return nullptr;
    bool first = !parent->place.firstChild;
    LinkLast(parent->place, parent, record);
    if (parent->childrenShown && !InsertRecordItem(parent->item, record)) {
        Unlink(parent->place, record);
        DiscardRecord(record);
        return nullptr;
    }
    if (first)
        RedrawButton(parent);
    return record;
}

// The item shows the record's title as it now is.
static void ShowTitle(NodeRecord* record)
{
    if (!record->item)
        return;
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_TEXT;
    change.hItem = record->item;
    change.pszText = record->place.title;
    SendMessageA(Store().tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
}

bool SetItemTitle(NodeRecord* record, const char* title)
{
    char cut[RENAME_LIMIT + 1] = {};
    memcpy(cut, title, CutToCharacters(title, RENAME_LIMIT, LocaleExactFold()));
    if (!SetRecordTitle(record, cut))
        return false;
    ShowTitle(record);
    return true;
}

bool RestoreItemTitle(NodeRecord* record, const char* title)
{
    if (!RestoreRecordTitle(record, title))
        return false;
    ShowTitle(record);
    return true;
}

// --- freeing ---------------------------------------------------------------

// The tree selects another item when the selected one goes, but says
// nothing when none is left: the text box then shows nothing.
void TakeOutSubtree(NodeRecord* record)
{
    if (record->item) {
        SendMessageA(Store().tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(record->item));
        if (!SelectedItem())
            ShowNote(nullptr, false);
    }
    NodeRecord* parent = record->place.parent;
    Unlink(SiblingsOf(record), record);
    if (parent && !parent->place.firstChild)
        RedrawButton(parent);
}

// The items go first, while every record they name is still there; then the
// records, shown or not, with their text histories. A book takes the tree
// history's steps of it along.
void DeleteSubtree(NodeRecord* record)
{
    if (BookRecord* book = AsBook(record))
        ForgetBookChanges(book);
    TakeOutSubtree(record);
    ForgetTextHistories(record);
    DiscardBranch(record);
}

// The branch comes back closed: one item, whatever it holds, and only where
// the parent's children are shown. The siblings are not sorted again: the
// branch goes back exactly where it was, in a book whose file kept its own
// order too.
bool PutBackSubtree(NodeRecord* parent, NodeRecord* previous, NodeRecord* record)
{
    bool first = !parent->place.firstChild;
    LinkAfter(parent->place, parent, previous, record);
    if (parent->childrenShown &&
        !InsertRecordItem(parent->item, record, previous ? previous->item : TVI_FIRST)) {
        Unlink(parent->place, record);
        return false;
    }
    if (first)
        RedrawButton(parent);
    return true;
}

// The record stays: only the store frees it.
void OnItemDeleted(const NMTREEVIEWA* deletion)
{
    NodeRecord* record = reinterpret_cast<NodeRecord*>(deletion->itemOld.lParam);
    if (!record)
        return;
    record->item = nullptr;
    record->childrenShown = false;
    ForgetShownRecord(record);
}

void DiscardAllRecords(BookStore& store)
{
    while (NodeRecord* book = store.books.firstChild) {
        Unlink(store.books, book);
        DiscardBranch(book);
    }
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

// The records are sorted and relinked here; when their items are shown the
// control then only compares the ranks they were given, and asks for no title.
void SortChildren(NodeRecord* parent)
{
    RecordPlace& owner = parent ? parent->place : Store().books;
    if (!owner.firstChild)
        return;
    RecordsReshaped();
    owner.firstChild = SortChain(owner.firstChild);
    NodeRecord* previous = nullptr;
    UINT rank = 0;
    for (NodeRecord* child = owner.firstChild; child; child = child->place.next) {
        child->place.previous = previous;
        child->place.rank = rank++;
        previous = child;
    }
    owner.lastChild = previous;
    if (parent && !parent->childrenShown)
        return;

    TVSORTCB sort = {};
    sort.hParent = parent ? parent->item : nullptr;
    sort.lpfnCompare = CompareRanks;
    sort.lParam = 0;
    SendMessageA(Store().tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}
