// placeholder until its change lands
#include "quillory.h"

void NewBook(HWND) {}
void OpenBook(HWND) {}
bool CloseBook(HWND, HTREEITEM) { return false; }
void SaveAllBooks(HWND) {}
void SaveBookAs(HWND) {}
