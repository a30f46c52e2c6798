/*
 * Builds a menu bar with two colour submenus, opens one with real key presses and checks that the
 * chosen command leads back to its colour. The frame's menu handler turns the wx id into a
 * command, and the command less the submenu's base gives the colour index. The second submenu is
 * only inspected, for its extra last entry.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include "foundation/ColorUtil.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxFirstAllocation.h"
#include "selector/ColorMenu.h"
#include "selector/ui/ColorMenuWx.h"
#include "support/WxTestLoop.h"

// A colour picked from the menu with the keyboard reaches the command handler, which finds the
// colour from the command.
TEST(ColorMenuWxTest, PickedColourReachesTheHandler)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Colours", wxPoint(0, 0), wxSize(400, 300));
    auto* bar = new wxMenuBar;
    auto* format = new wxMenu;
    format->AppendSubMenu(CreateColorMenuWx(12288, COLOR_MENU_NO_EXTRA), "Caption Co&lor");
    format->AppendSubMenu(CreateColorMenuWx(12352, COLOR_MENU_ANY_COLOR), "&Any");
    bar->Append(format, "F&ormat");
    frame->SetMenuBar(bar);
    GiveFirstAllocation(*frame);
    // Zero means that no command has come yet; the wait after the last key relies on it.
    std::uint32_t picked = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { picked = WxIdToCommand(event.GetId()); });
    frame->Show();
    ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(300);

    ASSERT_TRUE(MovePointerTo(frame, wxPoint(200, 150)));
    // The keys follow the mnemonics: Alt+O opens "F&ormat", L its "Caption Co&lor" and R the red
    // entry.
    ASSERT_TRUE(XDoTool("key alt+o"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key l"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key r"));
    ASSERT_TRUE(RunEventsUntil([&] { return picked != 0; })) << "no command arrived";
    EXPECT_EQ(picked, 12297u);
    // 12297 less the base 12288 is index 9.
    const int index = ColorIndexOfCommand(picked, 12288);
    EXPECT_EQ(index, 9);
    EXPECT_EQ(GetStandardColor(index), 0x000000FFu);  // red as 0x00BBGGRR

    wxMenuItem* any = bar->GetMenu(0)->GetMenuItems()[1]->GetSubMenu()->GetMenuItems().back();
    EXPECT_EQ(WxIdToCommand(any->GetId()), ID_ANY_COLOR);
    EXPECT_EQ(any->GetItemLabelText(), "Any Color");
    frame->Destroy();
    RunEventsFor(50);
}
