// The store of the open books. The hierarchy lives in TreeControl itself:
// books are the top-level items, sections and notes lie below them, and each
// item's parameter points to its record. Titles exist only as item texts.
// The item owns its record and the record owns its text; both go only when
// DeleteSubtree removes the item.
#include "quillory.h"

#include <stdlib.h>
#include <string.h>

// A text of its own: a zero-filled heap block of its length plus one.
static char* CopyText(const char* text)
{
    size_t length = strlen(text);
    char* copy = static_cast<char*>(calloc(length + 1, 1));
    if (copy)
        memcpy(copy, text, length);
    return copy;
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
    return reinterpret_cast<NodeRecord*>(TreeItemParameter(TreeControl, item));
}

BookRecord* BookOf(HTREEITEM item)
{
    return reinterpret_cast<BookRecord*>(ItemRecord(OwningBookItem(TreeControl, item)));
}

bool ItemTitle(HTREEITEM item, char title[TITLE_BUFFER])
{
    title[0] = 0;
    TVITEMA request = {};
    request.mask = TVIF_HANDLE | TVIF_TEXT;
    request.hItem = item;
    request.pszText = title;
    request.cchTextMax = TITLE_LIMIT;
    bool read =
        item && SendMessageA(TreeControl, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&request)) != 0;
    title[TITLE_LIMIT] = 0;
    if (!read)
        title[0] = 0;
    return read;
}

HTREEITEM SelectedItem(void)
{
    return NextTreeItem(TreeControl, NULL, TVGN_CARET);
}

HTREEITEM NextItem(HTREEITEM item, UINT relation)
{
    return NextTreeItem(TreeControl, item, relation);
}

// --- making records and items --------------------------------------------

HTREEITEM InsertBookItem(const char* title, const char* description, const char* filePath,
                         DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                         const SYSTEMTIME& savedTime)
{
    BookRecord* record = static_cast<BookRecord*>(calloc(1, sizeof(BookRecord)));
    if (!record)
        return NULL;
    record->kind = KIND_BOOK;
    if (description) {
        record->description = CopyText(description);
        if (!record->description) {
            free(record);
            return NULL;
        }
    }
    lstrcpynA(record->filePath, filePath, MAX_PATH);
    record->modified = 0;
    memcpy(&record->passwordKey, &key, sizeof(PasswordKey));
    record->fileSize = fileSize;
    record->hasPassword = hasPassword;
    record->savedTime = savedTime;

    TVINSERTSTRUCTA insert =
        InsertRequest(TVI_ROOT, TVI_LAST,
                      TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN,
                      title, IMAGE_BOOK, IMAGE_BOOK_OPEN, reinterpret_cast<LPARAM>(record));
    insert.item.cChildren = 0;
    HTREEITEM item = SendInsert(TreeControl, insert);
    if (!item) {
        free(record->description);
        free(record);
        return NULL;
    }
    record->item = item;
    return item;
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, UINT mask,
                         const char* title, int image, int selectedImage, LPARAM parameter)
{
    HTREEITEM item = SendInsert(
        tree, InsertRequest(parent, insertAfter, mask, title, image, selectedImage, parameter));
    if (parent && parent != TVI_ROOT) {
        TVITEMA children = {};
        children.mask = TVIF_HANDLE | TVIF_CHILDREN;
        children.hItem = parent;
        children.cChildren = 1;
        SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&children));
    }
    return item;
}

NodeRecord* NewNodeRecord(HTREEITEM item, NodeKind kind, const char* text)
{
    NodeRecord* record = static_cast<NodeRecord*>(calloc(1, sizeof(NodeRecord)));
    if (!record)
        return NULL;
    record->item = item;
    record->kind = kind;
    if (text) {
        record->text = CopyText(text);
        if (!record->text) {
            free(record);
            return NULL;
        }
    }
    return record;
}

static const int KindImages[][2] = {
    {IMAGE_BOOK, IMAGE_BOOK_OPEN},
    {IMAGE_SECTION, IMAGE_SECTION_OPEN},
    {IMAGE_NOTE, IMAGE_NOTE_OPEN},
};

HTREEITEM InsertNodeItem(HTREEITEM parent, NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = NewNodeRecord(NULL, kind, text && *text ? text : NULL);
    if (!record)
        return NULL;
    const int* images = KindImages[kind == KIND_SECTION ? 1 : 2];
    HTREEITEM item = InsertTreeItem(TreeControl, parent, TVI_LAST,
                                    TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, title,
                                    images[0], images[1], reinterpret_cast<LPARAM>(record));
    if (!item) {
        free(record->text);
        free(record);
        return NULL;
    }
    record->item = item;
    return item;
}

// --- freeing ---------------------------------------------------------------

static void FreeItemRecord(HTREEITEM item)
{
    NodeRecord* record = ItemRecord(item);
    if (!record)
        return;
    free(record->text);
    record->text = NULL;
    if (record->kind == KIND_BOOK) {
        BookRecord* book = (BookRecord*)record;
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
    }
    free(record);
}

// Frees the item and everything below it and, unless the item is the stop
// item, its following siblings with theirs; a stop item met deeper down ends
// only the walk of its own sibling row. The walk runs in pre-order without
// recursion: a book read from a file may nest its sections as deep as the file
// says, and only a count of levels is kept.
void FreeSubtreeRecords(HTREEITEM item, HTREEITEM stopItem)
{
    HTREEITEM current = item;
    size_t depth = 0;
    while (current) {
        FreeItemRecord(current);
        HTREEITEM child = NextItem(current, TVGN_CHILD);
        if (child) {
            current = child;
            depth++;
            continue;
        }
        for (;;) {
            HTREEITEM next = current == stopItem ? NULL : NextItem(current, TVGN_NEXT);
            if (next) {
                current = next;
                break;
            }
            if (depth == 0)
                return;
            current = NextItem(current, TVGN_PARENT);
            depth--;
        }
    }
}

void DeleteSubtree(HTREEITEM item)
{
    FreeSubtreeRecords(item, item);
    SendMessageA(TreeControl, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

// --- questions about items ---------------------------------------------------

HTREEITEM OwningBookItem(HWND tree, HTREEITEM item)
{
    while (item) {
        NodeRecord* record = reinterpret_cast<NodeRecord*>(TreeItemParameter(tree, item));
        if (record && record->kind == KIND_BOOK)
            return item;
        item = NextTreeItem(tree, item, TVGN_PARENT);
    }
    return NULL;
}

NodeKind SelectedKind(void)
{
    NodeRecord* record = ItemRecord(SelectedItem());
    return record ? record->kind : KIND_NONE;
}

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
    for (HTREEITEM book = NextItem(NULL, TVGN_ROOT); book; book = NextItem(book, TVGN_NEXT)) {
        BookRecord* record = reinterpret_cast<BookRecord*>(ItemRecord(book));
        if (record && record->modified)
            return true;
    }
    return false;
}

void MarkBookModified(HTREEITEM item)
{
    BookRecord* book = BookOf(item);
    if (book)
        book->modified = 1;
}

// --- the order of siblings -----------------------------------------------------

void SortChildren(HWND tree, HTREEITEM parent)
{
    TVSORTCB sort = {};
    sort.hParent = parent;
    sort.lpfnCompare = CompareNodes;
    sort.lParam = 0;
    SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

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
    char firstTitle[TITLE_BUFFER];
    char secondTitle[TITLE_BUFFER];
    ItemTitle(one->item, firstTitle);
    ItemTitle(two->item, secondTitle);
    int order = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, firstTitle,
                               -1, secondTitle, -1);
    return order == CSTR_GREATER_THAN ? 1 : -1;
}

// --- the books as records ---------------------------------------------------------

static NodeRecord* RecordAt(HTREEITEM item)
{
    return item ? ItemRecord(item) : NULL;
}

NodeRecord* FirstBookRecord(void)
{
    return RecordAt(NextItem(NULL, TVGN_ROOT));
}

NodeRecord* FirstChildRecord(const NodeRecord* record)
{
    return RecordAt(NextItem(record->item, TVGN_CHILD));
}

NodeRecord* NextSiblingRecord(const NodeRecord* record)
{
    return RecordAt(NextItem(record->item, TVGN_NEXT));
}

NodeRecord* ParentRecord(const NodeRecord* record)
{
    return RecordAt(NextItem(record->item, TVGN_PARENT));
}

void RecordTitle(const NodeRecord* record, char title[TITLE_BUFFER])
{
    ItemTitle(record->item, title);
}
