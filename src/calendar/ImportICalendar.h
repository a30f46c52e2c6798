#pragma once
// The import of a calendar from an iCalendar file (RFC 5545, read through libical): every VEVENT
// becomes one task with its warning and recurrence; nothing is added from a damaged file.

#include <string>
#include <vector>

#include "foundation/CalDate.h"

class CTask;
class CTaskList;

struct CICalendarImport {
    // Empty when the file was read; else why nothing was imported.
    std::string error;
    int imported = 0;
    // Events whose interval (32 and more) the task's rule cannot hold: they came without recurrence.
    int intervalsDropped = 0;
};

class CImportICalendar
{
public:
    // today: the day up to which the occurrences of a repeating task with an alarm are done.
    explicit CImportICalendar(const CCalDate& today) : m_today(today) {}
    virtual ~CImportICalendar() = default;

    // Reads the whole text first; only a sound one adds its tasks to the list (InsertSorted).
    CICalendarImport ImportText(const std::string& text, CTaskList& tasks);
    CICalendarImport ImportFile(const std::string& path, CTaskList& tasks);

private:
    CCalDate m_today;
};

// The closing message of an import that dropped recurrences; empty when none was dropped.
std::string DescribeDroppedIntervals(const CICalendarImport& result);
