/*
 * Converts between the stored 32-bit UTC seconds and calendar fields through the C library, and
 * passes times through an archive as the bare DWORD. Each field getter makes its own conversion to
 * local time, so its answer depends on the process's time zone.
 */
#include "platform/Time.h"

#include "platform/Archive.h"

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int isDst) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = isDst;
    time_t value = mktime(&t);
    // mktime answers -1 on failure, so a failure and a time before 1970 both end as 0, as does a
    // value that does not fit 32 bits.
    m_time = value < 0 || value > static_cast<time_t>(0xFFFFFFFFu) ? 0 : static_cast<DWORD>(value);
}

CTime CTime::GetCurrentTime() {
    time_t now = time(nullptr);
    return CTime(now < 0 ? 0 : static_cast<DWORD>(now));
}

bool CTime::GetLocalTm(struct tm& out) const {
    time_t value = static_cast<time_t>(m_time);
    return localtime_r(&value, &out) != nullptr;
}

bool CTime::GetGmtTm(struct tm& out) const {
    time_t value = static_cast<time_t>(m_time);
    return gmtime_r(&value, &out) != nullptr;
}

// t starts zeroed, so a failed conversion gives zero fields rather than stray values.
static struct tm LocalParts(DWORD seconds) {
    struct tm t {};
    time_t value = static_cast<time_t>(seconds);
    localtime_r(&value, &t);
    return t;
}

int CTime::GetYear() const { return LocalParts(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalParts(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalParts(m_time).tm_mday; }
int CTime::GetHour() const { return LocalParts(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalParts(m_time).tm_min; }
int CTime::GetSecond() const { return LocalParts(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalParts(m_time).tm_wday + 1; }

CArchive& operator<<(CArchive& ar, CTime time) { return ar << time.GetTime(); }

CArchive& operator>>(CArchive& ar, CTime& time) {
    DWORD seconds;
    ar >> seconds;
    time = CTime(seconds);
    return ar;
}
