// Which texts of a note are handed to the shell as links, and with what in
// front: web and mail addresses only, never a path or another scheme, and
// never a text the shell cannot take whole (too long, a quote, a blank or a
// control character inside); and which run of a line the caret picks.
#include "shell/linktarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct OpenedCase {
    std::string text;
    std::string opened;
};

const std::string kLongest = "http://" + std::string(LINK_LENGTH_LIMIT - 7, 'd');
const std::string kLongestWww = "www." + std::string(LINK_LENGTH_LIMIT - 11, 'd');

const OpenedCase kOpenedCases[] = {
    {"http://example.org/page", "http://example.org/page"},
    {"https://example.org/", "https://example.org/"},
    {"ftp://files.example.org/a.zip", "ftp://files.example.org/a.zip"},
    {"mailto:someone@example.org", "mailto:someone@example.org"},
    {"HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"},
    {"Https://Example.org", "Https://Example.org"},
    {"MAILTO:someone@example.org", "MAILTO:someone@example.org"},
    {"www.example.org", "http://www.example.org"},
    {"WWW.Example.org/x", "http://WWW.Example.org/x"},
    {"www.", "http://www."},
    {"http://example.org/caf\xE9", "http://example.org/caf\xE9"},
    {"http://example.org/it's", "http://example.org/it's"},
    {"http://example.org/?a=<b>", "http://example.org/?a=<b>"},
    {" \t http://example.org/b \t ", "http://example.org/b"},
    // The longest text there is: its prefix counts.
    {kLongest, kLongest},
    {kLongestWww, "http://" + kLongestWww},
};

const std::string kRefusedCases[] = {
    // Not a web or mail address.
    "",
    " \t ",
    "see http://example.org",
    "C:\\Windows\\system32\\cmd.exe",
    "\\\\host\\share\\tool.exe",
    "file:///C:/Windows/notepad.exe",
    "javascript:alert(1)",
    "notepad.exe",
    "http:/example.org",
    "http:",
    "https:/",
    "ftp:example.org",
    "mailto",
    "www",
    "wwww.example.org",
    "example.org",
    // Not a text the handler's command line takes whole.
    "http://example.org and the rest of the line",
    "mailto:\"a b\"@c.d\";calc.exe",
    "http://x\" & calc.exe & \"",
    "http://x\"",
    "http://example.org/a\tb",
    "http://example.org/a\rb",
    "http://example.org/a\nb",
    "http://example.org/a\x01"
    "b",
    "http://example.org/a\x1B"
    "b",
    "http://example.org/a\x7F"
    "b",
    std::string("http://example.org/a\0b", 22),
    // Longer than the shell may be given.
    kLongest + "d",
    kLongestWww + "d",
    "http://" + std::string(976, 'd'), // 983: the longest the shell survives
    "http://" + std::string(977, 'd'), // 984: the shortest that ends the process
    "http://" + std::string(2993, 'd'),
};

// The text as the shell gets it, or "<refused>".
std::string ShellLink(const std::string& text)
{
    char link[LINK_BUFFER_SIZE + 1];
    memset(link, 'x', sizeof link);
    bool opened = MakeShellLink(text.data(), text.size(), link);
    EXPECT_EQ(link[LINK_BUFFER_SIZE], 'x') << "written past the buffer";
    return opened ? std::string(link) : "<refused>";
}

TEST(MakeShellLink, OpensOnlyWebAndMailAddressesTheShellTakesWhole)
{
    for (const OpenedCase& c : kOpenedCases)
        EXPECT_EQ(ShellLink(c.text), c.opened) << c.text.substr(0, 60);
    for (const std::string& text : kRefusedCases)
        EXPECT_EQ(ShellLink(text), "<refused>") << text.substr(0, 60);
}

// The candidate is length bytes of a longer text: nothing after it counts.
TEST(MakeShellLink, ReadsOnlyTheCandidatesBytes)
{
    const char line[] = "go to www.example.org/p\" today";
    char link[LINK_BUFFER_SIZE];
    ASSERT_TRUE(MakeShellLink(line + 6, 17, link));
    EXPECT_STREQ(link, "http://www.example.org/p");
    EXPECT_FALSE(MakeShellLink(line + 6, 3, link)) << "\"www\" alone";
}

struct RunCase {
    const char* what;
    const char* line;
    size_t caret;
    const char* run;
};

const RunCase kRunCases[] = {
    {"inside a word", "see http://example.org/x for details", 10, "http://example.org/x"},
    {"at the word's start", "see http://example.org/x for details", 4, "http://example.org/x"},
    {"at the word's end", "see http://example.org/x for details", 24, "http://example.org/x"},
    {"at the line's start", "http://a.b/ c", 0, "http://a.b/"},
    {"at the line's end", "c http://a.b/", 13, "http://a.b/"},
    {"beyond the line's end", "c http://a.b/", 40, "http://a.b/"},
    {"the whole line", "http://a.b/", 5, "http://a.b/"},
    {"between two blanks", "a  b", 2, ""},
    {"after tabs", "\t\thttp://a.b/", 2, "http://a.b/"},
    {"an empty line", "", 0, ""},
    {"in angle brackets", "see <http://a.b/x>, then", 8, "http://a.b/x"},
    {"in double quotes", "say \"http://a.b/x\" now", 9, "http://a.b/x"},
    {"in single quotes", "say 'http://a.b/x' now", 9, "http://a.b/x"},
    {"cut at a quote inside", "http://x\" & calc.exe & \"", 3, "http://x"},
    {"a quoted mail part", "mailto:\"a b\"@c.d\";calc.exe", 3, "mailto:"},
    {"right after the closing bracket", "<http://a.b/x>, then", 14, ","},
    {"on a comma after the address", "see http://a.b/x, then", 15, "http://a.b/x,"},
};

TEST(LinkRunAt, TakesTheRunOfNonBlanksAroundTheCaret)
{
    for (const RunCase& c : kRunCases) {
        size_t length = 99;
        size_t start = LinkRunAt(c.line, strlen(c.line), c.caret, &length);
        EXPECT_EQ(std::string(c.line + start, length), c.run) << c.what;
    }
}

} // namespace
