// Making, linking and freeing the records of the open books. A record, its
// title and its text are one zero-filled heap block, or lie together in a
// block shared with the records read beside them; a book of a million
// notes is mostly these, so they carry no room to spare. A stored edit, and
// a rename longer than the title, take blocks of their own.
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

// The bytes a record of size bytes of the kind takes with its title and
// its text of textLength bytes (an empty one too; none for NULL).
static size_t RecordBytes(size_t size, const char* title, const char* text, size_t textLength)
{
    return size + KeptTitleLength(title) + 1 + (text ? textLength + 1 : 0);
}

// Fills a zeroed block of RecordBytes with the record, the title right
// behind it, then the text.
static void FillRecord(char* block, size_t size, NodeKind kind, const char* title, const char* text,
                       size_t textLength)
{
    size_t titleLength = KeptTitleLength(title);
    NodeRecord* record = reinterpret_cast<NodeRecord*>(block);
    record->kind = kind;
    record->place.title = block + size;
    memcpy(record->place.title, title, titleLength);
    if (text) {
        record->text = record->place.title + titleLength + 1;
        memcpy(record->text, text, textLength);
    }
}

static void* NewRecordBlock(size_t size, NodeKind kind, const char* title, const char* text,
                            size_t textLength)
{
    char* block = static_cast<char*>(calloc(1, RecordBytes(size, title, text, textLength)));
    if (block)
        FillRecord(block, size, kind, title, text, textLength);
    return block;
}

// A shared block: how many records in it are alive, and how much of it is
// taken, this header included. The records follow, each at a multiple of 8.
struct RecordBlock {
    size_t live;
    size_t used;
    size_t size;
};

constexpr size_t kRecordAlignment = 8;
constexpr size_t kFirstRecordBlock = 16 * 1024;
// From this size up the heap takes a block straight from the system, zero
// already, and gives it back when it is freed.
constexpr size_t kLargestRecordBlock = 1024 * 1024;
constexpr size_t kRecordBlockHeader =
    (sizeof(RecordBlock) + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;

static size_t Aligned(size_t bytes)
{
    return (bytes + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

// Room for bytes in the run's block, or in a new one; NULL when memory ran
// out.
static char* TakeFromRun(RecordRun* run, size_t bytes)
{
    RecordBlock* block = run->block;
    if (!block || block->size - block->used < bytes) {
        size_t size = run->nextSize ? run->nextSize : kFirstRecordBlock;
        while (size - kRecordBlockHeader < bytes)
            size *= 2;
        block = static_cast<RecordBlock*>(calloc(1, size));
        if (!block)
            return nullptr;
        block->used = kRecordBlockHeader;
        block->size = size;
        run->block = block;
        run->nextSize = size < kLargestRecordBlock ? size * 2 : size;
    }
    char* at = reinterpret_cast<char*>(block) + block->used;
    block->used += bytes;
    block->live++;
    return at;
}

NodeRecord* NewNodeRecord(RecordRun* run, NodeKind kind, const char* title, const char* text,
                          size_t textLength)
{
    size_t bytes = Aligned(RecordBytes(sizeof(NodeRecord), title, text, textLength));
    char* at = TakeFromRun(run, bytes);
    if (!at)
        return nullptr;
    FillRecord(at, sizeof(NodeRecord), kind, title, text, textLength);
    NodeRecord* record = reinterpret_cast<NodeRecord*>(at);
    record->block = run->block;
    return record;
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
    if (!record->block)
        free(record);
    else if (--record->block->live == 0)
        free(record->block);
}

NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text)
{
    return static_cast<NodeRecord*>(
        NewRecordBlock(sizeof(NodeRecord), kind, title, text, text ? strlen(text) : 0));
}

void ReplaceRecordText(NodeRecord* record, char* text)
{
    RecordEdited(record, EditedText);
    if (record->ownText)
        delete[] record->text;
    record->text = text;
    record->ownText = true;
    record->versionKept = false;
}

BookRecord* NewBookRecord(const char* title, const char* description, const char* filePath,
                          const FileFacts& facts, INT32 hasPassword, const PasswordKey& key)
{
    BookRecord* record = static_cast<BookRecord*>(NewRecordBlock(
        sizeof(BookRecord), KIND_BOOK, title, description, description ? strlen(description) : 0));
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

void LinkAfter(RecordPlace& owner, NodeRecord* parent, NodeRecord* previous, NodeRecord* record)
{
    RecordsReshaped();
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

// A title longer than the block it is in can hold gets a block of its own,
// never smaller than a rename needs.
bool RestoreRecordTitle(NodeRecord* record, const char* title)
{
    RecordEdited(record, EditedTitle);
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

size_t BranchBytes(const NodeRecord* record)
{
    size_t bytes = 0;
    WalkBookRecords(const_cast<NodeRecord*>(record), [&](const NodeRecord* at, uint32_t) {
        bytes += (at->kind == KIND_BOOK ? sizeof(BookRecord) : sizeof(NodeRecord)) +
                 strlen(at->place.title) + 1 + (at->text ? strlen(at->text) + 1 : 0);
        return true;
    });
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
