// The search's substring test: where a pattern is found, with and without
// folding, at the edges of the text, and after a near miss.
#include "tree/searchmatch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Folds a-z to A-Z and, as code page 1252 does, 0xE9 to 0xC9.
struct UpperFold {
    unsigned char table[256];
    UpperFold()
    {
        IdentityFold(table);
        for (int c = 'a'; c <= 'z'; c++)
            table[c] = static_cast<unsigned char>(c - 'a' + 'A');
        table[0xE9] = 0xC9;
    }
};

struct MatchCase {
    const char* what;
    const char* text;
    const char* pattern; // folded already
    bool folded;         // through UpperFold, else byte for byte
    bool found;
};

const MatchCase kMatchCases[] = {
    {"inside", "the plan for 2004", "plan", false, true},
    {"at the start", "plan", "plan", false, true},
    {"at the end", "a plan", "plan", false, true},
    {"the whole text", "x", "x", false, true},
    {"longer than the text", "pla", "plan", false, false},
    {"cut off by the end", "a pla", "plan", false, false},
    {"after a near miss", "plaplan", "plan", false, true},
    {"a repeated start", "pppplan", "pplan", false, true},
    {"absent", "nothing here", "plan", false, false},
    {"empty text", "", "plan", false, false},
    {"capitals are other bytes unfolded", "PLAN", "plan", false, false},
    {"folded text meets a folded pattern", "Plan", "PLAN", true, true},
    {"lower case pattern never meets a folded text", "plan", "plan", true, false},
    {"bytes above 0x7F fold through the table", "caf\xE9", "CAF\xC9", true, true},
    {"bytes above 0x7F unfolded", "CAF\xC9", "caf\xE9", false, false},
    {"high bytes are not signed", "\xFF\xFE", "\xFE", false, true},
};

TEST(ContainsFolded, FindsThePatternWhereItIs)
{
    UpperFold upper;
    unsigned char identity[256];
    IdentityFold(identity);
    for (const MatchCase& c : kMatchCases) {
        const unsigned char* pattern = reinterpret_cast<const unsigned char*>(c.pattern);
        EXPECT_EQ(
            ContainsFolded(c.text, pattern, strlen(c.pattern), c.folded ? upper.table : identity),
            c.found)
            << c.what;
    }
}

TEST(ContainsFolded, EmptyPatternIsEverywhere)
{
    unsigned char identity[256];
    IdentityFold(identity);
    EXPECT_TRUE(ContainsFolded("", reinterpret_cast<const unsigned char*>(""), 0, identity));
}

} // namespace
