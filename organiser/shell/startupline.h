// Reading the start-up book list: which lines name a book, and the walk over
// the lines of the open list. Platform-free.
#pragma once

#include <cstddef>
#include <cstdio>

#define STARTUP_PATH_LIMIT 259 // MAX_PATH less its terminator
// A whole line of the longest path: its characters, CR LF and the
// terminator, and one more so that a longer line shows as one.
#define STARTUP_LINE_SIZE (STARTUP_PATH_LIMIT + 4)

// True when the line (its length bytes as the file holds them, its line
// break included) starts like a drive path such as C:\, has at least 7
// characters with the line break counted as one, holds no control
// character and a path of at most STARTUP_PATH_LIMIT; the line break (LF or
// CR LF) is then removed in place.
bool TakeStartupLine(char* line, size_t length);

// Reads the list, opened as bytes, line by line and hands each accepted path
// to openBook. A rejected line (a blank, a network path, junk, a control
// character such as Ctrl-Z, a line too long for a path) is skipped and the
// reading goes on. True when every line was accepted.
bool ReadStartupLines(FILE* list, void (*openBook)(const char* path, void* context), void* context);
