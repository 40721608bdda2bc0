// The organiser's start: one running organiser at a time, never while the
// setup program runs, then the main window, the books of the start-up list
// and the program's only message loop.
#include "quillory.h"

HINSTANCE AppInstance;
HWND MainWindow;
HACCEL AcceleratorTable;

#define SETUP_RUNNING_TEXT "Quillory Setup program is running.\nPlease, close it."

int RunOrganiser(HINSTANCE instance)
{
    AppInstance = instance;
    InitCommonControls();
    if (BringRunningOrganiserForward())
        return 0;
    if (SetupProgramRunning()) {
        MessageBoxA(NULL, SETUP_RUNNING_TEXT, APP_CAPTION, MB_ICONWARNING);
        return 1;
    }
    if (!CreateMainWindow(instance))
        return 0;
    ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
    UpdateWindow(MainWindow);
    LoadStartupList();
    SelectFirstBook();
    return RunMessageLoop();
}

// A minimized organiser is only shown; it stays iconic until the user opens it.
bool BringRunningOrganiserForward(void)
{
    HWND running = FindWindowExA(NULL, NULL, MAIN_CLASS, NULL);
    if (!running)
        return false;
    if (IsIconic(running)) {
        ShowWindow(running, SW_SHOW);
        return true;
    }
    if (!IsWindowVisible(running))
        ShowWindow(running, SW_SHOW);
    SetForegroundWindow(running);
    return true;
}

// The setup program holds the mutex while it runs; the organiser only looks.
bool SetupProgramRunning(void)
{
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, SETUP_MUTEX);
    if (!mutex)
        return false;
    CloseHandle(mutex);
    return true;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    AppInstance = instance;
    WNDCLASSEXA mainClass = {};
    mainClass.cbSize = sizeof mainClass;
    mainClass.style = 0;
    mainClass.lpfnWndProc = MainWindowProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    mainClass.hIconSm = LoadIconA(NULL, IDI_APPLICATION);
    mainClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    mainClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    mainClass.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    mainClass.lpszClassName = MAIN_CLASS;
    RegisterClassExA(&mainClass);

    AcceleratorTable = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
    MainWindow =
        CreateWindowExA(0, MAIN_CLASS, MAIN_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
    return MainWindow;
}

// With no book open there is no root, and selecting none selects nothing.
void SelectFirstBook(void)
{
    LPARAM first = SendMessageA(TreeControl, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_CARET, first);
    SetFocus(TreeControl);
}

// The Find or Replace dialog sees its keys first; the accelerators apply
// whichever control of the main window has the focus.
int RunMessageLoop(void)
{
    MSG message = {};
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (FindReplaceDialog && IsDialogMessageA(FindReplaceDialog, &message))
            continue;
        if (TranslateAcceleratorA(MainWindow, AcceleratorTable, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}

// Back to the state at start, for a new main window in the same process.
void ResetStartupState(void)
{
    AppInstance = NULL;
    MainWindow = NULL;
    AcceleratorTable = NULL;
}
