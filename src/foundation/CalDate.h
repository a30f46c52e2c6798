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
    // SetDay and SetMonth refuse (with an assertion) a day beyond the month or a month beyond 1..12.
    void SetDay(int day);
    void SetMonth(int month);
    void SetYear(int year) { m_year = static_cast<std::uint16_t>(year); }
    // Adds n >= 0 months, carrying years; the day is left alone.
    void AddMonths(int months);
    int Day() const { return m_day; }
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    bool IsEmpty() const { return Value() == 0; }
    bool IsValid() const;
    // Not empty and from <= date <= to.
    bool IsWithin(const CCalDate& from, const CCalDate& to) const;
    std::uint32_t Value() const
    {
        return (static_cast<std::uint32_t>(m_year) << 16) | (static_cast<std::uint32_t>(m_month) << 8) | m_day;
    }

    // Moves the date by days (may be negative), carrying months and years.
    CCalDate& operator+=(int days);
    CCalDate& operator-=(int days) { return *this += -days; }
    CCalDate operator+(int days) const { CCalDate d = *this; return d += days; }
    CCalDate operator-(int days) const { CCalDate d = *this; return d -= days; }
    CCalDate& operator++();
    CCalDate& operator--();
    CCalDate operator++(int) { CCalDate old = *this; ++*this; return old; }
    CCalDate operator--(int) { CCalDate old = *this; --*this; return old; }
    // The local date of a time; the empty date for 0 or an unconvertible time.
    void SetFromTime(std::time_t time);
    static CCalDate Today();                       // the local date now
    int DayOfWeek() const;                         // 1 Sunday .. 7 Saturday; 0 when empty
    // Week of the year under the calendar's week settings (SetCalendarWeekSettings).
    int WeekNumber() const;
    // firstDayOfWeek 0 Sunday .. 6 Saturday; firstWeekOfYear 0 the week of 1 January, 1 the first
    // week with four days of the year, 2 the first full week.
    int WeekNumber(int firstDayOfWeek, int firstWeekOfYear) const;
    // "%A" "%a" "%B" "%b" give English weekday and month names, "%D" the day unpadded, "%d" "%m"
    // "%y" "%Y" numbers, "%w" the weekday digit (0 Sunday), "%%" a percent; other bytes (0x02
    // among them) are copied. An invalid date gives an empty text.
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

// Days since 1 January 1970, for date arithmetic.
long CalDateToDays(const CCalDate& date);
CCalDate CalDateFromDays(long days);

// The calendar's day number: 1 January of year 1 is day 1; modulo 7 it is the weekday, 0 Sunday.
int DayNumber(int year, int month, int day);
inline int DayNumber(const CCalDate& date) { return DayNumber(date.Year(), date.Month(), date.Day()); }

// The calendar section's week settings that WeekNumber() reads; 0 and 0 until set.
void SetCalendarWeekSettings(int firstDayOfWeek, int firstWeekOfYear);
int GetCalendarFirstDayOfWeek();

// Offset of the first date in text (user's short-date form) within [from, to]; -1 when none.
long FindDateInRange(const char* text, const CCalDate& from, const CCalDate& to);
