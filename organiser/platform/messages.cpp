// Every message box of the organiser goes through here, and so do the file
// dialogs.
#include "platform/ui.h"

#include <stdarg.h>

// Shows formatted message boxes, supplies the program's module handle, answers a paint request
// without drawing, and runs the common file dialogs. The open and save choosers differ only in the
// dialog function, flags and filter index they pass to one shared routine, which returns the
// caller's buffer or null.
int ShowMessage(HWND owner, UINT flags, const char* format, ...)
{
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
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

typedef BOOL(WINAPI* FileDialogRunner)(LPOPENFILENAMEA);

static const char* ChooseFile(HWND owner, FileDialogRunner run, DWORD flags, const char* filter,
                              char buffer[MAX_PATH], const char* initialFolder,
                              DWORD* filterIndex = nullptr)
{
    OPENFILENAMEA dialog = {};
    // The dialog reads this buffer as its initial file name, so it must start out empty.
    buffer[0] = 0;
    // The size tells Windows to expect the older, shorter layout of the structure.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = filterIndex ? *filterIndex : 0;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = initialFolder;
    dialog.Flags = flags;
    // Cancelling and failing look the same here: null comes back and the caller's filter index
    // stays as it was.
    if (!run(&dialog))
        return nullptr;
    if (filterIndex)
        *filterIndex = dialog.nFilterIndex;
    return buffer;
}

const char* ChooseOpenFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder)
{
    return ChooseFile(owner, GetOpenFileNameA,
                      OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, buffer,
                      initialFolder);
}

#define SAVE_FLAGS (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST)

const char* ChooseSaveFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder)
{
    return ChooseFile(owner, GetSaveFileNameA, SAVE_FLAGS, filter, buffer, initialFolder);
}

// type goes in as the filter selected at first and comes back as the user's choice, counted from
// 1.
const char* ChooseSaveFileOfType(HWND owner, const char* filter, char buffer[MAX_PATH], DWORD* type)
{
    return ChooseFile(owner, GetSaveFileNameA, SAVE_FLAGS, filter, buffer, nullptr, type);
}
