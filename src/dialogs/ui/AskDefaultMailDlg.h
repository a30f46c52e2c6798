#pragma once
// "Set Korvane as default e-mail program": Yes or No, and "Don't ask me again", which counts
// whichever button is pressed.

#include <wx/dialog.h>

class wxCheckBox;

class CAskForDefaultEMailHandlerDlg : public wxDialog
{
public:
    enum { IDD = 1344, IDC_ICON = 1342, IDC_TEXT = 343, IDC_DONT_ASK = 1343 };
    static constexpr int kHelpTopic = 209;

    CAskForDefaultEMailHandlerDlg(wxWindow* parent, bool dontAskAgain);
    // The box as it was when Yes or No closed the dialog.
    bool DontAskAgain() const { return m_dontAskAgain; }

private:
    void OnAnswer(wxCommandEvent& event);

    wxCheckBox* m_box;
    bool m_dontAskAgain;
};

struct CDefaultMailAnswer {
    bool yes = false;
    bool dontAskAgain = false;
};

// Runs the question over the program's window (user-interface thread).
CDefaultMailAnswer AskForDefaultEMailProgram();
