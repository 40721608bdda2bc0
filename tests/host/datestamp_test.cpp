// The Ctrl+D stamp: month and weekday names at both ends of their tables,
// two-digit hours and minutes, and a buffer too small for the whole stamp.
#include "editor/datestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Month counts from 1 and weekday from 0 for Su, so {2006, 7, 2, 0, 18, 5} expects July and Su.
struct StampCase {
    int year, month, day, weekday, hour, minute;
    const char* expected;
};

// The day goes out unpadded while hour and minute take two digits, so day 5 at 9:07 gives "5" and
// "09:07".
const StampCase kStampCases[] = {
    {2004, 1, 5, 1, 9, 7, "January 5, 2004, 09:07, Mo\r\n"},
    {2004, 1, 6, 2, 0, 0, "January 6, 2004, 00:00, Tu\r\n"},
    {1999, 12, 31, 5, 23, 59, "December 31, 1999, 23:59, Fr\r\n"},
    {2005, 12, 3, 6, 12, 30, "December 3, 2005, 12:30, Sa\r\n"},
    {2006, 7, 2, 0, 18, 5, "July 2, 2006, 18:05, Su\r\n"},
};

TEST(FormatDateStamp, FormatsEachCase)
{
    for (const StampCase& c : kStampCases) {
        char out[64];
        int length =
            FormatDateStamp(out, sizeof out, c.year, c.month, c.day, c.weekday, c.hour, c.minute);
        EXPECT_STREQ(out, c.expected);
        // The returned length counts the closing \r\n but not the terminating zero.
        EXPECT_EQ(length, (int)std::string(c.expected).size()) << c.expected;
    }
}

TEST(FormatDateStamp, NameTablesInCalendarOrder)
{
    EXPECT_STREQ(MonthNames[0], "January");
    EXPECT_STREQ(MonthNames[8], "September");
    EXPECT_STREQ(MonthNames[11], "December");
    EXPECT_STREQ(WeekdayNames[0], "Su");
    EXPECT_STREQ(WeekdayNames[6], "Sa");
}

TEST(FormatDateStamp, SmallBufferKeepsATerminatedPrefix)
{
    // Eight bytes hold the seven letters of "January" and the terminating zero, so the cut falls
    // just before the blank and the day.
    char out[8];
    int length = FormatDateStamp(out, sizeof out, 2004, 1, 5, 1, 9, 7);
    EXPECT_STREQ(out, "January");
    EXPECT_EQ(length, 7);
}

TEST(FormatDateStamp, OutOfRangeMonthOrWeekdayGivesNothing)
{
    // Pairs of month and weekday. One value in each pair lies a single step outside its range, the
    // other is valid.
    const int bad[][2] = {{0, 1}, {13, 1}, {1, -1}, {1, 7}};
    for (const auto& monthDay : bad) {
        // Filled beforehand, so the empty string expected below shows that a refused date still
        // writes a terminator.
        char out[64] = "untouched";
        EXPECT_EQ(FormatDateStamp(out, sizeof out, 2004, monthDay[0], 5, monthDay[1], 9, 7), 0);
        EXPECT_STREQ(out, "");
    }
}

} // namespace
