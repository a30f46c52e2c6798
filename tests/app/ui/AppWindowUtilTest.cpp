#include "app/ui/AppWindowUtil.h"

#include <wx/menu.h>

#include "MainFrameFixture.h"
#include "foundation/CommandIds.h"
#include "platform/ui/WxCommandId.h"

namespace {

using AppWindowUtilTest = CMainFrameTest;

TEST_F(AppWindowUtilTest, TheEditMenuCountLeavesOutATrailingShowAllEntry)
{
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int index = bar->FindMenu("Edit");
    ASSERT_NE(index, wxNOT_FOUND);
    wxMenu* edit = bar->GetMenu(size_t(index));
    edit->Append(wxID_ANY, "Other");
    const int entries = int(edit->GetMenuItemCount());
    EXPECT_EQ(GetEditMenuItemCount(), entries);
    edit->Append(CommandToWxId(ID_MORE_MENU_ITEMS), "More");
    EXPECT_EQ(GetEditMenuItemCount(), entries);
}

} // namespace
