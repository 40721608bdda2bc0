// Small helpers of the book commands that other parts share: the
// already-open test and the busy state.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "shell/shell.h"
#include "tree/tree.h"

// Which file a path names, whatever its spelling: the volume and the file's
// index on it. Opened for no access, so a file another program holds still
// answers. False when the file cannot be reached, or when its file system
// gives no index (some network drives answer 0 for every file).
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

static bool IdentifyFile(const char* path, FileIdentity* identity)
{
    FileHandle file(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &information)) {
        return false;
    }
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    return identity->indexHigh != 0 || identity->indexLow != 0;
}

static const BookRecord* FirstBook(void)
{
    return AsBook(FirstBookRecord());
}

static const BookRecord* NextBook(const BookRecord* book)
{
    return AsBook(NextSiblingRecord(book));
}

BookRecord* OpenBookWithPath(const char* path)
{
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        if (SamePathText(AsBook(book)->filePath, path))
            return AsBook(book);
    }
    return nullptr;
}

// The paths are compared first; only when none matches are the files
// themselves asked who they are.
bool IsBookOpen(const char* path)
{
    if (OpenBookWithPath(path))
        return true;
    FileIdentity wanted, open;
    if (!IdentifyFile(path, &wanted)) {
        return false;
    }
    for (const BookRecord* book = FirstBook(); book; book = NextBook(book)) {
        if (IdentifyFile(book->filePath, &open) && open.volume == wanted.volume &&
            open.indexHigh == wanted.indexHigh && open.indexLow == wanted.indexLow) {
            return true;
        }
    }
    return false;
}

static void EnableBookWindows(BOOL enable)
{
    EnableWindow(Main().window, enable);
    EnableWindow(Store().tree, enable);
    EnableWindow(Editor().textBox, enable);
}

void BeginBusy(void)
{
    EnableBookWindows(FALSE);
    SetCursor(Main().busyCursor);
}

void EndBusy(void)
{
    EnableBookWindows(TRUE);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
