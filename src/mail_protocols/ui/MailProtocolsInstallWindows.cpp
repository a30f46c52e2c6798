/*
 * Connects the interfaces that the mail code calls to the program's windows.
 * InstallMailProtocolsWindows makes one static object of each adapter class and hands its address
 * to a host object. Prompts and receive events go on to free functions and g_ReceiveProgress,
 * while send events use g_pSendProgress, which may be empty and is then skipped. The exit and
 * account adapters keep the handler that was installed before them and pass calls on to it, so the
 * old handler must be fetched before the new one goes in.
 */
#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "mail_protocols/ui/EMailMessagesDlg.h"
#include "mail_protocols/ui/IMailPage.h"
#include "mail_protocols/ui/MailCommands.h"
#include "mail_protocols/ui/MailMenu.h"
#include "mail_protocols/ui/MailProgress.h"
#include "mail_protocols/ui/MailPrompts.h"
#include "platform/UiBridge.h"

#include <wx/app.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace {

// Looked up anew for each prompt, so no window pointer is kept between prompts.
wxWindow* PromptParent() { return GetMailWindowParent(); }

class CMailPromptsUi final : public IMailPrompts
{
public:
    // The leading :: is needed: inside the class the plain name finds the member itself, which
    // takes no parent.
    bool AskUserAndPassword(CMailPasswordQuestion& question) override { return ::AskUserAndPassword(question, PromptParent()); }
    bool RunEMailErrorDialog(CMailServerError& error) override { return ::RunEMailErrorDialog(error, PromptParent()); }
    bool AskAcceptCertificate(CMailCertificateQuestion& question) override
    {
        return ::AskAcceptCertificate(question, PromptParent());
    }
    void ShowEMailList(const std::shared_ptr<CAskEMailListInfo>& info) override { ShowEMailMessagesList(info); }
};

class CMailReceiveEventsUi final : public IMailReceiveEvents
{
    // Both message updates build their text here and so share one layout; the fourth line stays
    // empty.
    static std::array<std::string, 4> Lines(uint32_t size, const std::string& sender, const std::string& subject)
    {
        return {"From: " + sender, "Subject: " + subject, "Size: " + EMailSizeText(size), std::string()};
    }

public:
    void ReceiveEnded(bool error) override { OnReceiveEMailEnd(error); }
    void SetupReceiveProgress(const std::string& account, int messages, uint64_t bytes) override
    {
        ::SetupReceiveProgress(account, messages, bytes);
    }
    void SetCurrentMessage(int number, uint32_t size, const std::string& sender, const std::string& subject) override
    {
        g_ReceiveProgress.SetCurrentMessage(number, size, Lines(size, sender, subject));
    }
    // Passes on only the text lines: no message number goes along, and the size is used just for
    // its line.
    void SetCurrentMessageHeader(uint32_t size, const std::string& sender, const std::string& subject) override
    {
        g_ReceiveProgress.SetCurrentLines(Lines(size, sender, subject));
    }
    void AddMessageBytes(uint64_t bytes, bool ended) override { g_ReceiveProgress.AddBytes(bytes, ended); }
    void EndCurrentMessage() override { g_ReceiveProgress.EndCurrentMessage(); }
};

class CMailSendEventsUi final : public IMailSendEvents
{
public:
    // An existing object is kept, so a repeated call does not discard the progress already
    // gathered.
    void SendProgressMade() override
    {
        if (!g_pSendProgress)
            g_pSendProgress = std::make_unique<CEMailProgress>(CEMailProgress::Sending);
    }
    void SendEnded() override { OnSendEMailEnd(); }
    void EMailSent(bool sent, CEMailData* item, const std::string& failure) override
    {
        // The item's not-delivered flag was set by the send itself.
        std::string line = sent ? std::string("E-mail sent\n") : "E-mail not sent: " + failure + "\n";
        // The failure text is logged only for a failed send, yet the sent-items handler gets it
        // either way.
        WriteLogText(line);
        MailProtocolsHost().sentItems.Get().EMailSent(sent, item, failure);
    }
    void AddUnsentBulkEMail(CEMailData* item) override { MailProtocolsHost().sentItems.Get().AddUnsentBulkEMail(item); }
    void SetupSendProgress(const std::string& title, int messages, uint64_t bytes) override
    {
        // Without a progress object the title and totals are dropped, not kept for later, so
        // SendProgressMade has to come before this call.
        if (!g_pSendProgress)
            return;
        // Reset goes first, so that what it clears belongs to the previous run and not to the new
        // title and totals.
        g_pSendProgress->Reset();
        g_pSendProgress->SetTitle(title);
        g_pSendProgress->SetTotals(messages, bytes);
        // The setting decides only whether the display is updated now; title and totals are stored
        // either way.
        if (theAppSettings.autoShowSendingProgress)
            UpdateEMailProgress();
    }
    // Both amounts are signed, so a caller can also pass negative ones.
    void AddToSendTotals(int messages, int64_t bytes) override
    {
        if (g_pSendProgress)
            g_pSendProgress->AddToTotals(messages, bytes);
    }
    void SetCurrentSendMessage(int number, uint64_t size, const CSendProgressLines& lines) override
    {
        // The progress object takes a 32-bit size, so larger ones are capped: 5000000000 becomes
        // 4294967295, where a bare cast would give 705032704.
        if (g_pSendProgress)
            g_pSendProgress->SetCurrentMessage(number, uint32_t(std::min<uint64_t>(size, UINT32_MAX)),
                                               {lines.lines[0], lines.lines[1], lines.lines[2], lines.lines[3]});
    }
    void EndCurrentSendMessage() override
    {
        if (g_pSendProgress)
            g_pSendProgress->EndCurrentMessage();
    }
    void ResetSendProgress() override
    {
        if (g_pSendProgress)
            g_pSendProgress->Reset();
    }
};

// Adds the state of running transfers and sending queues to the answers of the handler it
// replaced. Without such a handler the connection counts as not locked, no mail counts as unsent,
// and the question at exit returns true.
class CMailExitUi final : public IMailExitQuestions
{
public:
    explicit CMailExitUi(IMailExitQuestions* next) : m_next(next) {}
    bool IsMailConnectionLocked() override { return m_next && m_next->IsMailConnectionLocked(); }
    void WaitMailConnectionFree() override
    {
        if (m_next)
            m_next->WaitMailConnectionFree();
    }
    bool IsMailTransferRunning() override { return g_bReceivingMail || IsSendingMail(); }
    // Receiving shows g_ReceiveProgress, which is an object and needs no check; sending also needs
    // g_pSendProgress to be filled.
    bool CanShowMailProgress() override { return g_bReceivingMail || (IsSendingMail() && g_pSendProgress); }
    void StopMailTransfer() override { AbortMailTransfers(); }
    // The next handler is asked only once the sending queues are empty.
    bool AllOutgoingMailSent() override { return AllSendingQueuesEmpty() && (!m_next || m_next->AllOutgoingMailSent()); }
    bool HasUnsentMail() override { return m_next && m_next->HasUnsentMail(); }
    bool AskUnsentMailAtExit() override { return !m_next || m_next->AskUnsentMailAtExit(); }
    void OfferUnsentMail() override
    {
        if (m_next)
            m_next->OfferUnsentMail();
    }

private:
    IMailExitQuestions* m_next;
};

// The e-mail menu follows the accounts; what was told before is told on.
class CMailMenuAccounts final : public IMailAccountsObserver
{
public:
    explicit CMailMenuAccounts(IMailAccountsObserver* next) : m_next(next) {}
    void AccountRemoved(const MailAccountPtr& account) override
    {
        if (m_next)
            m_next->AccountRemoved(account);
    }
    void AccountsReplaced() override
    {
        // The earlier observer is told first and on the calling thread, whichever thread that is.
        if (m_next)
            m_next->AccountsReplaced();
        // The menu is built on the user-interface thread only. From another thread the work is
        // posted, so this method can return before the menu has changed; the main frame is looked
        // up when the posted work runs, not now.
        if (IsUiThread())
            BuildEMailMenu(GetMailMainFrame());
        else
            PostToUiThread([] { BuildEMailMenu(GetMailMainFrame()); });
    }

private:
    IMailAccountsObserver* m_next;
};

} // namespace

void InstallMailProtocolsWindows()
{
    // Static, because the hosts are given bare addresses: the adapters have to outlive this call.
    static CMailPromptsUi prompts;
    static CMailReceiveEventsUi events;
    MailProtocolsHost().prompts.Install(&prompts);
    MailProtocolsHost().receiveEvents.Install(&events);
    static CMailSendEventsUi sendEvents;
    MailProtocolsHost().sendEvents.Install(&sendEvents);
    // Installed once: a second install would tell itself on.
    static CMailExitUi exit(&AppHost().mailAtExit.Get());
    AppHost().mailAtExit.Install(&exit);
    // The current observer is read before Install replaces it. Read afterwards it would be this
    // same object, and AccountsReplaced would call itself without end.
    static CMailMenuAccounts accounts(&MailProtocolsHost().accounts.Get());
    MailProtocolsHost().accounts.Install(&accounts);
    RegisterAccountsOptionsPage();
}
