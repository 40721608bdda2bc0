// Recovery copies: the whole unsaved state of a book, written now and then
// to a folder of the user's own, in the book file format and with the
// book's key, so that the next start can offer what the end of the program
// (a crash, a kill, a power cut) would otherwise have lost. The book's own
// file is never touched here.
#include "books/books.h"
#include "books/bookwriter.h"

#include "platform/owners.h"

#include <shlobj.h>

// How many names after a path's own are tried when others' labels took them.
static const unsigned kRecoveryAttempts = 16;
static const char RecoverySubfolder[] = "\\Quillory\\Recovery";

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

// The book path a label names; false when it cannot be read.
static bool ReadLabel(const char* labelPath, char bookPath[MAX_PATH])
{
    FileHandle file(CreateFileA(labelPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD read = 0;
    if (!file.IsOpen() || !ReadFile(file.Get(), bookPath, MAX_PATH - 1, &read, nullptr) ||
        read == 0)
        return false;
    bookPath[read] = 0;
    return lstrlenA(bookPath) == (int)read;
}

static bool LabelNames(const char* labelPath, const char* path)
{
    char named[MAX_PATH];
    return ReadLabel(labelPath, named) && SamePathText(named, path);
}

static bool FileThere(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static void NameFiles(const char* folder, const char* path, unsigned attempt, RecoveryFiles* files)
{
    char name[kRecoveryNameSize];
    RecoveryFileName(path, attempt, RecoveryCopyExtension, name);
    wsprintfA(files->copy, "%s\\%s", folder, name);
    RecoveryFileName(path, attempt, RecoveryLabelExtension, name);
    wsprintfA(files->label, "%s\\%s", folder, name);
}

// The names whose label names the path (*labelled), or else the first ones
// with neither a label nor a copy.
static bool LookUpFiles(const char* path, RecoveryFiles* files, bool* labelled)
{
    *labelled = false;
    char folder[MAX_PATH];
    if (!RecoveryFolder(folder))
        return false;
    bool free = false;
    RecoveryFiles candidate;
    for (unsigned attempt = 0; attempt < kRecoveryAttempts; attempt++) {
        NameFiles(folder, path, attempt, &candidate);
        if (LabelNames(candidate.label, path)) {
            *files = candidate;
            *labelled = true;
            return true;
        }
        if (!free && !FileThere(candidate.label) && !FileThere(candidate.copy)) {
            *files = candidate;
            free = true;
        }
    }
    return free;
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

// A book file whose state cannot be read (a drive not there now) is not
// taken for gone.
bool RecoveryCopyIsNewer(const char* path, const FILETIME& written)
{
    WIN32_FILE_ATTRIBUTE_DATA book;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &book)) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return CompareFileTime(&written, &book.ftLastWriteTime) > 0;
}

static void DeleteWithNewFile(const char* path)
{
    DeleteFileA(path);
    char newPath[MAX_PATH];
    if (NewBookFilePath(path, newPath, MAX_PATH))
        DeleteFileA(newPath);
}

void DeleteRecoveryFiles(const RecoveryFiles& files)
{
    DeleteWithNewFile(files.copy);
    DeleteWithNewFile(files.label);
}

void DropStaleRecoveryCopy(const char* path)
{
    RecoveryFiles files;
    FILETIME written;
    if (FindRecoveryCopy(path, &files, &written) && !RecoveryCopyIsNewer(path, written))
        DeleteRecoveryFiles(files);
}

// "QYR", eight digits, ".QY": a copy's name, not that of a file a write of
// one made beside it.
static bool IsCopyName(const char* name)
{
    size_t length = strlen(name);
    return length == kRecoveryNameSize - 2 && _strnicmp(name, "QYR", 3) == 0 &&
           lstrcmpiA(name + length - 3, RecoveryCopyExtension) == 0;
}

RecoveryListing ListRecoveryCopies(void)
{
    RecoveryListing listing;
    char folder[MAX_PATH], pattern[MAX_PATH];
    if (!RecoveryFolder(folder))
        return listing;
    wsprintfA(pattern, "%s\\QYR*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return listing;
    do {
        if (!IsCopyName(found.cFileName))
            continue;
        char copy[MAX_PATH], label[MAX_PATH], book[MAX_PATH];
        wsprintfA(copy, "%s\\%s", folder, found.cFileName);
        lstrcpyA(label, copy);
        lstrcpyA(label + strlen(label) - 3, RecoveryLabelExtension);
        if (ReadLabel(label, book))
            listing.books.push_back(book);
        else
            listing.unknown.push_back(copy);
    } while (FindNextFileA(search, &found));
    FindClose(search);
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

// Written as a book is: a new file, flushed, then one rename.
static bool WriteLabel(const char* labelPath, const char* bookPath)
{
    char newPath[MAX_PATH];
    if (!NewBookFilePath(labelPath, newPath, MAX_PATH))
        return false;
    DeleteFileA(newPath);
    FileHandle file(CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD length = (DWORD)lstrlenA(bookPath), written = 0;
    bool whole = file.IsOpen() && WriteFile(file.Get(), bookPath, length, &written, nullptr) &&
                 written == length && FlushFileBuffers(file.Get());
    if (!file.Close() || !whole ||
        !MoveFileExA(newPath, labelPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(newPath);
        return false;
    }
    return true;
}

SaveResult WriteRecoveryJob(RecoveryJob* job)
{
    if (job->result != Saved)
        return job->result;
    if (!LabelNames(job->files.label, job->bookPath) &&
        !WriteLabel(job->files.label, job->bookPath))
        return job->result = CannotCreate;
    // A write cut short by the end of the program left its new file.
    char newPath[MAX_PATH];
    if (NewBookFilePath(job->files.copy, newPath, MAX_PATH))
        DeleteFileA(newPath);
    job->result =
        SealAndWriteBookFile(job->files.copy, job->image, job->imageSize, job->key, RouteBeside);
    return job->result;
}
