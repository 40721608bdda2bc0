// Making, linking and freeing the records of the open books. Every text and
// title is a zero-filled heap block of its own.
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

void DiscardRecord(NodeRecord* record)
{
    delete[] record->text;
    free(record->place.title);
    if (BookRecord* book = AsBook(record)) {
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
        SecureZeroMemory(&book->recovery.fileKey, sizeof book->recovery.fileKey);
    }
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

NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text)
{
    NodeRecord* record = static_cast<NodeRecord*>(calloc(1, sizeof(NodeRecord)));
    if (!record || !FillRecord(record, kind, title, text))
        return nullptr;
    return record;
}

BookRecord* NewBookRecord(const char* title, const char* description, const char* filePath,
                          const FileFacts& facts, INT32 hasPassword, const PasswordKey& key)
{
    BookRecord* record = static_cast<BookRecord*>(calloc(1, sizeof(BookRecord)));
    if (!record || !FillRecord(record, KIND_BOOK, title, description))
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

void SetRecordTitle(NodeRecord* record, const char* title)
{
    char cut[RENAME_LIMIT + 1] = {};
    memcpy(cut, title, CutToCharacters(title, RENAME_LIMIT, LocaleExactFold()));
    memcpy(record->place.title, cut, sizeof cut);
}

size_t ChildDepth(const NodeRecord* record)
{
    size_t depth = 0;
    for (const NodeRecord* above = record; above && above->kind != KIND_BOOK;
         above = ParentRecord(above))
        depth++;
    return depth;
}
