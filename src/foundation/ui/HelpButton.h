#pragma once
// The "&Help" button of the printing dialogs: it shows the dialog's help topic.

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
