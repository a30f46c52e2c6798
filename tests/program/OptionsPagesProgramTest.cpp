// Options pages in the running program, by real X input: the Transporter switched off from Tools |
// Options takes its icon out of the notification area (trayer stands in for the desktop's panel),
// and the virus warning of a shell script's attachment opens the Virus Warning page over itself,
// where a pattern typed in is kept.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/TrayPanel.h"


using namespace program_test;

namespace {

constexpr unsigned long kTransporterNavy = 0x000080;
constexpr int kPanelWidth = 96, kPanelHeight = 28;

// Whether the Transporter's icon shows in the panel at the screen's top right corner.
bool IconInPanel(Display* display)
{
    const int width = DisplayWidth(display, DefaultScreen(display));
    return CountPixels(display, DefaultRootWindow(display), width - kPanelWidth, 0, kPanelWidth, kPanelHeight,
                       kTransporterNavy, 0) > 20;
}

void Shot(const std::string& name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

// Opens Tools | Options (at the page the settings file names); 0 when no dialog came.
// Whether the window's contents are drawn (a window not yet painted shows black).
bool Painted(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    const int area = attributes.width * attributes.height;
    const int black = CountPixels(display, window, 0, 0, attributes.width, attributes.height, 0x000000, 0);
    return black >= 0 && black < area / 2;
}

Window OpenOptions(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
    const Window options = run.WaitFor("Options");
    WaitForQuiet(run.pid);
    return options;
}

} // namespace

TEST(ProgramOptionsPages, TheTransporterSwitchedOffLeavesTheNotificationArea)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CProgramSession run{"kv-transporter-"};
    ASSERT_NE(run.display, nullptr);
    ASSERT_TRUE(WaitForState(
        [&] {
            return CountPixels(run.display, DefaultRootWindow(run.display),
                               DisplayWidth(run.display, DefaultScreen(run.display)) - kPanelWidth, 0, kPanelWidth,
                               kPanelHeight, 0x000000, 0) == 0;
        },
        std::chrono::seconds(20)))
        << "the panel is up";
    EXPECT_FALSE(IconInPanel(run.display));
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\nLastOptionPropSheet=7\r\n[Shooter]\r\nShowShooter=1\r\n"
        << "[EMail]\r\nAskForDefaultMailProgram=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    EXPECT_TRUE(WaitForState([&] { return IconInPanel(run.display); }, std::chrono::seconds(20)))
        << "the Transporter's icon is docked";
    WaitForQuiet(run.pid);
    Shot("transporter-on");

    const Window options = OpenOptions(run);
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    // The page's first control is the switch.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(options) + " 20 20 key --delay 300 Tab space"));
    WaitForQuiet(run.pid);
    Shot("transporter-page");
    EXPECT_TRUE(XDo("key alt+o"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";
    EXPECT_TRUE(WaitForState([&] { return !IconInPanel(run.display); }, std::chrono::seconds(10)))
        << "the icon left the notification area";
    Shot("transporter-off");
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("\nShowShooter=0\r\n"), std::string::npos) << ini;
    EXPECT_TRUE(run.Close());
}

TEST(ProgramOptionsPages, TheScriptsWarningOpensItsOptionsPageWhereATypedPatternIsKept)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run{"kv-viruspage-"};
    ASSERT_NE(run.display, nullptr);
    CRecordingOpener opener(run.folders);
    const std::string script = (run.folders.Base() / "install.sh").string();
    std::ofstream(script, std::ios::binary) << "#!/bin/sh\necho installed\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.display, run.window, &attributes);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // The script comes from another program: dropped with Ctrl on Beta's line, it becomes an
    // Attachment item whose file fills the workspace.
    CFileDragSourceProgram source({script});
    const Window other = WaitForWindow(run.display, "kv-file-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    auto onScreen = [&](Window window, int x, int y) {
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(run.display, window, DefaultRootWindow(run.display), x, y, &sx, &sy, &child);
        return std::make_pair(sx, sy);
    };
    auto step = [&](const std::string& arguments) {
        const bool ran = XDo(arguments);
        WaitForQuiet(source.Pid());
        WaitForQuiet(run.pid);
        return ran;
    };
    auto moveTo = [](std::pair<int, int> point) {
        return "mousemove " + std::to_string(point.first) + " " + std::to_string(point.second);
    };
    WaitForQuiet(source.Pid());
    const auto from = onScreen(other, 80, 60);
    const auto to = onScreen(run.window, 70, 100);
    EXPECT_TRUE(step(moveTo(from)));
    EXPECT_TRUE(step("mousedown 1"));
    EXPECT_TRUE(step("keydown ctrl"));
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(step(moveTo({from.first + (to.first - from.first) * i / 12, from.second + (to.second - from.second) * i / 12})));
    EXPECT_TRUE(step(at(72, 101)));
    const std::size_t beforeDrop = WindowPixelSum(run.display, run.window);
    EXPECT_TRUE(step("mouseup 1"));
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, beforeDrop)) << "the drop changed nothing";
    EXPECT_TRUE(step("keyup ctrl"));
    // The new item is the selector's third line, below Beta: a click on its icon selects it
    // without editing its caption.
    EXPECT_TRUE(RunXDo(at(20, 118) + " click 1"));
    WaitForQuiet(run.pid);
    Shot("virus-item");
    const int workspaceX = attributes.width * 2 / 3, workspaceY = attributes.height / 2;
    EXPECT_TRUE(RunXDo(at(workspaceX, workspaceY) + " click --repeat 2 --delay 80 1"));
    const Window warning = run.WaitFor("Virus Warning");
    ASSERT_NE(warning, 0u) << "opening the script asks first; opened: " << opener.Opened();
    EXPECT_TRUE(WaitForState([&] { return Painted(run.display, warning); })) << "the warning shows its text";
    Shot("virus-warning");
    SaveWindowPicture("KV_PICTURE_VIRUS_WARNING", run.display, warning);
    // "O&ptions..." has a letter of its own (Alt+O is OK's).
    EXPECT_TRUE(XDo("key --delay 200 alt+p"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, warning, std::chrono::seconds(10)));
    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "Alt+P opened no dialog";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDo("key alt+a"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(XDo("type --delay 60 sh1"));
    EXPECT_TRUE(XDo("key Return"));
    WaitForQuiet(run.pid);
    Shot("virus-page");
    EXPECT_TRUE(XDo("key alt+o"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";
    // The same file is asked about again; Cancel opens nothing.
    const Window again = run.WaitFor("Virus Warning");
    ASSERT_NE(again, 0u) << "the warning comes back";
    EXPECT_TRUE(WaitForState([&] { return Painted(run.display, again); })) << "the warning shows its text";
    Shot("virus-again");
    EXPECT_TRUE(XDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, again, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(opener.Opened().empty()) << "nothing was opened: " << opener.Opened();
    EXPECT_TRUE(run.Close());
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    const size_t line = ini.find("\nExtentionsForVirusWarning=");
    ASSERT_NE(line, std::string::npos) << ini;
    const std::string patterns = ini.substr(line, ini.find('\n', line + 1) - line);
    EXPECT_NE(patterns.find("sh1;"), std::string::npos) << patterns;
}
