/*
 * Tests when a calendar task is due and what a pass over the calendars then does: it makes a task
 * current, shows the calendar, sounds, sends mail or turns the task into a topic. Times are mostly
 * handed in as fixed values, so few tests wait for anything. The fixture installs recorders in
 * place of the alarm, dialog and mail hosts; code under test calls them, and the tests read what
 * they stored. The current alarm, the pending beeps and the time of the last sound are global, so
 * a test has to start from a known state. Later parts cover snoozing, programs run by tasks and
 * the conversion of old ticklers.
 */
#include "CalendarItemFixture.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "calendar/CalAlarms.h"
#include "app/AppHost.h"
#include "calendar/CalendarHost.h"
#include "calendar/TaskProgram.h"
#include "elements/ElemTickler.h"
#include "platform/Registry.h"
#include "support/ScratchDataFolder.h"

namespace {

// Both bits belong to the task's second flag word, set with SetFlags2, and not to the word that
// holds TF_ALARM.
constexpr std::uint32_t kEMailFlag = 1u << 0;
constexpr std::uint32_t kShowInSelectorFlag = 1u << 1;

// What the alarm road asked of the desktop.
class CRecordingAlarmHost : public IAlarmHost
{
public:
    void ShowAlarmIndicator() override { ++indicatorShown; }
    void HideAlarmIndicator() override { ++indicatorHidden; }
    void PlayWarningSound() override { ++warningSounds; }
    // The path is noted even when the answer is false, so a test can see that the file was tried
    // before the warning sound took over.
    bool PlaySoundFile(const std::string& path) override
    {
        files.push_back(path);
        return fileSoundWorks;
    }
    void ShowCalendar(CCalendarData* calendar) override { shown.push_back(calendar); }
    bool IsShowCalendarOnAlarm() override { return showCalendarOnAlarm; }

    int indicatorShown = 0, indicatorHidden = 0, warningSounds = 0;
    bool fileSoundWorks = true;
    bool showCalendarOnAlarm = true;
    std::vector<std::string> files, messages;
    std::vector<CCalendarData*> shown;
};

// The alarm e-mails queued.
class CRecordingAlarmMail : public IAlarmMail
{
public:
    // Address, subject and body are joined with bars, so that one comparison covers the whole
    // message.
    bool BuildPlainMessage(const std::string& to, const std::string& subject, const std::string& body) override
    {
        messages.push_back(to + "|" + subject + "|" + body);
        return true;
    }
    std::vector<std::string> messages;
};

// Answers the calendar's questions from fields that a test sets beforehand, and keeps what it was
// asked. No window opens, so no test waits for a user.
class CAnsweringDialogs : public ICalendarDialogs
{
public:
    // The text and the program are filled in whatever the answer is; whether they count is for the
    // caller to decide from the return value.
    int EditTaskProgram(CCalendarData*, std::string& text, CExec& exec) override
    {
        text = "edited";
        exec = answerExec;
        return answer;
    }
    // The chosen delay is in seconds: 600 stands for ten minutes.
    bool AskSnooze(CCalendarData*, CTime base, long offered, long& chosen) override
    {
        askedBase = base;
        askedOffer = offered;
        chosen = snooze;
        return true;
    }
    bool ConfirmTaskProgram(const std::string& description) override
    {
        questions.push_back(description);
        return confirm;
    }

    int answer = 1;
    CExec answerExec;
    CTime askedBase;
    // The offer starts at -1 so that a real offer of 0 can be told from a dialog that was never
    // asked.
    long askedOffer = -1, snooze = 0;
    bool confirm = true;
    std::vector<std::string> questions;
};

// Extends the calendar item fixture with a registry in a scratch folder and with the recording
// hosts, which are members and so begin empty in each test.
class AlarmTest : public CalendarItemTest
{
protected:
    void SetUp() override
    {
        CalendarItemTest::SetUp();
        ASSERT_TRUE(m_scratch.Create("kvalarm"));
        // The registry file goes into the scratch folder, so what a test stores there, such as the
        // consent to a program, does not last beyond the test.
        SetRegistryStorePath(m_scratch.Path() + "registry");
        m_previousAlarms = CalendarHost().alarms.Install(&m_alarms);
        m_previousDialogs = CalendarHost().dialogs.Install(&m_dialogs);
        m_previousMail = AppHost().alarmMail.Install(&m_mail);
        // Alarm state is global and outlives a fixture; a current alarm left over from an earlier
        // test would keep a new one from being chosen.
        ResetAlarmPasses();
        ClearCurrentAlarm();
        g_pLastAlarmTask = nullptr;
    }
    void TearDown() override
    {
        // The globals that point to tasks are cleared before the base fixture is taken down. The
        // earlier hosts go back while the recorders still exist, and the scratch folder is removed
        // last, after the registry path has left it.
        ClearCurrentAlarm();
        g_pLastAlarmTask = nullptr;
        ResetAlarmPasses();
        CalendarHost().alarms.Install(m_previousAlarms);
        CalendarHost().dialogs.Install(m_previousDialogs);
        AppHost().alarmMail.Install(m_previousMail);
        SetRegistryStorePath(std::string());
        CalendarItemTest::TearDown();
        m_scratch.Remove();
    }
    // A task of one hour. The alarm bit and the three bits of the warning unit are cleared before
    // the given flags go in, so the defaults of a new task cannot decide the outcome.
    static CTask* Alarmed(const char* text, CTime start, std::uint32_t flags = TF_ALARM)
    {
        auto* task = new CTask(start, start + 3600);
        task->SetText(text);
        task->SetFlags((task->GetFlags() & ~(TF_ALARM | (7u << TF_WARNING_UNIT_SHIFT))) | flags);
        return task;
    }
    // A task of half an hour that repeats each day until the end of 2035. Days up to doneThrough
    // are finished, so done through 13 June leaves 14 June as the next one. It comes back by
    // value; tests that need it in a calendar copy it into a new task.
    static CTask Daily(CTime start, const CCalDate& doneThrough)
    {
        CTask task(start, start + 1800);
        task.SetText("daily");
        task.SetFlags(task.GetFlags() | TF_ALARM);
        auto recurrence = std::make_unique<CTaskRecurrence>();
        recurrence->SetRule(RK_DAYS, 1, 0);
        recurrence->SetUntil(CCalDate(31, 12, 2035));
        recurrence->SetDoneThrough(doneThrough);
        task.SetRecurrence(std::move(recurrence));
        return task;
    }

    CScratchDataFolder m_scratch;
    CRecordingAlarmHost m_alarms;
    CAnsweringDialogs m_dialogs;
    IAlarmHost* m_previousAlarms = nullptr;
    ICalendarDialogs* m_previousDialogs = nullptr;
    CRecordingAlarmMail m_mail;
    IAlarmMail* m_previousMail = nullptr;
};

// ---- The due rule -----------------------------------------------------------------------------

TEST_F(AlarmTest, DueRuleUnderTheClock)
{
    // The task starts at ten and the clock moves around it. The state is 0 for nothing due, 1 for
    // a warning and 2 for the alarm itself.
    const CTime ten(2026, 6, 15, 10, 0, 0);
    struct Case {
        const char* name;
        std::uint32_t flags;
        int warningCount;
        CTime now;
        int snooze;
        int expected;
    };
    // Only the unit goes in with the flags; the count is set with SetWarning in the loop.
    const std::uint32_t minutes = std::uint32_t(WU_MINUTES) << TF_WARNING_UNIT_SHIFT;
    const Case cases[] = {
        {"no alarm, no warning", 0, 0, ten + 3600, 0, 0},
        {"alarm a second early", TF_ALARM, 0, ten + (-1), 0, 0},
        {"alarm on time", TF_ALARM, 0, ten, 0, 2},
        {"warning 15 minutes before", minutes, 15, ten + (-900), 0, 1},
        {"warning 16 minutes before", minutes, 15, ten + (-960), 0, 0},
        {"missed warning reports the alarm", minutes, 15, ten + 60, 0, 2},
        {"snoozed 13 minutes, at 10:12", TF_ALARM, 0, ten + 720, 13, 0},
        {"snoozed 13 minutes, at 10:13", TF_ALARM, 0, ten + 780, 13, 2},
        {"done", TF_ALARM | TF_DONE, 0, ten + 60, 0, 0},
    };
    for (const Case& c : cases) {
        CTask task(ten, ten + 3600);
        task.SetText("t");
        task.SetFlags((task.GetFlags() & ~(TF_ALARM | (7u << TF_WARNING_UNIT_SHIFT))) | c.flags);
        if (c.warningCount) task.SetWarning(WU_MINUTES, c.warningCount);
        // The delay counts in minutes from the start of the task, not from the moment of snoozing:
        // 13 keeps it quiet at 10:12 (start + 720 seconds) and makes it due at 10:13 (start +
        // 780).
        task.SetSnoozeDelay(c.snooze);
        CCalDate date;
        EXPECT_EQ(task.GetAlarmState(date, c.now), c.expected) << c.name;
        // The date is looked at only when something is due; for state 0 the test asks nothing of
        // it.
        if (c.expected) {
            EXPECT_EQ(date, CCalDate(15, 6, 2026)) << c.name;
        }
    }
}

TEST_F(AlarmTest, FarAheadEmptyAndTicklers)
{
    const CTime now(2026, 6, 15, 9, 0, 0);
    CTask far(CTime(2026, 6, 30, 10, 0, 0), CTime(2026, 6, 30, 11, 0, 0));
    far.SetText("far");
    // Four weeks of warning would reach back to 2 June, well before now, yet the task is not
    // reported: the distance of 15 days decides first.
    far.SetWarning(WU_WEEKS, 4);
    CCalDate date;
    EXPECT_EQ(far.GetAlarmState(date, now), 0) << "15 days ahead is never due";

    // This task has its alarm on and began an hour ago; only the text is lacking, and that alone
    // keeps it from being due.
    CTask empty(CTime(2026, 6, 15, 8, 0, 0), CTime(2026, 6, 15, 9, 0, 0));
    empty.SetFlags(empty.GetFlags() | TF_ALARM);
    EXPECT_EQ(empty.GetAlarmState(date, now), 0);

    // A tickler has a day and no hours, with start and end both at midnight. It is due from the
    // first second of its day and not in the last second of the day before.
    CTask tickler(LocalMidnight(CCalDate(15, 6, 2026)), LocalMidnight(CCalDate(15, 6, 2026)));
    tickler.SetText("call");
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER | TF_ALARM);
    EXPECT_EQ(tickler.GetAlarmState(date, LocalMidnight(CCalDate(15, 6, 2026)) + 1), 2);
    EXPECT_EQ(tickler.GetAlarmState(date, LocalMidnight(CCalDate(15, 6, 2026)) + (-1)), 0);
}

// At nine on 15 June the eight o'clock occurrence of that day has passed as well. A single missed
// day is still reported by its own date; when more days were missed, the alarm goes to today's and
// does not work through the backlog.
TEST_F(AlarmTest, MissedOccurrencesOfADailyTask)
{
    const CTime now(2026, 6, 15, 9, 0, 0);
    const CTime start(2026, 6, 1, 8, 0, 0);
    struct Case {
        CCalDate doneThrough;
        CCalDate expected;
    };
    const Case cases[] = {
        {CCalDate(13, 6, 2026), CCalDate(14, 6, 2026)}, // the day before yesterday: yesterday's
        {CCalDate(12, 6, 2026), CCalDate(15, 6, 2026)}, // three days back: today's
        {CCalDate(14, 6, 2026), CCalDate(15, 6, 2026)}, // yesterday: today's
    };
    for (const Case& c : cases) {
        CTask task = Daily(start, c.doneThrough);
        CCalDate date;
        EXPECT_EQ(task.GetAlarmState(date, now), 2);
        EXPECT_EQ(date, c.expected) << c.doneThrough.Format("%D.%m");
    }
}

TEST_F(AlarmTest, AnOccurrenceOnTheDayTheClockChangesIsDueAtItsLocalTime)
{
    // In a zone that sets its clocks forward on 29 March 2026 that day has 23 hours. Adding 28
    // times 24 hours to 1 March 8:00 would give 9:00 local time, so the occurrence has to be built
    // from its date and the time of day.
    CTask task = Daily(CTime(2026, 3, 1, 8, 0, 0), CCalDate(28, 3, 2026));
    CCalDate date;
    EXPECT_EQ(task.GetAlarmState(date, CTime(2026, 3, 29, 7, 59, 0)), 0);
    EXPECT_EQ(task.GetAlarmState(date, CTime(2026, 3, 29, 8, 0, 0)), 2);
    EXPECT_EQ(date, CCalDate(29, 3, 2026));
}

// ---- Passes -----------------------------------------------------------------------------------

TEST_F(AlarmTest, OnlyTheFirstCalendarsTaskBecomesCurrent)
{
    const CTime now(2026, 6, 15, 10, 5, 0);
    CCalendarData* first = NewCalendar("First");
    CCalendarData* second = NewCalendar("Second");
    CTask* a = Alarmed("a", CTime(2026, 6, 15, 10, 0, 0));
    // An hour earlier than the other task, so choosing by time would take this one; the order of
    // the calendars decides instead.
    CTask* b = Alarmed("b", CTime(2026, 6, 15, 9, 0, 0));
    first->AddTask(a, false);
    second->AddTask(b, false);

    CheckAlarms(now);
    EXPECT_EQ(g_pAlarmTask, a);
    EXPECT_EQ(g_pAlarmCalendar, first);
    EXPECT_EQ(m_alarms.indicatorShown, 1);
    ASSERT_EQ(m_alarms.shown.size(), 1u);
    EXPECT_EQ(m_alarms.shown[0], first);
    // Fired with the calendar shown: its alarm is used up.
    EXPECT_FALSE(a->GetFlags() & TF_ALARM);
    // b is due too and counted as unfinished, but waits.
    EXPECT_EQ(g_UnfinishedTasks.Entries().size(), 2u);

    // A task that is current holds the place until it is cleared. The first one has lost its alarm
    // flag by now, so the next pass reaches the second calendar.
    ClearCurrentAlarm();
    CheckAlarms(now + 60);
    EXPECT_EQ(g_pAlarmTask, b);
    EXPECT_EQ(g_pAlarmCalendar, second);
}

TEST_F(AlarmTest, ACaptionCarriesThePrefixWhileTheTaskIsStillDue)
{
    // Without the calendar being shown the alarm is not used up, so the task is still due when the
    // caption is asked for.
    m_alarms.showCalendarOnAlarm = false;
    const CTime now(2026, 6, 15, 9, 46, 0);
    CCalendarData* calendar = NewCalendar();
    CTask* task = Alarmed("meet", CTime(2026, 6, 15, 10, 0, 0), TF_ALARM);
    task->SetWarning(WU_MINUTES, 15);
    calendar->AddTask(task, false);
    CheckAlarms(now);
    ASSERT_EQ(g_pAlarmTask, task);
    // The prefix comes from the time handed in, not from the time of the pass: 9:46 lies within
    // the 15 minutes before ten and gives a warning, ten o'clock itself gives the alarm.
    EXPECT_EQ(GetCurrentAlarmCaption(now), "Warning 15.6.2026 10:00 - 11:00 meet");
    EXPECT_EQ(GetCurrentAlarmCaption(CTime(2026, 6, 15, 10, 0, 0)), "Alarm 15.6.2026 10:00 - 11:00 meet");
}

TEST_F(AlarmTest, MailAndProgramOncePerFiredOccurrence)
{
    CalendarSettings().eMailTask = true;
    CalendarSettings().eMailTaskAddress = "me@example.org";
    CalendarSettings().eMailTaskSubject = "Due: @task";
    // The names of the placeholders are written in different cases here and in the subject, and
    // all of them have to be replaced.
    CalendarSettings().eMailTaskMessageBody = "@TASK\r\n@Date @time";
    m_alarms.showCalendarOnAlarm = false; // a repeating task stays due pass after pass anyway
    CCalendarData* calendar = NewCalendar();
    // Done through 13 June, and at seven on 15 June today's occurrence has not come yet. The one
    // that fires is therefore 14 June at eight, which is the date the mail carries.
    auto* task = new CTask(Daily(CTime(2026, 6, 1, 8, 0, 0), CCalDate(13, 6, 2026)));
    task->SetText("two\rlines");
    task->SetFlags2(kEMailFlag);
    calendar->AddTask(task, false);

    const CTime now(2026, 6, 15, 7, 0, 0);
    CheckAlarms(now);
    // Clearing lets the second pass take up the same occurrence again; the single message below
    // shows that the mail does not follow each pass.
    ClearCurrentAlarm();
    CheckAlarms(now + 60);
    ASSERT_EQ(m_mail.messages.size(), 1u);
    // The fired occurrence's date; the subject on one line; the body's lines joined by CR.
    EXPECT_EQ(m_mail.messages[0], "me@example.org|Due: two lines|two\rlines\r14.6.2026 8:00");
}

TEST_F(AlarmTest, AnInconsistentTaskIsSkippedAndTheRestStillFire)
{
    CCalendarData* calendar = NewCalendar();
    CTask* good = Alarmed("good", CTime(2026, 6, 15, 10, 0, 0));
    calendar->AddTask(good, false);
    // Damaged after it was taken in: a control character in its text.
    CTask* bad = Alarmed("bad", CTime(2026, 6, 15, 9, 0, 0));
    calendar->AddTask(bad, false);
    // The length is given so that the control character counts as the fourth character. The text
    // is set after AddTask, so the calendar took in a sound task, and this one starts before the
    // good one.
    bad->SetText(std::string("bad\x01", 4));
    // The switch is global, so it is off for this one pass only and then gets its old value back;
    // the damaged task is met on purpose.
    const bool assertEnabled = AssertEnabled;
    AssertEnabled = false;
    CheckAlarms(CTime(2026, 6, 15, 10, 1, 0));
    AssertEnabled = assertEnabled;
    EXPECT_EQ(g_pAlarmTask, good);
}

TEST_F(AlarmTest, ShowInSelectorMakesATodoTopicInstead)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Alarmed("Pay rent", CTime(2026, 6, 15, 10, 0, 0));
    task->SetFlags2(kShowInSelectorFlag);
    calendar->AddTask(task, false);
    // The fixture's root may already have children, so the new topic is found by comparing counts
    // and looking at the last child.
    const int before = root->GetChildCount();
    CheckAlarms(CTime(2026, 6, 15, 10, 1, 0));
    EXPECT_EQ(g_pAlarmTask, nullptr);
    EXPECT_EQ(m_alarms.indicatorShown, 0);
    ASSERT_EQ(root->GetChildCount(), before + 1);
    CElementData* topic = root->GetChildAt(root->GetChildCount() - 1);
    // Only the start of the caption is compared: the task's text, a blank and an opening bracket.
    EXPECT_EQ(topic->GetCaption().rfind("Pay rent (", 0), 0u) << topic->GetCaption();
    EXPECT_TRUE(topic->HasAttr(Attr::Todo));
    // Marked as done, the task is no longer due, so later passes do not make another topic from
    // it.
    EXPECT_TRUE(calendar->GetTaskList().Tasks().front()->GetFlags() & TF_DONE);
}

// ---- Sound ------------------------------------------------------------------------------------

TEST_F(AlarmTest, SoundRepeatsAfterFiveElapsedMinutes)
{
    const CTime t0(2026, 6, 15, 10, 0, 0);
    CalendarSettings().alarmBeeps = "3";
    PlayAlarmSound(t0);
    // A number in the setting is not sounded at once but added to the pending beeps, which the
    // blinking indicator then uses up. A second round on top of the first therefore gives 3 + 3 =
    // 6 below.
    EXPECT_EQ(g_nPendingBeeps, 3);
    PlayAlarmSound(t0 + 4 * 60);
    EXPECT_EQ(g_nPendingBeeps, 3) << "within five minutes";
    // 62 minutes: minutes modulo 60 would give 2 and stay silent.
    PlayAlarmSound(t0 + 62 * 60);
    EXPECT_EQ(g_nPendingBeeps, 6);

    g_LastAlarmSound = CTime();
    // None of these is a positive number, so each one is tried as a sound file. If that fails, one
    // warning sound takes its place, so an alarm is not silent.
    for (const char* setting : {"0", "", "ring.wav"}) {
        CalendarSettings().alarmBeeps = setting;
        m_alarms.fileSoundWorks = std::string(setting) == "ring.wav";
        m_alarms.warningSounds = 0;
        // An empty time stands for no sound so far; without it the five minute rule would silence
        // the later rounds, which all use the same moment.
        g_LastAlarmSound = CTime();
        PlayAlarmSound(t0);
        EXPECT_EQ(m_alarms.warningSounds, m_alarms.fileSoundWorks ? 0 : 1) << setting;
        EXPECT_EQ(m_alarms.files.back(), setting);
    }
}

TEST_F(AlarmTest, PendingBeepsSoundOneATick)
{
    g_nPendingBeeps = 2;
    ShowAlarmIndicator();
    // Three ticks meet two pending beeps: the first two sound and the third only blinks.
    ToggleAlarmBlink();
    ToggleAlarmBlink();
    ToggleAlarmBlink();
    EXPECT_EQ(m_alarms.warningSounds, 2);
    HideAlarmIndicator();
    // Without beeps pending the indicator blinks silently.
    ShowAlarmIndicator();
    ToggleAlarmBlink();
    EXPECT_EQ(m_alarms.warningSounds, 2);
}

// ---- Snooze -----------------------------------------------------------------------------------

TEST_F(AlarmTest, SnoozeAfterTheAlarmFired)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Alarmed("call", CTime(2026, 6, 15, 10, 0, 0));
    calendar->AddTask(task, false);
    m_dialogs.snooze = 600;
    // The moment of snoozing is cut to the full minute, 10:03, before the 600 seconds are added.
    // That gives 10:13, kept as 13 minutes after the start at ten.
    SnoozeTask(*calendar, task, CTime(2026, 6, 15, 10, 3, 20));
    EXPECT_EQ(m_dialogs.askedBase, CTime(2026, 6, 15, 10, 3, 0));
    EXPECT_EQ(m_dialogs.askedOffer, 0);
    // Read back from the list and not through the old pointer, as the list holds the state that
    // counts after the change.
    CTask* snoozed = calendar->GetTaskList().Tasks().front();
    EXPECT_EQ(snoozed->GetSnoozeDelay(), 13);
    CCalDate date;
    EXPECT_EQ(snoozed->GetAlarmState(date, CTime(2026, 6, 15, 10, 12, 0)), 0);
    EXPECT_EQ(snoozed->GetAlarmState(date, CTime(2026, 6, 15, 10, 13, 0)), 2);
}

TEST_F(AlarmTest, SnoozingARepeatingTaskDoneTodayMakesTodayPending)
{
    CCalendarData* calendar = NewCalendar();
    auto* task = new CTask(Daily(CTime(2026, 6, 1, 8, 0, 0), CCalDate(15, 6, 2026)));
    calendar->AddTask(task, false);
    m_dialogs.snooze = 300;
    SnoozeTask(*calendar, task, CTime(2026, 6, 15, 9, 0, 0));
    // The done date goes back by one day, from 15 to 14 June, because a day counted as done could
    // not alarm again today.
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetRecurrence()->DoneThrough(), CCalDate(14, 6, 2026));
}

// ---- Task programs ----------------------------------------------------------------------------

TEST_F(AlarmTest, ParametersSplitAtBlanksAndQuotesGroup)
{
    // Several blanks in a row separate only once, and quotes may begin in the middle of a word, so
    // q"uo"te is one parameter. Semicolons and dollar signs are ordinary characters. The raw
    // string needs its x delimiter because the text itself has a bracket followed by a quote.
    const std::vector<std::string> expected = {"a", "two words", "x;y", "$(rm -rf /)", "quote"};
    EXPECT_EQ(SplitTaskParameters(R"x(a  "two words" x;y "$(rm -rf /)" q"uo"te)x"), expected);
    EXPECT_TRUE(SplitTaskParameters("   ").empty());
    // A pair of quotes with nothing inside is a parameter, an empty one, whereas blanks alone give
    // none.
    EXPECT_EQ(SplitTaskParameters(R"("")"), std::vector<std::string>{""});
}

TEST_F(AlarmTest, AProgramRunsVerbatimOnlyOnceConfirmed)
{
    // The blank in the folder's name checks that the start folder reaches the program in one
    // piece.
    const std::string folder = m_scratch.Path() + "work dir";
    std::filesystem::create_directories(folder);
    const std::string script = m_scratch.Path() + "record.sh";
    const std::string out = m_scratch.Path() + "out.txt";
    {
        std::ofstream file(script);
        // The script writes its working folder and then each argument in angle brackets on a line
        // of its own, so a wrongly split or expanded argument shows in the output.
        file << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; } > '" << out << "'\n";
    }
    ::chmod(script.c_str(), 0700);
    CExec exec;
    exec.m_runOnAlarm = true;
    exec.m_program = script;
    // Run through a shell, the last parameter would create a file named pwned in the start folder;
    // the test looks for that file at the end.
    exec.m_parameters = R"x(plain "with blanks" a;b "$(touch pwned)")x";
    exec.m_useProgramFolder = false;
    exec.m_startFolder = folder;

    // A refusal must leave nothing behind: no output file, and no remembered consent, so the next
    // run asks again. The question has to show the parameters and the folder, as consent is given
    // for exactly those.
    m_dialogs.confirm = false;
    EXPECT_FALSE(RunTaskProgram(&exec));
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(m_dialogs.questions.size(), 1u);
    EXPECT_NE(m_dialogs.questions[0].find(exec.m_parameters), std::string::npos);
    EXPECT_NE(m_dialogs.questions[0].find(folder), std::string::npos);

    m_dialogs.confirm = true;
    for (int run = 0; run < 2; ++run) {
        // The old output is removed, or the wait below would end at once on the file of the first
        // run.
        std::filesystem::remove(out);
        ASSERT_TRUE(RunTaskProgram(&exec));
        // RunTaskProgram does not wait for the program to end. The loop allows up to 200 times 10
        // ms for the file to appear; the further 50 ms are there because the shell creates the
        // file before anything is written to it.
        for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream file(out);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), folder + "\n<plain>\n<with blanks>\n<a;b>\n<$(touch pwned)>\n");
    }
    EXPECT_EQ(m_dialogs.questions.size(), 2u) << "asked once more, then kept";
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
    struct stat info {};
    ASSERT_EQ(::stat(GetRegistryStore().GetPath().c_str(), &info), 0);
    // The registry file must be open to its owner alone, with no rights for the group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another parameter text is another program.
    exec.m_parameters = "other";
    m_dialogs.confirm = false;
    EXPECT_FALSE(RunTaskProgram(&exec));
    EXPECT_EQ(m_dialogs.questions.size(), 3u);
    // "Test running" confirms without a question.
    exec.m_parameters = "tested";
    // The second argument marks a test run by the user, which counts as consent and is remembered
    // like an answered question.
    EXPECT_TRUE(RunTaskProgram(&exec, true));
    EXPECT_TRUE(IsTaskProgramConfirmed(exec));
    EXPECT_EQ(m_dialogs.questions.size(), 3u);
}

TEST_F(AlarmTest, MissingProgramsAndDriveLetters)
{
    m_dialogs.confirm = true;
    CExec exec;
    exec.m_program = "C:\\Tools\\remind.exe";
    EXPECT_FALSE(RunTaskProgram(&exec));
    EXPECT_TRUE(m_dialogs.questions.empty()) << "reported missing before any question";
    exec.m_program = m_scratch.Path() + "absent";
    EXPECT_FALSE(RunTaskProgram(&exec));
    EXPECT_FALSE(RunTaskProgram(nullptr));
    // The assignment empties the program and passes the same object on, so a null pointer and an
    // empty program are both turned down.
    EXPECT_FALSE(RunTaskProgram(&(exec = CExec())));
}

// ---- Task program editing, old ticklers -------------------------------------------------------

TEST_F(AlarmTest, EditTaskProgramTakesOrRemovesTheProgram)
{
    CCalendarData* calendar = NewCalendar();
    CTask* task = Task("Backup", 15, 6, 2026);
    calendar->AddTask(task, false);
    m_dialogs.answerExec.m_program = "/usr/bin/true";
    m_dialogs.answer = 1;
    calendar->EditTaskProgram(task, "", nullptr);
    // The edited task is taken from the list again, as the change is made to what the list holds.
    CTask* inList = calendar->GetTaskList().Tasks().front();
    ASSERT_NE(inList->GetExec(), nullptr);
    EXPECT_EQ(inList->GetExec()->m_program, "/usr/bin/true");
    EXPECT_EQ(inList->GetText(), "edited");

    // This answer is a request of its own, apart from accepting the dialog: it takes the program
    // off and leaves the task in the list.
    m_dialogs.answer = CCalendarData::kRemoveTaskProgram;
    calendar->EditTaskProgram(inList, "", nullptr);
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetExec(), nullptr);

    m_dialogs.answer = 2;
    calendar->EditTaskProgram(inList, "", nullptr);
    EXPECT_EQ(calendar->GetTaskList().Tasks().front()->GetText(), "edited");

    // The default task is outside every list and takes the result itself.
    CTask outside(CTime(2026, 6, 15, 10, 0, 0), CTime(2026, 6, 15, 11, 0, 0));
    m_dialogs.answer = 1;
    calendar->EditTaskProgram(&outside, "", nullptr);
    ASSERT_NE(outside.GetExec(), nullptr);
}

TEST_F(AlarmTest, TicklerDatesAsTheOldNotesWroteThem)
{
    struct Case {
        const char* text;
        bool monthFirst;
        CCalDate expected;
        const char* rest;
    };
    // Day and month are needed, the year may be short or left out, and a left out year becomes
    // 2026 here. Slashes and hyphens separate, dots do not. An impossible day such as 31/2 gives
    // an empty date.
    const Case cases[] = {
        {" 15/7/2026 call", false, CCalDate(15, 7, 2026), " call"},
        {"15-7-26", false, CCalDate(15, 7, 2026), ""},
        {"7/15/2026", true, CCalDate(15, 7, 2026), ""},
        {"15/7 x", false, CCalDate(15, 7, 2026), " x"},
        {"15/7/", false, CCalDate(15, 7, 2026), "/"},
        {"31/2/2026", false, CCalDate(), "31/2/2026"},
        {"15.7.2026", false, CCalDate(), "15.7.2026"},
        {"call", false, CCalDate(), "call"},
    };
    for (const Case& c : cases) {
        SetMonthFirstOption(c.monthFirst);
        // The parser moves the cursor past the date when it finds one and leaves it at the start
        // when it does not, so the caller can go on with the rest of the text either way.
        const char* cursor = c.text;
        EXPECT_EQ(ParseTicklerDate(cursor, false), c.expected) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // The order of day and month is a global option, so it is put back before the next call.
    SetMonthFirstOption(false);
    const char* cursor = "1/3";
    // With the second argument true, a date without a year that has already passed is taken from
    // the next year: 1 March lies before June 2026 and becomes March 2027.
    EXPECT_EQ(ParseTicklerDate(cursor, true), CCalDate(1, 3, 2027)) << "rolled forward from June";
}

TEST_F(AlarmTest, OldTicklersBecomeTicklerTasks)
{
    SetMonthFirstOption(false);
    // The marker is a single character, and two of them in a row introduce an old tickler in the
    // text.
    GetTicklerOptions().textMarker = '*';
    CCollectionData* folder = new CCollectionData;
    root->AppendChild(folder);
    CCollectionData* note = new CCollectionData;
    folder->AppendChild(note);
    // The note is current and the only child of its folder, so a calendar made beside it must be
    // the folder's second child.
    CElementData::CurrentElement = note;
    // No calendar open: "Old Ticklers" comes beside the current item.
    EXPECT_TRUE(ConvertOldTicklers("Plan\r**20/6/2026 call Bob\rno ** date\r", "Plans"));
    ASSERT_EQ(folder->GetChildCount(), 2);
    CCalendarData* made = nullptr;
    for (int i = 0; i < folder->GetChildCount(); ++i)
        if (CCalendarData* c = folder->GetChildAt(i)->AsCalendar()) made = c;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Old Ticklers");
    ASSERT_EQ(made->GetTaskList().Tasks().size(), 1u);
    const CTask* task = made->GetTaskList().Tasks().front();
    EXPECT_EQ(task->GetText(), "[Plans] call Bob");
    EXPECT_TRUE(task->IsTickler());
    EXPECT_TRUE(task->GetFlags() & TF_ALARM);
    // The start is the midnight of the day that was read, as for other ticklers.
    EXPECT_EQ(task->GetStart(), LocalMidnight(CCalDate(20, 6, 2026)));

    // With a calendar open the ticklers go into the first one.
    EXPECT_TRUE(ConvertOldTicklers("**1/7/2026", ""));
    // The count is still 2, so the calendar made by the first call was found and used again.
    EXPECT_EQ(folder->GetChildCount(), 2);
    // False tells the caller that no tickler was found: the marker stands at the end with no date
    // after it.
    EXPECT_FALSE(ConvertOldTicklers("nothing here **", "x"));
}

} // namespace
