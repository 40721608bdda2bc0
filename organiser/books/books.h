// The book model: the records of the open books, and reading and writing
// book files. Nothing here shows a window or knows a tree item; each
// operation returns its outcome, and the book commands (shell/) say what it
// means.
#pragma once

#include "books/records.h"
#include "books/savenames.h"

// ---------------------------------------------------------------------------
// books/loader.cpp: a book file into records
// ---------------------------------------------------------------------------
enum LoadResult {
    Loaded,
    LoadCannotOpen,
    LoadDamaged,
    LoadNoMemory,
    LoadReadFailed,
    LoadCancelled
};

// A whole book file in memory, as read.
struct BookImage {
    uint8_t* bytes = nullptr;
    DWORD size = 0;
    FileFacts facts = {};
    // The file was not there, or too short to be a book: a copy kept by a
    // save cut short may stand in for it.
    bool lost = false;
};
// Reads the whole file into a new zeroed buffer and closes it; Loaded, or why not.
LoadResult ReadBookImage(const char* path, BookImage* image);
void FreeBookImage(BookImage* image);
// LoadDamaged when the header or the table does not frame the file.
LoadResult CheckBookFrame(const BookImage& image);
bool BookNeedsPassword(const BookImage& image);
// Unscrambles the body with the key; false, with the image as it was, when
// the byte counts do not match.
bool UnlockBookImage(BookImage* image, const PasswordKey& key);
// The book's record with its sections and notes from an unlocked image,
// linked nowhere; the book's file is path. LoadDamaged or LoadNoMemory, with
// no record left, when it cannot be read whole.
LoadResult ReadBookRecords(const BookImage& image, const char* path, const PasswordKey& key,
                           BookRecord** book);
bool ReadFileFacts(HANDLE file, FileFacts* facts);

// ---------------------------------------------------------------------------
// books/saver.cpp and books/safereplace.cpp
// ---------------------------------------------------------------------------
enum SaveResult { Saved = 1, CannotCreate = 0, NoMemory = 2, WriteFailed = -1 };

// How a book file is written. A new file beside the book, made under a name
// no other file has (CREATE_NEW), that then takes the book's place in one
// rename; where none can be made there (no room in the path, no right to
// make files), the book itself is rewritten; a file already there under the
// new file's name, which the organiser did not make, is never touched.
enum BookFileRoute { RouteBeside, RouteInPlace, RouteTaken };
BookFileRoute ChooseBookFileRoute(const char* path);
// Writes the book, its tree read from its records, to the file at path by
// the route (by the one ChooseBookFileRoute gives, without it).
SaveResult SaveBook(const BookRecord& book, const char* path, BookFileRoute route);
SaveResult SaveBook(const BookRecord& book, const char* path);

// Two paths written alike, letter case aside (CompareStringA).
bool SamePathText(const char* one, const char* other);
bool CanOpenForWriting(const char* path);
// The copy of the book that a rewrite in place takes first lies in the
// temporary folder under the name KeptCopyFileName gives; false when the
// folder's path leaves no room for it.
bool KeptCopyPath(const char* path, char keptPath[MAX_PATH]);
bool MakeTempCopy(const char* path, char tempName[MAX_PATH]);
bool RestoreTempCopy(const char* tempName, const char* path);
// The size and times of the book's file as they are now, into its record.
void RefreshFileFacts(BookRecord* record);

// Whether the book's file may be overwritten: a new file, one that can be,
// one that cannot be written (or whose state cannot be read), one changed by
// another program since the book last read or wrote it.
enum OverwriteCheck {
    OverwriteNewFile,
    OverwriteReady,
    OverwriteNotWritable,
    OverwriteChangedElsewhere
};
OverwriteCheck CheckOverwrite(const BookRecord& book);

// One save of a book over its own file.
struct SafeSave {
    BookFileRoute route = RouteBeside;
    bool copied = false;          // the previous version is in the kept copy
    char keptCopy[MAX_PATH] = ""; // after a failure: the copy that could not be put back
    SaveResult result = CannotCreate;
};
// Only a rewrite in place puts the previous version at risk, so only it
// takes a copy first, into the kept copy. False when that copy could not be
// made.
bool KeepPreviousVersion(const BookRecord& book, SafeSave* save);
// Writes the book over its file. After a failure that left no book file, the
// kept copy goes back; one that cannot be put back stays (keptCopy) until
// the book is written whole, and goes back should the next save fail too.
void SaveBookSafely(const BookRecord& book, SafeSave* save);

// ---------------------------------------------------------------------------
// books/saveleftovers.cpp: what a save cut short left, found when its book opens
// ---------------------------------------------------------------------------
// The kept copy of a book's previous version, when there is one; false else.
bool FindKeptCopy(const char* path, char keptPath[MAX_PATH]);
// The book loaded whole: its kept copy goes, and so does a new file beside
// it that a save made (empty, or starting as a book file does).
void RemoveSaveLeftovers(const char* path);
