#pragma once
// The import of a calendar from an iCalendar file (RFC 5545, read through libical): every VEVENT
// becomes a task with its warning and recurrence (several where one rule of the task cannot hold
// its rule, its week start or its zone's clock changes); nothing is added from a damaged file.

#include <string>
#include <vector>

#include "foundation/CalDate.h"

class CTask;
class CTaskList;

// What came in only in part, counted by kind.
struct CImportLosses {
    int rulesDropped = 0;    // rules the task's recurrence cannot hold (BYSETPOS, hourly, ...)
    int datesDropped = 0;    // extra dates (RDATE)
    int daysShortened = 0;   // repeating all-day events of several days: their first day
    int daysApproximate = 0; // rules that could not follow their zone's days into the local zone
    int beforeEpoch = 0;     // events before 1970 without an occurrence after it
};

struct CICalendarImport {
    // Empty when the file was read; else why nothing was imported.
    std::string error;
    int imported = 0;
    // Events whose interval (32 and more) the task's rule cannot hold: they came without recurrence.
    int intervalsDropped = 0;
    CImportLosses losses;
};

class CImportICalendar
{
public:
    // today: the day up to which the occurrences of a repeating task with an alarm are done.
    explicit CImportICalendar(const CCalDate& today) : m_today(today) {}
    virtual ~CImportICalendar() = default;

    // Reads the whole text first; only a sound one adds its tasks to the list, in one sorted merge.
    CICalendarImport ImportText(const std::string& text, CTaskList& tasks);
    CICalendarImport ImportFile(const std::string& path, CTaskList& tasks);

private:
    CCalDate m_today;
};

// The closing message of an import that dropped recurrences; empty when none was dropped.
std::string DescribeDroppedIntervals(const CICalendarImport& result);
// Every loss of the import, one line each (the dropped intervals first); empty when none.
std::string DescribeImportLosses(const CICalendarImport& result);
