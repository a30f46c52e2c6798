#include "foundation/CalDate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "foundation/DateUtil.h"

namespace {

// A zone with summer time and the C locale, whatever the machine has.
class CalDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz) m_tz = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        std::setlocale(LC_ALL, "C");
        m_settings = *GetDateTimeSettings();
    }
    void TearDown() override
    {
        SetDateTimeSettings(m_settings);
        SetCalendarWeekSettings(0, 0);
        if (m_hadTz) setenv("TZ", m_tz.c_str(), 1); else unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_tz;
    DateTimeSettings m_settings;
};

struct DayStep { CCalDate from; int days; CCalDate to; };

TEST_F(CalDateTest, MovingByDaysCarriesMonthsAndLeapYears)
{
    const DayStep steps[] = {
        {{31, 1, 2007}, 1, {1, 2, 2007}},     {{28, 2, 2000}, 1, {29, 2, 2000}},
        {{28, 2, 1900}, 1, {1, 3, 1900}},     {{1, 3, 2004}, -1, {29, 2, 2004}},
        {{1, 1, 2007}, -1, {31, 12, 2006}},   {{1, 3, 2005}, -365, {1, 3, 2004}},
        {{1, 1, 2004}, 366, {1, 1, 2005}},    {{31, 12, 2035}, 1, {1, 1, 2036}},
    };
    for (const DayStep& s : steps) {
        EXPECT_EQ((s.from + s.days).Value(), s.to.Value()) << s.from.Format("%Y-%m-%d") << " " << s.days;
        EXPECT_EQ((s.to - s.days).Value(), s.from.Value());
        CCalDate stepped = s.from;
        for (int i = 0; i < std::abs(s.days); ++i) s.days > 0 ? ++stepped : --stepped;
        EXPECT_EQ(stepped.Value(), s.to.Value());
    }
    CCalDate date(31, 12, 2006);
    EXPECT_EQ(date++.Value(), CCalDate(31, 12, 2006).Value());
    EXPECT_EQ(date.Value(), CCalDate(1, 1, 2007).Value());
    EXPECT_EQ(date--.Value(), CCalDate(1, 1, 2007).Value());
    EXPECT_EQ(date.Value(), CCalDate(31, 12, 2006).Value());
}

TEST_F(CalDateTest, DayNumbersStartAtYearOneAndGiveWeekdays)
{
    EXPECT_EQ(DayNumber(1, 1, 1), 1);
    EXPECT_EQ(DayNumber(1, 1, 1) % 7, 1);                          // a Monday
    EXPECT_EQ(DayNumber(CCalDate(4, 7, 2007)) % 7, 3);             // a Wednesday
    // Every day of 1600..2400 is one more than the day before and agrees with the weekday.
    CCalDate date(1, 1, 1600);
    int number = DayNumber(date);
    for (; date.Year() < 2400; ++date, ++number) {
        ASSERT_EQ(DayNumber(date), number) << date.Format("%Y-%m-%d");
        ASSERT_EQ(number % 7 + 1, date.DayOfWeek());
    }
}

TEST_F(CalDateTest, SettersRefuseWhatTheMonthCannotHold)
{
    CCalDate date(10, 4, 2007);
    date.SetDay(31);
    EXPECT_EQ(date.Day(), 10);
    date.SetMonth(13);
    EXPECT_EQ(date.Month(), 4);
    date.SetDay(30);
    EXPECT_EQ(date.Day(), 30);
    CCalDate first(1, 11, 2007);
    first.AddMonths(14);
    EXPECT_EQ(first.Value(), CCalDate(1, 1, 2009).Value());
    first.AddMonths(11);
    EXPECT_EQ(first.Value(), CCalDate(1, 12, 2009).Value());
}

TEST_F(CalDateTest, ValidityAndRanges)
{
    EXPECT_TRUE(CCalDate(29, 2, 2008).IsValid());
    EXPECT_FALSE(CCalDate(29, 2, 2007).IsValid());
    EXPECT_FALSE(CCalDate(0, 3, 2007).IsValid());
    EXPECT_FALSE(CCalDate(1, 13, 2007).IsValid());
    EXPECT_FALSE(CCalDate().IsValid());
    EXPECT_LT(CCalDate(31, 12, 2006), CCalDate(1, 1, 2007));
    EXPECT_LT(CCalDate(), CCalDate(1, 1, 1));
    EXPECT_TRUE(CCalDate(5, 5, 2007).IsWithin(CCalDate(5, 5, 2007), CCalDate(5, 5, 2007)));
    EXPECT_FALSE(CCalDate().IsWithin(CCalDate(), CCalDate(1, 1, 2100)));
    EXPECT_FALSE(CCalDate(6, 5, 2007).IsWithin(CCalDate(1, 5, 2007), CCalDate(5, 5, 2007)));
}

struct WeekCase { CCalDate date; int firstDay; int firstWeek; int week; };

TEST_F(CalDateTest, WeekNumbers)
{
    const WeekCase cases[] = {
        {{1, 1, 2010}, 1, 1, 53},  {{31, 12, 2008}, 1, 1, 1},  {{4, 1, 2010}, 1, 1, 1},
        {{3, 1, 2010}, 1, 1, 53},  {{28, 12, 2009}, 1, 1, 53}, {{29, 12, 2014}, 1, 1, 1},
        {{1, 1, 2011}, 0, 0, 1},   {{2, 1, 2011}, 0, 0, 2},    {{31, 12, 2011}, 0, 0, 53},
        {{1, 1, 2012}, 1, 2, 52},  {{2, 1, 2012}, 1, 2, 1},
    };
    for (const WeekCase& c : cases)
        EXPECT_EQ(c.date.WeekNumber(c.firstDay, c.firstWeek), c.week) << c.date.Format("%Y-%m-%d");
    // With the defaults 1 January is week 1 in every year.
    for (int year = 1971; year <= 2036; ++year) EXPECT_EQ(CCalDate(1, 1, year).WeekNumber(), 1) << year;
    // ISO weeks: every Monday starts a week one higher or week 1.
    SetCalendarWeekSettings(1, 1);
    CCalDate monday(5, 1, 1970);
    int previous = monday.WeekNumber();
    for (monday += 7; monday.Year() < 2037; monday += 7) {
        const int week = monday.WeekNumber();
        ASSERT_TRUE(week == previous + 1 || week == 1) << monday.Format("%Y-%m-%d");
        ASSERT_EQ((monday + 6).WeekNumber(), week);
        previous = week;
    }
}

TEST_F(CalDateTest, PicturesUseEnglishNames)
{
    const CCalDate date(4, 7, 2007);
    const std::pair<const char*, const char*> pictures[] = {
        {"%A, %B %D, %Y", "Wednesday, July 4, 2007"}, {"%d.%m.%y", "04.07.07"},
        {"%a %b %w", "Wed Jul 3"},                     {"100%% %q", "100% %q"},
        {"\x02" "d", "\x02" "d"},                      {"%", "%"},
    };
    for (const auto& [picture, text] : pictures) EXPECT_EQ(date.Format(picture), text) << picture;
    EXPECT_EQ(CCalDate(1, 1, 99).Format("%Y %y"), "0099 99");
}

TEST_F(CalDateTest, PictureOutputIsCapped)
{
    const std::string picture(40000, 'x');
    EXPECT_EQ(CCalDate(1, 1, 2000).Format(picture.c_str()).size(), 31744u);
}

TEST_F(CalDateTest, TodayIsTheLocalDate)
{
    // 23:30 UTC on 4 July 2007 is already 5 July in summer time.
    CCalDate date;
    date.SetFromTime(1183591800);
    EXPECT_EQ(date.Value(), CCalDate(5, 7, 2007).Value());
    std::time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const CCalDate today = CCalDate::Today();
    if (local.tm_hour == 23 && local.tm_min == 59) GTEST_SKIP() << "midnight";
    EXPECT_EQ(today.Value(), CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900).Value());
}

TEST_F(CalDateTest, FindsTheFirstDateInRange)
{
    SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
    const CCalDate from(1, 1, 2007), to(31, 12, 2007);
    const std::pair<const char*, long> cases[] = {
        {"Meeting 3.4.2007 here", 8}, {"on 3.4.2006 and 5.6.2007", 16}, {"no date", -1},
        {"", -1},                     {"12.12.2008", -1},              {"x31.12.2007", 1},
    };
    for (const auto& [text, offset] : cases) EXPECT_EQ(FindDateInRange(text, from, to), offset) << text;
}

} // namespace
