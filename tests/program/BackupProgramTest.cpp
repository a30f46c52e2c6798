// File, Backup... in the running program, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

bool XDo(const std::string& arguments)
{
    const bool ran = std::system(("xdotool " + arguments).c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return ran;
}

// A window of the program with the caption other than except (the main window has the caption
// of the message boxes), waited for up to ten seconds.
Window WaitForOtherWindow(Display* display, const std::string& caption, pid_t pid, Window except)
{
    std::function<Window(Window)> find = [&](Window parent) -> Window {
        Window rootReturn, up, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, parent, &rootReturn, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (children[i] != except && WindowName(display, children[i]) == caption &&
                WindowPid(display, children[i]) == pid)
                found = children[i];
            else
                found = find(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    };
    for (int tries = 0; tries < 50; ++tries) {
        if (Window found = find(DefaultRootWindow(display)))
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

} // namespace

TEST(ProgramBackup, TheFileMenusBackupWritesTheRootFilesBackupIntoTheTypedFolder)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-backup-");
    const std::filesystem::path folder = run.folders.Base() / "safe";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(XDo("mousemove --window " + w + " 400 300 key alt+f"));
    EXPECT_TRUE(XDo("key b"));
    const Window dialog = run.WaitFor("Backup Files", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the Backup Files dialog did not open";
    // The first line (the root file) is chosen; the folder is typed into the folder box.
    EXPECT_TRUE(XDo("key alt+c"));
    EXPECT_TRUE(XDo("key ctrl+a type '" + folder.string() + "'"));
    EXPECT_TRUE(XDo("key alt+b"));
    EXPECT_NE(WaitForOtherWindow(run.display, "Korvane", run.pid, run.window), 0u) << "the report did not show";
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_NE(FindWindow(run.display, DefaultRootWindow(run.display), "Backup Files", run.pid), 0u)
        << "the dialog stays open for further backups";
    EXPECT_TRUE(XDo("key Escape"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Overview.bak"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
