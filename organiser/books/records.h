// The records of the open books: a book's record and below it a record for
// each section and note, linked as the tree shows them, each owning its
// title and its text. They know no window; the tree store (tree/) shows them
// as TreeControl's items.
#pragma once

#include "platform/platform.h"

#include "books/bookcodec.h"

typedef INT32 NodeKind;
enum : INT32 { KIND_NONE = -1, KIND_BOOK = 0, KIND_SECTION = 1, KIND_NOTE = 2 };

struct NodeRecord;
struct RecordBlock;

// Where a record stands among the records, kept by the store: records are
// made only by InsertBookItem, InsertBookRecord and InsertNodeItem,
// reordered only by SortChildren, retitled only by SetItemTitle and freed
// only by DeleteSubtree, whether or not TreeControl shows them. A book has
// no parent; books are linked to each other in the control's order.
struct RecordPlace {
    NodeRecord* parent;
    NodeRecord* firstChild;
    NodeRecord* lastChild;
    NodeRecord* previous;
    NodeRecord* next;
    char* title; // the item's text, at most 258 characters
    UINT rank;   // the place among its siblings after the last sort
};

// Every item's record: its item (NULL while the store does not show it),
// kind, text (a book's description) and place. TreeControl shows a book
// always, and the children of a record only while it is expanded there:
// childrenShown says they have their items.
struct NodeRecord {
    HTREEITEM item;
    bool childrenShown;
    bool ownTitle; // the title has left the record's block for one of its own
    bool ownText;  // so has the text, made by new[]
    // The text came in from a UTF-8 file (Load from file), so Save to file
    // offers UTF-8 first; for this run only.
    bool fromUtf8File;
    // The store of versions holds the text as it is under the name the
    // VersionCache keeps for the record; any new text clears it.
    bool versionKept;
    NodeKind kind;
    RecordBlock* block; // the block the record shares with others; NULL: a heap block of its own
    char* text;
    RecordPlace place;
};

// How many records' edits a book notes between two recovery copies.
constexpr UINT kEditedLimit = 32;
enum : BYTE { EditedTitle = 1, EditedText = 2 };

// A book's record adds what the book knows of its file.
struct BookRecord : NodeRecord {
    char filePath[MAX_PATH];
    BYTE modified;
    INT32 hasPassword;
    PasswordKey passwordKey;
    DWORD fileSize;
    SYSTEMTIME savedTime;
    FILETIME writeTime; // of the file as last read or written; zero when not known
    struct {
        bool changed; // changed since its last recovery copy was written
        bool kept;    // its recovery copy holds this run's changes: a save or a close drops it
        // The key the book's file was last read or written with: a password
        // removed but not saved yet still scrambles the recovery copy.
        PasswordKey fileKey;
        // A whole copy of this run stands, with its journal after it: the
        // next copy may add only what changed to the journal, while the
        // records keep the shape they had then and the key stays.
        bool journalReady;
        UINT copyShape;      // RecordShape() when that copy was taken
        PasswordKey copyKey; // the key it was sealed with
        uint64_t copyHash;   // of its image, which the journal names
        DWORD copySize;
        DWORD journalSize;
        // The records whose title (1) or text (2) changed since, as noted
        // before each change, with the count of changes noted then; more
        // than fit make the next copy a whole one. Each stays until a copy
        // taken after its last change is written.
        UINT changeMark; // counts the changes noted
        UINT editedCount;
        bool tooManyEdits;
        UINT tooManyMark;
        NodeRecord* edited[kEditedLimit];
        BYTE editedWhat[kEditedLimit];
        UINT editedMark[kEditedLimit];
    } recovery;
};

// books/recordgate.cpp: the records read by the recovery writer's thread.
// On the window's thread: holds the records for one reading (false when one
// cannot start), and, before any change, stops a reading under way and
// waits for its end. On the reader's: whether to stop, and the end.
bool HoldRecordsForReading(void);
void ClearRecordsForChange(void);
bool RecordReadingMustStop(void);
void EndRecordReading(void);
// Before a record is made part of a book, moved, sorted or removed: the
// shape of the records changes (RecordShape counts it).
void RecordsReshaped(void);
UINT RecordShape(void);
// Before a record's title (EditedTitle) or text (EditedText) changes: noted
// in its book's record.
void RecordEdited(NodeRecord* record, BYTE what);

// The book record of a book's record, NULL for any other (and for NULL).
inline BookRecord* AsBook(NodeRecord* record)
{
    return record && record->kind == KIND_BOOK ? static_cast<BookRecord*>(record) : nullptr;
}
inline const BookRecord* AsBook(const NodeRecord* record)
{
    return record && record->kind == KIND_BOOK ? static_cast<const BookRecord*>(record) : nullptr;
}

// Titles are read back with a limit of 259 characters (258 and a terminator).
#define TITLE_BUFFER 260
#define TITLE_LIMIT 259
// A title changed in place is cut to this many bytes.
#define RENAME_LIMIT 50
// A note or description holds at most this many bytes ("32 Kb").
#define NOTE_LIMIT 32766

// What a book remembers of its file, to show it and to notice a change.
struct FileFacts {
    DWORD size;
    SYSTEMTIME savedTime; // the last-write time in local time
    FILETIME writeTime;   // the last-write time as the file system keeps it
};

// A section's or note's record with its title (cut to 258 bytes of whole
// characters) and a copy of the text (an empty one too; none for NULL),
// linked nowhere. NULL, with nothing left behind, when memory runs out.
NodeRecord* NewNodeRecord(NodeKind kind, const char* title, const char* text);
// Records made one after another, as a load makes them, lie side by side in
// shared blocks that grow as the run goes on: one allocation for many
// records, each block freed with the last of its records, wherever the
// records have gone meanwhile.
struct RecordRun {
    RecordBlock* block = nullptr; // the one being filled
    size_t nextSize = 0;          // of the next block
};
// The same in the run, for a text of textLength bytes, known already.
NodeRecord* NewNodeRecord(RecordRun* run, NodeKind kind, const char* title, const char* text,
                          size_t textLength);
// A book's record, not modified, linked nowhere; NULL when memory runs out.
BookRecord* NewBookRecord(const char* title, const char* description, const char* filePath,
                          const FileFacts& facts, INT32 hasPassword, const PasswordKey& key);
// Gives the record text, a block made by new[] that it then owns, in place
// of its text (which it frees).
void ReplaceRecordText(NodeRecord* record, char* text);
// Frees the record, its title and its text (and wipes a book's key); it must
// be linked nowhere, or unlinked first.
void DiscardRecord(NodeRecord* record);
// Frees the record with every record below it; for a book linked nowhere.
void DiscardBranch(NodeRecord* record);

// Appends the record as the last of the records owner holds, parent (NULL
// for a book) its parent.
void LinkLast(RecordPlace& owner, NodeRecord* parent, NodeRecord* record);
// Puts the record among the records owner holds right after previous (as
// the first when previous is NULL), parent its parent.
void LinkAfter(RecordPlace& owner, NodeRecord* parent, NodeRecord* previous, NodeRecord* record);
// Takes the record out of the records owner holds.
void Unlink(RecordPlace& owner, NodeRecord* record);

// A record's first child, next sibling and parent (NULL where there is none).
NodeRecord* FirstChildRecord(const NodeRecord* record);
NodeRecord* NextSiblingRecord(const NodeRecord* record);
NodeRecord* ParentRecord(const NodeRecord* record);
// The book the record belongs to (the record itself for a book; NULL for none).
BookRecord* BookOf(NodeRecord* record);
// The record's title (at most 258 characters) into title.
void RecordTitle(const NodeRecord* record, char title[TITLE_BUFFER]);
// Sets the title, cut to RENAME_LIMIT bytes of whole characters; false, with
// the title as it was, when it needed memory and none was left.
bool SetRecordTitle(NodeRecord* record, const char* title);
// Gives the record back a title it had, whole (at most 258 bytes, as a book
// file may hold); false, with the title as it was, when memory ran out.
bool RestoreRecordTitle(NodeRecord* record, const char* title);
// The bytes the records of the branch take, with their titles and texts.
size_t BranchBytes(const NodeRecord* record);
// Calls visit(record, index) for the book (index 0) and each record below
// it in tree order, each section before its children, until visit returns
// false; walks by the records' own links, with no memory of its own.
template <class Visit> void WalkBookRecords(NodeRecord* book, Visit visit)
{
    uint32_t index = 0;
    for (NodeRecord* at = book; at;) {
        if (!visit(at, index++))
            return;
        if (at->place.firstChild) {
            at = at->place.firstChild;
            continue;
        }
        while (at != book && !at->place.next)
            at = at->place.parent;
        at = at == book ? nullptr : at->place.next;
    }
}

// How deep the record's children lie in its book: 0 for a book's.
size_t ChildDepth(const NodeRecord* record);
