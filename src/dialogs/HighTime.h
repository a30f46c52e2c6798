#pragma once
// Points in time and spans in 100-nanosecond units, finer than a second: a point counts from
// 1 January 1601 00:00:00 in local time (proleptic Gregorian, no time zone), a span is a length.

#include <cstdint>
#include <ctime>
#include <string>

enum class HighTimeStatus { valid = 0, invalid = 1, null = 2 };

constexpr std::int64_t kHighTimeUnitsPerSecond = 10'000'000;
constexpr std::int64_t kHighTimeSecondsPerDay = 86'400;

// The broken-down form; day of week (1 Sunday .. 7 Saturday) and day of year (1..366) are
// filled only on the way out.
struct CHighTimeParts
{
    int year = 1601;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int microsecond = 0;
    int nanosecond = 0;
    int dayOfWeek = 0;
    int dayOfYear = 0;
};

class CHighResTimeSpan
{
public:
    CHighResTimeSpan() = default;
    explicit CHighResTimeSpan(std::int64_t units, HighTimeStatus status = HighTimeStatus::valid)
        : m_value(units), m_status(status)
    {
    }

    // Nanoseconds to the nearest 100; the parts may be beyond their range (they carry over).
    // An overflowing total makes the span invalid.
    void SetSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                 std::int64_t milliseconds = 0, std::int64_t microseconds = 0, std::int64_t nanoseconds = 0);

    std::int64_t GetValue() const { return m_value; }
    HighTimeStatus GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == HighTimeStatus::valid; }

    // Whole parts by the C rules of signed division.
    std::int64_t GetTotalSeconds() const { return m_value / kHighTimeUnitsPerSecond; }
    std::int64_t GetDays() const { return GetTotalSeconds() / kHighTimeSecondsPerDay; }
    std::int64_t GetHours() const { return GetTotalSeconds() % kHighTimeSecondsPerDay / 3600; }
    std::int64_t GetMinutes() const { return GetTotalSeconds() % 3600 / 60; }
    std::int64_t GetSeconds() const { return GetTotalSeconds() % 60; }

    // "%D"/"%#D" days, "%s"/"%#s" milliseconds, "%u"/"%#u" microseconds, "%n"/"%#n" nanoseconds
    // (zero-padded to three digits without "#"); the rest is strftime over the span broken down
    // as a time since 1601, so "%H:%M:%S" gives the hours of the day, minutes and seconds.
    std::string Format(const std::string& format) const;

    CHighResTimeSpan operator-(const CHighResTimeSpan& other) const;
    CHighResTimeSpan operator+(const CHighResTimeSpan& other) const;
    bool operator==(const CHighResTimeSpan& other) const = default;

private:
    std::int64_t m_value = 0;
    HighTimeStatus m_status = HighTimeStatus::valid;
};

class CHighResTime
{
public:
    CHighResTime() = default;
    explicit CHighResTime(std::int64_t units, HighTimeStatus status = HighTimeStatus::valid)
        : m_value(units), m_status(status)
    {
    }

    // The local clock; invalid when it cannot be converted.
    static CHighResTime Now();
    // A C time through the local-time conversion; invalid (and asserted) when that fails.
    static CHighResTime FromTimeT(std::time_t time);
    // Invalid unless the year lies within -29000..29000 and the month within 1..12.
    static CHighResTime FromParts(const CHighTimeParts& parts);
    static CHighResTime Null() { return CHighResTime(0, HighTimeStatus::null); }

    // False for a time that is not valid.
    bool GetParts(CHighTimeParts& parts) const;

    std::int64_t GetValue() const { return m_value; }
    HighTimeStatus GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == HighTimeStatus::valid; }

    CHighResTimeSpan operator-(const CHighResTime& other) const;
    CHighResTime operator+(const CHighResTimeSpan& span) const;
    CHighResTime operator-(const CHighResTimeSpan& span) const;
    bool operator==(const CHighResTime& other) const = default;

private:
    std::int64_t m_value = 0;
    HighTimeStatus m_status = HighTimeStatus::valid;
};

// The value broken down as a point in time (floor division, so values before 1601 work too).
bool HighTimeValueToParts(std::int64_t value, CHighTimeParts& parts);
