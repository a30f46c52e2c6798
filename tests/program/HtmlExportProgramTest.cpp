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

// Model headers ahead of X11's macros.
#include "document/DocCmd.h"
#include "support/PageAsBrowser.h"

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
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + target.string() + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForState([&] { return fs::exists(run.folders.Data() / "My_notes_htm_files" / "Data.js"); },
                 std::chrono::seconds(10));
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
    WaitForQuiet(probe.Pid());
    SaveWindowShot("KV_SHOT_HTML_EXPORT", view);
    EXPECT_NE(shown.find("/My_notes_htm_files/1.htm"), std::string::npos) << shown;
}

namespace {

// A paragraph of list 7 at level 1 in the style (17: Symbol bullets, 1: "1.").
std::string ListParagraph(int style, int counter, const std::string& text)
{
    CNumberCmd number;
    number.SetListId(7);
    number.SetStyle(style);
    number.SetLevel(1);
    number.SetCounter(counter, 1);
    return number.GetText() + text + "\r";
}

} // namespace

// A topic of a fresh data file with a bulleted and numbered note and a note in a Cyrillic font,
// exported from the File menu: the pages are UTF-8 and say so, the list paragraphs keep their
// bullets and numbers, and the Cyrillic text reads as it was written.
TEST(ProgramHtmlExport, ListsAndACyrillicFontArriveInTheExportedPages)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-htmllists-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the fresh data file was not made";
    std::string cyrillic = "\x01" "F---:Arial\x02";
    FontCmdSetCharset(cyrillic, 204);
    const std::string lists = "Shopping\r" + ListParagraph(17, 1, "milk") + ListParagraph(17, 2, "bread") +
                              ListParagraph(1, 1, "first") + ListParagraph(1, 2, "second");
    ASSERT_TRUE(AppendTopicToFile(file, "Lists", {{"Bulleted", lists},
                                                  {"Russian", cyrillic + "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const fs::path target = run.folders.Data() / "Lists.htm";

    // The topic's line (below the root's) is current: File, Import / Export, Export to File...
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 99 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+f", "i"}, true));
    EXPECT_TRUE(RunXDo("key e"));
    const Window dialog = run.WaitFor("Export");
    ASSERT_NE(dialog, 0u) << "the export dialog did not open";
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key ctrl+a"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + target.string() + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    const fs::path folder = run.folders.Data() / "Lists_htm_files";
    WaitForState([&] { return fs::exists(folder / "Data.js"); }, std::chrono::seconds(10));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_TRUE(fs::exists(target)) << "no export page";

    std::string shown;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const page_as_browser::CReadPage page = page_as_browser::ReadAsBrowser(bytes);
        EXPECT_EQ(page.charset, "utf-8") << entry.path();
        shown += page.text + "\n";
        ++pages;
    }
    EXPECT_GT(pages, 2);
    EXPECT_NE(shown.find("\u2022milk"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\u2022bread"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1.first"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2.second"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Привет, мир"), std::string::npos) << shown;
}
