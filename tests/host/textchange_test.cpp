// The one replacement between two texts that the undo history records as a
// step: the shared start and end never overlap, and putting the stretch of the
// new text in place of the old stretch gives the new text.
#include "editor/textchange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ChangeCase {
    const char* name;
    std::u16string before, after;
    size_t start, end;
};

const ChangeCase kChangeCases[] = {
    {"the same text", u"note", u"note", 4, 0},
    {"typed in the middle", u"a note", u"a big note", 2, 4},
    {"deleted in the middle", u"a big note", u"a note", 2, 4},
    {"replaced", u"fig and fig", u"fig or fig", 4, 4},
    {"typed at the start", u"note", u"my note", 0, 4},
    {"typed at the end", u"note", u"notes", 4, 0},
    {"all replaced", u"abc", u"xyz", 0, 0},
    {"from empty", u"", u"text", 0, 0},
    {"to empty", u"text", u"", 0, 0},
    // The repeated letter could be counted in both ends; it is counted once.
    {"one more of the same letter", u"aaa", u"aaaa", 3, 0},
    {"one less of the same letter", u"abab", u"ab", 2, 0},
    {"a line break typed", u"one\r\ntwo", u"one\r\n\r\ntwo", 5, 3},
};

TEST(SharedEnds, FindsTheOneReplacement)
{
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        size_t start = 99, end = 99;
        SharedEnds(c.before.data(), c.before.size(), c.after.data(), c.after.size(), &start, &end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        ASSERT_LE(start + end, std::min(c.before.size(), c.after.size()));
        std::u16string replaced = c.before.substr(0, start) +
                                  c.after.substr(start, c.after.size() - start - end) +
                                  c.before.substr(c.before.size() - end);
        EXPECT_TRUE(replaced == c.after);
    }
}

} // namespace
