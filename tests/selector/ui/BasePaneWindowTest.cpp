// The side panes' right-click menu built on a pane outside the main window.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <cstdlib>
#include <string>

#include "foundation/CommandIds.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/BasePane.h"
#include "support/WxTestLoop.h"

namespace {

// A pane that puts an entry of its own in front of the base's.
class COwnEntryPane : public CBasePane
{
public:
    COwnEntryPane(wxWindow* parent, bool contextToolbar) : CBasePane(parent, wxID_ANY, 0, "kvTestPane", contextToolbar) {}
    wxMenu* BuildContextMenu(const wxPoint& point, wxMenu* menu) override
    {
        menu->Append(wxID_HIGHEST + 1, "Own");
        return CBasePane::BuildContextMenu(point, menu);
    }
};

std::string Entries(wxMenu& menu)
{
    std::string out;
    for (wxMenuItem* item : menu.GetMenuItems())
        out += (out.empty() ? "" : "|") + (item->IsSeparator() ? std::string("-") : item->GetItemLabel().ToStdString());
    return out;
}

class BasePaneWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        frame = new wxFrame(nullptr, wxID_ANY, "Panes", wxPoint(0, 0), wxSize(200, 100));
        frame->Show();
        ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        frame->Destroy();
        RunEventsFor(50);
    }
    wxFrame* frame = nullptr;
};

TEST_F(BasePaneWindowTest, ContextToolbarPaneOffersToHideItWithASeparatorOnlyAfterOtherEntries)
{
    CBasePane plain(frame, wxID_ANY, 0, "kvTestPane", true);
    wxMenu empty;
    plain.BuildContextMenu(wxPoint(1, 1), &empty);
    EXPECT_EQ(Entries(empty), "&Hide Context Toolbar");
    EXPECT_NE(empty.FindItem(CommandToWxId(ID_HIDE_CONTEXT_TOOLBAR)), nullptr);

    COwnEntryPane own(frame, true);
    wxMenu menu;
    own.BuildContextMenu(wxPoint(1, 1), &menu);
    EXPECT_EQ(Entries(menu), "Own|-|&Hide Context Toolbar");
}

TEST_F(BasePaneWindowTest, OtherPanesOutsideTheMainWindowAddNoBarSwitches)
{
    // The bar switches belong to the main window's toolbar manager; without it there are none.
    COwnEntryPane own(frame, false);
    wxMenu menu;
    own.BuildContextMenu(wxPoint(1, 1), &menu);
    EXPECT_EQ(Entries(menu), "Own");
}

} // namespace
