// Times as unsigned 32-bit seconds since 1970 (UTC), with conversion to and from local time.
#pragma once

#include "platform/Types.h"

#include <compare>
#include <ctime>

class CArchive;

class CTime {
public:
    constexpr CTime() = default;
    constexpr explicit CTime(DWORD seconds) : m_time(seconds) {}
    // From local time; month 1-12. Out-of-range fields normalise as mktime does; a time outside
    // 1970-2106 gives 0.
    CTime(int year, int month, int day, int hour, int minute, int second, int isDst = -1);

    static CTime GetCurrentTime();

    constexpr DWORD GetTime() const { return m_time; }
    // Local time broken down; false when the conversion fails.
    bool GetLocalTm(struct tm& out) const;
    bool GetGmtTm(struct tm& out) const;
    int GetYear() const;
    int GetMonth() const;  // 1-12
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    constexpr auto operator<=>(const CTime&) const = default;
    constexpr LONGLONG operator-(const CTime& o) const {
        return static_cast<LONGLONG>(m_time) - static_cast<LONGLONG>(o.m_time);
    }
    constexpr CTime operator+(LONGLONG seconds) const { return CTime(static_cast<DWORD>(m_time + seconds)); }

private:
    DWORD m_time = 0;
};

// A DWORD of seconds.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& time);
