// Safe writes, new files and standard output.
#include "output.h"

#include "console.h"
#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace {

// A new file beside path, under a name of its own; *created is its name.
FILE* CreateBeside(const std::string& path, std::string* created)
{
    std::random_device entropy;
    // Only a name already taken is worth another try; any other error would come back under a new
    // name as well. After 16 taken names errno is still EEXIST, which the caller's SystemReason
    // reports.
    for (int attempt = 0; attempt < 16; attempt++) {
        *created = path + ".qybook-" + std::to_string(entropy() % 1000000);
        FILE* file = CreateNewFile(*created);
        if (file || errno != EEXIST)
            return file;
    }
    return nullptr;
}

bool WriteAll(FILE* file, std::string_view bytes)
{
    // A short count is a failure; empty bytes give 0 == 0 and succeed.
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool Exists(const std::string& path)
{
    std::error_code error;
    // Does not follow links, so a link to nothing counts as existing. So does a path whose status
    // cannot be read, since only a definite not_found counts as free.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

} // namespace

void RefuseExisting(const std::string& path, bool replace)
{
    if (!replace && Exists(path))
        Fail(kExitCannotWrite, path, "exists already; --force replaces it");
}

SafeFile::SafeFile(const std::string& path, bool replace) : path_(path)
{
    RefuseExisting(path, replace);
    file_ = CreateBeside(path, &temporary_);
    if (!file_)
        Fail(kExitCannotWrite, path, "cannot create a new file beside it: " + SystemReason());
}

SafeFile::~SafeFile()
{
    // Still set when Commit was not reached or failed in SyncFile: the unfinished file goes and
    // path_ is untouched.
    if (file_) {
        fclose(file_);
        remove(temporary_.c_str());
    }
}

void SafeFile::Write(std::string_view bytes)
{
    if (!WriteAll(file_, bytes))
        Abandon(SystemReason());
}

void SafeFile::Commit()
{
    std::string reason;
    // Before the rename, so that the old file is not replaced by one whose bytes have not reached
    // the disk.
    if (!SyncFile(file_))
        Abandon(SystemReason());
    FILE* file = file_;
    // Cleared first, so the destructor cannot close the file again. From here on the failure
    // branches must remove the temporary file themselves.
    file_ = nullptr;
    if (fclose(file) != 0) {
        // Taken before remove, which may change errno.
        reason = SystemReason();
        remove(temporary_.c_str());
        Fail(kExitCannotWrite, path_, "cannot be written: " + reason);
    }
    if (!ReplaceFile(temporary_, path_, &reason)) {
        remove(temporary_.c_str());
        Fail(kExitCannotWrite, path_, "cannot be written: " + reason);
    }
}

void SafeFile::Abandon(const std::string& reason)
{
    Fail(kExitCannotWrite, path_, "cannot be written: " + reason);
}

void WriteFileSafely(const std::string& path, std::string_view bytes, bool replace)
{
    SafeFile file(path, replace);
    file.Write(bytes);
    file.Commit();
}

void WriteBookSafely(const std::string& path, const Book& book, const PasswordKey& key,
                     bool replace)
{
    std::vector<uint8_t> file = EncodeBook(book, key);
    WriteFileSafely(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                    replace);
}

void WriteOut(std::string_view bytes)
{
    if (!WriteAll(stdout, bytes))
        Fail(kExitCannotWrite, "standard output", SystemReason());
}

// What stays below the limit remains in out, so the caller must end with WriteOut.
void WriteOutWhenFull(std::string& out)
{
    if (out.size() < (size_t(1) << 16))
        return;
    WriteOut(out);
    out.clear();
}

void RefuseSameFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    // Compares the files, not the spelling: "a.qy" and "./a.qy" are the same. A target that does
    // not exist yet gives false and passes.
    if (std::filesystem::equivalent(from, to, error))
        Fail(kExitCannotWrite, to, "is the book being read; write to another file");
}
