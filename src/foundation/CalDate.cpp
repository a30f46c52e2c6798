/*
 * Does calendar arithmetic on the packed day, month and year by turning a date into a day count,
 * working on the number and turning it back. Adding days and finding the weekday go through the
 * count from 1970, while week numbers use the separate DayNumber count, whose remainder by 7 is
 * the weekday. Single steps and month changes edit the fields directly. The empty date marks a
 * failed or out-of-range conversion, and adding days leaves it empty. The week settings are shared
 * by the whole process and are read at each WeekNumber() call without arguments.
 */
#include "foundation/CalDate.h"

#include <atomic>
#include <cctype>
#include <cstdio>

#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month and day may overflow).
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // Rounds down for negative years too, since plain division would round toward zero and make
    // yoe leave 0..399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: January becomes month 10, and (153 * 10 + 2) / 5 = 306 days precede it.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days; 719468 is the distance from 1 March of year 0 to 1 January 1970.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; otherwise the last days of a leap cycle
    // would count into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

} // namespace

long CalDateToDays(const CCalDate& date)
{
    return DaysFromCivil(date.Year(), static_cast<unsigned>(date.Month()), static_cast<unsigned>(date.Day()));
}

CCalDate CalDateFromDays(long days)
{
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // The year is stored in 16 bits and would wrap, so a result outside 1..65535 becomes the empty
    // date.
    if (y < 1 || y > 65535) return CCalDate();
    return CCalDate(d, m, y);
}

CCalDate CCalDate::FromValue(std::uint32_t value)
{
    CCalDate date;
    date.m_day = static_cast<std::uint8_t>(value & 0xFF);
    date.m_month = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    date.m_year = static_cast<std::uint16_t>(value >> 16);
    return date;
}

void CCalDate::Set(int day, int month, int year)
{
    m_day = static_cast<std::uint8_t>(day);
    m_month = static_cast<std::uint8_t>(month);
    m_year = static_cast<std::uint16_t>(year);
}

CCalDate& CCalDate::operator+=(int days)
{
    if (IsEmpty()) return *this;
    *this = CalDateFromDays(CalDateToDays(*this) + days);
    return *this;
}

void CCalDate::SetFromTime(std::time_t time)
{
    struct tm local {};
    // Zero stands for an unset time here, not for 1 January 1970.
    if (time == 0 || !localtime_r(&time, &local)) {
        *this = CCalDate();
        return;
    }
    Set(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

CCalDate CCalDate::Today()
{
    CCalDate date;
    date.SetFromTime(std::time(nullptr));
    return date;
}

int CCalDate::DayOfWeek() const
{
    if (IsEmpty()) return 0;
    long days = CalDateToDays(*this);            // 1970-01-01 was a Thursday (5)
    // The added 7 keeps days before 1970 from giving a negative remainder: for -1, (-1 + 7 + 4) %
    // 7 = 3, a Wednesday.
    long weekday = (days % 7 + 7 + 4) % 7;       // 0 Sunday
    return static_cast<int>(weekday) + 1;
}

bool CCalDate::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int CCalDate::DaysInMonth(int month, int year)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::string CCalDate::Format(const char* picture) const
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    static const std::size_t kMaxOutput = 31744;
    std::string out;
    if (!picture) return out;
    // The name tables are indexed by month and weekday below, so an invalid date must not get past
    // this point.
    if (!IsValid()) {
        ASSERT_FAILED();
        return out;
    }
    const int weekday = DayOfWeek() - 1;
    char number[16];
    for (const char* p = picture; *p && out.size() < kMaxOutput; ++p) {
        // A percent sign at the very end is copied as it is; reading on would step over the
        // terminating zero.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'A': out += kDays[weekday]; break;
        case 'a': out.append(kDays[weekday], 3); break;
        case 'B': out += kMonths[m_month - 1]; break;
        case 'b': out.append(kMonths[m_month - 1], 3); break;
        case 'D': out += std::to_string(m_day); break;
        case 'd': std::snprintf(number, sizeof number, "%02d", m_day); out += number; break;
        case 'm': std::snprintf(number, sizeof number, "%02d", m_month); out += number; break;
        case 'y': std::snprintf(number, sizeof number, "%02d", m_year % 100); out += number; break;
        case 'Y': std::snprintf(number, sizeof number, "%04d", m_year); out += number; break;
        case 'w': out += static_cast<char>('0' + weekday); break;
        case '%': out += '%'; break;
        default:
            out += '%';
            out += *p;
        }
    }
    // The loop tests the length before each item, so the last name or number can run past the
    // limit and is cut here.
    if (out.size() > kMaxOutput) out.resize(kMaxOutput);
    return out;
}

void CCalDate::SetDay(int day)
{
    // The limit comes from the month and year already stored, so set those before the day.
    if (day < 1 || day > DaysInMonth(m_month, m_year)) {
        ASSERT_FAILED();
        return;
    }
    m_day = static_cast<std::uint8_t>(day);
}

void CCalDate::SetMonth(int month)
{
    if (month < 1 || month > 12) {
        ASSERT_FAILED();
        return;
    }
    m_month = static_cast<std::uint8_t>(month);
}

void CCalDate::AddMonths(int months)
{
    if (months <= 0) return;
    // Month 11 plus 3 gives 14: (14 - 1) / 12 carries one year and (14 - 1) % 12 + 1 is February.
    const int m = m_month + months;
    m_year = static_cast<std::uint16_t>(m_year + (m - 1) / 12);
    m_month = static_cast<std::uint8_t>((m - 1) % 12 + 1);
}

bool CCalDate::IsValid() const
{
    return Value() != 0 && m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= DaysInMonth(m_month, m_year);
}

bool CCalDate::IsWithin(const CCalDate& from, const CCalDate& to) const
{
    return !IsEmpty() && from <= *this && *this <= to;
}

CCalDate& CCalDate::operator++()
{
    // No month is shorter than 28 days, so earlier days skip the month-length lookup.
    if (m_day >= 28 && m_day == DaysInMonth(m_month, m_year)) {
        m_day = 1;
        if (m_month == 12) {
            m_month = 1;
            ++m_year;
        } else {
            ++m_month;
        }
    } else {
        ++m_day;
    }
    return *this;
}

CCalDate& CCalDate::operator--()
{
    if (m_day > 1) {
        --m_day;
        return *this;
    }
    if (m_month <= 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    // Taken after the month and year have moved, so 1 March 2024 steps back to 29 February.
    m_day = static_cast<std::uint8_t>(DaysInMonth(m_month, m_year));
    return *this;
}

int DayNumber(int year, int month, int day)
{
    const int y = year - 1;
    // The month term treats February as having 30 days; the next line takes the surplus back. For
    // 1 March 2023 it gives 61, less 2 is 59 days before March.
    int number = 365 * y + y / 4 - y / 100 + y / 400 + (3057 * month - 3007) / 100 + day;
    if (month > 2) number -= CCalDate::IsLeapYear(year) ? 1 : 2;
    return number;
}

namespace {

std::atomic<int> g_firstDayOfWeek{0};
std::atomic<int> g_firstWeekOfYear{0};

int Mod7(int value) { return (value % 7 + 7) % 7; }

} // namespace

void SetCalendarWeekSettings(int firstDayOfWeek, int firstWeekOfYear)
{
    g_firstDayOfWeek = firstDayOfWeek;
    g_firstWeekOfYear = firstWeekOfYear;
}

int GetCalendarFirstDayOfWeek() { return g_firstDayOfWeek; }

int CCalDate::WeekNumber() const { return WeekNumber(g_firstDayOfWeek, g_firstWeekOfYear); }

int CCalDate::WeekNumber(int firstDayOfWeek, int firstWeekOfYear) const
{
    const int j = DayNumber(m_year, 1, 1);
    const int d = DayNumber(*this);
    const int k = d - j;
    const int w1 = Mod7(j - firstDayOfWeek);
    const int wd = Mod7(d - firstDayOfWeek);
    // The number of days a week must have in the new year to count as its week 1.
    const int m = firstWeekOfYear == 1 ? 4 : firstWeekOfYear == 2 ? 7 : 1;
    // The date lies in a first week too short to count, so it takes the number of the old year's
    // last week. With Monday weeks and the four-day rule, 1 January 2021 is a Friday (w1 = 4 > 3)
    // and gets week 53 from 31 December 2020.
    if (k < 7 - w1 && w1 > 7 - m) return CCalDate(31, 12, m_year - 1).WeekNumber(firstDayOfWeek, firstWeekOfYear);
    const int daysInYear = IsLeapYear(m_year) ? 366 : 365;
    // So few days remain that this week already counts as week 1 of the next year: under the same
    // rule, Monday 30 December 2024 has one day left, and 1 < 7 - 4 - 0.
    if (daysInYear - 1 - k < 7 - m - wd) return 1;
    return (k + w1) / 7 + 1 - (w1 > 7 - m ? 1 : 0);
}

long FindDateInRange(const char* text, const CCalDate& from, const CCalDate& to)
{
    if (!text) return -1;
    for (const char* p = text; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) continue;
        // A copy for ParseDate to work on, so the scan itself still goes on byte by byte and tries
        // the next digit after a miss.
        const char* cursor = p;
        const CCalDate date = ParseDate(cursor);
        if (date.IsWithin(from, to)) return static_cast<long>(p - text);
    }
    return -1;
}
