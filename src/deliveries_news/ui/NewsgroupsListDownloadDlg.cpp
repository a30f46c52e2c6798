#include "deliveries_news/ui/NewsgroupsListDownloadDlg.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsThread.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "foundation/HelpTopic.h"
#include "mail_protocols/MailConnection.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kHelpTopic = 229;
constexpr int kPollMs = 100;

class CNewsgroupsListDownloadDlg final : public wxDialog, public INewsgroupsListProgress
{
public:
    CNewsgroupsListDownloadDlg(wxWindow* parent, CNewsAccount& account, CNewsgroupsArray& list)
        : wxDialog(parent, 1303, "Downloading"), m_account(account), m_list(list), m_timer(this)
    {
        SetHelpTopic(kHelpTopic);
        auto* column = new wxBoxSizer(wxVERTICAL);
        char text[512];
        std::snprintf(text, sizeof text, "Downloading the list of newsgroups from %s", account.m_strNNTPServer.c_str());
        column->Add(new wxStaticText(this, 1306, CodePageToWx(text)), 0, wxALL, 10);
        m_status = new wxStaticText(this, 1307, "Waiting...", wxDefaultPosition, wxSize(360, -1),
                                    wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        column->Add(m_status, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Abort"), 0, wxRIGHT, 8);
        buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
        column->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
        SetSizerAndFit(column);
        CentreOnParent();
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
            SetHelpTopic(kHelpTopic);
            ShowHelpTopic();
        }, wxID_HELP);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    }

    ~CNewsgroupsListDownloadDlg() override { m_list.m_pProgress = nullptr; }

    int Run()
    {
        m_list.m_pProgress = this;
        m_list.SetDownloadState(CNewsgroupsArray::DownloadPrepared);
        // A request that cannot be queued is deleted at once and has ended by then.
        QueueNewsRequest(std::make_unique<CNewsRequest>(&m_account, &m_list, false));
        m_timer.Start(kPollMs);
        if (m_ended.load())
            return wxID_CANCEL;
        return ShowModal();
    }

    void ShowStatus(const std::string& text) override
    {
        std::lock_guard<std::mutex> hold(m_statusLock);
        m_statusText = text;
        m_statusChanged = true;
    }
    void RequestEnded() override { m_ended.store(true); }

private:
    void Poll()
    {
        {
            std::lock_guard<std::mutex> hold(m_statusLock);
            if (m_statusChanged) {
                m_status->SetLabel(CodePageToWx(m_statusText));
                m_statusChanged = false;
            }
        }
        if (m_ended.load() && IsModal()) {
            m_timer.Stop();
            EndModal(m_list.GetDownloadState() == CNewsgroupsArray::DownloadDone ? wxID_OK : wxID_CANCEL);
        }
    }

    // Abort, Escape or closing: a running download is stopped and waited for.
    void OnCancel()
    {
        switch (m_list.GetDownloadState()) {
        case CNewsgroupsArray::DownloadRunning:
            AbortNewsConnections();
            ClearNewsQueue();
            break;
        case CNewsgroupsArray::DownloadPrepared:
            if (m_ended.load())
                EndModal(wxID_CANCEL);
            break;
        default:
            if (m_ended.load())
                EndModal(wxID_OK);
            break;
        }
    }

    CNewsAccount& m_account;
    CNewsgroupsArray& m_list;
    wxTimer m_timer;
    wxStaticText* m_status = nullptr;
    std::mutex m_statusLock;
    std::string m_statusText;
    bool m_statusChanged = false;
    std::atomic<bool> m_ended{false};
};

} // namespace

bool DownloadNewsgroupsList(wxWindow* parent, CNewsAccount& account, CNewsgroupsArray& list)
{
    list.DeleteAll();
    CNewsgroupsListDownloadDlg dialog(parent, account, list);
    return dialog.Run() == wxID_OK;
}
