// The size line and the saved-time line of the information panel.
#include "editor/infoformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct SizeCase {
    uint32_t size;
    const char* line;
};

// The unit follows the byte count, not the rounded quotient: 1048575 is one short of a Mbyte, and
// 1048575 / 1024 = 1023.999 rounds to 1024.00 but stays in Kbytes.
const SizeCase kSizeCases[] = {
    {0u, "File size: 0 bytes"},
    {1023u, "File size: 1023 bytes"},
    {1024u, "File size: 1.00 Kbytes (1024 bytes)"},
    {1536u, "File size: 1.50 Kbytes (1536 bytes)"},
    {1048575u, "File size: 1024.00 Kbytes (1048575 bytes)"},
    {1048576u, "File size: 1.00 Mbytes (1048576 bytes)"},
    {5767168u, "File size: 5.50 Mbytes (5767168 bytes)"},
    // Sizes past 2 GiB stay positive.
    {3221225472u, "File size: 3072.00 Mbytes (3221225472 bytes)"},
    {4294967295u, "File size: 4096.00 Mbytes (4294967295 bytes)"},
};

// Returns the line for a size and checks along the way that the reported length matches the text,
// so each caller tests both.
std::string SizeLine(uint32_t size)
{
    char out[100];
    int length = FormatFileSizeLine(out, sizeof out, size);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(out));
    return out;
}

TEST(FileSizeLine, ShowsBytesKbytesOrMbytesByRange)
{
    for (const SizeCase& c : kSizeCases)
        EXPECT_EQ(SizeLine(c.size), c.line) << "size " << c.size;
}

TEST(FileSizeLine, QuotientIsWorkedOutInSinglePrecision)
{
    // Above 2^31 a float holds multiples of 256 only: 2147488891 becomes
    // 2147488768, 2048.0049 Mbytes, where the exact quotient 2048.0050001
    // would print 2048.01.
    EXPECT_EQ(SizeLine(2147488891u), "File size: 2048.00 Mbytes (2147488891 bytes)");
    // The nearest multiple of 256 is 2147489024, and 2147489024 / 1048576 = 2048.0051, which
    // rounds up to 2048.01.
    EXPECT_EQ(SizeLine(2147489000u), "File size: 2048.01 Mbytes (2147489000 bytes)");
}

TEST(FileSizeLine, CutsToTheBufferAndReportsWhatItWrote)
{
    // Room for eleven characters and the terminating zero. The length must be those 11, not the
    // length the whole line would have had.
    char out[12];
    int length = FormatFileSizeLine(out, sizeof out, 1536u);
    EXPECT_STREQ(out, "File size: ");
    EXPECT_EQ(length, 11);
}

struct TimeCase {
    int year, month, day, hour, minute;
    const char* line;
};

// The day is padded with a zero and the year with blanks to four places: year 601 after the comma
// and its blank gives two blanks. An empty month name leaves the blanks on both sides of it
// standing.
const TimeCase kTimeCases[] = {
    {2004, 1, 5, 9, 7, "Last saved time: January 05, 2004  09:07"},
    {1999, 12, 31, 23, 59, "Last saved time: December 31, 1999  23:59"},
    {2024, 6, 15, 0, 0, "Last saved time: June 15, 2024  00:00"},
    {601, 2, 1, 12, 30, "Last saved time: February 01,  601  12:30"},
    // A month the table does not have prints no name rather than reading past it.
    {0, 0, 0, 0, 0, "Last saved time:  00,    0  00:00"},
    {2004, 13, 1, 1, 1, "Last saved time:  01, 2004  01:01"},
};

TEST(SavedTimeLine, NamesTheMonthAndPadsDayAndTime)
{
    for (const TimeCase& c : kTimeCases) {
        char out[100];
        int length = FormatSavedTimeLine(out, sizeof out, c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_STREQ(out, c.line);
        EXPECT_EQ(static_cast<size_t>(length), std::strlen(c.line));
    }
}

} // namespace
