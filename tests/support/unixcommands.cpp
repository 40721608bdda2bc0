// Running Unix programs and naming Unix paths from a test under Wine.
#include "unixcommands.h"

#include "quillory.h"

#include <vector>

bool RunUnixCommand(const std::string& commandLine, const std::function<bool()>& done)
{
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(NULL, line.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return false;
    // For a Unix program Wine gives no process handle and leaves junk in the
    // thread handle, which may be the number of a handle the caller holds.
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (int tries = 0; tries < 1000 && !done(); tries++)
        Sleep(10);
    return done();
}

std::string UnixPathOf(const std::string& windowsPath)
{
    typedef char*(CDECL * UnixNameGetter)(LPCWSTR);
    UnixNameGetter get = (UnixNameGetter)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                               "wine_get_unix_file_name");
    WCHAR wide[MAX_PATH];
    if (!get || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH))
        return "";
    char* unixName = get(wide);
    if (!unixName)
        return "";
    std::string result = unixName;
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

std::string DosDevicesFolder()
{
    char prefix[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH))
        return "";
    return std::string(prefix) + "/dosdevices";
}
