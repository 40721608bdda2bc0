// Dragging sections and notes in the tree. The drag itself comes with its
// own change; the state is here already because the main window and the
// command routing read it.
#include "quillory.h"

TreeDragRecord TreeDrag;

LRESULT OnTreeBeginDrag(HWND, NMTREEVIEWA*)
{
    return 0;
}

LRESULT OnTreeDragMove(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT OnTreeDrop(HWND, WPARAM, LPARAM)
{
    return 0;
}

void CancelTreeDrag(void)
{
    TreeDrag.active = false;
}

// Back to the state at start, for a new main window in the same process.
void ResetTreeDragState(void)
{
    TreeDrag = TreeDragRecord{};
}
