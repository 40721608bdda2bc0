// A note's lines, and line breaks brought to CR LF pairs.
#include "editor/lineends.h"

// Both functions make one forward pass and step over a CR LF pair as a unit; a lone CR or LF is a
// break only in the first.
size_t WithCrLfBreaks(const unsigned char* text, size_t length, unsigned char* out)
{
    size_t written = 0;
    for (size_t at = 0; at < length; ++at) {
        unsigned char byte = text[at];
        if (byte != '\r' && byte != '\n') {
            if (out)
                out[written] = byte;
            written++;
            continue;
        }
        if (byte == '\r' && at + 1 < length && text[at + 1] == '\n')
            at++; // a pair already
        if (out) {
            out[written] = '\r';
            out[written + 1] = '\n';
        }
        written += 2;
    }
    return written;
}

NoteLine NoteLineAt(const char* text, size_t length, size_t offset)
{
    NoteLine line = {1, 1, 0};
    // The test adds to at because length - 1 would wrap round for an empty text.
    for (size_t at = 0; at + 1 < length; ++at) {
        if (text[at] != '\r' || text[at + 1] != '\n')
            continue;
        line.count++;
        if (at + 2 <= offset) {
            line.number++;
            line.start = at + 2;
        }
        at++;
    }
    return line;
}
