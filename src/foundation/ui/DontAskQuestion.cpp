/*
 * Builds the controls, sizers and button handlers of a yes/no question inside a dialog the caller
 * has made, and hands back the check box so that the caller can read it once the dialog has
 * closed.
 */
#include "foundation/ui/DontAskQuestion.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "foundation/HelpTopic.h"

wxCheckBox* BuildDontAskQuestion(wxDialog* dialog, wxSizer* texts, int textFlags, int iconId, int dontAskId,
                                 int helpTopic)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(dialog, iconId, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    // The texts take the share of the row beyond the icon; textFlags says which sides get the
    // border of 10.
    row->Add(texts, 1, textFlags, 10);
    column->Add(row);
    auto* dontAsk = new wxCheckBox(dialog, dontAskId, "&Don't ask me again");
    column->Add(dontAsk, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(dialog, wxID_YES, "&Yes");
    buttons->Add(yes, 0, wxALL, 5);
    buttons->Add(new wxButton(dialog, wxID_NO, "&No"), 0, wxALL, 5);
    buttons->Add(new wxButton(dialog, wxID_HELP, "&Help"), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
    // The fit comes after the last control is added, since it sizes the dialog from what the sizer
    // holds by then.
    dialog->SetSizerAndFit(column);
    yes->SetDefault();
    dialog->SetEscapeId(wxID_NO);
    dialog->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->EndModal(wxID_YES); }, wxID_YES);
    dialog->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->EndModal(wxID_NO); }, wxID_NO);
    // Help leaves the dialog open: this handler does not call EndModal.
    dialog->Bind(wxEVT_BUTTON, [helpTopic](wxCommandEvent&) {
        SetHelpTopic(helpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    dialog->CentreOnParent();
    return dontAsk;
}
