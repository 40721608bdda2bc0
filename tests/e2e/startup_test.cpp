// Starting the real organiser: one instance at a time, never while the setup
// program runs, and the state it settles in with no book to reopen.
#include "harness.h"

#include <string>

namespace {

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

int MainWindowCount()
{
    int count = 0;
    for (HWND window = FindWindowExA(NULL, NULL, MAIN_CLASS, NULL); window;
         window = FindWindowExA(NULL, window, MAIN_CLASS, NULL))
        ++count;
    return count;
}

// Waits for the process to end while answering what the system sends this
// thread's windows (activation changes), then returns its exit code.
DWORD WaitPumping(OrganiserProcess& process, DWORD timeoutMs = 10000)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        DWORD woken = MsgWaitForMultipleObjects(1, &process.info.hProcess, FALSE, 50, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            break;
        PumpMessages();
    }
    return WaitForExit(process, 0);
}

// How the first organiser is left before the second starts, and how the
// second leaves it.
struct ForwardCase {
    const char* name;
    int prepare; // ShowWindow command, or -1 for none
    bool iconicAfter;
    bool foregroundAfter;
};

TEST(StartUp, SecondOrganiserBringsTheFirstForwardAndEnds)
{
    const ForwardCase cases[] = {
        {"behind another window", -1, false, true},
        {"hidden", SW_HIDE, false, true},
        // A minimized organiser is only shown, so it stays minimized and in the background.
        {"minimized", SW_MINIMIZE, true, false},
    };
    RunningOrganiser running(StartOrganiser(TestFolder() + "\\first"));
    OrganiserProcess& first = running.process;
    ASSERT_NE(first.window, (HWND)NULL);
    ASSERT_TRUE(::WaitUntil([&] { return IsWindowVisible(first.window) != FALSE; }, 5000));
    OtherWindow other;
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(first.window, SW_RESTORE);
        ShowWindow(first.window, SW_SHOWMAXIMIZED);
        if (c.prepare >= 0)
            ShowWindow(first.window, c.prepare);
        ASSERT_TRUE(other.TakeForeground());

        RunningOrganiser second(StartOrganiser(TestFolder() + "\\second", false));
        ASSERT_NE(second.process.info.hProcess, (HANDLE)NULL);
        EXPECT_EQ(WaitPumping(second.process), 0u);
        PumpMessages();

        EXPECT_EQ(MainWindowCount(), 1);
        EXPECT_TRUE(IsWindowVisible(first.window));
        EXPECT_EQ(IsIconic(first.window) != FALSE, c.iconicAfter);
        EXPECT_EQ(GetForegroundWindow() == first.window, c.foregroundAfter);
    }
}

// Two organisers started at the same moment: one goes on with its window,
// the other brings it forward and ends with 0.
TEST(StartUp, OfTwoOrganisersStartedAtOnceOneSurvives)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        RunningOrganiser first(StartOrganiser(TestFolder() + "\\twin-a", false));
        RunningOrganiser second(StartOrganiser(TestFolder() + "\\twin-b", false));
        OrganiserProcess* twins[] = {&first.process, &second.process};
        ASSERT_NE(first.process.info.hProcess, (HANDLE)NULL);
        ASSERT_NE(second.process.info.hProcess, (HANDLE)NULL);
        OrganiserProcess* ended = NULL;
        ASSERT_TRUE(::WaitUntil(
            [&] {
                for (OrganiserProcess* twin : twins)
                    if (WaitForSingleObject(twin->info.hProcess, 0) == WAIT_OBJECT_0)
                        ended = twin;
                return ended != NULL;
            },
            20000))
            << "both organisers are still running";
        EXPECT_EQ(WaitForExit(*ended, 0), 0u);
        OrganiserProcess* survivor = ended == twins[0] ? twins[1] : twins[0];
        EXPECT_EQ(WaitForSingleObject(survivor->info.hProcess, 0), (DWORD)WAIT_TIMEOUT);
        HWND window = FindWindowExA(NULL, NULL, MAIN_CLASS, NULL);
        ASSERT_NE(window, (HWND)NULL);
        EXPECT_EQ(ProcessOf(window), survivor->info.dwProcessId);
        EXPECT_EQ(MainWindowCount(), 1);
    }
}

// The setup program's mutex as a setup program running for this user makes
// it, and as an elevated one does: open to no one else.
struct SetupCase {
    const char* what;
    bool lockedAway;
};

HANDLE CreateSetupMutex(bool lockedAway)
{
    SECURITY_DESCRIPTOR descriptor;
    ACL emptyList;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    InitializeAcl(&emptyList, sizeof emptyList, ACL_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, &emptyList, FALSE);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
    return CreateMutexA(lockedAway ? &attributes : NULL, FALSE, SETUP_MUTEX);
}

TEST(StartUp, RefusesToRunWhileSetupRuns)
{
    const SetupCase cases[] = {{"setup run by this user", false}, {"setup run elevated", true}};
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE setupMutex = CreateSetupMutex(c.lockedAway);
        ASSERT_NE(setupMutex, (HANDLE)NULL);
        if (c.lockedAway) {
            ASSERT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, SETUP_MUTEX), (HANDLE)NULL);
            ASSERT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
        }
        RunningOrganiser running(StartOrganiser(TestFolder(), false));
        OrganiserProcess& organiser = running.process;
        ASSERT_NE(organiser.info.hProcess, (HANDLE)NULL);
        HWND box = FindProcessDialog(organiser.info.dwProcessId);
        ASSERT_NE(box, (HWND)NULL);
        ASSERT_TRUE(::WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 5000));

        EXPECT_EQ(WindowText(box), "Quillory");
        EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)),
                  "Quillory Setup program is running.\nPlease, close it.");
        EXPECT_EQ(GetWindow(box, GW_OWNER), (HWND)NULL);
        EXPECT_NE(SendMessageA(GetDlgItem(box, 0x440), STM_GETICON, 0, 0), 0); // the warning icon
        EXPECT_NE(GetDlgItem(box, IDOK), (HWND)NULL);
        EXPECT_EQ(GetDlgItem(box, IDCANCEL), (HWND)NULL);
        EXPECT_EQ(MainWindowCount(), 0);

        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(WaitPumping(organiser), 1u);
        EXPECT_EQ(MainWindowCount(), 0);
        CloseHandle(setupMutex);
    }
}

TEST(StartUp, WithNoStartUpListNothingIsSelectedAndTheTreeHasTheFocus)
{
    RunningOrganiser running(StartOrganiser(TestFolder()));
    OrganiserProcess& organiser = running.process;
    ASSERT_NE(organiser.window, (HWND)NULL);
    EXPECT_EQ(ProcessOf(organiser.window), organiser.info.dwProcessId);

    // The window is found while it is still being made: wait for the start
    // to settle with the focus somewhere.
    DWORD thread = GetWindowThreadProcessId(organiser.window, NULL);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 5000) {
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus)
            break;
        Sleep(20);
    }
    HWND tree = FindWindowExA(organiser.window, NULL, "SysTreeView32", NULL);
    ASSERT_NE(tree, (HWND)NULL);
    EXPECT_EQ(info.hwndFocus, tree);
    EXPECT_EQ(ClassOf(info.hwndFocus), "SysTreeView32");
    EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(WindowText(organiser.window), "Quillory");
    EXPECT_TRUE(IsZoomed(organiser.window));
}

} // namespace
