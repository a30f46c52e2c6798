#include "email/ui/AskDeliveryConfirmationDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxText.h"

CAskDeliveryConfirmationDlg::CAskDeliveryConfirmationDlg(wxWindow* parent,
                                                         const CDeliveryConfirmationQuestion& question)
    : wxDialog(parent, IDD, "Confirm Delivery")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, IDC_QUESTION, CodePageToWx(question.text)), 0, wxALL, 12);
    auto* answers = new wxBoxSizer(wxHORIZONTAL);
    auto* send = new wxButton(this, wxID_OK, "&Send");
    send->SetDefault();
    answers->Add(send, 0, wxRIGHT, 6);
    answers->Add(new wxButton(this, wxID_CANCEL, "Don't Send"), 0);
    column->Add(answers, 0, wxLEFT | wxRIGHT | wxALIGN_RIGHT, 12);
    auto* always = new wxButton(this, IDC_ALWAYS, "&Always send confirmation to this sender");
    auto* never = new wxButton(this, IDC_NEVER, "N&ever send confirmation to this sender");
    column->Add(always, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 12);
    column->Add(never, 0, wxALL | wxEXPAND, 12);
    // Without a delivery or filter there is nothing to keep the rule in.
    always->Enable(!question.noTarget);
    never->Enable(!question.noTarget);
    Bind(wxEVT_BUTTON, &CAskDeliveryConfirmationDlg::OnAlways, this, IDC_ALWAYS);
    Bind(wxEVT_BUTTON, &CAskDeliveryConfirmationDlg::OnNever, this, IDC_NEVER);
    SetSizerAndFit(column);
    CentreOnParent();
}

void CAskDeliveryConfirmationDlg::OnAlways(wxCommandEvent&)
{
    m_remember = true;
    EndModal(wxID_OK);
}

void CAskDeliveryConfirmationDlg::OnNever(wxCommandEvent&)
{
    m_remember = true;
    EndModal(wxID_CANCEL);
}

ConfirmationAnswer CAskDeliveryConfirmationDlg::GetAnswer(int result) const
{
    const bool send = result == wxID_OK;
    if (m_remember)
        return send ? ConfirmationAnswer::AlwaysSend : ConfirmationAnswer::NeverSend;
    return send ? ConfirmationAnswer::Send : ConfirmationAnswer::DontSend;
}

ConfirmationAnswer RunAskDeliveryConfirmationDlg(const CDeliveryConfirmationQuestion& question)
{
    CAskDeliveryConfirmationDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, question);
    return dialog.GetAnswer(dialog.ShowModal());
}
