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
        line[length - 1] = 0;
    return true;
}

bool ReadStartupLines(FILE* list, void (*openBook)(const char* path, void* context), void* context)
{
    char line[STARTUP_LINE_SIZE];
    while (fgets(line, sizeof line, list)) {
        if (!TakeStartupLine(line))
            return false;
        openBook(line, context);
    }
    return true;
}
