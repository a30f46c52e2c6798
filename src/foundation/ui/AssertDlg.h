#pragma once
// The "Assertion failed:" dialog.

#include <wx/dialog.h>

#include <string>

class CdASSERT : public wxDialog
{
public:
    enum { IDD = 201, IDC_MESSAGE = 410, IDC_ABORT = 375, IDC_IGNORE = 384, IDC_IGNORE_ALL = 394, IDC_STACK = 406 };

    CdASSERT(wxWindow* parent, const std::string& message, bool showStack, const std::string& expression = {});

    std::string m_message;
    bool m_showStack;
    std::string m_expression;

private:
    void OnButton(wxCommandEvent& event);
};

// Makes failed assertions show CdASSERT (on the user-interface thread; other threads wait for it).
void InstallAssertDialog();
