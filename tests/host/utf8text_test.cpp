// UTF-8 text files for a note: which files are taken as UTF-8 (a byte-order
// mark, or valid UTF-8 with characters of more than one byte) and which stay
// as they are, and the conversion in which a character the code page lacks,
// or a byte that is no UTF-8, becomes "?" and is counted.
#include "editor/utf8text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A stand-in code page: the first 256 characters of Unicode, one byte each,
// as Latin-1 has them.
size_t Latin1(uint32_t character, unsigned char out[2])
{
    if (character > 0xFF)
        return 0;
    out[0] = static_cast<unsigned char>(character);
    return 1;
}

// A double-byte stand-in: Greek capitals as two bytes, nothing else.
size_t TwoByteGreek(uint32_t character, unsigned char out[2])
{
    if (character < 0x391 || character > 0x3A9)
        return 0;
    out[0] = 0x83;
    out[1] = static_cast<unsigned char>(0x9F + character - 0x391);
    return 2;
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool utf8;
    size_t bomLength;
    std::string text; // what the note gets (the bytes themselves when not UTF-8)
    size_t replaced;
};

const Utf8Case kUtf8Cases[] = {
    {"a byte-order mark and ASCII", "\xEF\xBB\xBFplain", true, 3, "plain", 0},
    {"a byte-order mark and accents",
     "\xEF\xBB\xBF"
     "Caf\xC3\xA9",
     true, 3, "Caf\xE9", 0},
    {"no mark, accents", "Caf\xC3\xA9 na\xC3\xAFve", true, 0, "Caf\xE9 na\xEFve", 0},
    {"a character outside the code page", "Caf\xC3\xA9 \xE2\x80\x94 \xCE\xA9", true, 0,
     "Caf\xE9 ? ?", 2},
    {"a character of four bytes is one \"?\"", "smile \xF0\x9F\x98\x80!", true, 0, "smile ?!", 1},
    {"a byte-order mark before bytes that are no UTF-8",
     "\xEF\xBB\xBF"
     "a\xFF"
     "b\xC3",
     true, 3, "a?b?", 2},
    {"a byte-order mark alone", "\xEF\xBB\xBF", true, 3, "", 0},
    {"plain ASCII stays as it is", "plain\r\ntext\n", false, 0, "plain\r\ntext\n", 0},
    {"code page text is no UTF-8", "Caf\xE9 na\xEFve", false, 0, "Caf\xE9 na\xEFve", 0},
    {"a stray continuation byte", "ab\x80", false, 0, "ab\x80", 0},
    {"a sequence cut short at the end", "Caf\xC3", false, 0, "Caf\xC3", 0},
    {"a sequence cut short inside", "\xE2\x80 x", false, 0, "\xE2\x80 x", 0},
    {"an overlong slash", "a\xC0\xAF", false, 0, "a\xC0\xAF", 0},
    {"an overlong character of three bytes", "\xE0\x80\xAF", false, 0, "\xE0\x80\xAF", 0},
    {"a surrogate", "\xED\xA0\x80", false, 0, "\xED\xA0\x80", 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 0, "\xF4\x90\x80\x80", 0},
    {"a lead byte no form has", "\xF8\x88\x80\x80\x80", false, 0, "\xF8\x88\x80\x80\x80", 0},
};

TEST(Utf8Text, TellsUtf8FromCodePageTextAndConvertsIt)
{
    for (const Utf8Case& c : kUtf8Cases) {
        SCOPED_TRACE(c.name);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        size_t bomLength = 99;
        EXPECT_EQ(IsUtf8Text(bytes, c.bytes.size(), &bomLength), c.utf8);
        EXPECT_EQ(bomLength, c.bomLength);
        if (!c.utf8)
            continue;
        // Converted in place, as the import does: the text never grows.
        std::string buffer = c.bytes;
        unsigned char* start = reinterpret_cast<unsigned char*>(&buffer[0]);
        size_t replaced = 99;
        size_t length =
            Utf8ToCodePage(start + bomLength, buffer.size() - bomLength, Latin1, start, &replaced);
        EXPECT_EQ(buffer.substr(0, length), c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
}

// A character of two bytes in the code page takes no more room than in UTF-8.
TEST(Utf8Text, DoubleByteCharactersFitWhereTheUtf8WasWritten)
{
    std::string buffer = "\xCE\xA9 and \xCE\x91\xCE\x91!";
    unsigned char* start = reinterpret_cast<unsigned char*>(&buffer[0]);
    size_t replaced = 99;
    size_t length = Utf8ToCodePage(start, buffer.size(), TwoByteGreek, start, &replaced);
    EXPECT_EQ(buffer.substr(0, length), "\x83\xB7 and \x83\x9F\x83\x9F!");
    EXPECT_EQ(replaced, 0u);
}

} // namespace
