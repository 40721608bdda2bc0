// JSON strings from text of a code page, through a table of what each
// one-byte character becomes.
#include "jsonout.h"

#include "codepage.h"

#include <cstdint>
#include <cstring>

JsonStrings::JsonStrings(const CodePage& page) : page_(page)
{
    JsonForms& forms = forms_;
    static const char kHex[] = "0123456789abcdef";
    for (int c = 0; c < 256; c++) {
        std::string form;
        switch (c) {
        case '"':
            form = "\\\"";
            break;
        case '\\':
            form = "\\\\";
            break;
        case '\n':
            form = "\\n";
            break;
        case '\r':
            form = "\\r";
            break;
        case '\t':
            form = "\\t";
            break;
        default:
            if (c < 0x20)
                form = std::string("\\u00") + kHex[c >> 4] + kHex[c & 15];
            else
                form = page.ToUtf8(std::string(1, static_cast<char>(c)));
        }
        memcpy(forms.text[c], form.data(), form.size());
        forms.length[c] = static_cast<unsigned char>(form.size());
    }
}

namespace {

// True when none of the eight bytes at bytes needs a form of its own: none
// is below 0x20 or above 0x7F, a quote or a backslash. Eight at a time,
// since most text is such bytes.
bool AllPlain(const unsigned char* bytes)
{
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = kOnes * 0x80;
    auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    uint64_t control = (word - kOnes * 0x20) & ~word & kHighs; // a byte below 0x20
    return ((word & kHighs) | control | zeroByte(word ^ (kOnes * '"')) |
            zeroByte(word ^ (kOnes * '\\'))) == 0;
}

} // namespace

void JsonStrings::Append(std::string& out, std::string_view text) const
{
    constexpr size_t kPiece = 4096;
    char converted[kPiece * 6 + 16];
    const TextFold& characters = page_.Exact();
    out += '"';
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.size() - at < kPiece ? text.size() : at + kPiece;
        char* to = converted;
        while (at < end) {
            if (end - at >= 8 && AllPlain(bytes + at)) {
                memcpy(to, bytes + at, 8);
                to += 8;
                at += 8;
                continue;
            }
            unsigned char c = bytes[at];
            char32_t pair = at + 1 < text.size() && characters.lead[c]
                                ? page_.CharacterOf(bytes + at, 2)
                                : kNoCharacter;
            if (pair != kNoCharacter) {
                std::string form;
                AppendCharacter(form, pair);
                memcpy(to, form.data(), form.size());
                to += form.size();
                at += 2;
                continue;
            }
            // A lead byte that the next byte does not complete is its own.
            memcpy(to, forms_.text[c], 8);
            to += forms_.length[c];
            at++;
        }
        out.append(converted, static_cast<size_t>(to - converted));
    }
    out += '"';
}

void AppendJsonKey(std::string& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}
