// Links from the main window's "Link to" popup and Esc in a calendar, in the running program
// driven by real X input; the results are read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kPinnedUp = 1u << 0;

// The Link menu shows from the fourth complexity level on.
void WriteSettings(const CProgramFolders& folders)
{
    std::ofstream(folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[Misc]\r\nCurrentComplexityLevel=4\r\n";
}

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

const CTopLevelItem* Find(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption)
            return &item;
    return nullptr;
}

} // namespace

TEST(ProgramLinkTo, ACalendarTaskJoinsTheLinkOfAnItemListedInTheLinkToPopupAndEscLeavesEditMode)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-linkto-");
    WriteSettings(run.folders);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::tm today = Today();
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first"));
    ASSERT_TRUE(AppendNoteToFile(file, "Beta", "second"));
    ASSERT_TRUE(AppendCalendarToFile(file, "Work",
                                     {{"Meeting", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900, 10}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // Lines: the root, Work, Beta, Alpha. A link started on Alpha, then on Beta (the last one).
    for (int y : {135, 117}) {
        EXPECT_TRUE(RunXDo(at(60, 81) + " click 1"));
        EXPECT_TRUE(RunXDo(at(60, y) + " click 1"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo("key alt+l"));
        EXPECT_TRUE(RunXDo("key k"));
        EXPECT_TRUE(RunXDo("key s"));
        WaitForQuiet();
    }
    // Work's window; the Meeting line of the day's list made current.
    EXPECT_TRUE(RunXDo(at(60, 99) + " click 1"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_LINKTO_1", run.window);
    EXPECT_TRUE(RunXDo(at(640, 433) + " click 1"));
    WaitForQuiet();
    // Selector > Link > Link to: "Last started - "Beta"", then "Alpha".
    EXPECT_TRUE(RunXDo("key alt+l"));
    EXPECT_TRUE(RunXDo("key k"));
    EXPECT_TRUE(XDoUntilPopup(run, "key l")) << "the list of links to choose from shows";
    SaveWindowShot("KV_SHOT_LINKTO_POPUP", DefaultRootWindow(run.display));
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet();
    // Esc in the day's list: the calendar leaves edit mode, so Link Start now starts a link on the
    // calendar item itself rather than on its task.
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key alt+l"));
    EXPECT_TRUE(RunXDo("key k"));
    EXPECT_TRUE(RunXDo("key s"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_LINKTO_2", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* alpha = Find(items, "Alpha");
    const CTopLevelItem* beta = Find(items, "Beta");
    const CTopLevelItem* work = Find(items, "Work");
    ASSERT_TRUE(alpha && beta && work);
    ASSERT_NE(alpha->linkId, 0u) << "Link Start gave Alpha a link";
    ASSERT_NE(beta->linkId, 0u);
    EXPECT_NE(work->linkId, 0u) << "after Esc the Selector's item took Link Start";
    std::vector<CCalendarFile> calendars;
    ASSERT_TRUE(ReadTopLevelCalendars(file, calendars));
    ASSERT_EQ(calendars.size(), 1u);
    ASSERT_EQ(calendars[0].linkIds.size(), 1u);
    EXPECT_EQ(calendars[0].linkIds[0], alpha->linkId) << "the task joined the listed item's link, not the last started";
}

TEST(ProgramLinkTo, EscInACalendarInAWindowOfItsOwnClosesThatWindow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-calesc-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::tm today = Today();
    const RECT place{40, 40, 760, 560};
    ASSERT_TRUE(AppendCalendarToFile(file, "Work",
                                     {{"Meeting", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900, 10}}, &place));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    // Lines: the root, Work (pinned up): chosen, it opens in its own window.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 99 click 1"));
    Window own = run.WaitFor("Work", std::chrono::seconds(10));
    ASSERT_NE(own, 0u) << "the pinned-up calendar has no window of its own";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALESC_1", own);
    // A day of the grid clicked, then Esc there.
    const std::string o = std::to_string(own);
    EXPECT_TRUE(RunXDo("mousemove --window " + o + " 400 400 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, own, std::chrono::seconds(5))) << "its window is still open";
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_CALESC_2", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* work = Find(items, "Work");
    ASSERT_TRUE(work);
    EXPECT_FALSE(work->layoutFlags & kPinnedUp) << "the calendar came back into the main window";
}
