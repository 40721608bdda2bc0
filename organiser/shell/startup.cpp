// The organiser's start: one running organiser at a time, never while the
// setup program runs, then the main window, the books of the start-up list
// and the program's only message loop.
#include "quillory.h"

HINSTANCE AppInstance;
HWND MainWindow;
static HACCEL AcceleratorTable;

// Held for the whole run: its existence says an organiser is starting or
// running in this session, before that organiser's window exists.
static HANDLE InstanceMutex;
// A hidden child of MainWindow that the accelerators are translated for.
// Having no menu of its own, it is sent every key's WM_COMMAND, whatever
// is greyed in MainWindow's menu and whoever holds the mouse capture.
static HWND KeyTarget;

#define KEY_TARGET_CLASS "_Qy_Keys_"
#define INSTANCE_WAIT_STEP 50    // ms between two looks for the other organiser's window
#define INSTANCE_WAIT_ROUNDS 200 // how long it may take to show its window

#define SETUP_RUNNING_TEXT "Quillory Setup program is running.\nPlease, close it."

int RunOrganiser(HINSTANCE instance)
{
    AppInstance = instance;
    InitCommonControls();
    if (!TakeInstance())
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

// The mutex is taken before looking for a window, so that of two organisers
// started at once only one goes on. The other waits for the first one's
// window, brings it forward and ends; should the first end before it shows
// a window (the setup program runs), the mutex is gone and this one goes on.
bool TakeInstance(void)
{
    for (int round = 0; round < INSTANCE_WAIT_ROUNDS; ++round) {
        SetLastError(ERROR_SUCCESS);
        HANDLE mutex = CreateMutexA(NULL, FALSE, INSTANCE_MUTEX);
        if (!mutex)
            return !BringRunningOrganiserForward();
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            InstanceMutex = mutex;
            return true;
        }
        CloseHandle(mutex);
        if (BringRunningOrganiserForward())
            return false;
        Sleep(INSTANCE_WAIT_STEP);
    }
    return false;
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
// A setup program running elevated keeps its mutex from this user: the
// refused open shows it is there all the same.
bool SetupProgramRunning(void)
{
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, SETUP_MUTEX);
    if (!mutex)
        return GetLastError() == ERROR_ACCESS_DENIED;
    CloseHandle(mutex);
    return true;
}

static LRESULT CALLBACK KeyTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        return SendMessageA(GetParent(window), WM_COMMAND, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

static HWND CreateKeyTarget(HINSTANCE instance)
{
    WNDCLASSEXA keyClass = {};
    keyClass.cbSize = sizeof keyClass;
    keyClass.lpfnWndProc = KeyTargetProc;
    keyClass.hInstance = instance;
    keyClass.lpszClassName = KEY_TARGET_CLASS;
    RegisterClassExA(&keyClass);
    return CreateWindowExA(0, KEY_TARGET_CLASS, "", WS_CHILD, 0, 0, 0, 0, MainWindow, NULL,
                           instance, NULL);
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
    if (MainWindow) {
        KeyTarget = CreateKeyTarget(instance);
        LoadRecentBooks();
    }
    return MainWindow;
}

// With no book open there is no root, and selecting none selects nothing.
void SelectFirstBook(void)
{
    LPARAM first = SendMessageA(TreeControl, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_CARET, first);
    SetFocus(TreeControl);
}

// Wine's tree view keeps its system keys from DefWindowProcA, which turns
// Alt+F4 into the close request: with the tree focused, as it is after every
// start, the key would do nothing.
static bool IsTreeCloseKey(const MSG& message)
{
    return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
           message.hwnd == TreeControl;
}

// F3 searches again wherever the keys are, the Find and Replace dialogs too.
static bool IsFindAgainKey(const MSG& message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_F3;
}

// The Find or Replace dialog sees its keys first, F3 aside; the accelerators
// apply whichever control of the main window has the focus, and each arrives
// at MainWindow as its WM_COMMAND. Alt+F4 closes whichever control has the
// focus.
int RunMessageLoop(void)
{
    MSG message = {};
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (FindReplaceDialog && !IsFindAgainKey(message) &&
            IsDialogMessageA(FindReplaceDialog, &message))
            continue;
        if (TranslateAcceleratorA(KeyTarget, AcceleratorTable, &message))
            continue;
        if (IsTreeCloseKey(message)) {
            DefWindowProcA(message.hwnd, message.message, message.wParam, message.lParam);
            continue;
        }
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
