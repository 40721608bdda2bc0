// The book commands: create, open, close, save all modified books, save as.
#include "books/bookwriter.h"

#include <string.h>
#include <string_view>

static const char OpenFilter[] = "Quillory books\0*.QY\0";
static const char SaveAsFilter[] = "Quillory books\0*.qy\0";

static char NewPath[MAX_PATH];
static char OpenPath[MAX_PATH];
static char SaveAsPath[MAX_PATH];
static char PreviousPath[MAX_PATH];

static const SaveMessages SaveAsMessages = {
    NULL,
    NULL,
    "Can't open file for writing.\n\nFile: %s",
    "Can't save file. Drive space is not enough!\n\nFile: %s",
    "Can't save file.\nNot enough memory!\n\nFile: %s",
};

// The file of a new book: a name and a description, nothing below.
struct NewBookSource {
    using Node = int;
    std::string_view Name() const
    {
        return "New Book";
    }
    std::string_view Description() const
    {
        return "Book description";
    }
    Node FirstChild(Node) const
    {
        return 0;
    }
    Node Next(Node) const
    {
        return 0;
    }
    std::string_view Title(Node) const
    {
        return "";
    }
    std::string_view Text(Node) const
    {
        return "";
    }
    int32_t Kind(Node) const
    {
        return kEntryNote;
    }
};

static bool FileExistsAt(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static bool RefuseExisting(HWND owner, const char* path)
{
    if (!FileExistsAt(path)) {
        return false;
    }
    ShowMessage(owner, MB_ICONERROR, "File: \"%s\" is already exists.", path);
    return true;
}

enum NewPathCheck { PathAccepted, PathRefused, PathTooLong };

// Checks a path chosen for a new file and gives it the ".qy" extension when
// it has none. PathRefused follows a message; PathTooLong is a path with no
// room for the extension.
static NewPathCheck CheckNewPath(HWND owner, char path[MAX_PATH])
{
    if (RefuseExisting(owner, path)) {
        return PathRefused;
    }
    size_t length = strlen(path);
    if (length < 3 || _stricmp(path + length - 3, ".QY") != 0) {
        if (length + 4 > MAX_PATH) {
            return PathTooLong;
        }
        lstrcatA(path, ".qy");
    }
    if (IsBookOpen(path)) {
        ShowMessage(owner, MB_ICONERROR, "File: \"%s\" is already opened.", path);
        return PathRefused;
    }
    return RefuseExisting(owner, path) ? PathRefused : PathAccepted;
}

void NewBook(HWND owner)
{
    CommitTextBox();
    if (!ChooseSaveFile(OpenFilter, NewPath, NULL) ||
        CheckNewPath(owner, NewPath) != PathAccepted) {
        return;
    }
    const PasswordKey noPassword = {};
    SaveResult result = EncodeBookFile(NewPath, NewBookSource(), noPassword);
    if (result == NoMemory) {
        ShowMessage(owner, MB_OK, "File: %s\n\nCan't allocate memory to create this file.",
                    NewPath);
    }
    if (result != Saved) {
        return;
    }
    if (LoadBookWithProgress(NewPath, true)) {
        RememberRecentBook(NewPath);
    }
}

OpenOutcome OpenBookFile(HWND owner, const char* path)
{
    CommitTextBox();
    if (IsBookOpen(path)) {
        ShowMessage(owner, MB_ICONWARNING, "Book is already opened!");
        return BookAlreadyOpen;
    }
    return LoadBookWithProgress(path, false) ? BookOpened : BookNotOpened;
}

void OpenBook(HWND owner)
{
    CommitTextBox();
    if (ChooseOpenFile(OpenFilter, OpenPath, NULL) && OpenBookFile(owner, OpenPath) == BookOpened) {
        RememberRecentBook(OpenPath);
    }
}

// After the last book the text box is hidden: the keys go to the tree, and
// the status bar keeps no figures of the book that went.
static void RemoveBook(HTREEITEM bookItem)
{
    DeleteSubtree(bookItem);
    RefreshInfoPanel();
    if (!NextItem(NULL, TVGN_ROOT)) {
        HWND focus = GetFocus();
        if (focus == TextBox || focus == RightPanel) { // hiding the text box moves its focus up
            SetFocus(TreeControl);
        }
        SetStatusText("");
        return;
    }
    RefreshStatusText();
}

bool CloseBook(HWND owner, HTREEITEM bookItem)
{
    if (!CommitTextBox() || FindReplaceDialog) {
        return false;
    }
    BookRecord* book = BookOf(bookItem);
    if (!book->modified) {
        RemoveBook(bookItem);
        return true;
    }
    switch (AskAboutItem(owner, bookItem, ASK_SAVE)) {
    case IDYES:
        if (!SaveBookSafely(owner, bookItem, CloseBookMessages)) {
            return false;
        }
        RemoveBook(bookItem);
        return true;
    case IDNO:
        RemoveBook(bookItem);
        return true;
    default:
        RefreshInfoPanel();
        RefreshStatusText();
        return false;
    }
}

static void MarkSaved(BookRecord* book)
{
    book->modified = 0;
    RefreshFileFacts(book);
    RefreshInfoPanel();
    RefreshStatusText();
}

void SaveAllBooks(HWND owner)
{
    CommitTextBox();
    for (HTREEITEM item = NextItem(NULL, TVGN_ROOT); item; item = NextItem(item, TVGN_NEXT)) {
        BookRecord* book = BookOf(item);
        if (!book->modified) {
            continue;
        }
        if (!SaveBookSafely(owner, item, SaveAllMessages)) {
            return;
        }
        MarkSaved(book);
    }
}

void SaveBookAs(HWND owner)
{
    HTREEITEM item = SelectedItem();
    const NodeRecord* record = item ? ItemRecord(item) : NULL;
    if (!record || record->kind != KIND_BOOK) {
        return;
    }
    CommitTextBox();
    BookRecord* book = BookOf(item);
    if (!ChooseSaveFile(SaveAsFilter, SaveAsPath, NULL)) {
        return;
    }
    char title[TITLE_BUFFER];
    switch (CheckNewPath(owner, SaveAsPath)) {
    case PathRefused:
        return;
    case PathTooLong:
        // No file can be made under that name: said as for any file that
        // cannot be created.
        ItemTitle(item, title);
        ShowSaveResult(owner, CannotCreate, SaveAsMessages, SaveAsPath, title);
        return;
    case PathAccepted:
        break;
    }
    lstrcpynA(PreviousPath, book->filePath, MAX_PATH);
    lstrcpynA(book->filePath, SaveAsPath, MAX_PATH);
    SetStatusProgress("Saving file: ", SaveAsPath);
    SaveResult result = SaveBook(item);
    if (result != Saved) {
        ItemTitle(item, title);
        ShowSaveResult(owner, result, SaveAsMessages, SaveAsPath, title);
        lstrcpynA(book->filePath, PreviousPath, MAX_PATH);
        return;
    }
    MarkSaved(book);
    RememberRecentBook(SaveAsPath);
}

// Back to the state at start, for a new main window in the same process.
void ResetBookCommandsState(void)
{
    NewPath[0] = OpenPath[0] = SaveAsPath[0] = PreviousPath[0] = 0;
}
