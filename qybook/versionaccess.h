// How qybook reaches the organiser's store of earlier versions: its files
// through the system's calls, where it lies, and the names and times it
// keys and shows versions by. One file for POSIX, one for Windows.
#pragma once

#include "books/versionstore.h"

#include <memory>
#include <string>

// The store at folder; "" is the organiser's own store, which only the
// Windows build knows (%LOCALAPPDATA%\Quillory\Versions). Fails with
// kExitUsage when no store is named and none is known.
std::unique_ptr<VersionFiles> OpenVersionFiles(const std::string& folder);
// The path the organiser keys a book's versions by: the book's full path.
std::string StoreBookPath(const std::string& book);
// A time of the store (FILETIME units, UTC) in local time, "2004-01-05 09:07:30".
std::string VersionTimeText(uint64_t time);
