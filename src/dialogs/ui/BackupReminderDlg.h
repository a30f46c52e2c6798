#pragma once
// The backup reminder of the start-up: "Yes", "Remind me in" a number of days, or never again.

#include <wx/dialog.h>

class wxRadioButton;
class wxSpinCtrl;

class CBackupReminderDlg : public wxDialog
{
public:
    enum { IDD = 1567, IDC_YES = 1339, IDC_REMIND_IN = 1340, IDC_NEVER = 1341, IDC_DAYS = 1585 };

    // choice: 0 "Yes", 1 "Remind me in", 2 "Don't show this message again".
    CBackupReminderDlg(wxWindow* parent, int choice, int days);

    int m_choice;
    int m_days;

private:
    bool TransferDataFromWindow() override;

    wxRadioButton* m_radios[3];
    wxSpinCtrl* m_daysEdit;
};

// Shows the reminder modally; true with the choice and days after OK.
bool ShowBackupReminderDialog(int& choice, int& days);
