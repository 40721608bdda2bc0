// Reading one book file into records. The file is read whole, closed at
// once, checked, unscrambled and walked; nothing is ever written, and
// nothing is shown: the caller turns each outcome into its message.
#include "books/books.h"

#include "platform/owners.h"

#include <new>
#include <vector>

bool ReadFileFacts(HANDLE file, FileFacts* facts)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILETIME local;
    facts->size = GetFileSize(file, nullptr);
    if (!GetFileInformationByHandle(file, &information) ||
        !FileTimeToLocalFileTime(&information.ftLastWriteTime, &local)) {
        return false;
    }
    facts->writeTime = information.ftLastWriteTime;
    return FileTimeToSystemTime(&local, &facts->savedTime) != 0;
}

void FreeBookImage(BookImage* image)
{
    if (image->bytes) {
        HeapFree(GetProcessHeap(), 0, image->bytes);
    }
    image->bytes = nullptr;
}

// The file is closed before the outcome goes back.
LoadResult ReadBookImage(const char* path, BookImage* image)
{
    *image = BookImage();
    FileHandle file(
        CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        DWORD error = GetLastError();
        image->lost = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return LoadCannotOpen;
    }
    DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE || size < kSmallestBookSize) {
        image->lost = size != INVALID_FILE_SIZE;
        return LoadDamaged;
    }
    ReadFileFacts(file.Get(), &image->facts);
    image->facts.size = size;
    image->size = size;
    image->bytes = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!image->bytes) {
        return LoadNoMemory;
    }
    DWORD read = 0;
    if (!ReadFile(file.Get(), image->bytes, size, &read, nullptr) || read != size) {
        FreeBookImage(image);
        return LoadReadFailed;
    }
    return Loaded;
}

LoadResult CheckBookFrame(const BookImage& image)
{
    return CheckFrame(image.bytes, image.size) ? Loaded : LoadDamaged;
}

bool BookNeedsPassword(const BookImage& image)
{
    return HasPasswordFlag(image.bytes);
}

bool UnlockBookImage(BookImage* image, const PasswordKey& key)
{
    return UnscrambleBody(image->bytes, image->size, key);
}

// A hostile file may nest sections very deep: the walk keeps its own stack
// of enclosing records instead of recursing on the thread's stack. False when
// memory for a record could not be had; the records made so far stay.
static bool ReadEntries(BookRecord* book, const uint8_t* image, uint32_t entry)
{
    std::vector<NodeRecord*> parents(1, book);
    EntryWalk walk = BeginEntryWalk(image, entry);
    EntryView view;
    size_t depth;
    while (NextEntry(&walk, &view, &depth)) {
        parents.resize(depth + 1);
        NodeRecord* record =
            NewNodeRecord(view.kind, view.title, view.text[0] ? view.text : nullptr);
        if (!record) {
            return false;
        }
        NodeRecord* parent = parents[depth];
        LinkLast(parent->place, parent, record);
        parents.push_back(record);
    }
    return true;
}

// The checks walk the entries with a stack kept in a vector: a shortage of
// memory there is reported as such, not as damage. The tree view itself
// recurses once per level when it deletes a branch, so a book nested without
// end would bring the organiser down when it closes: no real book comes near
// kDeepestEntryDepth, and deeper ones are refused like damaged files.
static LoadResult CheckEntries(const uint8_t* image, DWORD size, BodyView* body)
{
    try {
        if (FindBodyFault(image, size, kDeepestEntryDepth, body).kind != BookFaultKind::None) {
            return LoadDamaged;
        }
    } catch (const std::bad_alloc&) {
        return LoadNoMemory;
    }
    return Loaded;
}

// On a shortage of memory no record of the book stays, so a later save
// cannot drop the notes it missed.
LoadResult ReadBookRecords(const BookImage& image, const char* path, const PasswordKey& key,
                           BookRecord** book)
{
    *book = nullptr;
    BodyView body = {};
    LoadResult checked = CheckEntries(image.bytes, image.size, &body);
    if (checked != Loaded) {
        return checked;
    }
    BookRecord* record = NewBookRecord(body.name, body.description[0] ? body.description : nullptr,
                                       path, image.facts, HasPasswordFlag(image.bytes), key);
    if (!record) {
        return LoadNoMemory;
    }
    bool read;
    try {
        read = !body.firstEntry || ReadEntries(record, image.bytes, body.firstEntry);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    if (!read) {
        DiscardBranch(record);
        return LoadNoMemory;
    }
    *book = record;
    return Loaded;
}
