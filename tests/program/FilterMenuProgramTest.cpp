// The selector's right-click menu, the Insert key's menu and a view-by-type filter in the running
// program, driven by real X input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr uint32_t kCheckmarkShown = 1u << 26;
constexpr uint32_t kFilterMark = 1u << 4;

bool XDo(const std::string& arguments)
{
    const bool ran = std::system(("xdotool " + arguments).c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return ran;
}

void Shot(const char* variable, Window window)
{
    if (const char* path = std::getenv(variable))
        std::system(("xwd -silent -id " + std::to_string(window) + " > " + path).c_str());
}

// The height of the program's tallest popup (a menu, not a tip), 0 without one.
int TallestPopup(Display* display, pid_t pid)
{
    int tallest = 0;
    for (Window popup : OpenPopups(display, pid)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, popup, &attributes))
            tallest = std::max(tallest, attributes.height);
    }
    return tallest;
}

const CTopLevelItem* Item(const std::vector<CTopLevelItem>& items, const std::string& caption)
{
    for (const CTopLevelItem& item : items)
        if (item.caption == caption)
            return &item;
    return nullptr;
}

} // namespace

TEST(ProgramFilterMenus, ARightClickMarksAnItemAndViewByTypeShowsOnlyIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    CProgramFolders folders("kv-filter-");
    const std::string file = (folders.Data() / "Overview.kvb").string();
    auto start = [&](pid_t& pid) {
        pid = StartProgram(folders, folders.Data());
        return WaitForWindow(display, "Korvane", pid, std::chrono::seconds(60));
    };
    auto quit = [&](Window window, pid_t pid) {
        int status = 0;
        SendDeleteWindow(display, window);
        if (WaitForExit(pid, status, std::chrono::seconds(30)))
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        KillProgram(pid);
        return false;
    };

    pid_t pid = 0;
    Window window = start(pid);
    ASSERT_NE(window, 0u) << "the main window did not appear";
    ASSERT_TRUE(quit(window, pid));
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first"));
    ASSERT_TRUE(AppendNoteToFile(file, "Beta", "second"));
    window = start(pid);
    if (!window) {
        KillProgram(pid);
        XCloseDisplay(display);
        FAIL() << "the main window did not appear again";
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string w = std::to_string(window);

    // Lines: the root, Beta, Alpha. The right button on Alpha opens its menu; "&Checkmark".
    EXPECT_TRUE(XDo("mousemove --window " + w + " 60 120 click 3"));
    EXPECT_GT(TallestPopup(display, pid), 150) << "the right click opens the item's menu";
    for (Window menu : OpenPopups(display, pid))
        Shot("KV_SHOT_MENU", menu);
    EXPECT_TRUE(XDo("key c"));
    EXPECT_TRUE(OpenPopups(display, pid).empty());

    // The Insert key opens the Insert menu below the current line.
    EXPECT_TRUE(XDo("key Insert"));
    EXPECT_GT(TallestPopup(display, pid), 150) << "Insert opens the Insert menu";
    for (Window menu : OpenPopups(display, pid))
        Shot("KV_SHOT_INSERT", menu);
    EXPECT_TRUE(XDo("key Escape"));
    EXPECT_TRUE(OpenPopups(display, pid).empty());

    // View, By Type...: only Checkmarks.
    EXPECT_TRUE(XDo("mousemove --window " + w + " 400 300 key alt+v"));
    EXPECT_TRUE(XDo("key b"));
    const Window dialog = WaitForWindow(display, "View by type", pid, std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the View by type dialog did not open";
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(dialog) + " 20 20 key alt+e"));
    Shot("KV_SHOT_DIALOG", dialog);
    EXPECT_TRUE(XDo("key Return"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Shot("KV_SHOT_FILTER", window);

    const bool closed = quit(window, pid);
    XCloseDisplay(display);
    ASSERT_TRUE(closed) << "the program did not end cleanly";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    const CTopLevelItem* alpha = Item(items, "Alpha");
    const CTopLevelItem* beta = Item(items, "Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_TRUE(alpha->attributes & kCheckmarkShown) << "the menu's Checkmark";
    EXPECT_FALSE(beta->attributes & kCheckmarkShown);
    EXPECT_TRUE(alpha->layoutFlags & kFilterMark) << "the filter shows the item with a checkmark";
    EXPECT_FALSE(beta->layoutFlags & kFilterMark);
}
