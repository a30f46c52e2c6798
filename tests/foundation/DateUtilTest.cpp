#include "foundation/DateUtil.h"

#include <thread>

#include "HelperFixture.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/Holidays.h"
#include "support/RequiredTool.h"

namespace {

CCalDate FixedToday() { return CCalDate(15, 12, 2010); }

// The calendar's today is fixed.
struct CFixedToday : IAppServicesHost {
    CCalDate GetToday() override { return FixedToday(); }
};

class DateUtilTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        m_saved = *GetDateTimeSettings();
        m_previousServices = FoundationHost().appServices.Install(&m_today);
        ResetMonthNames();
    }
    void TearDown() override
    {
        SetDateTimeSettings(m_saved);
        FoundationHost().appServices.Install(m_previousServices);
        SetMonthFirstOption(true);
        ResetMonthNames();
        ScratchFolderTest::TearDown();
    }
    static void UsePicture(const char* picture, int order, const char* sep, const char* longPicture = "dddd, mmmm dd, yyyy")
    {
        SetDateTimeSettings(BuildDateTimeSettings(picture, longPicture, order, sep, false, false, "AM", "PM", ":"));
    }
    DateTimeSettings m_saved;
    CFixedToday m_today;
    IAppServicesHost* m_previousServices = nullptr;
};

struct ParseCase {
    const char* text;
    CCalDate expected;                             // empty: the parse fails
};

// The parsing table of the picture m/d/yy; month is the locale's abbreviation of March.
void ExpectParseTable(const std::string& march)
{
    const std::string named = march + "/5/07";
    const ParseCase cases[] = {
        {"3/5", CCalDate(5, 3, 2010)},   {"3/5x", CCalDate()},           {"2/30/2007", CCalDate()},
        {"2/29/2008", CCalDate(29, 2, 2008)}, {"2/29/2007", CCalDate()}, {"1/1/49", CCalDate(1, 1, 2049)},
        {"1/1/50", CCalDate(1, 1, 1950)}, {"12-5-07", CCalDate()},        {"13/1/07", CCalDate()},
        {"1/1/3001", CCalDate()},        {named.c_str(), CCalDate(5, 3, 2007)}, {"", CCalDate()},
    };
    for (const ParseCase& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(ParseDate(cursor).Value(), c.expected.Value()) << c.text;
    }
}

TEST_F(DateUtilTest, ParseTableInTheCLocale)
{
    ScopedLocale locale("C");
    UsePicture("m/d/yy", 0, "/");
    ExpectParseTable("Mar");
    EXPECT_EQ(MonthFromName("mAR"), 3);
    EXPECT_EQ(MonthFromName("Ma"), 0);
}

TEST_F(DateUtilTest, ParseTableInAGermanLocale)
{
    ScopedLocale locale("de_DE.UTF-8");
    KV_REQUIRE_TOOL(locale.available(), "the de_DE.UTF-8 locale (locales)");
    ResetMonthNames();
    UsePicture("m/d/yy", 0, "/");
    ExpectParseTable("M\xe4r");
    EXPECT_EQ(MonthFromName("M\xc4RZ"), 3);
    EXPECT_EQ(MonthFromName("Okt"), 10);
    EXPECT_EQ(MonthFromName("Oct"), 0);
}

TEST_F(DateUtilTest, FormatsByPicture)
{
    ScopedLocale locale("C");
    const CCalDate date(5, 3, 2007);
    struct Case {
        const char* picture;
        int order;
        const char* sep;
        const char* text;
    } cases[] = {
        {"m/d/yy", 0, "/", "3/5/07"},
        {"dd.MM.yyyy", 1, ".", "05.03.2007"},
        {"yyyy-mm-dd", 2, "-", "2007-03-05"},
        {"dd-mmm-yy", 1, "-", "05-Mar-07"},
        {"m/d/yy", 7, "/", "3/5/07"},
    };
    for (const Case& c : cases) {
        UsePicture(c.picture, c.order, c.sep);
        EXPECT_EQ(FormatDate(date, false), c.text) << c.picture;
    }
    UsePicture("m/d/yy", 0, "/", "dddd, mmmm dd, yyyy");
    EXPECT_EQ(GetDateTimeSettings()->longDateFormat, "%A, %B \x02" "02d, \x02" "d");
    EXPECT_EQ(FormatDate(date, true), "Monday, March 05, 2007");
    UsePicture("m/d/yy", 0, "/", "d/m/yy");
    EXPECT_EQ(FormatDate(date, true), "5/3/07");
    UsePicture("m/d/yy", 0, "/", "yyyy'年'M'月'd'日'");
    EXPECT_EQ(GetDateTimeSettings()->longOrder, 2);
    UsePicture("m/d/yy", 0, "/", "ddd, d mmm ''yy");
    EXPECT_EQ(FormatDate(date, true), "Mon, 5 Mar '07");
}

TEST_F(DateUtilTest, TwoDigitYearsAreWrittenOnlyWhereTheyReadBack)
{
    ScopedLocale locale("C");
    UsePicture("mm/dd/yy", 0, "/", "d mmm yy");
    struct Case {
        int year;
        const char* shortText;
        const char* longText;
    } cases[] = {
        {772, "01/02/772", "2 Jan 772"},     {1950, "01/02/50", "2 Jan 50"},
        {2007, "01/02/07", "2 Jan 07"},      {2049, "01/02/49", "2 Jan 49"},
        {1930, "01/02/1930", "2 Jan 1930"},  {2050, "01/02/2050", "2 Jan 2050"},
        {100, "01/02/100", "2 Jan 100"},     {3000, "01/02/3000", "2 Jan 3000"},
    };
    for (const Case& c : cases) {
        const CCalDate date(2, 1, c.year);
        const std::string text = FormatDate(date, false);
        EXPECT_EQ(text, c.shortText) << c.year;
        EXPECT_EQ(FormatDate(date, true), c.longText) << c.year;
        const char* cursor = text.c_str();
        EXPECT_EQ(ParseDate(cursor).Value(), date.Value()) << text;
    }
}

TEST_F(DateUtilTest, GermanLocaleIsLoaded)
{
    ScopedLocale locale("de_DE.UTF-8");
    KV_REQUIRE_TOOL(locale.available(), "the de_DE.UTF-8 locale (locales)");
    LoadDateTimeFormats();
    auto s = GetDateTimeSettings();
    EXPECT_EQ(s->shortPicture, "dd.mm.yyyy");
    EXPECT_EQ(s->dateOrder, 1);
    EXPECT_EQ(s->dateSeparator, ".");
    EXPECT_TRUE(s->clock24);
    EXPECT_EQ(FormatDate(CCalDate(5, 3, 2007), false), "05.03.2007");
    EXPECT_EQ(FormatDate(CCalDate(5, 3, 2007), true), "Montag, 5. M\xe4rz 2007");
    const char* text = "24.12.2011";
    EXPECT_EQ(ParseDate(text).Value(), CCalDate(24, 12, 2011).Value());
}

TEST_F(DateUtilTest, TheStartupLoadTakesTheUsersLocaleButNotTheCLocale)
{
    {
        ScopedLocale locale("de_DE.UTF-8");
        KV_REQUIRE_TOOL(locale.available(), "the de_DE.UTF-8 locale (locales)");
        SetDateTimeSettings(DateTimeSettings{});
        EXPECT_TRUE(LoadUserDateTimeFormats());
        EXPECT_EQ(FormatDate(CCalDate(5, 3, 2007), false), "05.03.2007");
    }
    // The C locale names no user's convention: the program's own stay, whatever was loaded before.
    for (const char* name : {"C", "C.UTF-8", "POSIX"}) {
        ScopedLocale locale(name);
        if (!locale.available())
            continue;
        SetDateTimeSettings(DateTimeSettings{});
        const std::string before = FormatDate(CCalDate(5, 3, 2007), false);
        EXPECT_FALSE(LoadUserDateTimeFormats()) << name;
        EXPECT_EQ(FormatDate(CCalDate(5, 3, 2007), false), before) << name;
        EXPECT_FALSE(GetDateTimeSettings()->clock24) << name;
    }
}

TEST_F(DateUtilTest, CLocaleIsLoaded)
{
    ScopedLocale locale("C");
    LoadDateTimeFormats();
    auto s = GetDateTimeSettings();
    EXPECT_EQ(s->shortPicture, "mm/dd/yy");
    EXPECT_EQ(s->dateOrder, 0);
    EXPECT_EQ(FormatDate(CCalDate(5, 3, 2007), false), "03/05/07");
}

TEST_F(DateUtilTest, TimeOfDay)
{
    ScopedLocale locale("C");
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yy", "", 0, "/", false, false, "AM", "PM", ":"));
    struct tm local {};
    local.tm_year = 2007 - 1900, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 14, local.tm_min = 5;
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    EXPECT_EQ(FormatTimeOfDay(time), "2:05PM");
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yy", "", 0, "/", true, true, "AM", "PM", "."));
    EXPECT_EQ(FormatTimeOfDay(time), "14.05");
    EXPECT_TRUE(GetDateTimeSettings()->pmDesignator.empty());
    std::time_t midnight = DateOnly(time);
    struct tm back {};
    localtime_r(&midnight, &back);
    EXPECT_EQ(back.tm_hour, 0);
    EXPECT_EQ(back.tm_mday, 5);
}

TEST_F(DateUtilTest, Expressions)
{
    ScopedLocale locale("C");
    UsePicture("m/d/yy", 0, "/");
    const char* text = "  @d - 7";
    EXPECT_EQ(ParseDateExpression(text).Value(), CCalDate(8, 12, 2010).Value());
    const char* noNumber = "@d -x";
    EXPECT_EQ(ParseDateExpression(noNumber).Value(), FixedToday().Value());
    EXPECT_STREQ(noNumber, " -x");
    const char* forward = "12/30/10 +3";
    EXPECT_EQ(ParseDateExpression(forward).Value(), CCalDate(2, 1, 2011).Value());
    const char* bad = "nonsense";
    EXPECT_TRUE(ParseDateExpression(bad).IsEmpty());
}

TEST_F(DateUtilTest, NthWeekday)
{
    enum { Sunday = 1, Monday = 2, Wednesday = 4 };
    EXPECT_EQ(NthWeekdayOfMonth(2010, 2, 1, Monday), 1);
    EXPECT_EQ(NthWeekdayOfMonth(2010, 2, 5, Monday), 22);   // only four Mondays
    EXPECT_EQ(NthWeekdayOfMonth(2010, 3, 5, Monday), 29);
    EXPECT_EQ(NthWeekdayOfMonth(2010, 3, 10, Monday), 22);  // March 2010 ends on a Wednesday
    EXPECT_EQ(NthWeekdayOfMonth(2010, 3, 10, Wednesday), 24);
    EXPECT_EQ(NthWeekdayOfMonth(2010, 3, 2, Sunday), 14);
    EXPECT_EQ(CCalDate(5, 3, 2007).DayOfWeek(), Monday);
    CCalDate date(28, 2, 2008);
    date += 2;
    EXPECT_EQ(date.Value(), CCalDate(1, 3, 2008).Value());
    date -= 61;
    EXPECT_EQ(date.Value(), CCalDate(31, 12, 2007).Value());
}

TEST_F(DateUtilTest, SettingsSnapshotsAreSafeAcrossThreads)
{
    std::atomic<bool> stop{false};
    std::thread reader([&stop] {
        while (!stop) {
            auto s = GetDateTimeSettings();
            ASSERT_FALSE(s->numericDateFormat.empty());
            std::string text = FormatDate(CCalDate(1, 2, 2003), false);
            ASSERT_FALSE(text.empty());
        }
    });
    for (int i = 0; i < 200; ++i) UsePicture(i % 2 ? "dd.mm.yyyy" : "m/d/yy", i % 2, i % 2 ? "." : "/");
    stop = true;
    reader.join();
}

TEST_F(DateUtilTest, HolidaySpansAndNames)
{
    struct Case {
        HolidayTable table;
        int year;
        CCalDate anchor;
    } anchors[] = {
        {kEasterTable, 1990, CCalDate(15, 4, 1990)},       {kPassoverTable, 1990, CCalDate(10, 4, 1990)},
        {kRoshHashanahTable, 1990, CCalDate(20, 9, 1990)}, {kChanukahTable, 1990, CCalDate(12, 12, 1990)},
        {kEasterTable, 2020, CCalDate(12, 4, 2020)},       {kPassoverTable, 2020, CCalDate(9, 4, 2020)},
        {kRoshHashanahTable, 2020, CCalDate(19, 9, 2020)}, {kChanukahTable, 2020, CCalDate(11, 12, 2020)},
        {kEasterTable, 2024, CCalDate(31, 3, 2024)},       {kPassoverTable, 2024, CCalDate(23, 4, 2024)},
        {kRoshHashanahTable, 2024, CCalDate(3, 10, 2024)}, {kChanukahTable, 2024, CCalDate(26, 12, 2024)},
        {kRoshHashanahTable, 2023, CCalDate(16, 9, 2023)}, {kEasterTable, 2038, CCalDate(25, 4, 2038)},
    };
    for (const Case& c : anchors) {
        CCalDate anchor;
        ASSERT_TRUE(GetHolidayAnchor(c.table, c.year, anchor)) << c.year;
        EXPECT_EQ(anchor.Value(), c.anchor.Value()) << c.table << " " << c.year;
    }
    CCalDate none;
    EXPECT_FALSE(GetHolidayAnchor(kEasterTable, 1969, none));

    JewishHolidays = false, CanadianHolidays = false, USHolidays = true;
    std::string names;
    EXPECT_EQ(GetHolidays(CCalDate(20, 4, 2003), &names), 1);
    EXPECT_EQ(names, std::string("Easter\0", 7));
    EXPECT_EQ(GetHolidays(CCalDate(18, 4, 2003), &names), 1);
    EXPECT_EQ(names, std::string("Good Friday\0", 12));
    EXPECT_EQ(GetHolidays(CCalDate(4, 4, 2021), nullptr), 1);
    EXPECT_EQ(GetHolidays(CCalDate(6, 4, 1969), nullptr), 0);     // Easter 1969, before the tables
    JewishHolidays = true;
    EXPECT_EQ(GetHolidays(CCalDate(8, 4, 2012), &names), 2);
    EXPECT_EQ(names, std::string("Passover\0Easter\0", 16));
    EXPECT_EQ(GetHolidays(CCalDate(30, 9, 2023), &names), 1);
    EXPECT_EQ(names, std::string("Sukkoth\0", 8));
    EXPECT_EQ(GetHolidays(CCalDate(25, 9, 2023), &names), 1);
    EXPECT_EQ(names, std::string("Yom Kippur\0", 11));
    JewishHolidays = false;
    CanadianHolidays = true;
    EXPECT_EQ(GetHolidays(CCalDate(21, 4, 2003), &names), 1);
    EXPECT_EQ(names, std::string("Easter Mon\0", 11));
    EXPECT_EQ(GetHolidays(CCalDate(11, 11, 2010), &names), 2);   // Remembrance and Veteran's Day
    CanadianHolidays = false;
    struct UsCase {
        CCalDate date;
        const char* name;
    } us[] = {
        {CCalDate(24, 11, 2011), "Thanksgiving"},  {CCalDate(8, 11, 2011), "Election Day"},
        {CCalDate(25, 4, 2012), "Secretaries Day"}, {CCalDate(28, 5, 2012), "Memorial Day"},
        {CCalDate(13, 3, 2011), "Daylight Savings"}, {CCalDate(4, 7, 2099), "Independence Day"},
    };
    for (const UsCase& c : us) {
        EXPECT_EQ(GetHolidays(c.date, &names), 1) << c.name;
        EXPECT_EQ(names, std::string(c.name) + '\0');
    }
}

TEST_F(DateUtilTest, ShortDates)
{
    struct Case {
        const char* text;
        bool monthFirst, forward;
        CCalDate expected;
    } cases[] = {
        {"3/4", true, true, CCalDate(4, 3, 2011)},   {"3/4", true, false, CCalDate(4, 3, 2010)},
        {"31/2", false, false, CCalDate(31, 2, 2010)}, {" 4-3-11", false, false, CCalDate(4, 3, 2011)},
        {"7/4/1969", true, false, FixedToday()},     {"13/40", true, false, FixedToday()},
        {"3/", true, false, FixedToday()},           {"3/4/", true, false, FixedToday()},
        {"x", true, false, FixedToday()},            {"99999/1", true, false, FixedToday()},
    };
    for (const Case& c : cases) {
        SetMonthFirstOption(c.monthFirst);
        CCalDate out;
        const char* cursor = c.text;
        ParseShortDate(out, cursor, c.forward);
        EXPECT_EQ(out.Value(), c.expected.Value()) << c.text;
    }
}

} // namespace
