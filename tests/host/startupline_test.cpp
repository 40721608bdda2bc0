// Which lines of the start-up list name a book, and how the list is walked:
// a rejected line is skipped and the books after it still open, and the
// longest path (259 characters) is read back whole.
#include "shell/startupline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct LineCase {
    const char* what;
    std::string line; // as fgets delivers it in text mode
    bool accepted;
    std::string path;
};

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
    {"a CR before the line feed stays in the path", "C:\\a.QY\r\n", true, "C:\\a.QY\r"},
    {"a lone CR at the end stays", "C:\\a.QY\r", true, "C:\\a.QY\r"},
    {"259 characters", "C:\\" + std::string(256, 'p') + "\n", true, "C:\\" + std::string(256, 'p')},
    {"260 characters", "C:\\" + std::string(257, 'p') + "\n", false, ""},
};

TEST(TakeStartupLine, AcceptsOnlyDrivePaths)
{
    for (const LineCase& c : kLineCases) {
        std::vector<char> line(c.line.begin(), c.line.end());
        line.push_back(0);
        EXPECT_EQ(TakeStartupLine(line.data()), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_STREQ(line.data(), c.path.c_str()) << c.what;
        }
    }
}

struct Opened {
    std::vector<std::string> paths;
};

void Record(const char* path, void* context)
{
    static_cast<Opened*>(context)->paths.push_back(path);
}

// The list as a real stream read through fgets.
bool Walk(const std::string& content, Opened* opened)
{
    FILE* list = tmpfile();
    EXPECT_NE(list, nullptr);
    fwrite(content.data(), 1, content.size(), list);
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
const std::string kTooLong = kLongPath + std::string(400, 'q');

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
};

TEST(ReadStartupLines, SkipsRejectedLinesAndReadsOn)
{
    for (const WalkCase& c : kWalkCases) {
        Opened opened;
        EXPECT_EQ(Walk(c.content, &opened), c.complete) << c.what;
        EXPECT_EQ(opened.paths, c.opened) << c.what;
    }
}

} // namespace
