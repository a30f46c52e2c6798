#include "mail_protocols/ui/EMailMessagesDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

#include "foundation/AppUtil.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/ui/MailCommands.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
CEMailMessagesDialog* g_openList = nullptr;

} // namespace

std::string EMailActionText(int action)
{
    switch (action) {
    case EMailMessageInfo::Download: return "Download";
    case EMailMessageInfo::RemoveFromServer: return "Remove";
    default: return "Skip";
    }
}

std::string EMailSizeText(uint32_t size)
{
    char text[32];
    if (size > 1023)
        std::snprintf(text, sizeof text, "%u K", unsigned(size / 1024));
    else
        std::snprintf(text, sizeof text, "%u bytes", unsigned(size));
    return text;
}

CEMailMessagesDialog::CEMailMessagesDialog(wxWindow* parent, std::shared_ptr<CAskEMailListInfo> info)
    : wxDialog(parent, wxID_ANY, "Confirm loading of messages", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_info(std::move(info)), m_list(m_info->GetList())
{
    std::string account;
    if (const MailAccountPtr& owner = m_info->GetAccount()) {
        auto lock = owner->LockSettings();
        account = owner->m_strName;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, wxString());
    heading->SetLabelText(CodePageToWx("New messages for " + account + ":"));
    top->Add(heading, 0, wxALL, 8);
    m_listCtrl = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, FromDIP(wxSize(560, 240)), wxLC_REPORT);
    m_listCtrl->AppendColumn("Action", wxLIST_FORMAT_LEFT, FromDIP(80));
    m_listCtrl->AppendColumn("From", wxLIST_FORMAT_LEFT, FromDIP(180));
    m_listCtrl->AppendColumn("Subject", wxLIST_FORMAT_LEFT, FromDIP(220));
    m_listCtrl->AppendColumn("Size", wxLIST_FORMAT_RIGHT, FromDIP(70));
    for (size_t i = 0; i < m_list.size(); ++i) {
        m_list[i].advice = EMailMessageInfo::NoAdvice;
        m_listCtrl->InsertItem(long(i), wxString());
        FillRow(long(i));
    }
    top->Add(m_listCtrl, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* marks = new wxBoxSizer(wxHORIZONTAL);
    marks->Add(new wxButton(this, IDC_DOWNLOAD, "Mark for Download"));
    marks->Add(new wxButton(this, IDC_SKIP, "Skip"), 0, wxLEFT, 8);
    marks->Add(new wxButton(this, IDC_REMOVE, "Mark for Removal"), 0, wxLEFT, 8);
    auto* advise = new wxButton(this, IDC_ADVISE, "Advise");
    marks->Add(advise, 0, wxLEFT, 24);
    m_accept = new wxButton(this, IDC_ACCEPT, "Accept");
    marks->Add(m_accept, 0, wxLEFT, 8);
    top->Add(marks, 0, wxALL, 8);
    // Advice needs the e-mail filters; Accept follows an advice.
    advise->Show(MailProtocolsHost().listAdvice.Get().FiltersInUse());
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "Process messages");
    ends->Add(ok);
    ends->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 8);
    top->Add(ends, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Fitted with Accept, so that it has its room when it shows.
    SetSizerAndFit(top);
    m_accept->Hide();
    ok->SetDefault();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkSelected(EMailMessageInfo::Download); }, IDC_DOWNLOAD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkSelected(EMailMessageInfo::Skip); }, IDC_SKIP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkSelected(EMailMessageInfo::RemoveFromServer); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Advise(); }, IDC_ADVISE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptAdvice(); }, IDC_ACCEPT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(true); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(false); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(false); });
    if (!m_list.empty())
        m_listCtrl->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    CentreOnParent();
}

CEMailMessagesDialog::~CEMailMessagesDialog()
{
    // Destroyed with its parent before it ended: the thread hears a cancel.
    if (!m_ended)
        m_info->Answer(0);
    if (g_openList == this)
        g_openList = nullptr;
}

void CEMailMessagesDialog::FillRow(long row)
{
    const EMailMessageInfo& entry = m_list[size_t(row)];
    m_listCtrl->SetItem(row, 0, EMailActionText(entry.action));
    m_listCtrl->SetItem(row, 1, CodePageToWx(entry.sender));
    m_listCtrl->SetItem(row, 2, CodePageToWx(entry.subject));
    m_listCtrl->SetItem(row, 3, EMailSizeText(entry.size));
    // Decided lines are bold in the colour of their action; advised ones in that of the advice.
    const bool decided = entry.advice == EMailMessageInfo::UserDecided;
    wxColour colour = m_listCtrl->GetForegroundColour();
    if (decided) {
        colour = entry.action == EMailMessageInfo::RemoveFromServer ? wxColour(255, 0, 0)
                 : entry.action == EMailMessageInfo::Download       ? wxColour(0, 100, 0)
                                                                    : wxColour(0, 0, 255);
    } else if (m_advised) {
        colour = entry.advice == EMailMessageInfo::AdviseDownload ? wxColour(0, 100, 0)
                 : entry.advice == EMailMessageInfo::AdviseRemove ? wxColour(139, 0, 0)
                                                                  : wxColour(255, 140, 0);
    }
    m_listCtrl->SetItemTextColour(row, colour);
    wxFont font = m_listCtrl->GetFont();
    if (decided)
        font.MakeBold();
    m_listCtrl->SetItemFont(row, font);
}

void CEMailMessagesDialog::Advise()
{
    IEMailListAdvice& advice = MailProtocolsHost().listAdvice.Get();
    for (EMailMessageInfo& entry : m_list) {
        if (entry.advice == EMailMessageInfo::UserDecided)
            continue;
        const int advised = advice.Advise(entry.sender, entry.subject);
        // No rule takes it: the advice stays as it was.
        if (advised == EMailMessageInfo::AdviseDownload || advised == EMailMessageInfo::AdviseRemove)
            entry.advice = advised;
    }
    m_advised = true;
    m_accept->Show();
    Layout();
    for (size_t i = 0; i < m_list.size(); ++i)
        FillRow(long(i));
}

void CEMailMessagesDialog::AcceptAdvice()
{
    for (size_t i = 0; i < m_list.size(); ++i) {
        EMailMessageInfo& entry = m_list[i];
        if (entry.advice != EMailMessageInfo::UserDecided)
            entry.action = entry.advice == EMailMessageInfo::AdviseRemove ? EMailMessageInfo::RemoveFromServer
                                                                          : EMailMessageInfo::Download;
        entry.advice = EMailMessageInfo::UserDecided;
        FillRow(long(i));
    }
}

void CEMailMessagesDialog::MarkSelected(int action)
{
    for (long row = m_listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_listCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        m_list[size_t(row)].action = action;
        m_list[size_t(row)].advice = EMailMessageInfo::UserDecided;
        FillRow(row);
    }
}

void CEMailMessagesDialog::End(bool accept)
{
    if (m_ended)
        return;
    m_ended = true;
    if (g_openList == this)
        g_openList = nullptr;
    if (accept)
        WriteLogText("AEL dlg ok\n");
    m_info->Answer(accept ? 1 : 0, accept ? m_list : CEMInfoList());
    WriteLogText("AEL end\n");
    Hide();
    Destroy();
}

void ShowEMailMessagesList(const std::shared_ptr<CAskEMailListInfo>& info)
{
    WriteLogText("AskEMailList...\n");
    // One list at a time: a receive asks once per account, after the last was answered.
    EndOpenEMailList();
    g_openList = new CEMailMessagesDialog(GetMailWindowParent(), info);
    g_openList->Show();
    g_openList->Raise();
}

CEMailMessagesDialog* GetOpenEMailList() { return g_openList; }

void EndOpenEMailList()
{
    if (CEMailMessagesDialog* open = g_openList)
        open->End(false);
}
