// A topic changed into a form through Selector | Change Into | Form: the form's window is shown
// at once, and the data file holds a form in the topic's place after closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Polls over its own X connection, opened and closed within the call, until the program's process
// has at least the given number of popups open. An open submenu counts beside its parent, so 1
// stands for the Selector menu and 2 for Change Into on top of it. The answer is false after five
// seconds, or at once when the display cannot be opened.
bool WaitForMenus(const CProgramSession& run, size_t count)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool shown =
        WaitForState([&] { return OpenPopups(display, run.pid).size() >= count; }, std::chrono::seconds(5));
    XCloseDisplay(display);
    return shown;
}

} // namespace

TEST(ProgramTopicForm, ATopicMadeAFormShowsItsWindowAtOnce)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-topicform-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    // The topic is added between two runs, while the program is closed, so the second start reads
    // it from the file.
    ASSERT_TRUE(AppendTopicToFile(file, "Card", {{"Name", "Ann"}, {"City", "Oslo"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 60 99 click 1");
    SaveWindowShot("KV_SHOT_TOPICFORM_TOPIC", run.window);
    // Taken with the topic selected and before a menu opens: the later wait for a pixel change
    // compares the window with this sum.
    const std::size_t topic = WindowPixelSum(run.display, run.window);

    EXPECT_TRUE(RunXDo("key alt+l"));
    ASSERT_TRUE(WaitForMenus(run, 1)) << "the Selector menu did not open";
    EXPECT_TRUE(RunXDo("key c"));
    ASSERT_TRUE(WaitForMenus(run, 2)) << "Change Into did not open";
    WaitForQuiet();
    EXPECT_TRUE(XDo("key m"));
    EXPECT_TRUE(WaitForNoPopup(run)) << "Form ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, topic)) << "the form's window is shown";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_TOPICFORM_FORM", run.window);

    ASSERT_TRUE(run.Close()) << run.folders.errors.Text();
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    // Without this flag a file with no "Card" item would pass, as the check of the type would
    // never run.
    bool form = false;
    for (const CTopLevelItem& item : items)
        if (item.caption == "Card") {
            EXPECT_EQ(item.typeName, "Form");
            form = true;
        }
    EXPECT_TRUE(form) << "the data file holds the item";
}
