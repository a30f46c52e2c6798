// A start with the splash: the tip of the day comes up once the main window stands; what the user
// does in it is in KV.INI after the program ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Keys(Window window, const std::string& keys)
{
    return std::system(("xdotool windowfocus --sync " + std::to_string(window) + " sleep 1 key --delay 150 " +
                        keys + " >/dev/null 2>&1")
                           .c_str()) == 0;
}

// The program's viewable window with the caption (the splash shares the main window's caption but
// is hidden once the main window stands).
Window FindShownWindow(Display* display, const std::string& caption, pid_t pid)
{
    Window found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!found && std::chrono::steady_clock::now() < end) {
        const Window window = FindWindow(display, DefaultRootWindow(display), caption, pid);
        XWindowAttributes attributes{};
        if (window && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            found = window;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return found;
}

} // namespace

TEST(StartupDialogs, TipOfTheDayShowsAtStartAndKeepsTheUsersChoices)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    CProgramFolders folders("kv-tips-");
    const pid_t pid = StartProgram(folders, folders.Data(), {}, true);
    ASSERT_GE(pid, 0);
    const Window tip = WaitForWindow(display, "Tip of the day", pid, std::chrono::seconds(60));
    if (!tip) {
        KillProgram(pid);
        XCloseDisplay(display);
        FAIL() << "the tip of the day did not appear";
    }
    // Next Tip, untick "Show tips at startup", Close.
    EXPECT_TRUE(Keys(tip, "alt+n alt+s Return"));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FindWindow(display, DefaultRootWindow(display), "Tip of the day", pid) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(FindWindow(display, DefaultRootWindow(display), "Tip of the day", pid)) << "the dialog stayed";

    const Window main = FindShownWindow(display, "Korvane", pid);
    if (!main) {
        KillProgram(pid);
        XCloseDisplay(display);
        FAIL() << "no main window";
    }
    SendDeleteWindow(display, main);
    int status = 0;
    const bool exited = WaitForExit(pid, status, std::chrono::seconds(30));
    if (!exited)
        KillProgram(pid);
    XCloseDisplay(display);
    ASSERT_TRUE(exited);
    const std::string ini = ReadText(folders.Data() / "KV.INI");
    const auto at = ini.find("idxTip=");
    ASSERT_NE(at, std::string::npos);
    // Tip 0 was shown, Next Tip showed 1, so the next start shows 2.
    EXPECT_EQ(ini.substr(at, ini.find_first_of("\r\n", at) - at), "idxTip=2");
    EXPECT_NE(ini.find("TOTD=0"), std::string::npos);
}
