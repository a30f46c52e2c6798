#pragma once
// The OK and Cancel row at the foot of a dialog, OK the default button; with a help id, a
// "&Help" button of that id follows. A dialog with buttons of its own adds them to the row.

#include <wx/button.h>
#include <wx/sizer.h>

struct COkCancelRow
{
    wxWindowID okId = wxID_OK;
    wxWindowID cancelId = wxID_CANCEL;
    wxWindowID helpId = wxID_NONE;
    const char* okText = "OK";
    const char* cancelText = "Cancel";
    bool okDefault = true;
};

inline wxBoxSizer* NewOkCancelRow(wxWindow* dialog, const COkCancelRow& row)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(dialog, row.okId, row.okText);
    if (row.okDefault)
        ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 4);
    buttons->Add(new wxButton(dialog, row.cancelId, row.cancelText), 0, wxALL, 4);
    if (row.helpId != wxID_NONE)
        buttons->Add(new wxButton(dialog, row.helpId, "&Help"), 0, wxALL, 4);
    return buttons;
}

inline wxBoxSizer* NewOkCancelRow(wxWindow* dialog, wxWindowID helpId = wxID_NONE)
{
    return NewOkCancelRow(dialog, COkCancelRow{.helpId = helpId});
}
