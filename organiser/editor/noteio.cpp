// Saving a note to a text file and loading one into a note. Comes with its
// own change; until then the commands are taken and do nothing.
#include "quillory.h"

LRESULT SaveNoteToFile(HWND, WPARAM, LPARAM)
{
    return 0;
}

LRESULT LoadNoteFromFile(HWND, WPARAM, LPARAM)
{
    return 0;
}
