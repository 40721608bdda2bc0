// Recovery copies: the whole unsaved state of a book, written now and then
// to a folder of the user's own, in the book file format and with the
// book's key, so that the next start can offer what the end of the program
// (a crash, a kill, a power cut) would otherwise have lost. The book's own
// file is never touched here.
#include "books/books.h"
#include "books/bookwriter.h"
#include "books/contenthash.h"

#include "platform/owners.h"

#include <shlobj.h>

static const char RecoverySubfolder[] = "\\Quillory\\Recovery";
static const LabelScheme RecoveryScheme = {RecoveryFileName, RecoveryCopyExtension,
                                           RecoveryLabelExtension};
// The piece of a file read at a time to hash it or compare it.
static const DWORD kReadPiece = 256 * 1024;

static bool LocalDataFolder(char folder[MAX_PATH])
{
    DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return true;
    return SUCCEEDED(
        SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder));
}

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
    return RecoveryFolder(folder) &&
           FindLabelledFiles(folder, path, RecoveryScheme, files, labelled);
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
    if (SameBytes(path, copy.files.copy))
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
    copy->standing = StandingOf(path, *copy);
    return true;
}

void DeleteRecoveryFiles(const RecoveryFiles& files)
{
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

void RemoveCutRecoveryWrites(void)
{
    char copyWrite[16], labelWrite[16];
    wsprintfA(copyWrite, "%s%s", RecoveryCopyExtension, NewBookFileExtension);
    wsprintfA(labelWrite, "%s%s", RecoveryLabelExtension, NewBookFileExtension);
    auto remove = [](const char* folder, const char* name) {
        char path[MAX_PATH];
        wsprintfA(path, "%s\\%s", folder, name);
        DeleteFileA(path);
    };
    EachRecoveryFile(copyWrite, remove);
    EachRecoveryFile(labelWrite, remove);
    EachRecoveryFile(RecoveryLabelExtension, [](const char* folder, const char* name) {
        char label[MAX_PATH], copy[MAX_PATH];
        wsprintfA(label, "%s\\%s", folder, name);
        lstrcpyA(copy, label);
        lstrcpyA(copy + strlen(copy) - strlen(RecoveryLabelExtension), RecoveryCopyExtension);
        if (GetFileAttributesA(copy) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            DeleteFileA(label);
    });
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
    if (image)
        HeapFree(GetProcessHeap(), 0, image);
    SecureZeroMemory(&key, sizeof key);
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
    TreeBookSource source;
    source.record = &book;
    source.pending = pending;
    source.pendingText = pendingText;
    job->result = NoMemory;
    if (!MeasureBookImage(source, &job->imageSize))
        return job->result;
    // A block filled before is not emptied: the image is written over whole.
    if (job->capacity < job->imageSize) {
        if (job->image)
            HeapFree(GetProcessHeap(), 0, job->image);
        job->capacity = 0;
        job->image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, job->imageSize);
        if (!job->image)
            return job->result;
        job->capacity = job->imageSize;
    }
    if (FillBookImage(source, job->key, job->image))
        job->result = Saved;
    return job->result;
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

SaveResult WriteRecoveryJob(RecoveryJob* job)
{
    if (job->result != Saved)
        return job->result;
    if (!LabelTheCopy(*job))
        return job->result = CannotCreate;
    // A write cut short by the end of the program left its new file.
    char newPath[MAX_PATH];
    if (NewBookFilePath(job->files.copy, newPath, MAX_PATH))
        DeleteFileA(newPath);
    job->result =
        SealAndWriteBookFile(job->files.copy, job->image, job->imageSize, job->key, RouteBeside);
    return job->result;
}
