/*
 * Converts between stored calendar options and what the option pages show, runs the alarm sound
 * test, and carries alarm defaults from a task into the settings for new tasks. The sound test
 * reaches the outside only through the callbacks it is given, apart from one look at the file
 * system. The new-task functions pass a CNewTaskModel around: it is taken from the settings,
 * changed, and written back by RestoreNewTaskModel, which also refreshes the template when the
 * shared settings are the target.
 */
#include "calendar_views/CalendarOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "calendar/CalDataTask.h"
#include "foundation/DateUtil.h"
#include "platform/AsciiText.h"
#include "platform/Time.h"
#include "selector/SelectorLines.h"

CDayHours DayHoursFromSettings(std::int64_t dayBegin, std::int64_t daySpan)
{
    CDayHours hours;
    // The stored span is one second short, so 32400 and 28799 give an end of 61200, shown as 540
    // to 1020 minutes.
    const std::int64_t end = dayBegin + daySpan + 1;
    const int a = int(std::clamp<std::int64_t>(dayBegin / 60, 0, 1440));
    const int b = int(std::clamp<std::int64_t>(end / 60, 0, 1440));
    // A negative span can put the end before the beginning; the two are swapped so that begin
    // never exceeds end.
    hours.beginMinutes = std::min(a, b);
    hours.endMinutes = std::max(a, b);
    return hours;
}

void StoreDayHours(const CDayHours& hours, std::int64_t& dayBegin, std::int64_t& daySpan)
{
    const std::int64_t begin = std::int64_t(hours.beginMinutes) * 60;
    const std::int64_t end = std::int64_t(hours.endMinutes) * 60 - 1;
    dayBegin = begin;
    // Equal hours would give a span of -1. Stored as 0 instead, 9:00 to 9:00 becomes 32400 and 0,
    // which DayHoursFromSettings reads back as 540 and 540.
    daySpan = std::max<std::int64_t>(0, end - begin);
}

std::string FormatDayMinutes(int minutes)
{
    const auto settings = GetDateTimeSettings();
    const int hour = minutes / 60;
    const int minute = minutes % 60;
    char text[64];
    if (settings->clock24) {
        std::snprintf(text, sizeof text, settings->leadingZero ? "%02d%s%02d" : "%d%s%02d", hour,
                      settings->timeSeparator.c_str(), minute);
    } else {
        // Hours 0, 12 and 24 all show as 12. The slider's end, 1440 minutes, is hour 24 and gets
        // the AM designator because of the % 24 below.
        const int h12 = hour % 12 == 0 ? 12 : hour % 12;
        const bool pm = hour % 24 >= 12;
        std::snprintf(text, sizeof text, settings->leadingZero ? "%02d%s%02d %s" : "%d%s%02d %s", h12,
                      settings->timeSeparator.c_str(), minute,
                      (pm ? settings->pmDesignator : settings->amDesignator).c_str());
    }
    return text;
}

const char* const kAlarmTestEmpty = "Enter a value into the \"Beeps\" edit box:\n\na number to specify how many times "
                                    "Korvane will play a sound,\nor a path to a sound file.";

namespace {
const char* const kAdvice = "If you didn't hear anything, double-check the \"Beeps\" edit box,\nand try again.\n\n"
                            "If you still don't hear anything, check to see that sounds are\nenabled in the desktop's "
                            "sound settings and that the file you specified exists.\n";
const char* const kEnterValid = "\nPlease enter a valid file name or the number of beeps\nyou would like Korvane to play.";

// The whole text as a number other than 0.
bool BeepCountOf(const std::string& text, int& count)
{
    // Digits only: strtol alone would also accept leading blanks, a sign or trailing text.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit))
        return false;
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value <= 0)
        return false;
    // Caps the run, so "250" plays 100 sounds.
    count = int(std::min<long>(value, 100));
    return true;
}
} // namespace

CAlarmTestResult RunAlarmTest(const std::string& field, const CAlarmTestSounds& sounds)
{
    CAlarmTestResult result;
    if (field.empty()) {
        result.empty = true;
        result.text = kAlarmTestEmpty;
        return result;
    }
    result.text = kAdvice;
    int count = 0;
    // With an error code is_regular_file does not throw; a path that cannot be examined counts as
    // no file.
    std::error_code error;
    // A number is tried first, so a file named "12" is not played unless its path holds something
    // besides digits. "0" is no count and goes on to the file check.
    if (BeepCountOf(field, count)) {
        for (int k = 0; k < count; ++k) {
            if (sounds.warning)
                sounds.warning();
            ++result.beeps;
            if (sounds.pause)
                sounds.pause();
        }
    } else if (!std::filesystem::is_regular_file(field, error)) {
        result.text = std::string("The file you entered is not a valid sound file.\n") + kEnterValid;
    } else if (sounds.playFile && sounds.playFile(field)) {
        result.filePlayed = true;
    } else {
        result.text = std::string("The sound file you entered exists but it is not\nplayable by the desktop's sound "
                                  "system.\n") +
                      kEnterValid;
    }
    return result;
}

CNewTaskModel TakeNewTaskModel(const CCalendarSettings& s)
{
    CNewTaskModel m;
    m.atoa = s.defTaskATOA;
    m.warnType = s.defTaskWarnType;
    m.warnTime = s.defTaskWarnTime;
    m.customWarning = s.defTaskCustomWarning;
    m.inMonthlyView = s.defTaskInMonthlyView;
    m.eMailByAlarm = s.defTaskEMailByAlarm;
    m.showInSelector = s.defShowTaskInSelector;
    return m;
}

void RestoreNewTaskModel(const CNewTaskModel& m, CCalendarSettings& s)
{
    s.defTaskATOA = m.atoa;
    s.defTaskWarnType = m.warnType;
    s.defTaskWarnTime = m.warnTime;
    s.defTaskCustomWarning = m.customWarning;
    s.defTaskInMonthlyView = m.inMonthlyView;
    s.defTaskEMailByAlarm = m.eMailByAlarm;
    s.defShowTaskInSelector = m.showInSelector;
    // Compared by address: a separate settings object can be filled without touching the template
    // of new tasks.
    if (&s == &CalendarSettings())
        ApplyNewTaskSettings();
}

void CopyTaskAlarmToModel(const CTask& task, CCalendarSettings& s)
{
    // Starts from the present settings so that the stored custom span survives when the task's
    // warning is not a custom one.
    CNewTaskModel m = TakeNewTaskModel(s);
    const std::uint32_t flags = task.GetFlags();
    m.atoa = (flags & TF_ALARM) ? 1u : 0u;
    m.warnType = unsigned(task.GetWarningUnit());
    m.warnTime = unsigned(task.GetWarningCount());
    if (m.warnType == WU_CUSTOM)
        m.customWarning = task.GetCustomWarningSpan();
    m.inMonthlyView = (flags & TF_MONTHLY) ? 1u : 0u;
    // Bit 0 is e-mail on alarm and bit 1 the selector option, the same bits ToggledTaskCopy flips.
    m.eMailByAlarm = (task.GetFlags2() & 1u) != 0;
    m.showInSelector = (task.GetFlags2() & 2u) != 0;
    const CTime now = CTime::GetCurrentTime();
    GetDefaultTask().SetTimes(now, now);
    RestoreNewTaskModel(m, s);
}

void RebuildCalendarSelectorItems(CSelectorLines* lines)
{
    const std::vector<CCalendarData*> calendars = GetOpenCalendars();
    for (CCalendarData* calendar : calendars) {
        // Read before Collapse, so that the final Expand follows the state the calendar had before
        // the rebuild.
        const bool expanded = calendar->IsExpanded();
        if (lines && expanded)
            lines->Collapse(calendar);
        calendar->RemoveTaskItems();
        calendar->AddTaskItems();
        if (lines && expanded)
            lines->Expand(calendar);
    }
}
