// The version store's files on POSIX systems, for the native qybook: a
// store must be named (--store), since only Windows has the organiser's.
#include "versionaccess.h"

#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries out the store's file operations with POSIX calls, on paths relative to one root folder.
// Failures come back as false, and it is left to the caller to act on them. Reads and writes loop
// until all bytes are through, since one call may move fewer than asked. The functions after the
// class open such a store and supply the book path and time text that go with it.
class PosixVersionFiles : public VersionFiles {
  public:
    explicit PosixVersionFiles(std::string root) : root_(std::move(root)) {}

    bool List(const std::string& folder, std::vector<std::string>* names) override
    {
        names->clear();
        std::error_code error;
        std::filesystem::directory_iterator entries(Full(folder), error);
        // A folder that does not exist lists as empty and succeeds; other errors, such as a
        // refused permission, fail.
        if (error)
            return error == std::errc::no_such_file_or_directory;
        for (const auto& entry : entries)
            names->push_back(entry.path().filename().string());
        return true;
    }
    bool Read(const std::string& path, std::string* bytes) override
    {
        uint64_t size = 0;
        return Size(path, &size) && ReadAt(path, 0, size_t(size), bytes);
    }
    bool ReadAt(const std::string& path, uint64_t offset, size_t length,
                std::string* bytes) override
    {
        int fd = open(Full(path).c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        bytes->resize(length);
        size_t done = 0;
        while (done < length) {
            // Zero means the end of the file, so a range reaching past it ends the loop with done
            // below length, and the read fails. bytes has its full length even then, so its
            // contents count only on true.
            ssize_t read = pread(fd, &(*bytes)[done], length - done, off_t(offset + done));
            if (read <= 0)
                break;
            done += size_t(read);
        }
        close(fd);
        return done == length;
    }
    bool WriteNew(const std::string& path, std::string_view bytes) override
    {
        std::string full = Full(path);
        // O_EXCL makes the call fail if the name exists, so a file already there is never
        // overwritten.
        int fd = open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
            if (wrote <= 0)
                break;
            done += size_t(wrote);
        }
        // fsync runs only once all bytes are written; its success is part of the result, so true
        // means the system reported the data flushed.
        bool written = done == bytes.size() && fsync(fd) == 0;
        // close stands first in the condition so that it runs even after a failed write. A file
        // not fully written is removed, leaving no partial one under the name.
        if (close(fd) != 0 || !written) {
            unlink(full.c_str());
            return false;
        }
        return true;
    }
    bool Rename(const std::string& from, const std::string& to) override
    {
        return rename(Full(from).c_str(), Full(to).c_str()) == 0;
    }
    bool Remove(const std::string& path) override
    {
        return unlink(Full(path).c_str()) == 0;
    }
    bool Size(const std::string& path, uint64_t* size) override
    {
        struct stat facts;
        if (stat(Full(path).c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
            return false;
        *size = uint64_t(facts.st_size);
        return true;
    }
    bool MakeFolder(const std::string& path) override
    {
        std::error_code error;
        std::filesystem::create_directories(Full(path), error);
        // create_directories returns false for a folder that already exists, so the outcome is
        // judged by whether the folder is there afterwards.
        return std::filesystem::is_directory(Full(path), error);
    }

  private:
    std::string Full(const std::string& path) const
    {
        return path.empty() ? root_ : root_ + "/" + path;
    }
    std::string root_;
};

} // namespace

std::unique_ptr<VersionFiles> OpenVersionFiles(const std::string& folder)
{
    if (folder.empty())
        Fail(kExitUsage, "",
             "--store DIR names the store of versions (only qybook.exe knows "
             "the organiser's own)");
    return std::make_unique<PosixVersionFiles>(folder);
}

std::string StoreBookPath(const std::string& book)
{
    std::error_code error;
    // Works on the path's text and needs no existing file: from /home/a, "../b/x" becomes
    // "/home/b/x". Symbolic links are not resolved.
    std::filesystem::path full = std::filesystem::absolute(book, error);
    return error ? book : full.lexically_normal().string();
}

// FILETIME counts 100 ns from 1601; time_t seconds from 1970.
std::string VersionTimeText(uint64_t time)
{
    const uint64_t kFrom1601To1970 = 11644473600ull;
    // For example, 116444736000000000 / 10000000 is 11644473600, which less the offset gives 0,
    // the start of 1970 in UTC.
    time_t seconds = time_t(time / 10000000 - kFrom1601To1970);
    tm local = {};
    localtime_r(&seconds, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
