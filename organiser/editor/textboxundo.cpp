// Undo and redo in the text box, the one place the commands reach it by.
// The edit control keeps a single step of its own, which a second undo
// undoes again, and has no redo.
#include "editor/editor.h"

bool TextBoxCanUndo(void)
{
    return true;
}

void UndoInTextBox(void)
{
    SendMessageA(Editor().textBox, WM_UNDO, 0, 0);
}

bool TextBoxCanRedo(void)
{
    return false;
}

void RedoInTextBox(void) {}
