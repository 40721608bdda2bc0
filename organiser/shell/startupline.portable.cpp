// The start-up list names one book per line, each a full drive path.
#include "shell/startupline.h"

#define SHORTEST_LINE 7 // "C:\abc" and its line feed

bool TakeStartupLine(char* line, size_t length)
{
    // CR LF counts as the one line feed it stands for.
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n') {
        line[length - 2] = '\n';
        line[--length] = 0;
    }
    if (length < SHORTEST_LINE || line[1] != ':' || line[2] != '\\')
        return false;
    if (line[length - 1] == '\n')
        line[--length] = 0;
    if (length > STARTUP_PATH_LIMIT)
        return false;
    // No file name holds one; Ctrl-Z or a zero byte marks a damaged list.
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)line[i] < 0x20)
            return false;
    return true;
}

// One line, its line feed included, as far as it fits the buffer; returns
// the length of the whole line (0 at the end of the file), so that a longer
// one shows by a length of size or more.
static size_t ReadLine(FILE* list, char* line, size_t size)
{
    size_t length = 0;
    int c;
    while ((c = fgetc(list)) != EOF) {
        if (length < size - 1)
            line[length] = (char)c;
        ++length;
        if (c == '\n')
            break;
    }
    line[length < size - 1 ? length : size - 1] = 0;
    return length;
}

bool ReadStartupLines(FILE* list, void (*openBook)(const char* path, void* context), void* context)
{
    bool complete = true;
    char line[STARTUP_LINE_SIZE];
    for (size_t length; (length = ReadLine(list, line, sizeof line)) != 0;) {
        if (length >= sizeof line || !TakeStartupLine(line, length)) {
            complete = false;
            continue;
        }
        openBook(line, context);
    }
    return complete;
}
