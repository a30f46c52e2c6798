#include "email/ui/DefaultMailProgramDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDefaultMailProgramDlg::CDefaultMailProgramDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Set Korvane as default e-mail program")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Korvane is not the program that opens e-mail links (mailto:).\n"
                                 "Press OK to make Korvane your default e-mail program."),
                0, wxALL, 12);
    m_dontAsk = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
    column->Add(m_dontAsk, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    SetSizerAndFit(column);
    CentreOnParent();
}

bool CDefaultMailProgramDlg::DontAskAgain() const { return m_dontAsk->GetValue(); }

bool RunDefaultMailProgramDlg(bool& dontAsk)
{
    CDefaultMailProgramDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    const bool ok = dialog.ShowModal() == wxID_OK;
    dontAsk = dialog.DontAskAgain();
    return ok;
}
