// Making, linking and freeing the records of the open books. A record and
// its title are one zero-filled heap block, the text a block of its own; a
// book of a million notes is mostly these blocks, so they carry no room to
// spare.
#include "books/records.h"

#include "platform/codepage.h"

#include <stdlib.h>
#include <string.h>

#include <new>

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

// The length of a title as the record keeps it: at most 258 bytes of whole
// characters.
static size_t KeptTitleLength(const char* title)
{
    return CutToCharacters(title, TITLE_LIMIT - 1, LocaleExactFold());
}

// A record of size bytes with the title right behind it, in one block.
static void* NewRecordBlock(size_t size, const char* title)
{
    size_t length = KeptTitleLength(title);
    char* block = static_cast<char*>(calloc(1, size + length + 1));
    if (!block)
        return nullptr;
    NodeRecord* record = reinterpret_cast<NodeRecord*>(block);
    record->place.title = block + size;
    memcpy(record->place.title, title, length);
    return block;
}

void DiscardRecord(NodeRecord* record)
{
    delete[] record->text;
    if (record->ownTitle)
        free(record->place.title);
    if (BookRecord* book = AsBook(record)) {
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
        SecureZeroMemory(&book->recovery.fileKey, sizeof book->recovery.fileKey);
    }
    free(record);
}

// The parts both records share: kind and a text of their own (an empty one
// too; none for NULL). False, with the record freed, when memory for the
// copy runs out.
static bool FillRecord(NodeRecord* record, NodeKind kind, const char* text)
{
    record->kind = kind;
    if (text)
        record->text = CopyText(text);
    if (!text || record->text)
        return true;
    DiscardRecord(record);
    return false;
}

NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = static_cast<NodeRecord*>(NewRecordBlock(sizeof(NodeRecord), title));
    if (!record || !FillRecord(record, kind, text))
        return nullptr;
    return record;
}

BookRecord* NewBookRecord(const char* title, const char* description, const char* filePath,
                          const FileFacts& facts, INT32 hasPassword, const PasswordKey& key)
{
    BookRecord* record = static_cast<BookRecord*>(NewRecordBlock(sizeof(BookRecord), title));
    if (!record || !FillRecord(record, KIND_BOOK, description))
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

size_t ChildDepth(const NodeRecord* record)
{
    size_t depth = 0;
    for (const NodeRecord* above = record; above && above->kind != KIND_BOOK;
         above = ParentRecord(above))
        depth++;
    return depth;
}
