// placeholder until its change lands
#include "quillory.h"

HWND Toolbar, TreeControl, StatusBar;
HMENU SHORTCUT_BOOK, SHORTCUT_SECTION, SHORTCUT_NOTE;
HCURSOR ArrowCursor, SplitterCursor, CopyCursor, NoDropCursor, BusyCursor;
HIMAGELIST TreeImages;
HICON TreeIcons[6];
UINT FindMessage;
int toolbarHeight;
HWND SavedFocus;
LRESULT CALLBACK MainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
void LayoutMainWindow(int, int) {}
void RestoreSavedFocus(void) {}
