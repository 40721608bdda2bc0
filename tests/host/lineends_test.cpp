// Line breaks of a text file brought to CR LF pairs: lone line feeds, lone
// carriage returns, pairs, and the two kinds mixed, with the length worked
// out beforehand always the length written; and the note's own line at an
// offset, which only a pair ends.
#include "editor/lineends.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineEndCase {
    const char* name;
    std::string text, converted;
};

const LineEndCase kLineEndCases[] = {
    {"no break", "one line", "one line"},
    {"nothing", "", ""},
    {"line feeds", "one\ntwo\n\nthree\n", "one\r\ntwo\r\n\r\nthree\r\n"},
    {"carriage returns", "one\rtwo\r\rthree\r", "one\r\ntwo\r\n\r\nthree\r\n"},
    {"pairs stay", "one\r\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree"},
    {"mixed", "a\r\nb\nc\rd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
    {"a carriage return before a pair", "a\r\r\nb", "a\r\n\r\nb"},
    {"a line feed then a carriage return", "a\n\rb", "a\r\n\r\nb"},
    {"a lone break alone", "\n", "\r\n"},
    {"a carriage return last", "end\r", "end\r\n"},
    {"double-byte text between breaks", "\x95\x5C\n\x83\x41\r\x82\xA0", // 932
     "\x95\x5C\r\n\x83\x41\r\n\x82\xA0"},
    {"other control bytes untouched", "\t\v\f x", "\t\v\f x"},
};

TEST(LineEnds, EveryBreakBecomesOneCrLfPair)
{
    for (const LineEndCase& c : kLineEndCases) {
        SCOPED_TRACE(c.name);
        const unsigned char* text = reinterpret_cast<const unsigned char*>(c.text.data());
        EXPECT_EQ(WithCrLfBreaks(text, c.text.size(), nullptr), c.converted.size());
        std::string out(c.converted.size() + 1, '#');
        size_t written =
            WithCrLfBreaks(text, c.text.size(), reinterpret_cast<unsigned char*>(&out[0]));
        EXPECT_EQ(written, c.converted.size());
        EXPECT_EQ(out.substr(0, written), c.converted);
        EXPECT_EQ(out[written], '#') << "nothing written past the length";
    }
}

struct NoteLineCase {
    const char* text;
    size_t offset;
    size_t number, count, start;
};

const NoteLineCase kNoteLineCases[] = {
    {"", 0, 1, 1, 0},
    {"one line", 8, 1, 1, 0},
    {"one\r\ntwo\r\nthree", 0, 1, 3, 0},
    {"one\r\ntwo\r\nthree", 3, 1, 3, 0},   // before the break
    {"one\r\ntwo\r\nthree", 4, 1, 3, 0},   // between its two bytes
    {"one\r\ntwo\r\nthree", 5, 2, 3, 5},   // just after it
    {"one\r\ntwo\r\nthree", 15, 3, 3, 10}, // the end
    {"end\r\n", 5, 2, 2, 5},               // an empty last line
    {"\r\n\r\n", 2, 2, 3, 2},
    {"a\nb\rc", 5, 1, 1, 0}, // only a pair ends a line
    {"a\r\r\nb", 4, 2, 2, 4},
    {"\x95\x5C\r\n\x83\x41", 6, 2, 2, 4}, // double-byte text
};

TEST(NoteLines, OnlyAPairEndsALine)
{
    for (const NoteLineCase& c : kNoteLineCases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.offset);
        std::string text = c.text;
        NoteLine line = NoteLineAt(text.data(), text.size(), c.offset);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(line.count, c.count);
        EXPECT_EQ(line.start, c.start);
    }
}

} // namespace
