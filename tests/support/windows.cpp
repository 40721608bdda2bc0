// Reading and finding the windows of the test program's own thread.
#include "harness.h"

// Reads texts and classes of windows, finds a dialog of the calling thread, and makes a second
// window that can take the foreground.
std::string ControlText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    text.resize(GetWindowTextA(window, &text[0], length + 1));
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

static BOOL CALLBACK StopAtDialog(HWND window, LPARAM result)
{
    if (ClassOf(window) != "#32770")
        return TRUE;
    *(HWND*)result = window;
    // FALSE ends the enumeration, so ThreadDialog gets the first dialog met, or NULL.
    return FALSE;
}

HWND ThreadDialog()
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), StopAtDialog, (LPARAM)&found);
    return found;
}

OtherWindow::OtherWindow()
{
    window = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                             200, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

OtherWindow::~OtherWindow()
{
    DestroyWindow(window);
}

bool OtherWindow::TakeForeground()
{
    SetForegroundWindow(window);
    // The change may come late, so it is awaited with messages handled, and false means it never
    // came.
    return WaitUntil([&] { return GetForegroundWindow() == window; }, 5000);
}
