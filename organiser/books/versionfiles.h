// The version store's files on Windows: the store's folder in the user's
// local application data, and its files through the system's calls. Used
// by the organiser and by qybook.exe, so both find the same store.
#pragma once

#include "books/versionstore.h"
#include "platform/platform.h"

// %LOCALAPPDATA%: the user's own folder on this machine, which holds the
// recovery copies and the versions; false when it cannot be had.
bool LocalDataFolder(char folder[MAX_PATH]);
// %LOCALAPPDATA%\Quillory\Versions: the user's own, on this machine, beside
// the recovery copies; not roamed, since a version may be as big as a book.
// False when the folder's name cannot be had or is too long.
bool VersionStoreFolder(char folder[MAX_PATH]);

class WindowsVersionFiles : public VersionFiles {
  public:
    explicit WindowsVersionFiles(const char* root) : root_(root) {}
    bool List(const std::string& folder, std::vector<std::string>* names) override;
    bool Read(const std::string& path, std::string* bytes) override;
    bool ReadAt(const std::string& path, uint64_t offset, size_t length,
                std::string* bytes) override;
    bool WriteNew(const std::string& path, std::string_view bytes) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool Size(const std::string& path, uint64_t* size) override;
    bool MakeFolder(const std::string& path) override;
    // The full path; false when it would not fit in MAX_PATH.
    bool FullPath(const std::string& path, std::string* full) const;

  private:
    std::string root_;
};
