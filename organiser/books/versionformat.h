// The version store's files as bytes, shared by the store's parts
// (versionstore.portable.cpp, versionupkeep.portable.cpp): names, fields,
// scrambling, entries, packs and manifests. Platform-free.
#pragma once

#include "books/versionstore.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace versionformat {

constexpr char kPacks[] = "packs";
constexpr char kBooks[] = "books";
constexpr char kPackMagic[] = "QYVP";
constexpr char kTailMagic[] = "QYVE";
constexpr char kManifestMagic[] = "QYVM";
constexpr char kTemporary[] = ".qyvtmp";
// The state of the book's file as the last save wrote it: no version, but
// what the next save keeps as one without reading the file.
constexpr char kFileState[] = "file.qyf";
constexpr uint32_t kFormat = 1;
constexpr size_t kTailSize = 16;
constexpr size_t kIndexRecord = 24;
constexpr size_t kChunkMost = 1024; // entries
constexpr uint8_t kChunkEndBits = 63;

// A path of the store: folder, a slash, name.
std::string Inside(std::string_view folder, std::string_view name);
bool EndsWith(const std::string& text, const char* end);

// Little-endian fields in a string.
void Put32(std::string& out, uint32_t value);
void Put64(std::string& out, uint64_t value);
void PutId(std::string& out, const ObjectId& id);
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

// The first four bytes of the bytes' hash.
uint32_t CheckOf(std::string_view bytes);

// Titles and texts of a password book, as the store keeps them.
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
std::string BookFolder(const std::string& bookPath);
bool SamePath(const std::string& one, const std::string& other);
std::string ManifestName(uint32_t number);

struct StoredEntry {
    uint32_t depth;
    int32_t kind;
    std::string_view title; // as stored: scrambled with a password
    ObjectId text;          // all zero for an empty text
    uint32_t textLength;
};
bool IsEmptyId(const ObjectId& id);
void PutEntry(std::string& out, const StoredEntry& entry);
// The entries of a chunk stream; *whole false when it ends inside one.
std::vector<StoredEntry> ParseEntries(std::string_view stream, bool* whole);
// The counts of notes changed, added and removed from before to after,
// notes matched by their path of titles (several of one path in order).
void CountChanges(const std::vector<StoredEntry>& before, const std::vector<StoredEntry>& after,
                  VersionInfo* info);
// The book first, then sections and notes each at most one level below the
// one before, no deeper than a book may be, nothing below a note.
bool WellFormed(const std::vector<StoredEntry>& entries);

std::string EncodeManifest(const VersionInfo& info, const std::string& bookPath, uint32_t keyCheck,
                           const std::vector<ObjectId>& chunks);
// A manifest whose check fails, or that is not of this format, is not a
// version: such a file was not written whole by this store.
bool DecodeManifest(std::string_view bytes, VersionStore::Manifest* manifest);

} // namespace versionformat

// One version (or the recorded state of the book's file) as read.
struct VersionStore::Manifest {
    VersionInfo info;
    std::string bookPath;
    uint32_t keyCheck = 0;
    std::vector<ObjectId> chunks;
    uint64_t bytes = 0; // of its file
};

// A pack under way: the objects a write adds.
struct VersionStore::NewPack {
    std::string bytes = versionformat::kPackMagic;
    std::string index;
    std::unordered_set<ObjectId, ObjectIdHash> ids;
    uint32_t count = 0;
    uint32_t indexOffset = 0; // once finished

    void Add(const ObjectId& id, std::string_view object);
    // The whole file and its name.
    std::string Finish(std::string* name);
};
