// The application's alarm state that the calendars keep in step: the current alarm, the task that
// was the last one, and the list of tasks whose alarm fired and was not dealt with.
#pragma once

#include <vector>

#include "foundation/CalDate.h"
#include "platform/Time.h"

class CCalendarData;
class CTask;

extern CTask* g_pAlarmTask;
extern CCalendarData* g_pAlarmCalendar;
extern CCalDate g_AlarmDate;
extern int g_nAlarmKind;
extern CTask* g_pLastAlarmTask;

struct CUnfinishedTask {
    CTask* task = nullptr;
    CCalendarData* calendar = nullptr;
    CTime start;
};

class IUnfinishedTaskListener
{
public:
    virtual ~IUnfinishedTaskListener() = default;
    // MUST: an entry was added at the index, or removed from it.
    virtual void OnUnfinishedTaskAdded(int index) = 0;
    virtual void OnUnfinishedTaskRemoved(int index) = 0;
};

class CaUnfinishedTask
{
public:
    const std::vector<CUnfinishedTask>& Entries() const { return m_entries; }
    void Add(const CUnfinishedTask& entry);
    // Removes the task's entries; false when it had none.
    bool Remove(const CTask* task);
    void RemoveCalendar(const CCalendarData* calendar);
    // The open unfinished-task dialog, or null.
    void SetListener(IUnfinishedTaskListener* listener) { m_listener = listener; }

private:
    std::vector<CUnfinishedTask> m_entries;
    IUnfinishedTaskListener* m_listener = nullptr;
};

extern CaUnfinishedTask g_UnfinishedTasks;

// Ends the current alarm: its task's fired dates and unfinished entry go, its Selector item is
// removed or refreshed.
void ClearCurrentAlarm();
// A task being destroyed stops being any part of the alarm state.
void ForgetAlarmTask(const CTask* task);
