// A folder's identity is its device and inode; names are the bytes.
#include "folderwalk.h"

#include <sys/stat.h>

bool IdentifyFolder(const std::filesystem::path& path, FolderIdentity* identity)
{
    struct stat status;
    // stat follows links, so a link and its target give one identity, by which Import::Enter
    // notices a loop.
    if (stat(path.c_str(), &status) != 0)
        return false;
    *identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    return true;
}

bool FinalPath(const std::filesystem::path& path, std::filesystem::path* final)
{
    // Given an error code, canonical returns false here for a missing path instead of throwing.
    std::error_code error;
    *final = std::filesystem::canonical(path, error);
    return !error;
}

std::string EntryName(const std::filesystem::path& entry)
{
    return entry.filename().string();
}
