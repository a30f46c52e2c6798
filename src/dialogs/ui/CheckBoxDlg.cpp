/*
 * Shows a modal warning with a check box and hands back both which button ended it and how the box
 * stood. RunCheckBoxDlg builds the dialog on the stack, waits in ShowModal, then copies the state
 * that OnButton stored. The yesNo flag changes only the button texts, so Yes still ends as wxID_OK
 * and No as wxID_CANCEL.
 */
#include "dialogs/ui/CheckBoxDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

CCheckBoxDlg::CCheckBoxDlg(wxWindow* parent, const std::string& message, bool checked, bool yesNo)
    : wxDialog(parent, IDD, "Korvane"), m_checked(checked)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    auto* text = new wxStaticText(this, IDC_MESSAGE, CodePageToWx(message));
    text->Wrap(420);
    row->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    column->Add(row, 1, wxEXPAND);
    m_box = new wxCheckBox(this, IDC_DONT_SHOW, "Don't show this dialog again");
    m_box->SetValue(checked);
    column->Add(m_box, 0, wxLEFT | wxRIGHT, 16);
    COkCancelRow buttons;
    if (yesNo) {
        buttons.okText = "Yes";
        buttons.cancelText = "No";
    }
    column->Add(NewOkCancelRow(this, buttons), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(column);
    Bind(wxEVT_BUTTON, &CCheckBoxDlg::OnButton, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CCheckBoxDlg::OnButton, this, wxID_CANCEL);
    CentreOnParent();
}

void CCheckBoxDlg::OnButton(wxCommandEvent& event)
{
    // The state is stored before EndModal, since RunCheckBoxDlg reads it right after ShowModal
    // returns. Both buttons come here, so a tick counts even with No or Cancel.
    m_checked = m_box->GetValue();
    EndModal(event.GetId());
}

CCheckBoxAnswer RunCheckBoxDlg(const std::string& message, bool checked, bool yesNo)
{
    CCheckBoxDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, message, checked, yesNo);
    CCheckBoxAnswer answer;
    answer.ok = dialog.ShowModal() == wxID_OK;
    answer.checked = dialog.IsChecked();
    return answer;
}
