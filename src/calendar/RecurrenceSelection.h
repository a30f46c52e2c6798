#pragma once
// What the event recurrence dialog edits: repetition, kind, interval, weekdays, weeks, until and
// on-date, read from a task's recurrence record and written back into it; the checks of OK and
// Update, the summary and until texts, the conflicts and the exception list.

#include <array>
#include <string>
#include <vector>

#include "foundation/CalDate.h"

class CTask;
class CTaskList;

struct CRecurrenceSelection {
    bool repeat = true;
    int interval = 1;
    int kind = 0;
    std::array<bool, 7> weekdays{}; // Sunday first
    bool firstWeek = false, lastWeek = false;
    std::array<bool, 5> weeks{};    // 1st to 5th
    bool firstDay = false, lastDay = false;
    CCalDate until;
    CCalDate onDate;

    // Reads the working copy's record, attaching a new one (days, every day, for ever) when the
    // task has none.
    void Fill(CTask& working, const CCalDate& today);
    // Writes kind, interval (modulo 32), mask and until into the working copy's record.
    void WriteRecord(CTask& working) const;
    // The refusal of OK (empty when accepted); handheld: the calendar is the handheld's.
    std::string CheckForOk(const CTask& working, bool handheld) const;
    // The refusal of Update (empty when it may run).
    std::string CheckForUpdate() const;
    // "Every 2nd Month on the 05th", "Every Year On March 15th"; empty for the other kinds.
    std::string Summary() const;
    std::string UntilText() const;
};

// The for-ever until date, 1 January 2036.
CCalDate ForEverDate();
// The conflict lines of the working copy against the other tasks of the list.
std::vector<std::string> FindConflictLines(const CTask& working, const CTask* edited, const CTaskList* list);
// The exception dates of the task, in order.
std::vector<CCalDate> ExceptionDates(const CTask& task);
// Adds an exception on a date the task occurs on; false (nothing changed) otherwise.
bool AddExceptionDate(CTask& task, const CCalDate& date);
void ResetExceptionDates(CTask& task);
