// qybook.exe under code page 932 (this program alone runs with
// LC_ALL=ja_JP.UTF-8, so the ANSI code page, and with it qybook's default,
// is 932): cat writes the book's bytes to a pipe and UTF-8 with --utf8, and
// grep takes a pattern from the command line in the ANSI code page and
// matches it by whole characters, upper-casing fullwidth letters as the
// organiser's search does.
#include "harness.h"
#include "memorybook.h"

#include <gtest/gtest.h>

namespace {

#define MEETING "\x89\xef\x8b\x63"                // 会議: the trail of 議 is c
#define PLANS "\x97\x5c\x92\xe8"                  // 予定: the trail of 予 is a backslash
#define FULL_ABC_LOWER "\x82\x81\x82\x82\x82\x83" // ａｂｃ
#define FULL_BC "\x82\x61\x82\x62"                // ＢＣ
#define TOKYO "\x93\x8c\x8b\x9e\x93\x73"          // 東京都

int Qybook(const std::string& arguments, std::string* output)
{
    return RunConsoleProgram(QybookCommand() + " " + arguments, "", output);
}

TEST(QybookExe932, CatAndGrepGoByTheCharactersOfCodePage932)
{
    const MemoryBook book{TOKYO,
                          "",
                          {{kEntrySection, MEETING, "", 0},
                           {kEntryNote, PLANS, TOKYO "\r\n" FULL_ABC_LOWER, 1},
                           {kEntryNote, "c\\d", "plain", 1}}};
    const std::string folder = TestFolder();
    const std::vector<uint8_t> file = EncodeMemoryBook(book, PasswordKey{});
    ASSERT_TRUE(WriteWholeFile(folder + "\\jp.qy", std::string(file.begin(), file.end())));
    const std::string jp = "\"" + folder + "\\jp.qy\"";
    std::string output;
    ASSERT_EQ(Qybook("cat " + jp + " " MEETING "/" PLANS, &output), 0) << output;
    EXPECT_EQ(output, TOKYO "\r\n" FULL_ABC_LOWER);
    ASSERT_EQ(Qybook("cat " + jp + " \"#2\" --utf8", &output), 0) << output;
    EXPECT_EQ(output,
              "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\r\n\xEF\xBD\x81\xEF\xBD\x82\xEF\xBD\x83");

    struct Case {
        std::string pattern;
        std::string options;
        int status;
        std::string out;
    };
    const std::string plansRow = "#2\t" PLANS "\t" TOKYO "\\" MEETING "\\\n";
    for (const Case& c : {
             Case{FULL_BC, "-i", 0, plansRow}, // ｂｃ upper-cased as ＢＣ
             Case{FULL_BC, "", 1, ""},         // texts keep their case without -i
             Case{"\\", "--no-texts", 0, "#3\tc\\d\t" TOKYO "\\" MEETING "\\\n"}, // not 予's trail
             Case{"c", "--no-texts", 0, "#3\tc\\d\t" TOKYO "\\" MEETING "\\\n"},  // nor 議's
             Case{MEETING, "--no-texts", 0, "#1\t" MEETING "\t" TOKYO "\\\n"},
         }) {
        SCOPED_TRACE(c.pattern + " " + c.options);
        // No quotes: a backslash before one would escape it.
        EXPECT_EQ(Qybook("grep " + c.pattern + " " + jp + " " + c.options, &output), c.status);
        EXPECT_EQ(output, c.out);
    }
}

} // namespace
