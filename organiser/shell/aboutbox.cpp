// The About box. Its dialog comes with its own change; until then the
// command commits and refreshes like the real one, and shows nothing.
#include "quillory.h"

void ShowAboutBox(HWND) {}
