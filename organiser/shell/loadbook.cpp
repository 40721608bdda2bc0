// Opening one book file as a book in TreeControl: the file's records from
// the loader, the password asked for when the book has one, the messages of
// what went wrong, and the new book selected.
#include "books/books.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

static const char DamagedText[] = "File: %s\n\nBook-file is damaged or this is not book-file!";
static const char NoMemoryText[] = "File: %s\n\nNot enough memory to read this file.";
static const char OfferText[] =
    "File: %s\n\nA save of this book did not end. Its previous version was kept in the "
    "file:\n%s\n\nPut the previous version back?";

// The message of each outcome of reading the file.
struct LoadMessage {
    LoadResult result;
    UINT flags;
    const char* format;
};

static const LoadMessage LoadMessages[] = {
    {LoadCannotOpen, MB_ICONERROR, "Can't open file:\n%s"},
    {LoadDamaged, MB_ICONERROR, DamagedText},
    {LoadNoMemory, MB_OK, NoMemoryText},
    {LoadReadFailed, MB_ICONERROR, "File: %s\n\nError occurred while reading this file."},
};

static void Complain(bool quiet, LoadResult result, const char* path)
{
    if (quiet) {
        return;
    }
    for (const LoadMessage& message : LoadMessages) {
        if (message.result == result) {
            ShowMessage(Main().window, message.flags, message.format, path);
        }
    }
}

// Shows the prompt until the typed password passes the byte counts. False
// when the user cancels.
static bool AskForKey(BookImage* image, const char* path, PasswordKey* key)
{
    PasswordRequest request;
    for (;;) {
        lstrcpynA(request.path, path, MAX_PATH);
        SecureZeroMemory(request.key, sizeof request.key);
        if (PasswordPromptDialog(Main().window, &request) != 1) {
            SecureZeroMemory(request.key, sizeof request.key);
            return false;
        }
        CopyMemory(key->bytes, request.key, kKeySize);
        SecureZeroMemory(request.key, sizeof request.key);
        if (UnlockBookImage(image, *key)) {
            return true;
        }
        ShowMessage(Main().window, MB_ICONERROR, "File: %s\n\nPassword is incorrect!", path);
        SecureZeroMemory(key, sizeof *key);
    }
}

// Checks the frame, finds the key (asking for it when the book has a
// password), unscrambles the body and reads its records. LoadCancelled when
// the user cancelled the prompt.
static LoadResult ReadBook(BookImage* image, const char* path, BookRecord** book)
{
    *book = nullptr;
    LoadResult result = CheckBookFrame(*image);
    if (result != Loaded) {
        return result;
    }
    PasswordKey key = {};
    if (BookNeedsPassword(*image)) {
        if (!AskForKey(image, path, &key)) {
            return LoadCancelled;
        }
    } else if (!UnlockBookImage(image, key)) {
        return LoadDamaged;
    }
    result = ReadBookRecords(image, path, key, book);
    SecureZeroMemory(&key, sizeof key);
    return result;
}

// Reads the file at from as the book whose file is path; *lost tells whether
// the file is missing or damaged, so that a kept copy may stand in for it.
static LoadResult ReadBookFile(const char* from, const char* path, BookRecord** record, bool* lost)
{
    BookImage image;
    LoadResult result = ReadBookImage(from, &image);
    *lost = image.lost;
    if (result != Loaded)
        return result;
    result = ReadBook(&image, path, record);
    FreeBookImage(&image);
    *lost = result == LoadDamaged;
    return result;
}

// The new book among the books, expanded and selected, the tree focused.
static bool ShowBook(BookRecord* record)
{
    if (!InsertBookRecord(record))
        return false;
    SortChildren(nullptr);
    ExpandRecord(record);
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)record->item);
    SetFocus(Store().tree);
    return true;
}

static bool LoadBookOnce(const char* path, bool quiet, bool* lost)
{
    BookRecord* record;
    LoadResult result = ReadBookFile(path, path, &record, lost);
    if (result == Loaded && !ShowBook(record))
        result = LoadNoMemory;
    if (result != Loaded) {
        Complain(quiet, result, path);
        return false;
    }
    return true;
}

// The facts are those of the book file the changes were made to (source),
// so that a save sees a change made to it since; without source, the file's
// own as it is now; a gone file has none.
LoadResult LoadRecoveredBook(const RecoveryFiles& files, const char* path,
                             const SourceIdentity* source)
{
    BookRecord* record;
    bool lost;
    LoadResult result = ReadBookFile(files.copy, path, &record, &lost);
    if (result != Loaded)
        return result;
    if (!ApplyRecoveryJournal(files, record)) {
        DiscardBranch(record);
        return LoadNoMemory;
    }
    record->fileSize = 0;
    record->savedTime = SYSTEMTIME();
    record->writeTime = FILETIME();
    if (source) {
        FILETIME local;
        record->fileSize = source->size;
        record->writeTime = source->writeTime;
        if (FileTimeToLocalFileTime(&source->writeTime, &local))
            FileTimeToSystemTime(&local, &record->savedTime);
    } else {
        RefreshFileFacts(record);
    }
    record->modified = 1;
    record->recovery.kept = true;
    return ShowBook(record) ? Loaded : LoadNoMemory;
}

// The book did not load: offers its kept copy; true once the copy is back
// in the book's place.
static bool PutKeptCopyBack(const char* path)
{
    char kept[MAX_PATH];
    if (!FindKeptCopy(path, kept) ||
        ShowMessage(Main().window, MB_YESNO | MB_ICONWARNING, OfferText, path, kept) != IDYES)
        return false;
    if (!RestoreTempCopy(kept, path)) {
        ShowMessage(Main().window, MB_ICONWARNING, KeptCopyText, kept);
        return false;
    }
    RemoveKeptCopy(path);
    return true;
}

// Recovered changes taken open in the file's place; else the file, or,
// after a save cut short, its previous version put back, which the changes
// kept since are newer than, so they are offered once more.
bool LoadBook(const char* path, bool quiet)
{
    RecoveryOffer offer = OfferRecoveredChanges(path);
    bool lost = false;
    if (offer == RecoveryNotTaken && !LoadBookOnce(path, quiet, &lost)) {
        if (!lost || !PutKeptCopyBack(path))
            return false;
        offer = OfferRecoveredChanges(path);
        if (offer == RecoveryNotTaken && !LoadBookOnce(path, quiet, &lost))
            return false;
    }
    switch (offer) {
    case RecoveryCancelled:
        return false;
    case RecoveryOpened:
        // A later save of the recovered book needs the name beside it free.
        RemoveNewBookFile(path);
        return true;
    case RecoveryNotTaken:
        break;
    }
    RemoveSaveLeftovers(path);
    return true;
}

bool LoadBookWithProgress(const char* path, bool quiet)
{
    SetStatusProgress("Loading file: ", path);
    BusyScope busy;
    bool loaded = LoadBook(path, quiet);
    busy.End();
    if (loaded)
        ForgetUnopenedBook(path);
    SetStatusText("");
    RefreshStatusText();
    // The busy state disabled the tree while the loader gave it the focus.
    SetFocus(Store().tree);
    return loaded;
}
