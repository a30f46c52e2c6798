// The duplicate check in the running program, driven by real X input: on a fresh data file with a
// Syncbase holding a copy that kept its identity, the View by type dialog's "Not Ambiguous" box
// asks "Autocorrect duplicate items?", OK corrects the copy, and the warning follows; the saved
// file shows the duplicates filtered and their identities apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncDuplicateProgramFiles.h"

using namespace program_test;

namespace {

// "Not Ambiguous" is the last of the dialog's boxes; the keyboard starts on the first.
constexpr int kTabsToNotAmbiguous = 37;

} // namespace

TEST(ProgramSyncDuplicates, NotAmbiguousAsksCorrectsAndFiltersTheDuplicates)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-syncdup-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendSyncbaseWithDuplicate(file));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // The Syncbase's line becomes the current item.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);

    // View, By Type..., the "Not Ambiguous" box, OK.
    EXPECT_TRUE(RunXDo("key alt+v"));
    EXPECT_TRUE(RunXDo("key b"));
    const Window dialog = run.WaitFor("View by type", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the View by type dialog did not open";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key --delay 20 --repeat " + std::to_string(kTabsToNotAmbiguous) + " Tab"));
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_SYNCDUP_DIALOG", run.display, dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));

    // "Autocorrect duplicate items?": OK.
    Window box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "the check did not ask";
    SaveWindowPicture("KV_SHOT_SYNCDUP_ASK", run.display, box);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, box));
    // The warning with the number corrected.
    box = WaitForMessageBox(run);
    ASSERT_NE(box, 0u) << "no warning followed";
    SaveWindowPicture("KV_SHOT_SYNCDUP_WARNING", run.display, box);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, box));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_SYNCDUP_FILTERED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CSyncChild> children;
    bool baseFiltered = false;
    ASSERT_TRUE(ReadSyncChildren(file, children, baseFiltered));
    ASSERT_EQ(3u, children.size());
    EXPECT_EQ("a", children[0].caption);
    EXPECT_EQ("b", children[1].caption);
    EXPECT_EQ("b", children[2].caption);
    EXPECT_NE(children[1].id, children[2].id) << "the copy was corrected";
    EXPECT_NE(children[0].id, children[1].id);
    EXPECT_NE(children[0].id, children[2].id);
    EXPECT_TRUE(baseFiltered);
    EXPECT_FALSE(children[0].filtered);
    EXPECT_TRUE(children[1].filtered);
    EXPECT_TRUE(children[2].filtered);
}
