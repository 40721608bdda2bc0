// The version store's files through the Windows file calls.
#include "books/versionfiles.h"

#include "platform/owners.h"

#include <shlobj.h>

// Carries out file operations on paths given relative to a root folder. Each operation first
// builds the full path and fails when that is too long, then opens, uses and closes what it needs
// within the call, so no handle outlives it. The free functions work out a store folder under the
// user's local application data, without creating it.
static const char VersionsSubfolder[] = "\\Quillory\\Versions";

bool LocalDataFolder(char folder[MAX_PATH])
{
    // The result is 0 when the variable is unset, and the size needed when the value does not fit;
    // both go on to the shell's own answer.
    DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return true;
    return SUCCEEDED(
        SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder));
}

bool VersionStoreFolder(char folder[MAX_PATH])
{
    folder[0] = 0;
    char base[MAX_PATH];
    if (!LocalDataFolder(base))
        return false;
    // Must come before wsprintfA, which knows nothing of the buffer's size. The suffix takes 19
    // bytes with its terminator, so a base of up to 241 characters fits.
    if (lstrlenA(base) + sizeof VersionsSubfolder > MAX_PATH)
        return false;
    wsprintfA(folder, "%s%s", base, VersionsSubfolder);
    return true;
}

// An empty path gives the root itself. Forward slashes become backslashes throughout, the root's
// included.
bool WindowsVersionFiles::FullPath(const std::string& path, std::string* full) const
{
    *full = root_;
    if (!path.empty())
        *full += "\\" + path;
    for (char& c : *full) {
        if (c == '/')
            c = '\\';
    }
    // Strictly less, to leave room for the terminator.
    return full->size() < MAX_PATH;
}

bool WindowsVersionFiles::List(const std::string& folder, std::vector<std::string>* names)
{
    names->clear();
    std::string full;
    if (!FullPath(folder + "/*", &full))
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(full.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A folder that does not exist counts as an empty one: true, with no names.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
               error == ERROR_NO_MORE_FILES;
    }
    do {
        if (lstrcmpA(found.cFileName, ".") != 0 && lstrcmpA(found.cFileName, "..") != 0)
            names->push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    // Read before FindClose, which may change the last error. Any other error means the listing
    // broke off, and names then holds only a part.
    bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return whole;
}

static HANDLE OpenForReading(const std::string& full)
{
    return CreateFileA(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads length bytes in pieces a 32-bit count can hold.
static bool ReadWhole(HANDLE file, size_t length, std::string* bytes)
{
    bytes->resize(length);
    size_t done = 0;
    while (done < length) {
        // For 2.5 GiB the pieces are 1 GiB, 1 GiB and 0.5 GiB.
        DWORD piece = length - done > (1u << 30) ? (1u << 30) : (DWORD)(length - done);
        DWORD read = 0;
        // A file that ends early gives a short read and fails here; bytes already has its full
        // length by then, so its content counts only on true.
        if (!ReadFile(file, &(*bytes)[done], piece, &read, nullptr) || read != piece)
            return false;
        done += read;
    }
    return true;
}

bool WindowsVersionFiles::Read(const std::string& path, std::string* bytes)
{
    std::string full;
    if (!FullPath(path, &full))
        return false;
    FileHandle file(OpenForReading(full));
    LARGE_INTEGER size;
    // A file of 4 GiB or more is refused, as only the low half of the size is passed on.
    return file.IsOpen() && GetFileSizeEx(file.Get(), &size) && size.HighPart == 0 &&
           ReadWhole(file.Get(), size.LowPart, bytes);
}

// The whole range must lie inside the file. Seeking past the end succeeds, but the read after it
// comes up short and fails.
bool WindowsVersionFiles::ReadAt(const std::string& path, uint64_t offset, size_t length,
                                 std::string* bytes)
{
    std::string full;
    if (!FullPath(path, &full))
        return false;
    FileHandle file(OpenForReading(full));
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)offset;
    return file.IsOpen() && SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) &&
           ReadWhole(file.Get(), length, bytes);
}

bool WindowsVersionFiles::WriteNew(const std::string& path, std::string_view bytes)
{
    std::string full;
    if (!FullPath(path, &full))
        return false;
    // CREATE_NEW fails when the name is taken, so an existing file is never overwritten or,
    // further down, deleted.
    FileHandle file(CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    size_t done = 0;
    bool written = true;
    while (written && done < bytes.size()) {
        DWORD piece = bytes.size() - done > (1u << 30) ? (1u << 30) : (DWORD)(bytes.size() - done);
        DWORD wrote = 0;
        written =
            WriteFile(file.Get(), bytes.data() + done, piece, &wrote, nullptr) && wrote == piece;
        done += wrote;
    }
    written = written && FlushFileBuffers(file.Get());
    // Close comes first in the test so that it runs in either case: the file was opened without
    // sharing and could not be deleted while the handle is open.
    if (!file.Close() || !written) {
        DeleteFileA(full.c_str());
        return false;
    }
    return true;
}

// A file already at the target name is replaced, and the call returns only once the move has
// reached the disk.
bool WindowsVersionFiles::Rename(const std::string& from, const std::string& to)
{
    std::string fullFrom, fullTo;
    return FullPath(from, &fullFrom) && FullPath(to, &fullTo) &&
           MoveFileExA(fullFrom.c_str(), fullTo.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool WindowsVersionFiles::Remove(const std::string& path)
{
    std::string full;
    return FullPath(path, &full) && DeleteFileA(full.c_str());
}

bool WindowsVersionFiles::Size(const std::string& path, uint64_t* size)
{
    std::string full;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!FullPath(path, &full) || !GetFileAttributesExA(full.c_str(), GetFileExInfoStandard, &data))
        return false;
    *size = (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    return true;
}

// The folders above it are made too (the store's root, and the Quillory
// folder above that); those already there refuse, which is as well.
bool WindowsVersionFiles::MakeFolder(const std::string& path)
{
    std::string full;
    if (!FullPath(path, &full))
        return false;
    // The search starts at 3 to pass over the root of a drive path: for C:\Data\Store it first
    // stops at index 7 and makes C:\Data. The last folder has no backslash after it and is made
    // below.
    for (size_t at = full.find('\\', 3); at != std::string::npos; at = full.find('\\', at + 1))
        CreateDirectoryA(full.substr(0, at).c_str(), nullptr);
    if (CreateDirectoryA(full.c_str(), nullptr))
        return true;
    // A folder that already exists is a success, but a plain file under that name is not.
    DWORD attributes = GetFileAttributesA(full.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
