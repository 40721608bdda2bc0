// qybook check, ls, cat and grep as a user runs them, the exit status of
// each kind of failure, and the code page 1252 tables they rest on.
#include "qybookrun.h"

#include "codepage.h"

namespace {

std::string AsString(const std::vector<uint8_t>& bytes)
{
    // Built from the range, not from a C string, so zero bytes inside the file are kept.
    return std::string(bytes.begin(), bytes.end());
}

class QybookCheckTest : public QybookTest {};

TEST_F(QybookCheckTest, SaysOkWithCountsOrTheFirstFaultAndWhere)
{
    const std::string garden = AsString(EncodeMemoryBook(GardenBook(), PasswordKey{}));
    // The table closes the file, so its offset is the size less the block.
    const uint32_t table = static_cast<uint32_t>(garden.size() - kTableBlockSize);
    // Each of the two texts is 6 bytes and a zero, so the first entry begins 14 bytes after the
    // header.
    const uint32_t first = kHeaderSize + 7 + 7; // past "Garden" and "Plants"
    struct Case {
        const char* name;
        std::string file;
        int status;
        // What follows the book's path in the output.
        std::string said;
    };
    // Works on a copy, so each case has one changed byte in an otherwise sound book.
    auto changed = [&](size_t at, char byte) {
        std::string file = garden;
        file[at] = byte;
        return file;
    };
    // The cases go from the frame inward. "table offset" writes only the low byte, so the expected
    // table + 1 holds while adding one carries nothing into the next byte. The forged books change
    // the first entry: its kind lies at offset 16 and an entry offset at 8, where 0xFFFFFFF0 reads
    // as 4294967280. In "deep" the entries take 23 bytes each after 6 bytes of the book's own
    // texts, so the entry at depth 10001 begins 6 + 23 * 10001 = 230029 bytes after the header.
    const Case cases[] = {
        {"sound", garden, 0,
         ": ok, 2 sections, 3 notes, " + std::to_string(garden.size()) + " bytes\n"},
        {"cut", garden.substr(0, 1057), 4, ": damaged: 1057 bytes long; a book has at least 1058"},
        {"magic", changed(0, 'X'), 4, ": damaged: does not begin with \"TREE\": not a book file"},
        {"appended", garden + "x", 4,
         ": damaged: the header gives the file size as " + std::to_string(garden.size()) +
             ", but the file has " + std::to_string(garden.size() + 1) + " bytes"},
        {"table offset", changed(kTableOffsetOffset, static_cast<char>(table + 1)), 4,
         ": damaged: the header puts the byte counts at offset " + std::to_string(table + 1) +
             ", not at " + std::to_string(table)},
        {"tag", changed(table + 3, 'X'), 4,
         ": damaged: no \"TABL\" at offset " + std::to_string(table) +
             ", where the byte counts begin"},
        {"body byte", changed(first + 25, 'Z'), 4,
         ": damaged: the byte counts do not match the body: bytes of it have changed"},
        {"kind",
         AsString(ForgedBook(GardenBook(), [](std::vector<uint8_t>& f,
                                              uint32_t at) { PutUint32(&f[at + 16], 7); })),
         4,
         ": damaged: the entry at offset " + std::to_string(first) +
             " has kind 7, neither section (1) nor note (2)"},
        {"next outside",
         AsString(ForgedBook(GardenBook(), [](std::vector<uint8_t>& f,
                                              uint32_t at) { PutUint32(&f[at + 8], 0xFFFFFFF0); })),
         4, ": damaged: an entry offset points outside the body, to 4294967280"},
        {"deep", AsString(EncodeMemoryBook(NestedBook(kDeepestEntryDepth + 1), PasswordKey{})), 4,
         ": damaged: the entry at offset " +
             std::to_string(kHeaderSize + 6 + 23 * (kDeepestEntryDepth + 1)) +
             " lies deeper than 10000 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("book.qy", c.file);
        QybookRun run = Run({"check", Path("book.qy")});
        EXPECT_EQ(run.status, c.status);
        // The ok line goes to standard output, a fault to standard error.
        std::string said = c.status == 0 ? run.out : run.err;
        EXPECT_NE(said.find(Path("book.qy") + c.said), std::string::npos) << said;
    }
}

TEST_F(QybookCheckTest, PasswordsAndSeveralBooks)
{
    WriteBook("locked.qy", GardenBook(), MakePasswordKey("rosemary"));
    WriteBook("open.qy", GardenBook());
    EXPECT_EQ(Run({"check", Path("locked.qy"), "--password-stdin"}, "rosemary\n").status, 0);
    // Differs from the right password in one capital only, so case counts.
    QybookRun wrong = Run({"check", Path("locked.qy"), "--password-stdin"}, "Rosemary\n");
    EXPECT_EQ(wrong.status, 5);
    EXPECT_EQ(wrong.err, "qybook: " + Path("locked.qy") +
                             ": wrong password (with a damaged body every password is wrong)\n");
    // Without the option a locked book fails with the status of a wrong password, and the message
    // says how to give one.
    QybookRun none = Run({"check", Path("locked.qy")});
    EXPECT_EQ(none.status, 5);
    EXPECT_NE(none.err.find("give it with --password-stdin"), std::string::npos);
    // The missing book stands between two good ones to show that check goes on after a failure.
    // The password is given for all of them, and the open book is still ok with it.
    QybookRun several =
        Run({"check", Path("open.qy"), Path("missing.qy"), Path("locked.qy"), "--password-stdin"},
            "rosemary\n");
    EXPECT_EQ(several.status, 3); // the first failure's
    EXPECT_NE(several.out.find(Path("open.qy") + ": ok"), std::string::npos);
    EXPECT_NE(several.out.find(Path("locked.qy") + ": ok"), std::string::npos);
    EXPECT_EQ(several.err, "qybook: " + Path("missing.qy") + ": No such file or directory\n");
}

class QybookStatusTest : public QybookTest {};

TEST_F(QybookStatusTest, EachKindOfFailureHasItsOwnStatus)
{
    WriteBook("garden.qy", GardenBook());
    WriteBook("locked.qy", GardenBook(), MakePasswordKey("rosemary"));
    // A plain file that stands in the way: nothing can be made below it, and it cannot itself
    // become an export folder.
    Write("file", "a file, where a folder should be");
    // Two notes of one title on the same level, so the path "Same" does not name a single item,
    // and cat fails as it does for an item that is not there.
    MemoryBook twins{"Twins", "", {{kEntryNote, "Same", "1", 0}, {kEntryNote, "Same", "2", 0}}};
    WriteBook("twins.qy", twins);
    // Makes a good source for the import case below, so that its failure can only come from the
    // place it writes to.
    ASSERT_EQ(Run({"export", Path("garden.qy"), "--format", "json", "--to", Path("g.json")}).status,
              0);
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int status;
    };
    // 1 means nothing found, 2 wrong use, 3 a book or item that is missing or not clear, 5 a wrong
    // password, 6 a place that cannot be written. The last row salvages a book onto itself, which
    // is refused even with --force.
    const Case cases[] = {
        {{"grep", "nowhere", Path("garden.qy")}, "", 1},
        {{"ls", Path("garden.qy"), "--bogus"}, "", 2},
        {{"grep", "", Path("garden.qy")}, "", 2},
        {{"ls", Path("missing.qy")}, "", 3},
        {{"cat", Path("garden.qy"), "Beds/Parsnips"}, "", 3},
        {{"cat", Path("twins.qy"), "Same"}, "", 3},
        {{"cat", Path("locked.qy"), "Tools", "--password-stdin"}, "thyme\n", 5},
        {{"salvage", Path("locked.qy"), "--to", Path("new.qy"), "--password-stdin"}, "thyme\n", 5},
        {{"export", Path("garden.qy"), "--to", Path("file/out")}, "", 6},
        {{"export", Path("garden.qy"), "--to", Path("file")}, "", 6},
        {{"import", Path("g.json"), "--to", Path("file/new.qy")}, "", 6},
        {{"salvage", Path("garden.qy"), "--to", Path("file/new.qy")}, "", 6},
        {{"salvage", Path("garden.qy"), "--to", Path("garden.qy"), "--force"}, "", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        QybookRun run = Run(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        // A failure is one line on standard error, naming the file when there is one.
        if (c.status >= 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.err.compare(0, 8, "qybook: "), 0) << run.err;
        }
    }
    // Holds the bytes against a fresh encoding, mainly for the salvage onto the book itself: the
    // refusal must come before anything is written.
    EXPECT_EQ(Read("garden.qy"), AsString(EncodeMemoryBook(GardenBook(), PasswordKey{})));
    // The salvage with the wrong password was to write this book and must not have begun it.
    EXPECT_FALSE(Exists("new.qy"));
}

class QybookReadTest : public QybookTest {};

TEST_F(QybookReadTest, LsShowsTheTreeOrABranchAndCatAnItemsBytes)
{
    MemoryBook book = GardenBook();
    // The title holds both characters that part a path, so naming it needs escapes.
    book.entries.push_back({kEntryNote, "a/b\\c", "slashed\r\n", 0});
    book.entries.push_back({kEntryNote, "caf\xE9", "\x80uro", 0});
    WriteBook("garden.qy", book);
    // Numbers run in tree order with the book as #0. The size is that of the item's own text in
    // bytes, set to the right under the widest, and titles are indented by two spaces a level.
    EXPECT_EQ(Run({"ls", Path("garden.qy")}).out, "#0 book     6  Garden\n"
                                                  "#1 section  6    Beds\n"
                                                  "#2 note    12      Carrots\n"
                                                  "#3 section  0      Herbs\n"
                                                  "#4 note     0        Basil\n"
                                                  "#5 note     5    Tools\n"
                                                  "#6 note     9    a/b\\c\n"
                                                  "#7 note     4    caf\xE9\n");
    // A branch keeps the numbers it has in the whole book, but its indent starts again at the left
    // and the columns are only as wide as its own lines need.
    EXPECT_EQ(Run({"ls", Path("garden.qy"), "Beds/Herbs"}).out, "#3 section 0  Herbs\n"
                                                                "#4 note    0    Basil\n");
    // The size stays 4, the bytes as stored, although the text would take 6 in UTF-8.
    EXPECT_EQ(Run({"ls", Path("garden.qy"), "#7", "--utf8"}).out, "#7 note    4  caf\xC3\xA9\n");
    EXPECT_EQ(Run({"cat", Path("garden.qy"), "Beds/Carrots"}).out, "Sow in March");
    EXPECT_EQ(Run({"cat", Path("garden.qy"), "#1"}).out, "Raised");
    EXPECT_EQ(Run({"cat", Path("garden.qy"), ""}).out, "Plants");
    // The path reads a\/b\\c once C++ has taken its own escapes: a backslash makes the slash or
    // backslash after it part of the title.
    EXPECT_EQ(Run({"cat", Path("garden.qy"), "a\\/b\\\\c"}).out, "slashed\r\n");
    // With --utf8 the stored byte 0x80 comes out as the three bytes of the euro sign. Without it,
    // as in the next line, the bytes come out as stored.
    EXPECT_EQ(Run({"cat", Path("garden.qy"), "caf\xC3\xA9", "--utf8"}).out, "\xE2\x82\xACuro");
    EXPECT_EQ(Run({"cat", Path("garden.qy"), "caf\xE9"}).out, "\x80uro");
}

class QybookGrepTest : public QybookTest {
  protected:
    void SetUp() override
    {
        QybookTest::SetUp();
        // In tree order the items are #0 Work, #1 Plans, #2 2004, #3 Dentist, #4 the café note and
        // #5 Shopping, the numbers the expected lines use. "plans" stands in small letters in the
        // book's text and with a capital in Shopping's.
        WriteBook("work.qy", MemoryBook{"Work",
                                        "plans for the year",
                                        {{kEntrySection, "Plans", "", 0},
                                         {kEntrySection, "2004", "", 1},
                                         {kEntryNote, "Dentist", "Dentist: call Dr. Smith", 2},
                                         {kEntryNote, "CAF\xC9",
                                          "\x8A"
                                          "KODA repair",
                                          2},
                                         {kEntryNote, "Shopping", "milk, Plans for later", 0}}});
    }
    // Puts the command before the arguments and the book after them, so a test gives only the
    // pattern and the options. Status 1 is to be passed where nothing should be found.
    std::string Grep(std::vector<std::string> arguments, int status = 0)
    {
        arguments.insert(arguments.begin(), "grep");
        arguments.push_back(Path("work.qy"));
        QybookRun run = Run(arguments);
        EXPECT_EQ(run.status, status) << run.err;
        return run.out;
    }
};

TEST_F(QybookGrepTest, TitlesWithoutRegardToCaseTextsAsAskedEachItemOnceWithItsPlace)
{
    // Work is found by its text and Plans by its title, whose case does not matter. Shopping has
    // "Plans" in its text only, and texts are matched exactly, so it needs -i in the next line. A
    // line is number, title and place, parted by tabs; the book has no place.
    EXPECT_EQ(Grep({"plans"}), "#0\tWork\t\n#1\tPlans\tWork\\\n");
    EXPECT_EQ(Grep({"plans", "-i"}), "#0\tWork\t\n#1\tPlans\tWork\\\n#5\tShopping\tWork\\\n");
    EXPECT_EQ(Grep({"caf\xE9"}), "#4\tCAF\xC9\tWork\\Plans\\2004\\\n");
    // The byte 0x9A is the small form of 0x8A in code page 1252, so the fold must go beyond ASCII.
    // Without -i the same pattern finds nothing.
    EXPECT_EQ(Grep({"\x9Akoda", "-i"}), "#4\tCAF\xC9\tWork\\Plans\\2004\\\n");
    EXPECT_EQ(Grep({"\x9Akoda"}, 1), "");
    // Title and text both match here, yet the note is listed once.
    EXPECT_EQ(Grep({"dentist", "-i"}), "#3\tDentist\tWork\\Plans\\2004\\\n");
    EXPECT_EQ(Grep({"Dentist", "--no-titles"}), "#3\tDentist\tWork\\Plans\\2004\\\n");
    EXPECT_EQ(Grep({"smith", "--no-titles"}, 1), "");
    EXPECT_EQ(Grep({"milk", "--no-texts"}, 1), "");
    EXPECT_EQ(Grep({"2004", "--in", "Plans"}), "#2\t2004\tWork\\Plans\\\n");
    // The section 2004 and its notes hold no "plans"; Plans itself lies above the branch and is
    // left out. In the next line Plans is the branch, and a branch includes its own top.
    EXPECT_EQ(Grep({"plans", "--in", "Plans/2004"}, 1), "");
    EXPECT_EQ(Grep({"plan", "--in", "Plans"}), "#1\tPlans\tWork\\\n");
    QybookRun neither = Run({"grep", "x", Path("work.qy"), "--no-titles", "--no-texts"});
    EXPECT_EQ(neither.status, 2);
    EXPECT_EQ(neither.err, "qybook: Choose to search note text or note title\n");
    WriteBook("other.qy", MemoryBook{"Other", "", {{kEntryNote, "plans", "", 0}}});
    // With more than one book each line begins with the path of its book. The capitals match
    // titles alone, so the book Work, found by its text above, is missing.
    QybookRun two = Run({"grep", "PLANS", Path("work.qy"), Path("other.qy")});
    EXPECT_EQ(two.out, Path("work.qy") + ":#1\tPlans\tWork\\\n" + Path("other.qy") +
                           ":#1\tplans\tOther\\\n");
}

TEST(QybookCodePage, EveryByteGoesToUtf8AndBack)
{
    std::string all;
    // Zero is left out, as it ends a stored text. The bytes that code page 1252 leaves without a
    // character are included: 0x81 goes to U+0081 and back.
    for (int byte = 1; byte < 256; byte++)
        all += static_cast<char>(byte);
    const CodePage page(1252);
    std::string back;
    size_t badAt = 0;
    ASSERT_TRUE(page.FromUtf8(page.ToUtf8(all), &back, &badAt));
    EXPECT_EQ(back, all);
    EXPECT_EQ(page.ToUtf8("\x80\x81\x8A\x9F\xA0\xE9\xFF"),
              "\xE2\x82\xAC\xC2\x81\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xA9\xC3\xBF");
    struct Refused {
        const char* utf8;
        // The offset of the first byte of the character that stopped the conversion, counted from
        // 0.
        size_t badAt;
    };
    // In order: an omega, which is good UTF-8 but not in the code page, after three good bytes; a
    // sequence cut short; an overlong form of the slash; a surrogate; and a character beyond
    // U+FFFF.
    for (Refused refused : {Refused{"ok \xCE\xA9", 3}, Refused{"\xC3", 0}, Refused{"a\xC0\xAF", 1},
                            Refused{"\xED\xA0\x80", 0}, Refused{"\xF0\x9F\x98\x80", 0}}) {
        EXPECT_FALSE(page.FromUtf8(refused.utf8, &back, &badAt)) << refused.utf8;
        EXPECT_EQ(badAt, refused.badAt) << refused.utf8;
    }
    // An argument that is valid UTF-8 is converted, so a title can be typed in a UTF-8 terminal.
    EXPECT_EQ(page.ArgumentText("caf\xC3\xA9"), "caf\xE9");
    EXPECT_EQ(page.ArgumentText("caf\xE9"), "caf\xE9"); // no UTF-8: taken as given
}

TEST(QybookCodePage, UpperCaseIsCharUpperAsUnderCodePage1252)
{
    const CodePage page(1252);
    const unsigned char* fold = page.Upper().single;
    // An int, since an unsigned char would wrap at 255 and never end the loop.
    for (int c = 0; c < 256; c++) {
        int upper = c;
        // The small letters of Latin-1 lie 0x20 above their capitals, so 0xE9 goes to 0xC9. 0xF7
        // is the division sign and stays as it is. The letters at 0x9A, 0x9C and 0x9E lie only
        // 0x10 above theirs, and 0xFF has its capital at 0x9F.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            upper = c - 0x20;
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            upper = c - 0x10;
        else if (c == 0xFF)
            upper = 0x9F;
        EXPECT_EQ(fold[c], upper) << c;
    }
}

} // namespace
