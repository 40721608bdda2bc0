// placeholder until its change lands
#include "quillory.h"

void SetBookPassword(HWND) {}
