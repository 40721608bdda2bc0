// Web and mail links told from every other text by how they begin, and
// kept to what the shell can take.
#include "shell/linktarget.h"

#include <cstring>

namespace {

struct LinkStart {
    const char* start; // lower case
    const char* prefix;
};

const LinkStart kLinkStarts[] = {
    {"http://", ""}, {"https://", ""}, {"ftp://", ""}, {"mailto:", ""}, {"www.", "http://"},
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool BeginsWith(const char* text, size_t length, const char* start)
{
    size_t count = strlen(start);
    if (length < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (Lower(text[i]) != start[i])
            return false;
    return true;
}

// What goes in front of the text when it is handed to the shell, NULL for
// a text that is not opened at all.
const char* LinkPrefix(const char* text, size_t length)
{
    for (const LinkStart& entry : kLinkStarts)
        if (BeginsWith(text, length, entry.start))
            return entry.prefix;
    return nullptr;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f');
}

// A text that begins like an address and has more than that beginning.
bool IsFullAddress(const char* text, size_t length)
{
    for (const LinkStart& entry : kLinkStarts)
        if (BeginsWith(text, length, entry.start) && length > strlen(entry.start))
            return true;
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where an address in a sentence ends: "see <http://x>" or "\"http://x\"".
bool EndsRun(char c)
{
    return IsBlank(c) || c == '"' || c == '\'' || c == '<' || c == '>';
}

// A quote splits the handler's command line into more arguments, a blank
// ends the address there, and a control character belongs to no address.
bool FitsCommandLine(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '"')
            return false;
    }
    return true;
}

// The shell reads %NAME% as the value of NAME; an escape such as %20 it
// leaves alone.
bool EscapesOnly(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '%' &&
            (length - i < 3 || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])))
            return false;
    return true;
}

} // namespace

size_t LinkRunAt(const char* line, size_t length, size_t caret, size_t* runLength)
{
    size_t start = caret < length ? caret : length;
    size_t end = start;
    while (start > 0 && !EndsRun(line[start - 1]))
        --start;
    while (end < length && !EndsRun(line[end]))
        ++end;
    *runLength = end - start;
    return start;
}

LinkVerdict ShellLinkVerdict(const char* text, size_t length, char* link)
{
    while (length > 0 && IsBlank(*text)) {
        ++text;
        --length;
    }
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    const char* prefix = LinkPrefix(text, length);
    if (!prefix)
        return LINK_NONE;
    size_t prefixLength = strlen(prefix);
    if (!FitsCommandLine(text, length) || !EscapesOnly(text, length) ||
        prefixLength + length > LINK_LENGTH_LIMIT)
        return LINK_UNSAFE;
    memcpy(link, prefix, prefixLength);
    memcpy(link + prefixLength, text, length);
    link[prefixLength + length] = 0;
    return LINK_OPENED;
}

bool MakeShellLink(const char* text, size_t length, char* link)
{
    return ShellLinkVerdict(text, length, link) == LINK_OPENED;
}

LinkVerdict ChooseLineLink(const char* line, size_t length, size_t start, size_t end, bool selected,
                           char* link)
{
    if (selected)
        return ShellLinkVerdict(line + start, end - start, link);
    size_t count = 0;
    size_t from = LinkRunAt(line, length, start, &count);
    if (LinkPrefix(line + from, count))
        return ShellLinkVerdict(line + from, count, link);
    for (size_t at = 0; at < length;) {
        size_t runEnd = at;
        while (runEnd < length && !EndsRun(line[runEnd]))
            ++runEnd;
        if (IsFullAddress(line + at, runEnd - at))
            return ShellLinkVerdict(line + at, runEnd - at, link);
        at = runEnd > at ? runEnd : at + 1;
    }
    return LINK_NONE;
}
