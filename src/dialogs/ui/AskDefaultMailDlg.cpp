/*
 * Asks a yes/no question with a tick box and returns both answers in one struct. Yes and No end in
 * the same handler, which saves the tick before closing, so AskForDefaultEMailProgram can read it
 * once ShowModal has returned.
 */
#include "dialogs/ui/AskDefaultMailDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"

CAskForDefaultEMailHandlerDlg::CAskForDefaultEMailHandlerDlg(wxWindow* parent, bool dontAskAgain)
    : wxDialog(parent, IDD, "Set Korvane as default e-mail program"), m_dontAskAgain(dontAskAgain)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, IDC_ICON, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    row->Add(new wxStaticText(this, IDC_TEXT, "Do you want to set Korvane as your default email program?"), 1,
             wxALL | wxALIGN_CENTER_VERTICAL, 10);
    column->Add(row, 1, wxEXPAND);
    m_box = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
    m_box->SetValue(dontAskAgain);
    column->Add(m_box, 0, wxLEFT | wxRIGHT, 16);
    column->Add(NewOkCancelRow(this, COkCancelRow{.helpId = wxID_HELP, .okText = "&Yes", .cancelText = "&No"}), 0,
                wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(column);
    // No needs this handler as much as Yes does: the dialog's default cancel handling would close
    // it without copying the tick.
    Bind(wxEVT_BUTTON, &CAskForDefaultEMailHandlerDlg::OnAnswer, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CAskForDefaultEMailHandlerDlg::OnAnswer, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    CentreOnParent();
}

void CAskForDefaultEMailHandlerDlg::OnAnswer(wxCommandEvent& event)
{
    m_dontAskAgain = m_box->GetValue();
    // The pressed button's id becomes ShowModal's result, which is how the caller tells Yes from
    // No.
    EndModal(event.GetId());
}

CDefaultMailAnswer AskForDefaultEMailProgram()
{
    CAskForDefaultEMailHandlerDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, false);
    CDefaultMailAnswer answer;
    // The buttons read Yes and No but keep the ids wxID_OK and wxID_CANCEL, so anything except
    // wxID_OK counts as No.
    answer.yes = dialog.ShowModal() == wxID_OK;
    answer.dontAskAgain = dialog.DontAskAgain();
    return answer;
}
