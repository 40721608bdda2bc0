// Starting the real programs as processes of their own: the organiser, whose
// windows the tests then find, and qybook, whose output they read.
#include "harness.h"

// The build passes the organiser's path as the build machine sees it; under
// Wine the Unix root is drive Z:.
std::string WindowsPath(std::string path)
{
    // Only a path that starts with a slash gets the drive: "/build/qy.exe" becomes
    // "Z:\build\qy.exe", while "C:/qy.exe" just has its slashes turned.
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

namespace {

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

HWND FindWindowOf(DWORD processId, const char* className)
{
    HWND window = NULL;
    // The NULL parent means top-level windows, and passing the last one found makes each call go
    // on after it, so windows of the same class in other processes are stepped over.
    while ((window = FindWindowExA(NULL, window, className, NULL)) != NULL)
        if (ProcessOf(window) == processId)
            return window;
    return NULL;
}

// Looks before it checks the time, so a timeout of 0 still gets one try. NULL means the time ran
// out.
HWND WaitForWindowOf(DWORD processId, const char* className, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowOf(processId, className);
        if (window || GetTickCount() - start > timeoutMs)
            return window;
        Sleep(20);
    }
}

} // namespace

OrganiserProcess StartOrganiser(const std::string& folder, bool waitForWindow, DWORD timeoutMs)
{
    OrganiserProcess process;
    process.folder = folder;
    CreateDirectoryA(folder.c_str(), NULL);
    std::string exe = WindowsPath(QY_ORGANISER_EXE);
    std::string target = folder + "\\quillory.exe";
    CopyFileA(exe.c_str(), target.c_str(), FALSE);
    // The help program is sought beside the built organiser, not in the test's folder.
    std::string guide = exe.substr(0, exe.rfind('\\')) + "\\QY-HELP.EXE";
    if (FileExists(guide))
        CopyFileA(guide.c_str(), (folder + "\\QY-HELP.EXE").c_str(), FALSE);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The quotes keep a folder name with spaces in one argument.
    std::string commandLine = "\"" + target + "\"";
    if (!CreateProcessA(target.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(),
                        &startup, &process.info))
        return process;
    if (waitForWindow) {
        // The window exists while WM_CREATE still builds its children; it is
        // shown only after that, and the start-up list follows.
        DWORD start = GetTickCount();
        // The wait for the window and the wait for it to show count from about the same start, so
        // together they take roughly one timeoutMs; WaitForInputIdle then gets a timeoutMs of its
        // own.
        HWND window = WaitForWindowOf(process.info.dwProcessId, MAIN_CLASS, timeoutMs);
        while (window && !IsWindowVisible(window) && GetTickCount() - start < timeoutMs)
            Sleep(20);
        WaitForInputIdle(process.info.hProcess, timeoutMs);
        // A window that never became visible is not handed on, though the process is still
        // returned for StopOrganiser to end.
        if (window && IsWindowVisible(window))
            process.window = window;
    }
    return process;
}

// STILL_ACTIVE stands both for a process that never started and for one still running when the
// time is up.
DWORD WaitForExit(OrganiserProcess& process, DWORD timeoutMs)
{
    if (!process.info.hProcess)
        return STILL_ACTIVE;
    WaitForSingleObject(process.info.hProcess, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.info.hProcess, &code);
    return code;
}

void StopOrganiser(OrganiserProcess& process)
{
    if (process.info.hProcess) {
        // A zero timeout only asks whether the process still runs; one that has ended by itself is
        // not terminated.
        if (WaitForSingleObject(process.info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.info.hProcess, 99);
            // TerminateProcess returns before the process is gone, so its files may stay in use
            // until this wait ends.
            WaitForSingleObject(process.info.hProcess, 5000);
        }
        CloseHandle(process.info.hProcess);
        CloseHandle(process.info.hThread);
    }
    // With the handles cleared, a second call does nothing instead of closing them twice.
    process.info = PROCESS_INFORMATION{};
    process.window = NULL;
}

HWND FindProcessDialog(DWORD processId, DWORD timeoutMs)
{
    return WaitForWindowOf(processId, "#32770", timeoutMs);
}

// Tries the direct children first, then searches below each in turn, so a direct child wins over a
// deeper one of the same class.
HWND FindChildWindow(HWND parent, const char* className)
{
    HWND found = FindWindowExA(parent, NULL, className, NULL);
    for (HWND child = FindWindowExA(parent, NULL, NULL, NULL); !found && child;
         child = FindWindowExA(parent, child, NULL, NULL))
        found = FindChildWindow(child, className);
    return found;
}

// Windows carries the WM_GETTEXT buffer across processes, whereas GetWindowTextA cannot read a
// control of another program. A hung window gives "", and a text is cut at 2047 characters.
std::string WindowText(HWND window)
{
    char text[2048] = "";
    DWORD_PTR length = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                        &length);
    return text;
}

// A message that failed or timed out gives 0, the same as an answer of 0.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result))
        return 0;
    return (LRESULT)result;
}

// Windows does not carry the pointers of tree view messages across processes, so the item must lie
// in the tree's own memory: it is written there, filled by the control and read back. Any step
// that fails gives "".
std::string RemoteItemText(HWND tree, HTREEITEM item)
{
    DWORD processId = ProcessOf(tree);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return "";
    // One block in the other process holds the item description and its text.
    struct Block {
        TVITEMA item;
        char text[TITLE_BUFFER];
    };
    Block* remote =
        (Block*)VirtualAllocEx(process, NULL, sizeof(Block), MEM_COMMIT, PAGE_READWRITE);
    Block local{};
    local.item.mask = TVIF_HANDLE | TVIF_TEXT;
    local.item.hItem = item;
    // An address in the other process: it is only passed on, never read through here.
    local.item.pszText = remote->text;
    local.item.cchTextMax = TITLE_LIMIT;
    std::string text;
    if (remote && WriteProcessMemory(process, remote, &local, sizeof local, NULL) &&
        SendTo(tree, TVM_GETITEMA, 0, (LPARAM)&remote->item) &&
        ReadProcessMemory(process, remote, &local, sizeof local, NULL))
        text = local.text;
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

// Handles this thread's messages between tries, so its own windows keep answering while the test
// waits. The condition is tried before the clock, so one that already holds succeeds even with a
// timeout of 0.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!test()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
    return true;
}

// Gives the program's exit code, or -1 when it could not start or did not end in time. Its normal
// and error output arrive mixed in output, since both use one pipe.
int RunConsoleProgram(const std::string& commandLine, const std::string& input, std::string* output,
                      DWORD timeoutMs)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
        return -1;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
        CloseHandle(inRead);
        CloseHandle(inWrite);
        return -1;
    }
    // Both pipes were made inheritable. If the child also held the writing end of its own input,
    // it would never see that input end.
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = outWrite;
    PROCESS_INFORMATION info{};
    std::string line = commandLine;
    BOOL started = CreateProcessA(NULL, &line[0], NULL, NULL, TRUE, CREATE_NO_WINDOW, NULL, NULL,
                                  &startup, &info);
    // The child has its own copies by now. While this process kept outWrite open, the read loop
    // below would never see the end of the output.
    CloseHandle(inRead);
    CloseHandle(outWrite);
    DWORD written;
    if (started)
        WriteFile(inWrite, input.data(), (DWORD)input.size(), &written, NULL);
    // Closing the last writing end tells the child that its input is over.
    CloseHandle(inWrite);
    output->clear();
    char buffer[4096];
    DWORD read;
    while (started && ReadFile(outRead, buffer, sizeof buffer, &read, NULL) && read > 0)
        output->append(buffer, read);
    CloseHandle(outRead);
    if (!started)
        return -1;
    DWORD code = (DWORD)-1;
    // The timeout counts only from here, after the output has ended.
    if (WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(info.hProcess, &code))
        code = (DWORD)-1;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return (int)code;
}

std::string QybookCommand()
{
    return "\"" + WindowsPath(QY_QYBOOK_EXE) + "\"";
}
