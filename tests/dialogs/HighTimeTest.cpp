/*
 * Turns calendar parts into a count of 100-nanosecond ticks from 1 January 1601 and back, and
 * checks the spans that come from subtracting two such times. Times and spans carry a status next
 * to the count, and the tests follow it through subtraction, addition, breaking down and
 * formatting. Dates go in through Parts and FromParts and come out through GetParts, so the round
 * trip guards both directions at once.
 */
#include "dialogs/HighTime.h"

#include <gtest/gtest.h>

namespace {

// Leaves dayOfWeek and dayOfYear alone: GetParts works them out, and FromParts gets the date
// without them.
CHighTimeParts Parts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0,
                     int us = 0, int ns = 0)
{
    CHighTimeParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    parts.millisecond = ms;
    parts.microsecond = us;
    parts.nanosecond = ns;
    return parts;
}

TEST(HighResTime, KnownDatesHaveTheirValues)
{
    EXPECT_EQ(CHighResTime::FromParts(Parts(1601, 1, 1)).GetValue(), 0);
    // 145,731 days lie between the two dates: 399 years of 365 days and 96 leap days, as 1700,
    // 1800 and 1900 have none. Times 864,000,000,000 ticks a day this gives the value.
    EXPECT_EQ(CHighResTime::FromParts(Parts(2000, 1, 1)).GetValue(), 125'911'584'000'000'000);
    // The leap day of 2000 and the first of March after it are one day apart.
    const CHighResTimeSpan leap =
        CHighResTime::FromParts(Parts(2000, 3, 1)) - CHighResTime::FromParts(Parts(2000, 2, 29));
    EXPECT_EQ(leap.GetDays(), 1);
    // 1900 divides by 100 but not by 400, so 1 March follows 28 February directly.
    EXPECT_EQ((CHighResTime::FromParts(Parts(1900, 3, 1)) - CHighResTime::FromParts(Parts(1900, 2, 28))).GetDays(), 1);
    // Hours past the day carry into the next one.
    EXPECT_EQ(CHighResTime::FromParts(Parts(2000, 1, 1, 25)).GetValue(),
              CHighResTime::FromParts(Parts(2000, 1, 2, 1)).GetValue());
}

TEST(HighResTime, BreakingDownGivesBackTheDateWithWeekdayAndDayOfYear)
{
    // Weekdays count from Sunday as 1 and days of the year from 1, so 29 February 2000 is a
    // Tuesday (3) and day 31 + 29 = 60.
    struct Case { CHighTimeParts in; int dayOfWeek; int dayOfYear; };
    const Case cases[] = {
        {Parts(1601, 1, 1), 2, 1},                        // a Monday
        {Parts(2000, 2, 29, 23, 59, 59, 999, 998, 700), 3, 60},
        {Parts(2000, 12, 31), 1, 366},
        {Parts(2026, 12, 16, 2, 5, 7, 123), 4, 350},
        {Parts(1500, 6, 15, 12), 6, 166},                  // before 1601: a negative value
    };
    for (const Case& c : cases) {
        const CHighResTime time = CHighResTime::FromParts(c.in);
        CHighTimeParts out;
        ASSERT_TRUE(time.GetParts(out)) << c.in.year;
        EXPECT_EQ(out.year, c.in.year);
        EXPECT_EQ(out.month, c.in.month);
        EXPECT_EQ(out.day, c.in.day);
        EXPECT_EQ(out.hour, c.in.hour);
        EXPECT_EQ(out.minute, c.in.minute);
        EXPECT_EQ(out.second, c.in.second);
        EXPECT_EQ(out.millisecond, c.in.millisecond);
        EXPECT_EQ(out.microsecond, c.in.microsecond);
        EXPECT_EQ(out.nanosecond, c.in.nanosecond);
        EXPECT_EQ(out.dayOfWeek, c.dayOfWeek) << c.in.year << "-" << c.in.month << "-" << c.in.day;
        EXPECT_EQ(out.dayOfYear, c.dayOfYear);
    }
}

TEST(HighResTime, OutOfRangeDatesAndStatusesPropagate)
{
    EXPECT_EQ(CHighResTime::FromParts(Parts(29001, 1, 1)).GetStatus(), HighTimeStatus::invalid);
    EXPECT_EQ(CHighResTime::FromParts(Parts(2000, 13, 1)).GetStatus(), HighTimeStatus::invalid);
    EXPECT_EQ(CHighResTime::FromParts(Parts(2000, 0, 1)).GetStatus(), HighTimeStatus::invalid);

    const CHighResTime valid = CHighResTime::FromParts(Parts(2000, 1, 1));
    const CHighResTime invalid(5, HighTimeStatus::invalid);
    // A null or invalid operand leaves a zero count, so the ticks of the valid one cannot pass for
    // a result.
    const CHighResTimeSpan nullFirst = valid - CHighResTime::Null();
    EXPECT_EQ(nullFirst.GetStatus(), HighTimeStatus::null);
    EXPECT_EQ(nullFirst.GetValue(), 0);
    EXPECT_EQ((invalid - CHighResTime::Null()).GetStatus(), HighTimeStatus::null) << "null wins over invalid";
    const CHighResTimeSpan bad = valid - invalid;
    EXPECT_EQ(bad.GetStatus(), HighTimeStatus::invalid);
    EXPECT_EQ(bad.GetValue(), 0);
    EXPECT_EQ((valid + CHighResTimeSpan(7, HighTimeStatus::invalid)).GetStatus(), HighTimeStatus::invalid);
    CHighTimeParts parts;
    EXPECT_FALSE(invalid.GetParts(parts));
}

TEST(HighResTimeSpan, PartsCarryAndNanosecondsRoundToTheHundred)
{
    CHighResTimeSpan span;
    // Halves of a tick round away from zero: 149 ns give 1, 150 give 2 and -150 give -2.
    span.SetSpan(0, 0, 0, 0, 0, 0, 149);
    EXPECT_EQ(span.GetValue(), 1);
    span.SetSpan(0, 0, 0, 0, 0, 0, 150);
    EXPECT_EQ(span.GetValue(), 2);
    span.SetSpan(0, 0, 0, 0, 0, 0, -150);
    EXPECT_EQ(span.GetValue(), -2);
    // 61 s are 1 min 1 s, the 62 min then make 1 h 2 min, and the 26 h make 1 day 2 h.
    span.SetSpan(0, 25, 61, 61);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 2);
    EXPECT_EQ(span.GetSeconds(), 1);
    span.SetSpan(0, 0, 0, -90);
    EXPECT_EQ(span.GetMinutes(), -1) << "C division toward zero";
    EXPECT_EQ(span.GetSeconds(), -30);
    // 2^60 days of 864,000,000,000 ticks do not fit into 64 bits; the status reports this instead
    // of a wrapped count.
    span.SetSpan(1LL << 60, 0, 0, 0);
    EXPECT_EQ(span.GetStatus(), HighTimeStatus::invalid) << "an overflowing total";
}

TEST(HighResTimeSpan, FormatsPlaceholdersAndTheStandardCodes)
{
    CHighResTimeSpan span;
    span.SetSpan(0, 1, 2, 3, 456);
    EXPECT_EQ(span.Format("%H:%M:%S.%s"), "01:02:03.456");
    span.SetSpan(3, 4, 5, 6, 7, 8, 900);
    // "#" drops leading zeros, so 7 ms print as 007 or 7. "%%" is used up as a pair, which leaves
    // the s of "%%s" plain text.
    struct Case { const char* format; const char* text; };
    const Case cases[] = {
        {"%D days %H:%M:%S", "3 days 04:05:06"}, {"%#D", "3"},  {"%s %#s", "007 7"},
        {"%u %#u", "008 8"},                      {"%n %#n", "900 900"}, {"100%% %%s", "100% %s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(span.Format(c.format), c.text) << c.format;
    // A negative span shows its length.
    span.SetSpan(0, 0, -1, -2, -300);
    EXPECT_EQ(span.Format("%H:%M:%S.%s"), "00:01:02.300");
    // More than a day shows the hours of the day only.
    span.SetSpan(1, 2, 0, 0);
    EXPECT_EQ(span.Format("%H:%M"), "02:00");

    EXPECT_EQ(CHighResTimeSpan(0, HighTimeStatus::null).Format("%H"), "");
    EXPECT_EQ(span.Format(""), "");
    EXPECT_EQ(CHighResTimeSpan(0, HighTimeStatus::invalid).Format("%H"), "Invalid DateTimeSpan");
}

TEST(HighResTime, TheLocalClockAndCTimesAreValid)
{
    const CHighResTime now = CHighResTime::Now();
    ASSERT_TRUE(now.IsValid());
    CHighTimeParts parts;
    ASSERT_TRUE(now.GetParts(parts));
    EXPECT_GE(parts.year, 2024);
    const CHighResTime fromC = CHighResTime::FromTimeT(std::time(nullptr));
    ASSERT_TRUE(fromC.IsValid());
    // The clocks are read one after the other, hence the margin; a time zone applied to just one
    // of them would be off by far more than 5 s.
    EXPECT_LT(std::abs((fromC - now).GetTotalSeconds()), 5);
}

} // namespace
