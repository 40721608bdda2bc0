// Reading one book file into records. The file is read whole, closed at
// once, its frame checked and its body unscrambled; one walk then checks the
// entries and makes their records. Nothing is ever written, and nothing is
// shown: the caller turns each outcome into its message.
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
        VirtualFree(image->bytes, 0, MEM_RELEASE);
    }
    image->bytes = nullptr;
}

// The file is closed before the outcome goes back. The image's pages come
// straight from the system, zero until the file's bytes fill them, so that
// the records' walk can give them back as it passes them.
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
    image->bytes = (uint8_t*)VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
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

// Once the records hold what lies before an entry's end, the image's whole
// pages there go back to the system, a step at a time: at no moment does
// the open hold the image and the records beside it.
class ImageRelease {
  public:
    explicit ImageRelease(BookImage* image) : image_(image) {}
    void Upto(uint32_t end)
    {
        uint32_t whole = end - end % kStep;
        if (whole <= released_)
            return;
        VirtualFree(image_->bytes + released_, whole - released_, MEM_DECOMMIT);
        released_ = whole;
    }

  private:
    static constexpr uint32_t kStep = 1 << 20; // a whole number of pages
    BookImage* image_;
    uint32_t released_ = 0;
};

// The entry's record, last under its parent; false when memory ran out.
static bool AddRecord(RecordRun* run, std::vector<NodeRecord*>& parents, const CheckedEntry& entry)
{
    try {
        parents.resize(entry.depth + 1); // the parent is there: the walk came down through it
        NodeRecord* record =
            NewNodeRecord(run, entry.view.kind, entry.view.title,
                          entry.textLength ? entry.view.text : nullptr, entry.textLength);
        if (!record)
            return false;
        NodeRecord* parent = parents[entry.depth];
        LinkLast(parent->place, parent, record);
        parents.push_back(record);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The records of the entries, built as the walk checks them. A hostile file
// may nest sections very deep: the walk keeps its own stack of enclosing
// records instead of recursing on the thread's stack. Once memory for a
// record cannot be had, the records made so far go and the walk only checks
// on, so that a damaged file is still told from a shortage of memory.
static LoadResult ReadCheckedEntries(BookImage* image, CheckedWalk* walk, BookRecord* book)
{
    ImageRelease release(image);
    RecordRun run;
    std::vector<NodeRecord*> parents;
    bool building = book != nullptr;
    try {
        parents.push_back(book);
    } catch (const std::bad_alloc&) {
        building = false;
        DiscardBranch(book);
    }
    CheckedEntry entry;
    try {
        while (NextCheckedEntry(walk, &entry)) {
            if (building && !AddRecord(&run, parents, entry)) {
                building = false;
                std::vector<NodeRecord*>().swap(parents);
                DiscardBranch(book);
            }
            release.Upto(entry.end);
        }
    } catch (const std::bad_alloc&) {
        if (building)
            DiscardBranch(book);
        return LoadNoMemory;
    }
    bool damaged = walk->fault.kind != BookFaultKind::None;
    if (damaged && building)
        DiscardBranch(book);
    if (damaged)
        return LoadDamaged;
    return building ? Loaded : LoadNoMemory;
}

// The checks walk the entries with a stack kept in a vector: a shortage of
// memory there is reported as such, not as damage. The tree view itself
// recurses once per level when it deletes a branch, so a book nested without
// end would bring the organiser down when it closes: no real book comes near
// kDeepestEntryDepth, and deeper ones are refused like damaged files. On a
// shortage of memory no record of the book stays, so a later save cannot
// drop the notes it missed.
LoadResult ReadBookRecords(BookImage* image, const char* path, const PasswordKey& key,
                           BookRecord** book)
{
    *book = nullptr;
    BodyView body = {};
    CheckedWalk walk;
    if (BeginCheckedWalk(image->bytes, image->size, kDeepestEntryDepth, &body, &walk).kind !=
        BookFaultKind::None) {
        return LoadDamaged;
    }
    BookRecord* record = NewBookRecord(body.name, body.description[0] ? body.description : nullptr,
                                       path, image->facts, HasPasswordFlag(image->bytes), key);
    LoadResult read = ReadCheckedEntries(image, &walk, record);
    if (read == Loaded)
        *book = record;
    return read;
}
