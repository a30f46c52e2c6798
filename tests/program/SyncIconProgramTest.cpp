// The Syncbase commands in the running program, driven by real X input: the sync icon of a
// Syncbase's selector line asks through "Confirm Synchronization" and merges the two bases; with
// approval on the merged items carry their approval marks until Tools | Sync | Clear Approval
// Icons takes them away; Tools | Sync | Clear Sync Info gives the base a new identity without a
// history. The outcome is read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncMarksProgramFiles.h"
#include "SyncProgramFiles.h"

using namespace program_test;

namespace {

// The Syncbase states of the saved file, after the program ended.
std::vector<CSyncbaseState> States(const std::string& file)
{
    std::vector<CSyncbaseState> states;
    EXPECT_TRUE(ReadSyncbaseStates(file, states));
    return states;
}

// The centre of the topmost patch of the colour (0xRRGGBB) in the window below fromRow: the
// first row that holds it, its run there, and the rows below that continue it (to bottom).
bool FindTopmostPatch(Display* display, Window window, unsigned long rgb, int& x, int& y, int fromRow = 0,
                      int* bottomRow = nullptr)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    auto at = [&](int column, int row) { return (XGetPixel(image, column, row) & 0xFFFFFF) == rgb; };
    bool found = false;
    for (int row = fromRow; row < attributes.height && !found; ++row)
        for (int column = 0; column < attributes.width && !found; ++column) {
            if (!at(column, row)) continue;
            int right = column;
            while (right + 1 < attributes.width && at(right + 1, row)) ++right;
            int bottom = row;
            while (bottom + 1 < attributes.height && at(column, bottom + 1)) ++bottom;
            x = (column + right) / 2;
            y = (row + bottom) / 2;
            if (bottomRow) *bottomRow = bottom;
            found = true;
        }
    XDestroyImage(image);
    return found;
}

// The sync icon's colour.
constexpr unsigned long kSyncIconColour = 0x3C8C5A;

} // namespace

TEST(ProgramSyncIcon, TheIconAsksThenMergesAndTheSyncMenuClearsMarksAndIdentity)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-syncicon-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[SYNC settings]\r\nSyncApprovalMode=1\r\nAskForSelectorSyncStart=1\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendSyncbase(file, {{"plan", "draft"}}));
    ASSERT_TRUE(AppendSyncbase(file, {{"call", "Ann"}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    std::string w = std::to_string(run.window);

    // The first Syncbase's line, then its sync icon.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    SaveWindowShot("KV_SHOT_SYNCICON_BEFORE", run.window);
    int iconX = 0, iconY = 0;
    ASSERT_TRUE(FindTopmostPatch(run.display, run.window, kSyncIconColour, iconX, iconY)) << "no sync icon shows";
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(iconX) + " " + std::to_string(iconY) +
                       " click 1"));
    const Window ask = WaitForWindow(run.display, "Confirm Synchronization", run.pid, std::chrono::seconds(20));
    ASSERT_NE(ask, 0u) << "the sync icon did not ask";
    SaveWindowPicture("KV_SHOT_SYNCICON_ASK", run.display, ask);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, ask));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SYNCICON_AFTER", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CSyncbaseState> states = States(file);
    ASSERT_EQ(2u, states.size());
    // Each side holds both notes; the one it was given awaits approval (mark 4).
    EXPECT_EQ("plan!0;call!4;", states[0].items);
    EXPECT_EQ("plan!4;call!0;", states[1].items);
    EXPECT_EQ(1u, states[0].historyEntries);

    // Clear Approval Icons on the first line's base: one base loses its marks, nothing else.
    ASSERT_TRUE(run.Start()) << "the main window did not appear a third time";
    WaitForQuiet(run.pid);
    w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "c"}));
    Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "Clear Approval Icons did not ask";
    SaveWindowPicture("KV_SHOT_SYNCICON_CLEAR_APPROVAL", run.display, box);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, box));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly the third time";
    const std::vector<CSyncbaseState> merged = states;
    states = States(file);
    ASSERT_EQ(2u, states.size());
    int approved = -1;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(merged[k].syncBaseId, states[k].syncBaseId);
        EXPECT_EQ(1u, states[k].historyEntries);
        if (states[k].items != merged[k].items) {
            EXPECT_EQ(-1, approved) << "both bases lost their marks";
            approved = k;
        }
    }
    ASSERT_NE(-1, approved) << "no approval mark was cleared";
    EXPECT_EQ("plan!0;call!0;", states[approved].items);

    // Clear Sync Info on the second line's base: the other one gets a new identity, no history.
    ASSERT_TRUE(run.Start()) << "the main window did not appear a fourth time";
    WaitForQuiet(run.pid);
    w = std::to_string(run.window);
    int lineX = 0, lineY = 0, bottom = 0;
    ASSERT_TRUE(FindTopmostPatch(run.display, run.window, kSyncIconColour, lineX, lineY, 0, &bottom));
    ASSERT_TRUE(FindTopmostPatch(run.display, run.window, kSyncIconColour, lineX, lineY, bottom + 1));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(lineX + 40) + " " + std::to_string(lineY) +
                       " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SYNCICON_SECOND", run.window);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "i"}));
    box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "Clear Sync Info did not ask";
    SaveWindowPicture("KV_SHOT_SYNCICON_CLEAR_INFO", run.display, box);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, box));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly the fourth time";

    const std::vector<CSyncbaseState> before = states;
    states = States(file);
    ASSERT_EQ(2u, states.size());
    const int cleared = 1 - approved;
    EXPECT_NE(before[cleared].syncBaseId, states[cleared].syncBaseId);
    EXPECT_EQ(0u, states[cleared].historyEntries);
    EXPECT_EQ("plan!0;call!0;", states[cleared].items);
    EXPECT_EQ(before[approved].syncBaseId, states[approved].syncBaseId);
    EXPECT_EQ(1u, states[approved].historyEntries);
}
