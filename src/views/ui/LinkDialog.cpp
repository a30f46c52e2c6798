/*
 * Shows a modal dialog built on the stack, fills its two boxes from the caller's strings and
 * copies them back only after OK. Text is converted from the program's code page to wxString on
 * the way in and back again on the way out.
 */
#include "views/ui/LinkDialog.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/WxText.h"

bool RunLinkDialog(wxWindow* parent, const std::string& title, std::string& label, std::string& address)
{
    wxDialog dialog(parent, wxID_ANY, CodePageToWx(title));
    auto* fields = new wxFlexGridSizer(2, 5, 5);
    fields->AddGrowableCol(1);
    auto* labelBox = new wxTextCtrl(&dialog, wxID_ANY, CodePageToWx(label), wxDefaultPosition, wxSize(320, -1));
    auto* addressBox = new wxTextCtrl(&dialog, wxID_ANY, CodePageToWx(address), wxDefaultPosition, wxSize(320, -1));
    fields->Add(new wxStaticText(&dialog, wxID_ANY, "Label:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(labelBox, 1, wxEXPAND);
    fields->Add(new wxStaticText(&dialog, wxID_ANY, "Address:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(addressBox, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 1, wxEXPAND | wxALL, 10);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    dialog.SetSizerAndFit(top);
    labelBox->SetFocus();
    // Any other ending, such as Cancel or Escape, leaves label and address as the caller passed
    // them, so the caller needs no copies to restore.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    label = WxToCodePage(labelBox->GetValue());
    address = WxToCodePage(addressBox->GetValue());
    return true;
}
