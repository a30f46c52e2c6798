#pragma once
// The "&Help" button of a dialog: it shows the dialog's help topic.

#include <wx/button.h>
#include <wx/sizer.h>

#include "foundation/HelpTopic.h"

inline void BindHelpButton(wxWindow* help, int topic)
{
    help->Bind(wxEVT_BUTTON, [topic](wxCommandEvent&) {
        SetHelpTopic(topic);
        ShowHelpTopic();
    });
}

inline void AddHelpButton(wxWindow* dialog, wxSizer* row, wxWindowID id, int topic)
{
    auto* help = new wxButton(dialog, id, "&Help");
    BindHelpButton(help, topic);
    row->Add(help);
}

// OK (the default), Cancel and Help, 6 pixels apart.
inline wxSizer* NewOkCancelHelpRow(wxWindow* dialog, int topic)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dialog, wxID_OK, "&OK");
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 6);
    row->Add(new wxButton(dialog, wxID_CANCEL, "&Cancel"), 0, wxRIGHT, 6);
    AddHelpButton(dialog, row, wxID_HELP, topic);
    return row;
}
