#include "dialogs/ui/ButtonsDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ToolbarButtons.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

CButtonsDlg::CButtonsDlg(wxWindow* parent, const std::vector<int>& offered)
    : CFixPosDialog(parent, IDD, "Insert Button", "CButtonsDlg"), m_offered(offered)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "A&vailable Buttons"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_list = new wxListBox(this, IDC_BUTTONS, wxDefaultPosition, wxSize(240, 220), 0, nullptr, wxLB_SINGLE);
    for (int index : m_offered)
        m_list->Append(CodePageToWx(GetToolbarButton(index).name));
    if (!m_offered.empty())
        m_list->SetSelection(0);
    column->Add(m_list, 1, wxEXPAND | wxALL, 10);
    column->Add(NewOkCancelRow(this, IDC_HELP), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 6);
    SetSizerAndFit(column);
    FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    FindWindow(IDC_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    m_list->SetFocus();
    CentreOnParent();
}

void CButtonsDlg::OnOk()
{
    const int row = m_list->GetSelection();
    if (row == wxNOT_FOUND || row >= static_cast<int>(m_offered.size()))
        return;
    m_button = m_offered[static_cast<std::size_t>(row)];
    EndModal(wxID_OK);
}

int ChooseToolbarButton(wxWindow* parent, const std::vector<int>& offered)
{
    CButtonsDlg dialog(parent, offered);
    return dialog.DoModal() == wxID_OK ? dialog.m_button : -1;
}
