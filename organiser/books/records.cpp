// Making, linking and freeing the records of the open books. A record, its
// title and its text are one zero-filled heap block; a book of a million
// notes is mostly these blocks, so they carry no room to spare. A stored
// edit, and a rename longer than the title, take blocks of their own.
#include "books/records.h"

#include "platform/codepage.h"

#include <stdlib.h>
#include <string.h>

// The length of a title as the record keeps it: at most 258 bytes of whole
// characters.
static size_t KeptTitleLength(const char* title)
{
    return CutToCharacters(title, TITLE_LIMIT - 1, LocaleExactFold());
}

// A record of size bytes of the kind with the title right behind it, then
// the text (an empty one too; none for NULL), in one block.
static void* NewRecordBlock(size_t size, NodeKind kind, const char* title, const char* text)
{
    size_t titleLength = KeptTitleLength(title);
    size_t textSize = text ? strlen(text) + 1 : 0;
    char* block = static_cast<char*>(calloc(1, size + titleLength + 1 + textSize));
    if (!block)
        return nullptr;
    NodeRecord* record = reinterpret_cast<NodeRecord*>(block);
    record->kind = kind;
    record->place.title = block + size;
    memcpy(record->place.title, title, titleLength);
    if (text) {
        record->text = record->place.title + titleLength + 1;
        memcpy(record->text, text, textSize);
    }
    return block;
}

void DiscardRecord(NodeRecord* record)
{
    if (record->ownText)
        delete[] record->text;
    if (record->ownTitle)
        free(record->place.title);
    if (BookRecord* book = AsBook(record)) {
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
        SecureZeroMemory(&book->recovery.fileKey, sizeof book->recovery.fileKey);
    }
    free(record);
}

NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text)
{
    return static_cast<NodeRecord*>(NewRecordBlock(sizeof(NodeRecord), kind, title, text));
}

void ReplaceRecordText(NodeRecord* record, char* text)
{
    if (record->ownText)
        delete[] record->text;
    record->text = text;
    record->ownText = true;
}

BookRecord* NewBookRecord(const char* title, const char* description, const char* filePath,
                          const FileFacts& facts, INT32 hasPassword, const PasswordKey& key)
{
    BookRecord* record =
        static_cast<BookRecord*>(NewRecordBlock(sizeof(BookRecord), KIND_BOOK, title, description));
    if (!record)
        return nullptr;
    lstrcpynA(record->filePath, filePath, MAX_PATH);
    record->modified = 0;
    memcpy(&record->passwordKey, &key, sizeof(PasswordKey));
    memcpy(&record->recovery.fileKey, &key, sizeof(PasswordKey));
    record->fileSize = facts.size;
    record->hasPassword = hasPassword;
    record->savedTime = facts.savedTime;
    record->writeTime = facts.writeTime;
    return record;
}

// Bottom up, without recursion: each record goes once its children have.
void DiscardBranch(NodeRecord* record)
{
    NodeRecord* at = record;
    while (at) {
        if (at->place.firstChild) {
            at = at->place.firstChild;
            continue;
        }
        NodeRecord* parent = at == record ? nullptr : at->place.parent;
        if (parent)
            Unlink(parent->place, at);
        DiscardRecord(at);
        at = parent;
    }
}

void LinkLast(RecordPlace& owner, NodeRecord* parent, NodeRecord* record)
{
    record->place.parent = parent;
    record->place.previous = owner.lastChild;
    record->place.next = nullptr;
    if (owner.lastChild)
        owner.lastChild->place.next = record;
    else
        owner.firstChild = record;
    owner.lastChild = record;
}

void LinkAfter(RecordPlace& owner, NodeRecord* parent, NodeRecord* previous, NodeRecord* record)
{
    NodeRecord* next = previous ? previous->place.next : owner.firstChild;
    record->place.parent = parent;
    record->place.previous = previous;
    record->place.next = next;
    if (previous)
        previous->place.next = record;
    else
        owner.firstChild = record;
    if (next)
        next->place.previous = record;
    else
        owner.lastChild = record;
}

void Unlink(RecordPlace& owner, NodeRecord* record)
{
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

BookRecord* BookOf(NodeRecord* record)
{
    while (record && record->place.parent)
        record = record->place.parent;
    return AsBook(record);
}

void RecordTitle(const NodeRecord* record, char title[TITLE_BUFFER])
{
    lstrcpynA(title, record->place.title, TITLE_LIMIT);
}

// A title longer than the one the record was made with moves to a block of
// its own, with room for any later rename.
bool SetRecordTitle(NodeRecord* record, const char* title)
{
    size_t length = CutToCharacters(title, RENAME_LIMIT, LocaleExactFold());
    if (!record->ownTitle && length > strlen(record->place.title)) {
        char* block = static_cast<char*>(calloc(RENAME_LIMIT + 1, 1));
        if (!block)
            return false;
        record->place.title = block;
        record->ownTitle = true;
    }
    memcpy(record->place.title, title, length);
    record->place.title[length] = 0;
    return true;
}

// A title longer than the block it is in can hold gets a block of its own,
// never smaller than a rename needs.
bool RestoreRecordTitle(NodeRecord* record, const char* title)
{
    size_t length = KeptTitleLength(title);
    size_t room = record->ownTitle ? RENAME_LIMIT : strlen(record->place.title);
    if (length > room) {
        char* block =
            static_cast<char*>(calloc(length > RENAME_LIMIT ? length + 1 : RENAME_LIMIT + 1, 1));
        if (!block)
            return false;
        if (record->ownTitle)
            free(record->place.title);
        record->place.title = block;
        record->ownTitle = true;
    }
    memcpy(record->place.title, title, length);
    record->place.title[length] = 0;
    return true;
}

// Pre-order, without recursion, never above the branch's own record.
size_t BranchBytes(const NodeRecord* record)
{
    size_t bytes = 0;
    const NodeRecord* at = record;
    while (at) {
        bytes += (at->kind == KIND_BOOK ? sizeof(BookRecord) : sizeof(NodeRecord)) +
                 strlen(at->place.title) + 1 + (at->text ? strlen(at->text) + 1 : 0);
        if (at->place.firstChild) {
            at = at->place.firstChild;
            continue;
        }
        while (at != record && !at->place.next)
            at = at->place.parent;
        at = at == record ? nullptr : at->place.next;
    }
    return bytes;
}

size_t ChildDepth(const NodeRecord* record)
{
    size_t depth = 0;
    for (const NodeRecord* above = record; above && above->kind != KIND_BOOK;
         above = ParentRecord(above))
        depth++;
    return depth;
}
