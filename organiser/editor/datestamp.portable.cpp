// The date and time stamp that Ctrl+D pastes into a note.
#include "editor/datestamp.h"

#include <cstdio>

// Turns numeric date parts into one stamp line through two name tables, cut to the caller's
// buffer.
const char* const MonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
const char* const WeekdayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

int FormatDateStamp(char* out, size_t size, int year, int month, int day, int weekday, int hour,
                    int minute)
{
    if (size == 0)
        return 0;
    out[0] = 0;
    // Both values index the name tables, so a bad one leaves just the empty string set above.
    if (month < 1 || month > 12 || weekday < 0 || weekday > 6)
        return 0;
    int length = snprintf(out, size, "%s %d, %d, %02d:%02d, %s\r\n", MonthNames[month - 1], day,
                          year, hour, minute, WeekdayNames[weekday]);
    if (length < 0)
        return 0;
    // snprintf returns the length the whole stamp needed: if that is 30 and size is 20, 19
    // characters stand before the zero.
    return static_cast<size_t>(length) < size ? length : static_cast<int>(size - 1);
}
