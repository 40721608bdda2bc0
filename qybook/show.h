// Titles and texts as qybook prints them: in code page 1252 as stored, or in
// UTF-8 when asked; titles on one line.
#pragma once

#include <string>
#include <string_view>

// Appends the text, converted to UTF-8 when utf8 is set.
void AppendText(std::string& out, std::string_view text, bool utf8);
// Appends a title for a line of output: control characters show as "?".
void AppendTitle(std::string& out, std::string_view title, bool utf8);
