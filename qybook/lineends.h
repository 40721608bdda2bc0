// The line ends of a text: the book holds CR LF, as the organiser's text box
// needs; files written on Linux or macOS hold LF.
#pragma once

#include <string>
#include <string_view>

enum class LineEnds { None, Lf, CrLf, Cr, Mixed };

LineEnds LineEndsOf(std::string_view text);
// "lf", "crlf", "cr", "mixed"; "" for a text without a line end.
const char* LineEndsName(LineEnds form);
// The form a name gives; None for another name.
LineEnds LineEndsNamed(std::string_view name);
// The text with every CR LF, lone CR and lone LF made the form's (Lf, CrLf
// or Cr); any other form leaves the text as it is.
std::string WithLineEnds(std::string_view text, LineEnds form);
