// A record dragged in the Selector from one database onto a record of another: the question
// answered, the move saved; and in a second run the same move undone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const std::string& file, const std::string& caption)
{
    std::vector<CDatabaseFile> databases;
    EXPECT_TRUE(ReadTopLevelDatabases(file, databases));
    for (const CDatabaseFile& db : databases)
        if (db.caption == caption)
            return db.rows;
    ADD_FAILURE() << "no database " << caption;
    return {};
}

// Starts the program on Staff (Ann above Bob; Name and Phone) and Visitors (Vera; Name only),
// drags Ann onto Vera and answers the question about the lost Phone with OK.
void StartAndDragAnnOntoVera(CProgramSession& run, const std::string& file)
{
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendDatabaseToFile(file, {"Visitors", {"Name"}, {{"Vera"}}}));
    ASSERT_TRUE(AppendDatabaseToFile(file, {"Staff", {"Name", "Phone"}, {{"Ann", "111"}, {"Bob", "222"}}}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // The Selector's lines: Overview, Staff, Ann, Bob, Visitors, Vera. A click on Ann's icon
    // makes her current; a press there starts the drag.
    const int annY = 117, veraY = 171, iconX = 29;
    EXPECT_TRUE(RunXDo(at(iconX, annY) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(600, 400) + " click 1"));
    WaitForQuiet(run.pid);
    // Each step of the drag once the program has followed the one before.
    EXPECT_TRUE(RunXDo(at(iconX, annY)));
    EXPECT_TRUE(RunXDo("mousedown 1"));
    for (int step = 1; step <= 8; ++step)
        EXPECT_TRUE(RunXDo(at(iconX + 10 * step, annY + (veraY - annY) * step / 8)));
    SaveWindowShot("KV_SHOT_DBDROP_DRAG", run.window);
    EXPECT_TRUE(RunXDo(at(iconX + 82, veraY + 2)));
    EXPECT_TRUE(RunXDo("mouseup 1"));
    EXPECT_TRUE(RunXDo(at(iconX + 84, veraY + 3)));
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "the fields question did not come";
    SaveWindowShot("KV_SHOT_DBDROP_QUESTION", question);
    // OK, the left of the two buttons under the text.
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, question, &box);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(question) + " " + std::to_string(box.width * 36 / 100) +
                       " " + std::to_string(box.height * 72 / 100) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBDROP_MOVED", run.window);
}

} // namespace

TEST(ProgramDatabaseDrop, RecordDraggedOntoAnotherDatabaseMovesAfterTheQuestion)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dbdrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    StartAndDragAnnOntoVera(run, file);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(RowsOf(file, "Staff"), (Rows{{"Bob", "222"}}));
    EXPECT_EQ(RowsOf(file, "Visitors"), (Rows{{"Vera"}, {"Ann"}})) << "at the target record, the phone dropped";
}

TEST(ProgramDatabaseDrop, UndoPutsTheDraggedRecordBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-dbundo-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    StartAndDragAnnOntoVera(run, file);
    // Edit | Undo.
    EXPECT_TRUE(MenuKeys(run, {"alt+e", "u"}));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DBDROP_UNDONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(RowsOf(file, "Staff"), (Rows{{"Ann", "111"}, {"Bob", "222"}}));
    EXPECT_EQ(RowsOf(file, "Visitors"), (Rows{{"Vera"}}));
}
