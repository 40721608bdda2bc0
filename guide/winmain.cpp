// QY-HELP: the user's guide viewer. One viewer at a time, never while the
// setup program runs; then one maximized window and its message loop.
#include "guide.h"

#include <commctrl.h>

HINSTANCE GuideInstance;

// Held for the whole run: its existence says a viewer is starting or running
// in this session, before that viewer's window exists.
static HANDLE InstanceMutex;

#define INSTANCE_WAIT_STEP 50    // ms between two looks for the other viewer's window
#define INSTANCE_WAIT_ROUNDS 200 // how long it may take to show its window

// A running viewer is shown maximized when it is hidden or minimized; only one
// that was not minimized is also brought to the foreground.
static bool BringRunningGuideForward(void)
{
    HWND running = FindWindowExA(nullptr, nullptr, GUIDE_CLASS, nullptr);
    if (!running)
        return false;
    if (IsIconic(running)) {
        ShowWindow(running, SW_SHOWMAXIMIZED);
    } else {
        if (!IsWindowVisible(running))
            ShowWindow(running, SW_SHOWMAXIMIZED);
        SetForegroundWindow(running);
    }
    return true;
}

// The mutex is taken before looking for a window, so that of two viewers
// started at once only one goes on. The other waits for the first one's
// window, brings it forward and ends; should the first end before it shows
// a window (the setup program runs), the mutex is gone and this one goes on.
static bool TakeInstance(void)
{
    for (int round = 0; round < INSTANCE_WAIT_ROUNDS; ++round) {
        SetLastError(ERROR_SUCCESS);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, GUIDE_MUTEX);
        if (!mutex)
            return !BringRunningGuideForward();
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            InstanceMutex = mutex;
            return true;
        }
        CloseHandle(mutex);
        if (BringRunningGuideForward())
            return false;
        Sleep(INSTANCE_WAIT_STEP);
    }
    return false;
}

static bool SetupProgramRunning(void)
{
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, SETUP_MUTEX);
    if (!mutex)
        return false;
    CloseHandle(mutex);
    return true;
}

static bool RegisterGuideClass(HINSTANCE instance)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = GuideWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDM_GUIDE);
    windowClass.lpszClassName = GUIDE_CLASS;
    return RegisterClassExA(&windowClass) != 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    GuideInstance = instance;
    InitCommonControls();
    if (!TakeInstance())
        return 0;
    if (SetupProgramRunning()) {
        MessageBoxA(nullptr, "Quillory Setup program is running.\nPlease, close it.", GUIDE_TITLE,
                    MB_ICONWARNING);
        return 1;
    }
    if (!RegisterGuideClass(instance))
        return 0;
    HWND window = CreateWindowExA(0, GUIDE_CLASS, GUIDE_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
