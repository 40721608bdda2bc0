// Reading the start-up book list: which lines name a book, and the walk over
// the lines of the open list. Platform-free.
#pragma once

#include <cstdio>

#define STARTUP_LINE_SIZE 260 // lines are read at most 259 characters at a time

// True when the line, as fgets delivered it (its line feed included), starts
// like a drive path such as C:\ and has at least 7 characters; a trailing
// line feed is then removed in place.
bool TakeStartupLine(char* line);

// Reads the list line by line and hands each accepted path to openBook.
// True at the end of the file, false at the first rejected line (that line
// and every line after it are ignored).
bool ReadStartupLines(FILE* list, void (*openBook)(const char* path, void* context), void* context);
