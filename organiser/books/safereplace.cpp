// Overwriting an existing book file: the write test, the question when the
// file was changed elsewhere, and, where the book is rewritten in place, a
// copy in the temporary folder that is put back when the rewrite could not be
// finished.
#include "books/bookwriter.h"

static char TempFolder[MAX_PATH];
static char KeptCopy[MAX_PATH];

static const char ChangedElsewhereText[] =
    "The book file was changed by another program after it was opened.\nOverwrite it?";
const char KeptCopyText[] = "The previous version of the book is kept in the file:\n%s";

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

bool KeptCopyPath(const char* path, char keptPath[MAX_PATH])
{
    // A folder name too long for the buffer is reported by its length alone,
    // with nothing written into the buffer.
    DWORD folderLength = GetTempPathA(MAX_PATH, keptPath);
    if (folderLength == 0 || folderLength + kKeptCopyNameSize > MAX_PATH) {
        keptPath[0] = 0;
        return false;
    }
    KeptCopyFileName(path, keptPath + folderLength);
    return true;
}

// The copy takes the book's own name in the temporary folder, replacing an
// older copy of the same book: the book is open and whole, so that copy is
// out of date.
bool MakeTempCopy(const char* path, char tempName[MAX_PATH])
{
    if (!KeptCopyPath(path, tempName))
        return false;
    if (!CopyFileA(path, tempName, FALSE) || !FlushCopy(tempName)) {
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

// The checks before an existing file is overwritten; false, after the
// message, when the save must not go on.
static bool PrepareOverwrite(HWND owner, BookRecord* record, const SaveMessages& messages)
{
    const char* path = record->filePath;
    if (!CanOpenForWriting(path)) {
        ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, path);
        return false;
    }
    return !ChangedElsewhere(record) ||
           ShowMessage(owner, MB_YESNO | MB_ICONWARNING, ChangedElsewhereText) == IDYES;
}

static bool FileThere(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static void RemoveKeptCopy(const char* path)
{
    if (KeptCopyPath(path, KeptCopy))
        DeleteFileA(KeptCopy);
}

// After a failed save that left no book file: the kept copy goes back; one
// that cannot be put back stays, and its name is returned.
static const char* PutPreviousVersionBack(const char* path)
{
    if (!KeptCopyPath(path, KeptCopy) || !FileThere(KeptCopy))
        return NULL;
    if (RestoreTempCopy(KeptCopy, path)) {
        DeleteFileA(KeptCopy);
        return NULL;
    }
    return KeptCopy;
}

// Only a rewrite in place puts the previous version at risk, so only it
// takes a copy first. A copy that an earlier failed save of this run could
// not put back stays until the book is written whole, and goes back should
// this save fail as well.
bool SaveBookSafely(HWND owner, HTREEITEM bookItem, const SaveMessages& messages)
{
    BookRecord* record = BookOf(bookItem);
    const char* path = record->filePath;
    bool exists = FileThere(path);
    if (exists) {
        if (!PrepareOverwrite(owner, record, messages))
            return false;
    } else if (!IsMissingFileError(GetLastError())) {
        ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, path);
        return false;
    }
    BookFileRoute route = ChooseBookFileRoute(path);
    bool copied = route == RouteInPlace && exists;
    if (copied && !MakeTempCopy(path, KeptCopy)) {
        GetTempPathA(MAX_PATH, TempFolder);
        ShowMessage(owner, MB_ICONERROR, messages.tempCopyFailed, path, TempFolder);
        return false;
    }
    SetStatusProgress("Saving file: ", path);
    SaveResult result = SaveBookTo(bookItem, route);
    RefreshStatusText();
    if (result == Saved) {
        RemoveKeptCopy(path);
        return true;
    }
    const char* kept = NULL;
    if (!FileThere(path))
        kept = PutPreviousVersionBack(path);
    else if (copied)
        RemoveKeptCopy(path);
    char bookName[TITLE_BUFFER];
    ItemTitle(bookItem, bookName);
    ShowSaveResult(owner, result, messages, path, bookName);
    if (kept)
        ShowMessage(owner, MB_ICONWARNING, KeptCopyText, kept);
    return false;
}

// Back to the state at start, for a new main window in the same process.
void ResetSafeReplaceState(void)
{
    TempFolder[0] = KeptCopy[0] = 0;
}
