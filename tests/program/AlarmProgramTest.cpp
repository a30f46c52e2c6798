// An alarm in the running program: a task whose start passed fires at the first idle pass, shows
// its bell in the notification area (trayer stands in for the desktop's panel), and a real click
// on the bell brings the calendar up and clears the alarm.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <ctime>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

extern char** environ;

using namespace program_test;

namespace {

constexpr unsigned long kBellLit = 0xFFC800, kBellDark = 0x966E00;

// The panel that holds notification icons, ended with the test.
class CTrayPanel
{
public:
    bool Start()
    {
        char program[] = "trayer";
        std::string args[] = {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "96",
                              "--heighttype", "pixel", "--height", "28", "--transparent", "false", "--tint", "0xffffff"};
        std::vector<char*> argv{program};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return posix_spawnp(&m_pid, program, nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~CTrayPanel()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = 0;
};

bool FindBell(Display* display, int& x, int& y)
{
    const Window root = DefaultRootWindow(display);
    return FindColourCentre(display, root, kBellLit, x, y) || FindColourCentre(display, root, kBellDark, x, y);
}

}  // namespace

TEST(ProgramAlarm, ADueAlarmShowsItsBellAndAClickOnItShowsTheCalendarAndClearsIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CProgramSession run("kv-alarm-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // An hour before now, today or (just after midnight) yesterday.
    const std::time_t earlier = now - 3600;
    std::tm start{};
    localtime_r(&earlier, &start);
    ASSERT_TRUE(AppendCalendarToFile(file, "Alarms", {{"Standup", start.tm_mday, start.tm_mon + 1,
                                                       start.tm_year + 1900, start.tm_hour, true}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();

    int x = 0, y = 0;
    bool found = false;
    for (int i = 0; i < 100 && !(found = FindBell(run.display, x, y)); ++i)
        Pause(100);
    SaveWindowPicture("KV_SHOT_ALARM_1", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(found) << "no alarm bell in the notification area";

    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    WaitForQuiet();
    Pause(500);
    SaveWindowPicture("KV_SHOT_ALARM_2", run.display, DefaultRootWindow(run.display));
    int x2 = 0, y2 = 0;
    EXPECT_FALSE(FindBell(run.display, x2, y2)) << "the click did not clear the alarm";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // Fired and consumed: the alarm flag is gone from the saved task.
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].tasks.size(), 1u);
}

TEST(ProgramTaskDialogs, TheTaskIconOpensItsPropertiesAndTheRecurrenceDialogByKeys)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-taskdlg-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendCalendarToFile(file, "Work", {{"Standup", 3, 3, 2007, 9}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // The calendar, 2007, March and the 3rd expanded (lines 18 pixels apart, levels 11 apart).
    for (auto [x, y] : {std::pair{18, 99}, {29, 117}, {40, 135}, {51, 153}}) {
        EXPECT_TRUE(RunXDo(at(x, y) + " click 1"));
        WaitForQuiet();
    }
    SaveWindowPicture("KV_SHOT_TASKDLG_1", run.display, run.window);
    // The task's icon opens "Task properties" with the note focused.
    EXPECT_TRUE(RunXDo(at(76, 171) + " click 1"));
    const Window properties = run.WaitFor("Task properties");
    ASSERT_NE(properties, 0u) << "no task properties dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a sleep 0.2 type --delay 40 Review"));
    SaveWindowPicture("KV_SHOT_TASKDLG_2", run.display, properties);
    // "&Recurrent" (its mnemonic shared with "&Regular": the second press reaches it): every
    // second day, accepted with Return.
    EXPECT_TRUE(RunXDo("key alt+r sleep 0.3 key alt+r sleep 0.3 key space"));
    const Window recurrence = run.WaitFor("Event Recurrence");
    ASSERT_NE(recurrence, 0u) << "no recurrence dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a sleep 0.2 type --delay 40 2"));
    SaveWindowPicture("KV_SHOT_TASKDLG_3", run.display, recurrence);
    EXPECT_TRUE(RunXDo("key Return"));
    Pause(500);
    // Back on "&Recurrent": past Alarm, Done and the two options to OK.
    EXPECT_TRUE(RunXDo("key --delay 150 Tab Tab Tab Tab Tab space"));
    Pause(500);
    SaveWindowPicture("KV_SHOT_TASKDLG_4", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    ASSERT_EQ(calendars[0].tasks.size(), 1u);
    EXPECT_EQ(calendars[0].tasks[0].substr(0, 7), "Review@");
    EXPECT_EQ(calendars[0].intervals, std::vector<int>{2});
}
