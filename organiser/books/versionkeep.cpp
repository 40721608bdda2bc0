// The open books' earlier versions: a book file's state, or a book's
// records, as entries for the version store, and a version read back as
// records. Nothing here is shown; the commands say what the outcomes mean.
#include "books/books.h"
#include "books/versionfiles.h"
#include "platform/owners.h"

#include <memory>
#include <string.h>

namespace {

// The store in the user's folder for the length of one call.
struct OpenedStore {
    char root[MAX_PATH] = "";
    // Declared before the store, so it is destroyed after the store built on it.
    std::unique_ptr<WindowsVersionFiles> files;
    std::unique_ptr<VersionStore> store;

    OpenedStore()
    {
        // Without a folder both pointers stay null, so callers test store before they use it.
        if (!VersionStoreFolder(root))
            return;
        files = std::make_unique<WindowsVersionFiles>(root);
        store = std::make_unique<VersionStore>(*files);
    }
};

uint64_t FileTimeValue(const FILETIME& time)
{
    // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
    // High 1 and low 2 give 4294967298, a count of 100-nanosecond steps.
    return (uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

RetentionRule RuleFor(uint64_t capBytes, const std::vector<VersionEntry>& entries)
{
    // A cap of 0 stands for no choice: the default is then worked out from the size these entries
    // would have as a book file.
    return {capBytes ? capBytes : DefaultVersionCap(BookFileSizeOf(entries))};
}

bool Kept(VersionResult result)
{
    // Unchanged counts as success, because the store then had nothing new to add.
    return result == VersionResult::Done || result == VersionResult::Unchanged;
}

// The size and last-write time of the file as it is now.
bool FileFactsNow(const char* path, uint64_t* size, uint64_t* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The file is asked about by name and not opened. On failure neither result is set.
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    *size = (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    *time = FileTimeValue(data.ftLastWriteTime);
    return true;
}

// The book's records in tree order without recursion (down to a first
// child, else on to the next sibling of the nearest record that has one),
// each text's name from the cache where it holds one for the key.
void RecordEntries(const BookRecord& book, const VersionCache* cache, const PasswordKey& key,
                   std::vector<VersionEntry>* entries, std::vector<NodeRecord*>* records)
{
    // Adds to both lists at once, so entries[i] and records[i] are the same record; RememberNames
    // relies on that. The texts are views of the records' own memory, so the records must not
    // change or go while the entries are in use.
    auto add = [&](const NodeRecord* record, uint32_t depth) {
        size_t length = 0;
        const ObjectId* id = cache ? cache->Find(record, key, &length) : nullptr;
        const char* text = record->text ? record->text : "";
        // A cached name comes with the text's length, which spares measuring the text again.
        VersionEntry entry = {depth, record->kind, record->place.title,
                              id ? std::string_view(text, length) : std::string_view(text)};
        // Points into the cache, or is null when no name is known for this key.
        entry.textId = id;
        entries->push_back(entry);
        // The book is const here, but Remember later sets a flag on these records.
        records->push_back(const_cast<NodeRecord*>(record));
    };
    add(&book, 0);
    // For a book holding section A with notes B and C, then note D, the depths come out as 0, 1,
    // 2, 2, 1: after C the walk climbs to A, takes its sibling D, then climbs to the book and
    // ends.
    const NodeRecord* at = FirstChildRecord(&book);
    uint32_t depth = 1;
    while (at) {
        add(at, depth);
        if (const NodeRecord* child = FirstChildRecord(at)) {
            at = child;
            depth++;
            continue;
        }
        // The climb stops at the book itself, so the walk does not run on into whatever is linked
        // beside it.
        while (at && at != &book && !NextSiblingRecord(at)) {
            at = ParentRecord(at);
            depth--;
        }
        at = at && at != &book ? NextSiblingRecord(at) : nullptr;
    }
}

void RememberNames(VersionCache* cache, const std::vector<NodeRecord*>& records,
                   const std::vector<VersionEntry>& entries, const std::vector<ObjectId>& ids,
                   const PasswordKey& key)
{
    // The names are in the order of the entries. When the store gave none, nothing is remembered.
    for (size_t i = 0; i < records.size() && i < ids.size(); i++)
        cache->Remember(records[i], ids[i], entries[i].text.size(), key);
}

// The file read whole and kept entry by entry. A shortage of memory is
// thrown on, the image freed first.
bool KeepFileRead(const BookRecord& book, VersionStore& store, uint64_t capBytes)
{
    BookImage image;
    LoadResult read = ReadBookImage(book.filePath, &image);
    // Thrown so that PrepareVersionsForSave can report a lack of memory apart from a file that
    // could not be kept.
    if (read == LoadNoMemory)
        throw std::bad_alloc();
    if (read != Loaded)
        return false;
    bool kept = false;
    BodyView body;
    // The key the file was written with; a file written by another program
    // under another password is not this book's to keep.
    PasswordKey fileKey = BookNeedsPassword(image) ? book.recovery.fileKey : PasswordKey{};
    try {
        // The order matters: the frame is checked first, then the image is unlocked, and the body
        // is checked in its unlocked form. The first step to fail leaves kept false.
        if (CheckBookFrame(image) == Loaded && UnlockBookImage(&image, fileKey) &&
            CheckBody(image.bytes, image.size, &body)) {
            std::vector<VersionEntry> entries;
            entries.push_back({0, KIND_BOOK, body.name, body.description});
            EntryWalk walk = BeginEntryWalk(image.bytes, body.firstEntry);
            EntryView entry;
            size_t depth;
            // The walk counts depth from 0 for the top entries, while the store gives 0 to the
            // book, hence the one added. A body without a first entry gives the book alone.
            while (body.firstEntry && NextEntry(&walk, &entry, &depth))
                entries.push_back({(uint32_t)depth + 1, entry.kind, entry.title, entry.text});
            // The version carries the time the file was written as well as the time it is kept.
            // The entries hold views of their texts, so this must come before the image is freed.
            kept = Kept(store.Keep(book.filePath, entries, fileKey,
                                   FileTimeValue(image.facts.writeTime), VersionClockNow(),
                                   RuleFor(capBytes, entries)));
        }
    } catch (const std::bad_alloc&) {
        SecureZeroMemory(&fileKey, sizeof fileKey);
        FreeBookImage(&image);
        throw;
    }
    // The key is not read again, so an ordinary memset here could be optimised away;
    // SecureZeroMemory is not.
    SecureZeroMemory(&fileKey, sizeof fileKey);
    FreeBookImage(&image);
    return kept;
}

} // namespace

VersionCache::~VersionCache()
{
    if (!keys_.empty())
        WipeKeyBytes(keys_.data(), keys_.size() * sizeof(PasswordKey));
}

const ObjectId* VersionCache::Find(const NodeRecord* record, const PasswordKey& key,
                                   size_t* length) const
{
    // With the flag unset the text is treated as unknown, even if known_ still has an entry for
    // this record.
    if (!record->versionKept)
        return nullptr;
    // A name counts under the key it was remembered with and no other. On a miss the length is
    // left as it was.
    auto found = known_.find(record);
    if (found == known_.end() || memcmp(&keys_[found->second.key], &key, sizeof key) != 0)
        return nullptr;
    *length = found->second.length;
    return &found->second.id;
}

void VersionCache::Remember(NodeRecord* record, const ObjectId& id, size_t length,
                            const PasswordKey& key)
{
    // Each different key is stored once and records refer to it by index: three records under keys
    // A, A and B get 0, 0 and 1. A blank key is stored like the others.
    size_t index = 0;
    while (index < keys_.size() && memcmp(&keys_[index], &key, sizeof key) != 0)
        index++;
    if (index == keys_.size())
        keys_.push_back(key);
    // One name is held per record, so remembering it under a second key replaces the first. The
    // flag is set last, after the steps that may run out of memory.
    known_[record] = Known{id, length, index};
    record->versionKept = true;
}

uint64_t VersionClockNow(void)
{
    // UTC in the same units as a file's write time, so the two can be compared.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

// The file's state kept: from the state the last save recorded when the
// file is as it left it, else read from the file.
static bool KeepFileVersion(const BookRecord& book, VersionStore& store, uint64_t capBytes)
{
    uint64_t size = 0, time = 0;
    // A book whose file is not there has no state to keep.
    if (!FileFactsNow(book.filePath, &size, &time))
        return false;
    // The default cap comes from the file's size on disk here, as no entries have been read yet.
    VersionResult recorded = store.KeepFile(book.filePath, size, time, VersionClockNow(),
                                            {capBytes ? capBytes : DefaultVersionCap(size)});
    // NotFound alone leads to reading the file; another failure is final and counts as not kept.
    if (recorded != VersionResult::NotFound)
        return Kept(recorded);
    return KeepFileRead(book, store, capBytes);
}

// The state the save writes is the records' with the book's key.
static bool DraftSavedState(const BookRecord& book, OpenedStore& opened, VersionCache* cache,
                            SaveVersioning* versioning)
{
    std::vector<VersionEntry> entries;
    std::vector<NodeRecord*> records;
    RecordEntries(book, cache, book.passwordKey, &entries, &records);
    std::vector<ObjectId> ids;
    // The full paths are worked out now because FinishVersionsAfterSave writes through the
    // system's calls, without the store. A path too long for MAX_PATH means no draft.
    if (opened.store->DraftFileState(book.filePath, entries, book.passwordKey, &versioning->draft,
                                     &ids) != VersionResult::Done ||
        !opened.files->FullPath(versioning->draft.path, &versioning->path) ||
        !opened.files->FullPath(versioning->draft.temporary, &versioning->temporary))
        return false;
    RememberNames(cache, records, entries, ids, book.passwordKey);
    return true;
}

KeepOutcome PrepareVersionsForSave(const BookRecord& book, uint64_t capBytes, VersionCache* cache,
                                   SaveVersioning* versioning)
{
    // Cleared first, so that FinishVersionsAfterSave does nothing if this call ends early.
    versioning->drafted = false;
    try {
        OpenedStore opened;
        if (!opened.store)
            return KeepOutcome::NotKept;
        // Must run before the save replaces the file. The draft is made even when this fails, and
        // the outcome tells of the keeping, not of the draft.
        bool kept = KeepFileVersion(book, *opened.store, capBytes);
        versioning->drafted = DraftSavedState(book, opened, cache, versioning);
        return kept ? KeepOutcome::Kept : KeepOutcome::NotKept;
    } catch (const std::bad_alloc&) {
        // Reached also when the old state was kept and the draft then ran short of memory.
        versioning->drafted = false;
        return KeepOutcome::NoMemory;
    }
}

void FinishVersionsAfterSave(const BookRecord& book, SaveVersioning* versioning)
{
    uint64_t size = 0, time = 0;
    if (!versioning->drafted || !FileFactsNow(book.filePath, &size, &time))
        return;
    // The size and time are those of the file just saved; KeepFileVersion passes the same two
    // facts to the store at the next save to find this state.
    CompleteFileState(&versioning->draft, size, time);
    const std::string& bytes = versioning->draft.bytes;
    // CREATE_NEW fails if a temporary of that name is already there. The delete at the end then
    // tries to remove it, which clears the way for a later save.
    FileHandle file(CreateFileA(versioning->temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // Flushed before the move, so the final name does not come to stand for bytes still waiting to
    // be written.
    bool whole = file.IsOpen() &&
                 WriteFile(file.Get(), bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
                 written == bytes.size() && FlushFileBuffers(file.Get());
    // Close comes first in the test so that it runs whether or not the write was whole: the file
    // was opened without sharing and could not be moved while open. If the move fails, the earlier
    // state stays in place.
    if (!file.Close() || !whole ||
        !MoveFileExA(versioning->temporary.c_str(), versioning->path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileA(versioning->temporary.c_str());
}

bool KeepRecordsVersion(const BookRecord& book, uint64_t capBytes, VersionCache* cache)
{
    OpenedStore opened;
    if (!opened.store)
        return false;
    try {
        // The key of the book's file, not passwordKey, which is the one the next save writes with.
        const PasswordKey& key = book.recovery.fileKey;
        std::vector<VersionEntry> entries;
        std::vector<NodeRecord*> records;
        RecordEntries(book, cache, key, &entries, &records);
        std::vector<ObjectId> ids;
        // Read once, so the saved time and the kept time of this version are equal.
        uint64_t now = VersionClockNow();
        VersionResult result = opened.store->Keep(book.filePath, entries, key, now, now,
                                                  RuleFor(capBytes, entries), nullptr, &ids);
        // Unchanged is a success too, but names are taken over just when a version was written.
        if (result == VersionResult::Done)
            RememberNames(cache, records, entries, ids, key);
        return Kept(result);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::vector<VersionInfo> ListBookVersions(const char* path)
{
    OpenedStore opened;
    try {
        // An empty list may mean no versions, no store folder or too little memory; the caller
        // cannot tell which.
        return opened.store ? opened.store->List(path) : std::vector<VersionInfo>();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool VersionNeedsPassword(const char* path, uint32_t number)
{
    OpenedStore opened;
    // False also when the store cannot be opened.
    return opened.store && opened.store->NeedsPassword(path, number);
}

// The records are built as the loader builds a book's: a stack of the
// enclosing records, each new one linked last under its parent.
static bool LinkEntries(BookRecord* book, const std::vector<VersionEntry>& entries)
{
    // The book is entry 0 and already made, so it starts the stack and the loop begins at 1.
    std::vector<NodeRecord*> parents(1, book);
    for (size_t i = 1; i < entries.size(); i++) {
        const VersionEntry& entry = entries[i];
        // Copied because a view need not end in a zero byte, which the record's maker expects.
        std::string text(entry.text);
        NodeRecord* record = NewNodeRecord(entry.kind, std::string(entry.title).c_str(),
                                           text.empty() ? nullptr : text.c_str());
        if (!record)
            return false;
        // Cuts the stack back to the records that enclose this one. With book, A and B on it, an
        // entry of depth 2 leaves book and A, so A is the parent; depth 1 leaves the book. Depths
        // must be at least 1 and at most one more than the entry before.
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
        // Passed on as it is, so the caller can tell the store's reasons apart.
        if (result != VersionResult::Done)
            return result;
        std::string name(version.entries[0].title), description(version.entries[0].text);
        FileFacts facts = {};
        // A title from the caller takes the place of the stored name. The key goes into the record
        // just when the version has a password; otherwise a blank one does.
        BookRecord* record = NewBookRecord(
            title ? title : name.c_str(), description.empty() ? nullptr : description.c_str(),
            filePath, facts, version.info.password, version.info.password ? key : PasswordKey{});
        if (!record)
            return VersionResult::Failed;
        if (!LinkEntries(record, version.entries)) {
            // Takes the records linked so far along with the book; the caller's pointer is still
            // null, as it is set once the tree is complete.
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
