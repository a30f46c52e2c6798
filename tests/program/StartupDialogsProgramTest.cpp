// A start with the splash: the tip of the day comes up once the main window stands; what the user
// does in it is in KV.INI after the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "ProgramDriver.h"

using namespace program_test;

namespace {


// The program's viewable window with the caption (the splash shares the main window's caption but
// is hidden once the main window stands).
Window FindShownWindow(Display* display, const std::string& caption, pid_t pid)
{
    Window found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!found && std::chrono::steady_clock::now() < end) {
        found = FindWindow(display, DefaultRootWindow(display), caption, pid, true);
        if (!found)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
}

// Runs the program until its main window stands, then closes it; answers whether it ended.
// The steps (given the display and the program's pid) run before the window is closed.
bool RunOnce(const CProgramFolders& folders, bool splash,
             const std::function<void(Display*, pid_t)>& whileRunning = nullptr)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const pid_t pid = StartProgram(folders, folders.Data(), {}, splash);
    // The steps run first: while the splash stands it shares the main window's caption.
    if (pid >= 0 && whileRunning)
        whileRunning(display, pid);
    const Window main = pid >= 0 ? FindShownWindow(display, "Korvane", pid) : 0;
    if (main)
        SendDeleteWindow(display, main);
    int status = 0;
    const bool exited = pid >= 0 && WaitForExit(pid, status, std::chrono::seconds(30));
    if (!exited && pid >= 0)
        KillProgram(pid);
    XCloseDisplay(display);
    return main && exited;
}

// The program's shown dialog captioned "Korvane" (it shares the caption with the main window and
// the splash), waited for up to a minute and then until the program rests; 0 when none came.
Window WaitForKorvaneDialog(Display* display, pid_t pid)
{
    Window dialog = 0;
    WaitForState(
        [&] {
            XSync(display, False);
            return (dialog = FindMessageBox(display, DefaultRootWindow(display), pid)) != 0;
        },
        std::chrono::seconds(60));
    if (dialog) {
        WaitForFocusIn(display, dialog, std::chrono::seconds(5));
        WaitForQuiet(pid);
    }
    return dialog;
}

// The value of a key in the settings file's text.
std::string IniValue(const std::string& ini, const std::string& key)
{
    const auto at = ini.find("\n" + key + "=");
    if (at == std::string::npos)
        return std::string();
    const auto start = at + key.size() + 2;
    return ini.substr(start, ini.find_first_of("\r\n", start) - start);
}

// A settings file from a first run without the splash, with more keys of section Misc.
bool PrepareSettings(const CProgramFolders& folders, const std::string& miscKeys)
{
    if (!RunOnce(folders, false))
        return false;
    std::string ini = ReadText(folders.Data() / "KV.INI");
    const auto misc = ini.find("[Misc]\r\n");
    if (misc == std::string::npos)
        return false;
    // A key the first run wrote gives way to the new line.
    for (std::size_t line = 0; line < miscKeys.size();) {
        const std::string key = "\n" + miscKeys.substr(line, miscKeys.find('=', line) - line + 1);
        if (const auto at = ini.find(key); at != std::string::npos)
            ini.erase(at + 1, ini.find('\n', at + 1) - at);
        line = miscKeys.find('\n', line) + 1;
    }
    ini.insert(ini.find("[Misc]\r\n") + 8, miscKeys);
    // The offer to become the desktop's mail program has a test of its own.
    if (ini.find("AskForDefaultMailProgram=") == std::string::npos) {
        if (const auto email = ini.find("[EMail]\r\n"); email != std::string::npos)
            ini.insert(email + 9, "AskForDefaultMailProgram=0\r\n");
        else
            ini += (ini.empty() || ini.back() == '\n' ? "" : "\r\n") + std::string("[EMail]\r\nAskForDefaultMailProgram=0\r\n");
    }
    // So has the offer to become the news reader.
    if (ini.find("AskForDefaultNewsProgram=") == std::string::npos) {
        if (const auto news = ini.find("[News]\r\n"); news != std::string::npos)
            ini.insert(news + 8, "AskForDefaultNewsProgram=0\r\n");
        else
            ini += (ini.empty() || ini.back() == '\n' ? "" : "\r\n") + std::string("[News]\r\nAskForDefaultNewsProgram=0\r\n");
    }
    std::ofstream(folders.Data() / "KV.INI", std::ios::binary) << ini;
    return true;
}

// The start-up guide and the new-features question stay away from the tests of other dialogs.
const char* const kNoGuideNoQuestion = "ShowBasics=0\r\nDontAskMeAgain=4294967292\r\n";

} // namespace

TEST(StartupDialogs, TipOfTheDayShowsAtStartAndKeepsTheUsersChoices)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-tips-");
    ASSERT_TRUE(PrepareSettings(run.folders, kNoGuideNoQuestion));
    ASSERT_TRUE(run.Start({}, true, "Tip of the day")) << "the tip of the day did not appear";
    Display* display = run.display;
    const pid_t pid = run.pid;
    const Window tip = run.window;
    // Next Tip, untick "Show tips at startup", Close.
    EXPECT_TRUE(XDo("windowfocus --sync " + std::to_string(tip)));
    EXPECT_TRUE(WaitForFocusIn(display, tip, std::chrono::seconds(10))) << "the tip has no keys";
    WaitForQuiet(pid);
    EXPECT_TRUE(XDoUntilRedrawn(display, tip, "key alt+n")) << "Next Tip shows another tip";
    EXPECT_TRUE(XDoUntilRedrawn(display, tip, "key alt+s")) << "the box is unticked";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(display, tip, std::chrono::seconds(20))) << "the dialog stayed";

    const Window main = FindShownWindow(display, "Korvane", pid);
    ASSERT_NE(main, 0u) << "no main window";
    ASSERT_TRUE(run.Close(main));
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    const auto at = ini.find("idxTip=");
    ASSERT_NE(at, std::string::npos);
    // Tip 0 was shown, Next Tip showed 1, so the next start shows 2.
    EXPECT_EQ(ini.substr(at, ini.find_first_of("\r\n", at) - at), "idxTip=2");
    EXPECT_NE(ini.find("TOTD=0"), std::string::npos);
}

TEST(StartupDialogs, TheBackupReminderShowsAfterThirtyDaysAndOkRestartsTheCount)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramFolders folders("kv-remind-");
    // Settings at their defaults are not written: the test adds an old backup time and no tips.
    const long long longAgo = static_cast<long long>(std::time(nullptr)) - 40LL * 86400;
    ASSERT_TRUE(PrepareSettings(folders, std::string(kNoGuideNoQuestion) + "TOTD=0\r\nLast Backup Time=" +
                                             std::to_string(longAgo) + "\r\n"));

    // The reminder shares the main window's and the splash's caption: it is the one that is a
    // dialog. OK sits in its bottom right corner.
    const auto clickOk = [](Display* display, pid_t pid) {
        const Window dialog = WaitForKorvaneDialog(display, pid);
        XWindowAttributes attributes{};
        if (!dialog || !XGetWindowAttributes(display, dialog, &attributes))
            return;
        EXPECT_TRUE(XDo("mousemove --window " + std::to_string(dialog) + " " + std::to_string(attributes.width - 65) +
                        " " + std::to_string(attributes.height - 28) + " click 1"));
        EXPECT_TRUE(WaitForWindowGone(display, dialog)) << "OK left the reminder standing";
    };
    ASSERT_TRUE(RunOnce(folders, true, clickOk));
    const std::string ini = ReadText(folders.Data() / "KV.INI");
    // The count restarts at the moment OK is taken. Saved within that same second it equals its
    // default, the time of saving, and is left out of the file; the old time is always written.
    const std::string backupTime = IniValue(ini, "Last Backup Time");
    ASSERT_NE(ini.find("[Misc]"), std::string::npos) << "the settings file is gone";
    if (!backupTime.empty()) {
        char* end = nullptr;
        const long long restarted = std::strtoll(backupTime.c_str(), &end, 10);
        EXPECT_TRUE(end && *end == '\0') << "\"Last Backup Time\" is not a number: " << backupTime;
        EXPECT_GT(restarted, longAgo + 39LL * 86400) << "OK restarts the count";
    }
    const std::string mode = IniValue(ini, "MonthlyBackupMode");
    EXPECT_TRUE(mode.empty() || mode == "0") << "\"Yes\" stays chosen (0 is the default and not written)";
}

TEST(StartupDialogs, TheStartupGuideAndTheNewFeaturesQuestionComeWithTheSplash)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramFolders folders("kv-guide-");
    ASSERT_TRUE(PrepareSettings(folders, "TOTD=0\r\n"));
    std::unique_ptr<CRecordingOpener> opener = std::make_unique<CRecordingOpener>(folders);
    // The question shares the main window's caption: it is the one that is a dialog. Its box
    // stops the question, Return answers Yes.
    const std::filesystem::path record = opener->Record();
    bool guideSeen = true;
    const auto answer = [&](Display* display, pid_t pid) {
        const Window question = WaitForKorvaneDialog(display, pid);
        if (!question)
            return;
        guideSeen = FindWindow(display, DefaultRootWindow(display), "Startup Guide", pid, true) != 0;
        EXPECT_TRUE(XDo("windowfocus --sync " + std::to_string(question)));
        EXPECT_TRUE(WaitForFocusIn(display, question, std::chrono::seconds(10))) << "the question has no keys";
        EXPECT_TRUE(XDoUntilRedrawn(display, question, "key alt+d")) << "the box is ticked";
        EXPECT_TRUE(RunXDo("key Return"));
        EXPECT_TRUE(WaitForState([&] { return std::filesystem::exists(record); })) << "nothing was opened";
    };
    const bool ran = RunOnce(folders, true, answer);
    const std::string opened = opener->Opened();
    opener.reset();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(guideSeen) << "the question comes before the guide, which would stand over it";
    const std::string ini = ReadText(folders.Data() / "KV.INI");
    EXPECT_EQ(IniValue(ini, "DontAskMeAgain"), "4294967294") << "not asked again, shown this time";
    EXPECT_NE(opened.find("/help/02"), std::string::npos) << opened;
    EXPECT_NE(opened.find("8_Whats"), std::string::npos) << "the What's New page";
}

namespace {

// The share (0..1) of black pixels that the screen shows in a window's rectangle: what the user
// sees there, read from the root window (an unpainted window, or one left under another, shows
// black or foreign pixels there while its own contents look right).
double BlackShareOnScreen(Display* display, Window window)
{
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return 1.0;
    const int black = CountPixels(display, DefaultRootWindow(display), x, y, attributes.width, attributes.height, 0);
    return black < 0 ? 1.0 : double(black) / double(attributes.width * attributes.height);
}

} // namespace

// A start with the splash over the maximised main window of a new user: the start-up guide and the
// tip of the day are painted where they stand, and a click on the tip's Close closes it.
TEST(StartupDialogs, TheStartupGuideAndTheTipArePaintedOverTheMaximisedMainWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-painted-");
    run.placeWindow = false; // maximised, as a first start leaves it
    ASSERT_TRUE(PrepareSettings(run.folders, "ShowBasics=1\r\nTOTD=1\r\nDontAskMeAgain=4294967292\r\n"));
    ASSERT_TRUE(run.Start({}, true, "Tip of the day")) << "the tip of the day did not appear";
    const Window tip = run.window;
    const Window guide = FindShownWindow(run.display, "Startup Guide", run.pid);
    ASSERT_NE(guide, 0u) << "the start-up guide did not appear";
    // Painting may take a moment on a loaded machine; black pixels that stay are a fault.
    double tipBlack = 1.0, guideBlack = 1.0;
    for (int wait = 0; wait < 100 && (tipBlack > 0.2 || guideBlack > 0.2); ++wait) {
        Pause(100);
        tipBlack = BlackShareOnScreen(run.display, tip);
        guideBlack = BlackShareOnScreen(run.display, guide);
    }
    SaveWindowShot("KV_SHOT_STARTUP", DefaultRootWindow(run.display));
    EXPECT_LT(tipBlack, 0.2) << "the tip of the day is not painted on the screen";
    EXPECT_LT(guideBlack, 0.2) << "the start-up guide is not painted on the screen";

    // "Close" is the tip's bottom right button.
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(run.display, tip, &attributes));
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(tip) + " " + std::to_string(attributes.width - 40) +
                       " " + std::to_string(attributes.height - 25) + " click 1"));
    WaitForState([&] { return !FindWindow(run.display, DefaultRootWindow(run.display), "Tip of the day", run.pid); },
                 std::chrono::seconds(10));
    EXPECT_EQ(FindWindow(run.display, DefaultRootWindow(run.display), "Tip of the day", run.pid), 0u)
        << "a click on Close left the tip standing";
    const Window main = FindShownWindow(run.display, "Korvane", run.pid);
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(run.Close(main));
}

// Thirty starts with the splash under the window manager, as a user's day of log-ins: each reaches
// its maximised main window, rests there instead of working on, and ends with 0 by its window.
TEST(StartupDialogs, ThirtyStartsWithTheSplashEachReachTheMainWindowAndRest)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-starts-");
    run.placeWindow = false;
    ASSERT_TRUE(PrepareSettings(run.folders, std::string(kNoGuideNoQuestion) + "TOTD=0\r\n"));
    for (int start = 1; start <= 30; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const pid_t pid = StartProgram(run.folders, run.folders.Data(), {}, true);
        ASSERT_GT(pid, 0);
        run.pid = pid;
        // The splash shares the main window's caption; the main window is the maximised one.
        Window main = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!main && std::chrono::steady_clock::now() < end) {
            const Window shown = FindShownWindow(run.display, "Korvane", pid);
            if (shown && WindowHasAtom(run.display, shown, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"))
                main = shown;
            else
                Pause(100);
        }
        ASSERT_NE(main, 0u) << "no maximised main window within a minute";
        ASSERT_TRUE(WaitForQuiet(pid, std::chrono::seconds(30))) << "the program keeps working after its start";
        const double before = ProcessorSeconds(pid);
        Pause(500);
        EXPECT_LT(ProcessorSeconds(pid) - before, 0.3) << "the program does not rest in its main window";
        run.window = main;
        ASSERT_TRUE(run.Close()) << "the program did not end with 0 by its window";
    }
}

namespace {

// The program's named window that holds the keyboard focus (the focus may sit on a window inside
// it), or 0.
Window FocusedProgramWindow(Display* display, pid_t pid)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    while (focus && focus != root && focus != PointerRoot) {
        if (!WindowName(display, focus).empty() && WindowPid(display, focus) == pid)
            return focus;
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        focus = parent;
    }
    return 0;
}

// Whether the window is the topmost of the window manager's stacking list.
bool IsTopmost(Display* display, Window window)
{
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool top = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                           0, 1024, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
        top = count > 0 && reinterpret_cast<const Window*>(data)[count - 1] == window;
        XFree(data);
    }
    return top;
}

struct CStartWindow {
    std::string caption;
    bool onTop = false;
};

// One start with the splash: every window that takes the keys other than the main window is
// noted and answered with Return (the skill level) or Escape (all others), until none has come for
// a while; then the program is closed.
bool AnswerStartWindows(CProgramSession& run, std::vector<CStartWindow>& seen)
{
    run.pid = StartProgram(run.folders, run.folders.Data(), {}, true);
    if (run.pid <= 0)
        return false;
    g_drivenProgram = run.pid;
    Window main = 0;
    std::vector<Window> standing; // the Startup Guide stays beside the work
    for (;;) {
        Window dialog = 0;
        const bool came = WaitForState(
            [&] {
                XSync(run.display, False);
                const Window focused = FocusedProgramWindow(run.display, run.pid);
                // The main window, the splash and the dialogs may all be captioned "Korvane".
                if (!focused || !WindowHasAtom(run.display, focused, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG")) {
                    if (focused && WindowHasAtom(run.display, focused, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"))
                        main = focused;
                    return false;
                }
                dialog = focused;
                return std::find(standing.begin(), standing.end(), focused) == standing.end();
            },
            std::chrono::seconds(main ? 8 : 60));
        if (!came)
            break;
        WaitForQuiet(run.pid);
        const std::string caption = WindowName(run.display, dialog);
        seen.push_back({caption, IsTopmost(run.display, FrameOf(run.display, dialog)) || IsTopmost(run.display, dialog)});
        SaveWindowShot("KV_SHOT_FIRST_START", DefaultRootWindow(run.display));
        if (caption == "Startup Guide") {
            standing.push_back(dialog);
            continue;
        }
        RunXDo(caption == "Please choose a skill level" ? "key Return" : "key Escape");
        if (!WaitForWindowGone(run.display, dialog)) {
            ADD_FAILURE() << "\"" << caption << "\" stayed after its key";
            break;
        }
        if (seen.size() > 12)
            break;
    }
    if (!main)
        main = FindShownWindow(run.display, "Korvane", run.pid);
    run.window = main;
    return main && run.Close();
}

// The captions of the windows that asked something (the Startup Guide only shows the way).
std::string Captions(const std::vector<CStartWindow>& seen)
{
    std::string text;
    for (const CStartWindow& window : seen)
        if (window.caption != "Startup Guide")
            text += (text.empty() ? "" : "; ") + window.caption;
    return text;
}

} // namespace

// A new user's first start in an empty folder, answered with Return and Escape alone: each
// question comes once, on top of the others, the update check stays off, and the next start asks
// none of them again.
TEST(StartupDialogs, AFirstStartAsksEachQuestionOnceOnTopAndTheNextStartAsksNone)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-firststart-");
    std::vector<CStartWindow> first;
    ASSERT_TRUE(AnswerStartWindows(run, first)) << Captions(first);
    EXPECT_EQ(Captions(first), "Please choose a skill level; Set Korvane as default e-mail program; "
                               "Set Korvane as default News reader; Korvane; Tip of the day");
    for (const CStartWindow& window : first)
        EXPECT_TRUE(window.onTop) << "\"" << window.caption << "\" opened under another window";
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(IniValue(ini, "CheckUpdatesOnStart"), "1") << "the update check reaches a web site: off until asked for";
    EXPECT_EQ(IniValue(ini, "AskForDefaultMailProgram"), "0");
    EXPECT_EQ(IniValue(ini, "AskForDefaultNewsProgram"), "0");

    std::vector<CStartWindow> second;
    ASSERT_TRUE(AnswerStartWindows(run, second)) << Captions(second);
    // The tip (and the guide) have boxes of their own that stop them.
    EXPECT_EQ(Captions(second), "Tip of the day");
}
