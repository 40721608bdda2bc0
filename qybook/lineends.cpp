// Finding and changing the line ends of a text.
#include "lineends.h"

namespace {

struct Named {
    LineEnds form;
    const char* name;
};
constexpr Named kNames[] = {{LineEnds::Lf, "lf"},
                            {LineEnds::CrLf, "crlf"},
                            {LineEnds::Cr, "cr"},
                            {LineEnds::Mixed, "mixed"}};

} // namespace

LineEnds LineEndsOf(std::string_view text)
{
    // None stands for "no line end seen yet" during the scan, and is the answer if none turns up.
    LineEnds found = LineEnds::None;
    for (size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n", at + 1)) {
        LineEnds here = LineEnds::Lf;
        if (text[at] == '\r') {
            here = at + 1 < text.size() && text[at + 1] == '\n' ? LineEnds::CrLf : LineEnds::Cr;
            // Steps onto the LF of a CR LF, so that the next search starts after the pair and does
            // not count its LF as a line end of its own.
            at += here == LineEnds::CrLf ? 1 : 0;
        }
        // The first line end that differs settles it: "a\r\nb\n" is CrLf, then Lf, hence Mixed.
        if (found != LineEnds::None && found != here)
            return LineEnds::Mixed;
        found = here;
    }
    return found;
}

const char* LineEndsName(LineEnds form)
{
    for (const Named& named : kNames) {
        if (named.form == form)
            return named.name;
    }
    return "";
}

LineEnds LineEndsNamed(std::string_view name)
{
    for (const Named& named : kNames) {
        if (name == named.name)
            return named.form;
    }
    return LineEnds::None;
}

std::string WithLineEnds(std::string_view text, LineEnds form)
{
    const char* end = form == LineEnds::Lf ? "\n" : form == LineEnds::CrLf ? "\r\n" : "\r";
    // The choice above falls to "\r" for None and Mixed too, so they must leave here before it is
    // used.
    if (form != LineEnds::Lf && form != LineEnds::CrLf && form != LineEnds::Cr)
        return std::string(text);
    std::string out;
    // Room for growth from LF to CR LF at one line end in 32 bytes; with shorter lines the string
    // grows by itself.
    out.reserve(text.size() + text.size() / 32);
    size_t from = 0;
    for (size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n", from)) {
        out.append(text.substr(from, at - from));
        out += end;
        // A CR LF is passed over as one line end, so it becomes one new end and not two.
        from = at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
    }
    out.append(text.substr(from));
    return out;
}
