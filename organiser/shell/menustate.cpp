// placeholder until its change lands
#include "quillory.h"

LRESULT OnInitMenuPopup(HWND, WPARAM, LPARAM) { return 0; }
