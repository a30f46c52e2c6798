/*
 * Drives the startup guide, a window that isn't modal, with real mouse and keyboard input on the
 * test's own thread. RunEventsUntil and RunInputUntil keep events flowing until a condition holds,
 * so no helper thread is needed. One test walks through the task list, the layout, the box that
 * turns the guide off and the help button; the other closes the guide with Escape. Both end by
 * waiting until the guide is gone, because a single global instance is shared.
 */
#include "dialogs/ui/StartupGuide.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <string>
#include <thread>

#include "app/AppSettings.h"
#include "dialogs/StartupGuideTasks.h"
#include "foundation/HelpTopic.h"
#include "support/FoundationTestHosts.h"
#include "support/WxTestLoop.h"

namespace {

// Gives the point as text for xdotool, relative to the parent window: a control at x 10 with width
// 80 gives 10 + 80 / 2 = 50.
std::string Centre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

TEST(StartupGuide, TasksShowTheirInstructionsAndTheBoxStopsTheGuide)
{
    theAppSettings.showBasics = true;
    std::vector<int> helpTopics;
    // Records the topics instead of opening help. Declared after helpTopics, it is destroyed first
    // and can't call into a vector that no longer exists.
    CScopedHelpOpener opener([&](int topic) { helpTopics.push_back(topic); });
    ShowStartupGuide();
    CdBasics* guide = GetStartupGuide();
    ASSERT_NE(guide, nullptr);
    ShowStartupGuide();
    EXPECT_EQ(GetStartupGuide(), guide) << "one guide at a time";
    ASSERT_TRUE(RunEventsUntil([&] { return guide->IsShownOnScreen(); }));
    ASSERT_TRUE(WaitUntilPlaced(guide)); // the window manager has placed it
    auto* tasks = static_cast<wxListBox*>(guide->FindWindow(CdBasics::IDC_TASKS));
    auto* how = static_cast<wxTextCtrl*>(guide->FindWindow(CdBasics::IDC_HOW));
    ASSERT_EQ(tasks->GetCount(), unsigned(kGuideTaskCount));
    EXPECT_EQ(tasks->GetSelection(), 0);
    EXPECT_EQ(how->GetValue(), "Choose Insert | Topic (F11).\nType in your idea and press Enter.");
    // The list above the instructions, the box at the left and the help button at the right below them.
    const wxRect list = tasks->GetRect(), text = how->GetRect();
    const wxRect box = guide->FindWindow(CdBasics::IDC_DONT_SHOW)->GetRect();
    const wxRect help = guide->FindWindow(CdBasics::IDC_MORE_HELP)->GetRect();
    EXPECT_LT(list.GetBottom(), text.GetTop());
    EXPECT_LT(text.GetBottom(), box.GetTop());
    EXPECT_LT(box.GetRight(), help.GetLeft());
    EXPECT_LE(help.GetRight(), guide->GetClientSize().x);

    const std::string window = "W=$(xdotool search --sync --onlyvisible --name '^Startup Guide$' | head -1); ";
    const std::string firstLine = std::to_string(list.x + 20) + " " + std::to_string(list.y + 8);
    // Row 0 is selected from the start, so the wait is really for the focus. Without it the Down
    // key below might go to another control.
    EXPECT_TRUE(RunInputUntil(window + "xdotool mousemove --window $W " + firstLine + " click 1",
                              [&] { return wxWindow::FindFocus() == tasks && tasks->GetSelection() == 0; }));
    EXPECT_TRUE(RunInputUntil("xdotool key Down", [&] { return tasks->GetSelection() == 1; }));
    EXPECT_EQ(how->GetValue().BeforeFirst('\n'), "Choose Insert | Note (F7).");
    // The setting changes as soon as the box is clicked, while the guide is still open.
    EXPECT_TRUE(RunInputUntil(window + "xdotool mousemove --window $W " +
                               Centre(guide->FindWindow(CdBasics::IDC_DONT_SHOW)) + " click 1",
                           [&] { return !theAppSettings.showBasics; }));
    SetHelpTopic(19); // another window's topic, set while the guide stays open
    EXPECT_TRUE(RunInputUntil(window + "xdotool mousemove --window $W " +
                               Centre(guide->FindWindow(CdBasics::IDC_MORE_HELP)) + " click 1",
                           [&] { return !helpTopics.empty(); }));
    // The button opens the guide's own topic, not the 19 that was current when it was clicked.
    EXPECT_EQ(helpTopics, std::vector<int>{CdBasics::kHelpTopic});

    guide->Close();
    // The guide goes away while events are processed, not necessarily inside Close. The guide
    // pointer must not be used after this.
    EXPECT_TRUE(RunEventsUntil([] { return GetStartupGuide() == nullptr; }));
    // The click on the box left this global false, so it is set again for whatever runs next.
    theAppSettings.showBasics = true;
}

// Escape closes the guide as soon as it is the active window, as a click on its title bar makes
// it, with no click into one of its controls first.
TEST(StartupGuide, EscapeClosesTheActiveGuide)
{
    ShowStartupGuide();
    CdBasics* guide = GetStartupGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return guide->IsShownOnScreen(); }));
    WaitForUiQuiet();
    EXPECT_TRUE(RunInputUntil("W=$(xdotool search --sync --onlyvisible --name '^Startup Guide$' | head -1); "
                              "xdotool windowactivate --sync $W",
                              [&] { return guide->IsActive(); }));
    // The wait asks GetStartupGuide and doesn't touch the guide pointer, which is dead once Escape
    // has worked.
    EXPECT_TRUE(RunInputUntil("xdotool key Escape", [] { return GetStartupGuide() == nullptr; }));
    // If Escape failed, the guide is closed here so that it doesn't stay open for later tests.
    if (GetStartupGuide())
        GetStartupGuide()->Close();
    EXPECT_TRUE(RunEventsUntil([] { return GetStartupGuide() == nullptr; }));
}

} // namespace
