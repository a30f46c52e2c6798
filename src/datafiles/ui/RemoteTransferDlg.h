#pragma once
// The windows of remote transfers: the progress dialog of a running request, the login prompt
// ("Authentication") and the identification name prompt, and the transfer host that runs
// requests behind the progress dialog.

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

#include "datafiles/RemoteTransfer.h"

class wxButton;
class wxCheckBox;
class wxGauge;
class wxTextCtrl;
class CTransferProgressRelay;

class CFileTransfProgress : public wxDialog
{
public:
    enum { IDD = 1345, IDC_STATUS = 147, IDC_PROGRESS = 1342, IDC_ERROR_OK = 1129 };

    // A modeless dialog stays hidden until an error and deletes itself when it closes.
    CFileTransfProgress(CRemoteFileRequest& request, bool modal, wxWindow* parent = nullptr);
    ~CFileTransfProgress() override;

    // Starts the worker; false when it could not start (the dialog then shows the error).
    bool StartTransfer();
    int RunModal();

    void OnProgress(TransferProgressCode code, int64_t number, const std::string& text);
    void OnWorkerDone(bool succeeded);
    // "Cancel", and the error state's "OK".
    void OnCancel();
    void OnErrorOk();

    std::string GetCaption() const;
    std::string GetStatusText() const;
    bool IsErrorState() const;
    int64_t GetDone() const { return m_nDone; }

    // How long Cancel waits for the worker to stop (ms); tests shorten it.
    static void SetCancelWaitLimit(uint32_t milliseconds);
    // Tests: the main window's end of a modeless transfer (default: the transfer host's).
    static void SetFinishedHook(std::function<void(CRemoteFileRequest*, bool)> hook);

private:
    void ShowError(const std::string& text);
    void Finish(bool ok);
    void UpdateCaption();

    CRemoteFileRequest* m_pRequest;
    std::shared_ptr<CTransferProgressRelay> m_relay;
    wxTextCtrl* m_status = nullptr;
    wxGauge* m_ctlProgress = nullptr;
    wxButton* m_cancel = nullptr;
    wxButton* m_errorOk = nullptr;
    int64_t m_nDone = 0;
    bool m_bModal;
    int64_t m_nTotal = 0;
    std::string m_strCaptionTail;
    bool m_finished = false;
};

// "Authentication": the user name and password of a site; remember -1 hides its box.
class CAuthenticationDialog : public wxDialog
{
public:
    enum { IDD = 1197, IDC_TEXT = 343, IDC_PASSWORD = 1210, IDC_USER = 1211, IDC_REMEMBER = 1212 };
    CAuthenticationDialog(wxWindow* parent, const std::string& user, int32_t remember);
    ~CAuthenticationDialog() override;
    // True for "&OK" with the values.
    bool Ask(std::string& user, std::string& password, int32_t& remember);

private:
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxCheckBox* m_remember = nullptr;
};

// "Specify Identification Name".
class CIDForRemoteAccess : public wxDialog
{
public:
    enum { IDD = 1343, IDC_NAME = 1001 };
    CIDForRemoteAccess(wxWindow* parent, const std::string& name);
    bool Ask(std::string& name);

private:
    wxTextCtrl* m_name = nullptr;
};

// Runs requests behind the progress dialog; the application derives its own for the settings
// and the main window's handlers.
class CRemoteTransferUiHost : public IRemoteTransferHost
{
public:
    bool RunModalTransfer(CRemoteFileRequest& request) override;
    bool StartBackgroundTransfer(CRemoteFileRequest& request) override;
    bool AskLogin(std::string& user, std::string& password, int32_t& remember) override;
};

// The "&Help" button of the remote-file dialogs, which open help at their topic.
class wxSizer;
constexpr int kRemoteHelpTopic = 173;
void AddRemoteHelpButton(wxWindow* dialog, wxSizer* buttons);

// The identification name prompt for the lock files (user-interface thread).
bool AskIdentificationName(std::string& name);
