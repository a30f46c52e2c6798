#pragma once
// What the calendar asks of the windows and the desktop: its open view, its dialogs, and the
// alarm's sound, indicator and bringing-up. Every method is MAY: the default is the least that
// works without a display. The program installs the window answers (InstallProgramHosts).

#include <string>

#include "platform/HostSlot.h"
#include "platform/Time.h"
#include "platform/Types.h"

class CCalDate;
class CCalendarData;
class CExec;
class CPrintContext;
class CKorvaneMenu;
class CTask;
class CTaskList;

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
    // MAY: the open view shows the date the calendar moved to (Find Next, Go To Task); by
    // default nothing.
    virtual void ShowDate(CCalendarData& /*calendar*/, const CCalDate& /*date*/) {}
    // MAY: the open view writes its state (splits, grid kind, the selected days) into the
    // calendar; by default nothing.
    virtual void TakeViewState(CCalendarData& /*calendar*/) {}
    // MAY: the open view shows the alarm blink phase on the days of its fired tasks; by default
    // nothing.
    virtual void RepaintFiredTasks(CCalendarData& /*calendar*/, bool /*phase*/) {}
    // MAY: the open view selects the task's line and takes the focus; false when there is no
    // open view (the default).
    virtual bool SelectAndFocusTask(CCalendarData& /*calendar*/, CTask* /*task*/) { return false; }
    // MAY: the task selected in the open view's daily list; null when there is no open view
    // or no task selected (the default).
    virtual CTask* GetDailyListTask(CCalendarData& /*calendar*/) { return nullptr; }
    // MAY: the daily list's order of two tasks shown on the day (below 0: a first); by default
    // the task list's order.
    virtual int CompareOnDay(const CTask& a, const CTask& b, const CCalDate& day);
    // MAY: the monthly view draws the month of the date (the week in week mode) with the
    // calendar's tasks into the rectangle of the job's page; false when it cannot (the list
    // layout prints instead). By default false.
    virtual bool PrintWallCalendar(CCalendarData& /*calendar*/, CPrintContext& /*context*/, const CCalDate& /*date*/,
                                   bool /*weekMode*/, const RECT& /*rect*/)
    {
        return false;
    }
    // MAY: the entries of the open view's pane that has the focus for the calendar's context menu
    // opened at the screen point; false (nothing added) when the pane has none. By default false.
    virtual bool BuildViewContextMenu(CCalendarData& /*calendar*/, CKorvaneMenu& /*menu*/, int /*x*/, int /*y*/)
    {
        return false;
    }
};

class ICalendarDialogs
{
public:
    virtual ~ICalendarDialogs() = default;
    // MAY: the execute-options dialog over the calendar's view on text and exec, changed in place:
    // 1 OK, 2 Cancel, 1133 Remove. By default Cancel.
    virtual int EditTaskProgram(CCalendarData*, std::string& /*text*/, CExec& /*exec*/) { return 2; }
    // MAY: the "Snooze Task" dialog with the base time and the offered span in seconds; true with
    // the chosen span. By default cancelled.
    virtual bool AskSnooze(CCalendarData*, CTime /*base*/, long /*offered*/, long& /*chosen*/) { return false; }
    // MAY: the task properties dialog on the working copy of the calendar's task edited for the
    // occurrence; true on OK. By default cancelled.
    virtual bool EditTaskTimes(CCalendarData*, const CCalDate& /*occurrence*/, CTask& /*working*/,
                               const CTask* /*edited*/)
    {
        return false;
    }
    // MAY: the "Find Task" dialog over the calendar's view with the last search text; true on
    // OK with the text typed. By default cancelled.
    virtual bool AskFindText(CCalendarData*, std::string& /*text*/) { return false; }
    // MAY: the diary dialog of the calendar's date on text (CR lines), changed in place: 1 OK,
    // 2 Cancel, 1133 Delete. readOnly shows the text without editing. By default Cancel.
    virtual int EditDiary(CCalendarData*, const CCalDate& /*date*/, std::string& /*text*/, bool /*readOnly*/)
    {
        return 2;
    }
    // MAY: asks whether the program described may run on this machine; by default not.
    virtual bool ConfirmTaskProgram(const std::string& /*description*/) { return false; }
};

class CPalmGate;

// The handheld Datebook exchange, installed by the synchronisation folder.
class ICalendarHandheld
{
public:
    virtual ~ICalendarHandheld() = default;
    // MAY: a new gate of the handheld Datebook exchange, owned by the caller; by default none (no
    // exchange without the synchronisation folder).
    virtual CPalmGate* NewPalmGate() { return nullptr; }
};

class IAlarmHost
{
public:
    virtual ~IAlarmHost() = default;
    // MAY: the status pane's blinking and the notification-area icon (tip: the current caption);
    // by default nothing shows.
    virtual void ShowAlarmIndicator() {}
    virtual void HideAlarmIndicator() {}
    // MAY: the warning sound once; by default nothing.
    virtual void PlayWarningSound() {}
    // MAY: plays a sound file; false when it cannot (the caller beeps then). By default false.
    virtual bool PlaySoundFile(const std::string& /*path*/) { return false; }
    // MAY: whether the main window is minimised; by default not.
    virtual bool IsMainWindowMinimized() { return false; }
    // MAY: restores and shows the main window and brings it to the top; by default nothing.
    virtual void ShowAndBringToTop() {}
    // MAY: SetForegroundWindow on the main window; by default nothing.
    virtual void SetMainWindowForeground() {}
    // MAY: the calendar's item window back to normal, the calendar current and in edit mode; by
    // default the calendar is only made current.
    virtual void ShowCalendar(CCalendarData* calendar);
    // MAY: the option "Show Pinned Up windows in Windows Taskbar"; by default off.
    virtual bool IsPinnedUpInTaskbar() { return false; }
    // MAY: whether the application is starting up or closing; by default not.
    virtual bool IsStartingOrClosing() { return false; }
    // MAY: the application's "ShowCalendarOnAlarm"; by default on.
    virtual bool IsShowCalendarOnAlarm() { return true; }
};

struct CCalendarHost {
    CHostSlot<ICalendarViews> views{"calendar: views"};
    CHostSlot<ICalendarDialogs> dialogs{"calendar: dialogs"};
    CHostSlot<IAlarmHost> alarms{"calendar: alarms"};
    CHostSlot<ICalendarHandheld> handheld{"calendar: handheld gate"};
};
CCalendarHost& CalendarHost();

// Installs the calendars' answers to the element model's calendar questions (the main calendar
// and its tickler tasks).
void InstallCalendarElementConcern();
