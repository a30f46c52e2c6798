// The grid's "Delete" dialog under X: the given choice is checked, a click on another choice and
// OK give that choice, a database of type code 40 cannot choose the fields.
#include <gtest/gtest.h>

#include <wx/radiobut.h>

#include "grid/ui/DelModeSelectDlg.h"
#include "support/DialogSteps.h"

namespace {

wxRadioButton* Choice(wxDialog& dialog, int id) { return static_cast<wxRadioButton*>(dialog.FindWindow(id)); }

TEST(DelModeSelectDlg, ClickedChoiceIsTheTypeAfterOk)
{
    CDelModeSelectDlg dialog(CDelModeSelectDlg::TYPE_CLEAR_CELLS, 31, nullptr);
    bool startedOnClear = false;
    const int result = RunDialogSteps(dialog, {
        [&] {
            startedOnClear = Choice(dialog, CDelModeSelectDlg::IDC_CLEAR)->GetValue();
            return ClickAtPoint(Choice(dialog, CDelModeSelectDlg::IDC_GRID), wxPoint(8, 8));
        },
        [&] { return ClickCentreOf(dialog.FindWindow(CDelModeSelectDlg::IDC_OK)); },
    });
    EXPECT_TRUE(startedOnClear);
    EXPECT_EQ(result, CDelModeSelectDlg::IDC_OK);
    EXPECT_EQ(dialog.m_type, CDelModeSelectDlg::TYPE_GRID);
}

TEST(DelModeSelectDlg, TypeCode40CannotChooseFields)
{
    CDelModeSelectDlg dialog(CDelModeSelectDlg::TYPE_RECORDS, 40, nullptr);
    EXPECT_FALSE(Choice(dialog, CDelModeSelectDlg::IDC_FIELDS)->IsEnabled());
    EXPECT_TRUE(Choice(dialog, CDelModeSelectDlg::IDC_GRID)->IsEnabled());
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickAtPoint(Choice(dialog, CDelModeSelectDlg::IDC_FIELDS), wxPoint(8, 8)); },
        [&] { return std::string("key Escape"); },
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(Choice(dialog, CDelModeSelectDlg::IDC_RECORDS)->GetValue());
}

} // namespace
