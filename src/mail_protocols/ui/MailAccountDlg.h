#pragma once
// The dialogs that edit one mail account: the account dialog ("E-mail Account"), its advanced
// options and the signature dialog. They work on a copy of the account's fields; the account
// changes only when the account dialog ends with OK.

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "foundation/ui/TipBoxDlg.h"
#include "mail_protocols/MailAccountEditing.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSizer;
class wxSlider;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CEditMailAccountDialog : public wxDialog
{
public:
    enum {
        IDC_ACCOUNT_NAME = 1002, IDC_INCOMING = 1004, IDC_USER = 1005, IDC_PASSWORD = 1006, IDC_REMEMBER = 1007,
        IDC_OUTGOING = 1008, IDC_RECEIVE_ALL = 1010, IDC_REPLY_TO = 1014, IDC_ADDRESS = 1015, IDC_NAME = 1012,
        IDC_CONNECTION = 1206, IDC_AUTO_CHECK = 1214, IDC_MINUTES = 1215, IDC_WAIT = 1236, IDC_NO_CONNECTION = 1315,
        IDC_PROTOCOL = 1334, IDC_ADVANCED = 1209, IDC_SIGNATURE = 1210, IDC_HELP = 9,
        IDC_INCOMING_GROUP = 1211, IDC_PASSWORD_LABEL = 1212, IDC_PASSWORD_NOTE = 1213, IDC_WAIT_NOTE = 1237,
        IDC_STORE_NOTE = 1217,
    };

    CEditMailAccountDialog(wxWindow* parent, const CMailAccountDialogData& data,
                           std::vector<const CMailAccount*> accounts, const CMailAccount* edited);

    CMailAccountDialogData& Data() { return m_data; }
    // The controls into the working copy, with the protocol's port rule; false (after the
    // framework's message) when a number is wrong.
    bool ReadFields();
    void ShowFields();

private:
    void AddIdentityRows(wxSizer* all);
    void AddConnectionBox(wxSizer* all);
    void AddIncomingBox(wxSizer* all);
    // The outgoing server and the checking of mail.
    void AddOutgoingAndChecking(wxSizer* all);
    void AddButtonRow(wxSizer* all);
    void FillConnections();
    void BindControls();
    void ApplyConnectionRule();
    void ApplyProtocolCaption();
    void ApplyPasswordRule();
    void OnRemember();
    void OnAdvanced();
    void OnSignature();
    void OnOk();

    CMailAccountDialogData m_data;
    std::vector<const CMailAccount*> m_accounts;
    const CMailAccount* m_edited;
    wxTextCtrl *m_accountName, *m_name, *m_address, *m_replyTo, *m_incoming, *m_user, *m_password, *m_outgoing,
        *m_minutes;
    wxChoice *m_connection, *m_protocol;
    wxCheckBox *m_wait, *m_remember, *m_receiveAll, *m_autoCheck, *m_noConnection;
    wxStaticBox* m_incomingGroup;
};

class CEditMailAccountAdvancedDialog : public CTipBoxDlg
{
public:
    enum {
        IDC_LEAVE = 1244, IDC_REMOVE = 1548, IDC_DAYS = 1549, IDC_SPA = 1247, IDC_INCOMING_SSL = 1544,
        IDC_NO_AUTH = 1303, IDC_POP3_BEFORE = 1304, IDC_INCOMING_LOGIN = 1305, IDC_LOGIN_WITH = 1191,
        IDC_SMTP_USER = 1306, IDC_SMTP_PASSWORD = 1307, IDC_SMTP_REMEMBER = 1308, IDC_SMTP_SPA = 1248,
        IDC_OUTGOING_SSL = 1545, IDC_INCOMING_REQUIRE_TLS = 1546, IDC_OUTGOING_REQUIRE_TLS = 1547, IDC_INCOMING_PORT = 1238, IDC_OUTGOING_PORT = 1237, IDC_SET_DEFAULT = 1129,
        IDC_TIMEOUT = 1239, IDC_SECONDS = 1240, IDC_KEEP = 1716, IDC_KEEP_COUNT = 1717, IDC_HELP = 9,
        IDC_INCOMING_GROUP = 1241, IDC_INCOMING_PORT_LABEL = 1242,
    };

    CEditMailAccountAdvancedDialog(wxWindow* parent, CMailAccountDialogData& data);

protected:
    void SetupTips() override;

private:
    void AddIncomingOptions(wxSizer* all);
    void AddOutgoingOptions(wxSizer* all);
    void AddPortsAndTimeout(wxSizer* all);
    void AddKeepAndTipRows(wxSizer* all);
    void BindControls();
    void ApplyEnabling();
    void OnSecureIncoming();
    void OnOk();

    CMailAccountDialogData& m_data; // the account dialog's working copy
    wxCheckBox *m_leave, *m_remove, *m_spa, *m_incomingSsl, *m_smtpRemember, *m_smtpSpa, *m_outgoingSsl, *m_keep;
    wxCheckBox *m_incomingRequireTls, *m_outgoingRequireTls;
    wxRadioButton* m_auth[4];
    wxTextCtrl *m_days, *m_smtpUser, *m_smtpPassword, *m_incomingPort, *m_outgoingPort, *m_keepCount;
    wxSlider* m_timeout;
    wxStaticText* m_seconds;
};

class CEditMailAccountSignatureDialog : public wxDialog
{
public:
    enum { IDC_BEFORE = 1215, IDC_AFTER = 1004, IDC_HELP = 9 };
    CEditMailAccountSignatureDialog(wxWindow* parent, const std::string& before, const std::string& after);
    std::string GetBefore() const;
    std::string GetAfter() const;

private:
    wxTextCtrl *m_before, *m_after;
};

// Edits the account in the account dialog against the accounts of the list (for unique names);
// the account takes the result only on OK. Answers wxID_OK or wxID_CANCEL.
int EditMailAccountInDialog(CMailAccount& account, const std::vector<const CMailAccount*>& accounts,
                            wxWindow* parent);
