// Expected texts built from a message's format.
#include "harness.h"

// Puts first and second in place of the first two %s; a third %s and other % signs are copied as
// they stand.
std::string Format(const char* format, const std::string& first, const std::string& second)
{
    const std::string* next[] = {&first, &second};
    size_t used = 0;
    std::string text;
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's' && used < 2) {
            text += *next[used++];
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}
