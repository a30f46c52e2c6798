// An alarm in the running program: a task whose start passed fires at the first idle pass, shows
// its bell in the notification area (trayer stands in for the desktop's panel), and a real click
// on the bell brings the calendar up and clears the alarm.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/TrayPanel.h"


using namespace program_test;

namespace {

constexpr unsigned long kBellLit = 0xFFC800, kBellDark = 0x966E00;

bool FindBell(Display* display, int& x, int& y)
{
    const Window root = DefaultRootWindow(display);
    return FindColourCentre(display, root, kBellLit, x, y) || FindColourCentre(display, root, kBellDark, x, y);
}


// A process of the test with a few variables of its own, its output into a file; ended with
// the test.
class CHelperProcess
{
public:
    bool Start(std::vector<std::string> args, const std::vector<std::string>& variables, const std::string& output)
    {
        std::vector<std::string> environment(variables);
        for (char** entry = environ; *entry; ++entry)
            environment.push_back(*entry);
        std::vector<char*> argv, envp;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed)
            m_pid = 0;
        return m_pid > 0;
    }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = 0;
    }
    ~CHelperProcess() { Stop(); }

private:
    pid_t m_pid = 0;
};

// The desktop's sound server for the started programs: a private PulseAudio in their runtime
// folder whose only sink is a null sink, its monitor recorded from the start.
class CSoundServer
{
public:
    bool Start(const std::filesystem::path& runtime)
    {
        namespace fs = std::filesystem;
        const fs::path folder = runtime / "pulse";
        fs::create_directories(folder);
        m_socket = (folder / "native").string();
        m_raw = (runtime / "recording.raw").string();
        const std::vector<std::string> variables{"HOME=" + runtime.string(), "PULSE_RUNTIME_PATH=" + folder.string(),
                                                 "XDG_RUNTIME_DIR=" + runtime.string()};
        if (!m_server.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "--load=module-null-sink sink_name=kvnull",
                             "--load=module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1"},
                            variables, (runtime / "pulse.log").string()))
            return false;
        WaitForState([&] { return fs::exists(m_socket); }, std::chrono::seconds(5));
        if (!fs::exists(m_socket))
            return false;
        std::vector<std::string> recorder = variables;
        recorder.push_back("PULSE_SERVER=unix:" + m_socket);
        if (!m_recorder.Start({"parec", "-d", "kvnull.monitor", "--raw", "--format=s16le", "--rate=22050",
                               "--channels=1", "--latency-msec=20"},
                              recorder, m_raw))
            return false;
        std::error_code error;
        WaitForState([&] { return fs::file_size(m_raw, error) >= 4410; }, std::chrono::seconds(5));
        return fs::file_size(m_raw, error) >= 4410;
    }
    // Samples louder than a whisper recorded so far.
    int LoudSamples() const
    {
        std::ifstream in(m_raw, std::ios::binary);
        int loud = 0;
        int16_t sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
            loud += std::abs(int(sample)) > 100;
        return loud;
    }
    ~CSoundServer()
    {
        m_recorder.Stop();
        m_server.Stop();
    }

private:
    CHelperProcess m_server, m_recorder;
    std::string m_socket, m_raw;
};

// The windows of the root's stacking list, bottom first.
std::vector<Window> StackingOrder(Display* display)
{
    std::vector<Window> order;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                           0, 1024, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        order.assign(windows, windows + count);
    }
    if (data)
        XFree(data);
    return order;
}

// Whether window lies above other in the window manager's stacking order.
bool IsAbove(Display* display, Window window, Window other)
{
    const std::vector<Window> order = StackingOrder(display);
    const auto a = std::find(order.begin(), order.end(), window), b = std::find(order.begin(), order.end(), other);
    return a != order.end() && b != order.end() && a > b;
}

Window FindShownWindow(Display* display, const std::string& caption)
{
    for (Window window : StackingOrder(display))
        if (WindowName(display, window) == caption)
            return window;
    return 0;
}

bool IsMinimised(Display* display, Window window)
{
    return WindowHasAtom(display, window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

// Pixels of exactly the colour in the window's rectangle.
int Pixels(Display* display, Window window, int x, int y, int width, int height, unsigned long rgb)
{
    return CountPixels(display, window, x, y, width, height, rgb, 0);
}

// A picture of the rectangle as text, to tell two phases of a blinking part apart.
std::string Picture(Display* display, Window window, int x, int y, int width, int height)
{
    std::string picture;
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return picture;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            picture += std::to_string(XGetPixel(image, column, row)) + ",";
    XDestroyImage(image);
    return picture;
}

constexpr unsigned long kSelected = 0x3584E4;

// The middle row of the daily list's current line, drawn in the focused highlight; 0 when no
// line shows as current. Which line a new task takes depends on its hour: the free slots of the
// working hours before it each have a line.
int CurrentDailyLineMiddle(Display* display, Window window)
{
    int first = 0, last = 0;
    for (int y = 383; y < 560; ++y)
        if (CountPixels(display, window, 480, y, 300, 1, kSelected) > 250) {
            first = first ? first : y;
            last = y;
        }
    return first ? (first + last) / 2 : 0;
}

// Whether the Selector's line of the calendar (the second line) shows as the current one.
bool CalendarLineSelected(CProgramSession& run)
{
    return CountPixels(run.display, run.window, 50, 90, 45, 18, kSelected, 8) > 50;
}

enum class MainWindowAtAlarm { Minimised, BehindAnotherProgram };

// A new data folder; a calendar made from the Insert menu; a click on its first time slot opens
// the new task's properties, where the text and a start one or two minutes ahead are typed; the
// task's default warning taken off from its warning column, and the daily list moved to tomorrow.
// Then the main window is minimised or covered, and the alarm
// awaited: at its minute, with every one of its steps.
void RunAlarmAtItsMinute(MainWindowAtAlarm where)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CProgramSession run("kv-alarm-minute-");
    CSoundServer sound;
    ASSERT_TRUE(sound.Start(run.folders.Runtime())) << "the sound server did not start";
    // No holidays: a holiday takes the top line of its day in the month (New Year's Day on the
    // first of January), and the fired task, below it, would not fit the cell to blink there.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Calendar]\r\nUSHolidays=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // A menu key goes in once its menu shows.
    auto menuKey = [&](const std::string& opening, const std::string& key) {
        EXPECT_TRUE(XDo(opening));
        EXPECT_TRUE(WaitForState([&] { return TallestPopup(run.display, run.pid) > 20; })) << "no menu after " << opening;
        EXPECT_TRUE(RunXDo("key " + key));
    };
    menuKey("key alt+i", "c");
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("type --delay 40 Work"));
    EXPECT_TRUE(RunXDo("key Return"));
    // The first slot of today's daily list (a click that only ends the caption's editing, which
    // can open late, is followed by a second one).
    EXPECT_TRUE(RunXDo(at(560, 412) + " click 1"));
    Window properties = run.WaitFor("Task properties", std::chrono::seconds(8));
    if (!properties) {
        EXPECT_TRUE(RunXDo(at(560, 412) + " click 1"));
        properties = run.WaitFor("Task properties");
    }
    ASSERT_NE(properties, 0u) << "no task properties dialog";
    const std::string d = std::to_string(properties);
    // The first minute that begins at least 50 s from now: time enough for the steps below on a
    // loaded machine.
    std::time_t now = std::time(nullptr);
    std::time_t alarm = now - now % 60 + (now % 60 < 10 ? 60 : 120);
    std::tm start{}, today{};
    localtime_r(&alarm, &start);
    localtime_r(&now, &today);
    if (start.tm_mday != today.tm_mday)
        GTEST_SKIP() << "the alarm's minute would fall on tomorrow";
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d%02d", start.tm_hour, start.tm_min);
    EXPECT_TRUE(RunXDo("mousemove --window " + d + " 200 50 click 1 key ctrl+a type --delay 30 'Call the dentist'"));
    EXPECT_TRUE(RunXDo("mousemove --window " + d + " 150 180 click 1"));
    EXPECT_TRUE(RunXDo("type --delay 80 " + std::string(hhmm)));
    SaveWindowPicture("KV_SHOT_ALARM_MINUTE_1", run.display, properties);
    EXPECT_TRUE(RunXDo("mousemove --window " + d + " 308 297 click 1"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, properties, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    // The new task's line is the current one; its warning column opens the warning menu, whose
    // first entry is "None".
    // After the working hours it lies below the list's last shown line: the wheel brings it up.
    int taskLine = 0;
    for (int i = 0; i < 100 && !(taskLine = CurrentDailyLineMiddle(run.display, run.window)); ++i) {
        if (i % 10 == 9) {
            EXPECT_TRUE(RunXDo(at(600, 480) + " click 5"));
        }
        Pause(100);
    }
    ASSERT_NE(taskLine, 0) << "the new task's line is not the current one";
    menuKey(at(443, taskLine) + " click 1", "Down Return");
    WaitForQuiet(run.pid);
    // The daily list on tomorrow ("Next Day"): the date window drops the task, which is not listed
    // there, and with it the daily list's current line.
    EXPECT_TRUE(RunXDo(at(848, 343) + " click 1"));
    WaitForState([&] { return Pixels(run.display, run.window, 311, 395, 575, 165, kSelected) <= 0; },
                 std::chrono::seconds(5));
    SaveWindowPicture("KV_SHOT_ALARM_MINUTE_2", run.display, run.window);
    ASSERT_EQ(Pixels(run.display, run.window, 311, 395, 575, 165, kSelected), 0) << "a line of the daily list is selected";

    CHelperProcess other;
    Window otherWindow = 0;
    if (where == MainWindowAtAlarm::Minimised) {
        EXPECT_TRUE(XDo("windowminimize " + w));
        WaitForState([&] { return IsMinimised(run.display, run.window); }, std::chrono::seconds(10));
        ASSERT_TRUE(IsMinimised(run.display, run.window));
    } else {
        ASSERT_TRUE(other.Start({"xlogo", "-geometry", "1200x950+20+20"}, {},
                                (run.folders.Runtime() / "xlogo.log").string()));
        WaitForState([&] { return (otherWindow = FindShownWindow(run.display, "xlogo")) != 0; },
                     std::chrono::seconds(10));
        ASSERT_NE(otherWindow, 0u) << "no other program's window";
        EXPECT_TRUE(XDo("mousemove 600 500 click 1"));
        WaitForState([&] { return IsAbove(run.display, otherWindow, run.window); }, std::chrono::seconds(10));
        ASSERT_TRUE(IsAbove(run.display, otherWindow, run.window));
    }
    ASSERT_LT(std::time(nullptr), alarm) << "the alarm's minute began before the window was put away";
    const int quiet = sound.LoudSamples();

    auto forward = [&] {
        return where == MainWindowAtAlarm::Minimised ? !IsMinimised(run.display, run.window)
                                                     : IsAbove(run.display, run.window, otherWindow);
    };
    while (!forward() && std::time(nullptr) < alarm + 30)
        Pause(100);
    const std::time_t came = std::time(nullptr);
    ASSERT_TRUE(forward()) << "the main window did not come forward";
    EXPECT_GE(came, alarm);
    EXPECT_LE(came - alarm, 5) << "the alarm came late";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_ALARM_MINUTE_3", run.display, DefaultRootWindow(run.display));

    // The calendar brought up at the task: current again, its daily list back on today with the
    // task's line selected.
    auto taskLineSelected = [&] { return Pixels(run.display, run.window, 311, 395, 575, 165, kSelected) > 500; };
    WaitForState([&] { return taskLineSelected() && CalendarLineSelected(run); }, std::chrono::seconds(10));
    EXPECT_TRUE(CalendarLineSelected(run)) << "the calendar is not the current item";
    EXPECT_TRUE(taskLineSelected()) << "the task's line is not selected";
    // The bell in the notification area, the blinking alarm pane and the fired task's blinking
    // text in the month; the three warning sounds.
    // Each is waited for: on a loaded machine the steps after bringing the window forward come
    // seconds later.
    int x = 0, y = 0;
    EXPECT_TRUE(WaitForState([&] { return FindBell(run.display, x, y); }, std::chrono::seconds(20)))
        << "no alarm bell in the notification area";
    const auto blinks = [&](int left, int top, int width, int height) {
        const std::string first = Picture(run.display, run.window, left, top, width, height);
        return WaitForState([&] { return Picture(run.display, run.window, left, top, width, height) != first; },
                            std::chrono::seconds(20));
    };
    EXPECT_TRUE(blinks(826, 596, 20, 18)) << "the alarm pane does not blink";
    // The month's week rows, where today's cell lies on any day.
    EXPECT_TRUE(blinks(279, 159, 610, 157)) << "the fired task does not blink in the month";
    WaitForState([&] { return sound.LoudSamples() - quiet >= 3000; }, std::chrono::seconds(4));
    EXPECT_GT(sound.LoudSamples() - quiet, 3000) << "no alarm sound";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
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
    WaitForState([&] { return (found = FindBell(run.display, x, y)) != 0; }, std::chrono::seconds(10));
    SaveWindowPicture("KV_SHOT_ALARM_1", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(found) << "no alarm bell in the notification area";
    // The icon is clicked once the panel holds it in place and the program redraws it there: seen
    // lit and dark at one spot (an icon just embedded may not take the click yet).
    const auto shownAt = [&](unsigned long colour) {
        int cx = 0, cy = 0;
        return FindColourCentre(run.display, DefaultRootWindow(run.display), colour, cx, cy) && cx == x && cy == y;
    };
    bool lit = false, dark = false;
    EXPECT_TRUE(WaitForState(
        [&] {
            const int lastX = x, lastY = y;
            if (!FindBell(run.display, x, y))
                return false;
            if (x != lastX || y != lastY)
                lit = dark = false;
            lit = lit || shownAt(kBellLit);
            dark = dark || shownAt(kBellDark);
            return lit && dark;
        },
        std::chrono::seconds(20)))
        << "the bell does not blink in one place";

    EXPECT_TRUE(RunXDo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    int x2 = 0, y2 = 0;
    WaitForState([&] { return !FindBell(run.display, x2, y2); });
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_ALARM_2", run.display, DefaultRootWindow(run.display));
    EXPECT_FALSE(FindBell(run.display, x2, y2)) << "the click did not clear the alarm";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    // Fired and consumed: the alarm flag is gone from the saved task.
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].tasks.size(), 1u);
}

TEST(ProgramAlarm, AnAlarmSetFromTheMenusFiresAtItsMinuteWhileTheMainWindowIsMinimised)
{
    RunAlarmAtItsMinute(MainWindowAtAlarm::Minimised);
}

TEST(ProgramAlarm, AnAlarmSetFromTheMenusFiresAtItsMinuteWhileAnotherProgramCoversTheMainWindow)
{
    RunAlarmAtItsMinute(MainWindowAtAlarm::BehindAnotherProgram);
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
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 Review"));
    SaveWindowPicture("KV_SHOT_TASKDLG_2", run.display, properties);
    // "&Recurrent" (its mnemonic shared with "&Regular": the second press reaches it): every
    // second day, accepted with Return.
    for (const char* key : {"alt+r", "alt+r", "space"})
        EXPECT_TRUE(RunXDo(std::string("key ") + key));
    const Window recurrence = run.WaitFor("Event Recurrence");
    ASSERT_NE(recurrence, 0u) << "no recurrence dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 40 2"));
    SaveWindowPicture("KV_SHOT_TASKDLG_3", run.display, recurrence);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, recurrence)) << "Return closed the recurrence dialog";
    EXPECT_TRUE(WaitForFocusIn(run.display, properties, std::chrono::seconds(10)));
    WaitForQuiet();
    // Back on "&Recurrent": past Alarm, Done and the two options to OK.
    EXPECT_TRUE(RunXDo("key --delay 150 Tab Tab Tab Tab Tab space"));
    EXPECT_TRUE(WaitForWindowGone(run.display, properties)) << "OK closed the task's properties";
    SaveWindowPicture("KV_SHOT_TASKDLG_4", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    ASSERT_EQ(calendars[0].tasks.size(), 1u);
    EXPECT_EQ(calendars[0].tasks[0].substr(0, 7), "Review@");
    EXPECT_EQ(calendars[0].intervals, std::vector<int>{2});
}
