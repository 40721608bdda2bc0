// A code page through iconv's tables, upper case through the C library's
// Unicode tables (the C.UTF-8 locale's).
#include "codepagesystem.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <wctype.h>

SystemCodePage::SystemCodePage(int number) : number_(number)
{
    // UTF-32LE makes iconv write no byte order mark, so the output can be read directly as
    // char32_t values on a little-endian machine.
    std::string name = "CP" + std::to_string(number);
    iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    // iconv_open reports failure as -1, not null; it is stored as null so that Usable and the
    // destructor need only test the pointer.
    converter_ = converter == reinterpret_cast<iconv_t>(-1) ? nullptr : converter;
}

SystemCodePage::~SystemCodePage()
{
    if (converter_)
        iconv_close(static_cast<iconv_t>(converter_));
}

bool SystemCodePage::Usable() const
{
    return converter_ != nullptr;
}

namespace {

// Converts size bytes whole; errno tells why not.
bool Convert(iconv_t converter, const unsigned char* bytes, size_t size, char32_t* out,
             size_t* count)
{
    // Returns the converter to its initial state, since an earlier call that failed midway may
    // have left something behind.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), size == 2 ? static_cast<char>(bytes[1]) : '\0'};
    char* from = in;
    size_t left = size;
    char* to = reinterpret_cast<char*>(out);
    // Callers must pass an array of four: this is the room iconv is told it has.
    size_t room = 4 * sizeof(char32_t);
    if (iconv(converter, &from, &left, &to, &room) == static_cast<size_t>(-1))
        return false;
    // A character some code pages hold back, waiting for what may combine
    // with it.
    if (iconv(converter, nullptr, nullptr, &to, &room) == static_cast<size_t>(-1))
        return false;
    *count = (4 * sizeof(char32_t) - room) / sizeof(char32_t);
    return true;
}

} // namespace

bool SystemCodePage::IsLeadByte(unsigned char byte) const
{
    if (number_ < 932 || number_ > 950 || byte < 0x80)
        return false;
    char32_t out[4];
    size_t count;
    // iconv sets EINVAL when the input ends inside a character and EILSEQ when the byte is not
    // valid at all, so only the first means a lead byte. errno is read right after the failed
    // call, before anything can change it.
    return !Convert(static_cast<iconv_t>(converter_), &byte, 1, out, &count) && errno == EINVAL;
}

char32_t SystemCodePage::Character(const unsigned char* bytes, size_t size) const
{
    char32_t out[4];
    size_t count;
    // A lead byte given alone fails as incomplete, and a sequence that yields two characters is
    // refused because the result holds one.
    if (!Convert(static_cast<iconv_t>(converter_), bytes, size, out, &count) || count != 1)
        return kNoCharacter;
    return out[0];
}

char32_t UpperCharacter(char32_t character)
{
    // Opened at the first call and kept for the life of the process; where the system lacks this
    // locale, characters come back unchanged.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (!unicode)
        return character;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(character), unicode));
}

int SystemDefaultCodePage()
{
    return 1252;
}

int OutputCodePage()
{
    // The empty name takes the locale from the environment without changing the program's own
    // global locale.
    static const locale_t chosen = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!chosen)
        return 0;
    const char* charset = nl_langinfo_l(CODESET, chosen);
    return strcmp(charset, "UTF-8") == 0 ? kUtf8CodePage : 0;
}
