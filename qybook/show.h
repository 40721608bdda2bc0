// Titles and texts as qybook prints them: in UTF-8 when the locale's
// character set is UTF-8 or --utf8 asks, in the console's code page on a
// Windows console, and as the book stores them with --raw or anywhere else;
// titles on one line.
#pragma once

#include "codepage.h"

#include <memory>
#include <string>
#include <string_view>

struct CommonOptions;

class Shown {
  public:
    Shown(const CodePage& page, const CommonOptions& common);

    // Appends the text in the form of the output.
    void AppendText(std::string& out, std::string_view text) const;
    // Appends a title for a line of output: control characters show as "?".
    void AppendTitle(std::string& out, std::string_view title) const;

  private:
    const CodePage& page_;
    bool utf8_ = false;
    std::unique_ptr<CodePage> console_; // a console of another code page
};
