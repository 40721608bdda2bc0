// Overwriting an existing book file through a copy in the temporary folder,
// which is put back when the new version could not be written whole.
#include "quillory.h"

static char TempName[MAX_PATH];
static char TempFolder[MAX_PATH];

bool CanOpenForWriting(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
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
    if (!CopyFileA(path, tempName, FALSE)) {
        // The empty file that reserved the name would stay behind for good.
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
    HANDLE file = CreateFileA(record->filePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD size;
    SYSTEMTIME savedTime;
    if (ReadFileFacts(file, &size, &savedTime)) {
        record->fileSize = size;
        record->savedTime = savedTime;
    }
    CloseHandle(file);
}

static void DeleteTempCopy(void)
{
    if (TempName[0]) {
        DeleteFileA(TempName);
        TempName[0] = 0;
    }
}

bool SaveBookSafely(HWND owner, HTREEITEM bookItem, const SaveMessages& messages)
{
    BookRecord* record = BookOf(bookItem);
    const char* path = record->filePath;
    TempName[0] = 0;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        if (!CanOpenForWriting(path)) {
            ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, path);
            return false;
        }
        if (!MakeTempCopy(path, TempName)) {
            GetTempPathA(MAX_PATH, TempFolder);
            ShowMessage(owner, MB_ICONERROR, messages.tempCopyFailed, path, TempFolder);
            return false;
        }
    }
    SetStatusProgress("Saving file: ", path);
    SaveResult result = SaveBook(bookItem);
    RefreshStatusText();
    if (result == Saved) {
        DeleteTempCopy();
        return true;
    }
    char bookName[TITLE_BUFFER];
    ItemTitle(bookItem, bookName);
    if (result == WriteFailed) {
        // The previous version goes back before the message, so the file is
        // missing for as short a time as possible. A copy that cannot be put
        // back stays in the temporary folder.
        if (RestoreTempCopy(TempName, path)) {
            DeleteTempCopy();
        }
        ShowSaveResult(owner, result, messages, path, bookName);
        return false;
    }
    DeleteTempCopy();
    ShowSaveResult(owner, result, messages, path, bookName);
    return false;
}

// Back to the state at start, for a new main window in the same process.
void ResetSafeReplaceState(void)
{
    TempName[0] = TempFolder[0] = 0;
}
