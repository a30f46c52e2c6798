#pragma once
// What the calendar pages of Tools | Options compute without a window: the day view's hours as
// slider minutes, the alarm sound's Test, and the model of new tasks taken from a task.

#include <functional>
#include <string>

#include "calendar/CalData.h"

class CTask;

// The day view's hours in minutes after midnight, as the slider shows them (end exclusive).
struct CDayHours {
    int beginMinutes = 540;
    int endMinutes = 1020;
};
CDayHours DayHoursFromSettings(std::int64_t dayBegin, std::int64_t daySpan);
// The stored pair: begin in seconds and the span one second short of the end.
void StoreDayHours(const CDayHours& hours, std::int64_t& dayBegin, std::int64_t& daySpan);
// Minutes as the program's time format shows them ("9:00", "9:00 AM").
std::string FormatDayMinutes(int minutes);

// The Test button of the Alarm page.
struct CAlarmTestResult {
    bool empty = false; // the field was empty: the caller asks for a value
    int beeps = 0;      // warning sounds played
    bool filePlayed = false;
    std::string text;   // the message shown afterwards
};
struct CAlarmTestSounds {
    std::function<void()> warning;                    // one warning sound
    std::function<bool(const std::string&)> playFile; // false when the file cannot be played
    std::function<void()> pause;                      // 500 ms after each warning
};
extern const char* const kAlarmTestEmpty;
CAlarmTestResult RunAlarmTest(const std::string& field, const CAlarmTestSounds& sounds);

// The alarm fields of new tasks (the keys defTask...), kept for Cancel of the sheet.
struct CNewTaskModel {
    unsigned atoa = 1, warnType = 2, warnTime = 1, inMonthlyView = 1;
    std::int64_t customWarning = 0;
    bool eMailByAlarm = false, showInSelector = false;
};
CNewTaskModel TakeNewTaskModel(const CCalendarSettings& settings);
// Puts the model into the settings and the template of new tasks.
void RestoreNewTaskModel(const CNewTaskModel& model, CCalendarSettings& settings);
// Default Alarm: the task's alarm fields become the model; the template's times become now.
void CopyTaskAlarmToModel(const CTask& task, CCalendarSettings& settings);

class CSelectorLines;
// "Show in selector" changed: every open calendar's task items are made again for the levels
// now shown; an expanded calendar is collapsed first and expanded again (lines may be null).
void RebuildCalendarSelectorItems(CSelectorLines* lines);
