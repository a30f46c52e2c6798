// A table that an office suite put on the clipboard as text/rtf (its RTF export of an HTML table,
// kept as LibreOffice wrote it), pasted into the Selector of the running program by real X
// input: a database shown as a grid, the first row its captions and every cell in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KvTestPaths.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "foundation/RtfString.h"

using namespace program_test;

TEST(ProgramRichTextPaste, AnOfficeTableOnTheClipboardPastesAsADatabase)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-rtftable-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);
    CClipboardOffer offer(KV_FIXTURES "/office/prices.rtf", "text/rtf");
    ASSERT_TRUE(offer.Running()) << "xclip did not start";

    // Into the Selector below Alpha.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 117 click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+v"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_RTF_TABLE_PASTE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CDatabaseFile> databases;
    ASSERT_TRUE(ReadTopLevelDatabases(file, databases));
    ASSERT_EQ(databases.size(), 1u);
    EXPECT_EQ(databases[0].columns, (std::vector<std::string>{"Fruit", "Price", "Origin"}));
    std::vector<std::vector<std::string>> rows = databases[0].rows;
    for (auto& row : rows)
        for (std::string& cell : row)
            StripCommandRuns(cell);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Apple", "1.25", "Norway"}, {"Pear", "0.80", "Caf\xE9 farm"}, {"Plum", "", "Spain"}}));
    EXPECT_NE(ReadNoteText(file, "Beta").find("second"), std::string::npos);
}
