// Titles and texts for output.
#include "show.h"

#include "codepage.h"

// Stored bytes go out unchanged unless UTF-8 is asked for.
void AppendText(std::string& out, std::string_view text, bool utf8)
{
    if (utf8)
        AppendUtf8(out, text);
    else
        out.append(text);
}

void AppendTitle(std::string& out, std::string_view title, bool utf8)
{
    std::string line(title);
    for (char& c : line) {
        // Without the cast, a signed char of 0xE9 would be negative and turn into "?".
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    AppendText(out, line, utf8);
}
