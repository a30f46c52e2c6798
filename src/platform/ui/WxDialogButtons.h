#pragma once
// The OK and Cancel row at the foot of a dialog, OK the default button.

#include <wx/button.h>
#include <wx/sizer.h>

inline wxSizer* NewOkCancelRow(wxWindow* dialog)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dialog, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    return buttons;
}
