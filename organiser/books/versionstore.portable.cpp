// What the version store does with its files: reads its index and a
// book's versions, keeps a version, records the state of a book's file and
// keeps it later, and reads a version back. What it lets go is in
// versionupkeep.portable.cpp, its bytes in versionformat.portable.cpp.
//
// A book's folder is named by a hash of its path (letter case aside), so
// the history follows the path: a book saved under a new name or moved
// starts a history of its own.
#include "books/versionformat.h"

#include <algorithm>
#include <cstring>

using namespace versionformat;

// A state built for the store: its new objects, its chunks and entries.
struct VersionStore::Built {
    NewPack pack;
    std::vector<ObjectId> chunks;
    std::vector<StoredEntry> stored;
    std::string titles; // the stored entries' titles point into it
    VersionInfo info;
    uint32_t keyCheck = 0;
};

// Read once per store object: what it writes itself it adds as it goes,
// and after it removed packs it reads the index again.
bool VersionStore::LoadIndex()
{
    if (indexLoaded_)
        return true;
    index_.clear();
    packs_.clear();
    chunkTexts_.clear();
    packBytes_ = 0;
    std::vector<std::string> names;
    if (!files_.List(kPacks, &names))
        return false;
    for (const std::string& name : names) {
        if (!EndsWith(name, ".qyp"))
            continue;
        std::string path = Inside(kPacks, name);
        uint64_t size = 0;
        std::string tail;
        if (!files_.Size(path, &size) || size < kTailSize + 4 ||
            !files_.ReadAt(path, size - kTailSize, kTailSize, &tail) ||
            tail.compare(12, 4, kTailMagic) != 0)
            continue;
        Reader reader{tail};
        uint32_t count = reader.Get32();
        uint32_t indexOffset = reader.Get32();
        uint32_t check = reader.Get32();
        std::string index;
        if (uint64_t(count) * kIndexRecord != size - kTailSize - indexOffset ||
            !files_.ReadAt(path, indexOffset, size_t(count) * kIndexRecord, &index) ||
            CheckOf(index) != check)
            continue;
        packs_.push_back(path);
        packBytes_ += size;
        Reader records{index};
        for (uint32_t i = 0; i < count; i++) {
            ObjectId id = records.GetId();
            uint32_t offset = records.Get32();
            uint32_t length = records.Get32();
            if (uint64_t(offset) + length <= indexOffset)
                index_.emplace(id, Located{path, offset, length});
        }
    }
    indexLoaded_ = true;
    return true;
}

// An object whose bytes do not match its name is missing.
bool VersionStore::ReadObject(const ObjectId& id, std::string* bytes)
{
    auto found = index_.find(id);
    return found != index_.end() &&
           files_.ReadAt(found->second.pack, found->second.offset, found->second.length, bytes) &&
           HashBytes(*bytes) == id;
}

// The book's manifests, oldest first; false when its folder cannot be read
// or a manifest there cannot (one that is not whole is left out).
bool VersionStore::ReadManifests(const std::string& bookPath, std::vector<Manifest>* manifests)
{
    manifests->clear();
    std::string folder = BookFolder(bookPath);
    std::vector<std::string> names;
    if (!files_.List(folder, &names))
        return false;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!EndsWith(name, ".qyv"))
            continue;
        std::string bytes;
        if (!files_.Read(Inside(folder, name), &bytes))
            return false;
        Manifest manifest;
        if (DecodeManifest(bytes, &manifest) && ManifestName(manifest.info.number) == name &&
            SamePath(manifest.bookPath, bookPath))
            manifests->push_back(std::move(manifest));
    }
    return true;
}

bool VersionStore::ReadEntries(const Manifest& manifest, std::string* stream)
{
    stream->clear();
    std::string chunk;
    for (const ObjectId& id : manifest.chunks) {
        if (!ReadObject(id, &chunk))
            return false;
        *stream += chunk;
    }
    return true;
}

// Only files under the store's temporary name that are empty or begin as
// the store's own files do: nothing else is the store's to remove.
void VersionStore::RemoveLeftovers(const std::string& folder)
{
    std::vector<std::string> names;
    if (!files_.List(folder, &names))
        return;
    for (const std::string& name : names) {
        if (!EndsWith(name, kTemporary))
            continue;
        std::string path = Inside(folder, name);
        std::string start;
        uint64_t size = 0;
        if (!files_.Size(path, &size))
            continue;
        size_t head = size < 4 ? size_t(size) : 4;
        if (!files_.ReadAt(path, 0, head, &start))
            continue;
        if (start.empty() || std::string_view(kPackMagic).substr(0, head) == start ||
            std::string_view(kManifestMagic).substr(0, head) == start)
            files_.Remove(path);
    }
}

bool VersionStore::WriteAtomically(const std::string& path, std::string_view bytes)
{
    std::string temporary = path + kTemporary;
    files_.Remove(temporary);
    if (!files_.WriteNew(temporary, bytes))
        return false;
    if (!files_.Rename(temporary, path)) {
        files_.Remove(temporary);
        return false;
    }
    return true;
}

std::vector<VersionInfo> VersionStore::List(const std::string& bookPath)
{
    std::vector<VersionInfo> list;
    std::vector<Manifest> manifests;
    if (!ReadManifests(bookPath, &manifests) || !LoadIndex())
        return list;
    // A version is offered only when every chunk is there; a missing text
    // shows when it is read.
    for (const Manifest& manifest : manifests) {
        bool whole = std::all_of(manifest.chunks.begin(), manifest.chunks.end(),
                                 [this](const ObjectId& id) { return index_.count(id) != 0; });
        if (whole)
            list.push_back(manifest.info);
    }
    return list;
}

// The entries as the store keeps them: each text an object (new ones into
// pack), the entries in chunks; a text whose name is given and known is not
// hashed again. textIds, when given, gets each entry's text name.
void VersionStore::Build(const std::vector<VersionEntry>& entries, const PasswordKey& key,
                         Built* built, std::vector<ObjectId>* textIds)
{
    Scrambler scrambler(key);
    std::string chunk, scratch;
    std::vector<std::pair<size_t, size_t>> titleAt;
    size_t inChunk = 0;
    auto endChunk = [&]() {
        ObjectId id = HashBytes(chunk);
        if (!index_.count(id))
            built->pack.Add(id, chunk);
        built->chunks.push_back(id);
        chunk.clear();
        inChunk = 0;
    };
    if (textIds)
        textIds->assign(entries.size(), ObjectId{});
    for (size_t i = 0; i < entries.size(); i++) {
        const VersionEntry& entry = entries[i];
        StoredEntry item{entry.depth, entry.kind, {}, {}, uint32_t(entry.text.size())};
        if (!entry.text.empty()) {
            if (entry.textId && index_.count(*entry.textId)) {
                item.text = *entry.textId;
            } else {
                std::string_view bytes = scrambler.Apply(entry.text, &scratch);
                item.text = HashBytes(bytes);
                if (!index_.count(item.text))
                    built->pack.Add(item.text, bytes);
            }
        }
        if (textIds)
            (*textIds)[i] = item.text;
        std::string_view title = scrambler.Apply(entry.title, &scratch);
        titleAt.emplace_back(built->titles.size(), title.size());
        built->titles.append(title);
        item.title = title;
        size_t before = chunk.size();
        PutEntry(chunk, item);
        built->stored.push_back(item);
        if (entry.kind == kEntryNote)
            built->info.notes++;
        if (++inChunk >= kChunkMost ||
            (HashBytes(std::string_view(chunk).substr(before)).bytes[0] & kChunkEndBits) == 0)
            endChunk();
    }
    if (inChunk)
        endChunk();
    for (size_t i = 0; i < built->stored.size(); i++)
        built->stored[i].title =
            std::string_view(built->titles).substr(titleAt[i].first, titleAt[i].second);
    built->keyCheck = scrambler.KeyCheck();
    built->info.size = BookFileSizeOf(entries);
    built->info.password = scrambler.on;
}

// Folders made, leftovers gone, the index and the book's versions read.
bool VersionStore::Prepare(const std::string& bookPath, std::vector<Manifest>* manifests)
{
    std::string folder = BookFolder(bookPath);
    if (!files_.MakeFolder(kPacks) || !files_.MakeFolder(kBooks) || !files_.MakeFolder(folder))
        return false;
    RemoveLeftovers(kPacks);
    RemoveLeftovers(folder);
    return ReadManifests(bookPath, manifests) && LoadIndex();
}

// The built state as the book's newest version, unless it is the newest
// already; then the rule.
VersionResult VersionStore::AddVersion(const std::string& bookPath,
                                       const std::vector<Manifest>& manifests, Built& built,
                                       uint64_t savedTime, uint64_t now, const RetentionRule& rule,
                                       VersionInfo* kept)
{
    VersionInfo& info = built.info;
    std::vector<StoredEntry> before;
    std::string previous;
    if (!manifests.empty()) {
        const Manifest& newest = manifests.back();
        if (newest.chunks == built.chunks && newest.keyCheck == built.keyCheck) {
            if (kept)
                *kept = newest.info;
            return VersionResult::Unchanged;
        }
        bool whole = false;
        if (ReadEntries(newest, &previous))
            before = ParseEntries(previous, &whole);
    }
    CountChanges(before, built.stored, &info);
    info.number = manifests.empty() ? 1 : manifests.back().info.number + 1;
    info.savedTime = savedTime;
    info.keptTime = now;
    if (!WritePack(built.pack) ||
        !WriteAtomically(Inside(BookFolder(bookPath), ManifestName(info.number)),
                         EncodeManifest(info, bookPath, built.keyCheck, built.chunks)))
        return VersionResult::Failed;
    if (kept)
        *kept = info;
    ApplyRetention(bookPath, now, rule);
    return VersionResult::Done;
}

bool VersionStore::WritePack(NewPack& pack)
{
    if (!pack.count)
        return true;
    std::string name;
    std::string bytes = pack.Finish(&name);
    if (!WriteAtomically(name, bytes))
        return false;
    // Each object's place, as the pack's index gives it.
    Reader records{
        std::string_view(bytes).substr(pack.indexOffset, size_t(pack.count) * kIndexRecord)};
    for (uint32_t i = 0; i < pack.count; i++) {
        ObjectId id = records.GetId();
        uint32_t offset = records.Get32();
        uint32_t length = records.Get32();
        index_.emplace(id, Located{name, offset, length});
    }
    packs_.push_back(name);
    packBytes_ += bytes.size();
    return true;
}

VersionResult VersionStore::Keep(const std::string& bookPath,
                                 const std::vector<VersionEntry>& entries, const PasswordKey& key,
                                 uint64_t savedTime, uint64_t now, const RetentionRule& rule,
                                 VersionInfo* kept, std::vector<ObjectId>* textIds)
{
    std::vector<Manifest> manifests;
    if (entries.empty() || !Prepare(bookPath, &manifests))
        return VersionResult::Failed;
    Built built;
    Build(entries, key, &built, textIds);
    return AddVersion(bookPath, manifests, built, savedTime, now, rule, kept);
}

VersionResult VersionStore::DraftFileState(const std::string& bookPath,
                                           const std::vector<VersionEntry>& entries,
                                           const PasswordKey& key, FileStateDraft* draft,
                                           std::vector<ObjectId>* textIds)
{
    std::vector<Manifest> manifests;
    if (entries.empty() || !Prepare(bookPath, &manifests))
        return VersionResult::Failed;
    Built built;
    Build(entries, key, &built, textIds);
    if (!WritePack(built.pack))
        return VersionResult::Failed;
    draft->bytes = EncodeManifest(built.info, bookPath, built.keyCheck, built.chunks);
    draft->path = Inside(BookFolder(bookPath), kFileState);
    draft->temporary = draft->path + kTemporary;
    return VersionResult::Done;
}

// The facts lie where EncodeManifest puts them: the saved time after the
// magic, the format and the number, the size after the kept time.
void CompleteFileState(FileStateDraft* draft, uint64_t fileSize, uint64_t fileTime)
{
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&draft->bytes[0]);
    size_t length = draft->bytes.size();
    PutUint32(bytes + 12, static_cast<uint32_t>(fileTime));
    PutUint32(bytes + 16, static_cast<uint32_t>(fileTime >> 32));
    PutUint32(bytes + 28, static_cast<uint32_t>(fileSize));
    PutUint32(bytes + 32, static_cast<uint32_t>(fileSize >> 32));
    PutUint32(bytes + length - 4, CheckOf(std::string_view(draft->bytes.data(), length - 4)));
}

VersionResult VersionStore::KeepFile(const std::string& bookPath, uint64_t fileSize,
                                     uint64_t fileTime, uint64_t now, const RetentionRule& rule,
                                     VersionInfo* kept)
{
    std::vector<Manifest> manifests;
    std::string bytes;
    Manifest state;
    if (!Prepare(bookPath, &manifests))
        return VersionResult::Failed;
    if (!files_.Read(Inside(BookFolder(bookPath), kFileState), &bytes) ||
        !DecodeManifest(bytes, &state) || !SamePath(state.bookPath, bookPath) ||
        state.info.size != fileSize || state.info.savedTime != fileTime)
        return VersionResult::NotFound;
    Built built;
    std::string stream;
    bool whole = false;
    if (!ReadEntries(state, &stream))
        return VersionResult::NotFound;
    built.stored = ParseEntries(stream, &whole);
    if (!whole || !WellFormed(built.stored))
        return VersionResult::NotFound;
    built.chunks = state.chunks;
    built.keyCheck = state.keyCheck;
    built.info = state.info;
    return AddVersion(bookPath, manifests, built, fileTime, now, rule, kept);
}

bool VersionStore::NeedsPassword(const std::string& bookPath, uint32_t number)
{
    std::vector<Manifest> manifests;
    ReadManifests(bookPath, &manifests);
    for (const Manifest& manifest : manifests) {
        if (manifest.info.number == number)
            return manifest.info.password;
    }
    return false;
}

VersionResult VersionStore::Read(const std::string& bookPath, uint32_t number,
                                 const PasswordKey& key, VersionBook* book)
{
    std::vector<Manifest> manifests;
    if (!ReadManifests(bookPath, &manifests) || !LoadIndex())
        return VersionResult::Failed;
    auto manifest = std::find_if(manifests.begin(), manifests.end(),
                                 [number](const Manifest& m) { return m.info.number == number; });
    if (manifest == manifests.end())
        return VersionResult::NotFound;
    Scrambler scrambler(manifest->info.password ? key : PasswordKey{});
    if (scrambler.KeyCheck() != manifest->keyCheck)
        return VersionResult::WrongPassword;
    auto stream = std::make_unique<std::string>();
    if (!ReadEntries(*manifest, stream.get()))
        return VersionResult::NotFound;
    bool whole = false;
    std::vector<StoredEntry> stored = ParseEntries(*stream, &whole);
    if (!whole || !WellFormed(stored))
        return VersionResult::Damaged;
    book->info = manifest->info;
    book->entries.clear();
    book->strings.clear();
    std::string scratch;
    for (const StoredEntry& entry : stored) {
        auto title = std::make_unique<std::string>(scrambler.Apply(entry.title, &scratch));
        auto text = std::make_unique<std::string>();
        if (!IsEmptyId(entry.text)) {
            if (!ReadObject(entry.text, text.get()) || text->size() != entry.textLength)
                return VersionResult::Damaged;
            if (scrambler.on)
                *text = std::string(scrambler.Apply(*text, &scratch));
        }
        book->entries.push_back({entry.depth, entry.kind, *title, *text});
        book->strings.push_back(std::move(title));
        book->strings.push_back(std::move(text));
    }
    return VersionResult::Done;
}
