// Turning one book file into a book in TreeControl. The file is read whole,
// closed at once, checked, unscrambled and walked; nothing is ever written.
#include "quillory.h"

#include <stdlib.h>

#include <vector>

static char LoadPath[MAX_PATH];
static PasswordRequest Request;

static const char DamagedText[] = "File: %s\n\nBook-file is damaged or this is not book-file!";
static const char NoMemoryText[] = "File: %s\n\nNot enough memory to read this file.";

bool ReadFileFacts(HANDLE file, DWORD* size, SYSTEMTIME* savedTime)
{
    BY_HANDLE_FILE_INFORMATION facts;
    FILETIME local;
    *size = GetFileSize(file, NULL);
    if (!GetFileInformationByHandle(file, &facts) ||
        !FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local)) {
        return false;
    }
    return FileTimeToSystemTime(&local, savedTime) != 0;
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
        HTREEITEM item = InsertNodeItem(parents[depth], view.kind, view.title, view.text);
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

// Reads the whole file into a new zeroed buffer; NULL after a message.
static uint8_t* ReadBookImage(bool quiet, DWORD* size, SYSTEMTIME* savedTime)
{
    HANDLE file =
        CreateFileA(LoadPath, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        Complain(quiet, MB_ICONERROR, "Can't open file:\n%s");
        return NULL;
    }
    *size = GetFileSize(file, NULL);
    if (*size == INVALID_FILE_SIZE || *size < kSmallestBookSize) {
        CloseHandle(file);
        Complain(quiet, MB_ICONERROR, DamagedText);
        return NULL;
    }
    ReadFileFacts(file, size, savedTime);
    uint8_t* image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, *size);
    if (!image) {
        Complain(quiet, MB_OK, NoMemoryText);
        CloseHandle(file);
        return NULL;
    }
    DWORD read = 0;
    if (!ReadFile(file, image, *size, &read, NULL) || read != *size) {
        HeapFree(GetProcessHeap(), 0, image);
        CloseHandle(file);
        Complain(quiet, MB_ICONERROR, "File: %s\n\nError occurred while reading this file.");
        return NULL;
    }
    CloseHandle(file);
    return image;
}

// Adds the book item and its entries; on a shortage of memory nothing of the
// book stays in the tree, so a later save cannot drop the notes it missed.
static HTREEITEM AddBookToTree(const uint8_t* image, DWORD size, const BodyView& body,
                               INT32 hasPassword, const PasswordKey& key,
                               const SYSTEMTIME& savedTime)
{
    HTREEITEM book = InsertBookItem(body.name, body.description[0] ? body.description : NULL,
                                    LoadPath, size, hasPassword, key, savedTime);
    if (!book) {
        return NULL;
    }
    SortChildren(TreeControl, NULL);
    if (body.firstEntry && !ReadEntries(book, image, body.firstEntry)) {
        DeleteSubtree(book);
        return NULL;
    }
    return book;
}

// A book nested without end would bring the organiser down when it closes.
// No real book comes near kDeepestEntryDepth; deeper ones are refused like
// damaged files.
static bool NestsTooDeep(const uint8_t* image, uint32_t firstEntry)
{
    EntryWalk walk = BeginEntryWalk(image, firstEntry);
    EntryView view;
    size_t depth;
    while (NextEntry(&walk, &view, &depth)) {
        if (depth > kDeepestEntryDepth) {
            return true;
        }
    }
    return false;
}

enum BodyState { BodyGood, BodyDamaged, BodyCancelled };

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
    if (!CheckBody(image, size, body)) {
        return BodyDamaged;
    }
    return body->firstEntry && NestsTooDeep(image, body->firstEntry) ? BodyDamaged : BodyGood;
}

bool LoadBook(const char* path, bool quiet)
{
    lstrcpynA(LoadPath, path, MAX_PATH);
    DWORD size = 0;
    SYSTEMTIME savedTime = {};
    uint8_t* image = ReadBookImage(quiet, &size, &savedTime);
    if (!image) {
        return false;
    }
    PasswordKey key = {};
    BodyView body = {};
    BodyState state = OpenBody(image, size, &key, &body);
    HTREEITEM book = NULL;
    if (state == BodyGood) {
        book = AddBookToTree(image, size, body, HasPasswordFlag(image), key, savedTime);
    }
    SecureZeroMemory(&key, sizeof key);
    HeapFree(GetProcessHeap(), 0, image);
    if (state != BodyGood) {
        if (state == BodyDamaged) {
            Complain(quiet, MB_ICONERROR, DamagedText);
        }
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
