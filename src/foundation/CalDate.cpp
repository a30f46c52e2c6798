#include "foundation/CalDate.h"

#include <langinfo.h>

#include <cstdio>

#include "foundation/LocaleInfo.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month and day may overflow).
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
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
    static const nl_item kDays[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item kAbDays[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    static const nl_item kMonths[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                      MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item kAbMonths[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                        ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    std::string out;
    if (!picture) return out;
    const int weekday = DayOfWeek();
    const bool monthValid = m_month >= 1 && m_month <= 12;
    char number[16];
    for (const char* p = picture; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'A': if (weekday) out += UserLocaleString(kDays[weekday - 1]); break;
        case 'a': if (weekday) out += UserLocaleString(kAbDays[weekday - 1]); break;
        case 'B': if (monthValid) out += UserLocaleString(kMonths[m_month - 1]); break;
        case 'b': if (monthValid) out += UserLocaleString(kAbMonths[m_month - 1]); break;
        case 'd': std::snprintf(number, sizeof number, "%02d", m_day); out += number; break;
        case 'm': std::snprintf(number, sizeof number, "%02d", m_month); out += number; break;
        case 'y': std::snprintf(number, sizeof number, "%02d", m_year % 100); out += number; break;
        case 'Y': out += std::to_string(m_year); break;
        case '%': out += '%'; break;
        default:
            out += '%';
            out += *p;
        }
    }
    return out;
}
