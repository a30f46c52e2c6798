#pragma once
// What the task properties dialog shows and writes back: the task's type, start and end, text and
// alarm options, filled from a task for one occurrence and applied to it again; and the custom
// warning's check.

#include <string>

#include "foundation/CalDate.h"
#include "platform/Time.h"

class CTask;

enum TaskType : int { TT_REGULAR = 0, TT_TICKLER = 1, TT_MULTI_DAY = 2 };

struct CTaskTimeSelection {
    std::string note;
    int type = TT_REGULAR;
    CTime start;  // day and time of day
    CTime end;    // the end's day counts for multi-day tasks only
    bool alarm = false;
    bool done = false;
    bool warning = false;
    bool eMail = false;
    bool showInSelector = false;

    void Fill(const CTask& task, const CCalDate& occurrence);
    // Writes the selection into the task (flags, times, text, done state of the occurrence).
    void Apply(CTask& task, const CCalDate& occurrence) const;
    // The start moved: the end moves by the same amount.
    void MoveStart(CTime newStart);
    // A new end at or before the start is refused (false, the end unchanged).
    bool SetEnd(CTime newEnd);
    // "Done" clicked: a task without recurrence loses its alarm.
    void OnDoneClicked(bool checked, bool repeating);
};

// The date's day at the time's hour and minute (seconds 0, local).
CTime CombineDayAndTime(CTime day, CTime timeOfDay);
// The custom warning's check: false when the warning lies after the alarm.
bool IsWarningTimeValid(CTime warning, CTime alarm);
