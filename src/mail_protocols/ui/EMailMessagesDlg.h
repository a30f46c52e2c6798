#pragma once
// The choice list "Confirm loading of messages": the new messages on a server, each marked for
// download, skip or removal, and the handshake with the waiting receive thread. The dialog is
// modeless; its end answers the thread's CAskEMailListInfo (the thread and the dialog share it,
// so that either may let go first).

#include <wx/dialog.h>

#include <memory>

#include "mail_protocols/MailReceive.h"

class wxListCtrl;

class CEMailMessagesDialog : public wxDialog
{
public:
    enum {
        IDD = 23107,
        IDC_LIST = 1001,
        IDC_DOWNLOAD = 1002,
        IDC_SKIP = 1003,
        IDC_REMOVE = 1004,
        IDC_ADVISE = 1694,
        IDC_ACCEPT = 1695
    };

    CEMailMessagesDialog(wxWindow* parent, std::shared_ptr<CAskEMailListInfo> info);
    ~CEMailMessagesDialog() override;

    // Ends the dialog: with accept the entries' actions go back as chosen, else the list is
    // cancelled. The window goes.
    void End(bool accept);
    // The actions as they stand (1 download, 0 skip, 2 remove).
    const CEMInfoList& GetList() const { return m_list; }
    // Sets the action of the selected entries, as the three buttons do.
    void MarkSelected(int action);
    wxListCtrl* GetListCtrl() const { return m_listCtrl; }
    // Advise (shown while e-mail filters are in use): what the filters and Deliveries would do
    // with each line the user did not decide; then Accept shows.
    void Advise();
    // Accept: every line not decided takes its advice (removal, else download); all are decided.
    void AcceptAdvice();

private:
    void FillRow(long row);

    std::shared_ptr<CAskEMailListInfo> m_info;
    CEMInfoList m_list;
    wxListCtrl* m_listCtrl = nullptr;
    wxWindow* m_accept = nullptr;
    bool m_advised = false;
    bool m_ended = false;
};

// The KVM_ASK_EMAIL_LIST handler: shows the dialog for info and returns (user-interface thread).
void ShowEMailMessagesList(const std::shared_ptr<CAskEMailListInfo>& info);
// The open dialog, or null.
CEMailMessagesDialog* GetOpenEMailList();
// Ends the open dialog as cancelled (a transfer aborted, the main window closing).
void EndOpenEMailList();
// "Download", "Skip" or "Remove" for an action; the size as "%d K" or "%d bytes".
std::string EMailActionText(int action);
std::string EMailSizeText(uint32_t size);
