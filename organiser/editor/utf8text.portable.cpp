// Telling UTF-8 text from code page text, and converting it character by
// character.
#include "editor/utf8text.h"

// Tells UTF-8 from other text and rewrites it in the code page, both through one decoder that
// steps from character to character. The test gives up at the first malformed sequence, while the
// conversion puts a question mark there and goes on. The conversion does not skip a byte-order
// mark: bytes that still hold one yield the character U+FEFF.
static const unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The character that starts at bytes[at], and its length in bytes; 0 when no
// well-formed UTF-8 character starts there (a stray continuation byte, a
// sequence cut short, an overlong form, a surrogate, or beyond U+10FFFF).
static size_t DecodeCharacter(const unsigned char* bytes, size_t size, size_t at,
                              uint32_t* character)
{
    unsigned char lead = bytes[at];
    struct Form {
        unsigned char mask, pattern;
        size_t length;
        uint32_t smallest;
    };
    static const Form forms[] = {{0x80, 0x00, 1, 0x0},
                                 {0xE0, 0xC0, 2, 0x80},
                                 {0xF0, 0xE0, 3, 0x800},
                                 {0xF8, 0xF0, 4, 0x10000}};
    for (const Form& form : forms) {
        if ((lead & form.mask) != form.pattern)
            continue;
        // Both callers keep at below size, so this subtraction cannot wrap round.
        if (size - at < form.length)
            return 0;
        uint32_t value = lead & static_cast<unsigned char>(~form.mask);
        for (size_t k = 1; k < form.length; ++k) {
            unsigned char next = bytes[at + k];
            if ((next & 0xC0) != 0x80)
                return 0;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // The smallest value of the form rules out overlong spellings: C0 80 decodes to 0, below
        // 0x80.
        if (value < form.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        *character = value;
        return form.length;
    }
    return 0;
}

bool IsUtf8Text(const unsigned char* bytes, size_t size, size_t* bomLength)
{
    *bomLength = 0;
    // The mark alone decides; the bytes after it are not checked.
    if (size >= sizeof ByteOrderMark && bytes[0] == ByteOrderMark[0] &&
        bytes[1] == ByteOrderMark[1] && bytes[2] == ByteOrderMark[2]) {
        *bomLength = sizeof ByteOrderMark;
        return true;
    }
    bool wide = false;
    for (size_t at = 0; at < size;) {
        uint32_t character;
        size_t length = DecodeCharacter(bytes, size, at, &character);
        if (length == 0)
            return false;
        wide = wide || length > 1;
        at += length;
    }
    // Empty text and pure ASCII end here as false.
    return wide;
}

size_t Utf8ToCodePage(const unsigned char* bytes, size_t size, CodePageEncoder encode,
                      unsigned char* out, size_t* replaced)
{
    size_t written = 0;
    *replaced = 0;
    for (size_t at = 0; at < size;) {
        uint32_t character = 0;
        size_t length = DecodeCharacter(bytes, size, at, &character);
        unsigned char encoded[2];
        size_t count = 0;
        if (length == 1) {
            encoded[0] = static_cast<unsigned char>(character);
            count = 1;
        } else if (length > 1) {
            count = encode(character, encoded);
        }
        if (count == 0) {
            encoded[0] = '?';
            count = 1;
            ++*replaced;
        }
        // After a bad byte only that byte is passed, so E2 41 becomes "?A".
        at += length ? length : 1;
        // One byte read writes one, and two written need at least two read, so writing in place
        // never overtakes reading.
        for (size_t k = 0; k < count; ++k)
            out[written++] = encoded[k];
    }
    return written;
}
