// placeholder until its change lands
#include "quillory.h"

INT_PTR PasswordPromptDialog(HWND, PasswordRequest*) { return 0; }
