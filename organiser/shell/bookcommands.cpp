// The book commands: create, open, close, save all modified books, save as.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include "books/bookwriter.h"

#include <string.h>
#include <string_view>

static const char OpenFilter[] = "Quillory books\0*.QY\0";
static const char SaveAsFilter[] = "Quillory books\0*.qy\0";

static const SaveMessages SaveAsMessages = {
    nullptr,
    nullptr,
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
    char path[MAX_PATH];
    if (!ChooseSaveFile(owner, OpenFilter, path, nullptr) ||
        CheckNewPath(owner, path) != PathAccepted) {
        return;
    }
    const PasswordKey noPassword = {};
    SaveResult result = EncodeBookFile(path, NewBookSource(), noPassword);
    if (result == NoMemory) {
        ShowMessage(owner, MB_OK, "File: %s\n\nCan't allocate memory to create this file.", path);
    }
    if (result != Saved) {
        return;
    }
    if (LoadBookWithProgress(path, true)) {
        RememberRecentBook(path);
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
    char path[MAX_PATH];
    if (ChooseOpenFile(owner, OpenFilter, path, nullptr) &&
        OpenBookFile(owner, path) == BookOpened) {
        RememberRecentBook(path);
    }
}

// After the last book the text box is hidden: the keys go to the tree, and
// the status bar keeps no figures of the book that went.
static void RemoveBook(BookRecord* book)
{
    ForgetRecoveryCopy(book, BookLeftCopy);
    DeleteSubtree(book);
    RefreshInfoPanel();
    if (!FirstBookRecord()) {
        HWND focus = GetFocus();
        if (focus == Editor().textBox ||
            focus == Editor().rightPanel) { // hiding the text box moves its focus up
            SetFocus(Store().tree);
        }
        SetStatusText("");
        return;
    }
    RefreshStatusText();
}

bool CloseBook(HWND owner, BookRecord* book)
{
    if (!CommitTextBox() || Editor().findReplaceDialog) {
        return false;
    }
    if (!book->modified) {
        RemoveBook(book);
        return true;
    }
    switch (AskAboutItem(owner, book, ASK_SAVE)) {
    case IDYES:
        if (!SaveBookWithMessages(owner, book, CloseBookMessages)) {
            return false;
        }
        ForgetRecoveryCopy(book, BookSavedOverCopy);
        RemoveBook(book);
        return true;
    case IDNO:
        RemoveBook(book);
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
    book->recovery.fileKey = book->passwordKey;
    RefreshFileFacts(book);
    RefreshInfoPanel();
    RefreshStatusText();
}

void SaveAllBooks(HWND owner)
{
    CommitTextBox();
    for (NodeRecord* record = FirstBookRecord(); record; record = NextSiblingRecord(record)) {
        BookRecord* book = AsBook(record);
        if (!book->modified) {
            continue;
        }
        if (!SaveBookWithMessages(owner, book, SaveAllMessages)) {
            return;
        }
        ForgetRecoveryCopy(book, BookSavedOverCopy);
        MarkSaved(book);
    }
}

// The book is written to the chosen file, and takes that file as its own
// only once the file is written whole.
void SaveBookAs(HWND owner)
{
    BookRecord* book = AsBook(SelectedRecord());
    if (!book) {
        return;
    }
    CommitTextBox();
    char path[MAX_PATH];
    if (!ChooseSaveFile(owner, SaveAsFilter, path, nullptr)) {
        return;
    }
    char title[TITLE_BUFFER];
    RecordTitle(book, title);
    switch (CheckNewPath(owner, path)) {
    case PathRefused:
        return;
    case PathTooLong:
        // No file can be made under that name: said as for any file that
        // cannot be created.
        ShowSaveResult(owner, CannotCreate, SaveAsMessages, path, title);
        return;
    case PathAccepted:
        break;
    }
    SetStatusProgress("Saving file: ", path);
    HCURSOR previous = SetCursor(Main().busyCursor);
    SaveResult result = SaveBook(*book, path);
    SetCursor(previous);
    if (result != Saved) {
        ShowSaveResult(owner, result, SaveAsMessages, path, title);
        return;
    }
    // The copy belongs to the previous file's path.
    ForgetRecoveryCopy(book, BookLeftCopy);
    lstrcpynA(book->filePath, path, MAX_PATH);
    MarkSaved(book);
    RememberRecentBook(path);
}
