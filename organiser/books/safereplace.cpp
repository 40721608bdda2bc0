// Overwriting an existing book file: the write test, the test for a change
// made elsewhere, and a copy in the temporary folder that is put back when a
// rewrite in place could not be finished. Nothing here is shown: the book
// commands say what the outcomes mean.
#include "books/books.h"

#include "platform/owners.h"

bool SamePathText(const char* one, const char* other)
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, one, -1, other,
                          -1) == CSTR_EQUAL;
}

// Copies that could not be put back after a failed save. Each may be the
// only old version of its book, so it stays where it is and the book's next
// save restores from it, or removes it once a newer version is written.
struct StrandedCopy {
    char book[MAX_PATH];
    char copy[MAX_PATH];
};
static StrandedCopy StrandedCopies[8];

static StrandedCopy* FindStrandedCopy(const char* bookPath)
{
    for (StrandedCopy& stranded : StrandedCopies) {
        if (stranded.book[0] && SamePathText(stranded.book, bookPath)) {
            return &stranded;
        }
    }
    return NULL;
}

static void KeepStrandedCopy(const char* bookPath, const char* copy)
{
    StrandedCopy* slot = FindStrandedCopy(bookPath);
    for (StrandedCopy& stranded : StrandedCopies) {
        if (!slot && !stranded.book[0]) {
            slot = &stranded;
        }
    }
    if (slot) {
        lstrcpynA(slot->book, bookPath, MAX_PATH);
        lstrcpynA(slot->copy, copy, MAX_PATH);
    }
}

static void RemoveStrandedCopy(const char* bookPath)
{
    StrandedCopy* stranded = FindStrandedCopy(bookPath);
    if (stranded) {
        DeleteFileA(stranded->copy);
        stranded->book[0] = 0;
        stranded->copy[0] = 0;
    }
}

bool CanOpenForWriting(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL));
    return file.IsOpen();
}

// The copy reaches the disk before the book is touched, so a crash during
// a rewrite in place still finds it whole.
static bool FlushCopy(const char* tempName)
{
    FileHandle copy(
        CreateFileA(tempName, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    return copy.IsOpen() && FlushFileBuffers(copy.Get()) && copy.Close();
}

bool MakeTempCopy(const char* path, char tempName[MAX_PATH])
{
    char folder[MAX_PATH];
    tempName[0] = 0;
    // A folder name too long for the buffer is reported by its length alone,
    // with nothing written into the buffer.
    DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    if (folderLength == 0 || folderLength >= MAX_PATH ||
        !GetTempFileNameA(folder, "QY", 0, tempName)) {
        tempName[0] = 0;
        return false;
    }
    if (!CopyFileA(path, tempName, FALSE) || !FlushCopy(tempName)) {
        // The file that reserved the name would stay behind for good.
        DeleteFileA(tempName);
        tempName[0] = 0;
        return false;
    }
    return true;
}

bool RestoreTempCopy(const char* tempName, const char* path)
{
    if (!tempName[0] || GetFileAttributesA(tempName) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    return CopyFileA(tempName, path, FALSE) != 0;
}

void RefreshFileFacts(BookRecord* record)
{
    // Shared every way: a program that opened the new file at once must not
    // leave the old facts here, or the next save would ask about a change.
    FileHandle file(CreateFileA(record->filePath, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    FileFacts facts;
    if (file.IsOpen() && ReadFileFacts(file.Get(), &facts)) {
        record->fileSize = facts.size;
        record->savedTime = facts.savedTime;
        record->writeTime = facts.writeTime;
    }
}

// Only these errors say that no file is there; any other failure to read
// the attributes says nothing about the file and stops the save.
static bool IsMissingFileError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A book whose facts were never read (no write time) has nothing to compare.
static bool ChangedElsewhere(const BookRecord& record)
{
    WIN32_FILE_ATTRIBUTE_DATA now;
    if ((!record.writeTime.dwLowDateTime && !record.writeTime.dwHighDateTime) ||
        !GetFileAttributesExA(record.filePath, GetFileExInfoStandard, &now)) {
        return false;
    }
    return now.nFileSizeHigh != 0 || now.nFileSizeLow != record.fileSize ||
           CompareFileTime(&now.ftLastWriteTime, &record.writeTime) != 0;
}

OverwriteCheck CheckOverwrite(const BookRecord& book)
{
    const char* path = book.filePath;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        return IsMissingFileError(GetLastError()) ? OverwriteNewFile : OverwriteNotWritable;
    }
    if (!CanOpenForWriting(path)) {
        return OverwriteNotWritable;
    }
    return ChangedElsewhere(book) ? OverwriteChangedElsewhere : OverwriteReady;
}

// A book file lost by an earlier failed save has its copy as the version to
// put back should this save fail too.
bool KeepPreviousVersion(const BookRecord& book, SafeSave* save)
{
    *save = SafeSave();
    const char* path = book.filePath;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        return MakeTempCopy(path, save->tempName);
    }
    if (StrandedCopy* stranded = FindStrandedCopy(path)) {
        lstrcpynA(save->tempName, stranded->copy, MAX_PATH);
    }
    return true;
}

static void DeleteTempCopy(SafeSave* save)
{
    if (save->tempName[0]) {
        DeleteFileA(save->tempName);
        save->tempName[0] = 0;
    }
}

// After a failed save that emptied or lost the book file: the copy goes
// back; one that cannot be put back stays, and its name is kept.
static void PutPreviousVersionBack(const char* path, SafeSave* save)
{
    StrandedCopy* stranded = FindStrandedCopy(path);
    bool adopted = stranded && lstrcmpiA(stranded->copy, save->tempName) == 0;
    if (RestoreTempCopy(save->tempName, path)) {
        if (adopted) {
            RemoveStrandedCopy(path);
        }
        DeleteTempCopy(save);
        return;
    }
    if (!save->tempName[0]) {
        return;
    }
    lstrcpynA(save->keptCopy, save->tempName, MAX_PATH);
    KeepStrandedCopy(path, save->keptCopy);
    save->tempName[0] = 0;
}

void SaveBookSafely(const BookRecord& book, SafeSave* save)
{
    const char* path = book.filePath;
    WriteOutcome written = SaveBook(book, path);
    save->result = written.result;
    if (written.result == Saved) {
        DeleteTempCopy(save);
        RemoveStrandedCopy(path);
        return;
    }
    if (written.emptiedFile || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        PutPreviousVersionBack(path, save);
    } else {
        DeleteTempCopy(save);
    }
}
