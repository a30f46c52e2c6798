// The running program checks the spelling of the current note: Ctrl+G opens the misspelled-word
// dialog on the note's first misspelled word, Replace changes it, and the note is saved so.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {


// The program's shown windows whose name passes the test.
void CollectWindows(Display* display, Window parent, pid_t pid, const std::function<bool(const std::string&)>& named,
                    std::vector<Window>& found)
{
    Window rootReturn, parentReturn, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &rootReturn, &parentReturn, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (named(WindowName(display, children[i])) && WindowPid(display, children[i]) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back(children[i]);
        CollectWindows(display, children[i], pid, named, found);
    }
    if (children)
        XFree(children);
}

Window WaitForShown(Display* display, pid_t pid, const std::function<bool(const std::string&)>& named, Window except)
{
    for (int i = 0; i < 100; ++i) {
        std::vector<Window> found;
        CollectWindows(display, DefaultRootWindow(display), pid, named, found);
        for (Window w : found)
            if (w != except)
                return w;
        Pause(100);
    }
    return 0;
}

// Keys with the pointer over the window (without a window manager the focus follows it), once
// the window has the keyboard and the program rests.
bool KeysTo(Display* display, Window window, const std::string& keys)
{
    const bool moved = XDo("mousemove --window " + std::to_string(window) + " 20 20");
    WaitForFocusIn(display, window, std::chrono::seconds(5));
    WaitForQuiet();
    return XDo("key --delay 150 " + keys) && moved;
}

class ProgramSpelling : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_NE(display, nullptr);
    }
    bool Start() { return run.Start(); }
    bool Quit() { return run.Close(); }

    CProgramSession run{"kv-spelling-"};
    Display* const display = run.display;
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const pid_t& pid = run.pid;
    const Window& window = run.window;
};

} // namespace

TEST_F(ProgramSpelling, CtrlGOpensTheDialogAndReplaceChangesTheNote)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Quit());
    ASSERT_TRUE(AppendNoteToFile(file, "Errands", "we recieve milk"));
    ASSERT_TRUE(Start());
    WaitForQuiet();
    // The note is the root's first child: the second line of the selector.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 60 100 click 1"));
    WaitForQuiet();
    EXPECT_TRUE(XDo("key ctrl+g"));
    const Window dialog = WaitForShown(
        display, pid, [](const std::string& name) { return name.rfind("Spell checking...", 0) == 0; }, 0);
    ASSERT_NE(dialog, 0u) << "the misspelled-word dialog did not open";
    // "recieve" with its first suggestion "receive" in Replace With: Alt+R replaces it.
    EXPECT_TRUE(KeysTo(display, dialog, "alt+r"));
    const Window done = WaitForShown(display, pid, [](const std::string& name) { return name == "Korvane"; }, window);
    ASSERT_NE(done, 0u) << "no \"Done!\" after the replacement";
    EXPECT_TRUE(KeysTo(display, done, "Return"));
    WaitForQuiet();
    EXPECT_TRUE(Quit()) << "the program ended by its window";
    EXPECT_EQ(ReadNoteText(file, "Errands"), "we receive milk\x17");
}
