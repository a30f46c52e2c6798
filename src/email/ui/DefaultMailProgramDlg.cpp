#include "email/ui/DefaultMailProgramDlg.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "foundation/HelpTopic.h"

CDefaultMailProgramDlg::CDefaultMailProgramDlg(wxWindow* parent, const CDefaultProgramTexts& texts)
    : wxDialog(parent, wxID_ANY, texts.caption)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* question = new wxBoxSizer(wxHORIZONTAL);
    question->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                  wxRIGHT, 12);
    question->Add(new wxStaticText(this, wxID_ANY, texts.question), 0,
                  wxALIGN_CENTER_VERTICAL);
    column->Add(question, 0, wxALL, 12);
    m_dontAsk = new wxCheckBox(this, IDC_DONT_ASK, "&Don't ask me again");
    column->Add(m_dontAsk, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, wxID_OK, "&Yes");
    yes->SetDefault();
    buttons->Add(yes, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&No"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [topic = texts.helpTopic](wxCommandEvent&) {
        SetHelpTopic(topic);
        ShowHelpTopic();
    });
    buttons->Add(help, 0);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    SetSizerAndFit(column);
    CentreOnParent();
}

bool CDefaultMailProgramDlg::DontAskAgain() const { return m_dontAsk->GetValue(); }

bool RunDefaultMailProgramDlg(bool& dontAsk, const CDefaultProgramTexts& texts)
{
    CDefaultMailProgramDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, texts);
    const bool ok = dialog.ShowModal() == wxID_OK;
    dontAsk = dialog.DontAskAgain();
    return ok;
}
