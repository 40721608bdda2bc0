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
    {"http://example.org/a%20b%2Fc%c3%a9", "http://example.org/a%20b%2Fc%c3%a9"},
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
    // The shell would put environment values in place of %NAME%.
    "http://x/?u=%USERNAME%&h=%USERPROFILE%",
    "http://x/%",
    "http://x/%4",
    "http://x/%4g",
    "http://x/%%41",
    "www.x.org/%PATH%",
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

// 東京都 in code page 932: its second byte is a lead byte, the trail bytes
// are no separators.
#define TOKYO "\x93\x8c\x8b\x9e\x93\x73"

struct LineCase {
    const char* what;
    const char* line;
    size_t start, end; // byte offsets; equal for a caret
    bool selected;
    LinkVerdict verdict;
    const char* link;
};

const LineCase kLineCases[] = {
    {"the caret in an address", "see http://a.example/x now", 8, 8, false, LINK_OPENED,
     "http://a.example/x"},
    {"the caret at the line's start, an address after blanks", " \t http://a.example/", 0, 0, false,
     LINK_OPENED, "http://a.example/"},
    {"the caret on a word before the address", "see http://a.example/", 1, 1, false, LINK_OPENED,
     "http://a.example/"},
    {"the caret on a word after the address", "http://a.example/ here", 20, 20, false, LINK_OPENED,
     "http://a.example/"},
    {"the first of two addresses", "a www.one.example b mailto:x@y.z", 0, 0, false, LINK_OPENED,
     "http://www.one.example"},
    {"the caret in the second", "a www.one.example b mailto:x@y.z", 25, 25, false, LINK_OPENED,
     "mailto:x@y.z"},
    {"a bare beginning is passed over", "so mailto: http:// www.x.example", 0, 0, false,
     LINK_OPENED, "http://www.x.example"},
    {"the caret on a bare beginning", "mailto: http://", 3, 3, false, LINK_OPENED, "mailto:"},
    {"no address", "only words here", 3, 3, false, LINK_NONE, ""},
    {"an empty line", "", 0, 0, false, LINK_NONE, ""},
    {"double-byte text before the address, caret in it", TOKYO " http://example.org/abcdef", 20, 20,
     false, LINK_OPENED, "http://example.org/abcdef"},
    {"double-byte text, caret in it", TOKYO " http://example.org/abcdef", 2, 2, false, LINK_OPENED,
     "http://example.org/abcdef"},
    {"double-byte text, the address selected", TOKYO " http://example.org/abcdef", 7, 32, true,
     LINK_OPENED, "http://example.org/abcdef"},
    {"an environment name, the caret in it", "http://x/%USERNAME%", 12, 12, false, LINK_UNSAFE, ""},
    {"an environment name, the caret beside it", "go http://x/%TEMP%", 0, 0, false, LINK_UNSAFE,
     ""},
    {"a selection of nothing at a line's end", "http://a.example/", 17, 17, true, LINK_NONE, ""},
    {"a selected word", "see http://a.example/", 0, 3, true, LINK_NONE, ""},
};

TEST(ChooseLineLink, TakesTheAddressAtTheCaretOrElseTheLinesFirst)
{
    for (const LineCase& c : kLineCases) {
        char link[LINK_BUFFER_SIZE] = {};
        LinkVerdict verdict =
            ChooseLineLink(c.line, strlen(c.line), c.start, c.end, c.selected, link);
        EXPECT_EQ(verdict, c.verdict) << c.what;
        EXPECT_STREQ(verdict == LINK_OPENED ? link : "", c.link) << c.what;
    }
}

} // namespace
