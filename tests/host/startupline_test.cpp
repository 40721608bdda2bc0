// Which lines of the start-up list name a book, and how the list is walked:
// a rejected line (a Ctrl-Z in it too) is skipped and the books after it
// still open, and the longest path (259 characters) is read back whole.
#include "shell/startupline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A text with the zero bytes it holds.
template <size_t N> std::string Bytes(const char (&text)[N])
{
    // N counts the zero the compiler puts after the literal, so N - 1 leaves only that one out.
    // Building the string from the bare pointer would stop at the first zero inside the text.
    return std::string(text, N - 1);
}

struct LineCase {
    const char* what;
    std::string line; // as the file holds it
    bool accepted;
    std::string path;
};

// The shortest accepted line has seven characters, a line break counted as one of them even when
// it is CR LF. "C:\abc" with either break passes; "C:\ab" with CR LF takes seven bytes and is
// still refused.
const LineCase kLineCases[] = {
    {"drive path", "C:\\a.QY\n", true, "C:\\a.QY"},
    {"last line without line break", "C:\\a.QY", true, "C:\\a.QY"},
    {"seven characters with the line break", "C:\\abc\n", true, "C:\\abc"},
    {"six characters with the line break", "C:\\ab\n", false, ""},
    {"seven characters without line break", "C:\\abcd", true, "C:\\abcd"},
    {"blank line", "\n", false, ""},
    {"network share", "\\\\server\\share\\x.QY\n", false, ""},
    {"relative path", "books\\a.QY\n", false, ""},
    {"no backslash after the colon", "C:/books/a.QY\n", false, ""},
    {"CR LF", "C:\\a.QY\r\n", true, "C:\\a.QY"},
    {"seven characters with CR LF", "C:\\abc\r\n", true, "C:\\abc"},
    {"six characters with CR LF", "C:\\ab\r\n", false, ""},
    {"a lone CR at the end", "C:\\a.QY\r", false, ""},
    {"a CR inside", "C:\\a\r.QY\r\n", false, ""},
    {"Ctrl-Z inside", "C:\\a\x1A.QY\r\n", false, ""},
    {"Ctrl-Z at the end", "C:\\a.QY\x1A\r\n", false, ""},
    {"Ctrl-Z alone", "\x1A", false, ""},
    {"a zero byte inside", Bytes("C:\\a.QY\0b.QY\r\n"), false, ""},
    {"a tab inside", "C:\\a\tb.QY\n", false, ""},
    {"characters above 127 are kept", "C:\\caf\xE9.QY\r\n", true, "C:\\caf\xE9.QY"},
    {"259 characters", "C:\\" + std::string(256, 'p') + "\n", true, "C:\\" + std::string(256, 'p')},
    {"259 characters and CR LF", "C:\\" + std::string(256, 'p') + "\r\n", true,
     "C:\\" + std::string(256, 'p')},
    {"260 characters", "C:\\" + std::string(257, 'p') + "\n", false, ""},
};

TEST(TakeStartupLine, AcceptsOnlyDrivePaths)
{
    for (const LineCase& c : kLineCases) {
        // A copy that can be written to, since the line is cut to the path in place. The zero
        // added next is not part of the length passed, so a zero byte inside the line can be told
        // from the end.
        std::vector<char> line(c.line.begin(), c.line.end());
        line.push_back(0);
        EXPECT_EQ(TakeStartupLine(line.data(), c.line.size()), c.accepted) << c.what;
        // After a refusal the content of the line is not checked, so callers should not count on
        // it.
        if (c.accepted) {
            EXPECT_STREQ(line.data(), c.path.c_str()) << c.what;
        }
    }
}

struct Opened {
    std::vector<std::string> paths;
};

// Called by ReadStartupLines for each accepted path. context must be the Opened given to Walk, and
// the path is copied into a string, so the result does not depend on the reader's buffer
// afterwards.
void Record(const char* path, void* context)
{
    static_cast<Opened*>(context)->paths.push_back(path);
}

// The list as a real stream of bytes.
bool Walk(const std::string& content, Opened* opened)
{
    // tmpfile opens in binary mode, so CR, Ctrl-Z and zero bytes reach the reader unchanged, and
    // the file is removed when it is closed.
    FILE* list = tmpfile();
    EXPECT_NE(list, nullptr);
    fwrite(content.data(), 1, content.size(), list);
    // Needed between writing and reading the same stream; it also brings the reader back to the
    // first byte.
    rewind(list);
    bool complete = ReadStartupLines(list, Record, opened);
    fclose(list);
    return complete;
}

struct WalkCase {
    const char* what;
    std::string content;
    bool complete;
    std::vector<std::string> opened;
};

const std::string kLongPath = "C:\\" + std::string(256, 'p'); // 259 characters
// Begins with a path that would be accepted and goes on to 659 characters. Cutting the line would
// open a wrong book, and reading its rest as a new line would not skip it whole.
const std::string kTooLong = kLongPath + std::string(400, 'q');

// The result is false as soon as one line was skipped, a blank one included, though the books
// after it are still opened. An empty list is complete, and a path listed twice is opened twice,
// as in the first case.
const std::vector<WalkCase> kWalkCases = {
    {"three lines", "C:\\a.QY\nC:\\b.QY\nC:\\a.QY\n", true, {"C:\\a.QY", "C:\\b.QY", "C:\\a.QY"}},
    {"empty list", "", true, {}},
    {"last line without line break", "C:\\a.QY\nC:\\b.QY", true, {"C:\\a.QY", "C:\\b.QY"}},
    {"blank line skipped", "C:\\a.QY\n\nC:\\b.QY\n", false, {"C:\\a.QY", "C:\\b.QY"}},
    {"network share skipped",
     "C:\\a.QY\n\\\\server\\share\\x.QY\nC:\\b.QY\n",
     false,
     {"C:\\a.QY", "C:\\b.QY"}},
    {"junk skipped", "junk\nC:\\a.QY\n", false, {"C:\\a.QY"}},
    {"259 characters read whole", kLongPath + "\nC:\\b.QY\n", true, {kLongPath, "C:\\b.QY"}},
    {"259 characters as the last line", kLongPath, true, {kLongPath}},
    {"a line too long for a path is skipped whole", kTooLong + "\nC:\\b.QY\n", false, {"C:\\b.QY"}},
    {"a too long last line", "C:\\a.QY\n" + kTooLong, false, {"C:\\a.QY"}},
    {"CR LF lines", "C:\\a.QY\r\nC:\\b.QY\r\n", true, {"C:\\a.QY", "C:\\b.QY"}},
    {"259 characters and CR LF read whole",
     kLongPath + "\r\nC:\\b.QY\r\n",
     true,
     {kLongPath, "C:\\b.QY"}},
    {"lines with Ctrl-Z skipped, the books after them read",
     "C:\\a.QY\r\nC:\\x\x1A.QY\r\n\x1A\r\nC:\\b.QY\r\n\x1A",
     false,
     {"C:\\a.QY", "C:\\b.QY"}},
    {"a line with a zero byte skipped", Bytes("C:\\a.QY\0x\r\nC:\\b.QY\r\n"), false, {"C:\\b.QY"}},
};

TEST(ReadStartupLines, SkipsRejectedLinesAndReadsOn)
{
    for (const WalkCase& c : kWalkCases) {
        // A fresh record for each case; Walk adds to it and does not empty it.
        Opened opened;
        EXPECT_EQ(Walk(c.content, &opened), c.complete) << c.what;
        EXPECT_EQ(opened.paths, c.opened) << c.what;
    }
}

} // namespace
