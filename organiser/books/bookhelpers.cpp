// placeholder until its change lands
#include "quillory.h"

int AskAboutItem(HWND, HTREEITEM, int) { return IDCANCEL; }
bool IsBookOpen(const char*) { return false; }
void BeginBusy(void) {}
void EndBusy(void) {}
const char* ChooseOpenFile(const char*, char buffer[MAX_PATH], const char*) { buffer[0] = 0; return NULL; }
const char* ChooseSaveFile(const char*, char buffer[MAX_PATH], const char*) { buffer[0] = 0; return NULL; }
