#include "dialogs/ui/ViewByTypeDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <string>
#include <thread>

#include "support/WxTestLoop.h"

namespace {

std::string Centre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

// The check box with the id among the dialog's children (one box shares the dialog's id).
wxCheckBox* BoxOf(wxWindow& dialog, int id)
{
    for (wxWindow* child : dialog.GetChildren())
        if (child->GetId() == id)
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                return box;
    return nullptr;
}

// Clicks the boxes and then the button with real pointer input while the dialog runs.
int RunWithClicks(CViewByTypeDlg& dialog, const std::vector<int>& boxes, int button)
{
    std::string clicks;
    for (int box : boxes)
        clicks += "xdotool mousemove --window $W " + Centre(BoxOf(dialog, box)) + " click 1; sleep 0.3; ";
    const std::string last = Centre(dialog.FindWindow(button));
    std::thread input([=] {
        const std::string script =
            "W=$(xdotool search --sync --onlyvisible --name '^View by type$' | head -1); sleep 1; " + clicks +
            "xdotool mousemove --window $W " + last + " click 1";
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
    });
    const int result = dialog.DoModal();
    input.join();
    return result;
}

TEST(ViewByTypeDlg, TheCheckedKindsComeBackInTheFilterOrderAndTheDialogOpensClear)
{
    {
        CViewByTypeDlg dialog(nullptr);
        // Images is checked first on the screen; the list keeps the filter order.
        ASSERT_EQ(RunWithClicks(dialog, {1684, 1678, 1690}, wxID_OK), wxID_OK);
        EXPECT_EQ(dialog.m_chosen, (std::vector<int>{1422, 1299, 61521}));
    }
    {
        CViewByTypeDlg dialog(nullptr);
        EXPECT_TRUE(dialog.m_chosen.empty());
        ASSERT_EQ(RunWithClicks(dialog, {}, wxID_OK), wxID_OK);
        EXPECT_TRUE(dialog.m_chosen.empty());
        for (const CViewByTypeDlg::CFilterBox& entry : CViewByTypeDlg::FilterBoxes()) {
            wxCheckBox* box = BoxOf(dialog, entry.box);
            ASSERT_NE(box, nullptr) << entry.box;
            EXPECT_FALSE(box->GetValue()) << entry.box;
        }
    }
    {
        CViewByTypeDlg dialog(nullptr);
        EXPECT_EQ(RunWithClicks(dialog, {1644}, wxID_CANCEL), wxID_CANCEL);
    }
}

} // namespace
