// The start-up list names one book per line, each a full drive path.
#include "shell/startupline.h"

#include <cstring>

#define SHORTEST_LINE 7 // "C:\abc" and its line feed

bool TakeStartupLine(char* line)
{
    size_t length = strlen(line);
    if (length < SHORTEST_LINE || line[1] != ':' || line[2] != '\\')
        return false;
    if (line[length - 1] == '\n')
        line[--length] = 0;
    return length <= STARTUP_PATH_LIMIT;
}

// The rest of a line that did not fit the buffer.
static void SkipRestOfLine(FILE* list)
{
    int c;
    do
        c = fgetc(list);
    while (c != EOF && c != '\n');
}

bool ReadStartupLines(FILE* list, void (*openBook)(const char* path, void* context), void* context)
{
    bool complete = true;
    char line[STARTUP_LINE_SIZE];
    while (fgets(line, sizeof line, list)) {
        size_t length = strlen(line);
        // A line that fills the buffer is longer than any path and is
        // rejected below; its rest must not read as a line of its own.
        if (length == sizeof line - 1 && line[length - 1] != '\n')
            SkipRestOfLine(list);
        if (!TakeStartupLine(line)) {
            complete = false;
            continue;
        }
        openBook(line, context);
    }
    return complete;
}
