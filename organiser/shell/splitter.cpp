// placeholder until its change lands
#include "quillory.h"

SplitterStateRecord SplitterState;
LRESULT OnSplitterMouseMove(HWND, WPARAM, LPARAM) { return 0; }
LRESULT OnSplitterButtonDown(HWND, WPARAM, LPARAM) { return 0; }
LRESULT OnSplitterButtonUp(HWND, WPARAM, LPARAM) { return 0; }
LRESULT OnSplitterKeyDown(HWND, WPARAM, LPARAM) { return 0; }
void EndSplitterDrag(void) {}
