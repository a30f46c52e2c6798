/*
 * Asks whether to send a crash report and collects a description of what happened. The constructor
 * builds the texts, the edit field and the Yes and No buttons; ShowModal runs the dialog and
 * reduces its result to one of two answers.
 */
#include "foundation/ui/CrashReportDlg.h"

#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CAskForCrashReportDlg::CAskForCrashReportDlg(wxWindow* parent) : wxDialog(parent, IDD, "Korvane")
{
    static const char* const kTexts[] = {
        "Send crash report e-mail to Quellmark Tech Support?",
        "(not necessary if you had a power failure).",
        "Please, do not send crash report if the crash occured because of the improper operation of other software",
        "This e-mail contains information that will help the developers\n  correct a problem that led to a significant error.",
        "Please, provide a short description of the problem that occurred,",
        "and what command you last used:",
    };
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (const char* text : kTexts)
        top->Add(new wxStaticText(this, wxID_ANY, text), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    m_edit = new wxTextCtrl(this, IDC_DESCRIPTION, wxEmptyString, wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE);
    // Proportion 1 gives the edit field any spare height; the other rows keep theirs.
    top->Add(m_edit, 1, wxALL | wxEXPAND, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, IDC_YES, "Yes");
    buttons->Add(yes, 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_NO, "No"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTRE);
    SetSizerAndFit(top);
    yes->SetDefault();
    // Escape or closing the window counts as No, so a report needs an explicit Yes.
    SetEscapeId(IDC_NO);
    SetAffirmativeId(IDC_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { EndModal(e.GetId()); }, IDC_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { EndModal(e.GetId()); }, IDC_NO);
    CentreOnScreen();
}

int CAskForCrashReportDlg::ShowModal()
{
    // The edit control outlives the modal loop, so its text can still be read here. On No,
    // m_description keeps its former value.
    int answer = wxDialog::ShowModal();
    if (answer == IDC_YES)
        m_description = WxToCodePage(m_edit->GetValue());
    return answer == IDC_YES ? IDC_YES : IDC_NO;
}
