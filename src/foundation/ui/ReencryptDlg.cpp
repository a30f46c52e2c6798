#include "foundation/ui/ReencryptDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/ui/DontAskQuestion.h"

CAskForReencryptionDlg::CAskForReencryptionDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Confirm re-encrypting the item")
{
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY,
                                "You are leaving an item which was previously encrypted.\n"
                                "Should Korvane re-encrypt the item?"));
    m_dontAskBox =
        BuildDontAskQuestion(this, texts, wxALL | wxALIGN_CENTER_VERTICAL, IDC_ICON, IDC_DONT_ASK, kHelpTopic);
    FindWindow(wxID_YES)->SetFocus();
}

int CAskForReencryptionDlg::DoModal()
{
    const int result = ShowModal() == wxID_YES ? wxID_YES : wxID_NO;
    m_dontAsk = m_dontAskBox->GetValue();
    return result;
}
