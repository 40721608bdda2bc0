// JSON strings from 1252 text, through a table of what each byte becomes.
#include "jsonout.h"

#include "codepage.h"

#include <cstdint>
#include <cstring>

namespace {

// Each byte's form inside a JSON string, at most six characters.
struct JsonForms {
    char text[256][8];
    unsigned char length[256];
};

JsonForms MakeForms()
{
    JsonForms forms = {};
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
                form = ToUtf8(std::string(1, static_cast<char>(c)));
        }
        memcpy(forms.text[c], form.data(), form.size());
        forms.length[c] = static_cast<unsigned char>(form.size());
    }
    return forms;
}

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

void AppendJsonString(std::string& out, std::string_view text)
{
    static const JsonForms forms = MakeForms();
    constexpr size_t kPiece = 4096;
    char converted[kPiece * 6 + 8];
    out += '"';
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t done = 0; done < text.size(); done += kPiece) {
        size_t piece = text.size() - done < kPiece ? text.size() - done : kPiece;
        char* at = converted;
        for (size_t i = 0; i < piece;) {
            if (piece - i >= 8 && AllPlain(bytes + done + i)) {
                memcpy(at, bytes + done + i, 8);
                at += 8;
                i += 8;
                continue;
            }
            unsigned char c = bytes[done + i++];
            memcpy(at, forms.text[c], 8);
            at += forms.length[c];
        }
        out.append(converted, static_cast<size_t>(at - converted));
    }
    out += '"';
}

void AppendJsonKey(std::string& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}
