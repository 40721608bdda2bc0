// placeholder until its change lands
#include "quillory.h"

LRESULT OnMainCommand(HWND, WPARAM, LPARAM) { return 0; }
LRESULT RunCommand(HWND, UINT, WPARAM, LPARAM) { return 0; }
void PasteDateTime(void) {}
void StartUsersGuide(void) {}
