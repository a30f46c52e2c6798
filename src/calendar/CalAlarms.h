#pragma once
// The road of an alarm: a pass over the open calendars at most once a minute finds the due
// warnings, alarms and ticklers, makes the first one the current alarm and fires it (sound,
// indicator, the calendar brought up, e-mail, task program); the snooze of a task and the
// captions. "now" is always the caller's clock reading (the housekeeping tick's).

#include <string>

#include "calendar/CalDataTask.h"
#include "platform/Time.h"

class CCalendarData;

extern CTask g_AlarmTaskCopy;
extern CTime g_LastAlarmSound;
extern int g_nPendingBeeps;

// One alarm pass (nothing while the application starts or closes; no nesting).
void CheckAlarms(CTime now);
// Repeats the sound, cleans the calendars on the first of a month and fires each new current
// alarm of the open calendars.
void ScanCalendarsForAlarms(bool acknowledge, CTime now);
// True when this calendar supplied the new current alarm.
bool FindDueTasks(CCalendarData& calendar, CTime now);
void FireAlarm(bool acknowledge, CTime now);
void PlayAlarmSound(CTime now);
void ShowAlarmIndicator();
void HideAlarmIndicator();
bool IsAlarmIndicatorShown();
// The housekeeping tick's blink: one pending beep a second while the indicator shows.
void ToggleAlarmBlink();
bool GetAlarmBlinkPhase();
// The click on the alarm pane or icon (and View Calendar while an alarm is current).
void OnAlarmIconClick(CTime now);
// Brings the calendar up at the task (null: the current alarm).
void ShowAlarmTask(CCalendarData& calendar, CTask* task);

std::string GetAlarmCaption(const CTask* task, CTime now);
std::string GetCurrentAlarmCaption(CTime now);
// Builds the alarm e-mail of the occurrence on date; true when a message was queued.
bool SendTaskByEMail(const CTask* task, const CCalDate& occurrence);
// A Todo topic for the fired task at the end of the root topic.
bool AddAlarmTopic(const CTask& task);
// The "Snooze Task" dialog for the task and the replacement it asks for.
void SnoozeTask(CCalendarData& calendar, CTask* task, CTime now);
// What SnoozeTask offers: the base B and the span O in seconds; D = W - B (zero or negative).
void ComputeSnoozeOffer(const CTask& task, CTime now, CTime& base, long& offered, long& shift);

// Forgets everything the passes keep about a task that goes.
void ForgetAlarmPassState(const CTask* task);
// The state of the passes back to the start (tests).
void ResetAlarmPasses();
