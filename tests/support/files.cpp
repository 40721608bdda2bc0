// Private folders and whole-file reads and writes for the tests.
#include "harness.h"

#include <cstdio>
#include <map>

// Gives tests their own folders under "work" beside the program, and handles whole files,
// directory listings and the TMP and TEMP variables. TestFolder names a folder after the running
// test and notes it in MadeFolders, whose destructor deletes those trees as the program ends.
// Failed reads and listings come back empty, failed writes as false. TempFolderSwitch saves both
// variables when constructed and puts them back in Restore, which its destructor also calls.
std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\'));
}

namespace {

// Works depth first, because RemoveDirectoryA takes only an empty folder. For a missing folder the
// search fails and the last two calls have no effect, so TestFolder can call this without checking
// first.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following ".." would carry the recursion up into the parent folder and delete its
            // contents too.
            if (name == "." || name == "..")
                continue;
            std::string path = folder + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attributes are reset first. The
            // directory check below still uses those the search found.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(folder.c_str());
}

// Folders made for the tests of this program, removed when it ends.
struct Folders {
    std::map<std::string, std::string> byTest;
    ~Folders()
    {
        for (const auto& entry : byTest)
            RemoveTree(entry.second);
    }
};
Folders MadeFolders;

} // namespace

std::string TestFolder()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and such callers share the folder "global". A
    // parameterized test "Set/Suite.Name/0" becomes "Set_Suite.Name_0", one folder level.
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "global";
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':')
            c = '_';
    // Later calls in the same test get the folder back with its contents. Only the first call
    // clears what an earlier run left.
    auto known = MadeFolders.byTest.find(name);
    if (known != MadeFolders.byTest.end())
        return known->second;
    std::string base = ProgramFolder() + "\\work";
    CreateDirectoryA(base.c_str(), NULL);
    std::string folder = base + "\\" + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), NULL);
    MadeFolders.byTest[name] = folder;
    return folder;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[65536];
    size_t got;
    // Appending by count keeps zero bytes within the file.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk, and fail, only then.
    return fclose(file) == 0 && written;
}

std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HANDLE HoldFile(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
}

std::string FullDrive()
{
    char drive[16] = "";
    if (!GetEnvironmentVariableA("QY_FULL_DRIVE", drive, sizeof drive))
        return "";
    return drive;
}

std::string FullDriveFolder(const char* name)
{
    std::string drive = FullDrive();
    if (drive.empty())
        return "";
    std::string folder = drive + "\\" + name;
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

std::vector<std::string> TempCopies()
{
    std::vector<std::string> names;
    char folder[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(folder) + "QY*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

TempFolderSwitch::TempFolderSwitch()
{
    hadTmp = GetEnvironmentVariableA("TMP", tmp, MAX_PATH) != 0;
    hadTemp = GetEnvironmentVariableA("TEMP", temp, MAX_PATH) != 0;
}

TempFolderSwitch::~TempFolderSwitch()
{
    Restore();
}

void TempFolderSwitch::Point(const std::string& folder)
{
    SetEnvironmentVariableA("TMP", folder.c_str());
    SetEnvironmentVariableA("TEMP", folder.c_str());
}

void TempFolderSwitch::Restore()
{
    // NULL deletes a variable that was recorded as absent, instead of leaving it set to an empty
    // text.
    SetEnvironmentVariableA("TMP", hadTmp ? tmp : NULL);
    SetEnvironmentVariableA("TEMP", hadTemp ? temp : NULL);
}
