// Every message box of the organiser goes through here, and so do the file
// dialogs.
#include "platform/ui.h"

#include <stdarg.h>

// Shows formatted messages, runs the common file dialogs and answers a paint request without
// drawing. Both file choosers go through one helper and differ in the dialog function and flags
// they pass; the path returned is the caller's own buffer.
int ShowMessage(HWND owner, UINT flags, const char* format, ...)
{
    // wvsprintfA writes at most 1024 characters, so longer messages are cut off and still fit.
    char text[1100];
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(text, format, arguments);
    va_end(arguments);
    return MessageBoxA(owner, text, APP_CAPTION, flags);
}

HINSTANCE ProgramInstance(void)
{
    return GetModuleHandleA(nullptr);
}

LRESULT PaintNothing(HWND window)
{
    // BeginPaint marks the window's update region as painted; without it Windows would keep
    // sending WM_PAINT.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

typedef BOOL(WINAPI* FileDialogRunner)(LPOPENFILENAMEA);

static const char* ChooseFile(HWND owner, FileDialogRunner run, DWORD flags, const char* filter,
                              char buffer[MAX_PATH], const char* initialFolder)
{
    OPENFILENAMEA dialog = {};
    // The dialog reads this buffer for its initial file name, so it must start as an empty string.
    buffer[0] = 0;
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = initialFolder;
    dialog.Flags = flags;
    // A dialog that fails gives null just as a cancelled one does.
    return run(&dialog) ? buffer : nullptr;
}

const char* ChooseOpenFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder)
{
    return ChooseFile(owner, GetOpenFileNameA,
                      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, buffer,
                      initialFolder);
}

const char* ChooseSaveFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder)
{
    return ChooseFile(owner, GetSaveFileNameA,
                      OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, filter, buffer,
                      initialFolder);
}
