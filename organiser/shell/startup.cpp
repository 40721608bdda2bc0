// placeholder until its change lands
#include "quillory.h"

HINSTANCE AppInstance;
HWND MainWindow;
HACCEL AcceleratorTable;
int RunOrganiser(HINSTANCE) { return 0; }
bool BringRunningOrganiserForward(void) { return false; }
bool SetupProgramRunning(void) { return false; }
HWND CreateMainWindow(HINSTANCE) { return NULL; }
void SelectFirstBook(void) {}
int RunMessageLoop(void) { return 0; }
