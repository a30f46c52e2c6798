#include "dialogs/ui/ViewByTypeDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <string>
#include <thread>

#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

namespace {

// The check box with the id among the dialog's children (one box shares the dialog's id).
wxCheckBox* BoxOf(wxWindow& dialog, int id)
{
    for (wxWindow* child : dialog.GetChildren())
        if (child->GetId() == id)
            if (auto* box = dynamic_cast<wxCheckBox*>(child))
                return box;
    return nullptr;
}

// Clicks the boxes and then the button with real pointer input while the dialog runs, each click
// once the dialog takes input and has followed the one before.
int RunWithClicks(CViewByTypeDlg& dialog, const std::vector<int>& boxes, int button)
{
    std::vector<DialogStep> steps;
    for (int box : boxes)
        steps.emplace_back([&dialog, box] { return ClickCentreOf(BoxOf(dialog, box)); });
    steps.emplace_back([&dialog, button] { return ClickCentreOf(dialog.FindWindow(button)); });
    return RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, std::move(steps));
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
