// The open books' earlier versions: a book file's state, or a book's
// records, as entries for the version store, and a version read back as
// records. Nothing here is shown; the commands say what the outcomes mean.
#include "books/books.h"
#include "books/versionfiles.h"

#include <memory>

namespace {

// The store in the user's folder for the length of one call.
struct OpenedStore {
    char root[MAX_PATH] = "";
    std::unique_ptr<WindowsVersionFiles> files;
    std::unique_ptr<VersionStore> store;

    OpenedStore()
    {
        if (!VersionStoreFolder(root))
            return;
        files = std::make_unique<WindowsVersionFiles>(root);
        store = std::make_unique<VersionStore>(*files);
    }
};

uint64_t FileTimeValue(const FILETIME& time)
{
    return (uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

RetentionRule RuleFor(uint64_t capBytes, const std::vector<VersionEntry>& entries)
{
    return {capBytes ? capBytes : DefaultVersionCap(BookFileSizeOf(entries))};
}

bool KeepEntries(const BookRecord& book, const std::vector<VersionEntry>& entries,
                 const PasswordKey& key, uint64_t savedTime, uint64_t capBytes)
{
    OpenedStore opened;
    if (!opened.store)
        return false;
    VersionResult result = opened.store->Keep(book.filePath, entries, key, savedTime,
                                              VersionClockNow(), RuleFor(capBytes, entries));
    return result == VersionResult::Done || result == VersionResult::Unchanged;
}

} // namespace

uint64_t VersionClockNow(void)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

bool KeepFileVersion(const BookRecord& book, uint64_t capBytes)
{
    BookImage image;
    if (ReadBookImage(book.filePath, &image) != Loaded)
        return false;
    bool kept = false;
    BodyView body;
    // The key the file was written with; a file written by another program
    // under another password is not this book's to keep.
    const PasswordKey& key = book.recovery.fileKey;
    PasswordKey fileKey = BookNeedsPassword(image) ? key : PasswordKey{};
    try {
        if (CheckBookFrame(image) == Loaded && UnlockBookImage(&image, fileKey) &&
            CheckBody(image.bytes, image.size, &body)) {
            std::vector<VersionEntry> entries;
            entries.push_back({0, KIND_BOOK, body.name, body.description});
            EntryWalk walk = BeginEntryWalk(image.bytes, body.firstEntry);
            EntryView entry;
            size_t depth;
            while (body.firstEntry && NextEntry(&walk, &entry, &depth))
                entries.push_back({(uint32_t)depth + 1, entry.kind, entry.title, entry.text});
            kept =
                KeepEntries(book, entries, fileKey, FileTimeValue(image.facts.writeTime), capBytes);
        }
    } catch (const std::bad_alloc&) {
        kept = false;
    }
    FreeBookImage(&image);
    return kept;
}

bool KeepRecordsVersion(const BookRecord& book, uint64_t capBytes)
{
    try {
        std::vector<VersionEntry> entries;
        entries.push_back({0, KIND_BOOK, book.place.title, book.text ? book.text : ""});
        // Tree order without recursion: down to a first child, else on to the
        // next sibling of the nearest record that has one.
        const NodeRecord* at = FirstChildRecord(&book);
        uint32_t depth = 1;
        while (at) {
            entries.push_back({depth, at->kind, at->place.title, at->text ? at->text : ""});
            if (const NodeRecord* child = FirstChildRecord(at)) {
                at = child;
                depth++;
                continue;
            }
            while (at && at != &book && !NextSiblingRecord(at)) {
                at = ParentRecord(at);
                depth--;
            }
            at = at && at != &book ? NextSiblingRecord(at) : nullptr;
        }
        return KeepEntries(book, entries, book.recovery.fileKey, VersionClockNow(), capBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::vector<VersionInfo> ListBookVersions(const char* path)
{
    OpenedStore opened;
    try {
        return opened.store ? opened.store->List(path) : std::vector<VersionInfo>();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool VersionNeedsPassword(const char* path, uint32_t number)
{
    OpenedStore opened;
    return opened.store && opened.store->NeedsPassword(path, number);
}

// The records are built as the loader builds a book's: a stack of the
// enclosing records, each new one linked last under its parent.
static bool LinkEntries(BookRecord* book, const std::vector<VersionEntry>& entries)
{
    std::vector<NodeRecord*> parents(1, book);
    for (size_t i = 1; i < entries.size(); i++) {
        const VersionEntry& entry = entries[i];
        std::string text(entry.text);
        NodeRecord* record = NewNodeRecord(entry.kind, std::string(entry.title).c_str(),
                                           text.empty() ? nullptr : text.c_str());
        if (!record)
            return false;
        parents.resize(entry.depth);
        NodeRecord* parent = parents.back();
        LinkLast(parent->place, parent, record);
        parents.push_back(record);
    }
    return true;
}

VersionResult ReadVersionRecords(const char* path, uint32_t number, const PasswordKey& key,
                                 const char* title, const char* filePath, BookRecord** book)
{
    *book = nullptr;
    OpenedStore opened;
    if (!opened.store)
        return VersionResult::Failed;
    try {
        VersionBook version;
        VersionResult result = opened.store->Read(path, number, key, &version);
        if (result != VersionResult::Done)
            return result;
        std::string name(version.entries[0].title), description(version.entries[0].text);
        FileFacts facts = {};
        BookRecord* record = NewBookRecord(
            title ? title : name.c_str(), description.empty() ? nullptr : description.c_str(),
            filePath, facts, version.info.password, version.info.password ? key : PasswordKey{});
        if (!record)
            return VersionResult::Failed;
        if (!LinkEntries(record, version.entries)) {
            DiscardBranch(record);
            return VersionResult::Failed;
        }
        *book = record;
        return VersionResult::Done;
    } catch (const std::bad_alloc&) {
        return VersionResult::Failed;
    }
}

VersionResult DeleteBookVersion(const char* path, uint32_t number)
{
    OpenedStore opened;
    if (!opened.store)
        return VersionResult::Failed;
    try {
        return opened.store->Delete(path, number);
    } catch (const std::bad_alloc&) {
        return VersionResult::Failed;
    }
}
