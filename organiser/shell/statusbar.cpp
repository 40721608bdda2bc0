// placeholder until its change lands
#include "quillory.h"

void RefreshStatusText(void) {}
void SetStatusText(const char*) {}
void SetStatusProgress(const char*, const char*) {}
LRESULT OnMenuSelect(HWND, WPARAM, LPARAM) { return 0; }
