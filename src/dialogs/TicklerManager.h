#pragma once
// The tickler manager's state: what it opens with for an item (or for the tickler task of a
// calendar's view), which of its boxes are enabled, what OK reads back, and CreateTicklerTask,
// which gives the item its tickler and, when asked, a task in the main calendar.

#include <string>

#include "foundation/CalDate.h"
#include "platform/Time.h"

class CCalendarData;
class CElementData;
class CTask;

// The last choices, kept in section "Tickler" (Hide, MoveTop, IncludeInCalendar, TicklerShowTime).
struct CTicklerChoices {
    bool hide = false;
    bool moveTop = false;
    bool includeInCalendar = false;
    bool showTime = false;
};

struct CTicklerManagerState {
    CElementData* item = nullptr;
    std::string note;
    CCalDate dueDate;
    // The time picker: off is its "none"; the hour, minute and second of the day otherwise.
    bool timeShown = false;
    int hour = 0, minute = 0, second = 0;
    bool hide = false;
    bool moveTop = false;
    bool includeInCalendar = false;
    // The dialog edits theTask, the current tickler task of the item's calendar view.
    bool editingTask = false;
    CTask* theTask = nullptr;
    bool hasTickler = false;
    bool alreadyHidden = false;
    bool canMoveTop = false;
    bool hasMainCalendar = false;

    // The due date with the picker's time of day, or midnight with "none".
    CTime GetDueTime() const;
    void SetDueTime(CTime due);
};

// Which boxes the dialog enables.
struct CTicklerControls {
    bool note = false;      // the note edit and its label
    bool hide = false;
    bool moveTop = false;
    bool include = false;
    bool remove = false;    // "&Remove tickler"
};

// The state the dialog opens with: the item, and the current task of its calendar's view when
// the item is a calendar with a view (null otherwise); now is the time it opens at.
CTicklerManagerState OpenTicklerManager(CElementData* item, CTask* viewTask, const CTicklerChoices& last,
                                        CTime now);
CTicklerControls GetTicklerControls(const CTicklerManagerState& state);
// OK: the choices to remember.
CTicklerChoices TicklerChoicesOf(const CTicklerManagerState& state);
// "&Remove tickler": the item's tickler goes, the item stays where it is.
void RemoveTickler(CTicklerManagerState& state);
// After OK: the tickler set, the calendar task added or replaced, the item hidden when asked;
// false when nothing could be done (an item outside the tree, no link id, no main calendar, whose
// message is shown).
bool CreateTicklerTask(const CTicklerManagerState& state);

// The dialog's answer when the tickler was removed.
constexpr int kTicklerRemoved = 1133;
