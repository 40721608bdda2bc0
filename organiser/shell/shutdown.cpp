// placeholder until its change lands
#include "quillory.h"

LRESULT OnMainClose(HWND) { return 0; }
LRESULT OnMainDestroy(HWND) { return 0; }
LRESULT OnQueryEndSession(HWND) { return TRUE; }
bool CloseAllBooks(HWND) { return true; }
