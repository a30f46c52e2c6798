#pragma once
// The OK and Cancel row at the foot of a dialog, OK the default button; with a help id, a
// "&Help" button of that id follows.

#include <wx/button.h>
#include <wx/sizer.h>

inline wxSizer* NewOkCancelRow(wxWindow* dialog, wxWindowID helpId = wxID_NONE)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    if (helpId != wxID_NONE)
        buttons->Add(new wxButton(dialog, helpId, "&Help"), 0, wxALL, 4);
    return buttons;
}
