// The search's substring test: where a pattern is found, with and without
// folding, at the edges of the text, and after a near miss.
#include "platform/searchmatch.h"

#include "doublebyte.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Folds a-z to A-Z and, as code page 1252 does, 0xE9 to 0xC9.
struct UpperFold {
    TextFold table;
    UpperFold()
    {
        // The identity comes first because it fills the table that the next lines then change; run
        // last, it would undo them. Bytes not named here keep folding to themselves.
        IdentityFold(&table);
        for (int c = 'a'; c <= 'z'; c++)
            table.single[c] = static_cast<unsigned char>(c - 'a' + 'A');
        table.single[0xE9] = 0xC9;
    }
};

struct MatchCase {
    const char* what;
    const char* text;
    // ContainsFolded folds the text but takes the pattern as it is, so a caller has to fold the
    // pattern with the same table beforehand. A pattern left in lower case finds nothing in a
    // folded text, as one of the cases shows.
    const char* pattern; // folded already
    bool folded;         // through UpperFold, else byte for byte
    bool found;
};

// The near misses check where the search resumes. In pppplan the pattern pplan fails at its third
// byte when tried from 0, yet matches from 2; a search that skipped the three bytes it had
// compared would go on from 3 and miss it. The last case needs both sides compared as unsigned
// bytes: where char is signed, 0xFE in the text would be -2 and never equal 254.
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
    TextFold identity;
    IdentityFold(&identity);
    for (const MatchCase& c : kMatchCases) {
        const unsigned char* pattern = reinterpret_cast<const unsigned char*>(c.pattern);
        EXPECT_EQ(
            ContainsFolded(c.text, pattern, strlen(c.pattern), c.folded ? upper.table : identity),
            c.found)
            << c.what;
    }
}

// A pattern of length 0 matches even in an empty text, where there is no character to start at,
// and the answer must be the same with a single-byte and a double-byte table.
TEST(ContainsFolded, EmptyPatternIsEverywhere)
{
    TextFold identity;
    IdentityFold(&identity);
    EXPECT_TRUE(ContainsFolded("", reinterpret_cast<const unsigned char*>(""), 0, identity));
    EXPECT_TRUE(
        ContainsFolded("", reinterpret_cast<const unsigned char*>(""), 0, CodePage932(true)));
}

// In a double-byte code page a match starts and ends between characters, and
// only whole characters fold: trail bytes that are letters or a backslash
// stay what they are.
const MatchCase kDoubleByteCases[] = {
    {"a trail and the next lead byte", PAPERS, SEND, false, false},
    {"the same character on its own", "x" SEND "y", SEND, false, true},
    {"a trail and the next lead byte, folded", PAPERS, SEND, true, false},
    {"across the first characters of a word", TOKYO, TIE, true, false},
    {"a backslash is no trail byte", TABLE SO SAY, "\\", false, false},
    {"a backslash of its own after one", TABLE "\\", "\\", false, true},
    {"a folded trail byte a is no A", DI_KANA, A_KANA, true, false},
    {"nor the letter A", DI_KANA, "A", true, false},
    {"the letter a itself folds", DI_KANA "a", "A", true, true},
    {"fullwidth letters fold as a whole", "\x91\x53\x8a\x70" FULL_ABC, FULL_ABC, true, true},
    {"lower fullwidth letters meet the folded pattern", "x" FULL_ABC_LOWER, FULL_ABC, true, true},
    {"fullwidth letters unfolded", "x" FULL_ABC_LOWER, FULL_ABC, false, false},
    {"the trail of one letter and the lead of the next", FULL_ABC, "\x60\x82", true, false},
    {"the trail byte a of a fullwidth B is never folded", FULL_ABC, "\x82\x41", true, false},
    {"a lead byte whose trail the pattern lacks", FULL_ABC, "\x82\x60\x82", false, false},
    {"after a one-byte katakana", HALF_A SEND, SEND, false, true},
    {"after a near miss across characters", PAPERS SEND, SEND, false, true},
    {"a word in a note", NOTE_TEXT, MEETING, true, true},
    {"a word ending in a backslash trail byte", NOTE_TEXT, LIST TABLE, false, true},
    {"one-byte letters and a pair", "abc" MEETING, "C" MEETING, true, true},
};

TEST(ContainsFolded, MatchesWholeCharactersOfADoubleByteCodePage)
{
    // Both tables know the lead bytes of code page 932; only upper folds letters. Fullwidth A and
    // B are the bytes 82 60 82 61, so the pattern 60 82 does occur from byte 1, but that is the
    // middle of a character and must not count. The search therefore has to step through the text
    // from its start, by one or two bytes at a time.
    const TextFold upper = CodePage932(true), exact = CodePage932(false);
    for (const MatchCase& c : kDoubleByteCases) {
        const unsigned char* pattern = reinterpret_cast<const unsigned char*>(c.pattern);
        EXPECT_EQ(ContainsFolded(c.text, pattern, strlen(c.pattern), c.folded ? upper : exact),
                  c.found)
            << c.what;
    }
}

TEST(FindFolded, PointsAtTheFirstCharacterOfTheMatch)
{
    const TextFold upper = CodePage932(true);
    // An array of its own, so that the subtraction below stays within one object; the same literal
    // written twice need not have one address.
    const char text[] = NOTE_TEXT;
    // The length 4 and the offset 8 count bytes, not characters. The pointer returned leads into
    // the caller's text, not into a folded copy.
    const char* found = FindFolded(text, reinterpret_cast<const unsigned char*>(MEETING), 4, upper);
    EXPECT_EQ(found - text, 8);
    found = FindFolded(PAPERS SEND, reinterpret_cast<const unsigned char*>(SEND), 2, upper);
    ASSERT_NE(found, nullptr);
    // The bytes of SEND also occur earlier, across two characters of PAPERS. Comparing up to the
    // end of the text shows that this false start was passed over and the real character at the
    // end was found.
    EXPECT_STREQ(found, SEND);
}

} // namespace
