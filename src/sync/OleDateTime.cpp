/*
 * Converts between calendar parts, system time and a count of days with the time as its fraction.
 * FromTime breaks a time into local parts and FromParts joins them into days; ToTime and Format go
 * the other way through Split, but only after checking the status and the range that the integers
 * can hold. The current time comes from the clock installed in SyncHost, so replacing that clock
 * changes what WorkgroupNow returns.
 */
#include "sync/OleDateTime.h"

#include <cmath>
#include <cstdio>

#include "platform/Archive.h"
#include "sync/SyncHost.h"

namespace {

// Days between 1 January 1970 and 30 December 1899.
constexpr double kUnixEpochDays = 25569.0;
// Dates further than this many days from 1899 (beyond the year 10000) are split into no parts:
// their seconds overflow the integers.
constexpr double kFarthestDays = 3.0e6;

bool Splittable(double days) { return std::isfinite(days) && std::fabs(days) <= kFarthestDays; }

// Days from 1 January 1970, negative before it. Years are counted from March, which puts the leap
// day at the end of the year, and grouped in eras of 400 years or 146097 days. For 1 March 2000
// the era is 5 and the day in it 0, so the result is 5 * 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // March counts as month 0 and February as month 11; (153 * month + 2) / 5 then gives the days
    // before the month: 0, 31, 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    // The shift for negative values makes the division round down: z = -1 gives era -1 and day
    // 146096 in it.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

} // namespace

COleDateTime COleDateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    const int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    // The time is added as plain seconds, so hour 24 carries into the next day. Noon on 1 January
    // 1970 gives 25569.5.
    return COleDateTime(double(days) + kUnixEpochDays + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

COleDateTime COleDateTime::FromTime(time_t t)
{
    struct tm local {};
    if (!localtime_r(&t, &local))
        return COleDateTime(0.0, invalid);
    return FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

namespace {

struct CParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

CParts Split(double dt)
{
    CParts p;
    // Rounded to the second, as the dates are shown.
    const double total = std::floor(dt * 86400.0 + 0.5);
    // Rounding down keeps the seconds from 0 to 86399 for negative dates too: -0.25 gives day -1
    // and 64800 seconds, 18:00 on 29 December 1899.
    const double dayPart = std::floor(total / 86400.0);
    int64_t seconds = int64_t(total - dayPart * 86400.0);
    CivilFromDays(int64_t(dayPart) - int64_t(kUnixEpochDays), p.year, p.month, p.day);
    p.hour = int(seconds / 3600);
    p.minute = int(seconds / 60 % 60);
    p.second = int(seconds % 60);
    return p;
}

} // namespace

time_t COleDateTime::ToTime() const
{
    if (!IsValid() || !Splittable(m_dt))
        return 0;
    const CParts p = Split(m_dt);
    struct tm local {};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    // Leaves it to mktime to find out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    return mktime(&local);
}

std::string COleDateTime::Format(const char* pattern) const
{
    if (!pattern || !IsValid() || !Splittable(m_dt))
        return {};
    const CParts p = Split(m_dt);
    std::string out;
    char number[16];
    for (const char* c = pattern; *c; ++c) {
        // A percent sign at the very end is copied as it is; stepping past it would skip the end
        // of the pattern.
        if (*c != '%' || !c[1]) {
            out += *c;
            continue;
        }
        switch (*++c) {
        case 'm': std::snprintf(number, sizeof number, "%02d", p.month); break;
        case 'd': std::snprintf(number, sizeof number, "%02d", p.day); break;
        case 'Y': std::snprintf(number, sizeof number, "%04d", p.year); break;
        case 'H': std::snprintf(number, sizeof number, "%02d", p.hour); break;
        case 'M': std::snprintf(number, sizeof number, "%02d", p.minute); break;
        case 'S': std::snprintf(number, sizeof number, "%02d", p.second); break;
        // Covers %% and also unknown letters, which lose their percent sign: %q gives q.
        default: number[0] = *c; number[1] = 0; break;
        }
        out += number;
    }
    return out;
}

void COleDateTime::Write(CArchive& ar) const { ar << int32_t(m_status) << m_dt; }

void COleDateTime::Read(CArchive& ar)
{
    int32_t status = 0;
    ar >> status >> m_dt;
    m_status = status == valid || status == null ? Status(status) : invalid;
}

COleDateTime IWorkgroupClock::Now() { return COleDateTime::FromTime(time(nullptr)); }

COleDateTime WorkgroupNow() { return SyncHost().clock.Get().Now(); }
