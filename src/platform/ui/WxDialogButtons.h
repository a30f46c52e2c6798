#pragma once
// The OK and Cancel row at the foot of a dialog, OK the default button; with a help id, a
// "&Help" button of that id follows.

#include <wx/button.h>
#include <wx/sizer.h>

struct COkCancelRow
{
    wxWindowID okId = wxID_OK;
    wxWindowID helpId = wxID_NONE;
    // "&OK" and "&Cancel" in place of "OK" and "Cancel".
    bool mnemonics = false;
};

inline wxSizer* NewOkCancelRow(wxWindow* dialog, const COkCancelRow& row)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dialog, row.okId, row.mnemonics ? "&OK" : "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(dialog, wxID_CANCEL, row.mnemonics ? "&Cancel" : "Cancel"), 0, wxALL, 4);
    if (row.helpId != wxID_NONE)
        buttons->Add(new wxButton(dialog, row.helpId, "&Help"), 0, wxALL, 4);
    return buttons;
}

inline wxSizer* NewOkCancelRow(wxWindow* dialog, wxWindowID helpId = wxID_NONE)
{
    return NewOkCancelRow(dialog, COkCancelRow{.helpId = helpId});
}
