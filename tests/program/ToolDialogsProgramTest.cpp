// The running program's timer, skill level, toolbar and item properties palette, driven by real
// X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {



void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT_DIR"))
        std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
}

// Alt+G opens the timer and leaves the keys with the note; Alt+G starts and stops it; the
// timer's Insert button puts the time held into the note at its caret.
TEST(ProgramTimer, AltGStartsAndStopsTheTimerAndInsertPutsItsTimeIntoTheNote)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-timer-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the root file";
    ASSERT_TRUE(AppendNoteToFile(file, "Laps", "lap "));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string main = std::to_string(run.window);
    // The note on the line below the root's; Return takes the keys into its text, at its end.
    EXPECT_TRUE(XDo("mousemove --window " + main + " 40 99 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 100 400"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(XDo("key alt+g"));
    const Window timer = run.WaitFor("Timer");
    ASSERT_NE(timer, 0u) << "Alt+G opened no timer";
    WaitForQuiet();
    EXPECT_TRUE(XDo("key alt+g"));
    Pause(2500); // the timer runs
    EXPECT_TRUE(XDo("key alt+g"));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(timer) + " 30 20 click 1"));
    WaitForFocusIn(run.display, timer, std::chrono::seconds(5));
    WaitForQuiet();
    EXPECT_TRUE(RunXDo("key alt+i"));
    Shot("timer");
    EXPECT_TRUE(run.Close());
    const std::string text = ReadNoteText(file, "Laps");
    EXPECT_TRUE(std::regex_search(text, std::regex("^lap 00:00:0[2-5]"))) << text;
}


// Advanced chosen on the Options dialog's first page takes effect and stays after OK; Easy
// chosen and cancelled leaves Advanced (the screen labels follow the last click). A new data
// folder starts at Easy, and values at their defaults are not written.
TEST(ProgramSkillLevel, AdvancedChosenInTheOptionsStaysAndACancelledChoiceDoesNot)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-level-");
    const std::filesystem::path ini = run.folders.Data() / "KV.INI";
    struct Choice { const char* keys; const char* answer; bool labelsOff; };
    for (const Choice& choice : {Choice{"alt+a", "Return", true}, Choice{"alt+e", "Escape", false}}) {
        ASSERT_TRUE(run.Start()) << "the main window did not appear";
        WaitForQuiet();
        EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1"));
        EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
        const Window options = run.WaitFor("Options");
        ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
        WaitForQuiet();
        EXPECT_TRUE(XDoUntilRedrawn(run.display, options,
                                    "mousemove --window " + std::to_string(options) + " 20 20 key " + choice.keys))
            << choice.keys << " changed nothing on the page";
        EXPECT_TRUE(RunXDo(std::string("key ") + choice.answer));
        EXPECT_TRUE(WaitForWindowGone(run.display, options)) << choice.answer << " left the dialog standing";
        EXPECT_TRUE(run.Close());
        const std::string settings = ReadText(ini);
        EXPECT_NE(settings.find("CurrentComplexityLevel=4"), std::string::npos) << choice.keys;
        EXPECT_EQ(settings.find("ShowScreenLabels=0") != std::string::npos, choice.labelsOff) << choice.keys;
    }
}

// Insert Button from the toolbar's right-click menu, right of its last button: the dialog offers
// the buttons off the toolbar in table order ("Back", "Forward", ...); the one chosen is appended
// and kept in the settings file.
TEST(ProgramToolbar, InsertButtonAppendsTheButtonChosenInItsDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-insbutton-");
    const std::filesystem::path ini = run.folders.Data() / "KV.INI";
    // "Search", "Filter"; the tickler band hidden, so that the row right of them is the toolbar's.
    std::ofstream(ini, std::ios::binary) << "[Bars]\r\nButtonsV91=<2,3,>\r\nTicklerBar_Show=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    // The toolbar's row lies below the menu bar; its two buttons end near x = 60.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(run.window) + " 200 45 click 3"));
    WaitForQuiet();
    Shot("toolbar-menu");
    EXPECT_TRUE(XDo("key b"));
    const Window dialog = run.WaitFor("Insert Button");
    ASSERT_NE(dialog, 0u) << "Insert Button opened no dialog";
    WaitForQuiet();
    Shot("insert-button-dialog");
    EXPECT_TRUE(XDoUntilRedrawn(run.display, dialog, "mousemove --window " + std::to_string(dialog) + " 20 20 key Down"))
        << "Down chose no other button";
    EXPECT_TRUE(RunXDo("key alt+o"));
    EXPECT_TRUE(WaitForWindowGone(run.display, dialog)) << "Alt+O left the dialog standing";
    Shot("toolbar-inserted");
    EXPECT_TRUE(run.Close());
    const std::string settings = ReadText(ini);
    EXPECT_NE(settings.find("ButtonsV91=<2,3,1,>"), std::string::npos) << settings;
}

} // namespace

// At skill level 3 the Selector menu holds Properties...: the palette opens for the current item
// and its "&Checkmark" and "&ToDo item" boxes give that item a checkmark and the Todo mark, which
// the file keeps.
TEST(ProgramProperties, ThePaletteFromTheSelectorMenuChecksTheCurrentItem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-props-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=3\r\n";
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string main = std::to_string(run.window);

    // Lines: the root, Beta, Alpha.
    EXPECT_TRUE(XDo("mousemove --window " + main + " 60 120 click 1"));
    WaitForQuiet();
    // The pointer stays off the menu, whose entry under it would open a submenu taking the keys.
    EXPECT_TRUE(XDo("mousemove --window " + main + " 100 450 key alt+l"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key p"));
    // Its title names the current item.
    const Window palette = run.WaitFor("Item properties - \"Alpha\"", std::chrono::seconds(10));
    ASSERT_NE(palette, 0u) << "Selector, Properties... opened no palette";
    WaitForQuiet();
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(palette) + " 10 10 key alt+c"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key alt+t"));
    WaitForQuiet();
    SaveWindowShot("KV_SHOT_PROPERTIES", palette);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    constexpr uint32_t kCheckmarkShown = 1u << 26;
    constexpr uint32_t kTodo = 1u << 28;
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    uint32_t alpha = 0, beta = 0;
    for (const CTopLevelItem& item : items)
        (item.caption == "Alpha" ? alpha : beta) |= item.attributes;
    EXPECT_TRUE(alpha & kCheckmarkShown) << "the palette's box checked the current item";
    EXPECT_FALSE(beta & kCheckmarkShown);
    EXPECT_TRUE(alpha & kTodo) << "the palette's ToDo box marked the current item";
    EXPECT_FALSE(beta & kTodo);
}
