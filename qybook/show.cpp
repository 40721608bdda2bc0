// Titles and texts for output.
#include "show.h"

#include "commands.h"

// Settles once, on construction, which of three ways text takes to the output: unchanged, as
// UTF-8, or through UTF-8 into another code page. AppendText follows that choice, and titles pass
// through it too. The page is held by reference and must outlive the object.
Shown::Shown(const CodePage& page, const CommonOptions& common) : page_(page)
{
    if (common.raw)
        return;
    int output = common.utf8 ? kUtf8CodePage : OutputCodePage();
    utf8_ = output == kUtf8CodePage;
    if (output != 0 && !utf8_ && output != page.Number() && CodePage::Known(output))
        console_ = std::make_unique<CodePage>(output);
}

void Shown::AppendText(std::string& out, std::string_view text) const
{
    if (!utf8_ && !console_) {
        out.append(text);
        return;
    }
    std::string utf8 = page_.ToUtf8(text);
    if (utf8_) {
        out += utf8;
        return;
    }
    std::string converted;
    std::vector<char32_t> missing;
    size_t badAt;
    console_->FromUtf8Replacing(utf8, &converted, &missing, &badAt);
    out += converted;
}

void Shown::AppendTitle(std::string& out, std::string_view title) const
{
    std::string line(title);
    for (char& c : line) {
        // Without the cast, bytes from 0x80 up could be negative and be taken for control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    AppendText(out, line);
}
