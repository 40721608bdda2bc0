// Small helpers of the book commands that other parts share: the save or
// delete question, the already-open test, the busy state, loading with the
// progress shown, and the file dialogs.
#include "quillory.h"

struct ItemQuestion {
    int mode;
    NodeKind kind;
    const char* format; // a book's question names its file before its title
};

static const ItemQuestion ItemQuestions[] = {
    {ASK_SAVE, KIND_BOOK, "File name: %s\n\nBook name: '%s'\n\nSave this book?"},
    {ASK_DELETE, KIND_SECTION, "Delete section '%s'?"},
    {ASK_DELETE, KIND_NOTE, "Delete note '%s'?"},
};

int AskAboutItem(HWND owner, HTREEITEM item, int mode)
{
    char title[TITLE_BUFFER];
    ItemTitle(item, title);
    const NodeRecord* record = ItemRecord(item);
    if (!record) {
        return IDCANCEL;
    }
    const BookRecord* book = AsBook(record);
    for (const ItemQuestion& question : ItemQuestions) {
        if (question.mode == mode && question.kind == record->kind) {
            const char* first = book ? book->filePath : title;
            return ShowMessage(owner, MB_YESNOCANCEL | MB_ICONWARNING, question.format, first,
                               title);
        }
    }
    return IDCANCEL;
}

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
                                NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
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

// The paths are compared first; only when none matches are the files
// themselves asked who they are.
bool IsBookOpen(const char* path)
{
    for (const BookRecord* book = FirstBook(); book; book = NextBook(book)) {
        if (SamePathText(book->filePath, path)) {
            return true;
        }
    }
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
    EnableWindow(MainWindow, enable);
    EnableWindow(TreeControl, enable);
    EnableWindow(TextBox, enable);
}

void BeginBusy(void)
{
    EnableBookWindows(FALSE);
    SetCursor(BusyCursor);
}

void EndBusy(void)
{
    EnableBookWindows(TRUE);
    SetCursor(LoadCursor(NULL, IDC_ARROW));
}

typedef BOOL(WINAPI* FileDialogRunner)(LPOPENFILENAMEA);

static const char* ChooseFile(FileDialogRunner run, DWORD flags, const char* filter,
                              char buffer[MAX_PATH], const char* initialFolder)
{
    OPENFILENAMEA dialog = {};
    buffer[0] = 0;
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = initialFolder;
    dialog.Flags = flags;
    return run(&dialog) ? buffer : NULL;
}

const char* ChooseOpenFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder)
{
    return ChooseFile(GetOpenFileNameA, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                      filter, buffer, initialFolder);
}

const char* ChooseSaveFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder)
{
    return ChooseFile(GetSaveFileNameA, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                      filter, buffer, initialFolder);
}
