// qybook export and import: every format gives back exactly the book it was
// made from, titles Windows would refuse as names included, and import
// reports each breach of the organiser's limits instead of cutting.
#include "qybookrun.h"

#include <set>

namespace {

// Titles that are awkward as file names, texts at the limits.
MemoryBook AwkwardBook()
{
    // Title and text are exactly at their limits, 258 and 32766 bytes. The text has a bare LF at
    // every hundredth byte, 327 in all; if they came back as CR LF, the text would grow to 33093
    // bytes and break the limit.
    std::string longTitle(kMaxTitleLength, 'x');
    longTitle[0] = 'L';
    std::string fullText(32766, 'y');
    for (size_t at = 100; at < fullText.size(); at += 100)
        fullText[at] = '\n';
    // The last number is the depth: 0 lies directly in the book, and 1 in the nearest section of
    // depth 0 above it. So "com1" belongs to "CON", and "_description" at depth 2 belongs to the
    // section with the empty title.
    return MemoryBook{
        "Awkward \xE9",
        "The book's own description\r\nwith a line break",
        {{kEntrySection, "CON", "a reserved name as a section", 0},
         {kEntryNote, "aux.txt", "reserved, with an extension", 1},
         {kEntryNote, "com1", "", 1},
         {kEntryNote, "Same", "the first of three", 1},
         {kEntryNote, "Same", "the second", 1},
         {kEntryNote, "same", "differs only in case", 1},
         {kEntrySection, "trailing dots...", "", 0},
         {kEntryNote, "trailing space ", "x", 1},
         {kEntryNote, "a/b\\c:d*e?f\"g<h>i|j", "every character Windows refuses", 1},
         {kEntryNote, "", "an empty title", 1},
         {kEntrySection, "", "an empty section title", 1},
         {kEntryNote, "_description", "not the section's description", 2},
         {kEntryNote, longTitle, fullText, 0},
         {kEntryNote, "qybook-index.json", "named like the index", 0},
         {kEntrySection, "qybook-index", "", 0},
         {kEntryNote, "caf\xE9 \x80 \x81\x8D\x8F\x90\x9D \x9F\xFF", "caf\xE9\r\n\x80\x81\xFF\t", 0},
         {kEntryNote, ".hidden", "starts with a dot", 0},
         {kEntryNote, "tab\there", "\x01\x02 control bytes", 0}}};
}

// Every name in the folder and below it, relative, with / between levels.
std::set<std::string> NamesBelow(const std::filesystem::path& folder)
{
    // Folders are listed as well as files, so a section's folder can be looked up by name.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).generic_u8string());
    return names;
}

class QybookExchangeTest : public QybookTest {};

// Exports the awkward book in each format and imports it again without telling import the format
// or the encoding, which it must find out from what was exported.
TEST_F(QybookExchangeTest, EveryFormatGivesBackTheSameBookByteForByte)
{
    const MemoryBook book = AwkwardBook();
    WriteBook("awkward.qy", book);
    const std::string original = Read("awkward.qy");
    struct Case {
        const char* format;
        bool utf8;
    };
    for (Case c : {Case{"md", false}, Case{"md", true}, Case{"txt", false}, Case{"txt", true},
                   Case{"json", false}}) {
        SCOPED_TRACE(std::string(c.format) + (c.utf8 ? " --utf8" : ""));
        std::string name = std::string("out-") + c.format + (c.utf8 ? "-utf8" : "");
        // JSON is a single file and gets an extension; md and txt make a folder.
        std::string out = Path(name + (std::string(c.format) == "json" ? ".json" : ""));
        std::vector<std::string> exporting = {"export", Path("awkward.qy"), "--to",
                                              out,      "--format",         c.format};
        if (c.utf8)
            exporting.push_back("--utf8");
        QybookRun exported = Run(exporting);
        ASSERT_EQ(exported.status, 0) << exported.err;
        QybookRun imported = Run({"import", out, "--to", Path(name + ".qy")});
        ASSERT_EQ(imported.status, 0) << imported.err;
        // Checked before the bytes, since a difference between books is easier to read than one
        // between files.
        EXPECT_EQ(ReadBook(name + ".qy"), book);
        // Stronger than the line above: the new book file must have the same bytes as the first.
        EXPECT_TRUE(Read(name + ".qy") == original);
    }
}

// The list pairs with the titles of AwkwardBook. "CON" and "aux.txt" get a leading underscore,
// each refused character and each trailing dot becomes one, and an empty title is a single "_".
// "Same", "Same" and "same" are numbered as one name, giving (2) and (3), because Windows would
// take them for the same file. The note "_description" gets (2) since its section's own
// description already has that name.
TEST_F(QybookExchangeTest, NamesAreSafeOnWindowsAndUniqueWithoutRegardToCase)
{
    WriteBook("awkward.qy", AwkwardBook());
    ASSERT_EQ(Run({"export", Path("awkward.qy"), "--to", Path("out")}).status, 0);
    std::set<std::string> names = NamesBelow(folder_ / "out");
    for (const char* expected :
         {"qybook-index.json", "_description.md", "_CON", "_CON/_aux.txt.md", "_CON/_com1.md",
          "_CON/Same.md", "_CON/Same (2).md", "_CON/same (3).md", "trailing dots___",
          "trailing dots___/trailing space_.md", "trailing dots___/a_b_c_d_e_f_g_h_i_j.md",
          "trailing dots___/_.md", "trailing dots___/_", "trailing dots___/_/_description (2).md",
          "qybook-index.json.md", "qybook-index",
          "caf\xC3\xA9 \xE2\x82\xAC \xC2\x81\xC2\x8D"
          "\xC2\x8F\xC2\x90\xC2\x9D \xC5\xB8\xC3\xBF.md",
          "_.hidden.md", "tab_here.md"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    // The title of 258 bytes is not in the list above; this is where it must show up shortened.
    // The limit is in bytes and includes the extension.
    for (const std::string& name : names)
        EXPECT_LE(std::filesystem::path(name).filename().string().size(), 200u) << name;
    // The note texts are the stored bytes, the index is UTF-8 JSON.
    EXPECT_EQ(Read("out/_CON/Same (2).md"), "the second");
    EXPECT_EQ(Read("out/_description.md"), "The book's own description\r\nwith a line break");
}

// An exported folder is edited as a user might do it and imported with its index, then without it.
// The second half exports over an earlier export.
TEST_F(QybookExchangeTest, EditedAndAddedFilesComeInAndAFolderWithoutIndexIsABook)
{
    WriteBook("garden.qy", GardenBook());
    // Exported as UTF-8, so the euro sign written below fits the encoding the folder already has.
    ASSERT_EQ(Run({"export", Path("garden.qy"), "--to", Path("garden"), "--utf8"}).status, 0);
    Write("garden/Tools.md", "Spade and rake \xE2\x82\xAC");
    // The mark at the start belongs to the encoding and must not end up in the note.
    Write("garden/Beds/Onions.md", "\xEF\xBB\xBFNew");
    std::filesystem::create_directory(folder_ / "garden" / ".git");
    Write("garden/.git/HEAD", "ignored");
    std::filesystem::create_directory(folder_ / "garden" / "Sheds");
    Write("garden/Sheds/_description.md", "Wooden");
    Write("garden/Sheds/Roof.txt", "Felt");
    ASSERT_EQ(Run({"import", Path("garden"), "--to", Path("edited.qy")}).status, 0);
    MemoryBook expected = GardenBook();
    // Files the index does not list come after those it does, inside their own section: Onions
    // goes to the end of Beds, which is position 4, ahead of Tools.
    expected.entries.insert(expected.entries.begin() + 4, {kEntryNote, "Onions", "New", 1});
    // Must come before the two additions below, while Tools is still the last entry.
    expected.entries.back().text = "Spade and rake \x80";
    expected.entries.push_back({kEntrySection, "Sheds", "Wooden", 0});
    expected.entries.push_back({kEntryNote, "Roof", "Felt", 1});
    EXPECT_EQ(ReadBook("edited.qy"), expected);

    // Without the index the book's name comes from the folder, its description from
    // _description.md, and the order from the titles.
    std::filesystem::remove(folder_ / "garden" / "qybook-index.json");
    ASSERT_EQ(Run({"import", Path("garden"), "--to", Path("plain.qy"), "--utf8"}).status, 0);
    MemoryBook plain = ReadBook("plain.qy");
    EXPECT_EQ(plain.name, "garden");
    EXPECT_EQ(plain.description, "Plants");
    // The five entries of the garden book plus Onions, Sheds and Roof.
    ASSERT_EQ(plain.entries.size(), 8u);
    EXPECT_EQ(plain.entries[0].title, "Beds"); // sections first, then notes, by title
    // Beds and its four entries take positions 0 to 4, and Sheds with Roof takes 5 and 6. With the
    // index Tools stood before Sheds; now it comes last, as a note after the sections.
    EXPECT_EQ(plain.entries[5].title, "Sheds");
    EXPECT_EQ(plain.entries[7].title, "Tools");

    // An earlier export goes only when asked, and what begins with a dot stays.
    ASSERT_EQ(Run({"export", Path("garden.qy"), "--to", Path("again")}).status, 0);
    std::filesystem::create_directory(folder_ / "again" / ".git");
    Write("again/.git/HEAD", "kept");
    QybookRun refused = Run({"export", Path("edited.qy"), "--to", Path("again")});
    EXPECT_EQ(refused.status, 6);
    EXPECT_NE(refused.err.find("holds an earlier export; --force replaces it"), std::string::npos);
    ASSERT_EQ(Run({"export", Path("edited.qy"), "--to", Path("again"), "--force"}).status, 0);
    EXPECT_EQ(Read("again/.git/HEAD"), "kept");
    // Roof came in from a .txt file but goes out as .md: the export's format decides the
    // extension.
    EXPECT_TRUE(Exists("again/Sheds/Roof.md"));
    ASSERT_EQ(Run({"import", Path("again"), "--to", Path("again.qy")}).status, 0);
    // The old export must be gone entirely, or its files would come in as extra notes here.
    EXPECT_EQ(ReadBook("again.qy"), expected);
    std::filesystem::create_directory(folder_ / "mine");
    Write("mine/letter.txt", "not an export");
    // --force replaces an earlier export only. A folder with other things in it is refused all the
    // same.
    EXPECT_EQ(Run({"export", Path("plain.qy"), "--to", Path("mine"), "--force"}).status, 6);
    EXPECT_EQ(Read("mine/letter.txt"), "not an export");
}

// One JSON document breaks six rules, and a single run must name them all, so that a user need not
// mend and retry for each one.
TEST_F(QybookExchangeTest, BreachesOfTheLimitsAreAllReportedAndNothingIsWritten)
{
    std::string over = R"({"qybook":1,"codePage":"windows-1252","name":"Limits","items":[)";
    over +=
        R"({"kind":"note","title":")" + std::string(kMaxTitleLength + 1, 't') + R"(","text":""},)";
    // One byte over the limit; AwkwardBook has the text that just fits.
    over += R"({"kind":"note","title":"big","text":")" + std::string(32767, 'b') + R"("},)";
    // The raw string leaves the escape as it is, so the zero byte first appears when the JSON is
    // parsed and cannot cut the test's own string short.
    over += R"({"kind":"note","title":"zero","text":"a\u0000b"},)";
    over += R"({"kind":"note","title":"omega \u03a9","text":""},)";
    over +=
        R"({"kind":"section","title":"desc","description":")" + std::string(32767, 'd') + R"("},)";
    // Nests sections inside one another until the last lies too deep. Five items come before them,
    // so the section at depth d is item 6 + d, and item 10007 is at depth 10001.
    for (size_t depth = 0; depth <= kDeepestEntryDepth + 1; depth++)
        over += R"({"kind":"section","title":"s","items":[)";
    // Must run as many times as the loop above, or the document would not be valid JSON.
    for (size_t depth = 0; depth <= kDeepestEntryDepth + 1; depth++)
        over += "]}";
    over += "]}";
    Write("over.json", over);
    QybookRun run = Run({"import", Path("over.json"), "--to", Path("over.qy")});
    EXPECT_EQ(run.status, 7);
    EXPECT_FALSE(Exists("over.qy"));
    // "omega " is six bytes long, which puts the character that cannot be held at byte 6. The
    // count in the last reason shows that the import went on after the first breach.
    for (const std::string& reason :
         {": item 1 \"" + std::string(kMaxTitleLength + 1, 't') +
              "\": the title has 259 bytes; the organiser keeps at most 258",
          std::string("item 2 \"big\": the text has 32767 bytes; the organiser holds at most "
                      "32766 (32 Kb)"),
          std::string("item 3 \"zero\": the text holds a zero byte"),
          std::string("the title: the character at byte 6 is not UTF-8 that code page 1252 can "
                      "hold"),
          std::string("item 5 \"desc\": the description has 32767 bytes"),
          std::string("item 10007 \"s\": lies deeper than the 10000 levels"),
          std::string("6 problem(s) above; no book written")})
        EXPECT_NE(run.err.find(reason), std::string::npos) << reason << "\n" << run.err;
}

TEST_F(QybookExchangeTest, ImportReplacesABookOnlyWhenAskedAndCanGiveItAPassword)
{
    WriteBook("garden.qy", GardenBook());
    ASSERT_EQ(Run({"export", Path("garden.qy"), "--to", Path("g.json"), "--format", "json"}).status,
              0);
    // Not even a book: the refusal depends only on the file being there.
    Write("there.qy", "keep me");
    QybookRun refused = Run({"import", Path("g.json"), "--to", Path("there.qy")});
    EXPECT_EQ(refused.status, 6);
    // The whole of standard error is compared, so the refusal is this one line.
    EXPECT_EQ(refused.err,
              "qybook: " + Path("there.qy") + ": exists already; --force replaces it\n");
    EXPECT_EQ(Read("there.qy"), "keep me");
    // The line end after the password is not part of it: the key made below from "rosemary" alone
    // must open the book.
    ASSERT_EQ(
        Run({"import", Path("g.json"), "--to", Path("there.qy"), "--force", "--password-stdin"},
            "rosemary\n")
            .status,
        0);
    EXPECT_EQ(ReadBook("there.qy", MakePasswordKey("rosemary")), GardenBook());
    // Neither the refused import nor the one that replaced the file may leave a file with
    // ".qybook-" in its name beside the book.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename().string().find(".qybook-"), std::string::npos)
            << "a new file was left behind: " << entry.path();
}

} // namespace
