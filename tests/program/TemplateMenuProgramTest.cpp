// The Template menu and the choice of what Delete takes from a line of caption columns, in the
// running program driven by real X input; the results are read from the saved file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kTemplateMark = 1u << 23;

std::string Captions(const std::vector<CTopLevelItem>& items)
{
    std::string all;
    for (const CTopLevelItem& item : items)
        all += "[" + item.caption + "]";
    return all;
}

// The Template menu shows from the second complexity level on.
void WriteSettings(const CProgramFolders& folders)
{
    std::ofstream(folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[Misc]\r\nCurrentComplexityLevel=2\r\n";
}

} // namespace

TEST(ProgramTemplateMenu, ATopicMadeATemplateIsChosenFromTheMenuAndInsertedAsAWritableCopy)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-template-");
    WriteSettings(run.folders);
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendTopicToFile(file, "Letter", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Lines: the root, Letter. Template > Add/Remove (the menu's first entry) makes it a template.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("key alt+m"));
    EXPECT_TRUE(RunXDo("key Return"));
    // The menu now lists "&Letter": its letter inserts a copy below, whose caption is being edited
    // (the keys go to the window under the pointer).
    EXPECT_TRUE(RunXDo("key alt+m"));
    EXPECT_TRUE(RunXDo("key l"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 120 118 key End"));
    EXPECT_TRUE(RunXDo("type ' reply'"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_TEMPLATE", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    ASSERT_EQ(items.size(), 2u) << Captions(items);
    const CTopLevelItem* letter = nullptr;
    const CTopLevelItem* reply = nullptr;
    for (const CTopLevelItem& item : items)
        (item.caption == "Letter" ? letter : reply) = &item;
    ASSERT_TRUE(letter && reply) << Captions(items);
    EXPECT_EQ(reply->caption, "Letter reply") << "the copy's caption was edited in place";
    EXPECT_TRUE(letter->attributes & kTemplateMark) << "Add/Remove marked the topic";
    EXPECT_FALSE(reply->attributes & kTemplateMark) << "the copy is no template";
    EXPECT_TRUE(reply->topic);
}

TEST(ProgramTemplateMenu, DeleteOnALineOfCaptionColumnsAsksWhatGoesAndTakesTheColumn)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-columns-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendNoteToFile(file, "a\t1", "first"));
    ASSERT_TRUE(AppendNoteToFile(file, "b\t2", "second"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Cancel keeps everything; then the column goes from every line.
    // A click on the current line would start editing its caption: the root's line first.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 81 click 1"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 100 click 1"));
    EXPECT_TRUE(RunXDo("key Delete"));
    Window dialog = run.WaitFor("Choose data to delete", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "Delete did not ask what to take";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 20 20 key Escape"));
    // A click on the current line would start editing its caption: the root's line first.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 81 click 1"));
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 100 click 1"));
    EXPECT_TRUE(RunXDo("key Delete"));
    dialog = run.WaitFor("Choose data to delete", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u);
    SaveWindowShot("KV_SHOT_CHOICE", dialog);
    // Without a window manager the keys go to the window under the pointer.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 20 20 key alt+o"));
    EXPECT_TRUE(RunXDo("key Return"));
    SaveWindowShot("KV_SHOT_COLUMN", run.window);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    // The line was clicked in its first column, which goes from both captions.
    EXPECT_EQ(Captions(items), "[1][2]") << "the items stay, each without the column";
}
