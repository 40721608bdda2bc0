// Find and replace within a note, through the system's modeless dialogs.
// The dialogs come with their own change; FindReplaceDialog is here already
// because the message loop, the command routing and closing read it.
#include "quillory.h"

HWND FindReplaceDialog;

LRESULT HandleFindReplace(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT FindInNote(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT ReplaceInNote(HWND, WPARAM, LPARAM)
{
    return 0;
}

// Back to the state at start, for a new main window in the same process.
void ResetFindReplaceState(void)
{
    FindReplaceDialog = NULL;
}
