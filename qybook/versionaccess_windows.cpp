// The organiser's store of earlier versions, for qybook.exe: the same
// folder and the same file calls as the organiser's (books/versionfiles.h).
#include "versionaccess.h"

#include "books/versionfiles.h"
#include "failure.h"

// Opens the store in the folder given, or in the organiser's own when none is named, and supplies
// the full path and local time text used with it through Windows calls.
std::unique_ptr<VersionFiles> OpenVersionFiles(const std::string& folder)
{
    char root[MAX_PATH];
    if (folder.empty() && !VersionStoreFolder(root))
        Fail(kExitNotFound, "", "the folder of local application data cannot be found");
    return std::make_unique<WindowsVersionFiles>(folder.empty() ? root : folder.c_str());
}

std::string StoreBookPath(const std::string& book)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(book.c_str(), MAX_PATH, full, nullptr);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in both
    // cases full is unusable and the path stays as given.
    return length > 0 && length < MAX_PATH ? std::string(full) : book;
}

std::string VersionTimeText(uint64_t time)
{
    // FILETIME takes the low 32 bits first, then the high 32.
    FILETIME universal = {(DWORD)time, (DWORD)(time >> 32)}, local;
    SYSTEMTIME at = {};
    FileTimeToLocalFileTime(&universal, &local);
    FileTimeToSystemTime(&local, &at);
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u", at.wYear, at.wMonth, at.wDay, at.wHour,
              at.wMinute, at.wSecond);
    return text;
}
