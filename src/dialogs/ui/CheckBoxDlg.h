#pragma once
// A warning with the box "Don't show this dialog again": OK and Cancel, or Yes and No, and
// either button takes the box's state with it.

#include <string>

#include <wx/dialog.h>

class wxCheckBox;

class CCheckBoxDlg : public wxDialog
{
public:
    enum { IDD = 1348, IDC_MESSAGE = 410, IDC_DONT_SHOW = 1345 };

    CCheckBoxDlg(wxWindow* parent, const std::string& message, bool checked, bool yesNo);
    // The box as it was when a button closed the dialog.
    bool IsChecked() const { return m_checked; }

private:
    void OnButton(wxCommandEvent& event);

    wxCheckBox* m_box;
    bool m_checked;
};

struct CCheckBoxAnswer {
    bool ok = false; // OK or Yes
    bool checked = false;
};

// Runs the dialog over the program's window (user-interface thread).
CCheckBoxAnswer RunCheckBoxDlg(const std::string& message, bool checked, bool yesNo);
