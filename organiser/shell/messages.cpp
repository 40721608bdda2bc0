// Every message box of the organiser goes through here.
#include "quillory.h"

#include <stdarg.h>

int ShowMessage(HWND owner, UINT flags, const char* format, ...)
{
    char text[1100];
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(text, format, arguments);
    va_end(arguments);
    return MessageBoxA(owner, text, APP_CAPTION, flags);
}
