// Moving and copying sections and notes to another book or section.
// The destination dialog comes with its own change; until then the commands
// are taken and do nothing.
#include "quillory.h"

LRESULT MoveSelectedItem(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT CopySelectedItem(HWND, WPARAM, LPARAM)
{
    return 0;
}
