#pragma once
// The "News Account" dialog and its advanced options: they edit a working copy of one news
// account; the account takes the copy only when the dialog ends with OK.

#include <wx/dialog.h>

#include <memory>

#include "deliveries_news/NewsAccount.h"
#include "foundation/ui/TipBoxDlg.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CNewsAccountDlg : public wxDialog
{
public:
    enum {
        IDD = 1291, IDC_ACCOUNT_NAME = 1002, IDC_NAME = 1012, IDC_ADDRESS = 1015, IDC_REPLY = 1014,
        IDC_CONNECTION = 1206, IDC_WAIT = 1236, IDC_WAIT_NOTE = 1674, IDC_SERVER = 1004, IDC_LOGON = 1016,
        IDC_USER = 1005, IDC_PASSWORD = 1006, IDC_REMEMBER = 1007, IDC_SPA = 1008, IDC_SSL = 1011,
        IDC_GET_ALL = 1010, IDC_AUTO_CHECK = 1214, IDC_MINUTES = 1215, IDC_ADVANCED = 1009, IDC_HELP = 9,
    };

    CNewsAccountDlg(wxWindow* parent, CNewsAccount& account);
    ~CNewsAccountDlg() override;

    CNewsAccount& WorkingCopy() { return *m_copy; }

private:
    // The steps of the constructor, top to bottom.
    void AddIdentityRows(wxSizer* all);
    void AddConnectionBox(wxSizer* all);
    void AddServerBox(wxSizer* all);
    void AddCheckingRows(wxSizer* all);
    void SelectConnection();
    void BindEvents();
    bool ReadFields();
    void ShowFields();
    void UpdateControls();
    void OnAdvanced();
    void OnOk();

    CNewsAccount& m_edited;
    std::unique_ptr<CNewsAccount> m_copy;
    wxTextCtrl *m_accountName, *m_name, *m_address, *m_reply, *m_server, *m_user, *m_password, *m_minutes;
    wxChoice* m_connection;
    wxCheckBox *m_wait, *m_logon, *m_remember, *m_spa, *m_ssl, *m_getAll, *m_autoCheck;
    wxWindow* m_waitNote;
};

class CNewsAccountAdvancedDlg : public CTipBoxDlg
{
public:
    enum { IDD = 1292, IDC_PORT = 1026, IDC_PORT_LABEL = 1349 };

    CNewsAccountAdvancedDlg(wxWindow* parent, int port);
    int GetPort() const { return m_port; }

private:
    void SetupTips() override;
    void OnOk();

    int m_port;
    wxTextCtrl* m_portField;
};

// Runs the account dialog on a copy of the account; true (the account then holds the edited
// values) when it was closed with OK.
bool EditNewsAccount(wxWindow* parent, CNewsAccount& account);
