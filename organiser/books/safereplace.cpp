// Overwriting an existing book file: the write test, the test for a change
// made elsewhere, and, where the book is rewritten in place, a copy in the
// temporary folder that is put back when the rewrite could not be finished.
// Nothing here is shown: the book commands say what the outcomes mean.
#include "books/books.h"

#include "platform/owners.h"

bool SamePathText(const char* one, const char* other)
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT, one, -1, other,
                          -1) == CSTR_EQUAL;
}

bool CanOpenForWriting(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsOpen();
}

// The copy reaches the disk before the book is touched, so a crash during
// a rewrite in place still finds it whole.
static bool FlushCopy(const char* tempName)
{
    FileHandle copy(CreateFileA(tempName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return copy.IsOpen() && FlushFileBuffers(copy.Get()) && copy.Close();
}

static const LabelScheme KeptScheme = {KeptCopyFileName, KeptCopyExtension, KeptLabelExtension};

bool FindKeptFiles(const char* path, LabelledFiles* files, bool* labelled)
{
    *labelled = false;
    char folder[MAX_PATH];
    DWORD folderLength = GetTempPathA(MAX_PATH, folder);
    // Room for a name and the extension of the new file the label's write makes.
    if (folderLength == 0 ||
        folderLength + kKeptCopyNameSize + sizeof NewBookFileExtension - 1 > MAX_PATH)
        return false;
    if (folder[folderLength - 1] == '\\')
        folder[folderLength - 1] = 0;
    return FindLabelledFiles(folder, path, KeptScheme, files, labelled);
}

bool KeptCopyPath(const char* path, char keptPath[MAX_PATH])
{
    LabelledFiles files;
    bool labelled;
    keptPath[0] = 0;
    if (!FindKeptFiles(path, &files, &labelled))
        return false;
    lstrcpyA(keptPath, files.copy);
    return true;
}

// The copy takes the book's own name in the temporary folder, its label
// first, replacing an older copy of the same book: the book is open and
// whole, so that copy is out of date.
bool MakeTempCopy(const char* path, char tempName[MAX_PATH])
{
    tempName[0] = 0;
    LabelledFiles files;
    bool labelled;
    if (!FindKeptFiles(path, &files, &labelled))
        return false;
    BookLabel label = {};
    lstrcpynA(label.bookPath, path, MAX_PATH);
    if (!labelled && !WriteBookLabel(files.label, label))
        return false;
    if (!CopyFileA(path, files.copy, FALSE) || !FlushCopy(files.copy)) {
        DeleteLabelledFiles(files);
        return false;
    }
    lstrcpyA(tempName, files.copy);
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
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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

static bool FileThere(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

OverwriteCheck CheckOverwrite(const BookRecord& book)
{
    const char* path = book.filePath;
    if (!FileThere(path)) {
        return IsMissingFileError(GetLastError()) ? OverwriteNewFile : OverwriteNotWritable;
    }
    if (!CanOpenForWriting(path)) {
        return OverwriteNotWritable;
    }
    return ChangedElsewhere(book) ? OverwriteChangedElsewhere : OverwriteReady;
}

bool KeepPreviousVersion(const BookRecord& book, SafeSave* save)
{
    *save = SafeSave();
    const char* path = book.filePath;
    bool exists = FileThere(path);
    save->route = ChooseBookFileRoute(path);
    save->copied = save->route == RouteInPlace && exists;
    char copy[MAX_PATH];
    return !save->copied || MakeTempCopy(path, copy);
}

// After a failed save that left no book file: the kept copy goes back; one
// that cannot be put back stays, and its name is kept.
static void PutPreviousVersionBack(const char* path, SafeSave* save)
{
    char kept[MAX_PATH];
    if (!FindKeptCopy(path, kept))
        return;
    if (RestoreTempCopy(kept, path)) {
        RemoveKeptCopy(path);
        return;
    }
    lstrcpynA(save->keptCopy, kept, MAX_PATH);
}

void SaveBookSafely(const BookRecord& book, SafeSave* save)
{
    const char* path = book.filePath;
    save->result = SaveBook(book, path, save->route);
    if (save->result == Saved) {
        RemoveKeptCopy(path);
        return;
    }
    if (!FileThere(path))
        PutPreviousVersionBack(path, save);
    else if (save->copied)
        RemoveKeptCopy(path);
}
