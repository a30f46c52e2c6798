/*
 * Names the holidays of a date and parses short typed dates. GetHolidays tests fixed dates and nth
 * weekdays directly; movable feasts go through MatchHolidaySpan, which places a span of days
 * relative to an anchor from GetHolidayAnchor. Anchors are computed for the date's year, from the
 * Easter arithmetic or from the Hebrew new year, and compared as day numbers. The three switches
 * choose the sets independently, and ParseShortDate shares no state with them.
 */
#include "foundation/Holidays.h"

#include "foundation/DateUtil.h"

// Set from the options and read by the calendar: user-interface thread only.
bool JewishHolidays = false;
bool CanadianHolidays = false;
bool USHolidays = true;

namespace {

// Rata Die of 1 January 1970 (day 1 is 1 January of the year 1).
constexpr long kRataDie1970 = 719163;
// Counted on the same scale as kRataDie1970, so subtracting that constant turns a Hebrew day
// number into days since 1970.
constexpr long kHebrewEpoch = -1373429;

// Seven years in each cycle of 19 are leap years: 5784 gives remainder 0 and is one, 5785 gives 7
// and is not.
bool IsHebrewLeapYear(long year) { return (7 * year + 1) % 19 < 7; }

// Days from the Hebrew epoch to 1 Tishrei of the Hebrew year (with the postponements).
long HebrewElapsedDays(long year)
{
    // A 19-year cycle has 235 months; the rest counts 12 a year plus the leap months passed. For
    // 5785 this is 71440 + 96 + 3 = 71539.
    long monthsElapsed = 235 * ((year - 1) / 19) + 12 * ((year - 1) % 19) + (7 * ((year - 1) % 19) + 1) / 19;
    // An hour has 1080 parts. Splitting the months by 1080 keeps the intermediate products small.
    long partsElapsed = 204 + 793 * (monthsElapsed % 1080);
    long hoursElapsed = 5 + 12 * monthsElapsed + 793 * (monthsElapsed / 1080) + partsElapsed / 1080;
    long conjunctionDay = 1 + 29 * monthsElapsed + hoursElapsed / 24;
    long conjunctionParts = 1080 * (hoursElapsed % 24) + partsElapsed % 1080;
    long day = conjunctionDay;
    // The new year moves a day when the conjunction comes 18 hours (19440 parts) or more into its
    // day, or passes the Tuesday and Monday limits that keep year lengths valid.
    if (conjunctionParts >= 19440 ||
        (conjunctionDay % 7 == 2 && conjunctionParts >= 9924 && !IsHebrewLeapYear(year)) ||
        (conjunctionDay % 7 == 1 && conjunctionParts >= 16789 && IsHebrewLeapYear(year - 1)))
        day = conjunctionDay + 1;
    // Remainders 0, 3 and 5 are Sunday, Wednesday and Friday, on which the year may not begin.
    // This must follow the shift above, which can land on one of them.
    if (day % 7 == 0 || day % 7 == 3 || day % 7 == 5) ++day;
    return day;
}

// 1 Tishrei of the Hebrew year as days since 1970.
long RoshHashanahDays(long hebrewYear) { return 1 + HebrewElapsedDays(hebrewYear) + kHebrewEpoch - kRataDie1970; }

// Gregorian Easter in integer arithmetic. For 2024, h is 4, l is 5 and m is 0, so 123 / 31 gives
// month 3 and 123 % 31 + 1 gives day 31. The 32 in l keeps its sum from going negative, as h is at
// most 29 and k at most 3.
CCalDate EasterSunday(int year)
{
    int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    int month = (h + l - 7 * m + 114) / 31;
    int day = (h + l - 7 * m + 114) % 31 + 1;
    return CCalDate(day, month, year);
}

// Counts a match even when names is null, so a caller can ask for the number alone.
bool Add(bool match, const char* name, std::string* names, int& count)
{
    if (!match) return false;
    ++count;
    if (names) {
        names->append(name);
        names->push_back('\0');
    }
    return true;
}

} // namespace

bool GetHolidayAnchor(HolidayTable table, int year, CCalDate& anchor)
{
    if (year < kFirstHolidayYear || year > kLastHolidayYear) return false;
    const long hebrewYear = year + 3761;          // the year whose 1 Tishrei falls in this September
    switch (table) {
    case kEasterTable: anchor = EasterSunday(year); return true;
    case kRoshHashanahTable: anchor = CalDateFromDays(RoshHashanahDays(hebrewYear)); return true;
    case kPassoverTable:
        // 15 Nisan lies 163 days before the following 1 Tishrei (its months have fixed lengths).
        anchor = CalDateFromDays(RoshHashanahDays(hebrewYear) - 163);
        return true;
    case kChanukahTable: {
        // 25 Kislev: Tishrei (30), Cheshvan (29 or 30 in a complete year), then 24 days.
        long start = RoshHashanahDays(hebrewYear);
        // Complete years have 355 or 385 days, hence the test on the last digit. Hebrew year 5785
        // has 355, so its anchor is 3 October 2024 plus 84 days, 26 December.
        long length = RoshHashanahDays(hebrewYear + 1) - start;
        long cheshvan = length % 10 == 5 ? 30 : 29;
        anchor = CalDateFromDays(start + 30 + cheshvan + 24);
        return true;
    }
    }
    return false;
}

bool MatchHolidaySpan(CCalDate date, HolidayTable table, const char* name, std::string* names, int offset,
                      int length)
{
    CCalDate anchor;
    if (!GetHolidayAnchor(table, date.Year(), anchor)) return false;
    // Day numbers let an offset cross month borders: Easter on 31 March 2024 with offset -46 gives
    // 14 February. A length of 1 makes first and last the same day.
    long first = CalDateToDays(anchor) + offset;
    long last = first + length - 1;
    long day = CalDateToDays(date);
    if (day < first || day > last) return false;
    if (names) {
        names->append(name);
        names->push_back('\0');
    }
    return true;
}

int GetHolidays(CCalDate date, std::string* names)
{
    // Cleared before any test, so names holds only this date's holidays, in the order of the tests
    // below.
    if (names) names->clear();
    int count = 0;
    auto span = [&](HolidayTable table, const char* name, int offset, int length) {
        if (MatchHolidaySpan(date, table, name, names, offset, length)) ++count;
    };
    const int day = date.Day(), month = date.Month(), year = date.Year();
    auto nth = [&](int n, int weekday) { return day == NthWeekdayOfMonth(year, month, n, weekday); };
    enum { Sun = 1, Mon = 2, Wed = 4, Thu = 5 };

    if (JewishHolidays) {
        span(kRoshHashanahTable, "Purim", -193, 2);
        span(kRoshHashanahTable, "Shavuoth", -113, 2);
        span(kPassoverTable, "Passover", 0, 8);
        span(kRoshHashanahTable, "Rosh Hashanah", 0, 2);
        span(kRoshHashanahTable, "Yom Kippur", 9, 1);
        span(kRoshHashanahTable, "Sukkoth", 14, 2);
        span(kChanukahTable, "Chanukah", 0, 8);
    }
    if (CanadianHolidays) {
        Add(month == 7 && day == 1, "Canada Day", names, count);
        // With the US set on as well, this Monday counts twice, here and as Columbus Day.
        Add(month == 10 && nth(2, Mon), "Thanksgiving Day (Can)", names, count);
        Add(month == 11 && day == 11, "Remembrance Day", names, count);
        Add(month == 12 && day == 26, "Boxing Day", names, count);
        span(kEasterTable, "Easter Mon", 1, 1);
    }
    if (!USHolidays) return count;
    switch (month) {
    case 1:
        Add(day == 1, "New Year's Day", names, count);
        Add(nth(3, Mon), "Martin Luther King Day", names, count);
        break;
    case 2:
        Add(day == 14, "Valentine's Day", names, count);
        Add(nth(3, Mon), "President's Day", names, count);
        break;
    case 3:
        Add(nth(2, Sun), "Daylight Savings", names, count);
        Add(day == 17, "St. Patrick's Day", names, count);
        break;
    case 4: Add(nth(10, Wed), "Secretaries Day", names, count); break;
    case 5: {
        Add(nth(2, Sun), "Mother's Day", names, count);
        int lastMonday = NthWeekdayOfMonth(year, 5, 9, Mon);
        Add(day == lastMonday, "Memorial Day", names, count);
        Add(day == lastMonday - 7, "Victoria Day", names, count);
        break;
    }
    case 6: Add(nth(3, Sun), "Father's Day", names, count); break;
    case 7: Add(day == 4, "Independence Day", names, count); break;
    case 9: Add(nth(1, Mon), "Labor Day", names, count); break;
    case 10:
        Add(nth(2, Mon), "Columbus Day", names, count);
        Add(day == 31, "Halloween", names, count);
        break;
    case 11:
        Add(nth(1, Sun), "Daylight Savings", names, count);
        // The Tuesday after the first Monday, thus 2 to 8 November; the first Tuesday could be the
        // 1st.
        Add(day == NthWeekdayOfMonth(year, 11, 1, Mon) + 1, "Election Day", names, count);
        Add(day == 11, "Veteran's Day", names, count);
        Add(nth(4, Thu), "Thanksgiving", names, count);
        break;
    case 12: Add(day == 25, "Christmas Day", names, count); break;
    default: break;
    }
    // These are tested outside the switch because Easter moves between months. On 14 February 2024
    // the count is 2: Valentine's Day and Ash Wednesday.
    span(kEasterTable, "Easter", 0, 1);
    span(kEasterTable, "Good Friday", -2, 1);
    span(kEasterTable, "Ash Wednesday", -46, 1);
    span(kEasterTable, "Palm Sunday", -7, 1);
    return count;
}

namespace {

// Digits only; -1 when none or not below 65,535.
int ReadShortNumber(const char*& cursor)
{
    if (*cursor < '0' || *cursor > '9') return -1;
    long value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        // Once the limit is reached the value stops growing, so long input cannot overflow, yet
        // the cursor still passes every digit.
        if (value < 65535) value = value * 10 + (*cursor - '0');
        ++cursor;
    }
    return value < 65535 ? static_cast<int>(value) : -1;
}

} // namespace

void ParseShortDate(CCalDate& out, const char*& cursor, bool forward)
{
    const CCalDate today = GetToday();
    // Set first, so that each early return below leaves today's date. The cursor is not put back
    // then; it stays where reading stopped.
    out = today;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    int first = ReadShortNumber(cursor);
    if (first < 0) return;
    if (*cursor != '-' && *cursor != '/') return;
    ++cursor;
    int second = ReadShortNumber(cursor);
    if (second < 0) return;
    const bool monthFirst = GetMonthFirstOption();
    int month = monthFirst ? first : second;
    int day = monthFirst ? second : first;
    int year;
    if (*cursor == '-' || *cursor == '/') {
        ++cursor;
        year = ReadShortNumber(cursor);
        if (year < 0) return;
        // Years below 100 fall in the current century: during 2024, 99 becomes 2099.
        if (year < 100) year += today.Year() / 100 * 100;
    } else {
        year = today.Year();
        // With forward, a month at least six behind the current one means next year: in November,
        // February moves on, while June (11 - 6 = 5) does not.
        if (forward && today.Month() - month >= 6) ++year;
    }
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return;
    out = CCalDate(day, month, year);
}
