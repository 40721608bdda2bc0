// The book model: the records of the open books, and reading and writing
// book files. Nothing here shows a window or knows a tree item; each
// operation returns its outcome, and the book commands (shell/) say what it
// means.
#pragma once

#include "books/records.h"
#include "books/savenames.h"
#include "books/versionstore.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// no record left, when it cannot be read whole. The image's pages go back to
// the system as the records take in what they hold: afterwards the image is
// only to be freed.
LoadResult ReadBookRecords(BookImage* image, const char* path, const PasswordKey& key,
                           BookRecord** book);
bool ReadFileFacts(HANDLE file, FileFacts* facts);

// ---------------------------------------------------------------------------
// books/booklabels.cpp: files named after a book's path, each with a label
// beside it that names the book
// ---------------------------------------------------------------------------
// A copy of something of a book's, and its label.
struct LabelledFiles {
    char copy[MAX_PATH];
    char label[MAX_PATH];
};
// How the names are made: name(bookPath, attempt, extension, name), with
// the copy's extension or the label's.
struct LabelScheme {
    void (*name)(const char* bookPath, unsigned attempt, const char* extension, char* name);
    const char* copyExtension;
    const char* labelExtension;
};
// The identity of a book file as a copy was made from it: its size and
// last-write time as read, and, when it could be had, a hash of its bytes
// (books/contenthash.h).
struct SourceIdentity {
    DWORD size;
    FILETIME writeTime;
    uint64_t hash;
    bool hashKnown;
};
// What a label says: the book's path, and for a recovery copy the identity
// of the book file the copy was made from (hasSource).
struct BookLabel {
    char bookPath[MAX_PATH];
    bool hasSource;
    SourceIdentity source;
};
// False when the label cannot be read or says nothing sound.
bool ReadBookLabel(const char* labelPath, BookLabel* label);
bool LabelNamesBook(const char* labelPath, const char* bookPath);
// Written as a book is: a new file, flushed, then one rename.
bool WriteBookLabel(const char* labelPath, const BookLabel& label);
// The files in folder whose label names the book (*labelled), or else the
// first names with neither a label nor a copy; false when none is free.
bool FindLabelledFiles(const char* folder, const char* bookPath, const LabelScheme& scheme,
                       LabelledFiles* files, bool* labelled);
// Removes the copy and its label, and the new files a write of either left.
void DeleteLabelledFiles(const LabelledFiles& files);
// Removes the file and the new file a write of it left.
void DeleteWithNewFile(const char* path);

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
// temporary folder under a name KeptCopyFileName gives, with a label beside
// it that names the book: the files whose label names the book (*labelled),
// or the first free names; false when the folder's path leaves no room for
// them, or no name is free.
bool FindKeptFiles(const char* path, LabelledFiles* files, bool* labelled);
// The kept copy's path from FindKeptFiles, whether or not it is there.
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
// The kept copy of a book's previous version, when there is one whose label
// names the book; false else.
bool FindKeptCopy(const char* path, char keptPath[MAX_PATH]);
// Removes the book's kept copy and its label; another book's stay.
void RemoveKeptCopy(const char* path);
// The new file beside the book that a save made (empty, or starting as a
// book file does) and that never took the book's place; the book itself is
// as it was, since only a rename would have changed it.
void RemoveNewBookFile(const char* path);
// The book loaded whole: its kept copy goes, and so does the new file.
void RemoveSaveLeftovers(const char* path);

// ---------------------------------------------------------------------------
// books/recoverycopy.cpp, books/recoverywriter.cpp: recovery copies of the
// books' unsaved state
// ---------------------------------------------------------------------------
// A book's recovery copy and, beside it, the text that names the book's
// path and the identity of the book file the copy was made from, and the
// journal of the changes made after the copy; under the names
// RecoveryFileName gives in the recovery folder.
struct RecoveryFiles : LabelledFiles {
    char journal[MAX_PATH];
};
// The recovery folder, %LOCALAPPDATA%\Quillory\Recovery, made when missing;
// false when it is not there and cannot be made (folder then names it, or
// is empty when not even its name can be had).
bool RecoveryFolder(char folder[MAX_PATH]);
// The files of the book at path: the ones whose label names it, or else the
// first names no other book's label has taken. False when the folder cannot
// be had, or no name is free.
bool FindRecoveryFiles(const char* path, RecoveryFiles* files);
// The book at path has a recovery copy: its files, and when it was written.
bool FindRecoveryCopy(const char* path, RecoveryFiles* files, FILETIME* written);
// Where a recovery copy stands against the book file as it is now.
enum RecoveryStanding {
    CopyOverSameFile,    // the file holds what the copy was made from
    CopyOverChangedFile, // the file has changed since the copy was made from it
    CopyOverGoneFile,    // the file is not there
    CopyAddsNothing      // the file holds the copy's very bytes: a save wrote them
};
struct RecoveryCopy {
    RecoveryFiles files;
    FILETIME written; // when the copy, or the last change its journal adds, was written
    bool journalled;  // the journal adds changes to the copy
    RecoveryStanding standing;
    bool hasSource; // the label names the identity of the file the copy was made from
    SourceIdentity source;
};
// The recovery copy of the book at path and where it stands; false when
// there is none.
bool JudgeRecoveryCopy(const char* path, RecoveryCopy* copy);
// Removes the copy, its label and what a write of it cut short left.
void DeleteRecoveryFiles(const RecoveryFiles& files);
// At start, before any copy is written: what writes cut short by the end of
// the program left (a new file of a copy or a label, a label whose copy was
// never whole) holds nothing the user could get back, and goes.
void RemoveCutRecoveryWrites(void);
// The book paths the labels in the recovery folder name, and the copies
// whose label is missing or unreadable (unknown).
struct RecoveryListing {
    std::vector<std::string> books;
    std::vector<std::string> unknown;
};
RecoveryListing ListRecoveryCopies(void);

// One change a journal holds: the record at index (in the order the
// copy's records are walked, the book's own 0) takes a new title, a new
// text or both.
struct RecoveryEdit {
    const NodeRecord* record = nullptr; // while the edit is written: whose index to find
    uint32_t index = 0;
    bool hasTitle = false;
    bool hasText = false;
    std::string title;
    std::string text;
};

// books/recoveryjournal.cpp: the journal beside a recovery copy. It names
// the copy it follows by the hash of the copy's image, and holds edits, each
// whole or not at all (a write cut short leaves an end that is passed over),
// scrambled with the copy's key.
// A new empty journal after the copy whose image has the hash; its size
// into *size.
bool StartRecoveryJournal(const char* path, uint64_t copyHash, DWORD* size);
// Adds the edits to the journal that follows the copy with the hash; its
// size after them into *size. False, with the journal as it was, when it
// names another copy or cannot be written.
bool AppendRecoveryJournal(const char* path, uint64_t copyHash,
                           const std::vector<RecoveryEdit>& edits, const PasswordKey& key,
                           DWORD* size);
// The hash of a recovery copy's image (the file but its byte counts).
bool HashRecoveryCopy(const char* copyPath, uint64_t* hash);
// The journal beside the copy follows it and holds at least one edit.
bool JournalAddsToCopy(const RecoveryFiles& files);
// Reads the journal beside the copy and makes its edits in the book read
// from the copy, with the key the copy opened with. A journal that names
// another copy adds nothing; false when memory for an edit ran out.
bool ApplyRecoveryJournal(const RecoveryFiles& files, BookRecord* book);

// One recovery copy to write, taken on the window's thread: a whole copy,
// the book's records then read on the writer's thread while the window's
// holds them still, or the edits since the last whole copy for the
// journal, their texts taken now; with the key, the files and the identity
// of the book's file.
struct RecoveryJob {
    const BookRecord* book = nullptr;
    const NodeRecord* pending = nullptr; // the record whose text pendingText stands in for
    std::string pendingText;
    bool whole = true;
    std::vector<RecoveryEdit> edits;
    UINT shape = 0;        // RecordShape() when taken
    UINT changeMark = 0;   // the book's changeMark when taken
    uint64_t copyHash = 0; // a whole copy's image's, or that of the copy the journal follows
    DWORD copySize = 0;
    DWORD journalSize = 0; // after the write
    bool stopped = false;  // the records changed before they were read: nothing was written
    bool rejected = false; // the journal could not take the edits: a whole copy is next
    PasswordKey key = {};
    char bookPath[MAX_PATH] = "";
    SourceIdentity source = {}; // of the book file the records were read from (or last written to)
    RecoveryFiles files = {};
    SaveResult result = CannotCreate;

    RecoveryJob() = default;
    ~RecoveryJob();
    RecoveryJob(const RecoveryJob&) = delete;
    RecoveryJob& operator=(const RecoveryJob&) = delete;
};
// Takes what the book's next copy needs: a whole copy when no copy of this
// run stands, the records' shape or the key changed since it, or the
// journal has grown long; else the edits noted since, with the pending
// text standing in for the text of the pending record (none: NULL).
// CannotCreate when the recovery folder cannot be had.
SaveResult PrepareRecoveryJob(const BookRecord& book, const NodeRecord* pending,
                              std::string_view pendingText, RecoveryJob* job);
// Reads the held records (and ends the reading), then writes the label
// when it does not name the book and its file's identity yet (hashing the
// file while its identity is still the one the records were read from),
// and then a whole copy, a new file that takes the copy's place in one
// rename, with a new journal after it; or the edits into the journal. The
// outcome also goes into job->result. Runs on the writer's thread.
SaveResult WriteRecoveryJob(RecoveryJob* job);

// Writes one job at a time on a thread of its own, so that the program goes
// on meanwhile; done(context) is called on that thread when the job is
// written.
class RecoveryWriter {
  public:
    typedef void (*Done)(void* context);
    RecoveryWriter() = default;
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Holds the records for the job's reading and starts it; false, with
    // the job still the caller's and the records free, while one is under
    // way or when no thread can be started.
    bool Start(RecoveryJob* job, Done done, void* context);
    bool Busy() const
    {
        return thread_ != nullptr;
    }
    // Waits for the job under way and hands it back (NULL when none).
    RecoveryJob* Finish();

  private:
    static DWORD WINAPI Run(void* parameter);
    HANDLE thread_ = nullptr;
    RecoveryJob* job_ = nullptr;
    Done done_ = nullptr;
    void* context_ = nullptr;
};

// ---------------------------------------------------------------------------
// books/versionkeep.cpp: earlier versions of the open books, in the store of
// versions (books/versionstore.h) under VersionStoreFolder
// ---------------------------------------------------------------------------
// The names under which the store of versions holds the records' texts, as
// the last version or recorded state made them, so that a save hashes only
// the texts changed since. A name counts only for the key it was made with.
class VersionCache {
  public:
    VersionCache() = default;
    ~VersionCache();
    VersionCache(const VersionCache&) = delete;
    VersionCache& operator=(const VersionCache&) = delete;
    // NULL when the record's text has changed since, or was never named;
    // else the name, and the text's length into length (no need to measure
    // a text that did not change).
    const ObjectId* Find(const NodeRecord* record, const PasswordKey& key, size_t* length) const;
    void Remember(NodeRecord* record, const ObjectId& id, size_t length, const PasswordKey& key);

  private:
    struct Known {
        ObjectId id;
        size_t length;
        size_t key; // in keys_
    };
    std::unordered_map<const NodeRecord*, Known> known_;
    std::vector<PasswordKey> keys_;
};

// A save of the book over its file, as the store of versions sees it: the
// state the save replaces kept first, the state it writes drafted, and the
// draft written once the file is.
struct SaveVersioning {
    FileStateDraft draft;
    std::string path, temporary; // the draft's files, full paths
    bool drafted = false;
};
enum class KeepOutcome { Kept, NotKept, NoMemory };
// Before the save: keeps the file's state as the book's newest version (the
// state the last save recorded when the file is still as that save left
// it, else the file read with the key it was last read or written with;
// capBytes 0 takes the default cap), then takes the texts of the state the
// save writes into the store. NotKept when there was no readable file, or
// the store could not be written: the save goes on. NoMemory: it should not.
KeepOutcome PrepareVersionsForSave(const BookRecord& book, uint64_t capBytes, VersionCache* cache,
                                   SaveVersioning* versioning);
// After the save wrote the file: records its state with its size and time.
// Needs no memory, so a save that succeeded stays one.
void FinishVersionsAfterSave(const BookRecord& book, SaveVersioning* versioning);
// The book's state as its records hold it now, with the key its file had.
bool KeepRecordsVersion(const BookRecord& book, uint64_t capBytes, VersionCache* cache);
// The versions of the book at path, oldest first.
std::vector<VersionInfo> ListBookVersions(const char* path);
bool VersionNeedsPassword(const char* path, uint32_t number);
// Version number of the book at path as a book's record linked nowhere,
// under title (NULL: the version's own name) and with filePath as its file;
// no record is left on a failure.
VersionResult ReadVersionRecords(const char* path, uint32_t number, const PasswordKey& key,
                                 const char* title, const char* filePath, BookRecord** book);
VersionResult DeleteBookVersion(const char* path, uint32_t number);
// Now, in the store's units (FILETIME, UTC).
uint64_t VersionClockNow(void);
