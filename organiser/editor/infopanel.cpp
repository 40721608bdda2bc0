// placeholder until its change lands
#include "quillory.h"

LRESULT CALLBACK InfoPanelProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
void RefreshInfoPanel(void) {}
