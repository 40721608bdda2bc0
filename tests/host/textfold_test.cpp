// The characters of a code page: cutting a text between characters,
// counting them, and folding them whole, in a single-byte and in a
// double-byte code page.
#include "platform/textfold.h"

#include "doublebyte.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CutToCharacters, KeepsWholeCharactersUpToTheLimit)
{
    TextFold bytes;
    IdentityFold(&bytes);
    const TextFold dbcs = CodePage932(false);
    const std::string kanji = std::string(TOKYO) + MEETING + PAPERS; // 7 characters, 14 bytes
    const struct {
        const char* what;
        std::string text;
        size_t limit;
        bool doubleByte;
        size_t length;
    } cases[] = {
        {"one byte each: the first limit bytes", "0123456789", 4, false, 4},
        {"one byte each: a shorter text whole", "0123", 50, false, 4},
        {"one byte each: a lead byte of 932 is a character", "\x93\x8c\x8b", 2, false, 2},
        {"pairs: the limit between characters", kanji, 8, true, 8},
        {"pairs: the limit after a lead byte", kanji, 9, true, 8},
        {"pairs: a shorter text whole", kanji, 50, true, 14},
        {"pairs: nothing fits", kanji, 1, true, 0},
        {"pairs: none wanted", kanji, 0, true, 0},
        {"pairs: a lead byte at the end of the text", kanji + "\x82", 50, true, 14},
        {"a rename of 55 bytes after one letter", "x" + kanji + kanji + kanji + kanji.substr(0, 12),
         50, true, 49},
        {"a rename of 55 bytes ending in a letter",
         kanji + kanji + kanji + kanji.substr(0, 12) + "x", 50, true, 50},
        {"a backslash trail stays with its lead", std::string("ab") + TABLE + "\\", 3, true, 2},
        {"one-byte katakana are one byte", std::string(HALF_A) + HALF_A + TABLE, 3, true, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToCharacters(c.text.c_str(), c.limit, c.doubleByte ? dbcs : bytes), c.length)
            << c.what;
    }
}

TEST(CountCharacters, PositionsInCharactersAndBackInBytes)
{
    const TextFold dbcs = CodePage932(false);
    const char text[] = "ab" MEETING "\r\n" HALF_A SO; // a b 会 議 CR LF ｱ ソ
    const size_t offsets[] = {0, 1, 2, 4, 6, 7, 8, 9, 11};
    for (size_t characters = 0; characters < sizeof offsets / sizeof offsets[0]; characters++) {
        SCOPED_TRACE(characters);
        EXPECT_EQ(CharacterOffset(text, characters, dbcs), offsets[characters]);
        EXPECT_EQ(CountCharacters(text, offsets[characters], dbcs), characters);
    }
    EXPECT_EQ(CharacterOffset(text, 20, dbcs), 11u); // past the end: the text's length
    TextFold bytes;
    IdentityFold(&bytes);
    EXPECT_EQ(CountCharacters(text, 11, bytes), 11u);
    EXPECT_EQ(CharacterOffset(text, 5, bytes), 5u);
}

TEST(FoldText, FoldsWholeCharactersOnly)
{
    const TextFold upper = CodePage932(true);
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {FULL_ABC_LOWER, FULL_ABC},
        {"a" DI_KANA "b" MEETING "c", "A" DI_KANA "B" MEETING "C"}, // trail bytes a and c stay
        {"\x83\x81\x83\x82", "\x83\x81\x83\x82"},                   // メモ: trail 81 is no ａ
        {"x\x82", "X\x82"},                                         // a lead byte at the end
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        FoldText(&text[0], upper);
        EXPECT_EQ(text, c.folded) << c.text;
    }
}

TEST(FoldPair, EachLeadByteGetsAPageOfItsOwn)
{
    TextFold fold = CodePage932(false);
    FoldPair(&fold, 0x83, 0xBF, 0x839F); // α to Α
    FoldPair(&fold, 0x82, 0x81, 0x8260); // ａ to Ａ
    FoldPair(&fold, 0x83, 0xC0, 0x83A0); // β to Β, on the page α made
    std::string text = "\x83\xbf\x82\x81\x83\xc0\x83\xc1";
    FoldText(&text[0], fold);
    EXPECT_EQ(text, "\x83\x9f\x82\x60\x83\xa0\x83\xc1");
    EXPECT_EQ(fold.pairs.size(), 2u * 256);
}

// An upper case given by a table of characters: what each one becomes (its
// bytes and their count); characters not in the table are none.
struct GivenUpper {
    const char* character;
    const char* upper;
    size_t size;
};

size_t UpperFromTable(const unsigned char* character, size_t size, unsigned char upper[2],
                      void* context)
{
    for (const GivenUpper* row = static_cast<const GivenUpper*>(context); row->character; row++) {
        if (std::string(row->character) ==
            std::string(reinterpret_cast<const char*>(character), size)) {
            memcpy(upper, row->upper, row->size);
            return row->size;
        }
    }
    return 0;
}

TEST(FoldUpperCase, FoldsOnlyToACharacterOfTheSameSize)
{
    const GivenUpper table[] = {
        {"a", "A", 1},               // folds
        {"b", "\x82\x60", 2},        // a one-byte character with a two-byte upper case stays
        {"c", "\x82", 1},            // nor to a lead byte
        {"\x82\x81", "\x82\x60", 2}, // ａ to Ａ
        {"\x82\x82", "B", 1},        // a pair with a one-byte upper case stays
        {"\x82\x83", "\x41\x41", 2}, // nor to two bytes that are no pair
        {nullptr, nullptr, 0},
    };
    TextFold fold = CodePage932(false);
    FoldUpperCase(&fold, UpperFromTable, const_cast<GivenUpper*>(table));
    std::string text = "abc\x82\x81\x82\x82\x82\x83\x82\x84";
    FoldText(&text[0], fold);
    EXPECT_EQ(text, "Abc\x82\x60\x82\x82\x82\x83\x82\x84");
    EXPECT_EQ(fold.pairs.size(), 256u); // one page, for the lead byte 82
}

} // namespace
