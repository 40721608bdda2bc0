// Writing what qybook makes: a file written whole into a new file beside its
// place and then renamed into it, so that the old file stays whole until the
// new one is; new files of an export; standard output.
#pragma once

#include "book.h"

#include <cstdio>
#include <string>
#include <string_view>

// A file written into a new file beside its place, which Commit renames into
// it. Fails with kExitCannotWrite when path exists (unless replace is set) or
// the file cannot be written; path is then as it was, and the new file goes.
class SafeFile {
  public:
    SafeFile(const std::string& path, bool replace);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    void Write(std::string_view bytes);
    void Commit();

  private:
    [[noreturn]] void Abandon(const std::string& reason);

    std::string path_;
    std::string temporary_;
    FILE* file_;
};

// The same for bytes at hand.
void WriteFileSafely(const std::string& path, std::string_view bytes, bool replace);
void WriteBookSafely(const std::string& path, const Book& book, const PasswordKey& key,
                     bool replace);
// Fails with kExitCannotWrite when path exists and replace is not set.
void RefuseExisting(const std::string& path, bool replace);
void WriteOut(std::string_view bytes);
// Writes out and empties it once it holds 64 KB, for output made line by line.
void WriteOutWhenFull(std::string& out);
// Fails with kExitCannotWrite when to names the same file as from.
void RefuseSameFile(const std::string& from, const std::string& to);
