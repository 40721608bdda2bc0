// Code page 1252 to and from UTF-8, and its upper-case table.
#include "codepage.h"

namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1, byte n being U+00nn.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharacterOf(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The byte of a character, or -1 when 1252 has none.
int ByteOf(char32_t character)
{
    for (int i = 0; i < 32; i++) {
        if (kHighControls[i] == character)
            return 0x80 + i;
    }
    if (character < 0x80 || (character >= 0xA0 && character < 0x100))
        return static_cast<int>(character);
    return -1;
}

void AppendCharacter(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One UTF-8 sequence at text[at]: its character and length, or length 0 when
// the bytes there are no well-formed sequence.
struct Decoded {
    char32_t character;
    size_t length;
};
Decoded DecodeAt(std::string_view text, size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead >= 0xF5 || text.size() - at < length)
        return {0, 0};
    char32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = c << 6 | (next & 0x3F);
    }
    static const char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return {0, 0};
    return {c, length};
}

} // namespace

void AppendUtf8(std::string& out, std::string_view text)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t plain = at; // a run of ASCII goes over in one piece
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80)
            plain++;
        out.append(text.data() + at, plain - at);
        if (plain == text.size())
            return;
        AppendCharacter(out, CharacterOf(static_cast<unsigned char>(text[plain])));
        at = plain + 1;
    }
}

std::string ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

bool FromUtf8(std::string_view utf8, std::string* text, size_t* badAt)
{
    text->clear();
    text->reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        Decoded decoded = DecodeAt(utf8, at);
        int byte = decoded.length == 0 ? -1 : ByteOf(decoded.character);
        if (byte < 0) {
            *badAt = at;
            return false;
        }
        *text += static_cast<char>(byte);
        at += decoded.length;
    }
    return true;
}

std::string ArgumentText(std::string_view given)
{
    std::string text;
    size_t badAt;
    if (FromUtf8(given, &text, &badAt))
        return text;
    return std::string(given);
}

void UpperFold1252(unsigned char fold[256])
{
    for (int c = 0; c < 256; c++) {
        bool lowerLatin = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        fold[c] = static_cast<unsigned char>(lowerLatin ? c - 0x20 : c);
    }
    fold[0x9A] = 0x8A; // š Š
    fold[0x9C] = 0x8C; // œ Œ
    fold[0x9E] = 0x8E; // ž Ž
    fold[0xFF] = 0x9F; // ÿ Ÿ
}
