#pragma once
// The choice list "Confirm loading of messages": the new messages on a server, each marked for
// download, skip or removal, and the handshake with the waiting receive thread. The dialog is
// modeless; its end answers the thread's CAskEMailListInfo (the thread and the dialog share it,
// so that either may let go first). While it is open the housekeeping timer rests, as it does
// for every open prompt.

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/imaglist.h>

#include <memory>

#include "mail_protocols/EMailChoiceList.h"
#include "mail_protocols/MailReceive.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxMenu;
class wxSizer;
class wxStaticText;

class CEMailMessagesDialog : public wxDialog
{
public:
    enum {
        IDD = 23107,
        IDC_LIST = 1320,
        IDC_HELP = 1129,
        IDC_DOWNLOAD = 1550,
        IDC_SKIP = 1578,
        IDC_REMOVE = 1133,
        IDC_DOWNLOAD_COUNT = 1696,
        IDC_SKIP_COUNT = 1697,
        IDC_DELETE_COUNT = 1698,
        IDC_SELECT_ALL = 1699,
        IDC_ADVISE = 1694,
        IDC_ACCEPT = 1695,
        IDC_LOG_LOCATION = 1717
    };

    CEMailMessagesDialog(wxWindow* parent, std::shared_ptr<CAskEMailListInfo> info);
    ~CEMailMessagesDialog() override;

    // Ends the dialog: with accept the entries' actions go back as chosen, else the list is
    // cancelled. The window goes.
    void End(bool accept);
    const CEMailChoiceList& GetChoiceList() const { return m_choices; }
    wxListCtrl* GetListCtrl() const { return m_listCtrl; }
    // The right-click menu shown last, or null.
    wxMenu* GetPopupMenu() const { return m_popup.get(); }
    // Commands 1493, 1494 and 1495: the action for every selected line.
    void SetAction(int command);
    // Advise (shown while e-mail filters are in use): what the filters and Deliveries would do
    // with each line the user did not decide; then Accept shows.
    void Advise();
    // Accept: every line not decided takes its advice (removal, else download); all are decided.
    void AcceptAdvice();

private:
    void AddMarkButtons(wxSizer* top);
    void AddCounterRow(wxSizer* top);
    wxButton* AddEndButtons(wxSizer* top);
    void BindControls();
    void FillList();
    void FillRow(long row);
    void RepaintRows();
    void UpdateCounts();
    void SelectAll();
    void OnOk();
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(const wxPoint& screen);
    void LowerPause();

    std::shared_ptr<CAskEMailListInfo> m_info;
    CEMailChoiceList m_choices;
    wxListCtrl* m_listCtrl = nullptr;
    wxWindow* m_accept = nullptr;
    wxStaticText* m_counters[3] = {nullptr, nullptr, nullptr}; // download, skip, delete
    wxCheckBox* m_logLocation = nullptr;
    wxImageList m_actionImages;
    wxFont m_normalFont, m_boldFont, m_boldCounterFont;
    std::shared_ptr<wxMenu> m_popup;
    bool m_pauseHeld = false;
    bool m_inPopup = false;
    bool m_ended = false;
};

// The KVM_ASK_EMAIL_LIST handler: shows the dialog for info and returns (user-interface thread).
void ShowEMailMessagesList(const std::shared_ptr<CAskEMailListInfo>& info);
// The open dialog, or null.
CEMailMessagesDialog* GetOpenEMailList();
// Ends the open dialog as cancelled (a transfer aborted, the main window closing).
void EndOpenEMailList();
// The size as "%d K" or "%d bytes" (the progress window's).
std::string EMailSizeText(uint32_t size);
