// The text work under find and replace and note files: the search, Replace
// All in one pass under the size limit, and the byte tests.
#include "editor/textsearch.h"

#include "doublebyte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An ASCII-only stand-in for the locale's upper-casing, and bytes as they are.
struct AsciiUpper {
    TextFold table;
    TextFold bytes;
    AsciiUpper()
    {
        // Both tables start with each byte standing for itself. bytes stays that way for exact
        // searches, while table gets capitals for a to z: 'a' is 97, and 97 - 32 is 65, 'A'.
        IdentityFold(&bytes);
        IdentityFold(&table);
        for (int c = 'a'; c <= 'z'; ++c)
            table.single[c] = static_cast<unsigned char>(c - 32);
    }
};
const AsciiUpper kUpper;
// Points into kUpper, so the exact fold lives as long as that object. Find uses it when no fold is
// given.
const TextFold* const NoFold = &kUpper.bytes;

// Passes sizes instead of relying on a closing zero. The result is a byte offset from the start of
// the text, not from start, or -1 when nothing is found.
long Find(const std::string& text, size_t start, const std::string& pattern,
          const TextFold* fold = NoFold)
{
    return FindPattern(text.data(), text.size(), start, pattern.data(), pattern.size(), *fold);
}

struct FindCase {
    const char* text;
    size_t start;
    const char* pattern;
    bool folded;
    long expected;
};

// A match may begin right at start and may overlap an earlier one: in "aaa" from 1, "aa" is found
// at 1. With folding only the text is folded, so those patterns are in capitals already.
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
        EXPECT_EQ(Find(c.text, c.start, c.pattern, c.folded ? &kUpper.table : NoFold), c.expected);
    }
}

// The match before a selection that begins at end: the last one ending
// there or earlier, overlapping ones too; none past the start.
TEST(FindPatternBefore, CasesInOrder)
{
    const TextFold upper = CodePage932(true), exact = CodePage932(false);
    const struct {
        const char* text;
        size_t end;
        const char* pattern;
        const TextFold* fold;
        long expected;
    } cases[] = {
        {"abc abc", 7, "abc", NoFold, 4},
        {"abc abc", 6, "abc", NoFold, 0}, // the second one does not end before 6
        {"abc abc", 4, "abc", NoFold, 0},
        {"abc abc", 3, "abc", NoFold, 0},  // ends right where the selection begins
        {"abc abc", 2, "abc", NoFold, -1}, // no wrap to the end
        {"abc abc", 0, "abc", NoFold, -1},
        {"abc abc", 99, "abc", NoFold, 4}, // an end past the text
        {"aaaa", 4, "aa", NoFold, 2},
        {"aaaa", 3, "aa", NoFold, 1}, // overlapping matches count
        {"xaBc ABC", 8, "ABC", &kUpper.table, 5},
        {"xaBc ABC", 5, "ABC", &kUpper.table, 1},
        {"xaBc ABC", 5, "ABC", NoFold, -1},
        {"tail", 4, "", NoFold, -1}, // an empty pattern is never found
        {NOTE_TEXT, 99, MEETING, &upper, 8},
        {NOTE_TEXT, 11, MEETING, &upper, -1},
        {PAPERS PAPERS, 8, SEND, &exact, -1}, // never across a character's bytes
        {"x" FULL_ABC_LOWER "y" FULL_ABC, 14, FULL_ABC, &upper, 8},
        {"x" FULL_ABC_LOWER "y" FULL_ABC, 13, FULL_ABC, &upper, 1},
        {TABLE SO "\\" TABLE, 7, "\\", &exact, 4}, // not a trail byte that is a backslash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.end << " / " << c.pattern);
        std::string text = c.text, pattern = c.pattern;
        EXPECT_EQ(FindPatternBefore(text.data(), text.size(), c.end, pattern.data(), pattern.size(),
                                    *c.fold),
                  c.expected);
    }
}

TEST(FindPattern, BytesAboveSeventyFAreComparedUnsigned)
{
    std::string text = "x\xE9t\xE9";
    EXPECT_EQ(Find(text, 0, "\xE9t\xE9"), 1);
    // This table folds only 0xE9, to 0xC9, and leaves 't' alone. The pattern with a capital T is
    // therefore not found, while the one with a small t matches at 1.
    TextFold fold;
    IdentityFold(&fold);
    fold.single[0xE9] = 0xC9;
    EXPECT_EQ(Find(text, 0, "\xC9T\xC9", &fold), -1);
    EXPECT_EQ(Find(text, 0, "\xC9t\xC9", &fold), 1);
}

// caret is the byte offset in the new text just behind the last replacement: "aBc - abc" has its
// only replacement at 4, so the caret is 5. An empty result can mean two things, and count tells
// them apart: 0 for nothing replaced, 2 for "abab" with all of it removed.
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
        // The limit passed below is 99, which leaves one byte for the closing zero. The '#'
        // filling makes a missing zero visible, because the text read back would then be longer
        // than expected.
        std::vector<char> out(100, '#');
        ReplaceAllOutcome outcome = ReplaceEveryMatch(
            text.data(), text.size(), pattern.data(), pattern.size(), replacement.data(),
            replacement.size(), c.folded ? kUpper.table : kUpper.bytes, 99, out.data());
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(outcome.caret, c.caret);
        EXPECT_FALSE(outcome.stoppedAtLimit);
        EXPECT_EQ(std::string(out.data()), c.result);
        // length leaves out the closing zero, and it is 0 when nothing was replaced, in step with
        // the empty text in out.
        EXPECT_EQ(outcome.length, std::string(c.result).size());
    }
}

// Each "ab" grows to "abcd": with limit 10 and "ab ab ab" (8) only one fits.
TEST(ReplaceEveryMatch, StopsAtTheLastReplacementThatFits)
{
    // What must fit is the whole new text, with the part not yet searched, and not just what has
    // been written so far. Each replacement adds 2 to the 8 bytes: 10, 12, 14. Limit 13 thus
    // allows two, and limit 9 allows none, which leaves an empty output with stopped set.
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
        // Exactly the limit and one byte for the closing zero. The function is told only the
        // limit, so a caller must provide this much.
        std::vector<char> out(c.limit + 1, '#');
        ReplaceAllOutcome outcome = ReplaceEveryMatch(text.data(), text.size(), "ab", 2, "abcd", 4,
                                                      kUpper.bytes, c.limit, out.data());
        EXPECT_EQ(std::string(out.data()), c.result);
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(outcome.stoppedAtLimit, c.stopped);
        EXPECT_LE(outcome.length, c.limit);
    }
}

TEST(ReplaceEveryMatch, AFullNoteOfMatchesInOnePass)
{
    // The text fills the limit of 32766 to the last byte. Replacing one letter by one letter keeps
    // the size, so all the matches go through.
    std::string text(32766, 'a');
    std::vector<char> out(32767);
    ReplaceAllOutcome outcome =
        ReplaceEveryMatch(text.data(), text.size(), "a", 1, "b", 1, *NoFold, 32766, out.data());
    EXPECT_EQ(outcome.count, 32766);
    EXPECT_EQ(std::string(out.data()), std::string(32766, 'b'));
    // The first replacement alone would make 32767 bytes, one over the limit, so nothing is
    // replaced and the stop is reported.
    outcome =
        ReplaceEveryMatch(text.data(), text.size(), "aa", 2, "aaa", 3, *NoFold, 32766, out.data());
    EXPECT_EQ(outcome.count, 0);
    EXPECT_TRUE(outcome.stoppedAtLimit);
}

// In a double-byte code page, with and without folding: starts are byte
// offsets of characters, and a match never begins on a trail byte.
TEST(FindPattern, DoubleByteCasesInOrder)
{
    const TextFold upper = CodePage932(true), exact = CodePage932(false);
    // Starting at 8 finds the match that begins there, while 10 is already its second character
    // and gives -1. In TABLE SO "\\" SAY the first two characters have a backslash as trail byte,
    // so the answer is 4, the backslash that stands alone.
    const struct {
        const char* text;
        size_t start;
        const char* pattern;
        bool folded;
        long expected;
    } cases[] = {
        {NOTE_TEXT, 0, MEETING, true, 8},
        {NOTE_TEXT, 0, MEETING, false, 8},
        {NOTE_TEXT, 8, MEETING, true, 8},
        {NOTE_TEXT, 10, MEETING, true, -1},
        {NOTE_TEXT, 0, LIST, true, 18},
        {NOTE_TEXT, 0, "\x83\x65\x83\x58", true, -1},
        {PAPERS, 0, SEND, true, -1},
        {TABLE SO "\\" SAY, 0, "\\", false, 4},
        {"x" FULL_ABC_LOWER, 0, FULL_ABC, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.pattern);
        EXPECT_EQ(Find(c.text, c.start, c.pattern, c.folded ? &upper : &exact), c.expected);
    }
}

TEST(ReplaceEveryMatch, DoubleByteCasesInOrder)
{
    const TextFold upper = CodePage932(true), exact = CodePage932(false);
    // Sizes and carets are in bytes. In the first case the match begins at 8 and its replacement
    // has 4 bytes, so the caret is 12. In the last the text grows from 10 to 11 and would then
    // reach 12, over the limit of 11; the caret is 2 + 5 = 7.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        bool folded;
        size_t limit;
        const char* result; // "" when nothing was replaced
        int count;
        size_t caret;
        bool stopped;
    } cases[] = {
        {NOTE_TEXT, MEETING, GENERAL_MEETING, true, 99,
         TOKYO "\x82\xcc" GENERAL_MEETING PAPERS STOP LIST TABLE
               "\x82\xc6\x83\x81\x83\x82\x92\xa0" STOP,
         1, 12, false},
        {PAPERS, SEND, "X", false, 99, "", 0, 0, false},
        {TABLE "\\" SO, "\\", "/", false, 99, TABLE "/" SO, 1, 3, false},
        {FULL_ABC_LOWER "abc", FULL_ABC, "x", true, 99, "xabc", 1, 1, false},
        // Each replacement grows the text by a byte: at 11 only the first fits.
        {"ab" MEETING MEETING, MEETING, GENERAL_MEETING "x", false, 11,
         "ab" GENERAL_MEETING "x" MEETING, 1, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.replacement);
        std::string text = c.text;
        std::vector<char> out(100, '#');
        ReplaceAllOutcome outcome =
            ReplaceEveryMatch(text.data(), text.size(), c.pattern, strlen(c.pattern), c.replacement,
                              strlen(c.replacement), c.folded ? upper : exact, c.limit, out.data());
        EXPECT_EQ(std::string(out.data()), c.result);
        EXPECT_EQ(outcome.count, c.count);
        EXPECT_EQ(outcome.caret, c.caret);
        EXPECT_EQ(outcome.stoppedAtLimit, c.stopped);
    }
}

TEST(FirstNonTextByte, EveryByteValue)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        // The tested value stands at index 1, between a letter and a zero byte, which is no text.
        // With length 3, a result of 2 means the search passed the value and stopped at the zero.
        unsigned char bytes[3] = {'a', static_cast<unsigned char>(value), 0x00};
        // Text is 0x20 and everything above it, 0x7F and the high bytes included, and the controls
        // from tab (0x09) to carriage return (0x0D).
        bool text = value >= 0x20 || (value >= 0x09 && value <= 0x0D);
        EXPECT_EQ(FirstNonTextByte(bytes, 3), text ? 2u : 1u);
        // Here the zero byte lies outside the length, so 2 is the length itself: the answer when
        // each byte is text.
        EXPECT_EQ(FirstNonTextByte(bytes, 2), text ? 2u : 1u);
    }
    // With length 0 the pointer must not be read, and the result is again the length.
    EXPECT_EQ(FirstNonTextByte(NULL, 0), 0u);
}

TEST(HasBookExtension, LastThreeCharactersAnyCaseAsTheFileSystemReadsThem)
{
    // Dots and spaces at the end are dropped before the last three characters are compared, as
    // Windows does with file names: "notes.qy. ." counts as "notes.qy". The dot is part of the
    // extension, so "notesQY" fails, and "qy" and "..." have too little left to compare.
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
