// A code page's tables, read from the system once per run, and the
// conversions to and from UTF-8 through them.
#include "codepage.h"

#include "codepagesystem.h"
#include "commands.h"
#include "failure.h"

#include <cstdio>

namespace {

constexpr int kKnown[] = {932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
// Where a byte with no character of its own goes when U+0080 to U+00FF is
// taken: a character of the byte's number in a private-use plane that no
// code page maps to (their own characters lie in U+E000 to U+F8FF).
constexpr char32_t kOwnBytes = 0xF0000;

struct UpperContext {
    const CodePage* page;
};

// The organiser's upper case of one character, through Unicode.
size_t UpperCaseThroughUnicode(const unsigned char* character, size_t size, unsigned char upper[2],
                               void* context)
{
    const CodePage& page = *static_cast<UpperContext*>(context)->page;
    char32_t c = page.CharacterOf(character, size);
    if (c == kNoCharacter)
        return 0;
    char32_t upperCase = UpperCharacter(c);
    char bytes[2] = {};
    size_t length = page.BytesOf(upperCase, bytes);
    upper[0] = static_cast<unsigned char>(bytes[0]);
    upper[1] = static_cast<unsigned char>(bytes[1]);
    if (length == 0 || page.CharacterOf(upper, length) != upperCase)
        return 0; // the code page has no such character of its own
    return length;
}

} // namespace

bool CodePage::Known(int number)
{
    for (int known : kKnown) {
        if (known == number)
            return true;
    }
    return false;
}

int CodePage::NumberOfName(std::string_view name)
{
    const std::string_view prefix = "windows-";
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    std::string digits(name.substr(prefix.size()));
    for (int known : kKnown) {
        if (std::to_string(known) == digits)
            return known;
    }
    return 0;
}

CodePage::CodePage(int number) : number_(number)
{
    if (!Known(number))
        Fail(kExitUsage, "",
             "code page " + std::to_string(number) +
                 " is not one qybook knows: 932, 936, 949, 950 or 1250 to 1258");
    ReadTables();
}

std::string CodePage::Name() const
{
    return "windows-" + std::to_string(number_);
}

void CodePage::ReadTables()
{
    SystemCodePage system(number_);
    if (!system.Usable())
        Fail(kExitUsage, "",
             "code page " + std::to_string(number_) + " cannot be converted on this system");
    IdentityFold(&exact_);
    bytes_.assign(0x10000, 0);
    auto own = [&](unsigned char byte) {
        return bytes_[byte] == 0 ? char32_t(byte) : kOwnBytes + byte;
    };
    auto keep = [&](char32_t c, unsigned char byte) {
        if (c < 0x10000)
            bytes_[c] = byte;
    };
    for (int byte = 1; byte < 256; byte++) {
        if (system.IsLeadByte(static_cast<unsigned char>(byte)))
            MarkLeadByte(&exact_, static_cast<unsigned char>(byte));
    }
    // The characters first, so that a byte without one takes a free place.
    for (int byte = 1; byte < 256; byte++) {
        unsigned char b = static_cast<unsigned char>(byte);
        single_[byte] = exact_.lead[byte] ? kNoCharacter : system.Character(&b, 1);
        if (single_[byte] != kNoCharacter && single_[byte] < 0x10000 && !bytes_[single_[byte]])
            bytes_[single_[byte]] = static_cast<uint16_t>(byte);
    }
    if (exact_.doubleByte) {
        pairs_.assign(0x10000, kNoCharacter);
        for (int lead = 1; lead < 256; lead++) {
            if (!exact_.lead[lead])
                continue;
            for (int trail = 1; trail < 256; trail++) {
                unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)};
                char32_t c = system.Character(pair, 2);
                uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
                pairs_[code] = c;
                if (c != kNoCharacter && c < 0x10000 && !bytes_[c])
                    bytes_[c] = code;
            }
        }
    }
    single_[0] = 0;
    own_[0] = 0;
    for (int byte = 1; byte < 256; byte++) {
        own_[byte] = single_[byte];
        if (single_[byte] == kNoCharacter) {
            own_[byte] = own(static_cast<unsigned char>(byte));
            keep(own_[byte], static_cast<unsigned char>(byte));
        }
    }
    upper_ = exact_;
    UpperContext context{this};
    FoldUpperCase(&upper_, UpperCaseThroughUnicode, &context);
}

void CodePage::AppendUtf8(std::string& out, std::string_view text) const
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t at = 0;
    while (at < text.size()) {
        size_t plain = at; // a run of ASCII goes over in one piece
        while (plain < text.size() && bytes[plain] < 0x80)
            plain++;
        out.append(text.data() + at, plain - at);
        if (plain == text.size())
            return;
        unsigned char byte = bytes[plain];
        char32_t c = kNoCharacter;
        if (exact_.lead[byte] && plain + 1 < text.size())
            c = pairs_[static_cast<size_t>(byte) << 8 | bytes[plain + 1]];
        if (c != kNoCharacter) {
            at = plain + 2;
        } else {
            c = own_[byte]; // a lead byte without a trail byte it takes is its own
            at = plain + 1;
        }
        AppendCharacter(out, c);
    }
}

std::string CodePage::ToUtf8(std::string_view text) const
{
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

char32_t CodePage::CharacterOf(const unsigned char* bytes, size_t size) const
{
    if (size == 2)
        return exact_.lead[bytes[0]] ? pairs_[static_cast<size_t>(bytes[0]) << 8 | bytes[1]]
                                     : kNoCharacter;
    return single_[bytes[0]];
}

size_t CodePage::BytesOf(char32_t character, char out[2]) const
{
    if (character == 0) {
        out[0] = 0;
        return 1;
    }
    if (character > kOwnBytes && character <= kOwnBytes + 0xFF) {
        out[0] = static_cast<char>(character - kOwnBytes);
        return 1;
    }
    uint16_t code = character < 0x10000 ? bytes_[character] : 0;
    if (code == 0)
        return 0;
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code);
    return 2;
}

bool CodePage::FromUtf8Replacing(std::string_view utf8, std::string* text,
                                 std::vector<char32_t>* missing, size_t* badAt) const
{
    text->clear();
    text->reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            *text += utf8[at++];
            continue;
        }
        Utf8Character decoded = DecodeUtf8At(utf8, at);
        if (decoded.length == 0) {
            *badAt = at;
            return false;
        }
        char bytes[2];
        size_t length = BytesOf(decoded.character, bytes);
        if (length == 0) {
            if (!missing) {
                *badAt = at;
                return false;
            }
            missing->push_back(decoded.character);
            bytes[0] = '?';
            length = 1;
        }
        text->append(bytes, length);
        at += decoded.length;
    }
    return true;
}

bool CodePage::FromUtf8(std::string_view utf8, std::string* text, size_t* badAt) const
{
    return FromUtf8Replacing(utf8, text, nullptr, badAt);
}

std::string CodePage::ArgumentText(std::string_view given) const
{
    std::string text;
    size_t badAt;
    if (FromUtf8(given, &text, &badAt))
        return text;
    return std::string(given);
}

int DefaultCodePage()
{
    return SystemDefaultCodePage();
}

CodePage CodePageOf(const CommonOptions& common)
{
    return CodePage(common.codePage ? common.codePage : DefaultCodePage());
}

void AppendCharacter(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Character DecodeUtf8At(std::string_view text, size_t at)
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

std::string CharacterName(char32_t character)
{
    char name[16];
    snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}
