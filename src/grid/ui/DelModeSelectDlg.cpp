/*
 * Offers the four kinds of deletion as radio buttons whose position equals the type code, so
 * m_type goes in as the preset choice and comes back as the user's.
 */
#include "grid/ui/DelModeSelectDlg.h"

#include <wx/radiobut.h>

#include "foundation/AppUtil.h"

CDelModeSelectDlg::CDelModeSelectDlg(int type, int databaseKind, wxWindow* parent)
    : CRadioChoiceDlg(parent, {IDD, "Delete", wxID_ANY, "Delete", kHelpTopic, true},
                      // In the order of the types.
                      {{IDC_RECORDS, "&Record(s)"},
                       {IDC_FIELDS, "&Field(s)", databaseKind == 40 ? EShown::Disabled : EShown::Shown},
                       {IDC_GRID, "&Grid"},
                       {IDC_CLEAR, "C&lear cell(s)"}}),
      m_type(type), m_databaseKind(databaseKind)
{
}

bool CDelModeSelectDlg::TransferDataToWindow()
{
    // An out-of-range type still lets the dialog open, with nothing preset here; m_type then keeps
    // its value unless a button is on when it is read back.
    if (m_type < 0 || m_type > 3) {
        ASSERT_FAILED();
        return true;
    }
    ChoiceButton(size_t(m_type))->SetValue(true);
    ChoiceButton(size_t(m_type))->SetFocus();
    return true;
}

bool CDelModeSelectDlg::TransferDataFromWindow()
{
    for (size_t i = 0; i < ChoiceCount(); ++i)
        if (ChoiceButton(i)->GetValue())
            m_type = int(i);
    return true;
}
