#pragma once
// The arithmetic of the daily list without a window: the slot length, the free slots of the
// working hours between the day's tasks, the order of the day's lines and the texts of the time
// and warning columns.

#include <string>
#include <vector>

#include "foundation/CalDate.h"

class CTask;

// Seconds of a daily-list slot for the stored interval index: 0 = 900, 1 = 1800, 2 = 3600; any
// other value counts as 900 (a stored value never gives a slot of 0 seconds).
long GetIntervalSeconds(int intervalIndex);

// One line of the day as the slot scan sees it: seconds after the shown day's midnight.
struct SlotScanLine {
    bool tickler = false;
    long start = 0;
    long end = 0;
};
// One free slot; afterLine is the index of the last task line handled before it (-1: before the
// first), which places the slot in the task list right after that task.
struct FreeSlot {
    long start = 0;
    long end = 0;
    int afterLine = -1;
};
// The free slots of the working hours rangeBegin..rangeEnd (seconds after midnight) around the
// lines, in display order. Tickler lines are stepped over wherever they stand. A step of 0 or
// less gives no slots.
std::vector<FreeSlot> ComputeFreeSlots(const std::vector<SlotScanLine>& lines, long rangeBegin, long rangeEnd,
                                       long interval);
// The slots one gap from..to (seconds after midnight) is cut into; empty for a step of 0.
std::vector<FreeSlot> FillGap(long from, long to, long rangeBegin, long rangeEnd, long interval);

// The display order of two lines of the shown date: -1 a first, 1 b first, 0 when nothing in the
// tasks tells them apart (the list then orders by a key of its own).
int CompareTasksOnDate(const CTask& a, const CTask& b, const CCalDate& shown, bool ticklersOnTop);

// Whether the daily list of the date takes the task: the task occurs on it, or it is an undone
// tickler from before today carried to today's page.
bool OccursOnDailyDate(const CTask& task, const CCalDate& date, const CCalDate& today);

// Column 8: "Tickler - <date>" for ticklers, else the start (and for a real task " - " and the
// end) in the user's forms.
std::string GetTimeText(const CTask& task, const CCalDate& shown, const CCalDate& today);
// Column 7: "-15m" style for units 1 to 4, the warning moment for a custom warning; empty
// without a warning.
std::string GetWarningText(const CTask& task, const CCalDate& shown);
// A moment written as a custom warning is: its date and a blank when it falls on another day than
// reference, then its time unless it is exactly midnight.
std::string FormatMomentText(std::time_t moment, const CCalDate& reference);
