// placeholder until its change lands
#include "quillory.h"

HWND CreateMainToolbar(HWND) { return NULL; }
const char* ToolbarTipFor(UINT) { return NULL; }
LRESULT OnToolbarTipRequest(NMTTDISPINFOA*) { return 0; }
