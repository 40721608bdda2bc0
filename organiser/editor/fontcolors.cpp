// placeholder until its change lands
#include "quillory.h"

LRESULT ChooseTextBoxFont(HWND, WPARAM) { return 0; }
LRESULT ChooseColorScheme(HWND, WPARAM) { return 0; }
void SchemeColors(int, COLORREF* t, COLORREF* b) { *t = 0; *b = 0; }
