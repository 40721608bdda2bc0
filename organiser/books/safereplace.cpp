// Overwriting an existing book file: the write test, the question when the
// file was changed elsewhere, and a copy in the temporary folder that is put
// back when a rewrite in place could not be finished.
#include "books/bookwriter.h"

static char TempName[MAX_PATH];
static char TempFolder[MAX_PATH];
static char KeptCopy[MAX_PATH];

static const char ChangedElsewhereText[] =
    "The book file was changed by another program after it was opened.\nOverwrite it?";
static const char KeptCopyText[] = "The previous version of the book is kept in the file:\n%s";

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
static bool ChangedElsewhere(const BookRecord* record)
{
    WIN32_FILE_ATTRIBUTE_DATA now;
    if ((!record->writeTime.dwLowDateTime && !record->writeTime.dwHighDateTime) ||
        !GetFileAttributesExA(record->filePath, GetFileExInfoStandard, &now)) {
        return false;
    }
    return now.nFileSizeHigh != 0 || now.nFileSizeLow != record->fileSize ||
           CompareFileTime(&now.ftLastWriteTime, &record->writeTime) != 0;
}

// The checks before an existing file is overwritten and the copy of it;
// false, after the message, when the save must not go on.
static bool PrepareOverwrite(HWND owner, BookRecord* record, const SaveMessages& messages)
{
    const char* path = record->filePath;
    if (!CanOpenForWriting(path)) {
        ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, path);
        return false;
    }
    if (ChangedElsewhere(record) &&
        ShowMessage(owner, MB_YESNO | MB_ICONWARNING, ChangedElsewhereText) != IDYES) {
        return false;
    }
    if (!MakeTempCopy(path, TempName)) {
        GetTempPathA(MAX_PATH, TempFolder);
        ShowMessage(owner, MB_ICONERROR, messages.tempCopyFailed, path, TempFolder);
        return false;
    }
    return true;
}

static void DeleteTempCopy(void)
{
    if (TempName[0]) {
        DeleteFileA(TempName);
        TempName[0] = 0;
    }
}

// After a failed save that emptied or lost the book file: the copy goes
// back; one that cannot be put back stays, and its name is returned.
static const char* PutPreviousVersionBack(const char* path)
{
    StrandedCopy* stranded = FindStrandedCopy(path);
    bool adopted = stranded && lstrcmpiA(stranded->copy, TempName) == 0;
    if (RestoreTempCopy(TempName, path)) {
        if (adopted) {
            RemoveStrandedCopy(path);
        }
        DeleteTempCopy();
        return NULL;
    }
    if (!TempName[0]) {
        return NULL;
    }
    lstrcpynA(KeptCopy, TempName, MAX_PATH);
    KeepStrandedCopy(path, KeptCopy);
    TempName[0] = 0;
    return KeptCopy;
}

bool SaveBookSafely(HWND owner, HTREEITEM bookItem, const SaveMessages& messages)
{
    BookRecord* record = BookOf(bookItem);
    const char* path = record->filePath;
    TempName[0] = 0;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        if (!PrepareOverwrite(owner, record, messages)) {
            return false;
        }
    } else if (!IsMissingFileError(GetLastError())) {
        ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, path);
        return false;
    } else if (FindStrandedCopy(path)) {
        // The book file was lost by an earlier failed save: its copy is the
        // version to put back should this save fail too.
        lstrcpynA(TempName, FindStrandedCopy(path)->copy, MAX_PATH);
    }
    SetStatusProgress("Saving file: ", path);
    SaveResult result = SaveBook(bookItem);
    RefreshStatusText();
    if (result == Saved) {
        DeleteTempCopy();
        RemoveStrandedCopy(path);
        return true;
    }
    const char* kept = NULL;
    if (LastWriteEmptiedBookFile() || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        kept = PutPreviousVersionBack(path);
    } else {
        DeleteTempCopy();
    }
    char bookName[TITLE_BUFFER];
    ItemTitle(bookItem, bookName);
    ShowSaveResult(owner, result, messages, path, bookName);
    if (kept) {
        ShowMessage(owner, MB_ICONWARNING, KeptCopyText, kept);
    }
    return false;
}

// Back to the state at start, for a new main window in the same process.
void ResetSafeReplaceState(void)
{
    TempName[0] = TempFolder[0] = 0;
}
