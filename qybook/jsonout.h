// Writing JSON as the export streams it: strings of a code page converted to
// UTF-8 and escaped in one pass, so a large book costs little more than
// copying its texts.
#pragma once

#include <string>
#include <string_view>

#include "codepage.h"

// Each one-byte character's form inside a JSON string, at most six bytes.
struct JsonForms {
    char text[256][8];
    unsigned char length[256];
};

class JsonStrings {
  public:
    explicit JsonStrings(const CodePage& page);
    // Appends text of the code page as a JSON string in double quotes.
    void Append(std::string& out, std::string_view text) const;
    const CodePage& Page() const
    {
        return page_;
    }

  private:
    const CodePage& page_;
    JsonForms forms_ = {};
};
// Appends "key": with the key in plain ASCII.
void AppendJsonKey(std::string& out, const char* key);
