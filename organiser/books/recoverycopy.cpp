// Recovery copies: the whole unsaved state of a book, written now and then
// to a folder of the user's own, in the book file format and with the
// book's key, so that the next start can offer what the end of the program
// (a crash, a kill, a power cut) would otherwise have lost. The book's own
// file is never touched here.
#include "books/books.h"
#include "books/bookwriter.h"
#include "books/contenthash.h"
#include "books/versionfiles.h"

#include "platform/owners.h"

#include <algorithm>
#include <new>

static const char RecoverySubfolder[] = "\\Quillory\\Recovery";
static const LabelScheme RecoveryScheme = {RecoveryFileName, RecoveryCopyExtension,
                                           RecoveryLabelExtension};
// The piece of a file read at a time to hash it or compare it.
static const DWORD kReadPiece = 256 * 1024;

static bool IsFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static bool MakeFolder(const char* path)
{
    return CreateDirectoryA(path, nullptr) || IsFolder(path);
}

bool RecoveryFolder(char folder[MAX_PATH])
{
    folder[0] = 0;
    char base[MAX_PATH];
    if (!LocalDataFolder(base))
        return false;
    // Room for a name and the extension of the new file a write makes.
    size_t longest =
        strlen(base) + sizeof RecoverySubfolder + kRecoveryNameSize + sizeof NewBookFileExtension;
    if (longest > MAX_PATH)
        return false;
    char parent[MAX_PATH];
    wsprintfA(parent, "%s\\Quillory", base);
    wsprintfA(folder, "%s%s", base, RecoverySubfolder);
    return MakeFolder(parent) && MakeFolder(folder);
}

static bool LookUpFiles(const char* path, RecoveryFiles* files, bool* labelled)
{
    *labelled = false;
    char folder[MAX_PATH];
    if (!RecoveryFolder(folder) ||
        !FindLabelledFiles(folder, path, RecoveryScheme, files, labelled))
        return false;
    // The copy's name with the journal's extension.
    lstrcpyA(files->journal, files->copy);
    lstrcpyA(files->journal + strlen(files->journal) - strlen(RecoveryCopyExtension),
             RecoveryJournalExtension);
    return true;
}

bool FindRecoveryFiles(const char* path, RecoveryFiles* files)
{
    bool labelled;
    return LookUpFiles(path, files, &labelled);
}

bool FindRecoveryCopy(const char* path, RecoveryFiles* files, FILETIME* written)
{
    bool labelled;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!LookUpFiles(path, files, &labelled) || !labelled ||
        !GetFileAttributesExA(files->copy, GetFileExInfoStandard, &data))
        return false;
    *written = data.ftLastWriteTime;
    return true;
}

static HANDLE OpenToRead(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The size and last-write time of the open file; false for a file of 4 GB
// or more, which no book is.
static bool IdentityOf(HANDLE file, SourceIdentity* identity)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information) || information.nFileSizeHigh)
        return false;
    identity->size = information.nFileSizeLow;
    identity->writeTime = information.ftLastWriteTime;
    return true;
}

static bool SameSizeAndTime(const SourceIdentity& one, const SourceIdentity& other)
{
    return one.size == other.size && CompareFileTime(&one.writeTime, &other.writeTime) == 0;
}

// Feeds every byte of the open file to each reader, a piece at a time;
// false when a read fails or a reader stops.
template <class Reader> static bool ReadPieces(HANDLE file, Reader reader)
{
    uint8_t* piece = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, kReadPiece);
    if (!piece)
        return false;
    bool whole = true;
    for (DWORD read = 0;;) {
        if (!ReadFile(file, piece, kReadPiece, &read, nullptr)) {
            whole = false;
            break;
        }
        if (read == 0 || !reader(piece, read)) {
            whole = whole && read == 0;
            break;
        }
    }
    HeapFree(GetProcessHeap(), 0, piece);
    return whole;
}

// The hash of the file's bytes, when the file is still the one identity
// names, before and after the reading.
static bool HashFile(const char* path, const SourceIdentity& identity, uint64_t* hash)
{
    FileHandle file(OpenToRead(path));
    SourceIdentity before, after;
    if (!file.IsOpen() || !IdentityOf(file.Get(), &before) || !SameSizeAndTime(before, identity))
        return false;
    ContentHash content;
    bool read = ReadPieces(file.Get(), [&](const uint8_t* bytes, DWORD size) {
        content.Add(bytes, size);
        return true;
    });
    if (!read || !IdentityOf(file.Get(), &after) || !SameSizeAndTime(after, identity))
        return false;
    *hash = content.Value();
    return true;
}

// Both files hold the very same bytes.
static bool SameBytes(const char* one, const char* other)
{
    FileHandle first(OpenToRead(one)), second(OpenToRead(other));
    SourceIdentity firstIdentity, secondIdentity;
    if (!first.IsOpen() || !second.IsOpen() || !IdentityOf(first.Get(), &firstIdentity) ||
        !IdentityOf(second.Get(), &secondIdentity) || firstIdentity.size != secondIdentity.size)
        return false;
    uint8_t* theirs = (uint8_t*)HeapAlloc(GetProcessHeap(), 0, kReadPiece);
    if (!theirs)
        return false;
    bool same = ReadPieces(first.Get(), [&](const uint8_t* bytes, DWORD size) {
        DWORD read = 0;
        return ReadFile(second.Get(), theirs, size, &read, nullptr) && read == size &&
               memcmp(bytes, theirs, size) == 0;
    });
    HeapFree(GetProcessHeap(), 0, theirs);
    return same;
}

// A file whose state cannot be read (a drive not there now) is not taken
// for gone, nor for changed: the copy is offered as it would be over it.
static RecoveryStanding StandingOf(const char* path, const RecoveryCopy& copy)
{
    WIN32_FILE_ATTRIBUTE_DATA now;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &now)) {
        DWORD error = GetLastError();
        bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return gone ? CopyOverGoneFile : CopyOverSameFile;
    }
    if (!copy.journalled && SameBytes(path, copy.files.copy))
        return CopyAddsNothing;
    if (!copy.hasSource)
        return CopyOverSameFile;
    SourceIdentity identity = {now.nFileSizeLow, now.ftLastWriteTime, 0, false};
    if (now.nFileSizeHigh == 0 && SameSizeAndTime(identity, copy.source))
        return CopyOverSameFile;
    // Only the time moved (a clock, a sync tool, a restore): the bytes tell.
    uint64_t hash;
    if (copy.source.hashKnown && HashFile(path, identity, &hash) && hash == copy.source.hash &&
        identity.size == copy.source.size)
        return CopyOverSameFile;
    return CopyOverChangedFile;
}

bool JudgeRecoveryCopy(const char* path, RecoveryCopy* copy)
{
    *copy = RecoveryCopy();
    BookLabel label;
    if (!FindRecoveryCopy(path, &copy->files, &copy->written) ||
        !ReadBookLabel(copy->files.label, &label))
        return false;
    copy->hasSource = label.hasSource;
    copy->source = label.source;
    copy->journalled = JournalAddsToCopy(copy->files);
    WIN32_FILE_ATTRIBUTE_DATA journal;
    if (copy->journalled &&
        GetFileAttributesExA(copy->files.journal, GetFileExInfoStandard, &journal))
        copy->written = journal.ftLastWriteTime;
    copy->standing = StandingOf(path, *copy);
    return true;
}

void DeleteRecoveryFiles(const RecoveryFiles& files)
{
    DeleteWithNewFile(files.journal);
    DeleteLabelledFiles(files);
}

// "QYR" and eight digits, then the extension: one of the recovery folder's
// own names.
static bool IsRecoveryName(const char* name, const char* extension)
{
    size_t length = strlen(name), stem = kRecoveryNameSize - sizeof RecoveryCopyExtension;
    return length == stem - 1 + strlen(extension) && _strnicmp(name, "QYR", 3) == 0 &&
           lstrcmpiA(name + stem - 1, extension) == 0;
}

// Calls found(folder, name) for each file of the recovery folder whose name
// is one of its own with the extension.
template <class Found> static void EachRecoveryFile(const char* extension, Found found)
{
    char folder[MAX_PATH], pattern[MAX_PATH];
    if (!RecoveryFolder(folder))
        return;
    wsprintfA(pattern, "%s\\QYR*", folder);
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsRecoveryName(entry.cFileName, extension))
            found(folder, entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

// The new files of the copies, labels and journals, and the labels and
// journals whose copy was never whole.
void RemoveCutRecoveryWrites(void)
{
    static const char* const Companions[] = {RecoveryLabelExtension, RecoveryJournalExtension};
    auto remove = [](const char* folder, const char* name) {
        char path[MAX_PATH];
        wsprintfA(path, "%s\\%s", folder, name);
        DeleteFileA(path);
    };
    char newFile[16];
    wsprintfA(newFile, "%s%s", RecoveryCopyExtension, NewBookFileExtension);
    EachRecoveryFile(newFile, remove);
    for (const char* extension : Companions) {
        wsprintfA(newFile, "%s%s", extension, NewBookFileExtension);
        EachRecoveryFile(newFile, remove);
        EachRecoveryFile(extension, [extension](const char* folder, const char* name) {
            char companion[MAX_PATH], copy[MAX_PATH];
            wsprintfA(companion, "%s\\%s", folder, name);
            lstrcpyA(copy, companion);
            lstrcpyA(copy + strlen(copy) - strlen(extension), RecoveryCopyExtension);
            if (GetFileAttributesA(copy) == INVALID_FILE_ATTRIBUTES &&
                GetLastError() == ERROR_FILE_NOT_FOUND)
                DeleteFileA(companion);
        });
    }
}

RecoveryListing ListRecoveryCopies(void)
{
    RecoveryListing listing;
    EachRecoveryFile(RecoveryCopyExtension, [&](const char* folder, const char* name) {
        char copy[MAX_PATH], label[MAX_PATH];
        wsprintfA(copy, "%s\\%s", folder, name);
        lstrcpyA(label, copy);
        lstrcpyA(label + strlen(label) - strlen(RecoveryCopyExtension), RecoveryLabelExtension);
        BookLabel named;
        if (ReadBookLabel(label, &named))
            listing.books.push_back(named.bookPath);
        else
            listing.unknown.push_back(copy);
    });
    return listing;
}

RecoveryJob::~RecoveryJob()
{
    SecureZeroMemory(&key, sizeof key);
}

// A journal this long, against the whole copy's size, makes the next copy a
// whole one: reading the copy back never costs much more than the copy.
static bool JournalTooLong(const BookRecord& book)
{
    DWORD limit = std::max<DWORD>(4u << 20, book.recovery.copySize / 8);
    return book.recovery.journalSize > limit;
}

static bool NeedsWholeCopy(const BookRecord& book, const PasswordKey& key)
{
    const auto& recovery = book.recovery;
    return !recovery.journalReady || recovery.copyShape != RecordShape() || recovery.tooManyEdits ||
           memcmp(&recovery.copyKey, &key, sizeof key) != 0 || JournalTooLong(book);
}

// The edits noted since the whole copy, with their titles and texts as
// they are now, and the pending text in place of its record's.
static void TakeEdits(const BookRecord& book, const NodeRecord* pending,
                      std::string_view pendingText, std::vector<RecoveryEdit>* edits)
{
    const auto& recovery = book.recovery;
    bool pendingTaken = false;
    for (UINT at = 0; at < recovery.editedCount; at++) {
        const NodeRecord* record = recovery.edited[at];
        RecoveryEdit edit;
        edit.record = record;
        edit.hasTitle = (recovery.editedWhat[at] & EditedTitle) != 0;
        edit.hasText = (recovery.editedWhat[at] & EditedText) != 0 || record == pending;
        if (edit.hasTitle)
            edit.title = record->place.title;
        if (record == pending) {
            edit.text = pendingText;
            pendingTaken = true;
        } else if (edit.hasText && record->text) {
            edit.text = record->text;
        }
        edits->push_back(std::move(edit));
    }
    if (pending && !pendingTaken) {
        RecoveryEdit edit;
        edit.record = pending;
        edit.hasText = true;
        edit.text = pendingText;
        edits->push_back(std::move(edit));
    }
}

SaveResult PrepareRecoveryJob(const BookRecord& book, const NodeRecord* pending,
                              std::string_view pendingText, RecoveryJob* job)
{
    if (!FindRecoveryFiles(book.filePath, &job->files))
        return job->result = CannotCreate;
    lstrcpynA(job->bookPath, book.filePath, MAX_PATH);
    job->source = SourceIdentity{book.fileSize, book.writeTime, 0, false};
    // Never easier to read than the book's file.
    job->key = KeyIsBlank(book.passwordKey) ? book.recovery.fileKey : book.passwordKey;
    job->book = &book;
    job->shape = RecordShape();
    job->changeMark = book.recovery.changeMark;
    job->whole = NeedsWholeCopy(book, job->key);
    job->result = NoMemory;
    try {
        job->pending = pending;
        job->pendingText = pendingText;
        if (!job->whole) {
            job->copyHash = book.recovery.copyHash;
            job->copySize = book.recovery.copySize;
            TakeEdits(book, pending, pendingText, &job->edits);
        }
    } catch (const std::bad_alloc&) {
        return job->result;
    }
    return job->result = Saved;
}

// The book's records as the encoder walks them, read on the writer's
// thread: the walk ends as soon as the window's thread is to change one.
struct HeldBookSource : TreeBookSource {
    Node FirstChild(Node parent) const
    {
        return RecordReadingMustStop() ? nullptr : TreeBookSource::FirstChild(parent);
    }
    Node Next(Node node) const
    {
        return RecordReadingMustStop() ? nullptr : TreeBookSource::Next(node);
    }
};

// Each edit's index in the held book; false when the walk was stopped or a
// record is not in the book.
static bool FindEditIndices(RecoveryJob* job)
{
    size_t found = 0;
    WalkBookRecords(const_cast<BookRecord*>(job->book), [&](NodeRecord* record, uint32_t index) {
        if (RecordReadingMustStop())
            return false;
        for (RecoveryEdit& edit : job->edits) {
            if (edit.record == record) {
                edit.index = index;
                found++;
            }
        }
        return found < job->edits.size();
    });
    job->stopped = RecordReadingMustStop();
    return !job->stopped && found == job->edits.size();
}

// The label as the job needs it: the book's path and its file's identity,
// with the hash the label already has for that identity, or else one taken
// now while the file is still the one the records came from.
static bool LabelTheCopy(const RecoveryJob& job)
{
    BookLabel label;
    if (ReadBookLabel(job.files.label, &label) && SamePathText(label.bookPath, job.bookPath) &&
        label.hasSource && SameSizeAndTime(label.source, job.source))
        return true;
    label = BookLabel();
    lstrcpynA(label.bookPath, job.bookPath, MAX_PATH);
    label.hasSource = true;
    label.source = job.source;
    label.source.hashKnown = HashFile(job.bookPath, job.source, &label.source.hash);
    return WriteBookLabel(job.files.label, label);
}

// The pieces of a whole copy as they go to its new file: the byte counts
// of the plain body, then the body scrambled with the key (each piece with
// the key turned to where it starts), the hash of what the file holds.
class SealedPieces {
  public:
    SealedPieces(HANDLE file, const PasswordKey& key) : file_(file)
    {
        memcpy(working_, key.bytes, kKeySize);
        AdjustKey(working_);
    }
    ~SealedPieces()
    {
        WipeKeyBytes(working_, sizeof working_);
    }
    SealedPieces(const SealedPieces&) = delete;
    SealedPieces& operator=(const SealedPieces&) = delete;

    bool Take(uint8_t* piece, size_t length)
    {
        size_t head = at_ < kHeaderSize ? std::min<size_t>(kHeaderSize - at_, length) : 0;
        uint8_t* body = piece + head;
        size_t bodyLength = length - head, from = at_ + head - kHeaderSize;
        uint32_t counts[256];
        CountBytes(body, bodyLength, counts);
        for (size_t value = 0; value < 256; value++)
            counts_[value] += counts[value];
        uint8_t turned[kKeySize];
        for (size_t i = 0; i < kKeySize; i++)
            turned[i] = working_[(from + i) % kKeySize];
        XorWithKey(body, bodyLength, turned);
        WipeKeyBytes(turned, sizeof turned);
        hash_.Add(piece, length);
        at_ += length;
        DWORD written = 0;
        return !RecordReadingMustStop() &&
               WriteFile(file_, piece, (DWORD)length, &written, nullptr) && written == length;
    }
    // The byte-count block after the image, and the flush.
    bool Finish()
    {
        uint8_t block[kTableBlockSize];
        WriteTableBlock(counts_, block);
        DWORD written = 0;
        return WriteFile(file_, block, sizeof block, &written, nullptr) &&
               written == sizeof block && FlushFileBuffers(file_);
    }
    uint64_t Hash() const
    {
        return hash_.Value();
    }
    size_t Size() const
    {
        return at_;
    }

  private:
    HANDLE file_;
    uint8_t working_[kKeySize];
    uint32_t counts_[256] = {};
    ContentHash hash_;
    size_t at_ = 0;
};

// The held book streamed into the copy's new file, which then takes the
// copy's place in one rename, after the label; then a new journal that names
// it. No image of the book is held: the file is written as it is encoded,
// and the reading ends with the encoding.
static SaveResult WriteWholeCopy(RecoveryJob* job)
{
    char newPath[MAX_PATH];
    if (!NewBookFilePath(job->files.copy, newPath, MAX_PATH)) {
        EndRecordReading();
        return CannotCreate;
    }
    // A write cut short by the end of the program left it.
    DeleteFileA(newPath);
    FileHandle file(CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        EndRecordReading();
        return CannotCreate;
    }
    HeldBookSource source;
    source.record = job->book;
    source.pending = job->pending;
    source.pendingText = job->pendingText;
    SealedPieces pieces(file.Get(), job->key);
    bool streamed = false;
    try {
        streamed = StreamImage(source, !KeyIsBlank(job->key), [&](uint8_t* piece, size_t length) {
            return pieces.Take(piece, length);
        });
    } catch (const std::bad_alloc&) {
        streamed = false;
    }
    job->stopped = RecordReadingMustStop();
    EndRecordReading();
    bool whole = streamed && !job->stopped && pieces.Finish();
    if (!file.Close() || !whole || !LabelTheCopy(*job) ||
        !MoveFileExA(newPath, job->files.copy,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(newPath);
        return job->stopped ? CannotCreate : WriteFailed;
    }
    job->copyHash = pieces.Hash();
    job->copySize = (DWORD)pieces.Size();
    return StartRecoveryJournal(job->files.journal, job->copyHash, &job->journalSize)
               ? Saved
               : CannotCreate;
}

SaveResult WriteRecoveryJob(RecoveryJob* job)
{
    if (job->result != Saved) {
        EndRecordReading();
        return job->result;
    }
    if (job->whole)
        return job->result = WriteWholeCopy(job);
    bool found = FindEditIndices(job);
    EndRecordReading();
    if (!found) {
        job->rejected = !job->stopped;
        return job->result = CannotCreate;
    }
    if (!LabelTheCopy(*job))
        return job->result = CannotCreate;
    if (!AppendRecoveryJournal(job->files.journal, job->copyHash, job->edits, job->key,
                               &job->journalSize)) {
        job->rejected = true;
        return job->result = CannotCreate;
    }
    return job->result = Saved;
}
