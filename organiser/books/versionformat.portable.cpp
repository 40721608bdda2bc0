// The version store's files, byte by byte:
//
//   packs/<16 hex>.qyp          "QYVP", then each object as its length and
//                               bytes, then the index (name, offset, length
//                               of each) and a tail: count, index offset,
//                               check of the index, "QYVE"
//   books/<16 hex>/<8 digits>.qyv   one version: "QYVM", its facts, the
//                               book's path, the names of its entry chunks,
//                               and a check of all that; file.qyf beside
//                               them, the same for the state of the book's
//                               file as the last save wrote it
//
// Entries are written one after another in chunks that end where an
// entry's hash says so, so an edit changes the chunk it falls in and no
// other.
#include "books/versionformat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace versionformat {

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

uint32_t CheckOf(std::string_view bytes)
{
    return GetUint32(HashBytes(bytes).bytes);
}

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
    // What the store read back is outside input: a list without a book's
    // shape counts as no notes, so no depth from a file sizes anything.
    const std::vector<StoredEntry> none;
    std::unordered_map<std::string, std::vector<ObjectId>> earlier;
    paths(WellFormed(before) ? before : none,
          [&](const std::string& path, const ObjectId& text) { earlier[path].push_back(text); });
    info->changed = info->added = info->removed = 0;
    std::unordered_map<std::string, size_t> used;
    paths(WellFormed(after) ? after : none, [&](const std::string& path, const ObjectId& text) {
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

bool DecodeManifest(std::string_view bytes, VersionStore::Manifest* manifest)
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

} // namespace versionformat

using namespace versionformat;

void VersionStore::NewPack::Add(const ObjectId& id, std::string_view object)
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

std::string VersionStore::NewPack::Finish(std::string* name)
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
