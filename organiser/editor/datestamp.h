// The date and time stamp of Ctrl+D and the month names the information
// panel shares. Platform-free.
#pragma once

#include <cstddef>

extern const char* const MonthNames[12];  // "January" .. "December"
extern const char* const WeekdayNames[7]; // "Su" .. "Sa", Sunday first

// "%s %d, %d, %02d:%02d, %s\r\n": month name, day, year, hour, minute, weekday.
// month 1-12, weekday 0-6 (Sunday 0). Returns the length written.
int FormatDateStamp(char* out, size_t size, int year, int month, int day, int weekday, int hour,
                    int minute);
