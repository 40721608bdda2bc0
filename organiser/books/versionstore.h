// Earlier versions of the books: a store of the states a save replaced,
// kept by what changed. Every text (a note's, a section's or the book's
// description) is an object named by a hash of its bytes, so a text that
// did not change is kept once, across versions and across books; a version
// is a small manifest that lists its entries (kind, depth, title, text's
// name) in chunks that are objects too, so an unchanged run of entries is
// kept once as well. New objects go into a pack file per write.
//
// Crash-safe: every file is written under a temporary name, flushed, and
// renamed into place, packs before the manifest that needs them; a manifest
// is the last file of a version, so a version is there whole or not at all.
// What a killed write left (temporary files that start as the store's own)
// is removed by the next write. A book with a password has its titles and
// texts scrambled in the store with the key its file had.
//
// Platform-free: the files go through VersionFiles, which the organiser and
// qybook give over their systems, and the tests over memory.
#pragma once

#include "books/bookcodec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The store's folder as the store uses it. Paths are relative to the
// store's root, with '/' between names.
class VersionFiles {
  public:
    virtual ~VersionFiles() = default;
    // The names in folder (files and folders); a missing folder has none.
    // False when it is there and cannot be read.
    virtual bool List(const std::string& folder, std::vector<std::string>* names) = 0;
    // The whole file; false when it cannot be read.
    virtual bool Read(const std::string& path, std::string* bytes) = 0;
    // length bytes from offset; false when they cannot all be read.
    virtual bool ReadAt(const std::string& path, uint64_t offset, size_t length,
                        std::string* bytes) = 0;
    // Makes path, which must not exist, with the bytes, flushed to the disk
    // before it returns true.
    virtual bool WriteNew(const std::string& path, std::string_view bytes) = 0;
    // Gives the file from the name to in one step, in place of a file of
    // that name.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool Size(const std::string& path, uint64_t* size) = 0;
    // Makes the folder when it is missing.
    virtual bool MakeFolder(const std::string& path) = 0;
};

// --- names of contents ------------------------------------------------------
struct ObjectId {
    uint8_t bytes[16];
    bool operator==(const ObjectId& other) const;
    bool operator!=(const ObjectId& other) const
    {
        return !(*this == other);
    }
};
struct ObjectIdHash {
    size_t operator()(const ObjectId& id) const;
};
// The 128-bit hash the store names its objects by.
ObjectId HashBytes(std::string_view bytes);
// 32 hexadecimal digits (or the first count of them).
std::string IdText(const ObjectId& id, size_t count = 32);

// --- a book's state ---------------------------------------------------------
// One item of a book in tree order: the book itself first (depth 0, kind
// 0, its name and description), then each section and note with its depth
// below the book (1: directly in the book).
struct VersionEntry {
    uint32_t depth;
    int32_t kind;
    std::string_view title;
    std::string_view text;
    // The text's name when it is known already (the store checks that it
    // holds the object), else NULL and the text is hashed.
    const ObjectId* textId = nullptr;
};

// The size of the book file the entries make.
uint64_t BookFileSizeOf(const std::vector<VersionEntry>& entries);

// --- the versions of a book ---------------------------------------------------
struct VersionInfo {
    uint32_t number = 0;    // counts up from 1 in each book, never reused
    uint64_t savedTime = 0; // when the state was saved (FILETIME units, UTC)
    uint64_t keptTime = 0;  // when the version was made
    uint64_t size = 0;      // the size of its book file
    uint32_t notes = 0;
    // Notes changed, added and removed since the version before it.
    uint32_t changed = 0, added = 0, removed = 0;
    bool password = false;
};

// Which versions a book keeps: every version of the last day, then the
// newest of each day for 30 days, then the newest of each week; the oldest
// go first while the versions take more than capBytes. The newest version
// always stays.
struct RetentionRule {
    uint64_t capBytes = 0;
};
constexpr uint64_t kFileTimeDay = 24ull * 60 * 60 * 10000000;
// The default cap: the smaller of ten times the book and 1 GB.
uint64_t DefaultVersionCap(uint64_t bookSize);

// One version as retention weighs it: its facts, the bytes of its manifest
// and the objects it refers to (indexes into the table of object sizes).
struct RetentionCandidate {
    VersionInfo info;
    uint64_t manifestBytes = 0;
    std::vector<uint32_t> objects;
};
// What the rule does with the versions, oldest first: true for those that
// stay. An object counts once however many versions share it, and goes only
// with the last version that needs it. now: FILETIME units.
std::vector<bool> ChooseVersionsToKeep(const std::vector<RetentionCandidate>& versions,
                                       const std::vector<uint64_t>& objectBytes, uint64_t now,
                                       const RetentionRule& rule);

// A version read back: its entries, whose titles and texts point into the
// strings it holds.
struct VersionBook {
    VersionInfo info;
    std::vector<VersionEntry> entries;
    std::vector<std::unique_ptr<std::string>> strings;
};

enum class VersionResult {
    Done,
    Unchanged,     // Keep: the state is the newest version's
    NotFound,      // no such version, or one not whole
    WrongPassword, // the key is not the one the version was kept with
    Damaged,       // an object is missing or does not match its name
    Failed,        // the store could not be read or written
};

// A version's entries as the book encoder walks them (bookcodec.h), so a
// version is written as a book file exactly as the organiser writes one.
class VersionBookSource {
  public:
    using Node = uint32_t; // an entry's index; 0, the book itself, is "none"
    explicit VersionBookSource(const std::vector<VersionEntry>& entries);
    std::string_view Name() const
    {
        return entries_[0].title;
    }
    std::string_view Description() const
    {
        return entries_[0].text;
    }
    Node FirstChild(Node parent) const
    {
        return firstChild_[parent];
    }
    Node Next(Node node) const
    {
        return next_[node];
    }
    std::string_view Title(Node node) const
    {
        return entries_[node].title;
    }
    std::string_view Text(Node node) const
    {
        return entries_[node].text;
    }
    int32_t Kind(Node node) const
    {
        return entries_[node].kind;
    }

  private:
    const std::vector<VersionEntry>& entries_;
    std::vector<uint32_t> firstChild_, next_;
};

// The record of a book file's state, drafted before the file is written.
struct FileStateDraft {
    std::string bytes;
    std::string path, temporary; // in the store
};
// Puts the written file's size and last-write time into the draft, in place:
// after a save it needs no memory.
void CompleteFileState(FileStateDraft* draft, uint64_t fileSize, uint64_t fileTime);

class VersionStore {
  public:
    explicit VersionStore(VersionFiles& files) : files_(files) {}

    // The whole versions of the book at bookPath, oldest first.
    std::vector<VersionInfo> List(const std::string& bookPath);
    // Keeps entries as the newest version of the book, then applies the
    // rule to the book's versions. savedTime and now in FILETIME units.
    // textIds, when given, gets the name of each entry's text (zero for none).
    VersionResult Keep(const std::string& bookPath, const std::vector<VersionEntry>& entries,
                       const PasswordKey& key, uint64_t savedTime, uint64_t now,
                       const RetentionRule& rule, VersionInfo* kept = nullptr,
                       std::vector<ObjectId>* textIds = nullptr);
    // A save is about to write entries to the book's file: the store takes
    // their texts now and drafts the record of that state (no version),
    // which CompleteFileState finishes once the file is written and the
    // caller then writes to draft->temporary and renames to draft->path;
    // the save after keeps the state with KeepFile instead of reading the
    // file.
    VersionResult DraftFileState(const std::string& bookPath,
                                 const std::vector<VersionEntry>& entries, const PasswordKey& key,
                                 FileStateDraft* draft, std::vector<ObjectId>* textIds = nullptr);
    // Keeps the recorded state of the book's file as its newest version when
    // the file still has the size and time recorded; NotFound when it has
    // not (or nothing was recorded), and the file is to be read.
    VersionResult KeepFile(const std::string& bookPath, uint64_t fileSize, uint64_t fileTime,
                           uint64_t now, const RetentionRule& rule, VersionInfo* kept = nullptr);
    VersionResult Read(const std::string& bookPath, uint32_t number, const PasswordKey& key,
                       VersionBook* book);
    // Whether the version was kept with a password.
    bool NeedsPassword(const std::string& bookPath, uint32_t number);
    VersionResult Delete(const std::string& bookPath, uint32_t number);
    // The bytes the store's files take.
    uint64_t StoreBytes();

    struct Manifest;

  private:
    struct Located {
        std::string pack;
        uint32_t offset;
        uint32_t length;
    };

    struct NewPack;
    struct Built;
    void Build(const std::vector<VersionEntry>& entries, const PasswordKey& key, Built* built,
               std::vector<ObjectId>* textIds);
    bool Prepare(const std::string& bookPath, std::vector<Manifest>* manifests);
    VersionResult AddVersion(const std::string& bookPath, const std::vector<Manifest>& manifests,
                             Built& built, uint64_t savedTime, uint64_t now,
                             const RetentionRule& rule, VersionInfo* kept);
    bool WritePack(NewPack& pack);
    bool LoadIndex();
    bool ReadObject(const ObjectId& id, std::string* bytes);
    bool ReadManifests(const std::string& bookPath, std::vector<Manifest>* manifests);
    bool ReadEntries(const Manifest& manifest, std::string* stream);
    void RemoveLeftovers(const std::string& folder);
    bool WriteAtomically(const std::string& path, std::string_view bytes);
    bool ReferencedObjects(const Manifest& manifest,
                           std::unordered_map<ObjectId, uint32_t, ObjectIdHash>* objects);
    void ApplyRetention(const std::string& bookPath, uint64_t now, const RetentionRule& rule);
    bool RemoveVersion(const std::string& bookPath, std::vector<Manifest>& manifests, size_t at);
    void CollectGarbage();

    VersionFiles& files_;
    std::unordered_map<ObjectId, Located, ObjectIdHash> index_;
    std::vector<std::string> packs_;
    bool indexLoaded_ = false;
    uint64_t packBytes_ = 0; // of the packs in the index
    // The texts each chunk read since the index was loaded names.
    std::unordered_map<ObjectId, std::vector<std::pair<ObjectId, uint32_t>>, ObjectIdHash>
        chunkTexts_;
};
