// Writing JSON as the export streams it: strings of 1252 text converted to
// UTF-8 and escaped in one pass, so a large book costs little more than
// copying its texts.
#pragma once

#include <string>
#include <string_view>

// Appends text (code page 1252) as a JSON string in double quotes.
void AppendJsonString(std::string& out, std::string_view text);
// Appends "key": with the key in plain ASCII.
void AppendJsonKey(std::string& out, const char* key);
