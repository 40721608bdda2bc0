// The version store's files in memory, for the store's tests: a kill can be
// made to come at any change the store makes, and a write it cuts leaves
// half its bytes behind, as a process killed mid-write does.
#pragma once

#include "books/versionstore.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>

// Thrown where the process would have died.
struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed") {}
};

// A changing call checks first whether it applies, then asks Dies(), then touches the maps. A
// refused call, such as a Rename of a missing file, is therefore not counted and cannot be the
// point of death.
class MemoryFiles : public VersionFiles {
  public:
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    // The change (counted from 0) at which the process dies; -1: none.
    long killAt = -1;
    // Also counts the change that dies. A run with killAt at -1 that ends with changes at 7 has
    // the points 0 to 6 to try.
    long changes = 0;

    bool List(const std::string& folder, std::vector<std::string>* names) override
    {
        names->clear();
        // The slash keeps folder "a" from matching "ab/x".
        std::string prefix = folder + "/";
        std::set<std::string> seen;
        for (const auto& [path, bytes] : files) {
            // Takes one level only: "a/b/c" listed under "a" gives "b", and the set folds several
            // files below "b" into one name.
            if (path.compare(0, prefix.size(), prefix) == 0)
                seen.insert(
                    path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size()));
        }
        // Folders with no file in them show up only here. Those nested deeper are left out.
        for (const std::string& inner : folders) {
            if (inner.compare(0, prefix.size(), prefix) == 0 &&
                inner.find('/', prefix.size()) == std::string::npos)
                seen.insert(inner.substr(prefix.size()));
        }
        names->assign(seen.begin(), seen.end());
        return true;
    }
    bool Read(const std::string& path, std::string* bytes) override
    {
        auto found = files.find(path);
        if (found == files.end())
            return false;
        *bytes = found->second;
        return true;
    }
    bool ReadAt(const std::string& path, uint64_t offset, size_t length,
                std::string* bytes) override
    {
        auto found = files.find(path);
        // A range reaching past the end is refused whole: offset 8 and length 4 in a 10-byte file
        // give false, with bytes untouched.
        if (found == files.end() || offset + length > found->second.size())
            return false;
        *bytes = found->second.substr(offset, length);
        return true;
    }
    bool WriteNew(const std::string& path, std::string_view bytes) override
    {
        if (files.count(path))
            return false;
        if (Dies()) {
            // Five bytes leave two. The path now exists, so a later WriteNew to it returns false.
            files[path] = std::string(bytes.substr(0, bytes.size() / 2));
            throw Killed();
        }
        files[path] = std::string(bytes);
        return true;
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        if (!files.count(from))
            return false;
        // A rename is all or nothing: death here leaves both names as they were.
        if (Dies())
            throw Killed();
        // A file already at the new name is replaced.
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool Remove(const std::string& path) override
    {
        if (!files.count(path))
            return false;
        if (Dies())
            throw Killed();
        files.erase(path);
        return true;
    }
    bool Size(const std::string& path, uint64_t* size) override
    {
        auto found = files.find(path);
        if (found == files.end())
            return false;
        *size = found->second.size();
        return true;
    }
    bool MakeFolder(const std::string& path) override
    {
        if (folders.count(path))
            return true;
        if (Dies())
            throw Killed();
        folders.insert(path);
        return true;
    }

  private:
    bool Dies()
    {
        // Compares the count before raising it, so killAt 0 dies at the first change. Afterwards
        // the count is past killAt, and the same object can serve a store reopened after the
        // death.
        return changes++ == killAt;
    }
};
