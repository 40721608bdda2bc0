// qybook with real files and every code page: encodings detected file by
// file on import, the organiser's matcher over each double-byte code page,
// output in the locale's character set, standard input and output as "-",
// line ends kept through an export and back, and help for a mistyped
// command.
#include "codepage.h"
#include "qybookrun.h"
#include "platform/searchmatch.h"

#include <cstring>

namespace {

namespace fs = std::filesystem;

class QybookCodePageTest : public QybookTest {};

// The code page's bytes of UTF-8 text; fails the test when it has none.
std::string InPage(const CodePage& page, const std::string& utf8)
{
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    // After a failure the test goes on with whatever bytes holds.
    std::string bytes;
    size_t badAt = 0;
    EXPECT_TRUE(page.FromUtf8(utf8, &bytes, &badAt)) << page.Number() << " at " << badAt;
    return bytes;
}

// One folder holds a file in each encoding, so detection has to work file by file. The same folder
// is then imported with --strict, and once more with dot-named files added.
TEST_F(QybookCodePageTest, ImportFindsEachFilesEncoding)
{
    struct Case {
        const char* name;
        // A std::string and not a C string, since the UTF-16 cases hold zero bytes.
        std::string bytes;   // of the file
        std::string stored;  // the note's text in code page 1252
        const char* warning; // "" for none
    };
    // The literals are split after a hex escape because "caf" is made of hex digits and would be
    // read as part of it. The UTF-16 strings give their length, 10, for a two-byte mark and four
    // two-byte characters; without it they would end at the first zero. The euro sign is E2 82 AC
    // in UTF-8 and 80 in code page 1252, so both forms must end as the same stored byte.
    const std::vector<Case> cases = {
        {"utf8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", ""},
        {"utf8 with a mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xE9", ""},
        {"utf16 little-endian",
         std::string("\xFF\xFE"
                     "c\0a\0f\0\xE9\0",
                     10),
         "caf\xE9", ""},
        {"utf16 big-endian", std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), "caf\xE9", ""},
        {"code page 1252", "caf\xE9 \x80", "caf\xE9 \x80", ""},
        {"ascii", "plain", "plain", ""},
        {"lacking characters", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9", "?? \xE9",
         "lacking characters.md: warning: 2 character(s) that code page 1252 lacks became "
         "\"?\" (the first U+65E5)"},
    };
    fs::create_directory(folder_ / "in");
    MemoryBook expected{"in", "", {}};
    for (const Case& c : cases) {
        Write(std::string("in/") + c.name + ".md", c.bytes);
        expected.entries.push_back({kEntryNote, c.name, c.stored, 0});
    }
    // The cases stand in an order that suits the reader, while a folder without an index comes in
    // sorted by title.
    std::sort(expected.entries.begin(), expected.entries.end(),
              [](const MemoryEntry& a, const MemoryEntry& b) { return a.title < b.title; });
    QybookRun run = Run({"import", Path("in"), "--to", Path("in.qy")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBook("in.qy"), expected);
    for (const Case& c : cases) {
        // Cases without a warning are covered by the line count below.
        if (*c.warning)
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.name << "\n" << run.err;
    }
    // One line in all: the file with lacking characters warns, and the other six files and the
    // successful import itself say nothing.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    // With --strict the character that became "?" above stops the import instead. Byte 0 is where
    // the first lacking character starts in that file.
    QybookRun strict = Run({"import", Path("in"), "--to", Path("strict.qy"), "--strict"});
    EXPECT_EQ(strict.status, 7);
    EXPECT_NE(strict.err.find("lacking characters.md: the text: the character at byte 0 is not "
                              "UTF-8 that code page 1252 can hold"),
              std::string::npos)
        << strict.err;
    EXPECT_FALSE(Exists("strict.qy"));

    // Each dot-named file is a warning, and the count comes last.
    Write("in/..md", "the page for .");
    // With "..md" this makes two skipped files, the number the last line must give.
    Write("in/.hidden", "x");
    QybookRun dotted = Run({"import", Path("in"), "--to", Path("dotted.qy")});
    EXPECT_EQ(dotted.status, 0);
    EXPECT_NE(dotted.err.find("..md: warning: skipped: its name begins with a dot"),
              std::string::npos);
    EXPECT_NE(dotted.err.find(".hidden: warning: skipped: its name begins with a dot"),
              std::string::npos);
    // Cutting from the last "qybook: " to the end and comparing the whole shows that nothing
    // follows the count.
    EXPECT_EQ(dotted.err.substr(dotted.err.rfind("qybook: ")),
              "qybook: " + Path("in") + ": 2 file(s) skipped\n");
}

// Text made in each double-byte code page from the same characters; a
// pattern is given folded as the search folds it.
struct PageRow {
    const char* what;
    std::string text;    // UTF-8
    std::string pattern; // UTF-8
    // Whether the text is folded before comparing. The pattern is compared as given in either
    // case.
    bool folded;
    bool found;
};

// InPage turns each row into the bytes of the page under test, so one row checks four different
// byte strings. In the last row the text folds to "ABC" while the pattern stays "abc", so nothing
// matches; this pins down that folding the pattern is the caller's work.
const std::vector<PageRow> kPageRows = {
    {"a word in a note", "東京、大學、資料", "大學", false, true},
    {"the word folded", "東京、大學、資料", "大學", true, true},
    {"absent", "東京、資料", "大學", true, false},
    {"fullwidth letters fold as a whole", "全角ａｂｃ", "ＡＢＣ", true, true},
    {"fullwidth letters unfolded", "全角ａｂｃ", "ＡＢＣ", false, false},
    {"one-byte letters and a pair", "abc大學", "C大", true, true},
    {"a lower-case pattern never meets folded text", "abc", "abc", true, false},
};

// The first character of the page whose trail byte is in the range.
std::string PairWithTrail(const CodePage& page, unsigned char first, unsigned char last)
{
    // Leads run from 0x81 to 0xFE, and pairs the page does not assign are passed over. An empty
    // result means that no character has such a trail byte, which the backslash check below relies
    // on.
    for (int lead = 0x81; lead < 0xFF; lead++) {
        for (int trail = first; trail <= last; trail++) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
            if (page.CharacterOf(pair, 2) != kNoCharacter)
                return std::string(reinterpret_cast<char*>(pair), 2);
        }
    }
    return "";
}

// For each page the matcher is tried directly first, then the conversion to UTF-8 and back, and
// last the grep and cat commands. The danger throughout is a trail byte that equals an ordinary
// letter, a backslash or another character's lead byte: a plain byte search would match in the
// middle of a character.
TEST_F(QybookCodePageTest, EachDoubleBytePageMatchesWholeCharactersAsTheOrganiser)
{
    struct Page {
        int number;
        bool backslashTrail; // some character has a backslash as its trail byte
    };
    for (Page p : {Page{932, true}, Page{936, true}, Page{949, false}, Page{950, true}}) {
        SCOPED_TRACE(p.number);
        const CodePage page(p.number);
        ASSERT_TRUE(page.DoubleByte());
        // Only the text goes through the fold table. The text ends at its zero byte, while the
        // pattern is passed with its length.
        auto contains = [&](const std::string& text, std::string pattern, bool folded) {
            const TextFold& fold = folded ? page.Upper() : page.Exact();
            return ContainsFolded(text.c_str(),
                                  reinterpret_cast<const unsigned char*>(pattern.data()),
                                  pattern.size(), fold);
        };
        // The same expected result must hold on all four pages, whatever bytes the characters have
        // there.
        for (const PageRow& row : kPageRows) {
            std::string text = InPage(page, row.text);
            std::string pattern = InPage(page, row.pattern);
            EXPECT_EQ(contains(text, pattern, row.folded), row.found) << row.what;
        }
        // The trail byte of one character and the lead byte of the next.
        std::string two = InPage(page, "大學");
        EXPECT_FALSE(contains(two, two.substr(1, 2), false)) << "across two characters";
        EXPECT_FALSE(contains(two, two.substr(1, 2), true)) << "across two, folded";
        // A trail byte that is a letter is never the letter, folded or not.
        std::string letter = PairWithTrail(page, 'a', 'z');
        ASSERT_EQ(letter.size(), 2u);
        // If the trail byte is 'c', this is "C". A fold that raised single bytes without regard to
        // pairs would turn the trail byte into exactly this and match.
        std::string upper(1, static_cast<char>(letter[1] - 'a' + 'A'));
        EXPECT_FALSE(contains(letter, upper, true)) << "a folded letter trail byte";
        EXPECT_FALSE(contains(letter, letter.substr(1), false)) << "a letter trail byte";
        // The counterpart to the two checks above: the same byte following a whole character is a
        // letter of its own and must be found. A matcher that found nothing at all would fail
        // here.
        EXPECT_TRUE(contains(letter + letter.substr(1), upper, true)) << "the letter itself";
        std::string backslash = PairWithTrail(page, '\\', '\\');
        // Checks the table's flag against the page itself, so that page 949 is left out of the
        // next checks because it has no such character and not by mistake.
        EXPECT_EQ(!backslash.empty(), p.backslashTrail);
        if (p.backslashTrail) {
            EXPECT_FALSE(contains(backslash, "\\", false)) << "a backslash trail byte";
            EXPECT_TRUE(contains(backslash + "\\", "\\", false)) << "a backslash of its own";
        }
        // Every byte pair comes back from UTF-8, a character the code page
        // has twice (932's NEC and IBM forms) in its first form.
        std::string all, first;
        // Builds two strings side by side: "all" takes each assigned pair as it is, "first" the
        // pair the page writes for that same character. They differ where two pairs stand for one
        // character, so the way back is compared with "first".
        for (int lead = 0x81; lead < 0xFF; lead++) {
            for (int trail = 0x40; trail < 0xFF; trail++) {
                unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)};
                char32_t c = page.CharacterOf(pair, 2);
                char form[2];
                if (c == kNoCharacter)
                    continue;
                all.append(reinterpret_cast<char*>(pair), 2);
                // An ASSERT, because both bytes of form are appended next and a shorter answer
                // would leave one of them unset.
                ASSERT_EQ(page.BytesOf(c, form), 2u);
                first.append(form, 2);
            }
        }
        std::string back;
        size_t badAt = 0;
        EXPECT_TRUE(page.FromUtf8(page.ToUtf8(all), &back, &badAt));
        // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
        EXPECT_TRUE(back == first);
        // Bytes that are no character come back as they were.
        std::string loose = std::string(1, letter[0]) + "\x7F" + two.substr(0, 1);
        // The string is a lead byte followed by 0x7F, which cannot complete it, and then a lead
        // byte with nothing after it. Neither may be dropped or replaced on the way through UTF-8.
        EXPECT_TRUE(page.FromUtf8(page.ToUtf8(loose), &back, &badAt));
        EXPECT_TRUE(back == loose);

        // grep through the program: a pattern typed in UTF-8, titles shown in
        // UTF-8 where the locale is UTF-8 and as stored with --raw.
        std::string title = InPage(page, "資料ａｂｃ");
        // The title holds lower-case fullwidth letters and the text holds other characters, so
        // each grep below can match in one place only.
        WriteBook("page.qy", MemoryBook{"B", "", {{kEntryNote, title, InPage(page, "東京"), 0}}});
        std::string number = std::to_string(p.number);
        // The pattern is upper case and the title lower case, so this also shows that grep folds
        // by default. The output is the entry's number, its title and its place in the book, in
        // stored bytes under the C locale.
        QybookRun stored = Run({"grep", "ＢＣ", Path("page.qy"), "--code-page", number});
        EXPECT_EQ(stored.out, "#1\t" + title + "\tB\\\n") << stored.err;
        locale_ = "C.UTF-8";
        // This pattern occurs in the note's text and not in its title, yet the line shows the
        // title.
        QybookRun utf8 = Run({"grep", "東", Path("page.qy"), "--code-page", number});
        EXPECT_EQ(utf8.out, "#1\t資料ａｂｃ\tB\\\n") << utf8.err;
        // The locale is still UTF-8 here, so stored bytes can only come from --raw.
        QybookRun raw = Run({"cat", Path("page.qy"), "#1", "--code-page", number, "--raw"});
        EXPECT_EQ(raw.out, InPage(page, "東京"));
        // Back to C for the next run and for the next page's first grep, which expects stored
        // bytes.
        locale_ = "C";
        // The same two bytes across two characters as above, now as a command-line pattern. Status
        // 1 means that nothing was found.
        QybookRun across = Run({"grep", two.substr(1, 2), Path("page.qy"), "--code-page", number});
        EXPECT_EQ(across.status, 1);
    }
}

// The book is exported once, and the JSON is then imported with and without a --code-page that
// agrees with the one it names.
TEST_F(QybookCodePageTest, TheJsonNamesItsCodePageAndImportChecksIt)
{
    const CodePage page(932);
    const MemoryBook book{InPage(page, "会議"), "", {{kEntryNote, InPage(page, "予定"), "x", 0}}};
    WriteBook("jp.qy", book);
    QybookRun json =
        Run({"export", Path("jp.qy"), "--to", "-", "--format", "json", "--code-page", "932"});
    ASSERT_EQ(json.status, 0);
    // Position 0 fixes the start of the document: the format's number first, then the code page.
    EXPECT_EQ(json.out.find(R"({"qybook":1,"codePage":"windows-932","password")"), 0u);
    // The title is written as UTF-8 text and not as escapes.
    EXPECT_NE(json.out.find(R"("title":"予定")"), std::string::npos) << json.out;
    Write("jp.json", json.out);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // With no option the document's own code page is used, and naming the same page changes
    // nothing. A different page and an unknown one are both errors in the command, status 2. An
    // empty message is found in any output, so it checks nothing.
    for (const Case& c :
         {Case{{}, 0, ""}, Case{{"--code-page", "932"}, 0, ""},
          Case{{"--code-page", "1252"}, 2, "is for code page 932, not the 1252"},
          Case{{"--code-page", "437"}, 2, "code page 437 is not one qybook knows"}}) {
        // --force is needed because the first case leaves jp2.qy behind for the second.
        std::vector<std::string> arguments = {"import", Path("jp.json"), "--to", Path("jp2.qy"),
                                              "--force"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        QybookRun run = Run(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 0)
            EXPECT_EQ(ReadBook("jp2.qy"), book);
    }
    std::string other = json.out;
    // The replaced name has 11 characters, and so has the new one.
    other.replace(other.find("windows-932"), 11, "windows-437");
    Write("other.json", other);
    QybookRun unknown = Run({"import", Path("other.json"), "--to", Path("other.qy")});
    // An unknown page named inside the document gives status 4, where the same page given as an
    // option gave 2.
    EXPECT_EQ(unknown.status, 4);
    EXPECT_NE(unknown.err.find("is for the code page \"windows-437\", which qybook does not know"),
              std::string::npos)
        << unknown.err;
}

// The JSON exported to standard output is both the check of "-" as a target and the input for the
// import that reads from "-".
TEST_F(QybookCodePageTest, DashIsStandardInputOrOutput)
{
    WriteBook("garden.qy", GardenBook());
    QybookRun json = Run({"export", Path("garden.qy"), "--to", "-", "--format", "json"});
    ASSERT_EQ(json.status, 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string out;     // the whole of standard output, unless "*"
        const char* message; // in standard error
    };
    // The second case asks standard input for two things at once and must be refused before a book
    // is written. The two txt cases hold the same blocks, a path line, the text and an empty line,
    // and differ only in their line ends. Without --format an export is a folder, which has no
    // place on standard output. The last case only needs status 3 for a missing file; its message
    // is left open.
    const std::vector<Case> cases = {
        {{"import", "-", "--to", Path("in.qy")}, json.out, 0, "", ""},
        {{"import", "-", "--to", Path("twice.qy"), "--password-stdin"},
         json.out,
         2,
         "",
         "the JSON document and the password cannot both come from standard input"},
        {{"export", Path("garden.qy"), "--to", "-", "--format", "txt"},
         "",
         0,
         "Garden\r\nPlants\r\n\r\nGarden\\Beds\r\nRaised\r\n\r\nGarden\\Beds\\Carrots\r\nSow in "
         "March\r\n\r\nGarden\\Tools\r\nSpade\r\n\r\n",
         ""},
        {{"export", Path("garden.qy"), "--to", "-", "--format", "txt", "--eol", "lf"},
         "",
         0,
         "Garden\nPlants\n\nGarden\\Beds\nRaised\n\nGarden\\Beds\\Carrots\nSow in "
         "March\n\nGarden\\Tools\nSpade\n\n",
         ""},
        {{"export", Path("garden.qy"), "--to", "-"},
         "",
         2,
         "",
         "a folder export cannot go to standard output; give --format json or txt"},
        {{"import", Path("nowhere.json"), "--to", Path("no.qy")}, "", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        QybookRun run = Run(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The first case must have built the whole book from the piped JSON.
    EXPECT_EQ(ReadBook("in.qy"), GardenBook());
    // The dash must not have been taken as a file name.
    EXPECT_FALSE(Exists("-"));
    // The refused command must leave no book behind.
    EXPECT_FALSE(Exists("twice.qy"));
}

// Two things are checked: any kind of line end is stored as CR LF, and a folder's own line ends
// survive a later export over it.
TEST_F(QybookCodePageTest, LineEndsComeInAsCrLfAndGoBackAsTheyWere)
{
    struct Case {
        const char* name;
        const char* bytes;
    };
    const std::vector<Case> cases = {{"lf", "one\ntwo\n"},
                                     {"cr", "one\rtwo\r"},
                                     {"mixed", "one\r\ntwo\nthree\r"},
                                     {"crlf", "one\r\ntwo\r\n"},
                                     {"none", "one"}};
    fs::create_directory(folder_ / "in");
    for (const Case& c : cases)
        Write(std::string("in/") + c.name + ".md", c.bytes);
    ASSERT_EQ(Run({"import", Path("in"), "--to", Path("in.qy")}).status, 0);
    // CR, LF and CR LF count as one line end each, so "mixed" gets three and "crlf" is not
    // doubled. A text without a line end gains none.
    for (const MemoryEntry& entry : ReadBook("in.qy").entries) {
        std::string expected = entry.title == "none"    ? "one"
                               : entry.title == "mixed" ? "one\r\ntwo\r\nthree\r\n"
                                                        : "one\r\ntwo\r\n";
        EXPECT_EQ(entry.text, expected) << entry.title;
    }
    // A folder of LF files comes back byte for byte with --eol lf; the
    // book's own CR LF with --eol crlf.
    fs::remove(folder_ / "in" / "cr.md");
    fs::remove(folder_ / "in" / "mixed.md");
    fs::remove(folder_ / "in" / "crlf.md");
    // Only lf.md and none.md are left. The files removed have line ends that one --eol lf for the
    // whole export could not give back.
    ASSERT_EQ(Run({"import", Path("in"), "--to", Path("lf.qy")}).status, 0);
    ASSERT_EQ(Run({"export", Path("lf.qy"), "--to", Path("out"), "--eol", "lf"}).status, 0);
    EXPECT_EQ(Read("out/lf.md"), "one\ntwo\n");
    EXPECT_EQ(Read("out/none.md"), "one");
    ASSERT_EQ(Run({"export", Path("lf.qy"), "--to", Path("dos"), "--eol", "crlf"}).status, 0);
    EXPECT_EQ(Read("dos/lf.md"), "one\r\ntwo\r\n");

    // An export that a Linux editor turned into LF: import brings CR LF in,
    // and export --force writes each file in the form it found there.
    WriteBook("garden.qy", GardenBook());
    // Two notes get line breaks, but only one of them will be edited, so the forced export below
    // must decide for each file by itself.
    MemoryBook lines = GardenBook();
    lines.entries[1].text = "Sow in March\r\nthin in May";
    lines.entries[4].text = "Spade\r\nrake";
    WriteBook("lines.qy", lines);
    ASSERT_EQ(Run({"export", Path("lines.qy"), "--to", Path("git")}).status, 0);
    EXPECT_EQ(Read("git/Tools.md"), "Spade\r\nrake");
    // The index records the line ends each file was written with.
    EXPECT_NE(Read("git/qybook-index.json").find(R"("file":"Tools.md","eol":"crlf")"),
              std::string::npos);
    // The editor's work: CR LF turned into LF, and a line added.
    Write("git/Tools.md", "Spade\nrake\nhoe");
    ASSERT_EQ(Run({"import", Path("git"), "--to", Path("edited.qy")}).status, 0);
    // The added line gets CR LF too, like the two that had it before.
    EXPECT_EQ(ReadBook("edited.qy").entries[4].text, "Spade\r\nrake\r\nhoe");
    // The export goes over the folder just edited. Tools.md is found with LF and written with LF,
    // while Carrots.md still has CR LF and keeps it.
    ASSERT_EQ(Run({"export", Path("edited.qy"), "--to", Path("git"), "--force"}).status, 0);
    EXPECT_EQ(Read("git/Tools.md"), "Spade\nrake\nhoe");
    EXPECT_EQ(Read("git/Beds/Carrots.md"), "Sow in March\r\nthin in May");
    // When the file and the book differ, the index holds both: "eol" for the file and "bookEol"
    // for the book.
    EXPECT_NE(
        Read("git/qybook-index.json").find(R"("file":"Tools.md","eol":"lf","bookEol":"crlf")"),
        std::string::npos);
    // Unchanged since, the file gives the book its CR LF back.
    ASSERT_EQ(Run({"import", Path("git"), "--to", Path("again.qy")}).status, 0);
    // Whole books are compared, so the trip through LF files may change nothing else either.
    EXPECT_EQ(ReadBook("again.qy"), ReadBook("edited.qy"));
}

// The name, title and text all hold bytes above 0x7F, so that output in the wrong character set
// shows.
TEST_F(QybookCodePageTest, OutputFollowsTheLocaleAndTyposGetHelp)
{
    WriteBook("cafe.qy", MemoryBook{"Caf\xE9", "", {{kEntryNote, "cr\xE8me", "br\xFBl\xE9", 0}}});
    struct Case {
        const char* locale;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        const char* err; // in standard error
    };
    // The first two cases let the locale decide. The next two overrule it, --raw under a UTF-8
    // locale and --utf8 under C. The grep pattern is upper-case UTF-8 and must find the lower-case
    // title stored in code page 1252. Among the typos, "chek" lacks a letter and "exprot" has two
    // swapped, so each gets a suggestion; "frob" is near no command and is pointed to --help.
    const std::vector<Case> cases = {
        {"C", {"cat", Path("cafe.qy"), "#1"}, 0, "br\xFBl\xE9", ""},
        {"C.UTF-8", {"cat", Path("cafe.qy"), "#1"}, 0, "br\xC3\xBBl\xC3\xA9", ""},
        {"C.UTF-8", {"cat", Path("cafe.qy"), "#1", "--raw"}, 0, "br\xFBl\xE9", ""},
        {"C", {"cat", Path("cafe.qy"), "#1", "--utf8"}, 0, "br\xC3\xBBl\xC3\xA9", ""},
        {"C.UTF-8",
         {"grep", "CR\xC3\x88ME", Path("cafe.qy")},
         0,
         "#1\tcr\xC3\xA8me\tCaf\xC3\xA9\\\n",
         ""},
        {"C",
         {"chek", Path("cafe.qy")},
         2,
         "",
         "qybook: unknown command 'chek' (did you mean 'check'?)"},
        {"C", {"exprot"}, 2, "", "(did you mean 'export'?)"},
        {"C", {"frob"}, 2, "", "qybook: unknown command 'frob' (qybook --help lists them)\n"},
        {"C", {"help", "grep"}, 0, "*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        // Set before Run so that the program starts under this case's locale.
        locale_ = c.locale;
        QybookRun run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        // For the help text only the usage line is fixed, leaving the rest free to change.
        if (c.out == "*")
            EXPECT_NE(run.out.find("Usage: qybook grep [OPTIONS] pattern books..."),
                      std::string::npos)
                << run.out;
        else
            EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

} // namespace
