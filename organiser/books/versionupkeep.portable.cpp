// What the version store lets go: versions by the retention rule or one
// by one, and then the packs no version needs any more.
#include "books/versionformat.h"

#include <algorithm>

using namespace versionformat;

// The objects a version needs, each with its length: its chunks and the
// texts they name. Each chunk is read once per loading of the index, since
// many versions share it.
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
            // A chunk that does not parse to its end fails before it reaches the cache, so none of
            // its texts count as known. On false the map may already hold objects of earlier
            // chunks, so callers give up on the whole result.
            if (!whole)
                return false;
            cached = chunkTexts_.emplace(id, std::move(texts)).first;
            objects->emplace(id, static_cast<uint32_t>(chunk.size()));
        } else {
            objects->emplace(id, index_[id].length);
        }
        // An id already in the map keeps its entry, so a text named by several chunks counts once.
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
        // With the first version removed, before stays empty and the next one counts its changes
        // from nothing. Removing index 2 of 5 compares index 1 with index 3.
        if (at > 0 && ReadEntries(manifests[at - 1], &earlier))
            before = ParseEntries(earlier, &whole);
        if (ReadEntries(next, &later)) {
            CountChanges(before, ParseEntries(later, &whole), &next.info);
            WriteAtomically(Inside(folder, ManifestName(next.info.number)),
                            EncodeManifest(next.info, next.bookPath, next.keyCheck, next.chunks));
        }
    }
    // The list follows the files, so that at - 1 and at + 1 are true neighbours at the next
    // removal; everything above at moves down by one.
    manifests.erase(manifests.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// Weighs one book's versions with ChooseVersionsToKeep and removes those not kept. If the
// manifests, the index or any needed object cannot be read, every version stays.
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
        // A version dated after now gets age 0 through the min; a plain unsigned subtraction would
        // wrap and make it look very old.
        old = old || now - std::min(now, time) >= kFileTimeDay;
    }
    if (!old && most <= rule.capBytes)
        return;
    std::vector<RetentionCandidate> candidates;
    std::vector<uint64_t> objectBytes;
    // Gives each distinct object its position in objectBytes, shared by all candidates. If one
    // version needs A and B and the next B and C, they list 0, 1 and 1, 2 (in some order), and
    // objectBytes has three entries.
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
            // Only the first version to name an object adds its cost; a length of 100 is entered
            // as 104 plus kIndexRecord.
            if (added)
                objectBytes.push_back(uint64_t(length) + 4 + kIndexRecord);
            candidate.objects.push_back(at->second);
        }
        candidates.push_back(std::move(candidate));
    }
    std::vector<bool> keep = ChooseVersionsToKeep(candidates, objectBytes, now, rule);
    bool removed = false;
    // Runs from the last version down, since each removal shifts only higher indexes and keep[i]
    // must go on matching manifests[i]. If 1 and 2 both go, version 3 is recounted against 1, then
    // against 0.
    for (size_t i = keep.size(); i-- > 0;) {
        if (!keep[i])
            removed |= RemoveVersion(bookPath, manifests, i);
    }
    if (removed)
        CollectGarbage();
}

// Done means the version's manifest is gone, however far the collection after it came. NotFound is
// returned only once all manifests have been read and none has the number.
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
    // A failed listing must end the run, because with no books every pack would look unneeded.
    if (!files_.List(kBooks, &books) || !LoadIndex())
        return;
    std::unordered_map<ObjectId, uint32_t, ObjectIdHash> live;
    for (const std::string& book : books) {
        std::string folder = Inside(kBooks, book);
        std::vector<std::string> names;
        if (!files_.List(folder, &names))
            return;
        for (const std::string& name : names) {
            // The kFileState file is decoded like a version, so the objects it names stay too.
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
    // Packs without any indexed object get an entry as well; otherwise the loop below would never
    // see and remove them.
    for (const std::string& pack : packs_)
        uses[pack];
    for (const auto& [id, place] : index_) {
        // The index holds one place per object, so a second copy in another pack does not keep
        // that pack.
        PackUse& use = uses[place.pack];
        use.allBytes += place.length;
        if (live.count(id)) {
            use.liveBytes += place.length;
            use.liveIds.push_back(id);
        }
    }
    for (auto& [pack, use] : uses) {
        // At least half in use keeps a pack: 50 of 100 bytes stays, 40 is rewritten. The second
        // test lets a pack with 0 of 0 through to removal.
        if (use.liveBytes * 2 >= use.allBytes && use.liveBytes)
            continue;
        if (use.liveBytes) {
            NewPack again;
            std::string object;
            // Objects keep the order they had in the old pack.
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
            // The new pack is written before the old one goes, so needed objects are always in
            // some file. Under an equal name the removal would delete the very pack they are in.
            if (name == pack || !WriteAtomically(name, bytes))
                continue;
        }
        files_.Remove(pack);
    }
    // The index still points into removed packs, so it is loaded again to find the moved objects.
    indexLoaded_ = false;
    LoadIndex();
}

// Adds up the files in the packs folder and in each book's folder, of whatever kind; a file whose
// size cannot be had adds nothing.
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
