/*
 * Keeps the alarm being shown and the list of unfinished tasks, and takes tasks out of both.
 * ClearCurrentAlarm ends the alarm and updates the task and its selector line, while
 * ForgetAlarmTask only drops what refers to a task. The list tells its listener after each change,
 * by index.
 */
#include "calendar/CalAlarmState.h"

#include <algorithm>

#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "calendar/CalTaskData.h"
#include "elements/ElementsHost.h"

// User-interface thread only: the alarms are checked on the housekeeping tick and shown there.
CTask* g_pAlarmTask = nullptr;
// Goes with g_pAlarmTask: the two are reset together.
CCalendarData* g_pAlarmCalendar = nullptr;
CCalDate g_AlarmDate;
int g_nAlarmKind = 0;
CTask* g_pLastAlarmTask = nullptr;
CaUnfinishedTask g_UnfinishedTasks;

void CaUnfinishedTask::Add(const CUnfinishedTask& entry)
{
    m_entries.push_back(entry);
    if (m_listener) m_listener->OnUnfinishedTaskAdded(int(m_entries.size()) - 1);
}

bool CaUnfinishedTask::Remove(const CTask* task)
{
    bool removed = false;
    // Walks backwards, so that erasing doesn't shift entries still to be checked. Removing A from
    // A, B, A reports index 2, then 0, and leaves B.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].task != task) continue;
        m_entries.erase(m_entries.begin() + i);
        if (m_listener) m_listener->OnUnfinishedTaskRemoved(i);
        removed = true;
    }
    return removed;
}

void CaUnfinishedTask::RemoveCalendar(const CCalendarData* calendar)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].calendar != calendar) continue;
        m_entries.erase(m_entries.begin() + i);
        if (m_listener) m_listener->OnUnfinishedTaskRemoved(i);
    }
}

void ClearCurrentAlarm()
{
    HideAlarmIndicator();
    CTask* task = g_pAlarmTask;
    CCalendarData* calendar = g_pAlarmCalendar;
    // The indicator is hidden even when no alarm is current; the rest needs a task.
    if (!task) return;
    // The globals are cleared before the calls below, which work on the local copies, so code
    // reached from them finds no current alarm.
    g_pAlarmTask = nullptr;
    g_pAlarmCalendar = nullptr;
    task->SetFiredDates(CCalDate(), CCalDate());
    g_UnfinishedTasks.Remove(task);
    if (task->IsEmpty() || !calendar) return;
    // A task the selector no longer shows loses its item; one still shown only has its line
    // redrawn.
    if (!IsTaskShownInSelector(task))
        calendar->RemoveTaskItem(task);
    else if (CCalTaskData* item = calendar->FindTaskItem(task))
        ElementsHost().selector.Get().RefreshSelectorLine(item);
}

void ForgetAlarmTask(const CTask* task)
{
    if (!task) return;
    if (task == g_pAlarmTask) {
        HideAlarmIndicator();
        g_pAlarmTask = nullptr;
        g_pAlarmCalendar = nullptr;
    }
    // The last alarm's task may differ from the current one, so it is compared separately.
    if (task == g_pLastAlarmTask) g_pLastAlarmTask = nullptr;
    g_UnfinishedTasks.Remove(task);
    ForgetAlarmPassState(task);
}
