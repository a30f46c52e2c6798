#include "dialogs/HighTime.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "foundation/AppUtil.h"

namespace {

constexpr int kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// The day number of 1 January 1601.
constexpr std::int64_t kDayNumber1601 = 584'754;
constexpr std::int64_t kUnitsPerDay = kHighTimeSecondsPerDay * kHighTimeUnitsPerSecond;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days of the years before, counted so that 1 January 1601 is day 584754.
std::int64_t DayNumberOfNewYear(std::int64_t year)
{
    const std::int64_t before = year - 1;
    return year * 365 + FloorDiv(before, 4) - FloorDiv(before, 100) + FloorDiv(before, 400) + 1;
}

int DaysBefore(int month, bool leap) { return kDaysBeforeMonth[month - 1] + (leap && month > 2 ? 1 : 0); }

// Sums and products that answer false instead of overflowing.
bool Add(std::int64_t& total, std::int64_t value) { return !__builtin_add_overflow(total, value, &total); }
bool AddProduct(std::int64_t& total, std::int64_t value, std::int64_t factor)
{
    std::int64_t product = 0;
    return !__builtin_mul_overflow(value, factor, &product) && Add(total, product);
}

std::int64_t NanosecondsToUnits(std::int64_t nanoseconds)
{
    return (nanoseconds >= 0 ? nanoseconds + 50 : nanoseconds - 50) / 100;
}

HighTimeStatus CombinedStatus(HighTimeStatus a, HighTimeStatus b)
{
    if (a == HighTimeStatus::null || b == HighTimeStatus::null)
        return HighTimeStatus::null;
    if (a == HighTimeStatus::invalid || b == HighTimeStatus::invalid)
        return HighTimeStatus::invalid;
    return HighTimeStatus::valid;
}

template <typename Result>
Result Combine(std::int64_t a, HighTimeStatus statusA, std::int64_t b, HighTimeStatus statusB, bool subtract)
{
    const HighTimeStatus status = CombinedStatus(statusA, statusB);
    if (status != HighTimeStatus::valid)
        return Result(0, status);
    std::int64_t value = 0;
    const bool overflow = subtract ? __builtin_sub_overflow(a, b, &value) : __builtin_add_overflow(a, b, &value);
    return overflow ? Result(0, HighTimeStatus::invalid) : Result(value);
}

const char kInvalidSpanText[] = "Invalid DateTimeSpan";

// The local time of a C time, to the second.
bool LocalParts(std::time_t time, CHighTimeParts& parts)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return false;
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    parts.hour = local.tm_hour;
    parts.minute = local.tm_min;
    parts.second = local.tm_sec;
    return true;
}

} // namespace

bool HighTimeValueToParts(std::int64_t value, CHighTimeParts& parts)
{
    const std::int64_t totalSeconds = FloorDiv(value, kHighTimeUnitsPerSecond);
    const std::int64_t units = value - totalSeconds * kHighTimeUnitsPerSecond;
    const std::int64_t days = FloorDiv(totalSeconds, kHighTimeSecondsPerDay);
    const std::int64_t secondOfDay = totalSeconds - days * kHighTimeSecondsPerDay;
    const std::int64_t dayNumber = days + kDayNumber1601;

    std::int64_t year = FloorDiv(dayNumber * 10000, 3652425);
    while (DayNumberOfNewYear(year) > dayNumber)
        --year;
    while (DayNumberOfNewYear(year + 1) <= dayNumber)
        ++year;
    if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max())
        return false;
    const bool leap = IsLeapYear(year);
    const int dayOfYear = static_cast<int>(dayNumber - DayNumberOfNewYear(year)) + 1;
    int month = 12;
    while (month > 1 && DaysBefore(month, leap) >= dayOfYear)
        --month;

    parts.year = static_cast<int>(year);
    parts.month = month;
    parts.day = dayOfYear - DaysBefore(month, leap);
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay % 3600 / 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    parts.millisecond = static_cast<int>(units / 10000);
    parts.microsecond = static_cast<int>(units % 10000 / 10);
    parts.nanosecond = static_cast<int>(units % 10 * 100);
    parts.dayOfWeek = static_cast<int>(FloorMod(days + kDayNumber1601 - 1, 7)) + 1;
    parts.dayOfYear = dayOfYear;
    return true;
}

// ---- Span ---------------------------------------------------------------------------------------

void CHighResTimeSpan::SetSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                               std::int64_t milliseconds, std::int64_t microseconds, std::int64_t nanoseconds)
{
    // The parts carry into each other, so the value is their sum in units.
    std::int64_t value = 0;
    const bool fits = AddProduct(value, days, kUnitsPerDay) && AddProduct(value, hours, 3600 * kHighTimeUnitsPerSecond) &&
                      AddProduct(value, minutes, 60 * kHighTimeUnitsPerSecond) &&
                      AddProduct(value, seconds, kHighTimeUnitsPerSecond) && AddProduct(value, milliseconds, 10000) &&
                      AddProduct(value, microseconds, 10) && Add(value, NanosecondsToUnits(nanoseconds));
    m_value = fits ? value : 0;
    m_status = fits ? HighTimeStatus::valid : HighTimeStatus::invalid;
}

CHighResTimeSpan CHighResTimeSpan::operator-(const CHighResTimeSpan& other) const
{
    return Combine<CHighResTimeSpan>(m_value, m_status, other.m_value, other.m_status, true);
}

CHighResTimeSpan CHighResTimeSpan::operator+(const CHighResTimeSpan& other) const
{
    return Combine<CHighResTimeSpan>(m_value, m_status, other.m_value, other.m_status, false);
}

std::string CHighResTimeSpan::Format(const std::string& format) const
{
    if (m_status == HighTimeStatus::null || format.empty())
        return std::string();
    CHighTimeParts parts;
    if (m_status != HighTimeStatus::valid || m_value == std::numeric_limits<std::int64_t>::min() ||
        !HighTimeValueToParts(m_value < 0 ? -m_value : m_value, parts))
        return kInvalidSpanText;
    const std::int64_t length = m_value < 0 ? -m_value : m_value;
    const std::int64_t days = length / kUnitsPerDay;
    const std::int64_t subSecond = length % kHighTimeUnitsPerSecond;
    const std::int64_t values[] = {subSecond / 10000, subSecond % 10000 / 10, subSecond % 10 * 100};

    // The placeholders first; "%%" stays for strftime, so "%%s" is a literal "%s".
    std::string rest;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            rest += format[i];
            continue;
        }
        const bool plain = format[i + 1] == '#';
        const std::size_t letterAt = i + (plain ? 2 : 1);
        const char letter = letterAt < format.size() ? format[letterAt] : '\0';
        char number[32];
        if (letter == 'D') {
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(days));
        } else if (letter == 's' || letter == 'u' || letter == 'n') {
            const std::int64_t part = values[letter == 's' ? 0 : letter == 'u' ? 1 : 2];
            std::snprintf(number, sizeof number, plain ? "%lld" : "%03lld", static_cast<long long>(part));
        } else {
            rest += format[i];
            rest += format[i + 1];
            ++i;
            continue;
        }
        rest += number;
        i = letterAt;
    }

    std::tm broken{};
    broken.tm_year = parts.year - 1601;
    broken.tm_mon = parts.month - 1;
    broken.tm_mday = parts.day - 1;
    broken.tm_hour = parts.hour;
    broken.tm_min = parts.minute;
    broken.tm_sec = parts.second;
    broken.tm_wday = parts.dayOfWeek - 1;
    broken.tm_yday = parts.dayOfYear - 1;
    char text[129];
    const std::size_t written = std::strftime(text, sizeof text, rest.c_str(), &broken);
    return std::string(text, written);
}

// ---- Point in time ------------------------------------------------------------------------------

CHighResTime CHighResTime::FromParts(const CHighTimeParts& parts)
{
    if (parts.year < -29000 || parts.year > 29000 || parts.month < 1 || parts.month > 12)
        return CHighResTime(0, HighTimeStatus::invalid);
    const std::int64_t dayNumber = DayNumberOfNewYear(parts.year) + DaysBefore(parts.month, IsLeapYear(parts.year)) +
                                   parts.day - 1;
    CHighResTimeSpan span;
    span.SetSpan(dayNumber - kDayNumber1601, parts.hour, parts.minute, parts.second, parts.millisecond,
                 parts.microsecond, parts.nanosecond);
    return CHighResTime(span.GetValue(), span.GetStatus());
}

CHighResTime CHighResTime::FromTimeT(std::time_t time)
{
    CHighTimeParts parts;
    if (!LocalParts(time, parts)) {
        ReportAssertFailure(__FILE__, __LINE__);
        return CHighResTime(0, HighTimeStatus::invalid);
    }
    return FromParts(parts);
}

CHighResTime CHighResTime::Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    CHighTimeParts parts;
    if (!LocalParts(seconds, parts))
        return CHighResTime(0, HighTimeStatus::invalid);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    parts.millisecond = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count());
    if (parts.millisecond < 0 || parts.millisecond > 999)
        parts.millisecond = 0;
    return FromParts(parts);
}

bool CHighResTime::GetParts(CHighTimeParts& parts) const
{
    return IsValid() && HighTimeValueToParts(m_value, parts);
}

CHighResTimeSpan CHighResTime::operator-(const CHighResTime& other) const
{
    return Combine<CHighResTimeSpan>(m_value, m_status, other.m_value, other.m_status, true);
}

CHighResTime CHighResTime::operator+(const CHighResTimeSpan& span) const
{
    return Combine<CHighResTime>(m_value, m_status, span.GetValue(), span.GetStatus(), false);
}

CHighResTime CHighResTime::operator-(const CHighResTimeSpan& span) const
{
    return Combine<CHighResTime>(m_value, m_status, span.GetValue(), span.GetStatus(), true);
}
