// placeholder: filled in by the command routing change
#include "shell/datestamp.h"

const char* const MonthNames[12] = {};
const char* const WeekdayNames[7] = {};

int FormatDateStamp(char* out, size_t size, int, int, int, int, int, int)
{
    if (size > 0)
        out[0] = 0;
    return 0;
}
