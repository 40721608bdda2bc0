// The few window helpers every part of the organiser shares: the program's
// module, the one way a message box is shown, the common file dialogs and a
// window that paints nothing of its own.
#pragma once

#include "platform/platform.h"

#define APP_CAPTION "Quillory"

// The module the organiser's resources are in.
HINSTANCE ProgramInstance(void);
// wsprintfA-formats the message (at most 1024 characters); caption "Quillory".
int ShowMessage(HWND owner, UINT flags, const char* format, ...);
// The Open and Save As dialogs, owned by owner, for one file into buffer;
// the path, or NULL when the user cancelled.
const char* ChooseOpenFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder);
const char* ChooseSaveFile(HWND owner, const char* filter, char buffer[MAX_PATH],
                           const char* initialFolder);
// Save As with the filter's file types: *type, counted from 1, is the one
// offered first, and then the one the user chose.
const char* ChooseSaveFileOfType(HWND owner, const char* filter, char buffer[MAX_PATH],
                                 DWORD* type);
// BeginPaint and EndPaint only.
LRESULT PaintNothing(HWND window);

// The status bar belongs to the main window: the parts below it ask it to
// show a text, or to show again what fits the focus, and it does so before
// the call returns.
#define QY_REFRESH_STATUS (WM_APP + 1)
#define QY_SET_STATUS (WM_APP + 2) // lParam: the text
inline void RequestStatusRefresh(HWND owner)
{
    SendMessageA(owner, QY_REFRESH_STATUS, 0, 0);
}
inline void RequestStatusText(HWND owner, const char* text)
{
    SendMessageA(owner, QY_SET_STATUS, 0, reinterpret_cast<LPARAM>(text));
}
// A book changed (an edit typed, an item added, renamed, moved, deleted...):
// the main window writes its recovery copy once the changes pause.
#define QY_BOOK_CHANGED (WM_APP + 4) // after the text box's own (editor/editor.h)
inline void ReportBookChange(HWND owner)
{
    SendMessageA(owner, QY_BOOK_CHANGED, 0, 0);
}
