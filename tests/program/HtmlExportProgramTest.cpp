// The root file exported as HTML from the File menu's Export command by real X input, then the
// export opened in a web view (WebKit) where a click on the row of item 1 shows "1.htm" in the
// view frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

extern char** environ;

using namespace program_test;

namespace {

namespace fs = std::filesystem;

// The web view program, ended with the test.
class CWebViewProbe
{
public:
    CWebViewProbe(const std::string& page, const std::string& status)
    {
        const char* arguments[] = {KV_WEB_VIEW_PROBE, page.c_str(), status.c_str(), nullptr};
        if (posix_spawn(&m_pid, KV_WEB_VIEW_PROBE, nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = 0;
    }
    ~CWebViewProbe()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

// The value after key in the probe's status ("expand 12 40" gives "12 40"); empty when missing.
std::string StatusValue(const fs::path& status, const std::string& key)
{
    std::ifstream file(status);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(key + " ", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

// Waits until the status holds a position for key; false when none came.
bool WaitForPosition(const fs::path& status, const std::string& key, int& x, int& y)
{
    for (int i = 0; i < 100; ++i) {
        std::istringstream value(StatusValue(status, key));
        if (value >> x >> y)
            return true;
        Pause(200);
    }
    return false;
}

} // namespace

TEST(ProgramHtmlExport, ExportedTreeOpensInAWebViewAndARowShowsItsPage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-htmlexport-");
    // Every menu entry shown (the Import / Export submenu is not among the first ones).
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const fs::path target = run.folders.Data() / "My notes.htm";

    // The root file's line is current: File, Import / Export, Export to File..., a typed name.
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key alt+f sleep 0.5 key i sleep 0.5"));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    Pause(500);
    EXPECT_TRUE(RunXDo("key ctrl+a sleep 0.2 type --delay 20 '" + target.string() + "'"));
    EXPECT_TRUE(RunXDo("sleep 0.3 key Return"));
    for (int i = 0; i < 50 && !fs::exists(run.folders.Data() / "My_notes_htm_files" / "Data.js"); ++i)
        Pause(200);
    WaitForQuiet();
    ASSERT_TRUE(fs::exists(target)) << "no export page";
    ASSERT_TRUE(fs::exists(run.folders.Data() / "My_notes_htm_files" / "Selector.htm"));
    ASSERT_TRUE(fs::exists(run.folders.Data() / "My_notes_htm_files" / "1.htm"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const fs::path status = run.folders.Data() / "probe.txt";
    CWebViewProbe probe(target.string(), status.string());
    ASSERT_GT(probe.Pid(), 0);
    const Window view = WaitForWindow(run.display, "Export probe", probe.Pid(), std::chrono::seconds(30));
    ASSERT_NE(view, 0u);
    int x = 0, y = 0;
    ASSERT_TRUE(WaitForPosition(status, "expand", x, y)) << StatusValue(status, "view");
    const std::string v = std::to_string(view);
    EXPECT_TRUE(RunXDo("mousemove --window " + v + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    ASSERT_TRUE(WaitForPosition(status, "row1", x, y)) << "the root's children did not open";
    EXPECT_EQ(StatusValue(status, "view"), "about:blank");
    EXPECT_TRUE(RunXDo("mousemove --window " + v + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    std::string shown;
    for (int i = 0; i < 50; ++i, Pause(200))
        if ((shown = StatusValue(status, "view")).find("/My_notes_htm_files/1.htm") != std::string::npos)
            break;
    Pause(500);
    SaveWindowShot("KV_SHOT_HTML_EXPORT", view);
    EXPECT_NE(shown.find("/My_notes_htm_files/1.htm"), std::string::npos) << shown;
}
