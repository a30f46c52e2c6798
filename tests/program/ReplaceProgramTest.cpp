// Search and Replace in the running program driven by real X input: the hits confirmed by keys,
// the confirmation kept clear of the hit, and Ctrl+Z taking a Replace All back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The window's rectangle on the screen.
bool ScreenRect(Display* display, Window window, int& x, int& y, int& width, int& height)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
    return true;
}

// The program's mapped top-level windows with the caption besides the main window.
void CollectWindows(Display* display, Window window, const std::string& caption, pid_t pid, Window except,
                    std::vector<Window>& out)
{
    Window rootReturn, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (children[i] != except && WindowName(display, children[i]) == caption &&
            WindowPid(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            out.push_back(children[i]);
        CollectWindows(display, children[i], caption, pid, except, out);
    }
    if (children)
        XFree(children);
}

// Waits for the message box (captioned as the main window) and answers it with Return.
bool AnswerMessageBox(CProgramSession& run)
{
    for (int i = 0; i < 100; ++i) {
        std::vector<Window> found;
        CollectWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, run.window, found);
        if (!found.empty()) {
            // Return until the box has gone (a key pressed before it took the focus is lost).
            for (int tries = 0; tries < 10; ++tries) {
                WaitForFocusIn(run.display, found.front(), std::chrono::seconds(2));
                RunXDo("key Return");
                WaitForQuiet(run.pid);
                std::vector<Window> still;
                CollectWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, run.window, still);
                if (still.empty())
                    return true;
            }
            return false;
        }
        Pause(100);
    }
    return false;
}

// Opens Edit > Replace... and waits for the dialog.
Window OpenReplace(CProgramSession& run)
{
    const std::string w = std::to_string(run.window);
    // "More" (up from the first entry wraps to it) opens the menu again with all its entries.
    // Once expanded, the menu stays so: the last entry is Replace... then.
    RunXDo("mousemove --window " + w + " 400 300 key alt+e");
    RunXDo("key Up");
    RunXDo("key Return");
    if (Window dialog = run.WaitFor("Search and Replace", std::chrono::seconds(2)))
        return dialog;
    RunXDo("mousemove --window " + w + " 400 300 key alt+e");
    for (Window menu : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_MENU", menu);
    // Up from the first entry wraps to the last one, Replace...
    RunXDo("key Up");
    RunXDo("key Return");
    return run.WaitFor("Search and Replace");
}

// The Selector's line of the note "Fruit apple" (the root, Other, Fruit apple).
const std::string kFruitLine = "120";

} // namespace

TEST(ProgramReplace, HitsConfirmedByKeysThenReplaceAllTakenBackByUndo)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-replace-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not end cleanly";
    ASSERT_TRUE(AppendNoteToFile(file, "Fruit apple", "red apple and green apple"));
    ASSERT_TRUE(AppendNoteToFile(file, "Other", "no fruit here"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 " + kFruitLine + " click 1"));
    WaitForQuiet(run.pid);
    Window dialog = OpenReplace(run);
    ASSERT_NE(dialog, 0u) << "the Replace dialog did not open";
    SaveWindowShot("KV_SHOT_REPLACE_DLG", dialog);
    EXPECT_TRUE(RunXDo("type apple"));
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 650 42 click 1"));
    EXPECT_TRUE(RunXDo("type pear"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Return"));

    // The caption's hit comes first, shown in the Selector's caption editor: skipped.
    Window alter = run.WaitFor("Replace");
    ASSERT_NE(alter, 0u) << "no confirmation of the caption";
    SaveWindowShot("KV_SHOT_CAPTION", run.window);
    SaveWindowShot("KV_SHOT_ALTER_CAPTION", alter);
    EXPECT_TRUE(RunXDo("key alt+s"));

    // In the text, the first hit is skipped, the second replaced.
    alter = run.WaitFor("Replace");
    ASSERT_NE(alter, 0u) << "no confirmation";
    SaveWindowShot("KV_SHOT_ALTER", alter);
    // The confirmation leaves the note's first line, which holds the hit, clear.
    int x = 0, y = 0, width = 0, height = 0, mx = 0, my = 0, mw = 0, mh = 0;
    ASSERT_TRUE(ScreenRect(run.display, alter, x, y, width, height));
    ASSERT_TRUE(ScreenRect(run.display, run.window, mx, my, mw, mh));
    SaveWindowShot("KV_SHOT_MAIN", run.window);
    const int lineLeft = mx + 276, lineTop = my + 163, lineRight = mx + 430, lineBottom = my + 181;
    EXPECT_TRUE(x >= lineRight || x + width <= lineLeft || y >= lineBottom || y + height <= lineTop)
        << "confirmation at " << x << "," << y << " " << width << "x" << height << ", line at " << lineLeft << ","
        << lineTop;
    EXPECT_TRUE(RunXDo("key alt+s"));
    alter = run.WaitFor("Replace");
    ASSERT_NE(alter, 0u) << "no second confirmation";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(AnswerMessageBox(run)) << "no message";
    WaitForQuiet(run.pid);

    // Two Replace All runs; one Ctrl+Z in the Selector takes the second back whole.
    for (const char* step : {"apple|plum", "pear|fig"}) {
        const std::string pair = step;
        EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 " + kFruitLine + " click 1"));
        dialog = OpenReplace(run);
        ASSERT_NE(dialog, 0u) << "the Replace dialog did not open again";
        EXPECT_TRUE(RunXDo("key ctrl+a type " + pair.substr(0, pair.find('|'))));
        EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 650 42 click 1"));
        EXPECT_TRUE(RunXDo("key ctrl+a type " + pair.substr(pair.find('|') + 1)));
        WaitForQuiet(run.pid);
        EXPECT_TRUE(RunXDo("key alt+a"));
        EXPECT_TRUE(AnswerMessageBox(run)) << "no message after " << pair;
        WaitForQuiet(run.pid);
    }
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 " + kFruitLine + " click 1"));
    EXPECT_TRUE(RunXDo("key ctrl+z"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_UNDONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    // The first Replace All changed the caption as well.
    EXPECT_EQ(ReadNoteText(file, "Fruit plum"), "red plum and green pear\x17");
}
