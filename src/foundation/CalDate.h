// The compact date: day, month and a 16-bit year in one 32-bit value (year high, then month,
// then day), so that the numeric order is the date order. All zero is the empty date.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class CCalDate {
public:
    CCalDate() = default;
    CCalDate(int day, int month, int year) { Set(day, month, year); }
    static CCalDate FromValue(std::uint32_t value);

    void Set(int day, int month, int year);
    int Day() const { return m_day; }
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    bool IsEmpty() const { return Value() == 0; }
    std::uint32_t Value() const
    {
        return (static_cast<std::uint32_t>(m_year) << 16) | (static_cast<std::uint32_t>(m_month) << 8) | m_day;
    }

    // Moves the date by days (may be negative), carrying months and years.
    CCalDate& operator+=(int days);
    CCalDate& operator-=(int days) { return *this += -days; }
    // The local date of a time; the empty date for 0 or an unconvertible time.
    void SetFromTime(std::time_t time);
    static CCalDate Today();                       // the local date now
    int DayOfWeek() const;                         // 1 Sunday .. 7 Saturday; 0 when empty
    // "%A" "%a" "%B" "%b" give weekday and month names, "%d" "%m" "%y" "%Y" numbers, "%%" a percent;
    // other bytes (0x02 among them) are copied.
    std::string Format(const char* picture) const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int month, int year);

    friend bool operator==(const CCalDate& a, const CCalDate& b) { return a.Value() == b.Value(); }
    friend auto operator<=>(const CCalDate& a, const CCalDate& b) { return a.Value() <=> b.Value(); }

private:
    std::uint8_t m_day = 0;
    std::uint8_t m_month = 0;
    std::uint16_t m_year = 0;
};

// Day numbers (days since 1 January 1970) for date arithmetic.
long CalDateToDays(const CCalDate& date);
CCalDate CalDateFromDays(long days);
