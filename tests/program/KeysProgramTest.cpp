// The running program's shortcut keys and menu keys, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;


TEST(ProgramKeys, ShortcutKeysInsertAndUndoTopicsAndAltLetterOpensItsMenu)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-keys-");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    Display* display = run.display;
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // The root's line in the selector takes the focus; F11 inserts a topic, Return ends the
    // caption editing it starts, Ctrl+Z undoes the second insertion.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 80 click 1"));
    EXPECT_TRUE(RunXDo("key F11"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key F11"));
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(RunXDo("key ctrl+z"));

    // Keys go to the window under the pointer when no window manager gives the focus.
    EXPECT_TRUE(OpenPopups(display, run.pid).empty());
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+f"));
    const std::vector<Window> popups = OpenPopups(display, run.pid);
    EXPECT_EQ(popups.size(), 1u) << "Alt+F opens the File menu";
    if (const char* shot = std::getenv("KV_SHOT"); shot && !popups.empty())
        std::system(("xwd -silent -id " + std::to_string(popups.front()) + " > " + shot).c_str());
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(OpenPopups(display, run.pid).empty());

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly after its window was closed";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems((run.folders.Data() / "Overview.kvb").string(), items));
    ASSERT_EQ(items.size(), 1u) << "two topics inserted, one undone, the rest saved on close";
    EXPECT_TRUE(items[0].topic);
}

TEST(ProgramKeys, AMenuExpandedByMoreStaysExpandedAfterARestart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-more-");
    Display* display = run.display;
    ASSERT_NE(display, nullptr);
    // The height of the File menu opened by Alt+F, or 0.
    auto fileMenuHeight = [&](Window window, pid_t pid) {
        RunXDo("mousemove --window " + std::to_string(window) + " 400 300 key alt+f");
        const std::vector<Window> popups = OpenPopups(display, pid);
        XWindowAttributes attributes{};
        if (popups.size() != 1 || !XGetWindowAttributes(display, popups.front(), &attributes))
            return 0;
        return attributes.height;
    };

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const int before = fileMenuHeight(run.window, run.pid);
    // Up from the first entry wraps to the last, "More".
    EXPECT_TRUE(RunXDo("key Up"));
    EXPECT_TRUE(RunXDo("key Return"));
    const int expanded = fileMenuHeight(run.window, run.pid);
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(run.Close());

    ASSERT_TRUE(run.Start()) << "the main window did not appear the second time";
    WaitForQuiet();
    const int afterRestart = fileMenuHeight(run.window, run.pid);
    EXPECT_TRUE(RunXDo("key Escape"));
    EXPECT_TRUE(run.Close());
    EXPECT_GT(before, 0);
    EXPECT_GT(expanded, before) << "\"More\" shows the hidden entries";
    EXPECT_GE(afterRestart, expanded) << "the expansion is kept in KV.INI (the recent files may add a line)";
}

// The selector's right-click menu closed by Escape leaves the keys with the selector: Insert
// then opens its Insert menu (the note shown beside it would take Insert as its own key).
TEST(ProgramKeys, TheSelectorKeepsTheKeysAfterItsMenuIsClosed)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-menufocus-");
    ASSERT_TRUE(StartWithTwoNotes(run)) << "the main window did not appear";
    const std::string w = std::to_string(run.window);

    // Lines: the root, Beta, Alpha.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 120 click 3"));
        EXPECT_GT(TallestPopup(run.display, run.pid), 150) << "the right click opens the item's menu";
        EXPECT_TRUE(RunXDo("key Escape"));
        EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());
        WaitForQuiet();
        EXPECT_TRUE(RunXDo("key Insert"));
        EXPECT_GT(TallestPopup(run.display, run.pid), 150) << "Insert reached the selector (round " << round << ")";
        EXPECT_TRUE(RunXDo("key Escape"));
        EXPECT_TRUE(OpenPopups(run.display, run.pid).empty());
    }
    EXPECT_TRUE(run.Close());
}

TEST(ProgramKeys, CtrlSSavesInTheBackgroundAndTheProgramStillEndsCleanly)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-ctrls-");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);
    const auto file = run.folders.Data() / "Overview.kvb";
    // The running program holds its file: a copy of it is read.
    const auto copy = run.folders.Data() / "copy.kvb";
    auto savedTopics = [&] {
        std::vector<CTopLevelItem> items;
        std::error_code error;
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, error);
        return !error && ReadTopLevelItems(copy.string(), items) ? items.size() : 0;
    };

    // Two saves by Ctrl+S, each of a new topic.
    for (std::size_t topics = 1; topics <= 2; ++topics) {
        EXPECT_TRUE(RunXDo("mousemove --window " + w + " 40 80 click 1"));
        EXPECT_TRUE(RunXDo("key F11"));
        EXPECT_TRUE(RunXDo("key Return"));
        WaitForQuiet();
        EXPECT_TRUE(RunXDo("key ctrl+s"));
        std::size_t saved = 0;
        WaitForState([&] { return (saved = savedTopics()) >= topics; }, std::chrono::seconds(10));
        EXPECT_EQ(saved, topics) << "Ctrl+S saved the new topic";
    }
    // The saving threads are gone when the program ends: it exits with 0 (a leak would not).
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly after saving";
}
