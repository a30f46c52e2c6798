#pragma once
// "View Calendar (F6)": steps through the calendars of the tree, each pinned up in turn, or
// answers the current alarm.

#include <vector>

#include "platform/Time.h"

class CCalendarData;

// The calendars in the tree: the main calendar first, the others from the top of the Selector down.
std::vector<CCalendarData*> SortCalendars();

enum class CCalendarCycle {
    Done,
    // No calendar in the tree: the caller offers to insert one.
    NoCalendar,
};
// One step of the cycle; shiftHeld steps without pinning up.
CCalendarCycle ViewNextCalendar(bool shiftHeld, CTime now);
// Whether some calendar is pinned up (the command's check mark).
bool IsAnyCalendarPinnedUp();
