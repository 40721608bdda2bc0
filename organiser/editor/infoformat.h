// The two lines of the information panel that take more than one value:
// the file size and the last saved time. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

// "File size: ..." in bytes, Kbytes or Mbytes; the quotient is worked out in
// single precision and printed with two decimals. Returns the length written.
int FormatFileSizeLine(char* out, size_t size, uint32_t fileSize);

// "Last saved time: January 05, 2004  09:07". month 1-12; any other month
// prints an empty name. Returns the length written.
int FormatSavedTimeLine(char* out, size_t size, int year, int month, int day, int hour, int minute);
