#pragma once
// The two-field dialog that edits a link's label and address.

#include <string>

class wxWindow;

// True on OK, with the fields as typed.
bool RunLinkDialog(wxWindow* parent, const std::string& title, std::string& label, std::string& address);
