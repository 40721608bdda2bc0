// What qybook needs of the system beyond the standard library, one file for
// POSIX and one for Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Standard input and output carry bytes as they are (no text mode).
void UseBinaryStandardStreams();
bool StandardInputIsTerminal();
// Shows prompt on the terminal and reads one line without echoing it; false
// when there is no terminal or it ends.
bool ReadHiddenLine(const std::string& prompt, std::string* line);
// The size of an open file; false (errno set) when it has none, as a folder.
bool OpenFileSize(FILE* file, uint64_t* size);
// Creates path for writing, failing if it exists.
FILE* CreateNewFile(const std::string& path);
// Flushes file through to the disk; false when that fails.
bool SyncFile(FILE* file);
// Puts from in to's place in one step, replacing what was there; *reason
// says why not.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* reason);
