// The book model: the records of the open books, and reading and writing
// book files. Nothing here shows a window or knows a tree item; each
// operation returns its outcome, and the book commands (shell/) say what it
// means.
#pragma once

#include "books/records.h"

// ---------------------------------------------------------------------------
// books/loader.cpp: a book file into records
// ---------------------------------------------------------------------------
// The deepest a section or note may lie in its book (0: directly in the
// book). The tree view recurses once per level when it deletes a branch, so
// the loader refuses deeper books as damaged, and no move or copy makes one.
static const size_t kDeepestEntryDepth = 10000;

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
    uint8_t* bytes = NULL;
    DWORD size = 0;
    FileFacts facts = {};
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

// What one write of a book file came to; emptiedFile tells that the file at
// the path had to be emptied to be rewritten in place.
struct WriteOutcome {
    SaveResult result;
    bool emptiedFile;
};

// Writes the book, its tree read from its records, to the file at path.
WriteOutcome SaveBook(const BookRecord& book, const char* path);
// A save writes the new version into the book's name with this added, beside
// the book, and then renames it over the book.
constexpr char NewBookFileExtension[] = ".new";

// Two paths written alike, letter case aside (CompareStringA).
bool SamePathText(const char* one, const char* other);
bool CanOpenForWriting(const char* path);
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
    char tempName[MAX_PATH] = ""; // the previous version's copy, "" when there is none
    char keptCopy[MAX_PATH] = ""; // after a failure: the copy that could not be put back
    SaveResult result = CannotCreate;
};
// Puts the previous version in safety before the file is touched: a copy
// in the temporary folder, or the copy a failed save left of a file it lost.
// False when the copy could not be made.
bool KeepPreviousVersion(const BookRecord& book, SafeSave* save);
// Writes the book over its file. After a failure that emptied or lost the
// file, the previous version goes back; a copy that cannot be put back stays
// (keptCopy), and the book's next save restores from it or removes it.
void SaveBookSafely(const BookRecord& book, SafeSave* save);
