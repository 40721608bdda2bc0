// Searching the titles and texts of books and sections. The search dialog
// comes with its own change; until then the command is taken and does nothing.
#include "quillory.h"

LRESULT SearchBooks(HWND, WPARAM, LPARAM)
{
    return 0;
}
