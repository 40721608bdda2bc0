// Undo (111) and Redo: the focus chooses the history. In the tree they act
// on the tree's history of changes to the books; in the text box on the
// text box's. From a key, the editor of a tree label undoes by itself, as
// it did when Ctrl+Z reached it as a key; from a menu or a button nothing
// happens there, nor anywhere else.
#include "editor/editor.h"
#include "shell/shell.h"
#include "tree/tree.h"

static bool FocusIs(HWND window)
{
    HWND focus = GetFocus();
    return focus && focus == window;
}

static LRESULT UndoOrRedo(HWND window, WPARAM wParam, LPARAM lParam, bool redo)
{
    if (FocusIs(Store().tree)) {
        if (redo)
            RedoTreeChange();
        else
            UndoTreeChange();
        return 0;
    }
    if (FocusIs(Editor().textBox)) {
        if (redo)
            RedoInTextBox();
        else
            UndoInTextBox();
        RefreshStatusText();
        return 0;
    }
    return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
}

LRESULT UndoCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    return UndoOrRedo(window, wParam, lParam, false);
}

LRESULT RedoCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    return UndoOrRedo(window, wParam, lParam, true);
}

LRESULT UndoKey(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND focus = GetFocus();
    if (focus && focus == TreeView_GetEditControl(Store().tree)) {
        SendMessageA(focus, WM_UNDO, 0, 0);
        return 0;
    }
    return UndoCommand(window, wParam, lParam);
}

// In the text box and the editor of a tree label Undo is enabled as the
// Edit menu's other items are, though it does nothing in the label editor
// from the menu.
bool UndoAvailable(void)
{
    HWND focus = GetFocus();
    if (!focus)
        return false;
    if (focus == Store().tree)
        return CanUndoTreeChange();
    return focus == Editor().textBox || focus == TreeView_GetEditControl(Store().tree);
}

bool RedoAvailable(void)
{
    HWND focus = GetFocus();
    if (!focus)
        return false;
    if (focus == Store().tree)
        return CanRedoTreeChange();
    return focus == Editor().textBox && TextBoxCanRedo();
}
