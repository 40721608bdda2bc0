// A folder's identity is its volume's serial number and its file index;
// under Wine a name is the Unix name's bytes.
#include "folderwalk.h"

#include <windows.h>

bool IdentifyFolder(const std::filesystem::path& path, FolderIdentity* identity)
{
    // A folder opens only with backup semantics; asking for no access reads
    // its identity without the right to list it.
    HANDLE folder =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    bool known = GetFileInformationByHandle(folder, &information) != 0;
    CloseHandle(folder);
    if (known)
        *identity = {information.dwVolumeSerialNumber,
                     (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return known;
}

bool FinalPath(const std::filesystem::path& path, std::filesystem::path* final)
{
    // Windows XP lacks the call, and links to files; a junction to a folder
    // it cannot follow, so one gives no path.
    using FinalName = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    static const FinalName finalName = reinterpret_cast<FinalName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
    if (!finalName) {
        DWORD attributes = GetFileAttributesW(path.c_str());
        std::error_code error;
        *final = std::filesystem::absolute(path, error).lexically_normal();
        return attributes != INVALID_FILE_ATTRIBUTES &&
               !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !error;
    }
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::wstring name(MAX_PATH, L'\0');
    DWORD size = finalName(file, &name[0], static_cast<DWORD>(name.size()), 0);
    if (size >= name.size()) {
        name.resize(size);
        size = finalName(file, &name[0], static_cast<DWORD>(name.size()), 0);
    }
    CloseHandle(file);
    if (size == 0 || size >= name.size())
        return false;
    name.resize(size);
    *final = std::filesystem::path(name);
    return true;
}

std::string EntryName(const std::filesystem::path& entry)
{
    // Wine's own export, missing on Windows: the Unix name of a Windows one,
    // found by looking the name up, so with the bytes the folder holds.
    using UnixName = char*(CDECL*)(LPCWSTR);
    static const UnixName unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(entry, error);
    if (unixName && !error) {
        if (char* name = unixName(whole.c_str())) {
            std::string bytes = name;
            HeapFree(GetProcessHeap(), 0, name);
            return bytes.substr(bytes.rfind('/') + 1);
        }
    }
    return entry.filename().u8string();
}
