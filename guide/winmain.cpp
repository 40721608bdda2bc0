// QY-HELP: the user's guide viewer. One viewer at a time, never while the
// setup program runs; then one maximized window and its message loop.
#include "guide.h"

#include <commctrl.h>

HINSTANCE GuideInstance;

// A running viewer is shown maximized when it is hidden or minimized; only one
// that was not minimized is also brought to the foreground.
static bool BringRunningGuideForward(void)
{
    HWND running = FindWindowExA(NULL, NULL, GUIDE_CLASS, NULL);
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
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDM_GUIDE);
    windowClass.lpszClassName = GUIDE_CLASS;
    return RegisterClassExA(&windowClass) != 0;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    GuideInstance = instance;
    InitCommonControls();
    if (BringRunningGuideForward())
        return 0;
    if (SetupProgramRunning()) {
        MessageBoxA(NULL, "Quillory Setup program is running.\nPlease, close it.", GUIDE_TITLE,
                    MB_ICONWARNING);
        return 1;
    }
    if (!RegisterGuideClass(instance))
        return 0;
    HWND window =
        CreateWindowExA(0, GUIDE_CLASS, GUIDE_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
