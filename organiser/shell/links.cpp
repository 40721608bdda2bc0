// Opening a web link written in a note. Comes with its own change; until
// then the command is taken and does nothing.
#include "quillory.h"

LRESULT OpenLinkAtCaret(HWND, WPARAM, LPARAM)
{
    return 0;
}
