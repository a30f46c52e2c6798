#pragma once
// The dialog in which the user gives a data file its password: entered twice, masked, letters
// turned into capitals as they are typed.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CEncryptorDlg : public wxDialog
{
public:
    enum { IDD = 1158, IDC_PASSWORD = 332, IDC_CONFIRM = 334, kHelpTopic = 71 };

    explicit CEncryptorDlg(wxWindow* parent);
    ~CEncryptorDlg() override;
    CEncryptorDlg(const CEncryptorDlg&) = delete;
    CEncryptorDlg& operator=(const CEncryptorDlg&) = delete;

    // wxID_OK or wxID_CANCEL; after OK m_password holds the accepted password in capitals.
    int DoModal();
    // Zero-fills both fields in place; the caller copies the password first.
    void WipePasswords();

    std::string m_password;
    std::string m_confirmation;

private:
    void OnOk();
    void RefuseAndRefocus(const char* message);

    wxTextCtrl* m_passwordEdit;
    wxTextCtrl* m_confirmEdit;
};

// Makes the dialog the new-password question of the data file's Encrypt command.
void InstallEncryptorUi();
