// Small helpers of the book commands that other parts share: the save or
// delete question, the already-open test, the busy state and the file dialogs.
#include "quillory.h"

struct ItemQuestion {
    int mode;
    NodeKind kind;
    const char* format; // a book's question names its file before its title
};

// A mode and kind with no row here, such as ASK_DELETE for a book, shows no question and counts as
// cancelled.
static const ItemQuestion ItemQuestions[] = {
    {ASK_SAVE, KIND_BOOK, "File name: %s\n\nBook name: '%s'\n\nSave this book?"},
    {ASK_DELETE, KIND_SECTION, "Delete section '%s'?"},
    {ASK_DELETE, KIND_NOTE, "Delete note '%s'?"},
};

// Returns the button pressed, or IDCANCEL when nothing could be asked, so CloseBook then leaves
// the book open.
int AskAboutItem(HWND owner, HTREEITEM item, int mode)
{
    char title[TITLE_BUFFER];
    ItemTitle(item, title);
    const NodeRecord* record = ItemRecord(item);
    if (!record) {
        return IDCANCEL;
    }
    for (const ItemQuestion& question : ItemQuestions) {
        if (question.mode == mode && question.kind == record->kind) {
            // The book format takes path, then title; the others have one %s, filled by the title
            // passed first, and the second argument goes unused.
            const char* first =
                record->kind == KIND_BOOK ? ((const BookRecord*)record)->filePath : title;
            return ShowMessage(owner, MB_YESNOCANCEL | MB_ICONWARNING, question.format, first,
                               title);
        }
    }
    return IDCANCEL;
}

// Compares paths as text, so two spellings of one file count as different books.
bool IsBookOpen(const char* path)
{
    for (HTREEITEM item = NextItem(NULL, TVGN_ROOT); item; item = NextItem(item, TVGN_NEXT)) {
        const NodeRecord* record = ItemRecord(item);
        if (!record || record->kind != KIND_BOOK) {
            return false;
        }
        // Letter case is ignored: "C:\A.QY" matches "c:\a.qy". A failed comparison returns 0, not
        // CSTR_EQUAL, and counts as no match.
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | SORT_STRINGSORT,
                           ((const BookRecord*)record)->filePath, -1, path, -1) == CSTR_EQUAL) {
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

// Calls are not counted: the first EndBusy enables the windows again, however many BeginBusy calls
// came before.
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
    // The dialog takes its initial file name from this buffer, which may still hold the path of an
    // earlier call.
    buffer[0] = 0;
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = MainWindow;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = initialFolder;
    dialog.Flags = flags;
    // NULL means cancelled or failed alike, including a path too long for the buffer.
    return run(&dialog) ? buffer : NULL;
}

const char* ChooseOpenFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder)
{
    return ChooseFile(GetOpenFileNameA, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                      filter, buffer, initialFolder);
}

// No default extension is set, so a name typed without one comes back bare; CheckNewPath adds
// ".qy".
const char* ChooseSaveFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder)
{
    return ChooseFile(GetSaveFileNameA, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                      filter, buffer, initialFolder);
}
