/*
 * Finds the tasks that have come due in the open calendars and fires the first of them as the
 * current alarm. CheckAlarms keeps passes from nesting and starts ScanCalendarsForAlarms, which
 * runs FindDueTasks on a calendar and calls FireAlarm when it supplied a new current alarm. The
 * two hand over the task, calendar, date and kind through globals, not arguments, so FindDueTasks
 * has to come first. Other due tasks may still be marked as fired and listed as unfinished, but do
 * not displace the current one. What was mailed, run or reported is remembered by task address, so
 * ForgetAlarmPassState belongs to the end of a task's life.
 */
#include "calendar/CalAlarms.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalTaskData.h"
#include "app/AppHost.h"
#include "calendar/CalendarHost.h"
#include "calendar/TaskProgram.h"
#include "app/CloneRegistry.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

// User-interface thread only, as the alarm checks (the housekeeping tick).
CTask g_AlarmTaskCopy;
CTime g_LastAlarmSound;
int g_nPendingBeeps = 0;

namespace {

// These two bits of GetFlags2 are written as the literals 1u and 2u by ApplyNewTaskSettings in
// CalData.cpp; the two places have to change together.
constexpr std::uint32_t kFlags2EMail = 1u << 0;
constexpr std::uint32_t kFlags2ShowInSelector = 1u << 1;

// User-interface thread only.
bool g_inCheck = false;
bool g_indicatorShown = false;
bool g_beeping = false;
bool g_blinkPhase = false;
CTime g_lastCleanUp;
bool g_cleanedSinceStart = false;

// What has been done for the occurrence a task fired for (its start), so that the e-mail and the
// program come once per occurrence; and the inconsistent tasks already reported.
std::map<const CTask*, CTime> g_mailedOccurrence;
std::map<const CTask*, CTime> g_ranOccurrence;
std::set<const CTask*> g_reportedInconsistent;

IAlarmHost& Host() { return CalendarHost().alarms.Get(); }

CTime OccurrenceStart(const CTask& task, const CCalDate& date)
{
    return task.IsRepeating() ? task.GetStartTimeOn(date) : task.GetStart();
}

// Records the occurrence for the task; false when it was recorded already.
bool FirstTimeFor(std::map<const CTask*, CTime>& done, const CTask* task, CTime occurrence)
{
    auto found = done.find(task);
    if (found != done.end() && found->second == occurrence) return false;
    done[task] = occurrence;
    return true;
}

void SendOnce(const CTask* task, const CCalDate& occurrence)
{
    // The setting and the task's bit are tested before the occurrence is recorded, so a task whose
    // e-mail is switched on later can still be mailed for that occurrence.
    if (!task || !CalendarSettings().eMailTask || !(task->GetFlags2() & kFlags2EMail)) return;
    if (FirstTimeFor(g_mailedOccurrence, task, OccurrenceStart(*task, occurrence)))
        SendTaskByEMail(task, occurrence);
}

void FireElementTicklers(CElementData* element, CTime now)
{
    element->FireTicklerVisitor(&now);
    CCollectionData* topic = element->AsCollection();
    if (!topic) return;
    std::vector<CElementData*> children;
    for (int i = 0; i < topic->GetChildCount(); ++i) children.push_back(topic->GetChildAt(i));
    for (CElementData* child : children) FireElementTicklers(child, now);
}

// Tells a beep count from a sound file name: "3" gives 3, while "ding.wav" stops strtol at the
// first letter and gives false. "0" gives false too, so PlayAlarmSound tries it as a file name.
bool ParseBeepCount(const std::string& text, int& count)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    count = int(std::clamp(value, -100000L, 100000L));
    return count != 0;
}

} // namespace

// ---- The pass ---------------------------------------------------------------------------------

void CheckAlarms(CTime now)
{
    if (Host().IsStartingOrClosing()) return;
    // A message box inside a pass pumps events, so the tick can come in again. The inner call
    // leaves the flag alone; the outer pass still needs it.
    if (g_inCheck) {
        ASSERT_FAILED();
        return;
    }
    g_inCheck = true;
    ScanCalendarsForAlarms(false, now);
    if (CElementData* root = CElementModel::GetRootFile()) FireElementTicklers(root, now);
    g_inCheck = false;
}

void ScanCalendarsForAlarms(bool acknowledge, CTime now)
{
    if (g_indicatorShown && CalendarSettings().repeatAlarm) PlayAlarmSound(now);
    CCalDate today;
    today.SetFromTime(now.GetTime());
    bool cleanUp = false;
    // On the 1st, the first pass since the start cleans, then a pass more than 3600 seconds after
    // the last cleaning: after 09:00 a pass at 10:00 does not clean, one at 10:01 does.
    if (today.Day() == 1 && (!g_cleanedSinceStart || now - g_lastCleanUp > 3600)) {
        cleanUp = true;
        g_cleanedSinceStart = true;
        g_lastCleanUp = now;
    }
    // A pass may close a calendar (a message box pumps events): walk a copy.
    const std::vector<CCalendarData*> calendars = GetOpenCalendars();
    for (CCalendarData* calendar : calendars) {
        if (!IsOpenCalendar(calendar)) continue;
        if (cleanUp) calendar->RemoveJunk();
        if (FindDueTasks(*calendar, now)) FireAlarm(acknowledge, now);
    }
}

bool FindDueTasks(CCalendarData& calendar, CTime now)
{
    // Of a clone group just the first calendar is searched, so a task the clones have in common
    // fires once.
    if ((calendar.IsClone() && !IsFirstOfCloneGroup(&calendar)) ||
        calendar.GetReadOnlySource())
        return false;
    bool result = false;
    const CAlarmClock clock(now);
    // Replacements below may reorder the list (the tasks stay): walk a copy.
    const std::vector<CTask*> tasks(calendar.GetTaskList().Tasks().begin(), calendar.GetTaskList().Tasks().end());
    for (CTask* task : tasks) {
        if (!task->IsValid()) {
            // Skipped, reported once: one damaged task must not silence the rest of the calendar.
            if (g_reportedInconsistent.insert(task).second) {
                TraceOut("Calendar: a task failing the consistency test is skipped by the alarms.\n");
                ASSERT_FAILED();
            }
            continue;
        }
        CCalDate date;
        const int kind = task->GetAlarmState(date, clock);
        if (kind == 0) continue;
        task->SetSnoozeDelay(0);
        // Mailed here as well as in FireAlarm, because a due task that does not become the current
        // alarm does not get there.
        SendOnce(task, date);
        const bool shownBefore = IsTaskShownInSelector(task);
        bool toTopic = false;
        CCalDate firedFrom, firedTo;
        // Fired dates already set mean that the task was listed as unfinished before, for instance
        // by its warning; the alarm that follows adds no second entry.
        if (!task->GetFiredDates(firedFrom, firedTo)) {
            if (task->GetFlags2() & kFlags2ShowInSelector) {
                toTopic = true;
                AddAlarmTopic(*task);
                // The list's task keeps its address and takes the contents of this local copy, so
                // the pointers in the walked vector stay valid.
                CTask done(*task);
                done.MarkDone(true, date, false);
                calendar.ReplaceTask(task, &done, false, true);
                continue; // the task never becomes the current alarm
            }
            const CTime start = OccurrenceStart(*task, date);
            CCalDate from, to;
            from.SetFromTime(start.GetTime());
            // A two-hour task that starts Monday 23:00 is marked from Monday to Tuesday. For a
            // tickler the second date stays empty.
            if (!task->IsTickler()) to.SetFromTime((start + task->GetDuration()).GetTime());
            task->SetFiredDates(from, to);
            g_UnfinishedTasks.Add(CUnfinishedTask{task, &calendar, start});
        }
        const bool shownAfter = IsTaskShownInSelector(task);
        if (!shownBefore && shownAfter)
            calendar.InsertTaskItem(task);
        else if (shownBefore && shownAfter)
            if (CCalTaskData* item = calendar.FindTaskItem(task)) ElementsHost().selector.Get().RefreshSelectorLine(item);
        if (!g_pAlarmTask && !toTopic) {
            g_pAlarmTask = task;
            g_pAlarmCalendar = &calendar;
            g_AlarmDate = date;
            g_pLastAlarmTask = task;
            g_nAlarmKind = kind;
            // Lets the new alarm sound at once instead of waiting out the five minutes of the one
            // before.
            g_LastAlarmSound = CTime();
            g_AlarmTaskCopy = *task;
            result = true;
        }
    }
    return result;
}

void FireAlarm(bool acknowledge, CTime now)
{
    CTask* task = g_pAlarmTask;
    CCalendarData* calendar = g_pAlarmCalendar;
    if (!task) return;
    if (!calendar) {
        ASSERT_FAILED();
        return;
    }
    IAlarmHost& host = Host();
    const bool showCalendar = host.IsShowCalendarOnAlarm();
    // Bringing up the calendar counts as dealing with a single task, but not with a repeating one:
    // its occurrence is marked done just on an explicit acknowledgement.
    if (acknowledge || (showCalendar && !task->IsRepeating())) {
        if (!task->IsRepeating()) {
            task->SetWarning(WU_NONE, task->GetWarningCount());
            // A warning (kind 1) gives up the warning alone and leaves TF_ALARM for the start; the
            // alarm (kind 2) clears that flag as well.
            if (g_nAlarmKind == 2) task->SetFlags(task->GetFlags() & ~TF_ALARM);
        } else {
            task->MarkDone(true, g_AlarmDate, false);
        }
        task->SetSnoozeDelay(0);
        calendar->SetChanged(true, true);
    }
    if (acknowledge) {
        ShowAlarmTask(*calendar, nullptr);
    } else {
        // The sound comes before the indicator: ShowAlarmIndicator reads the number of beeps
        // queued here to decide whether they are heard.
        PlayAlarmSound(now);
        if (showCalendar && !(task->GetFlags2() & kFlags2ShowInSelector)) ShowAlarmTask(*calendar, nullptr);
        // Showing the calendar may have cleared the alarm (a read-only calendar, a replaced task).
        if (g_pAlarmTask != task) return;
        ShowAlarmIndicator();
        if (CalendarSettings().alarmTaskBarBlink && !host.IsMainWindowMinimized() && !host.IsPinnedUpInTaskbar())
            host.SetMainWindowForeground();
    }
    // The scan sent the e-mail of this occurrence already; this one goes only when it did not.
    SendOnce(task, g_AlarmDate);
    // FirstTimeFor stands last, so an occurrence is recorded only when its program is about to
    // run, and the warning and the alarm of one occurrence start it once.
    if (CalendarSettings().execTask && task->GetExec() && task->GetExec()->m_runOnAlarm &&
        FirstTimeFor(g_ranOccurrence, task, OccurrenceStart(*task, g_AlarmDate)))
        RunTaskProgram(task->GetExec());
}

// ---- Sound and indicator ----------------------------------------------------------------------

void PlayAlarmSound(CTime now)
{
    // At most every five minutes, counted in elapsed minutes.
    if (g_LastAlarmSound != CTime() && (now - g_LastAlarmSound) / 60 < 5) return;
    int beeps = 0;
    const std::string& setting = CalendarSettings().alarmBeeps;
    // A number is queued for ToggleAlarmBlink, anything else is tried here as a file. A negative
    // count takes beeps away: 3 pending and a setting of -5 leave 0.
    if (ParseBeepCount(setting, beeps)) {
        g_nPendingBeeps = std::max(0, g_nPendingBeeps + beeps);
    } else if (!Host().PlaySoundFile(setting)) {
        Host().PlayWarningSound();
    }
    g_LastAlarmSound = now;
}

void ShowAlarmIndicator()
{
    // If nothing is pending, as after a sound file, three silent steps are counted down instead of
    // heard beeps.
    g_beeping = g_nPendingBeeps != 0;
    if (!g_beeping) g_nPendingBeeps = 3;
    g_indicatorShown = true;
    Host().ShowAlarmIndicator();
}

void HideAlarmIndicator()
{
    g_indicatorShown = false;
    Host().HideAlarmIndicator();
}

bool IsAlarmIndicatorShown() { return g_indicatorShown; }

void ToggleAlarmBlink()
{
    g_blinkPhase = !g_blinkPhase;
    for (CCalendarData* calendar : GetOpenCalendars()) CalendarHost().views.Get().RepaintFiredTasks(*calendar, g_blinkPhase);
    if (!g_indicatorShown || g_nPendingBeeps < 1) return;
    if (g_beeping) Host().PlayWarningSound();
    --g_nPendingBeeps;
}

bool GetAlarmBlinkPhase() { return g_blinkPhase; }

// ---- Showing and clicking ---------------------------------------------------------------------

void ShowAlarmTask(CCalendarData& calendar, CTask* task)
{
    if (calendar.IsReadOnly(true)) return;
    const CCalDate date = task ? task->GetDisplayDate() : g_AlarmDate;
    if (!date.IsEmpty()) {
        if (date != calendar.GetCurrentDate()) calendar.SetCurrentDate(date);
        // The open view may show another day than the calendar's date.
        CalendarHost().views.Get().ShowDate(calendar, date);
    }
    IAlarmHost& host = Host();
    if (!host.IsPinnedUpInTaskbar()) host.ShowAndBringToTop();
    if (calendar.IsPinupRolledUp()) calendar.RestorePinupSize();
    host.ShowCalendar(&calendar);
    CTask* shown = task ? task : g_pAlarmTask;
    if (shown) CalendarHost().views.Get().SelectAndFocusTask(calendar, shown);
}

void OnAlarmIconClick(CTime now)
{
    LogUserAction("Click Alarm Icon ");
    if (Host().IsStartingOrClosing()) return;
    // A standing alarm is just shown. Without one the scan acknowledges what is due, so it comes
    // up without alarm sound or indicator. ClearCurrentAlarm follows, as showing needs the alarm's
    // date and task.
    if (g_pAlarmTask && g_pAlarmCalendar)
        ShowAlarmTask(*g_pAlarmCalendar, nullptr);
    else
        ScanCalendarsForAlarms(true, now);
    ClearCurrentAlarm();
}

// ---- Captions, e-mail, topics -----------------------------------------------------------------

std::string GetAlarmCaption(const CTask* task, CTime now)
{
    if (!task) {
        ASSERT_FAILED();
        return std::string();
    }
    CCalDate date;
    const int kind = task->GetAlarmState(date, now);
    const std::string dateText = FormatDate(date, false);
    std::string caption;
    if (kind != 0 && task == g_pLastAlarmTask) caption = kind == 1 ? "Warning " : "Alarm ";
    if (task->IsTickler()) {
        caption += "Tickler - " + dateText;
    } else {
        caption += dateText + " " + FormatTimeOfDay(task->GetStart().GetTime());
        if (!task->IsEmpty()) caption += " - " + FormatTimeOfDay(task->GetEnd().GetTime());
    }
    return caption + " " + task->GetText();
}

std::string GetCurrentAlarmCaption(CTime now)
{
    return g_pAlarmTask ? GetAlarmCaption(g_pAlarmTask, now) : std::string();
}

bool SendTaskByEMail(const CTask* task, const CCalDate& occurrence)
{
    const CCalendarSettings& settings = CalendarSettings();
    if (!settings.eMailTask || !task || !(task->GetFlags2() & kFlags2EMail) || settings.eMailTaskAddress.empty())
        return false;
    const std::string date = FormatDate(occurrence.IsEmpty() ? task->GetStartDate() : occurrence, false);
    const std::string time = task->IsTickler() ? "Tickler" : FormatTimeOfDay(task->GetStart().GetTime());
    std::string body = settings.eMailTaskMessageBody;
    std::string subject = settings.eMailTaskSubject;
    for (std::string* text : {&body, &subject}) {
        ReplaceAll(*text, "@Task", task->GetText(), false);
        ReplaceAll(*text, "@Date", date, false);
        ReplaceAll(*text, "@Time", time, false);
    }
    ReplaceAll(body, "\r\n", "\r", true);
    // A header is one line: the task text may hold line breaks.
    std::replace_if(subject.begin(), subject.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return AppHost().alarmMail.Get().BuildPlainMessage(settings.eMailTaskAddress, subject, body);
}

bool AddAlarmTopic(const CTask& task)
{
    CElementData* rootElement = CElementModel::GetRootFile();
    CCollectionData* root = rootElement ? rootElement->AsCollection() : nullptr;
    if (!root) return false;
    std::string caption = task.GetText();
    StripFormattingToLine(caption);
    caption += " (" + FormatTaskWhen(task) + ")";
    CCollectionData* topic = NewTopicElement();
    if (!topic) return false;
    topic->SetCaption(caption);
    topic->SetTodo(true);
    // The insertion counts only when the topic hangs under the root. A topic left without a parent
    // still belongs to this function and is deleted; with a parent it belongs to the tree.
    if (root->InsertChildWithClones(root->GetChildCount(), topic) < 0 || topic->GetParentElement() != root) {
        if (!topic->GetParentElement()) delete topic;
        return false;
    }
    topic->Activate();
    return true;
}

// ---- Snooze -----------------------------------------------------------------------------------

void ComputeSnoozeOffer(const CTask& task, CTime now, CTime& base, long& offered, long& shift)
{
    // A start of 10:00 with a warning 15 minutes ahead gives 09:45. At 09:50:30 the base is 09:50
    // and shift is -300 seconds. A snooze delay of 20 minutes, counted from 09:45, leaves 1200 -
    // 300 = 900 to offer, which is 10:05 either way. Without a delay the sum is -300 and 0 is
    // offered.
    CCalDate today;
    today.SetFromTime(now.GetTime());
    const CTime start = task.IsRepeating() ? task.GetStartTimeOn(today) : task.GetStart();
    auto wholeMinute = [](CTime t) { return CTime(t.GetTime() - t.GetTime() % 60); };
    const CTime warning = wholeMinute(task.GetWarningUnit() == WU_NONE ? start : task.GetWarningTime(start));
    base = wholeMinute(std::max(warning, now));
    shift = long(warning - base);
    offered = std::max(0L, long(task.GetSnoozeDelay()) * 60 + shift);
}

void SnoozeTask(CCalendarData& calendar, CTask* task, CTime now)
{
    LogUserAction(("Snooze Task in " + calendar.GetTypeName()).c_str());
    if (!task) {
        ASSERT_FAILED();
        return;
    }
    CTime base;
    long offered = 0, shift = 0;
    ComputeSnoozeOffer(*task, now, base, offered, shift);
    long chosen = 0;
    if (!CalendarHost().dialogs.Get().AskSnooze(&calendar, base, offered, chosen)) return;
    CTask copy(*task);
    // The choice counts from the base, the stored delay from the warning time. With 600 chosen at
    // a base of 09:50 and a shift of -300, (600 + 300) / 60 stores 15 minutes after 09:45, which
    // is 10:00.
    copy.SetSnoozeDelay(int((chosen - shift) / 60));
    copy.SetFlags(copy.GetFlags() | TF_ALARM);
    CCalDate today;
    today.SetFromTime(now.GetTime());
    // With today's occurrence already marked done, the mark is set back to yesterday so that the
    // snoozed one is open again.
    if (CTaskRecurrence* recurrence = copy.GetRecurrence(); recurrence && recurrence->DoneThrough() == today)
        recurrence->SetDoneThrough(today - 1);
    calendar.ReplaceTask(task, &copy, true, true);
}

// ---- State ------------------------------------------------------------------------------------

void ForgetAlarmPassState(const CTask* task)
{
    // A new task may get the same address and could otherwise inherit these entries, losing its
    // first e-mail, program run or report.
    g_mailedOccurrence.erase(task);
    g_ranOccurrence.erase(task);
    g_reportedInconsistent.erase(task);
}

void ResetAlarmPasses()
{
    g_mailedOccurrence.clear();
    g_ranOccurrence.clear();
    g_reportedInconsistent.clear();
    g_inCheck = false;
    g_indicatorShown = false;
    g_beeping = false;
    g_blinkPhase = false;
    g_lastCleanUp = CTime();
    g_cleanedSinceStart = false;
    g_LastAlarmSound = CTime();
    g_nPendingBeeps = 0;
}
