#pragma once
// COleDateTime: a local date and time as days since 30 December 1899 with the time as the
// fraction, and a status (valid, invalid, null). Stored as a 32-bit status and the 64-bit date.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class CArchive;

class COleDateTime
{
public:
    enum Status : int32_t { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(double days, Status status = valid) : m_dt(days), m_status(status) {}
    static COleDateTime FromTime(time_t t);            // local time of t
    static COleDateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    Status GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == valid; }
    double GetDays() const { return m_dt; }
    // The local time as calendar seconds; 0 for a date that is not valid or beyond the year 10000.
    time_t ToTime() const;
    // strftime's %m %d %Y %H %M %S and %%; other characters stand for themselves.
    std::string Format(const char* pattern) const;

    COleDateTime operator+(double seconds) const { return COleDateTime(m_dt + seconds / 86400.0, m_status); }
    COleDateTime& operator+=(double seconds) { m_dt += seconds / 86400.0; return *this; }
    bool operator<(const COleDateTime& other) const { return m_dt < other.m_dt; }
    bool operator==(const COleDateTime& other) const = default;

    void Write(CArchive& ar) const;
    // A status other than the three reads as invalid.
    void Read(CArchive& ar);
    static constexpr int32_t kArchiveSize = 12;

private:
    double m_dt = 0.0;
    Status m_status = valid;
};

// The clock the workgroup schedule reads (SyncHost().clock; tests install their own).
class IWorkgroupClock
{
public:
    virtual ~IWorkgroupClock() = default;
    // MAY: the time now; by default the system's clock.
    virtual COleDateTime Now();
};
COleDateTime WorkgroupNow();
