// Find and Find Next in the running program, driven by real X input: Ctrl+F opens the Find
// dialog, the key typed and Find go to the first note holding it with the hit selected, F3
// passes the end of that note's text and moves on to the next one. A letter typed at each hit
// takes the place of the selected hit. A hit inside a collapsed topic moves the Selector's
// current line there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramFindNext, FindAndF3SelectTheHitAndGoFromItemToItem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-findnext-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    // The selector lists them as: the root, Start, Hit one, Hit two.
    ASSERT_TRUE(AppendNoteToFile(file, "Hit two", "another target here"));
    ASSERT_TRUE(AppendNoteToFile(file, "Hit one", "a target word"));
    ASSERT_TRUE(AppendNoteToFile(file, "Start", "nothing to see"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key ctrl+f"));
    const Window dialog = run.WaitFor("Find");
    ASSERT_NE(dialog, 0u) << "Ctrl+F opens the Find dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a type target"));
    SaveWindowShot("KV_SHOT_FIND_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FIND_FIRST", run.window);
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);

    // The first F3 reports the end of this note's text, the second goes on to the next note.
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FIND_SECOND", run.window);
    EXPECT_TRUE(RunXDo("type Y"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadNoteText(file, "Start"), "nothing to see\x17") << "the note without the key stays as it was";
    EXPECT_EQ(ReadNoteText(file, "Hit one"), "a X word\x17") << "the typed letter replaces the selected hit";
    EXPECT_EQ(ReadNoteText(file, "Hit two"), "another Y here\x17");
}

TEST(ProgramFindNext, AHitInACollapsedTopicTakesTheSelectorLineWithIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-finddeep-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    // The selector lists: the root, Start, Folder (collapsed, holding Deep and Other).
    ASSERT_TRUE(AppendTopicToFile(file, "Folder", {{"Deep", "deep target"}, {"Other", "plain"}}));
    ASSERT_TRUE(AppendNoteToFile(file, "Start", "nothing to see"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    const int startRow = HighlightedSelectorRow(run);
    ASSERT_GT(startRow, 0) << "the Start line is highlighted";
    EXPECT_TRUE(RunXDo("key ctrl+f"));
    ASSERT_NE(run.WaitFor("Find"), 0u) << "Ctrl+F opens the Find dialog";
    EXPECT_TRUE(RunXDo("key ctrl+a type target"));
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FIND_DEEP", run.window);
    // Folder opened below Start, and Deep's line below it is the current one.
    const int hitRow = HighlightedSelectorRow(run);
    EXPECT_GT(hitRow, startRow + 25) << "the Selector kept its line at " << hitRow << " (Start at " << startRow << ")";
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadTopicNoteText(file, "Folder", "Deep"), "deep X\x17");
    EXPECT_EQ(ReadNoteText(file, "Start"), "nothing to see\x17");
}

// Web pages take part while the Find dialog's Include Web Page items is on: Find goes to the
// first page holding the key, F3 goes on behind it to the next page and then to a note, and the
// dialog's Find looks into the page it stands on again.
TEST(ProgramFindNext, WebPagesAreSearchedAndF3GoesOnBehindThePageOfTheHit)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    PrepareWebKitEnvironment();
    CProgramSession run("kv-findpages-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const auto page = [&](const std::string& name, const std::string& body) {
        const std::string path = (run.folders.Base() / (name + ".html")).string();
        std::ofstream(path, std::ios::binary) << "<html><body><p>" << body << "</p></body></html>";
        return path;
    };
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Html Data]\r\nIncludeHtmlDataIntoFind=1\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    // The selector lists: the root, Start, One, Two, Last.
    ASSERT_TRUE(AppendNoteToFile(file, "Last", "a target here"));
    ASSERT_TRUE(AppendWebPageToFile(file, page("two", "second target page"), "Two"));
    ASSERT_TRUE(AppendWebPageToFile(file, page("one", "first target page"), "One"));
    ASSERT_TRUE(AppendNoteToFile(file, "Start", "nothing to see"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    WaitForQuiet(run.pid);
    const int startRow = HighlightedSelectorRow(run);
    ASSERT_GT(startRow, 0) << "the Start line is highlighted";
    const auto find = [&] {
        EXPECT_TRUE(RunXDo("key ctrl+f"));
        const Window dialog = run.WaitFor("Find");
        ASSERT_NE(dialog, 0u) << "Ctrl+F opens the Find dialog";
        EXPECT_TRUE(RunXDo("key ctrl+a type target"));
        EXPECT_TRUE(RunXDo("key Return"));
        EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
        WaitForQuiet(run.pid);
    };
    find();
    SaveWindowShot("KV_SHOT_FINDPAGE_ONE", run.window);
    const int oneRow = HighlightedSelectorRow(run);
    ASSERT_GT(oneRow, startRow) << "Find went to the first page";
    const int line = oneRow - startRow;

    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FINDPAGE_TWO", run.window);
    EXPECT_NEAR(HighlightedSelectorRow(run), startRow + 2 * line, 2) << "F3 left the first page for the second";

    // Find again from the second page finds it there; F3 then goes on to the note.
    find();
    EXPECT_NEAR(HighlightedSelectorRow(run), startRow + 2 * line, 2) << "Find looked into the page it stands on";
    EXPECT_TRUE(RunXDo("key F3"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FINDPAGE_LAST", run.window);
    EXPECT_NEAR(HighlightedSelectorRow(run), startRow + 3 * line, 2) << "F3 went on to the note";
    EXPECT_TRUE(RunXDo("type X"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    EXPECT_EQ(ReadNoteText(file, "Last"), "a X here\x17") << "the note's hit was selected";
    EXPECT_EQ(ReadNoteText(file, "Start"), "nothing to see\x17");
}
