// The organiser's entry point. The command line and the show command are
// ignored: no argument opens a book and the window always starts maximized.
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return RunOrganiser(instance);
}
