// qybook versions and restore over a store of versions made by the store's
// own code: the listing line by line, a version written as a new book, the
// password of a password book's version, and the refusals.
#include "qybookrun.h"
#include "versionaccess.h"

#include <memory>

namespace {

const uint64_t kSaved = 133000000000000000ull; // a FILETIME in 2022

// Only the text of Herbs varies, so two gardens made with different texts differ in exactly one
// note. Seeds has no text, which puts an empty note through each round trip.
MemoryBook Garden(const std::string& firstText)
{
    return MemoryBook{"Garden",
                      "Beds and seeds",
                      {{kEntrySection, "Beds", "", 0},
                       {kEntryNote, "Herbs", firstText, 1},
                       {kEntryNote, "Roses", "prune in March", 1},
                       {kEntryNote, "Seeds", "", 0}}};
}

std::vector<VersionEntry> EntriesOf(const MemoryBook& book)
{
    // The store's list starts with an entry for the book itself, at depth 0 and kind 0, holding
    // its name and description. The book's own entries therefore move one level down: Beds goes
    // from depth 0 to 1, Herbs from 1 to 2. ToMemoryBook does the reverse with depth - 1.
    std::vector<VersionEntry> entries = {{0, 0, book.name, book.description}};
    for (const MemoryEntry& entry : book.entries)
        entries.push_back({uint32_t(entry.depth + 1), entry.kind, entry.title, entry.text});
    return entries;
}

class QybookVersionsTest : public QybookTest {
  protected:
    void SetUp() override
    {
        // The base class makes the test's folder, and Path needs it, so this has to come first.
        QybookTest::SetUp();
        files = OpenVersionFiles(Path("store"));
        book = StoreBookPath(Path("Garden.QY"));
    }
    // Puts a version straight into the store without running qybook or writing Garden.QY. The path
    // in book is made from the same one the runs are given, which is how they find these versions.
    // ASSERT_EQ leaves only this function, not the test that called it.
    void Keep(const MemoryBook& state, uint64_t saved, const PasswordKey& key = PasswordKey{})
    {
        VersionStore store(*files);
        ASSERT_EQ(VersionResult::Done,
                  store.Keep(book, EntriesOf(state), key, saved, saved, RetentionRule{~0ull}));
    }
    std::unique_ptr<VersionFiles> files;
    std::string book;
};

TEST_F(QybookVersionsTest, ListsTheVersionsOldestFirst)
{
    Keep(Garden("basil"), kSaved);
    // FILETIME counts units of 100 nanoseconds, 10000000 to the second, so this version is ten
    // minutes younger.
    Keep(Garden("basil and thyme"), kSaved + 600 * 10000000ull);
    QybookRun run = Run({"versions", Path("Garden.QY"), "--store", Path("store")});
    EXPECT_EQ(0, run.status) << run.err;
    // The size listed has to be that of the whole encoded book file, here one without a password.
    std::string size1 = std::to_string(EncodeMemoryBook(Garden("basil"), {}).size());
    std::string size2 = std::to_string(EncodeMemoryBook(Garden("basil and thyme"), {}).size());
    // The first version has nothing before it, so its three notes count as added; the section Beds
    // is not in that number. In the second only the text of Herbs differs, hence 1 changed.
    EXPECT_EQ("1  " + VersionTimeText(kSaved) + "  " + size1 +
                  " bytes  0 changed, 3 added, 0 removed\n"
                  "2  " +
                  VersionTimeText(kSaved + 600 * 10000000ull) + "  " + size2 +
                  " bytes  1 changed, 0 added, 0 removed\n",
              run.out);
    // A book without versions lists nothing, and that is no failure.
    run = Run({"versions", Path("Other.QY"), "--store", Path("store")});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.out);
}

TEST_F(QybookVersionsTest, RestoreWritesTheVersionAsANewBook)
{
    Keep(Garden("basil"), kSaved);
    Keep(Garden("basil and thyme"), kSaved + 1);
    QybookRun run = Run({"restore", Path("Garden.QY"), "--version", "1", "--to", Path("Old.QY"),
                         "--store", Path("store")});
    EXPECT_EQ(0, run.status) << run.err;
    // Version 1 is the older one with plain basil; had the newest been taken, Herbs would read
    // basil and thyme.
    EXPECT_EQ(Garden("basil"), ReadBook("Old.QY"));
    EXPECT_NE(std::string::npos, run.out.find("version 1 into"));
    EXPECT_NE(std::string::npos, run.out.find("1 sections, 3 notes"));
}

TEST_F(QybookVersionsTest, APasswordBooksVersionTakesItsPassword)
{
    PasswordKey basil = MakePasswordKey("basil");
    Keep(Garden("secret"), kSaved, basil);
    QybookRun run = Run({"restore", Path("Garden.QY"), "--version", "1", "--to", Path("Old.QY"),
                         "--store", Path("store"), "--password-stdin"},
                        "basil\n");
    EXPECT_EQ(0, run.status) << run.err;
    // The restored file is still locked with the version's own password, since it is decoded here
    // with the same key.
    EXPECT_EQ(Garden("secret"), ReadBook("Old.QY", basil));
    run = Run({"restore", Path("Garden.QY"), "--version", "1", "--to", Path("Wrong.QY"), "--store",
               Path("store"), "--password-stdin"},
              "thyme\n");
    EXPECT_EQ(5, run.status);
    // A wrong password must leave no file behind, not even an empty one.
    EXPECT_FALSE(Exists("Wrong.QY"));
    // Listing needs no password, even for a version that has one.
    EXPECT_NE(
        std::string::npos,
        Run({"versions", Path("Garden.QY"), "--store", Path("store")}).out.find("(password)"));
}

TEST_F(QybookVersionsTest, RestoreRefusesWhatItMustNotDo)
{
    Keep(Garden("basil"), kSaved);
    // The book on disk differs from the kept version, so a restore written over it would show in
    // the comparison below.
    WriteBook("Garden.QY", Garden("today"));
    Write("Taken.QY", "someone's file");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {"over the book", {"--version", "1", "--to", Path("Garden.QY")}, 6},
        {"over the book by another spelling",
         {"--version", "1", "--to", Path("sub/../Garden.QY")},
         6},
        {"over a file without --force", {"--version", "1", "--to", Path("Taken.QY")}, 6},
        {"a version not kept", {"--version", "7", "--to", Path("New.QY")}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"restore", Path("Garden.QY"), "--store",
                                              Path("store")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        QybookRun run = Run(arguments);
        EXPECT_EQ(c.status, run.status) << run.err;
        // Both files are written once, before the loop, and must come through each refusal
        // unchanged.
        EXPECT_EQ(Garden("today"), ReadBook("Garden.QY"));
        EXPECT_EQ("someone's file", Read("Taken.QY"));
        EXPECT_FALSE(Exists("New.QY"));
    }
    // The native qybook knows no store of its own.
    EXPECT_EQ(2, Run({"versions", Path("Garden.QY")}).status);
}

} // namespace
