#pragma once
// What the calendar items ask of the folders above them, installed by the program. Every method is
// MAY.

#include "platform/HostSlot.h"

class CCalendarData;
class CTask;

// The open window of a calendar item.
class ICalendarViews
{
public:
    virtual ~ICalendarViews() = default;
    // MAY: hands a change of one of the calendar's tasks (as CTaskList::ReplaceTask takes it) to
    // the calendar's open view, which changes the task list and its panes: 1 changed, 0 refused,
    // -1 when there is no open view (the caller changes the list). By default -1.
    virtual int ApplyTaskChange(CCalendarData& /*calendar*/, CTask* /*oldTask*/, CTask* /*newTask*/) { return -1; }
    // MAY: before and after a bulk change of the calendar's tasks the open view lets go of its
    // tasks and takes them again; by default nothing.
    virtual void DropCurrentTask(CCalendarData& /*calendar*/) {}
    virtual void RebuildLists(CCalendarData& /*calendar*/) {}
};

struct CCalendarHost {
    CHostSlot<ICalendarViews> views{"calendar: views"};
};

CCalendarHost& CalendarHost();
