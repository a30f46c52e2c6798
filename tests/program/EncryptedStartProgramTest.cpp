// A data file made in the program and encrypted from its File menu, then opened at the next start
// with the splash: the password is asked where it can be seen, and the opened root shows its
// items and answers Space at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The settings of the runs: the skill level that shows Encrypt, and no start-up dialogs after
// the splash.
const char* const kSettings =
    "[Misc]\r\nCurrentComplexityLevel=4\r\nShowBasics=0\r\nTOTD=0\r\nDontAskMeAgain=4294967292\r\n"
    "[EMail]\r\nAskForDefaultMailProgram=0\r\n[News]\r\nAskForDefaultNewsProgram=0\r\n";

Window WaitForShownDialog(CProgramSession& run, const std::string& caption, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::vector<Window> found;
        CollectShownWindows(run.display, DefaultRootWindow(run.display), caption, run.pid, true, found);
        if (!found.empty())
            return found.front();
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// The window's child of the root (its window manager frame) and its place on the screen.
struct CPlaced
{
    Window frame = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

CPlaced Placed(Display* display, Window window)
{
    CPlaced placed;
    XWindowAttributes attributes{};
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &placed.x, &placed.y, &child))
        return placed;
    placed.width = attributes.width;
    placed.height = attributes.height;
    for (Window at = window;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            return placed;
        if (children)
            XFree(children);
        if (parent == root) {
            placed.frame = at;
            return placed;
        }
        at = parent;
    }
}

// Whether a shown window of the program other than the dialog (the splash: the main window is not
// shown yet) lies over a part of it.
bool SomethingOver(CProgramSession& run, Window dialog)
{
    XSync(run.display, False);
    const CPlaced asked = Placed(run.display, dialog);
    Window rootReturn, parent, *stack = nullptr;
    unsigned int count = 0;
    if (!asked.frame || !XQueryTree(run.display, DefaultRootWindow(run.display), &rootReturn, &parent, &stack, &count))
        return true;
    const std::vector<Window> order(stack, stack + count); // bottom first
    XFree(stack);
    const auto place = [&](Window frame) { return std::find(order.begin(), order.end(), frame) - order.begin(); };
    std::vector<Window> others;
    CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, false, others);
    for (Window other : others) {
        const CPlaced over = Placed(run.display, other);
        const bool overlaps = over.x < asked.x + asked.width && asked.x < over.x + over.width &&
                              over.y < asked.y + asked.height && asked.y < over.y + over.height;
        if (overlaps && place(over.frame) > place(asked.frame))
            return true;
    }
    return false;
}

// Dark pixels (text) in a rectangle of the window.
int DarkPixels(Display* display, Window window, int x, int y, int width, int height)
{
    return CountPixels(display, window, x, y, width, height, 0x000000, 90);
}

// The bottom row of the current line's highlight in the selector (the root's line at the start),
// -1 when none is seen.
int HighlightBottom(CProgramSession& run)
{
    int bottom = -1;
    for (int y = 60; y < 200; ++y)
        if (CountPixels(run.display, run.window, 24, y, 40, 1, 0x3584E4, 8) > 20)
            bottom = y;
    return bottom;
}

// The selector's line below the root's (its first item, "Alpha") shows text.
bool SecondLineShown(CProgramSession& run, int rootBottom)
{
    return DarkPixels(run.display, run.window, 20, rootBottom + 3, 150, 14) > 10;
}

// Waits for the second line to be shown (or hidden); false when it stays otherwise.
bool WaitForSecondLine(CProgramSession& run, int rootBottom, bool shown)
{
    for (int i = 0; i < 50; ++i, Pause(100))
        if (SecondLineShown(run, rootBottom) == shown)
            return true;
    return false;
}

// A first run makes the root file, a note "Alpha" is added to it, and the next run encrypts the
// root, current at its start, with the password "secret" by File | Encrypt; it ends by its window.
void MakeEncryptedRoot(CProgramSession& run)
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << kSettings;
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendNoteToFile((run.folders.Data() / "Overview.kvb").string(), "Alpha", "first"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string main = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("mousemove --window " + main + " 650 600"));
    ASSERT_TRUE(RunXDo("key alt+f"));
    ASSERT_TRUE(RunXDo("key y"));
    const Window dialog = run.WaitFor("Enter password...");
    ASSERT_NE(dialog, 0u) << "File | Encrypt opened no password dialog";
    ASSERT_TRUE(RunXDo("type --delay 60 secret") && RunXDo("key Tab") && RunXDo("type --delay 60 secret") &&
                RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20)));
    WaitForQuiet();
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_EQ(ReadText(run.folders.Data() / "Overview.kvb").find("Alpha"), std::string::npos)
        << "the file is not encrypted";
}

} // namespace

TEST(ProgramEncryptedStart, ThePasswordIsAskedAboveTheSplashAndTheRootOpensExpanded)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-encstart-");
    MakeEncryptedRoot(run);
    if (HasFatalFailure())
        return;

    // With the splash: the question about the password is not covered by it while it is asked.
    ASSERT_TRUE(run.Start({}, true, "Korvane"));
    const Window question = WaitForShownDialog(run, "Korvane", std::chrono::seconds(60));
    ASSERT_NE(question, 0u) << "no password question at start";
    bool covered = true;
    for (int i = 0; i < 50 && covered; ++i, Pause(100))
        covered = SomethingOver(run, question);
    SaveWindowShot("KV_SHOT_PASSWORD_AT_START", DefaultRootWindow(run.display));
    EXPECT_FALSE(covered) << "the splash lies over the password question";
    ASSERT_TRUE(XDo("windowfocus --sync " + std::to_string(question) + " type --delay 80 secret"));
    ASSERT_TRUE(RunXDo("key Return"));

    // The main window with the tree: the root shows its note, and Space closes and opens it.
    Window main = 0;
    for (int i = 0; i < 600 && !main; ++i, Pause(100)) {
        std::vector<Window> dialogs, windows;
        CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, true, dialogs);
        CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", run.pid, false, windows);
        for (Window window : windows)
            if (dialogs.empty() && Placed(run.display, window).width > 600)
                main = window;
    }
    ASSERT_NE(main, 0u) << "the main window did not open after the password";
    run.window = main;
    WaitForQuiet();
    SaveWindowPicture("KV_SHOT_ENCRYPTED_ROOT", run.display, main);
    int root = -1;
    for (int i = 0; i < 50 && root < 0; ++i, Pause(100))
        root = HighlightBottom(run);
    ASSERT_GT(root, 0) << "the root's line is not current";
    EXPECT_TRUE(WaitForSecondLine(run, root, true)) << "the root of the opened file is collapsed";
    // A click below the lines gives the selector the keys.
    ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(main) + " 40 420 click 1"));
    ASSERT_TRUE(RunXDo("key space"));
    EXPECT_TRUE(WaitForSecondLine(run, root, false)) << "the first Space left the root as it was";
    ASSERT_TRUE(RunXDo("key space"));
    EXPECT_TRUE(WaitForSecondLine(run, root, true)) << "the second Space did not open the root";
    ASSERT_TRUE(run.Close(main)) << "the program did not end cleanly";
}
