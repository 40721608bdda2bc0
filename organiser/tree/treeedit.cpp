// placeholder until its change lands
#include "quillory.h"

void AddSection(HWND) {}
void AddNote(HWND) {}
void DeleteSelected(HWND) {}
void RenameSelected(HWND) {}
LRESULT OnTreeNotify(HWND w, NMHDR* h) { return DefWindowProcA(w, WM_NOTIFY, h->idFrom, (LPARAM)h); }
