// JSON strings from 1252 text.
#include "jsonout.h"

#include "codepage.h"

namespace {

// Bytes that go into a JSON string as they are: printable ASCII but the
// quote and the backslash.
bool Plain(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

void AppendEscape(std::string& out, unsigned char c)
{
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    }
    if (c < 0x20) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        return;
    }
    AppendUtf8(out, std::string_view(reinterpret_cast<const char*>(&c), 1));
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t at = 0;
    while (at < text.size()) {
        size_t plain = at;
        while (plain < text.size() && Plain(bytes[plain]))
            plain++;
        out.append(text.data() + at, plain - at);
        if (plain == text.size())
            break;
        AppendEscape(out, bytes[plain]);
        at = plain + 1;
    }
    out += '"';
}

void AppendJsonKey(std::string& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}
