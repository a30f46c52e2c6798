#pragma once
// The password dialog of note encryption: Encrypt asks for the password twice, Decrypt once; both
// offer to keep the password for the rest of the run or permanently.

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CNoteEncDecrDlg : public wxDialog
{
public:
    enum {
        IDD = 130,
        IDC_SAVE_TODAY = 1000,
        IDC_PASSWORD = 1001,
        IDC_CONFIRM = 1002,
        IDC_SAVE_PERMANENTLY = 1003,
        IDC_PGP_ENCRYPT = 1004,
        IDC_PGP_SIGN = 1005,
        IDC_CONFIRM_LABEL = 1190,
        IDC_USE_OWN = 1191,
        IDC_USE_PGP = 1232,
        kHelpTopic = 71,
    };

    CNoteEncDecrDlg(wxWindow* parent, bool encryptMode);
    ~CNoteEncDecrDlg() override;
    CNoteEncDecrDlg(const CNoteEncDecrDlg&) = delete;
    CNoteEncDecrDlg& operator=(const CNoteEncDecrDlg&) = delete;

    // Into both the password and the confirmation field.
    void SetPassword(const std::string& text);
    // The password field in capitals.
    std::string GetPassword() const;
    // wxID_OK or wxID_CANCEL; after OK the fields hold the user's choices.
    int DoModal();

    std::string m_password;
    std::string m_confirmation;
    bool m_pgpEncrypt = false;
    bool m_pgpSign = false;
    bool m_usePgp = false;
    bool m_saveForToday = true;
    bool m_savePermanently = false;
    bool m_encryptMode;

private:
    void InitDialog();
    void UpdatePermanentBox();
    void UpdatePgpState();
    void OnOk();

    wxRadioButton* m_ownRadio;
    wxRadioButton* m_pgpRadio;
    wxTextCtrl* m_passwordEdit;
    wxTextCtrl* m_confirmEdit;
    wxStaticText* m_confirmLabel;
    wxCheckBox* m_todayBox;
    wxCheckBox* m_permanentBox;
    wxCheckBox* m_pgpEncryptBox;
    wxCheckBox* m_pgpSignBox;
};

// Installs the dialog as the note password host, and the dialogs of PGP; called at start-up.
void InstallNoteCipherUi();
