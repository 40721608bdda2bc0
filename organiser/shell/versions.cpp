// Earlier versions of the books: the version a save keeps first, and what
// the versions dialog's Open and Restore do with the version chosen. An
// opened version is a book of its own, whose file lies in the store's
// "Opened" folder until the user saves it elsewhere, so no save of it ever
// reaches the book's file. Restore keeps the book's present state as a
// version first, then puts the version's records in the place of the book's.
#include "books/books.h"
#include "books/versionfiles.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

struct VersionMessage {
    VersionResult result;
    const char* text;
};

static const VersionMessage kReadMessages[] = {
    {VersionResult::NotFound, "File: %s\n\nThis version is no longer kept whole."},
    {VersionResult::Damaged, "File: %s\n\nThis version is damaged in the store of versions."},
    {VersionResult::Failed,
     "File: %s\n\nThe version could not be read: the store of versions cannot be read, or "
     "there is not enough memory."},
};

static const char NotKeptText[] =
    "File: %s\n\nThe book's present state could not be kept as an earlier version, so the "
    "version was not restored.";

static uint64_t VersionCapSetting(void)
{
    return LoadVersionSettings().capBytes;
}

KeepOutcome KeepVersionBeforeSave(const BookRecord& book, SaveVersioning* versioning)
{
    VersionSettings settings = LoadVersionSettings();
    if (!settings.on)
        return KeepOutcome::NotKept;
    return PrepareVersionsForSave(book, settings.capBytes, &Main().versionCache, versioning);
}

static void TellReadFailure(HWND owner, VersionResult result, const char* path)
{
    for (const VersionMessage& message : kReadMessages) {
        if (message.result == result)
            ShowMessage(owner, MB_ICONERROR, message.text, path);
    }
}

// Reads the version with the key the book's file had, asking for the
// password when the version was kept with another. False after a message,
// or when the prompt was cancelled.
static bool ReadChosenVersion(HWND owner, const BookRecord& book, uint32_t number,
                              const char* title, const char* filePath, BookRecord** record)
{
    PasswordKey key = book.recovery.fileKey;
    VersionResult result = ReadVersionRecords(book.filePath, number, key, title, filePath, record);
    while (result == VersionResult::WrongPassword) {
        PasswordRequest request;
        lstrcpynA(request.path, book.filePath, MAX_PATH);
        SecureZeroMemory(request.key, sizeof request.key);
        if (PasswordPromptDialog(owner, &request) != 1)
            break;
        CopyMemory(key.bytes, request.key, kKeySize);
        SecureZeroMemory(request.key, sizeof request.key);
        result = ReadVersionRecords(book.filePath, number, key, title, filePath, record);
        if (result == VersionResult::WrongPassword)
            ShowMessage(owner, MB_ICONERROR, "File: %s\n\nPassword is incorrect!", book.filePath);
    }
    SecureZeroMemory(&key, sizeof key);
    TellReadFailure(owner, result, book.filePath);
    return result == VersionResult::Done;
}

// The book among the books, expanded and selected, the tree focused.
static bool ShowVersionBook(BookRecord* record)
{
    if (!InsertBookRecord(record))
        return false;
    SortChildren(nullptr);
    ExpandRecord(record);
    SelectRecord(record);
    SetFocus(Store().tree);
    return true;
}

// The file an opened version takes: <store>\Opened\<book's file name>
// (version N, <8 hex digits>[, copy]).QY, the digits drawn from the book's
// path so that books of one file name in two folders have versions of
// their own. The first name that an open book has (this version, opened
// before: *open tells) or that no file has yet (a file there is a version
// opened and saved before, which is left alone); false when none fits.
static bool OpenedVersionPath(const BookRecord& book, uint32_t number, char path[MAX_PATH],
                              BookRecord** open)
{
    char folder[MAX_PATH];
    if (!VersionStoreFolder(folder))
        return false;
    const char* name = book.filePath;
    for (const char* at = book.filePath; *at; at++) {
        if (*at == '\\' || *at == '/' || *at == ':')
            name = at + 1;
    }
    int stem = lstrlenA(name);
    if (stem > 4 && lstrcmpiA(name + stem - 3, ".QY") == 0)
        stem -= 3;
    char stemText[MAX_PATH];
    lstrcpynA(stemText, name, stem + 1);
    std::string digits = IdText(HashBytes(book.filePath), 8);
    CreateDirectoryA(folder, nullptr);
    lstrcatA(folder, "\\Opened");
    CreateDirectoryA(folder, nullptr);
    for (unsigned copy = 1; copy < 100; copy++) {
        char tail[64];
        if (copy == 1)
            wsprintfA(tail, " (version %u, %s).QY", number, digits.c_str());
        else
            wsprintfA(tail, " (version %u, %s, %u).QY", number, digits.c_str(), copy);
        if (lstrlenA(folder) + 1 + stem + lstrlenA(tail) >= MAX_PATH)
            return false;
        wsprintfA(path, "%s\\%s%s", folder, stemText, tail);
        *open = OpenBookWithPath(path);
        if (*open || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

static void OpenVersion(HWND owner, const BookRecord& book, const VersionInfo& info)
{
    char path[MAX_PATH];
    BookRecord* opened = nullptr;
    if (!OpenedVersionPath(book, info.number, path, &opened)) {
        TellReadFailure(owner, VersionResult::Failed, book.filePath);
        return;
    }
    if (opened) {
        SelectRecord(opened);
        return;
    }
    char name[TITLE_BUFFER], when[VERSION_TIME_SIZE], title[TITLE_BUFFER + VERSION_TIME_SIZE + 16];
    RecordTitle(&book, name);
    FormatVersionTime(info.savedTime ? info.savedTime : info.keptTime, when);
    wsprintfA(title, "%s (version of %s)", name, when);
    BookRecord* record;
    if (!ReadChosenVersion(owner, book, info.number, title, path, &record))
        return;
    if (!ShowVersionBook(record))
        ShowMessage(owner, MB_OK, "File: %s\n\nNot enough memory to read this file.", path);
}

// The version's records take the book's place: its file, its facts, its
// password and its recovery copy are the book's, and it is modified.
static void RestoreVersion(HWND owner, BookRecord* book, const VersionInfo& info)
{
    if (!KeepRecordsVersion(*book, VersionCapSetting(), &Main().versionCache)) {
        ShowMessage(owner, MB_ICONERROR, NotKeptText, book->filePath);
        return;
    }
    BookRecord* record;
    if (!ReadChosenVersion(owner, *book, info.number, nullptr, book->filePath, &record))
        return;
    record->fileSize = book->fileSize;
    record->savedTime = book->savedTime;
    record->writeTime = book->writeTime;
    record->hasPassword = book->hasPassword;
    record->passwordKey = book->passwordKey;
    record->recovery = book->recovery;
    // The records noted as edited since the last copy go with the old
    // records: the next copy of the restored state is a whole one.
    record->recovery.journalReady = false;
    record->recovery.editedCount = 0;
    record->recovery.tooManyEdits = false;
    if (!InsertBookRecord(record)) {
        ShowMessage(owner, MB_OK, "File: %s\n\nNot enough memory to read this file.",
                    book->filePath);
        return;
    }
    DeleteSubtree(book);
    SortChildren(nullptr);
    ExpandRecord(record);
    SelectRecord(record);
    MarkBookModified(record);
    RefreshInfoPanel();
    RefreshStatusText();
}

void ShowEarlierVersions(HWND owner)
{
    BookRecord* book = AsBook(SelectedRecord());
    if (!book || !CommitTextBox())
        return;
    VersionsDialogRecord record;
    record.book = book;
    if (VersionsDialog(owner, &record) != 1)
        return;
    for (const VersionInfo& info : record.versions) {
        if (info.number != record.number)
            continue;
        if (record.choice == VersionOpen)
            OpenVersion(owner, *book, info);
        else
            RestoreVersion(owner, book, info);
        return;
    }
}
