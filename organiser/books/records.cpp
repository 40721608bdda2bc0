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
    ClearRecordsForChange();
    if (record->ownText)
        delete[] record->text;
    if (record->ownTitle)
        free(record->place.title);
    if (BookRecord* book = AsBook(record)) {
        SecureZeroMemory(&book->passwordKey, sizeof book->passwordKey);
        SecureZeroMemory(&book->recovery.fileKey, sizeof book->recovery.fileKey);
        SecureZeroMemory(&book->recovery.copyKey, sizeof book->recovery.copyKey);
    }
    free(record);
}

NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text)
{
    return static_cast<NodeRecord*>(NewRecordBlock(sizeof(NodeRecord), kind, title, text));
}

void ReplaceRecordText(NodeRecord* record, char* text)
{
    RecordEdited(record, EditedText);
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
    RecordsReshaped();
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
    RecordsReshaped();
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
    RecordEdited(record, EditedTitle);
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
