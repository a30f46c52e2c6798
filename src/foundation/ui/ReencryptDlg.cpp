#include "foundation/ui/ReencryptDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "foundation/HelpTopic.h"

CAskForReencryptionDlg::CAskForReencryptionDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Confirm re-encrypting the item")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, IDC_ICON, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    row->Add(new wxStaticText(this, wxID_ANY,
                              "You are leaving an item which was previously encrypted.\n"
                              "Should Korvane re-encrypt the item?"),
             1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    column->Add(row);
    m_dontAskBox = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
    column->Add(m_dontAskBox, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, wxID_YES, "&Yes");
    buttons->Add(yes, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_NO, "&No"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(column);
    yes->SetDefault();
    yes->SetFocus();
    SetEscapeId(wxID_NO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_YES); }, wxID_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    CentreOnParent();
}

int CAskForReencryptionDlg::DoModal()
{
    const int result = ShowModal() == wxID_YES ? wxID_YES : wxID_NO;
    m_dontAsk = m_dontAskBox->GetValue();
    return result;
}
