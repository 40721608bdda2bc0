// The version store's files and what it does with them.
//
//   packs/<16 hex>.qyp          "QYVP", then each object as its length and
//                               bytes, then the index (name, offset, length
//                               of each) and a tail: count, index offset,
//                               check of the index, "QYVE"
//   books/<16 hex>/<8 digits>.qyv   one version: "QYVM", its facts, the
//                               book's path, the names of its entry chunks,
//                               and a check of all that
//
// A book's folder is named by a hash of its path (letter case aside), so
// the history follows the path: a book saved under a new name or moved
// starts a history of its own. Entries are written one after another in
// chunks that end where an entry's hash says so, so an edit changes the
// chunk it falls in and no other.
#include "books/versionstore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

const char kPacks[] = "packs";
const char kBooks[] = "books";
const char kPackMagic[] = "QYVP";
const char kTailMagic[] = "QYVE";
const char kManifestMagic[] = "QYVM";
const char kTemporary[] = ".qyvtmp";
// The state of the book's file as the last save wrote it: no version, but
// what the next save keeps as one without reading the file.
const char kFileState[] = "file.qyf";
constexpr uint32_t kFormat = 1;
constexpr size_t kTailSize = 16;
constexpr size_t kIndexRecord = 24;
constexpr size_t kChunkMost = 1024; // entries
constexpr uint8_t kChunkEndBits = 63;

// A path of the store: folder, a slash, name.
std::string Inside(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

bool EndsWith(const std::string& text, const char* end)
{
    size_t length = strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// --- little-endian fields in a string ------------------------------------
void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}
void Put64(std::string& out, uint64_t value)
{
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}
void PutId(std::string& out, const ObjectId& id)
{
    out.append(reinterpret_cast<const char*>(id.bytes), sizeof id.bytes);
}

// Reads fields from a string; a read past the end leaves it failed.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    bool failed = false;

    bool Has(size_t length)
    {
        if (failed || bytes.size() - at < length)
            failed = true;
        return !failed;
    }
    uint32_t Get32()
    {
        if (!Has(4))
            return 0;
        uint32_t value = GetUint32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
        at += 4;
        return value;
    }
    uint64_t Get64()
    {
        uint64_t low = Get32();
        return low | uint64_t(Get32()) << 32;
    }
    ObjectId GetId()
    {
        ObjectId id = {};
        if (Has(sizeof id.bytes)) {
            memcpy(id.bytes, bytes.data() + at, sizeof id.bytes);
            at += sizeof id.bytes;
        }
        return id;
    }
    std::string_view GetBytes(size_t length)
    {
        if (!Has(length))
            return {};
        std::string_view part = bytes.substr(at, length);
        at += length;
        return part;
    }
};

uint32_t CheckOf(std::string_view bytes)
{
    return GetUint32(HashBytes(bytes).bytes);
}

// --- scrambling ------------------------------------------------------------
struct Scrambler {
    bool on = false;
    uint8_t key[kKeySize] = {};

    explicit Scrambler(const PasswordKey& password) : on(!KeyIsBlank(password))
    {
        memcpy(key, password.bytes, kKeySize);
        AdjustKey(key);
    }
    ~Scrambler()
    {
        WipeKeyBytes(key, sizeof key);
    }
    Scrambler(const Scrambler&) = delete;
    Scrambler& operator=(const Scrambler&) = delete;

    // The bytes as the store keeps them (XOR is its own inverse).
    std::string_view Apply(std::string_view plain, std::string* buffer) const
    {
        if (!on)
            return plain;
        buffer->assign(plain);
        XorWithKey(reinterpret_cast<uint8_t*>(&(*buffer)[0]), buffer->size(), key);
        return *buffer;
    }
    // A check of the key, so a wrong password is told from damage.
    uint32_t KeyCheck() const
    {
        if (!on)
            return 0;
        std::string text(reinterpret_cast<const char*>(key), kKeySize);
        text += "versions";
        return CheckOf(text);
    }
};

// The folder of a book's versions: a hash of its path with ASCII letters
// in one case and either slash as a backslash.
std::string BookFolder(const std::string& bookPath)
{
    std::string folded = bookPath;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == '/')
            c = '\\';
    }
    return Inside(kBooks, IdText(HashBytes(folded), 16));
}

bool SamePath(const std::string& one, const std::string& other)
{
    return BookFolder(one) == BookFolder(other);
}

std::string ManifestName(uint32_t number)
{
    char name[16];
    snprintf(name, sizeof name, "%08u.qyv", number);
    return name;
}

// --- entries -----------------------------------------------------------------
struct StoredEntry {
    uint32_t depth;
    int32_t kind;
    std::string_view title; // as stored: scrambled with a password
    ObjectId text;          // all zero for an empty text
    uint32_t textLength;
};

bool IsEmptyId(const ObjectId& id)
{
    static const ObjectId kNone = {};
    return id == kNone;
}

void PutEntry(std::string& out, const StoredEntry& entry)
{
    Put32(out, entry.depth);
    Put32(out, static_cast<uint32_t>(entry.kind));
    Put32(out, static_cast<uint32_t>(entry.title.size()));
    out.append(entry.title);
    PutId(out, entry.text);
    Put32(out, entry.textLength);
}

bool GetEntry(Reader& reader, StoredEntry* entry)
{
    entry->depth = reader.Get32();
    entry->kind = static_cast<int32_t>(reader.Get32());
    entry->title = reader.GetBytes(reader.Get32());
    entry->text = reader.GetId();
    entry->textLength = reader.Get32();
    return !reader.failed;
}

std::vector<StoredEntry> ParseEntries(std::string_view stream, bool* whole)
{
    std::vector<StoredEntry> entries;
    Reader reader{stream};
    StoredEntry entry;
    while (reader.at < stream.size() && GetEntry(reader, &entry))
        entries.push_back(entry);
    *whole = !reader.failed;
    return entries;
}

// The counts of notes changed, added and removed from before to after,
// notes matched by their path of titles (several of one path in order).
void CountChanges(const std::vector<StoredEntry>& before, const std::vector<StoredEntry>& after,
                  VersionInfo* info)
{
    auto paths = [](const std::vector<StoredEntry>& entries, auto&& visit) {
        std::vector<std::string_view> titles;
        for (const StoredEntry& entry : entries) {
            titles.resize(entry.depth);
            titles.push_back(entry.title);
            if (entry.kind != kEntryNote)
                continue;
            std::string path;
            for (std::string_view title : titles) {
                path.append(title);
                path += '\0';
            }
            visit(path, entry.text);
        }
    };
    std::unordered_map<std::string, std::vector<ObjectId>> earlier;
    paths(before,
          [&](const std::string& path, const ObjectId& text) { earlier[path].push_back(text); });
    info->changed = info->added = info->removed = 0;
    std::unordered_map<std::string, size_t> used;
    paths(after, [&](const std::string& path, const ObjectId& text) {
        auto found = earlier.find(path);
        size_t& next = used[path];
        if (found == earlier.end() || next >= found->second.size()) {
            info->added++;
            return;
        }
        if (found->second[next++] != text)
            info->changed++;
    });
    for (const auto& [path, texts] : earlier) {
        auto found = used.find(path);
        size_t matched = found == used.end() ? 0 : found->second;
        info->removed += static_cast<uint32_t>(texts.size() - std::min(matched, texts.size()));
    }
}

// The book first, then sections and notes each at most one level below the
// one before, no deeper than a book may be, nothing below a note.
bool WellFormed(const std::vector<StoredEntry>& entries)
{
    if (entries.empty() || entries[0].kind != 0 || entries[0].depth != 0)
        return false;
    for (size_t i = 1; i < entries.size(); i++) {
        const StoredEntry& entry = entries[i];
        const StoredEntry& before = entries[i - 1];
        if ((entry.kind != kEntrySection && entry.kind != kEntryNote) || entry.depth == 0 ||
            entry.depth > kDeepestEntryDepth + 1 || entry.depth > before.depth + 1 ||
            (before.kind == kEntryNote && entry.depth > before.depth))
            return false;
    }
    return true;
}

} // namespace

// A pack under way: the objects a write adds.
struct VersionStore::NewPack {
    std::string bytes = kPackMagic;
    std::string index;
    std::unordered_set<ObjectId, ObjectIdHash> ids;
    uint32_t count = 0;
    uint32_t indexOffset = 0; // once finished

    void Add(const ObjectId& id, std::string_view object)
    {
        if (!ids.insert(id).second)
            return;
        Put32(bytes, static_cast<uint32_t>(object.size()));
        PutId(index, id);
        Put32(index, static_cast<uint32_t>(bytes.size()));
        Put32(index, static_cast<uint32_t>(object.size()));
        bytes.append(object);
        count++;
    }
    // The whole file and its name.
    std::string Finish(std::string* name)
    {
        indexOffset = static_cast<uint32_t>(bytes.size());
        bytes += index;
        Put32(bytes, count);
        Put32(bytes, indexOffset);
        Put32(bytes, CheckOf(index));
        bytes += kTailMagic;
        *name = Inside(kPacks, IdText(HashBytes(index), 16) + ".qyp");
        return std::move(bytes);
    }
};

// A state built for the store: its new objects, its chunks and entries.
struct VersionStore::Built {
    NewPack pack;
    std::vector<ObjectId> chunks;
    std::vector<StoredEntry> stored;
    std::string titles; // the stored entries' titles point into it
    VersionInfo info;
    uint32_t keyCheck = 0;
};

VersionBookSource::VersionBookSource(const std::vector<VersionEntry>& entries)
    : entries_(entries), firstChild_(entries.size(), 0), next_(entries.size(), 0)
{
    // The last entry seen at each depth, to link its next sibling.
    std::vector<uint32_t> last;
    for (uint32_t i = 1; i < entries.size(); i++) {
        uint32_t depth = entries[i].depth;
        last.resize(depth + 1, 0);
        if (last[depth])
            next_[last[depth]] = i;
        else if (depth >= 1)
            firstChild_[depth == 1 ? 0 : last[depth - 1]] = i;
        last[depth] = i;
    }
}

// --- the store -------------------------------------------------------------
struct VersionStore::Manifest {
    VersionInfo info;
    std::string bookPath;
    uint32_t keyCheck = 0;
    std::vector<ObjectId> chunks;
    uint64_t bytes = 0; // of its file
};

namespace {

std::string EncodeManifest(const VersionInfo& info, const std::string& bookPath, uint32_t keyCheck,
                           const std::vector<ObjectId>& chunks)
{
    std::string out = kManifestMagic;
    Put32(out, kFormat);
    Put32(out, info.number);
    Put64(out, info.savedTime);
    Put64(out, info.keptTime);
    Put64(out, info.size);
    Put32(out, info.notes);
    Put32(out, info.changed);
    Put32(out, info.added);
    Put32(out, info.removed);
    Put32(out, info.password ? 1 : 0);
    Put32(out, keyCheck);
    Put32(out, static_cast<uint32_t>(bookPath.size()));
    out += bookPath;
    Put32(out, static_cast<uint32_t>(chunks.size()));
    for (const ObjectId& chunk : chunks)
        PutId(out, chunk);
    Put32(out, CheckOf(out));
    return out;
}

} // namespace

// A manifest whose check fails, or that is not of this format, is not a
// version: such a file was not written whole by this store.
static bool DecodeManifest(std::string_view bytes, VersionStore::Manifest* manifest);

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

static bool DecodeManifest(std::string_view bytes, VersionStore::Manifest* manifest)
{
    if (bytes.size() < 8 || bytes.compare(0, 4, kManifestMagic) != 0 ||
        GetUint32(reinterpret_cast<const uint8_t*>(bytes.data() + bytes.size() - 4)) !=
            CheckOf(bytes.substr(0, bytes.size() - 4)))
        return false;
    Reader reader{bytes.substr(0, bytes.size() - 4)};
    reader.at = 4;
    if (reader.Get32() != kFormat)
        return false;
    VersionInfo& info = manifest->info;
    info.number = reader.Get32();
    info.savedTime = reader.Get64();
    info.keptTime = reader.Get64();
    info.size = reader.Get64();
    info.notes = reader.Get32();
    info.changed = reader.Get32();
    info.added = reader.Get32();
    info.removed = reader.Get32();
    info.password = reader.Get32() != 0;
    manifest->keyCheck = reader.Get32();
    manifest->bookPath = std::string(reader.GetBytes(reader.Get32()));
    uint32_t chunks = reader.Get32();
    if (!reader.Has(size_t(chunks) * 16))
        return false;
    manifest->chunks.resize(chunks);
    for (ObjectId& chunk : manifest->chunks)
        chunk = reader.GetId();
    manifest->bytes = bytes.size();
    return !reader.failed && reader.at == reader.bytes.size();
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

// The objects a version needs, each with its length: its chunks and the
// texts they name.
// Chunks are read once per index: many versions share them.
bool VersionStore::ReferencedObjects(const Manifest& manifest,
                                     std::unordered_map<ObjectId, uint32_t, ObjectIdHash>* objects)
{
    std::string chunk;
    for (const ObjectId& id : manifest.chunks) {
        auto cached = chunkTexts_.find(id);
        if (cached == chunkTexts_.end()) {
            if (!ReadObject(id, &chunk))
                return false;
            bool whole = false;
            std::vector<std::pair<ObjectId, uint32_t>> texts;
            for (const StoredEntry& entry : ParseEntries(chunk, &whole)) {
                if (!IsEmptyId(entry.text))
                    texts.emplace_back(entry.text, entry.textLength);
            }
            if (!whole)
                return false;
            cached = chunkTexts_.emplace(id, std::move(texts)).first;
            objects->emplace(id, static_cast<uint32_t>(chunk.size()));
        } else {
            objects->emplace(id, index_[id].length);
        }
        for (const auto& text : cached->second)
            objects->insert(text);
    }
    return true;
}

// Removes the manifest at manifests[at]; the version after it then counts
// its changes from the one before it.
bool VersionStore::RemoveVersion(const std::string& bookPath, std::vector<Manifest>& manifests,
                                 size_t at)
{
    std::string folder = BookFolder(bookPath);
    if (!files_.Remove(Inside(folder, ManifestName(manifests[at].info.number))))
        return false;
    if (at + 1 < manifests.size()) {
        Manifest& next = manifests[at + 1];
        std::string earlier, later;
        bool whole = false;
        std::vector<StoredEntry> before;
        if (at > 0 && ReadEntries(manifests[at - 1], &earlier))
            before = ParseEntries(earlier, &whole);
        if (ReadEntries(next, &later)) {
            CountChanges(before, ParseEntries(later, &whole), &next.info);
            WriteAtomically(Inside(folder, ManifestName(next.info.number)),
                            EncodeManifest(next.info, next.bookPath, next.keyCheck, next.chunks));
        }
    }
    manifests.erase(manifests.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

void VersionStore::ApplyRetention(const std::string& bookPath, uint64_t now,
                                  const RetentionRule& rule)
{
    std::vector<Manifest> manifests;
    if (!ReadManifests(bookPath, &manifests) || !LoadIndex())
        return;
    // Nothing to weigh while no version is a day old and all the packs and
    // the book's versions together fit the cap.
    uint64_t most = packBytes_;
    bool old = false;
    for (const Manifest& manifest : manifests) {
        most += manifest.bytes;
        uint64_t time = manifest.info.savedTime ? manifest.info.savedTime : manifest.info.keptTime;
        old = old || now - std::min(now, time) >= kFileTimeDay;
    }
    if (!old && most <= rule.capBytes)
        return;
    std::vector<RetentionCandidate> candidates;
    std::vector<uint64_t> objectBytes;
    std::unordered_map<ObjectId, uint32_t, ObjectIdHash> numbers;
    for (const Manifest& manifest : manifests) {
        std::unordered_map<ObjectId, uint32_t, ObjectIdHash> objects;
        if (!ReferencedObjects(manifest, &objects))
            return; // weighs nothing it cannot read
        RetentionCandidate candidate;
        candidate.info = manifest.info;
        candidate.manifestBytes = manifest.bytes;
        for (const auto& [id, length] : objects) {
            auto [at, added] = numbers.emplace(id, static_cast<uint32_t>(objectBytes.size()));
            if (added)
                objectBytes.push_back(uint64_t(length) + 4 + kIndexRecord);
            candidate.objects.push_back(at->second);
        }
        candidates.push_back(std::move(candidate));
    }
    std::vector<bool> keep = ChooseVersionsToKeep(candidates, objectBytes, now, rule);
    bool removed = false;
    for (size_t i = keep.size(); i-- > 0;) {
        if (!keep[i])
            removed |= RemoveVersion(bookPath, manifests, i);
    }
    if (removed)
        CollectGarbage();
}

VersionResult VersionStore::Delete(const std::string& bookPath, uint32_t number)
{
    std::vector<Manifest> manifests;
    if (!ReadManifests(bookPath, &manifests) || !LoadIndex())
        return VersionResult::Failed;
    for (size_t i = 0; i < manifests.size(); i++) {
        if (manifests[i].info.number != number)
            continue;
        if (!RemoveVersion(bookPath, manifests, i))
            return VersionResult::Failed;
        CollectGarbage();
        return VersionResult::Done;
    }
    return VersionResult::NotFound;
}

// Packs that no version of any book needs go; one that is mostly unneeded
// is written again with what is needed, then goes. Nothing is removed when
// any version cannot be read, since what it needs is then not known.
void VersionStore::CollectGarbage()
{
    std::vector<std::string> books;
    indexLoaded_ = false;
    if (!files_.List(kBooks, &books) || !LoadIndex())
        return;
    std::unordered_map<ObjectId, uint32_t, ObjectIdHash> live;
    for (const std::string& book : books) {
        std::string folder = Inside(kBooks, book);
        std::vector<std::string> names;
        if (!files_.List(folder, &names))
            return;
        for (const std::string& name : names) {
            if (!EndsWith(name, ".qyv") && name != kFileState)
                continue;
            std::string bytes;
            Manifest manifest;
            if (!files_.Read(Inside(folder, name), &bytes) || !DecodeManifest(bytes, &manifest) ||
                !ReferencedObjects(manifest, &live))
                return;
        }
    }
    struct PackUse {
        uint64_t liveBytes = 0, allBytes = 0;
        std::vector<ObjectId> liveIds;
    };
    std::unordered_map<std::string, PackUse> uses;
    for (const std::string& pack : packs_)
        uses[pack];
    for (const auto& [id, place] : index_) {
        PackUse& use = uses[place.pack];
        use.allBytes += place.length;
        if (live.count(id)) {
            use.liveBytes += place.length;
            use.liveIds.push_back(id);
        }
    }
    for (auto& [pack, use] : uses) {
        if (use.liveBytes * 2 >= use.allBytes && use.liveBytes)
            continue;
        if (use.liveBytes) {
            NewPack again;
            std::string object;
            std::sort(use.liveIds.begin(), use.liveIds.end(),
                      [this](const ObjectId& one, const ObjectId& other) {
                          return index_[one].offset < index_[other].offset;
                      });
            for (const ObjectId& id : use.liveIds) {
                if (!ReadObject(id, &object))
                    return;
                again.Add(id, object);
            }
            std::string name;
            std::string bytes = again.Finish(&name);
            if (name == pack || !WriteAtomically(name, bytes))
                continue;
        }
        files_.Remove(pack);
    }
    indexLoaded_ = false;
    LoadIndex();
}

uint64_t VersionStore::StoreBytes()
{
    uint64_t total = 0;
    std::vector<std::string> folders = {kPacks};
    std::vector<std::string> books;
    if (files_.List(kBooks, &books)) {
        for (const std::string& book : books)
            folders.push_back(Inside(kBooks, book));
    }
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        files_.List(folder, &names);
        for (const std::string& name : names) {
            uint64_t size = 0;
            if (files_.Size(Inside(folder, name), &size))
                total += size;
        }
    }
    return total;
}
