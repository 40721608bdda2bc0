// Running Unix programs and naming Unix paths from a test under Wine.
#include "unixcommands.h"

#include "harness.h"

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

// Wine starts a program of the host system but gives no handle that shows
// when it ends, so the shell that runs it leaves a mark file at the end, in
// the test's folder (on drive Z:, the host's root).
::testing::AssertionResult RunXdotool(const std::string& arguments)
{
    static int calls = 0;
    std::string windowsMark = TestFolder() + "\\xdotool-" + std::to_string(++calls) + ".done";
    if (windowsMark.compare(0, 3, "Z:\\") != 0)
        return ::testing::AssertionFailure() << windowsMark << " is not on drive Z:";
    std::string unixMark = windowsMark.substr(2);
    for (char& c : unixMark)
        if (c == '\\')
            c = '/';
    std::string command =
        "/bin/sh -c \"/usr/bin/xdotool " + arguments + "; : > '" + unixMark + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info))
        return ::testing::AssertionFailure()
               << command << ": not started, error " << GetLastError();
    // As above: only a process handle makes the thread handle real.
    if (info.hProcess) {
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    if (!WaitUntil([&] { return FileExists(windowsMark); }, 15000))
        return ::testing::AssertionFailure() << command << ": did not end";
    DeleteFileA(windowsMark.c_str());
    return ::testing::AssertionSuccess();
}
