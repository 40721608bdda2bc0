// The organiser's start: one running organiser at a time, never while the
// setup program runs, then the main window, the books of the start-up list
// and the program's only message loop.
#include "books/books.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "tree/tree.h"

#define KEY_TARGET_CLASS "_Qy_Keys_"
#define INSTANCE_WAIT_STEP 50    // ms between two looks for the other organiser's window
#define INSTANCE_WAIT_ROUNDS 200 // how long it may take to show its window

#define SETUP_RUNNING_TEXT "Quillory Setup program is running.\nPlease, close it."

int RunOrganiser(HINSTANCE instance)
{
    InitCommonControls();
    HANDLE instanceMutex = nullptr;
    if (!TakeInstance(&instanceMutex))
        return 0;
    if (SetupProgramRunning()) {
        MessageBoxA(nullptr, SETUP_RUNNING_TEXT, APP_CAPTION, MB_ICONWARNING);
        return 1;
    }
    HWND window = CreateMainWindow(instance);
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    RemoveCutRecoveryWrites();
    LoadStartupList();
    OfferRecoveredBooks();
    SelectFirstBook();
    int exitCode = RunMessageLoop();
    if (instanceMutex)
        CloseHandle(instanceMutex);
    return exitCode;
}

// The mutex is taken before looking for a window, so that of two organisers
// started at once only one goes on. The other waits for the first one's
// window, brings it forward and ends; should the first end before it shows
// a window (the setup program runs), the mutex is gone and this one goes on.
bool TakeInstance(HANDLE* instanceMutex)
{
    for (int round = 0; round < INSTANCE_WAIT_ROUNDS; ++round) {
        SetLastError(ERROR_SUCCESS);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX);
        if (!mutex)
            return !BringRunningOrganiserForward();
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            *instanceMutex = mutex;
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
    HWND running = FindWindowExA(nullptr, nullptr, MAIN_CLASS, nullptr);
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

static HWND CreateKeyTarget(HINSTANCE instance, HWND window)
{
    WNDCLASSEXA keyClass = {};
    keyClass.cbSize = sizeof keyClass;
    keyClass.lpfnWndProc = KeyTargetProc;
    keyClass.hInstance = instance;
    keyClass.lpszClassName = KEY_TARGET_CLASS;
    RegisterClassExA(&keyClass);
    return CreateWindowExA(0, KEY_TARGET_CLASS, "", WS_CHILD, 0, 0, 0, 0, window, nullptr, instance,
                           nullptr);
}

// The window's record is made here and travels in the creation's
// parameters; the window frees it when it goes.
HWND CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSEXA mainClass = {};
    mainClass.cbSize = sizeof mainClass;
    mainClass.style = 0;
    mainClass.lpfnWndProc = MainWindowProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    mainClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    mainClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    mainClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    mainClass.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    mainClass.lpszClassName = MAIN_CLASS;
    RegisterClassExA(&mainClass);

    MainWindowRecord* record = new MainWindowRecord;
    record->accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
    HWND window = CreateWindowExA(0, MAIN_CLASS, MAIN_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  instance, record);
    if (window) {
        record->keyTarget = CreateKeyTarget(instance, window);
        LoadRecentBooks();
    }
    return window;
}

// With no book open there is no root, and selecting none selects nothing.
void SelectFirstBook(void)
{
    LPARAM first = SendMessageA(Store().tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, first);
    SetFocus(Store().tree);
}

// Wine's tree view keeps its system keys from DefWindowProcA, which turns
// Alt+F4 into the close request, and F10 or Alt pressed and let go alone
// into the menu bar's keys: with the tree focused, as it is after every
// start, those keys would do nothing. Shift+F10 is an accelerator and never
// arrives here pressed.
static bool IsTreeSystemKey(const MSG& message)
{
    static const struct {
        UINT message;
        WPARAM key;
    } keys[] = {{WM_SYSKEYDOWN, VK_F4},
                {WM_SYSKEYDOWN, VK_MENU},
                {WM_SYSKEYUP, VK_MENU},
                {WM_SYSKEYDOWN, VK_F10},
                {WM_SYSKEYUP, VK_F10}};
    if (message.hwnd != Store().tree)
        return false;
    for (const auto& key : keys)
        if (message.message == key.message && message.wParam == key.key)
            return true;
    return false;
}

// F3 and Shift+F3 search again wherever the keys are, the Find and Replace
// dialogs too.
static bool IsFindAgainKey(const MSG& message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_F3;
}

// The Find or Replace dialog sees its keys first, F3 aside; the accelerators
// apply whichever control of the main window has the focus, and each arrives
// at MainWindow as its WM_COMMAND. Alt+F4 closes whichever control has the
// focus, and F10 or Alt alone reach the menu bar from any.
int RunMessageLoop(void)
{
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        MainWindowRecord* main = FindMainWindowRecord();
        HWND dialog = main ? main->editor.findReplaceDialog : nullptr;
        if (dialog && !IsFindAgainKey(message) && IsDialogMessageA(dialog, &message))
            continue;
        if (main && TranslateAcceleratorA(main->keyTarget, main->accelerators, &message))
            continue;
        if (IsTreeSystemKey(message)) {
            DefWindowProcA(message.hwnd, message.message, message.wParam, message.lParam);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
