// The text work under find and replace and note files: the search, Replace
// All in one pass under the size limit, and the byte tests.
#include "editor/textsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An ASCII-only stand-in for the locale's upper-casing.
struct AsciiUpper {
    unsigned char table[256];
    AsciiUpper()
    {
        for (int c = 0; c < 256; ++c)
            table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
};
const AsciiUpper kUpper;

long Find(const std::string& text, size_t start, const std::string& pattern, CaseFold fold = NULL)
{
    return FindPattern(text.data(), text.size(), start, pattern.data(), pattern.size(), fold);
}

struct FindCase {
    const char* text;
    size_t start;
    const char* pattern;
    bool folded;
    long expected;
};

const FindCase kFindCases[] = {
    {"abc abc", 0, "abc", false, 0},  {"abc abc", 3, "abc", false, 4},
    {"abc abc", 5, "abc", false, -1},                                   // no wrap to the start
    {"abc abc", 7, "abc", false, -1}, {"abc abc", 8, "abc", false, -1}, // a start past the end
    {"ab", 0, "abc", false, -1},      {"xaBc", 0, "ABC", true, 1},
    {"xaBc", 0, "ABC", false, -1},    {"xaBcABC", 0, "ABC", false, 4},
    {"aaa", 1, "aa", false, 1},       {"tail", 0, "", false, -1}, // an empty pattern is never found
};

TEST(FindPattern, CasesInOrder)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(Find(c.text, c.start, c.pattern, c.folded ? kUpper.table : NULL), c.expected);
    }
}

TEST(FindPattern, BytesAboveSeventyFAreComparedUnsigned)
{
    std::string text = "x\xE9t\xE9";
    EXPECT_EQ(Find(text, 0, "\xE9t\xE9"), 1);
    unsigned char fold[256];
    for (int c = 0; c < 256; ++c)
        fold[c] = static_cast<unsigned char>(c == 0xE9 ? 0xC9 : c);
    EXPECT_EQ(Find(text, 0, "\xC9T\xC9", fold), -1);
    EXPECT_EQ(Find(text, 0, "\xC9t\xC9", fold), 1);
}

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool folded;
    const char* result; // "" when nothing was replaced
    int count;
    size_t caret;
};

const ReplaceCase kReplaceCases[] = {
    {"aaa", "a", "aa", false, "aaaaaa", 3, 6}, // inserted text is not searched again
    {"abc abc", "abc", "x", false, "x x", 2, 3},
    {"abc", "zz", "y", false, "", 0, 0},
    {"aBc ABC abc", "ABC", "-", true, "- - -", 3, 5},
    {"aBc ABC abc", "ABC", "-", false, "aBc - abc", 1, 5},
    {"one\r\ntwo\r\n", "\r\n", "\n", false, "one\ntwo\n", 2, 8},
    {"abab", "ab", "", false, "", 2, 0}, // all replaced by nothing: an empty note
    {"aaaa", "aa", "b", false, "bb", 2, 2},
    {"text", "", "x", false, "", 0, 0}, // an empty pattern replaces nothing
};

TEST(ReplaceEveryMatch, CasesInOrder)
{
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " / " + c.replacement);
        std::string text = c.text, pattern = c.pattern, replacement = c.replacement;
        std::vector<char> out(100, '#');
        ReplaceAllOutcome outcome = ReplaceEveryMatch(
            text.data(), text.size(), pattern.data(), pattern.size(), replacement.data(),
            replacement.size(), c.folded ? kUpper.table : NULL, 99, out.data());
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(outcome.caret, c.caret);
        EXPECT_FALSE(outcome.stoppedAtLimit);
        EXPECT_EQ(std::string(out.data()), c.result);
        EXPECT_EQ(outcome.length, std::string(c.result).size());
    }
}

// Each "ab" grows to "abcd": with limit 10 and "ab ab ab" (8) only one fits.
TEST(ReplaceEveryMatch, StopsAtTheLastReplacementThatFits)
{
    struct LimitCase {
        size_t limit;
        const char* result;
        int count;
        bool stopped;
    } const cases[] = {
        {9, "", 0, true},
        {10, "abcd ab ab", 1, true},
        {13, "abcd abcd ab", 2, true},
        {14, "abcd abcd abcd", 3, false},
    };
    std::string text = "ab ab ab";
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.limit);
        std::vector<char> out(c.limit + 1, '#');
        ReplaceAllOutcome outcome = ReplaceEveryMatch(text.data(), text.size(), "ab", 2, "abcd", 4,
                                                      NULL, c.limit, out.data());
        EXPECT_EQ(std::string(out.data()), c.result);
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(outcome.stoppedAtLimit, c.stopped);
        EXPECT_LE(outcome.length, c.limit);
    }
}

TEST(ReplaceEveryMatch, AFullNoteOfMatchesInOnePass)
{
    std::string text(32766, 'a');
    std::vector<char> out(32767);
    ReplaceAllOutcome outcome =
        ReplaceEveryMatch(text.data(), text.size(), "a", 1, "b", 1, NULL, 32766, out.data());
    EXPECT_EQ(outcome.count, 32766);
    EXPECT_EQ(std::string(out.data()), std::string(32766, 'b'));
    outcome =
        ReplaceEveryMatch(text.data(), text.size(), "aa", 2, "aaa", 3, NULL, 32766, out.data());
    EXPECT_EQ(outcome.count, 0);
    EXPECT_TRUE(outcome.stoppedAtLimit);
}

TEST(FirstNonTextByte, EveryByteValue)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        unsigned char bytes[3] = {'a', static_cast<unsigned char>(value), 0x00};
        bool text = value >= 0x20 || (value >= 0x09 && value <= 0x0D);
        EXPECT_EQ(FirstNonTextByte(bytes, 3), text ? 2u : 1u);
        EXPECT_EQ(FirstNonTextByte(bytes, 2), text ? 2u : 1u);
    }
    EXPECT_EQ(FirstNonTextByte(NULL, 0), 0u);
}

TEST(HasBookExtension, LastThreeCharactersAnyCaseAsTheFileSystemReadsThem)
{
    struct {
        const char* path;
        bool book;
    } const cases[] = {
        {"C:\\a\\notes.QY", true},
        {"C:\\a\\notes.qy", true},
        {"notes.Qy", true},
        {".qY", true},
        {"notes.qy.", true},
        {"notes.QY ", true},
        {"notes.qy. .", true},
        {"notes.txt.", false},
        {"...", false},
        {"notes.qyx", false},
        {"notes.txt", false},
        {"notesQY", false},
        {"qy", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasBookExtension(c.path), c.book) << c.path;
}

} // namespace
