#include "grid/ui/DelModeSelectDlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"

CDelModeSelectDlg::CDelModeSelectDlg(int type, int databaseKind, wxWindow* parent)
    : wxDialog(parent, IDD, "Delete"), m_type(type), m_databaseKind(databaseKind), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    auto* box = new wxStaticBox(this, wxID_ANY, "Delete");
    auto* choices = new wxStaticBoxSizer(box, wxVERTICAL);
    // In the order of the types.
    const int ids[4] = {IDC_RECORDS, IDC_FIELDS, IDC_GRID, IDC_CLEAR};
    const char* const texts[4] = {"&Record(s)", "&Field(s)", "&Grid", "C&lear cell(s)"};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new wxRadioButton(box, ids[i], texts[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        choices->Add(m_buttons[i], 0, wxALL, 4);
    }
    if (databaseKind == 40)
        m_buttons[TYPE_FIELDS]->Disable();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, IDC_OK, "&OK");
    ok->SetDefault();
    SetAffirmativeId(IDC_OK);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    buttons->Add(help);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(choices, 0, wxALL | wxEXPAND, 10);
    all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

CDelModeSelectDlg::~CDelModeSelectDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

bool CDelModeSelectDlg::TransferDataToWindow()
{
    if (m_type < 0 || m_type > 3) {
        ASSERT_FAILED();
        return true;
    }
    m_buttons[m_type]->SetValue(true);
    m_buttons[m_type]->SetFocus();
    return true;
}

bool CDelModeSelectDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i]->GetValue())
            m_type = i;
    return true;
}
