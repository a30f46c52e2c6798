// A new user's first minutes with the real program: an empty folder, the first start's
// questions, a topic and a note typed, the journal switched on in the options, the program killed
// while typing and started again, then ended by the session's signals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {



// The program's shown windows with the caption, below window.
void ShownWindows(Display* display, Window window, const std::string& caption, pid_t pid, std::vector<Window>& found)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (WindowName(display, children[i]) == caption && WindowPid(display, children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back(children[i]);
        else
            ShownWindows(display, children[i], caption, pid, found);
    }
    if (children)
        XFree(children);
}

// A shown window of the program with the caption that is (or is not) a dialog; 0 when none came
// within the limit.
Window WaitForShown(Display* display, const std::string& caption, pid_t pid, bool dialog,
                    std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::vector<Window> windows;
        ShownWindows(display, DefaultRootWindow(display), caption, pid, windows);
        for (Window window : windows)
            if (WindowHasAtom(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG") == dialog)
                return window;
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// Closes the windows of the first start that come after the skill level (the start-up guide,
// the tip of the day, the update check's settings, the new-features question, the offers to become the mail and news program) until
// none has come for a while.
void CloseStartupWindows(Display* display, pid_t pid)
{
    auto quiet = std::chrono::steady_clock::now();
    const auto end = quiet + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() - quiet < std::chrono::seconds(4) && std::chrono::steady_clock::now() < end) {
        bool closed = false;
        for (const char* caption : {"Startup Guide", "Tip of the day", "Korvane Auto Update", "Set Korvane as default e-mail program",
                                    "Set Korvane as default News reader", "Korvane"}) {
            std::vector<Window> windows;
            ShownWindows(display, DefaultRootWindow(display), caption, pid, windows);
            for (Window window : windows)
                if (std::string(caption) != "Korvane" || WindowHasAtom(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG")) {
                    SendDeleteWindow(display, window);
                    closed = true;
                }
        }
        if (closed)
            quiet = std::chrono::steady_clock::now();
        Pause(300);
    }
}

// Sends the signal and waits for the end: true when the program exited with 0.
bool EndBySignal(CProgramSession& run, int signal)
{
    int status = 0;
    kill(run.pid, signal);
    const bool ended = WaitForExit(run.pid, status, std::chrono::seconds(60));
    if (!ended)
        KillProgram(run.pid);
    run.pid = 0;
    run.window = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HasJournal(const std::filesystem::path& folder, const std::string& holding = "")
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".wlg" && ReadText(entry.path()).find(holding) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(ProgramFirstMinutes, TypingSurvivesAKillOnceTheJournalIsOnAndTheSessionsEndSavesEverything)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-first-");
    run.placeWindow = false; // a first start: no settings file at all
    Display* display = run.display;
    const std::filesystem::path data = run.folders.Data();
    const std::string file = (data / "Overview.kvb").string();

    ASSERT_TRUE(run.Start({}, true, "Please choose a skill level")) << "the first start asked for no skill level";
    EXPECT_TRUE(RunXDo("windowfocus --sync " + std::to_string(run.window)));
    EXPECT_TRUE(RunXDo("key Return"));
    CloseStartupWindows(display, run.pid);
    const Window main = WaitForShown(display, "Korvane", run.pid, false);
    ASSERT_NE(main, 0u) << "no main window after the first start's questions";
    const std::string w = std::to_string(main);

    // A topic (F11) and a note (F7), each with its caption typed; then the note's text.
    EXPECT_TRUE(RunXDo("windowfocus --sync " + w + " mousemove --window " + w + " 40 80 click 1"));
    EXPECT_TRUE(XDoUntilRedrawn(display, main, "key F11")) << "the topic's caption edit shows";
    EXPECT_TRUE(RunXDo("type --delay 60 Plans"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(XDoUntilRedrawn(display, main, "key F7")) << "the note's caption edit shows";
    EXPECT_TRUE(RunXDo("type --delay 60 Groceries"));
    EXPECT_TRUE(XDoUntilRedrawn(display, main, "key Return")) << "the caption is taken and the text is next";
    EXPECT_TRUE(RunXDo("type --delay 60 'milk and bread'"));

    // Tools | Options, the "General" page under "Saving": its fifth control is the journal's box.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    WaitForQuiet();
    // The tree finds "Saving" by its first letters; Right opens it, Down goes to "General".
    EXPECT_TRUE(RunXDo("windowfocus --sync " + std::to_string(options) + " type --delay 100 Saving"));
    EXPECT_TRUE(RunXDo("key --delay 300 Right Down Tab Tab Tab Tab Tab space"));
    if (const char* shot = std::getenv("KV_SHOT_OPTIONS"))
        std::system(("xwd -silent -id " + std::to_string(options) + " > " + shot).c_str());
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForState([&] { return !FindWindow(display, DefaultRootWindow(display), "Options", run.pid); },
                 std::chrono::seconds(5));
    EXPECT_NE(ReadText(data / "KV.INI").find("AutoFileRecovery=1"), std::string::npos)
        << "OK wrote the journal's setting to the settings file";

    // Typing into the note goes on; the journal has it within seconds.
    EXPECT_TRUE(RunXDo("windowfocus --sync " + w + " type --delay 60 ' and cheese'"));
    WaitForState([&] { return HasJournal(data); }, std::chrono::seconds(15));
    EXPECT_TRUE(HasJournal(data)) << "no journal beside the data file";
    // The idle flush of the typing and the writer's pass bring the typed words into the journal.
    WaitForState([&] { return HasJournal(data, "cheese"); }, std::chrono::seconds(20));
    // Killed while typing.
    std::system(("xdotool type --delay 150 ' and apples and pears' >/dev/null 2>&1 &"));
    Pause(1200);
    KillProgram(run.pid);
    run.pid = 0;
    EXPECT_EQ(ReadNoteText(file, "Groceries").find("cheese"), std::string::npos) << "only the journal has it";

    // The start after the kill: "Startup Normally", No to the crash report.
    ASSERT_TRUE(run.Start({}, false, "Safe Mode")) << "no safe-mode question after the kill";
    WaitForQuiet();
    // "Startup Normally" is the button after the default "Start in Safe Mode".
    EXPECT_TRUE(RunXDo("windowfocus --sync " + std::to_string(run.window) + " key Tab space"));
    if (const Window report = WaitForShown(display, "Korvane", run.pid, true, std::chrono::seconds(15)))
        SendDeleteWindow(display, report);
    ASSERT_NE(WaitForShown(display, "Korvane", run.pid, false), 0u) << "no main window after the kill";
    WaitForQuiet();

    // The session ends: everything is saved and the settings written.
    std::filesystem::remove(data / "KV.INI");
    ASSERT_TRUE(EndBySignal(run, SIGTERM)) << "SIGTERM did not end the program cleanly";
    EXPECT_TRUE(std::filesystem::exists(data / "KV.INI")) << "no settings written at the session's end";
    const std::string text = ReadNoteText(file, "Groceries");
    EXPECT_NE(text.find("milk and bread and cheese"), std::string::npos) << "the journal brought the typing back: " << text;

    // The next start with its start-up windows asks neither for the skill level nor for safe mode.
    ASSERT_TRUE(run.Start({}, true));
    EXPECT_NE(WaitForShown(display, "Korvane", run.pid, false), 0u);
    EXPECT_EQ(run.WaitFor("Please choose a skill level", std::chrono::seconds(8)), 0u);
    EXPECT_EQ(FindWindow(display, DefaultRootWindow(display), "Safe Mode", run.pid), 0u);
    CloseStartupWindows(display, run.pid);
    EXPECT_TRUE(EndBySignal(run, SIGTERM));
}

// Logging out or shutting down ends the program as File > Exit would, without questions.
TEST(ProgramFirstMinutes, TheSessionsEndSignalsSaveTheChangesAndTheSettings)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        CProgramSession run("kv-signal-");
        run.placeWindow = false; // the window as a first start has it
        ASSERT_TRUE(run.Start()) << "the main window did not appear";
        WaitForQuiet();
        const std::string w = std::to_string(run.window);
        EXPECT_TRUE(RunXDo("windowfocus --sync " + w + " mousemove --window " + w + " 40 80 click 1"));
        EXPECT_TRUE(XDoUntilRedrawn(run.display, run.window, "key F11")) << "the topic's caption edit shows";
        EXPECT_TRUE(RunXDo("type --delay 60 Ledger"));
        EXPECT_TRUE(RunXDo("key Return"));
        std::filesystem::remove(run.folders.Data() / "KV.INI");
        EXPECT_TRUE(EndBySignal(run, signal)) << "the program did not end cleanly";
        EXPECT_TRUE(std::filesystem::exists(run.folders.Data() / "KV.INI"));
        std::vector<CTopLevelItem> items;
        ASSERT_TRUE(ReadTopLevelItems((run.folders.Data() / "Overview.kvb").string(), items));
        ASSERT_EQ(items.size(), 1u) << "the topic was saved";
        EXPECT_EQ(items[0].caption, "Ledger");
    }
}

// Copies in other data folders of the same user and display are no "running instance": each
// starts without the question.
TEST(ProgramFirstMinutes, AStartWithAnotherDataFolderIsNotAskedAboutTheRunningOne)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-twofolders-");
    run.placeWindow = false;
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    const std::filesystem::path other = run.folders.Base() / "other";
    std::filesystem::create_directories(other);
    const pid_t second = StartProgram(run.folders, other);
    const Window shown = WaitForShown(run.display, "Korvane", second, false, std::chrono::seconds(60));
    const bool asked = WaitForShown(run.display, "Korvane", second, true, std::chrono::seconds(1)) != 0;
    if (shown)
        SendDeleteWindow(run.display, shown);
    int status = 0;
    if (!WaitForExit(second, status, std::chrono::seconds(30)))
        KillProgram(second);
    EXPECT_NE(shown, 0u) << "the second program's main window did not appear";
    EXPECT_FALSE(asked) << "the second program asked about the first";
    EXPECT_TRUE(std::filesystem::exists(other / "Overview.kvb"));
    EXPECT_TRUE(run.Close());
}
