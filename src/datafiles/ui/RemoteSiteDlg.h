#pragma once
// The dialog in which the user names a file on an FTP or HTTP site (site, login, folder, file
// name), browsing the folders of an FTP site; it fills a remote-file record and remembers the
// sites used. Also the automatic synchronisation question of a workgroup Syncbase.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Time.h"

class CFtpConnection;
class CRemoteConnection;
class CRemoteFile;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CFileFromRemoteSiteDlg : public wxDialog
{
public:
    enum {
        IDD = 23071, IDC_CONNECT = 1129, IDC_SERVER = 1333, IDC_DIRECTORY = 23047, IDC_FILE_NAME = 1030,
        IDC_PASSWORD = 1022, IDC_USER = 1010, IDC_PORT = 1343, IDC_PASSIVE = 1692, IDC_ANONYMOUS = 1036,
        IDC_SAVE_PASSWORD = 1032, IDC_FTP_SITE = 1335, IDC_HTTP_SITE = 1336, IDC_LIST = 1394, IDC_STATUS = 1334,
        IDC_EXPLAIN1 = 1656, IDC_EXPLAIN2 = 1657
    };

    explicit CFileFromRemoteSiteDlg(wxWindow* parent);
    ~CFileFromRemoteSiteDlg() override;

    // The record the dialog reads and, after OK, fills; an anonymous one loses user and password.
    void SetRemoteFile(CRemoteFile* record);
    // True for OK: the record then holds the chosen address and login, m_bConfirmed set.
    bool DoModal();

    bool m_bSaveMode = false;
    bool m_bFtpOnly = false;
    std::string m_strDefaultExt;
    std::string m_strTitle;

    // Tests: called once the dialog is on screen; and the steps a user's clicks take.
    static void SetShowHook(std::function<void(CFileFromRemoteSiteDlg&)> hook);
    void OnConnect();
    bool OnOk();
    void OnServerChanged();
    void OnAnonymous();
    void ActivateListItem(long item);
    bool IsConnected() const { return m_pConnection != nullptr; }
    wxListCtrl* GetList() const { return m_ctlList; }
    wxComboBox* GetServerBox() const { return m_ctlServer; }

private:
    void BuildControls();
    void ReadControls();
    void ShowValues();
    void ApplyAnonymousRule();
    void ApplySiteKind();
    void ApplySite(const CRemoteConnection* site);
    void RememberConnection();
    void FillServerBox();
    void FillList();
    void ChangeFolder(const std::string& folder);
    void SetStatus(const std::string& text);

    CRemoteFile* m_pRemoteFile = nullptr;
    std::unique_ptr<CFtpConnection> m_pConnection;
    std::string m_strServer, m_strDirectory, m_strFileName, m_strPassword, m_strUserID;
    int m_nPort = 21;
    bool m_bPassiveMode = false;
    bool m_bAnonymousLogin = true;
    bool m_bSavePassword = false;
    int m_nSiteKind = 0;
    bool m_fillingServerBox = false;

    wxButton* m_btnConnect = nullptr;
    wxComboBox* m_ctlServer = nullptr;
    wxTextCtrl* m_directory = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxCheckBox* m_btnPassive = nullptr;
    wxCheckBox* m_btnAnonymous = nullptr;
    wxCheckBox* m_btnSavePassword = nullptr;
    wxRadioButton* m_ftpSite = nullptr;
    wxRadioButton* m_httpSite = nullptr;
    wxListCtrl* m_ctlList = nullptr;
    wxStaticText* m_status = nullptr;
    std::unique_ptr<wxImageList> m_imageList;
};

// "Workgroup Synchronization": now, or in a number of minutes; nobody answering within 30
// seconds means now.
class CRemoteSyncConfirmation : public wxDialog
{
public:
    enum { IDD = 23114, IDC_TEXT = 343, IDC_NOW = 1189, IDC_LATER = 1190, IDC_MINUTES = 1001 };

    CRemoteSyncConfirmation(wxWindow* parent, const std::string& name, const std::string& location, int minutes);
    // wxID_OK or wxID_CANCEL (Escape, the close box).
    int DoModal();

    int m_nChoice = 0; // 0 now, 1 later
    int m_nMinutes = 5;
    bool m_bTimerRunning = false;

    static void SetShowHook(std::function<void(CRemoteSyncConfirmation&)> hook);
    // How long the question waits for an answer (ms); tests shorten it.
    static void SetAnswerTimeout(int milliseconds);
    void Choose(int choice);

private:
    wxTimer m_timer;
    wxRadioButton* m_now = nullptr;
    wxRadioButton* m_later = nullptr;
    wxTextCtrl* m_minutes = nullptr;
};

// The question before an automatic synchronisation: true to run now; false postponed, with
// nextSync set to now plus the minutes chosen (offered again next time in this run).
bool AskSyncNow(const std::string& name, const std::string& location, CTime& nextSync);
