// Web and mail links told from every other text by how they begin.
#include "shell/linktarget.h"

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

bool BeginsWith(const char* text, const char* start)
{
    for (; *start; ++text, ++start)
        if (Lower(*text) != *start)
            return false;
    return true;
}

} // namespace

const char* LinkPrefix(const char* text)
{
    for (const LinkStart& entry : kLinkStarts)
        if (BeginsWith(text, entry.start))
            return entry.prefix;
    return nullptr;
}
