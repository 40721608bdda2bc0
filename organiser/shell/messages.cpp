// Every message box of the organiser goes through here.
#include "quillory.h"

#include <stdarg.h>

static char MessageText[1100];

int ShowMessage(HWND owner, UINT flags, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(MessageText, format, arguments);
    va_end(arguments);
    return MessageBoxA(owner, MessageText, APP_CAPTION, flags);
}
