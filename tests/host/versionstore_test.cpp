// The store of earlier versions: what it keeps once, what it reads back,
// what it counts as changed, which versions the retention rule keeps, and a
// kill at every change a write makes.
#include "books/versionformat.h"
#include "books/versionstore.h"
#include "memoryfiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const PasswordKey kBlank = {};

// What a save does around writing the book's file: the draft before, the
// record written and renamed into place after.
VersionResult RecordFile(VersionStore& store, MemoryFiles& files, const std::string& book,
                         const std::vector<VersionEntry>& entries, uint64_t size, uint64_t time)
{
    FileStateDraft draft;
    VersionResult result = store.DraftFileState(book, entries, kBlank, &draft);
    if (result != VersionResult::Done)
        return result;
    CompleteFileState(&draft, size, time);
    files.Remove(draft.temporary);
    return files.WriteNew(draft.temporary, draft.bytes) && files.Rename(draft.temporary, draft.path)
               ? VersionResult::Done
               : VersionResult::Failed;
}
constexpr uint64_t kHour = kFileTimeDay / 24;
constexpr uint64_t kNow = 400 * kFileTimeDay;
const RetentionRule kNoCap = {~0ull};
const char kBook[] = "C:\\Books\\Travel.QY";

// A book as the tests write it: owned titles and texts, turned into entries.
struct TestBook {
    struct Item {
        uint32_t depth;
        int32_t kind;
        std::string title, text;
    };
    std::vector<Item> items;

    std::vector<VersionEntry> Entries() const
    {
        std::vector<VersionEntry> entries;
        for (const Item& item : items)
            entries.push_back({item.depth, item.kind, item.title, item.text});
        return entries;
    }
};

std::string RandomText(size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text(length, ' ');
    for (char& c : text)
        c = static_cast<char>('a' + random() % 26);
    return text;
}

// A book of sections of notes, each note's text of its own.
TestBook MakeBook(size_t sections, size_t notes, size_t textLength, unsigned seed = 1)
{
    TestBook book;
    book.items.push_back({0, 0, "Travel", "Plans and tickets"});
    for (size_t s = 0; s < sections; s++) {
        book.items.push_back({1, kEntrySection, "Section " + std::to_string(s), ""});
        for (size_t n = 0; n < notes; n++)
            book.items.push_back({2, kEntryNote, "Note " + std::to_string(n),
                                  RandomText(textLength, seed * 7919 + unsigned(s * notes + n))});
    }
    return book;
}

void ExpectSame(const TestBook& book, const VersionBook& read)
{
    ASSERT_EQ(book.items.size(), read.entries.size());
    for (size_t i = 0; i < book.items.size(); i++) {
        EXPECT_EQ(book.items[i].depth, read.entries[i].depth) << i;
        EXPECT_EQ(book.items[i].kind, read.entries[i].kind) << i;
        EXPECT_EQ(book.items[i].title, read.entries[i].title) << i;
        EXPECT_EQ(book.items[i].text, read.entries[i].text) << i;
    }
}

VersionResult Keep(VersionStore& store, const TestBook& book, uint64_t time,
                   const PasswordKey& key = kBlank, const char* path = kBook)
{
    return store.Keep(path, book.Entries(), key, time, time, kNoCap);
}

TEST(VersionStore, KeepsAndReadsBackEachVersion)
{
    MemoryFiles files;
    VersionStore store(files);
    std::vector<TestBook> books;
    for (unsigned i = 0; i < 3; i++) {
        books.push_back(MakeBook(2, 3, 100, 1));
        books.back().items[2].text = "edit " + std::to_string(i);
        ASSERT_EQ(VersionResult::Done, Keep(store, books.back(), kNow + i * kHour));
    }
    std::vector<VersionInfo> list = store.List(kBook);
    ASSERT_EQ(3u, list.size());
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(i + 1, list[i].number);
        EXPECT_EQ(kNow + i * kHour, list[i].savedTime);
        EXPECT_EQ(6u, list[i].notes);
        EXPECT_EQ(BookFileSizeOf(books[i].Entries()), list[i].size);
        VersionBook read;
        ASSERT_EQ(VersionResult::Done, store.Read(kBook, i + 1, kBlank, &read));
        ExpectSame(books[i], read);
    }
    VersionBook none;
    EXPECT_EQ(VersionResult::NotFound, VersionStore(files).Read(kBook, 4, kBlank, &none));
    EXPECT_TRUE(store.List("C:\\Books\\Other.QY").empty());
    // The path names the history whatever the case of its letters.
    EXPECT_EQ(3u, store.List("c:/books/TRAVEL.qy").size());
}

TEST(VersionStore, KeepsTheSameStateOnce)
{
    MemoryFiles files;
    VersionStore store(files);
    TestBook book = MakeBook(1, 2, 50);
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow));
    uint64_t bytes = store.StoreBytes();
    EXPECT_EQ(VersionResult::Unchanged, Keep(store, book, kNow + kHour));
    EXPECT_EQ(bytes, store.StoreBytes());
    EXPECT_EQ(1u, store.List(kBook).size());
}

// An unchanged note costs nothing in the next version, nor in another
// book; a changed one costs about its own bytes.
TEST(VersionStore, KeepsUnchangedTextsOnceAcrossVersionsAndBooks)
{
    MemoryFiles files;
    VersionStore store(files);
    const size_t kText = 20000;
    TestBook book = MakeBook(4, 25, kText); // 2 MB of texts
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow));
    uint64_t first = store.StoreBytes();
    EXPECT_GT(first, 100 * kText);
    EXPECT_LT(first, 100 * kText + 64 * 1024);

    book.items[5].text = RandomText(kText, 99);
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow + kHour));
    uint64_t second = store.StoreBytes();
    EXPECT_GT(second - first, kText);
    EXPECT_LT(second - first, kText + 8 * 1024);

    ASSERT_EQ(VersionResult::Done,
              Keep(store, book, kNow + 2 * kHour, kBlank, "D:\\Copy of Travel.QY"));
    EXPECT_LT(store.StoreBytes() - second, 8 * 1024u);
}

TEST(VersionStore, ScramblesAPasswordBooksTitlesAndTexts)
{
    MemoryFiles files;
    VersionStore store(files);
    PasswordKey key = MakePasswordKey("rosemary");
    TestBook book = MakeBook(1, 2, 40);
    book.items[2].title = "Secret title";
    book.items[2].text = "The secret text of a note";
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow, key));
    for (const auto& [path, bytes] : files.files) {
        EXPECT_EQ(std::string::npos, bytes.find("Secret title")) << path;
        EXPECT_EQ(std::string::npos, bytes.find("secret text")) << path;
    }
    VersionBook read;
    EXPECT_TRUE(store.NeedsPassword(kBook, 1));
    EXPECT_EQ(VersionResult::WrongPassword, store.Read(kBook, 1, MakePasswordKey("thyme"), &read));
    EXPECT_EQ(VersionResult::WrongPassword, store.Read(kBook, 1, kBlank, &read));
    ASSERT_EQ(VersionResult::Done, store.Read(kBook, 1, key, &read));
    ExpectSame(book, read);
}

TEST(VersionStore, DamageIsToldNotShown)
{
    MemoryFiles files;
    VersionStore store(files);
    TestBook book = MakeBook(1, 3, 300);
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow));
    // A text's bytes changed in its pack: read back, it no longer matches its name.
    for (auto& [path, bytes] : files.files) {
        size_t at = bytes.find(book.items[3].text);
        if (at != std::string::npos)
            bytes[at + 10] ^= 1;
    }
    VersionBook read;
    EXPECT_EQ(VersionResult::Damaged, store.Read(kBook, 1, kBlank, &read));
    // A manifest changed anywhere is no version at all.
    for (auto& [path, bytes] : files.files) {
        if (path.find(".qyv") != std::string::npos)
            bytes[bytes.size() / 2] ^= 1;
    }
    EXPECT_TRUE(store.List(kBook).empty());
}

struct ChangeCase {
    const char* name;
    void (*edit)(TestBook& book);
    uint32_t changed, added, removed;
};

const ChangeCase kChangeCases[] = {
    {"nothing of the notes", [](TestBook& b) { b.items[0].text = "New description"; }, 0, 0, 0},
    {"one text", [](TestBook& b) { b.items[2].text += "!"; }, 1, 0, 0},
    {"a note added",
     [](TestBook& b) {
         b.items.push_back({2, kEntryNote, "New", "x"});
     },
     0, 1, 0},
    {"a note removed", [](TestBook& b) { b.items.pop_back(); }, 0, 0, 1},
    {"a note renamed", [](TestBook& b) { b.items[3].title = "Renamed"; }, 0, 1, 1},
    {"a section removed with its notes",
     [](TestBook& b) { b.items.erase(b.items.begin() + 5, b.items.end()); }, 0, 0, 3},
    {"a note given its sibling's title",
     [](TestBook& b) {
         b.items[3].title = b.items[2].title;
         b.items[3].text = "twin";
     },
     0, 1, 1},
    {"an edit, and a rename onto its title",
     [](TestBook& b) {
         b.items[3].title = b.items[2].title;
         b.items[2].text += "?";
     },
     1, 1, 1},
};

TEST(VersionStore, CountsNotesChangedAddedAndRemoved)
{
    for (const ChangeCase& change : kChangeCases) {
        SCOPED_TRACE(change.name);
        MemoryFiles files;
        VersionStore store(files);
        TestBook book = MakeBook(2, 3, 30);
        ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow));
        change.edit(book);
        VersionInfo kept;
        ASSERT_EQ(VersionResult::Done,
                  store.Keep(kBook, book.Entries(), kBlank, kNow + 1, kNow + 1, kNoCap, &kept));
        EXPECT_EQ(change.changed, kept.changed);
        EXPECT_EQ(change.added, kept.added);
        EXPECT_EQ(change.removed, kept.removed);
    }
}

// A list of entries read back from the store is outside input: one whose
// depths no book can have counts as no notes rather than sizing anything.
TEST(VersionStore, CountsNothingFromAListWithoutABooksShape)
{
    const ObjectId text{};
    using versionformat::StoredEntry;
    const std::vector<StoredEntry> book = {{0, 0, "Book", text, 0},
                                           {1, kEntryNote, "note", text, 0}};
    const std::vector<StoredEntry> crafted = {{0, 0, "Book", text, 0},
                                              {0xFFFFFFF0u, kEntryNote, "deep", text, 0}};
    VersionInfo info;
    versionformat::CountChanges(crafted, book, &info);
    EXPECT_EQ(1u, info.added);
    EXPECT_EQ(0u, info.removed);
    versionformat::CountChanges(book, crafted, &info);
    EXPECT_EQ(0u, info.added);
    EXPECT_EQ(1u, info.removed);
}

// Deleting a version makes the one after it count from the one before.
TEST(VersionStore, DeleteRemovesOneVersionAndWhatOnlyItNeeded)
{
    MemoryFiles files;
    VersionStore store(files);
    TestBook book = MakeBook(1, 3, 10);
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow));
    book.items[2].text = RandomText(50000, 5);
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow + 1));
    uint64_t withBig = store.StoreBytes();
    book.items[2].text = "small again";
    book.items[3].text = "and this";
    ASSERT_EQ(VersionResult::Done, Keep(store, book, kNow + 2));
    ASSERT_EQ(VersionResult::Done, store.Delete(kBook, 2));
    std::vector<VersionInfo> list = store.List(kBook);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(1u, list[0].number);
    EXPECT_EQ(3u, list[1].number);
    EXPECT_EQ(2u, list[1].changed);
    EXPECT_LT(store.StoreBytes() + 50000, withBig + 4096);
    EXPECT_EQ(VersionResult::NotFound, store.Delete(kBook, 2));
    VersionBook read;
    ASSERT_EQ(VersionResult::Done, store.Read(kBook, 3, kBlank, &read));
    ExpectSame(book, read);
}

struct RetentionCase {
    const char* name;
    std::vector<double> agesInDays; // oldest first
    std::vector<bool> kept;
};

const RetentionCase kRetentionCases[] = {
    {"the last day whole", {0.9, 0.5, 0.1, 0}, {true, true, true, true}},
    {"the newest of a day", {3.9, 3.5, 3.2, 2.5, 0}, {false, false, true, true, true}},
    {"one a day for 30 days", {30.6, 30.2, 29.9, 1.5, 1.2}, {false, true, true, false, true}},
    {"one a week after", {52, 46, 40, 37, 33, 0}, {true, true, true, false, true, true}},
    {"the newest stays however old", {100, 99.5}, {false, true}},
};

TEST(VersionStore, RetentionKeepsTheDayThenDailyThenWeekly)
{
    for (const RetentionCase& test : kRetentionCases) {
        SCOPED_TRACE(test.name);
        std::vector<RetentionCandidate> versions;
        for (double age : test.agesInDays) {
            RetentionCandidate version;
            version.info.savedTime = kNow - uint64_t(age * double(kFileTimeDay));
            versions.push_back(version);
        }
        EXPECT_EQ(test.kept, ChooseVersionsToKeep(versions, {}, kNow, kNoCap));
    }
}

// The cap weighs each object once: a text all versions share is no reason
// to let the old ones go, one only the old ones hold is.
TEST(VersionStore, TheCapLetsTheOldestGoButNeverTheNewest)
{
    struct CapCase {
        const char* name;
        uint64_t cap;
        std::vector<bool> kept;
    };
    const CapCase cases[] = {
        {"all fit", 1000, {true, true, true}},
        {"the oldest goes", 700, {false, true, true}},
        {"only the newest fits", 350, {false, false, true}},
        {"not even the newest fits", 10, {false, false, true}},
    };
    // Object 0 (300 bytes) is shared by all; 1, 2, 3 (200 each) by one each.
    std::vector<RetentionCandidate> versions(3);
    for (uint32_t i = 0; i < 3; i++) {
        versions[i].info.savedTime = kNow - 3 + i;
        versions[i].objects = {0, i + 1};
    }
    const std::vector<uint64_t> bytes = {300, 200, 200, 200};
    for (const CapCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.kept, ChooseVersionsToKeep(versions, bytes, kNow, {test.cap}));
    }
    EXPECT_EQ(10 * 1000u, DefaultVersionCap(1000));
    EXPECT_EQ(1024ull * 1024 * 1024, DefaultVersionCap(500ull * 1024 * 1024));
}

TEST(VersionStore, KeepAppliesTheRuleToTheStore)
{
    MemoryFiles files;
    VersionStore store(files);
    for (unsigned i = 0; i < 4; i++) {
        TestBook book = MakeBook(1, 1, 30000, 10 + i);
        ASSERT_EQ(VersionResult::Done,
                  store.Keep(kBook, book.Entries(), kBlank, kNow + i, kNow + i, {70000}));
    }
    std::vector<VersionInfo> list = store.List(kBook);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(3u, list[0].number);
    EXPECT_EQ(4u, list[1].number);
    EXPECT_LT(store.StoreBytes(), 70000u);
}

// A store's leftovers go only when they are the store's own.
TEST(VersionStore, RemovesOnlyItsOwnLeftovers)
{
    MemoryFiles files;
    files.files["packs/0123.qyp.qyvtmp"] = "QYVP half a pack";
    files.files["packs/empty.qyvtmp"] = "";
    files.files["packs/mine.qyvtmp"] = "Someone else's file";
    files.files["packs/notes.txt"] = "QYVP but not a temporary name";
    VersionStore store(files);
    ASSERT_EQ(VersionResult::Done, Keep(store, MakeBook(1, 1, 10), kNow));
    EXPECT_FALSE(files.files.count("packs/0123.qyp.qyvtmp"));
    EXPECT_FALSE(files.files.count("packs/empty.qyvtmp"));
    EXPECT_TRUE(files.files.count("packs/mine.qyvtmp"));
    EXPECT_TRUE(files.files.count("packs/notes.txt"));
}

// A kill at each change a keep makes, the retention that follows included:
// afterwards every version that was whole before reads back as it was, the
// new one is there whole or not at all, and the next keep cleans up.
TEST(VersionStore, AKillAtAnyStepLeavesEveryWholeVersionReadable)
{
    std::vector<TestBook> books;
    for (unsigned i = 0; i < 4; i++) {
        books.push_back(MakeBook(2, 3, 2000, 1));
        books.back().items[3 + i].text = RandomText(3000, 50 + i);
    }
    const RetentionRule rule = {20000}; // the third keep lets the first go, the fourth the second
    bool finished = false;
    for (long killAt = 0; !finished; killAt++) {
        SCOPED_TRACE("killed at change " + std::to_string(killAt));
        MemoryFiles files;
        {
            VersionStore store(files);
            for (unsigned i = 0; i < 3; i++)
                ASSERT_EQ(VersionResult::Done,
                          store.Keep(kBook, books[i].Entries(), kBlank, kNow + i, kNow + i, rule));
        }
        files.killAt = files.changes + killAt;
        try {
            VersionStore store(files);
            // As a save does: the file's state recorded, then kept when
            // the next save replaces it.
            RecordFile(store, files, kBook, books[3].Entries(), 500, kNow + 3);
            store.KeepFile(kBook, 500, kNow + 3, kNow + 3, rule);
            finished = true;
        } catch (const Killed&) {
        }
        files.killAt = -1;
        VersionStore after(files);
        std::vector<VersionInfo> list = after.List(kBook);
        ASSERT_FALSE(list.empty());
        for (const VersionInfo& info : list) {
            VersionBook read;
            ASSERT_EQ(VersionResult::Done, after.Read(kBook, info.number, kBlank, &read));
            ExpectSame(books[info.number - 1], read);
        }
        EXPECT_GE(list.back().number, 3u);
        if (finished)
            EXPECT_EQ(4u, list.back().number);
        // The next keep finds the store sound and leaves no temporary file.
        TestBook next = books[0];
        next.items[0].text = "once more";
        ASSERT_EQ(VersionResult::Done,
                  after.Keep(kBook, next.Entries(), kBlank, kNow + 9, kNow + 9, rule));
        for (const auto& [path, bytes] : files.files)
            EXPECT_EQ(std::string::npos, path.find(".qyvtmp")) << path;
        VersionBook read;
        ASSERT_EQ(VersionResult::Done,
                  after.Read(kBook, after.List(kBook).back().number, kBlank, &read));
        ExpectSame(next, read);
    }
}

// What a save records of the file it wrote is kept, when that save is
// replaced, without the file being read; a file changed since is not.
TEST(VersionStore, TheRecordedFileStateIsKeptWhileTheFileIsAsRecorded)
{
    const struct {
        const char* name;
        uint64_t size, time;
        VersionResult result;
    } cases[] = {
        {"as recorded", 1000, 77, VersionResult::Done},
        {"another size", 1001, 77, VersionResult::NotFound},
        {"another time", 1000, 78, VersionResult::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles files;
        VersionStore store(files);
        TestBook book = MakeBook(1, 3, 100);
        ASSERT_EQ(VersionResult::Done, RecordFile(store, files, kBook, book.Entries(), 1000, 77));
        EXPECT_TRUE(store.List(kBook).empty()) << "the file's own state is no version";
        EXPECT_EQ(c.result, store.KeepFile(kBook, c.size, c.time, kNow, kNoCap));
        std::vector<VersionInfo> list = store.List(kBook);
        ASSERT_EQ(c.result == VersionResult::Done ? 1u : 0u, list.size());
        if (list.empty())
            continue;
        EXPECT_EQ(77u, list[0].savedTime);
        VersionBook read;
        ASSERT_EQ(VersionResult::Done, store.Read(kBook, 1, kBlank, &read));
        ExpectSame(book, read);
        EXPECT_EQ(VersionResult::Unchanged, store.KeepFile(kBook, 1000, 77, kNow, kNoCap));
    }
}

// Names given for texts are used only when the store holds them: a wrong
// one would keep another text.
TEST(VersionStore, GivenTextNamesAreTrustedOnlyWhenTheStoreHoldsThem)
{
    MemoryFiles files;
    VersionStore store(files);
    TestBook book = MakeBook(1, 3, 100);
    std::vector<ObjectId> ids;
    ASSERT_EQ(VersionResult::Done,
              store.Keep(kBook, book.Entries(), kBlank, kNow, kNow, kNoCap, nullptr, &ids));
    ASSERT_EQ(book.items.size(), ids.size());
    EXPECT_EQ(HashBytes(book.items[2].text), ids[2]);
    book.items[2].text = "changed";
    book.items[3].text = "changed too";
    std::vector<VersionEntry> entries = book.Entries();
    for (size_t i = 0; i < entries.size(); i++)
        entries[i].textId = &ids[i];
    ObjectId unknown = HashBytes("nothing the store holds");
    entries[2].textId = &unknown; // not held: hashed
    entries[3].textId = nullptr;  // none: hashed
    entries[4].textId = &ids[4];  // held and right
    ASSERT_EQ(VersionResult::Done, store.Keep(kBook, entries, kBlank, kNow + 1, kNow + 1, kNoCap));
    VersionBook read;
    ASSERT_EQ(VersionResult::Done, store.Read(kBook, 2, kBlank, &read));
    ExpectSame(book, read);
}

// The entries as the book encoder walks them: a book file that decodes to
// the same tree.
TEST(VersionStore, AVersionIsWrittenAsABookFile)
{
    TestBook book;
    book.items = {{0, 0, "Book", "About"},     {1, kEntrySection, "A", "a"},
                  {2, kEntryNote, "A1", "x"},  {2, kEntrySection, "A2", ""},
                  {3, kEntryNote, "A21", "y"}, {1, kEntryNote, "B", "z"}};
    std::vector<VersionEntry> entries = book.Entries();
    std::vector<uint8_t> file = EncodeBook(VersionBookSource(entries), kBlank);
    EXPECT_EQ(BookFileSizeOf(entries), file.size());
    ASSERT_TRUE(CheckFrame(file.data(), file.size()));
    ASSERT_TRUE(UnscrambleBody(file.data(), file.size(), kBlank));
    BodyView body;
    ASSERT_TRUE(CheckBody(file.data(), file.size(), &body));
    EXPECT_STREQ("Book", body.name);
    EXPECT_STREQ("About", body.description);
    EntryWalk walk = BeginEntryWalk(file.data(), body.firstEntry);
    EntryView entry;
    size_t depth;
    for (size_t i = 1; i < book.items.size(); i++) {
        ASSERT_TRUE(NextEntry(&walk, &entry, &depth));
        EXPECT_EQ(book.items[i].depth, depth + 1);
        EXPECT_EQ(book.items[i].kind, entry.kind);
        EXPECT_EQ(book.items[i].title, entry.title);
        EXPECT_EQ(book.items[i].text, entry.text);
    }
    EXPECT_FALSE(NextEntry(&walk, &entry, &depth));
}

} // namespace
