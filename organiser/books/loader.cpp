// Turning one book file into a book in TreeControl. The file is read whole,
// closed at once, checked, unscrambled and walked; nothing is ever written.
#include "quillory.h"

#include <stdlib.h>

#include <new>
#include <vector>

static char LoadPath[MAX_PATH];
static PasswordRequest Request;

static const char DamagedText[] = "File: %s\n\nBook-file is damaged or this is not book-file!";
static const char NoMemoryText[] = "File: %s\n\nNot enough memory to read this file.";

bool ReadFileFacts(HANDLE file, FileFacts* facts)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILETIME local;
    facts->size = GetFileSize(file, NULL);
    if (!GetFileInformationByHandle(file, &information) ||
        !FileTimeToLocalFileTime(&information.ftLastWriteTime, &local)) {
        return false;
    }
    facts->writeTime = information.ftLastWriteTime;
    return FileTimeToSystemTime(&local, &facts->savedTime) != 0;
}

static void Complain(bool quiet, UINT flags, const char* format)
{
    if (!quiet) {
        ShowMessage(MainWindow, flags, format, LoadPath);
    }
}

// A hostile file may nest sections very deep: the walk keeps its own stack
// of enclosing items instead of recursing on the thread's stack.
bool ReadEntries(HTREEITEM parent, const uint8_t* image, uint32_t entry)
{
    std::vector<HTREEITEM> parents(1, parent);
    EntryWalk walk = BeginEntryWalk(image, entry);
    EntryView view;
    size_t depth;
    while (NextEntry(&walk, &view, &depth)) {
        parents.resize(depth + 1);
        HTREEITEM item =
            InsertNodeItem(parents[depth], view.kind, view.title, view.text[0] ? view.text : NULL);
        if (!item) {
            return false;
        }
        parents.push_back(item);
    }
    return true;
}

// Shows the prompt until the typed password passes the byte counts. False
// when the user cancels.
static bool AskForKey(uint8_t* image, DWORD size, PasswordKey* key)
{
    for (;;) {
        lstrcpynA(Request.path, LoadPath, MAX_PATH);
        SecureZeroMemory(Request.key, sizeof Request.key);
        if (PasswordPromptDialog(MainWindow, &Request) != 1) {
            SecureZeroMemory(Request.key, sizeof Request.key);
            return false;
        }
        CopyMemory(key->bytes, Request.key, kKeySize);
        SecureZeroMemory(Request.key, sizeof Request.key);
        if (UnscrambleBody(image, size, *key)) {
            return true;
        }
        ShowMessage(MainWindow, MB_ICONERROR, "File: %s\n\nPassword is incorrect!", LoadPath);
        SecureZeroMemory(key, sizeof *key);
    }
}

// Reads the whole file into a new zeroed buffer; NULL after a message, with
// *lost set when the file is not there or too short to be a book. The file is
// closed before any message shows.
static uint8_t* ReadBookImage(bool quiet, FileFacts* facts, bool* lost)
{
    FileHandle file(
        CreateFileA(LoadPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsOpen()) {
        DWORD error = GetLastError();
        *lost = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        Complain(quiet, MB_ICONERROR, "Can't open file:\n%s");
        return NULL;
    }
    DWORD size = GetFileSize(file.Get(), NULL);
    if (size == INVALID_FILE_SIZE || size < kSmallestBookSize) {
        file.Close();
        *lost = size != INVALID_FILE_SIZE;
        Complain(quiet, MB_ICONERROR, DamagedText);
        return NULL;
    }
    ReadFileFacts(file.Get(), facts);
    facts->size = size;
    uint8_t* image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!image) {
        file.Close();
        Complain(quiet, MB_OK, NoMemoryText);
        return NULL;
    }
    DWORD read = 0;
    if (!ReadFile(file.Get(), image, size, &read, NULL) || read != size) {
        HeapFree(GetProcessHeap(), 0, image);
        file.Close();
        Complain(quiet, MB_ICONERROR, "File: %s\n\nError occurred while reading this file.");
        return NULL;
    }
    return image;
}

// The walk over the entries keeps its stack in vectors; a shortage of
// memory there is one for the items.
static bool EntriesRead(HTREEITEM book, const uint8_t* image, uint32_t firstEntry)
{
    try {
        return ReadEntries(book, image, firstEntry);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Adds the book item and its entries; on a shortage of memory nothing of the
// book stays in the tree, so a later save cannot drop the notes it missed.
static HTREEITEM AddBookToTree(const uint8_t* image, const FileFacts& facts, const BodyView& body,
                               INT32 hasPassword, const PasswordKey& key)
{
    HTREEITEM book = InsertBookItem(body.name, body.description[0] ? body.description : NULL,
                                    LoadPath, facts.size, hasPassword, key, facts.savedTime);
    if (!book) {
        return NULL;
    }
    BookOf(book)->writeTime = facts.writeTime;
    SortChildren(TreeControl, NULL);
    if (body.firstEntry && !EntriesRead(book, image, body.firstEntry)) {
        DeleteSubtree(book);
        return NULL;
    }
    return book;
}

// The tree view itself recurses once per level when it deletes a branch, so
// a book nested without end would bring the organiser down when it closes.
// No real book comes near kDeepestEntryDepth; deeper ones are refused like
// damaged files.

enum BodyState { BodyGood, BodyDamaged, BodyCancelled, BodyNoMemory };

// The checks walk the entries with a stack kept in a vector: a shortage of
// memory there is reported as such, not as damage.
static BodyState CheckEntries(const uint8_t* image, DWORD size, BodyView* body)
{
    try {
        if (FindBodyFault(image, size, kDeepestEntryDepth, body).kind != BookFaultKind::None) {
            return BodyDamaged;
        }
    } catch (const std::bad_alloc&) {
        return BodyNoMemory;
    }
    return BodyGood;
}

// Checks the frame, finds the key (asking for it when the book has a
// password), unscrambles the body and checks what it holds.
static BodyState OpenBody(uint8_t* image, DWORD size, PasswordKey* key, BodyView* body)
{
    if (!CheckFrame(image, size)) {
        return BodyDamaged;
    }
    if (HasPasswordFlag(image)) {
        if (!AskForKey(image, size, key)) {
            return BodyCancelled;
        }
    } else if (!UnscrambleBody(image, size, *key)) {
        return BodyDamaged;
    }
    return CheckEntries(image, size, body);
}

// One attempt; on a failure *lost tells whether the file is missing or
// damaged, so that a kept copy may stand in for it.
static bool LoadBookOnce(const char* path, bool quiet, bool* lost)
{
    lstrcpynA(LoadPath, path, MAX_PATH);
    *lost = false;
    FileFacts facts = {};
    uint8_t* image = ReadBookImage(quiet, &facts, lost);
    if (!image) {
        return false;
    }
    DWORD size = facts.size;
    PasswordKey key = {};
    BodyView body = {};
    BodyState state = OpenBody(image, size, &key, &body);
    HTREEITEM book = NULL;
    if (state == BodyGood) {
        book = AddBookToTree(image, facts, body, HasPasswordFlag(image), key);
    }
    SecureZeroMemory(&key, sizeof key);
    HeapFree(GetProcessHeap(), 0, image);
    if (state == BodyDamaged) {
        *lost = true;
        Complain(quiet, MB_ICONERROR, DamagedText);
    }
    if (state != BodyGood && state != BodyNoMemory) {
        return false;
    }
    if (!book) {
        Complain(quiet, MB_OK, NoMemoryText);
        return false;
    }
    SendMessageA(TreeControl, TVM_EXPAND, TVE_EXPAND, (LPARAM)book);
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_CARET, (LPARAM)book);
    SetFocus(TreeControl);
    return true;
}

bool LoadBook(const char* path, bool quiet)
{
    bool lost;
    bool loaded = LoadBookOnce(path, quiet, &lost);
    if (!loaded && lost && PutKeptCopyBack(path))
        loaded = LoadBookOnce(path, quiet, &lost);
    if (loaded)
        RemoveSaveLeftovers(path);
    return loaded;
}
