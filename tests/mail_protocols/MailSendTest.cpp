/*
 * Drives the outgoing mail queue from end to end: a test queues messages on an account, a send
 * thread takes them to a local SMTP or scripted server, and the outcome comes back through the
 * events, prompts and message boxes that the fixture records. WaitForEnds runs the user-interface
 * loop until the wanted number of runs has ended, and usually JoinSendThread follows before
 * results are compared. Tests that must look at a queue, or want several messages in one run, hold
 * g_MailTransferMutex through CHeldTransfer while they queue. Accounts, queues and sending options
 * are globals, so TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppHost.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/UiBridge.h"
#include "support/AssertCounter.h"
#include "support/DovecotServer.h"
#include "support/ScopedHost.h"
#include "support/ScriptServer.h"
#include "support/SmtpServer.h"
#include "support/TestCertificates.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

// What one fake e-mail item went through in the queue.
struct CItemState
{
    std::atomic<int> queued{0};
    std::atomic<int> left{0};
    std::atomic<bool> linked{false};
    std::atomic<bool> notDelivered{false};
    // The address of the state serves as the item's identity. Tests compare this pointer with the
    // one in the reports; it must not be dereferenced, since no CEMailData lives there.
    CEMailData* AsEMail() { return reinterpret_cast<CEMailData*>(this); }
};

// Keeps a reference, not a copy, so that the test can still read the state after the queue has
// destroyed this object. The CItemState must therefore outlive the item's time in the queue.
class CFakeQueueItem : public ISendingQueueItem
{
public:
    explicit CFakeQueueItem(CItemState& state) : m_state(state) {}
    CEMailData* GetEMail() const override { return m_state.AsEMail(); }
    void Queued() override
    {
        ++m_state.queued;
        m_state.linked = true;
    }
    void LeftQueue() override
    {
        ++m_state.left;
        m_state.linked = false;
    }
    void SetNotDelivered() override { m_state.notDelivered = true; }

private:
    CItemState& m_state;
};

// Reports may be added while a test reads them, so both lists are changed under the lock and
// Reports() hands out a copy. The ended counter is atomic instead, because WaitForEnds polls it
// without the lock.
class CRecordingSendEvents : public IMailSendEvents
{
public:
    void SendEnded() override { ++ended; }
    void EMailSent(bool sent, CEMailData* item, const std::string& failure) override
    {
        std::lock_guard<std::mutex> hold(lock);
        reports.push_back({sent, item, failure});
    }
    void AddUnsentBulkEMail(CEMailData* item) override
    {
        std::lock_guard<std::mutex> hold(lock);
        unsentBulk.push_back(item);
    }
    struct Report
    {
        bool sent;
        CEMailData* item;
        std::string failure;
    };
    std::vector<Report> Reports()
    {
        std::lock_guard<std::mutex> hold(lock);
        return reports;
    }
    std::atomic<int> ended{0};
    std::mutex lock;
    std::vector<Report> reports;
    std::vector<CEMailData*> unsentBulk;
};

// Answers the password question and the server-error dialog from lists (Cancel once used up).
class CScriptedSendPrompts : public IMailPrompts
{
public:
    bool AskUserAndPassword(CMailPasswordQuestion& question) override
    {
        std::lock_guard<std::mutex> hold(lock);
        questions.push_back(question);
        if (passwords.empty())
            return false;
        // Taking the answer off the list keeps a login that fails again from getting the same
        // password for ever.
        question.password = passwords.front();
        passwords.erase(passwords.begin());
        return true;
    }
    bool RunEMailErrorDialog(CMailServerError& error) override
    {
        std::lock_guard<std::mutex> hold(lock);
        errors.push_back(error);
        error.choice = EMailErrorChoice::Skip;
        return false;
    }
    std::mutex lock;
    std::vector<std::string> passwords;
    std::vector<CMailPasswordQuestion> questions;
    std::vector<CMailServerError> errors;
};

// Keeps every send thread waiting at its start while it is held.
class CHeldTransfer
{
public:
    CHeldTransfer() { g_MailTransferMutex.Lock(); }
    ~CHeldTransfer() { Release(); }
    void Release()
    {
        // Tests call Release() early and the destructor calls it again; the flag prevents a second
        // unlock of a mutex that is no longer held.
        if (m_held)
            g_MailTransferMutex.Unlock();
        m_held = false;
    }

private:
    bool m_held = true;
};

class MailSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box is recorded and answered with 1, so no run stops to wait for a user. The lock
        // guards m_shown in case the call comes from another thread.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            std::lock_guard<std::mutex> hold(m_shownLock);
            m_shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        // The thread goes first: it may still use the accounts and queues cleared below, and could
        // raise an assert after the count was compared.
        JoinSendThread();
        EXPECT_EQ(m_asserts.Count(), m_expectedAsserts);
        {
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            // ClearSendingQueue is called with g_SendingQueueLock already held, here and in the
            // tests.
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
        // Some tests change these two and leave them so; without the reset a later test would get
        // another charset or transfer encoding.
        g_nSendingCodepage = 0;
        g_bEnable8bit = false;
    }

    std::unique_ptr<CMailAccount> Account(const std::string& name, uint16_t port)
    {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = name;
        account->m_strSMTPServer = "localhost";
        account->m_nSMTPPort = port;
        account->m_strUserAddress = name + "@example.org";
        account->m_strUserName = "User " + name;
        account->m_nTimeout = 10000;
        return account;
    }
    void UseAccount(std::unique_ptr<CMailAccount> account)
    {
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    bool StartServer(CSmtpServer::Options options = {})
    {
        if (!m_server.Start(options))
            return false;
        UseAccount(Account("Out", m_server.Port()));
        return true;
    }
    // Runs the user-interface calls until the given number of runs ended.
    bool WaitForEnds(int ends, int timeoutMs = 60000)
    {
        // The ended counter runs from the start of the test and is not reset, so a second run is
        // awaited with 2, not 1. A false result means that the time ran out.
        return m_loop.RunUntil([&] { return m_events.ended.load() >= ends; }, timeoutMs);
    }
    std::vector<std::string> Shown()
    {
        std::lock_guard<std::mutex> hold(m_shownLock);
        return m_shown;
    }
    static std::unique_ptr<CInternetMessage> Message(const std::string& to, const std::string& subject)
    {
        auto message = std::make_unique<CInternetMessage>();
        message->SetHeader("From", "<out@example.org>");
        message->SetHeader("To", to);
        message->SetHeader("Subject", subject);
        message->SetHeader("Content-Type", "text/plain");
        message->SetBody("text of " + subject + "\r\n");
        return message;
    }

    CScopedAssertCounter m_asserts;
    int m_expectedAsserts = 0;
    CTestUiLoop m_loop;
    CSmtpServer m_server;
    CRecordingSendEvents m_events;
    CTestMessageHost m_messages;
    std::mutex m_shownLock;
    std::vector<std::string> m_shown;
    CScriptedSendPrompts m_prompts;
    // Declared after m_events and m_prompts, and so destroyed before them: both scopes end while
    // the recorders they point at still exist.
    CScopedHost<IMailSendEvents> m_eventsScope{MailProtocolsHost().sendEvents, &m_events};
    CScopedHost<IMailPrompts> m_promptsScope{MailProtocolsHost().prompts, &m_prompts};
};

TEST_F(MailSend, APlainMessageIsSentOnceWithItsHeaders)
{
    ASSERT_TRUE(StartServer());
    // The text separates its lines with a CR alone and must arrive with CR LF. No sender is
    // passed, so the From header comes from the account's user name and address.
    ASSERT_TRUE(BuildPlainMessage("someone@example.net", "Read: hello", "first line\rsecond line"));
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    ASSERT_EQ(m_server.MessageCount(), 1);
    const std::string text = m_server.Message(1);
    EXPECT_NE(text.find("X-Mailer: Korvane 2007 (9.00.42)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("From: \"User Out\" <Out@example.org>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("To: someone@example.net\r\n"), std::string::npos);
    EXPECT_NE(text.find("Subject: Read: hello\r\n"), std::string::npos);
    EXPECT_NE(text.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\nfirst line\r\nsecond line"), std::string::npos) << text;
    const size_t id = text.find("\r\nMessage-ID: <");
    ASSERT_NE(id, std::string::npos) << text;
    // The search for the end starts at id + 2 to step over the CR LF that begins the match. The
    // substring is then the one header line, so a domain elsewhere in the message cannot satisfy
    // the check.
    EXPECT_NE(text.substr(id, text.find("\r\n", id + 2) - id).find("@example.org>"), std::string::npos) << text;
    EXPECT_TRUE(AllSendingQueuesEmpty());
    EXPECT_FALSE(g_bSendingMail);
    EXPECT_TRUE(Shown().empty());
}

TEST(MessageId, UniqueIdsOnTheSendersDomain)
{
    const std::string a = MakeMessageId("\"Ann\" <ann@mail.example.org>");
    const std::string b = MakeMessageId("\"Ann\" <ann@mail.example.org>");
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        EXPECT_EQ(id.front(), '<');
        EXPECT_EQ(id.substr(id.size() - 18), "@mail.example.org>") << id;
        // The search starts behind the opening "<", so the first special character found must be
        // the closing ">" in the last place; anything earlier would break the syntax of the id.
        // The "@" is not in the list.
        EXPECT_EQ(id.find_first_of(" \"()<>[]:;,\\", 1), id.size() - 1) << id;
    }
    // A domain that is no plain dot-atom is not copied into the id.
    for (const char* from : {"<ann@[127.0.0.1]>", "no address", "<ann@exa mple.org>", "<ann@.org>"})
        EXPECT_NE(MakeMessageId(from).find("@korvane.invalid>"), std::string::npos) << from;
}

TEST_F(MailSend, ATasksAlarmEMailGoesOutFromTheDefaultAccountOnceTheFolderIsInstalled)
{
    ASSERT_TRUE(StartServer());
    EXPECT_FALSE(AppHost().alarmMail.Get().BuildPlainMessage("a@example.net", "Due: x", "x"))
        << "nothing sends the alarm mail before the mail folder answers";
    IAlarmMail* before = AppHost().alarmMail.Uninstall();
    IMailAccountSettings* settingsBefore = AppHost().mailAccountSettings.Uninstall();
    InstallMailProtocols();
    const bool queued = AppHost().alarmMail.Get().BuildPlainMessage("me@example.net", "Due: call", "call\r9:00");
    // Restored before the result is checked: ASSERT_TRUE leaves the test at once, and a failure
    // would otherwise leave the mail hosts installed for later tests. The message is already
    // queued by now and no longer needs the slot.
    AppHost().alarmMail.Install(before);
    AppHost().mailAccountSettings.Install(settingsBefore);
    ASSERT_TRUE(queued);
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    ASSERT_EQ(m_server.MessageCount(), 1);
    const std::string text = m_server.Message(1);
    EXPECT_NE(text.find("To: me@example.net\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject: Due: call\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\ncall\r\n9:00"), std::string::npos) << text;
}

TEST_F(MailSend, BuildPlainMessageRefusesAnEmptyTextAndAMissingAccount)
{
    EXPECT_FALSE(BuildPlainMessage("a@example.net", "s", "text")) << "no account";
    UseAccount(Account("Out", 1));
    EXPECT_FALSE(BuildPlainMessage("a@example.net", "s", ""));
    EXPECT_TRUE(AllSendingQueuesEmpty());
}

// The body rules of a plain message, read from the queue while the send thread waits.
TEST_F(MailSend, PlainMessageBodyRules)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool enable8bit;
        const char* encoding;
        std::string body;
    };
    // The two lengths sit on both sides of the limit: 76 characters still go as 7bit, 77 force
    // quoted-printable, even with 8bit allowed.
    const std::string line76(76, 'x'), line77(77, 'y');
    // An empty body marks the case whose soft breaks are not spelled out; its text is decoded and
    // compared instead. In the 8-bit rows the byte E9 passes unchanged under 8bit and becomes
    // "=E9" under quoted-printable, while the CR turns into CR LF in both.
    const Case cases[] = {
        {"CR alone", "one\rtwo", false, "7bit", "one\r\ntwo"},
        {"a CR LF pair stays one break", "one\r\ntwo", false, "7bit", "one\r\ntwo"},
        {"76 characters", line76 + "\rend", false, "7bit", line76 + "\r\nend"},
        {"77 characters", line77 + "\rend", true, "quoted-printable", ""},
        {"8-bit with 8bit on", "caf\xE9\rok", true, "8bit", "caf\xE9\r\nok"},
        {"8-bit with 8bit off", "caf\xE9\rok", false, "quoted-printable", "caf=E9\r\nok"},
    };
    UseAccount(Account("Out", 1));
    m_expectedAsserts = 1; // the text that already holds CR LF
    CHeldTransfer held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bEnable8bit = c.enable8bit;
        ASSERT_TRUE(BuildPlainMessage("a@example.net", "s", c.text));
        // The entry belongs to the queue, so the lock stays held as long as the reference to it is
        // used. It is dropped at the end of each pass, before the next message is queued.
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        const MailAccountPtr account = g_pMailAccounts.GetAt(0);
        ASSERT_FALSE(account->m_SendingQueue.empty());
        const SendingQueueEntry& entry = *account->m_SendingQueue.back();
        EXPECT_TRUE(entry.ownsMessage);
        EXPECT_FALSE(entry.bulk);
        EXPECT_EQ(entry.message->GetHeader("Content-Transfer-Encoding"), c.encoding);
        EXPECT_EQ(entry.message->GetHeader("Content-Type"), "text/plain");
        const std::string& body = entry.message->Body();
        if (!c.body.empty())
            EXPECT_EQ(body, c.body);
        else
            EXPECT_EQ(DecodeQuotedPrintable(body), line77 + "\r\nend") << body;
        if (std::string(c.encoding) == "quoted-printable")
            EXPECT_FALSE(HasLineLongerThan(body, 76)) << body;
    }
    {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        // Emptied before the hold ends, so that the waiting run finds nothing to send and does not
        // try port 1.
        g_pMailAccounts.GetAt(0)->ClearSendingQueue();
    }
    held.Release();
    ASSERT_TRUE(WaitForEnds(1));
}

TEST_F(MailSend, PlainMessageTakesTheSendersAccountAndTheSendingCharset)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Account("First", 1));
    accounts.push_back(Account("Second", 1));
    accounts[1]->m_strUserReplyTo = "replies@example.org";
    g_pMailAccounts.Replace(std::move(accounts), 0);
    g_nSendingCodepage = 1251;
    CHeldTransfer held;
    ASSERT_TRUE(BuildPlainMessage("a@example.net", "s", "caf\xE9", "Someone <SECOND@example.org>, other@example.org"));
    {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        ASSERT_EQ(g_pMailAccounts.GetAt(0)->m_SendingQueue.size(), 0u);
        ASSERT_EQ(g_pMailAccounts.GetAt(1)->m_SendingQueue.size(), 1u);
        const CInternetMessage& message = *g_pMailAccounts.GetAt(1)->m_SendingQueue.front()->message;
        EXPECT_EQ(message.GetHeader("Reply-To"), "replies@example.org");
        // The code page number 1251 ends up in the charset name; with 0, as in
        // PlainMessageBodyRules, the header has no charset.
        EXPECT_EQ(message.GetHeader("Content-Type"), "text/plain; charset=windows-1251");
        g_pMailAccounts.GetAt(1)->ClearSendingQueue();
    }
    held.Release();
    ASSERT_TRUE(WaitForEnds(1));
}

TEST_F(MailSend, AThousandMessagesQueuedWhileSendsRunArriveOnceEach)
{
    ASSERT_TRUE(StartServer());
    // Producer p queues the numbers from p * 250 on: producer 2 with i = 5 queues number 505, with
    // the subject "m505" and items[505]. The ranges do not overlap, so each item has one producer.
    constexpr int kProducers = 4, kEach = 250, kTotal = kProducers * kEach;
    std::unique_ptr<CItemState[]> items(new CItemState[kTotal]);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            const MailAccountPtr account = g_pMailAccounts.GetAt(0);
            for (int i = 0; i < kEach; ++i) {
                const int n = p * kEach + i;
                account->StartSendMessage(Message("r@example.net", "m" + std::to_string(n)).release(),
                                          std::make_unique<CFakeQueueItem>(items[n]), false, true);
                if (i % 50 == 49)
                    std::this_thread::yield();
            }
        });
    // The number of runs depends on timing, because the queue may run dry and be started again, so
    // ends cannot be counted here. The reports alone are not enough: they could be complete while
    // the last run is still closing.
    const bool allReported = m_loop.RunUntil(
        [&] { return m_events.Reports().size() >= size_t(kTotal) && !g_bSendingMail && AllSendingQueuesEmpty(); },
        240000);
    // Joined before the assertion, because leaving the scope with a joinable std::thread ends the
    // process.
    for (std::thread& t : producers) t.join();
    ASSERT_TRUE(allReported) << m_events.Reports().size() << " reports";
    m_loop.RunUntil([&] { return m_events.ended >= 1; }, 10000);
    JoinSendThread();
    ASSERT_EQ(m_server.MessageCount(), kTotal);
    std::vector<int> seen(kTotal, 0);
    for (int n = 1; n <= kTotal; ++n) {
        const std::string text = m_server.Message(n);
        const size_t at = text.find("Subject: m");
        ASSERT_NE(at, std::string::npos);
        // Ten characters, "Subject: m", come before the number, and std::stoi stops at the CR:
        // "Subject: m505" counts in seen[505]. The order of arrival is not checked.
        ++seen[std::stoi(text.substr(at + 10))];
    }
    for (int n = 0; n < kTotal; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seen[n], 1);
        EXPECT_EQ(items[n].queued, 1);
        EXPECT_EQ(items[n].left, 1);
        EXPECT_FALSE(items[n].notDelivered);
    }
    for (const auto& report : m_events.Reports()) EXPECT_TRUE(report.sent);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MailSend, ARefusedMessageIsMarkedNotDeliveredAndWarnsOnce)
{
    CSmtpServer::Options options;
    options.refuseRcpt = 1;
    ASSERT_TRUE(StartServer(options));
    CItemState first, second;
    {
        // Both messages are queued before the thread may start, so one run meets them together;
        // the hold ends with this block.
        CHeldTransfer held;
        const MailAccountPtr account = g_pMailAccounts.GetAt(0);
        account->StartSendMessage(Message("a@example.net", "one").release(), std::make_unique<CFakeQueueItem>(first), false, true);
        account->StartSendMessage(Message("b@example.net", "two").release(), std::make_unique<CFakeQueueItem>(second), false, true);
        EXPECT_TRUE(IsInSendingQueue(first.AsEMail()));
        EXPECT_TRUE(first.linked);
    }
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    EXPECT_EQ(m_server.MessageCount(), 0);
    const std::vector<std::string> shown = Shown();
    // One box for two failed messages: the first refusal stops the account's queue, and the second
    // message is marked without being sent.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Can't transfer your message.\nOutgoing mail server localhost provided following error "
                             "message:\n550",
                             0),
              0u)
        << shown[0];
    EXPECT_NE(shown[0].find("\n\nNote, that Korvane can track down"), std::string::npos);
    // A 550 is no demand for a login, so the advice shown after a 530 must stay away.
    EXPECT_EQ(shown[0].find("requires authentication"), std::string::npos);
    EXPECT_TRUE(first.notDelivered);
    EXPECT_TRUE(second.notDelivered) << "the rest of the account's queue was not sent either";
    EXPECT_FALSE(first.linked || second.linked);
    EXPECT_FALSE(IsInSendingQueue(first.AsEMail()));
    EXPECT_TRUE(AllSendingQueuesEmpty());
}

TEST_F(MailSend, A530AddsTheAuthenticationAdvice)
{
    CSmtpServer::Options options;
    options.user = "sender";
    options.password = "pw";
    options.authRequired = true;
    ASSERT_TRUE(StartServer(options));
    CItemState item;
    // The account has no login set up while the server demands one, so the server answers with
    // 530.
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "one").release(),
                                               std::make_unique<CFakeQueueItem>(item), false, true);
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("530"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("\n\nYour outgoing mail server requires authentication.\nGo to Tools | Options | E-mail | "
                            "E-mail Accounts | Properties | Advanced to configure the authentication options.\n\nNote, "
                            "that Korvane"),
              std::string::npos)
        << shown[0];
    EXPECT_TRUE(item.notDelivered);
}

TEST_F(MailSend, AFailedBulkMessageShowsNoBoxAndTheRunGoesOn)
{
    CSmtpServer::Options options;
    // With 2, the message to two recipients is refused, while the two with a single recipient
    // pass.
    options.refuseRcpt = 2;
    ASSERT_TRUE(StartServer(options));
    CItemState refused, sent, plain;
    {
        CHeldTransfer held;
        const MailAccountPtr account = g_pMailAccounts.GetAt(0);
        account->StartSendMessage(Message("a@example.net, b@example.net", "two recipients").release(),
                                  std::make_unique<CFakeQueueItem>(refused), true, true);
        account->StartSendMessage(Message("c@example.net", "bulk").release(), std::make_unique<CFakeQueueItem>(sent), true,
                                  true);
        account->StartSendMessage(Message("d@example.net", "plain").release(), std::make_unique<CFakeQueueItem>(plain),
                                  false, true);
    }
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(m_server.MessageCount(), 2);
    EXPECT_TRUE(refused.notDelivered);
    EXPECT_FALSE(sent.notDelivered || plain.notDelivered);
    // EMailSent calls may still wait in the user-interface loop after the end was seen, so they
    // are run before the reports are counted.
    m_loop.RunPending();
    const auto reports = m_events.Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_FALSE(reports[0].sent);
    EXPECT_EQ(reports[0].item, refused.AsEMail());
    EXPECT_EQ(reports[0].failure.rfind("550", 0), 0u) << reports[0].failure;
    // The failure text outlives the two successful sends that follow it.
    EXPECT_EQ(GetLastSendError(), reports[0].failure);
    EXPECT_TRUE(reports[1].sent && reports[2].sent);
}

TEST_F(MailSend, AConnectFailureMarksTheItemsNotDelivered)
{
    // Nothing listens on the port once the server is gone.
    uint16_t port;
    {
        CScriptServer closed([](int) {});
        port = closed.Port();
    }
    UseAccount(Account("Out", port));
    CItemState item, bulk;
    {
        CHeldTransfer held;
        g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "one").release(),
                                                   std::make_unique<CFakeQueueItem>(item), false, true);
    }
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    ASSERT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_EQ(m_prompts.errors[0].text.rfind("Korvane was unable to connect to outgoing mail server localhost", 0), 0u);
    EXPECT_FALSE(m_prompts.errors[0].receiving);
    EXPECT_TRUE(item.notDelivered);
    EXPECT_FALSE(item.linked);

    // A lone bulk message is reported to the main window instead of the dialog.
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "bulk").release(),
                                               std::make_unique<CFakeQueueItem>(bulk), true, true);
    ASSERT_TRUE(WaitForEnds(2));
    JoinSendThread();
    m_loop.RunPending();
    EXPECT_EQ(m_prompts.errors.size(), 1u);
    EXPECT_TRUE(bulk.notDelivered);
    EXPECT_FALSE(bulk.linked);
    const auto reports = m_events.Reports();
    // One report, for the bulk message: the failure of the first one went to the dialog and
    // brought no EMailSent call.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].sent);
    EXPECT_EQ(reports[0].failure, "Korvane was unable to connect to outgoing mail server localhost");
    EXPECT_EQ(m_events.unsentBulk, std::vector<CEMailData*>{bulk.AsEMail()});
}

TEST_F(MailSend, SettingsReadAgainWhileMailWaits)
{
    ASSERT_TRUE(m_server.Start({}));
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Account("Kept", 1));
    accounts.push_back(Account("Gone", 1));
    g_pMailAccounts.Replace(std::move(accounts), 0);
    const MailAccountPtr kept = g_pMailAccounts.GetAt(0);
    CItemState keptItem, goneItem;
    CHeldTransfer held;
    kept->StartSendMessage(Message("a@example.net", "kept").release(), std::make_unique<CFakeQueueItem>(keptItem), false,
                           true);
    g_pMailAccounts.GetAt(1)->StartSendMessage(Message("b@example.net", "gone").release(),
                                               std::make_unique<CFakeQueueItem>(goneItem), false, true);

    // Read again: "Kept" now names the running server, "Gone" is no more.
    std::vector<std::unique_ptr<CMailAccount>> reread;
    // The name decides: a new record called "Kept" gives its settings to the existing account,
    // whose port goes from 1 to the server's while its queue stays.
    reread.push_back(Account("Kept", m_server.Port()));
    reread.push_back(Account("New", 1));
    g_pMailAccounts.Replace(std::move(reread), 0);
    EXPECT_EQ(g_pMailAccounts.GetAt(0), kept) << "the same record, updated in place";
    EXPECT_EQ(kept->m_nSMTPPort, m_server.Port());
    EXPECT_EQ(kept->GetSendingQueueCount(), 1u);
    // With its account gone the waiting message cannot be sent, so its item must be told both that
    // it was not delivered and that it left the queue.
    EXPECT_TRUE(goneItem.notDelivered);
    EXPECT_FALSE(goneItem.linked);
    EXPECT_TRUE(keptItem.linked);

    // The run goes on after the change and must use the new port, since nothing would be delivered
    // through port 1.
    held.Release();
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    ASSERT_EQ(m_server.MessageCount(), 1);
    EXPECT_NE(m_server.Message(1).find("Subject: kept"), std::string::npos);
    EXPECT_FALSE(keptItem.notDelivered);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MailSend, RemovingAnItemTakesItOutOfTheQueue)
{
    UseAccount(Account("Out", 1));
    CItemState one, two;
    {
        CHeldTransfer held;
        const MailAccountPtr account = g_pMailAccounts.GetAt(0);
        account->StartSendMessage(Message("a@example.net", "one").release(), std::make_unique<CFakeQueueItem>(one), false, true);
        account->StartSendMessage(Message("a@example.net", "two").release(), std::make_unique<CFakeQueueItem>(two), false, true);
        CMailAccount::RemoveMessageFromSendingQueue(one.AsEMail());
        EXPECT_FALSE(IsInSendingQueue(one.AsEMail()));
        EXPECT_TRUE(IsInSendingQueue(two.AsEMail()));
        EXPECT_EQ(one.left, 1);
        // Taking an item out is not a failed delivery: LeftQueue is called, SetNotDelivered is
        // not.
        EXPECT_FALSE(one.notDelivered);
        // A null item stands for all of them: the queues are empty afterwards, and the item still
        // waiting gets its LeftQueue call.
        CMailAccount::RemoveMessageFromSendingQueue(nullptr);
        EXPECT_TRUE(AllSendingQueuesEmpty());
        EXPECT_EQ(two.left, 1);
    }
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_TRUE(m_prompts.errors.empty()) << "nothing was left to send";
}

TEST_F(MailSend, SendAllWithEmptyQueuesEndsAtOnce)
{
    UseAccount(Account("Out", 1));
    StartSendMessages();
    // RunPending is given no condition to wait for, so the end must have been reported or posted
    // by the time StartSendMessages returns.
    m_loop.RunPending();
    EXPECT_EQ(m_events.ended, 1);
    EXPECT_FALSE(g_bSendingMail);
}

TEST_F(MailSend, TheOutgoingLoginAsksForThePasswordAndKeepsIt)
{
    CSmtpServer::Options options;
    options.user = "sender";
    options.password = "right";
    options.authRequired = true;
    ASSERT_TRUE(StartServer(options));
    {
        const MailAccountPtr account = g_pMailAccounts.GetAt(0);
        auto lock = account->LockSettings();
        account->m_nSMTPAuth = 3;
        account->m_strSMTPServerUser = "sender";
        account->m_strSMTPServerPassword = "wrong";
    }
    // The account holds a wrong password, so the first login fails and the question comes up; the
    // one answer here must be enough.
    m_prompts.passwords = {"right"};
    CItemState item;
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "one").release(),
                                               std::make_unique<CFakeQueueItem>(item), false, true);
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    ASSERT_EQ(m_server.MessageCount(), 1);
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_EQ(m_prompts.questions[0].prompt.rfind("Can't login to outgoing mail server. Please enter correct user name", 0), 0u);
    EXPECT_EQ(m_prompts.questions[0].userLabel, "User:");
    EXPECT_EQ(m_prompts.questions[0].user, "sender");
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->m_strSMTPServerPassword, "right");
    EXPECT_FALSE(item.notDelivered);
}

TEST_F(MailSend, AnAbortEndsTheRunWithinASecond)
{
    std::atomic<bool> accepted{false};
    // The account's timeout is 10000 ms, so a run waiting for this greeting would not end within a
    // second on its own; that it does shows the abort at work.
    CScriptServer silent([&](int fd) {
        accepted = true;
        CScriptServer::ReceiveAll(fd); // never greets
    });
    UseAccount(Account("Out", silent.Port()));
    CItemState item;
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "one").release(),
                                               std::make_unique<CFakeQueueItem>(item), false, true);
    ASSERT_TRUE(m_loop.RunUntil([&] { return accepted.load(); }, 10000));
    const auto start = std::chrono::steady_clock::now();
    AbortMailConnections();
    ASSERT_TRUE(WaitForEnds(1, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    JoinSendThread();
    EXPECT_TRUE(m_prompts.errors.empty()) << "an abort asks nothing";
    EXPECT_TRUE(item.notDelivered);
    EXPECT_FALSE(item.linked);
}

TEST_F(MailSend, Pop3BeforeSmtpLogsInOnceWithin180Seconds)
{
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"alice", "secret"}})) << dovecot.Error();
    CTestCertificates::Get().TrustInThisProcess(); // dovecot offers STLS
    ASSERT_TRUE(m_server.Start({}));
    auto account = Account("Out", m_server.Port());
    account->m_nSMTPAuth = 1;
    account->m_strPOP3Server = "localhost";
    account->m_nPOP3Port = dovecot.Port(CDovecotServer::Pop3);
    account->m_strPOP3ServerUser = "alice";
    account->m_strPOP3ServerPassword = "secret";
    UseAccount(std::move(account));
    auto logins = [&] {
        const std::string log = dovecot.Log();
        int count = 0;
        for (size_t at = 0; (at = log.find("Login: user=<alice>", at)) != std::string::npos; ++at) ++count;
        return count;
    };
    // The two runs follow each other directly, well inside the 180 seconds, so the second may rely
    // on the first POP3 login.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "m" + std::to_string(run)).release(), nullptr,
                                                   false, true);
        ASSERT_TRUE(WaitForEnds(run));
        JoinSendThread();
        EXPECT_EQ(m_server.MessageCount(), run);
    }
    EXPECT_EQ(logins(), 1) << dovecot.Log();
    EXPECT_TRUE(Shown().empty());
}

// A message queued while the run is past that account is tried by another round, not dropped.
TEST_F(MailSend, AMessageQueuedDuringTheRunIsTriedNotDropped)
{
    CSmtpServer::Options options;
    options.refuseRcpt = 1;
    ASSERT_TRUE(StartServer(options));
    CItemState first, late;
    bool queuedLate = false;
    // Replaces the fixture's handler. The box for the first refusal appears while the run is still
    // going, which makes it the moment to queue another message for the same account.
    m_messages.showMessage = [&](const std::string& text, unsigned) {
        {
            std::lock_guard<std::mutex> hold(m_shownLock);
            m_shown.push_back(text);
        }
        // The late message is refused as well and brings up a box of its own, so without the flag
        // each box would queue another message and the run would not end.
        if (!queuedLate) {
            queuedLate = true;
            g_pMailAccounts.GetAt(0)->StartSendMessage(Message("b@example.net", "late").release(),
                                                       std::make_unique<CFakeQueueItem>(late), false, true);
        }
        return 1;
    };
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "first").release(),
                                               std::make_unique<CFakeQueueItem>(first), false, true);
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    EXPECT_EQ(m_events.ended, 1) << "one run";
    EXPECT_EQ(Shown().size(), 2u) << "the late message was tried and refused too";
    int rcpts = 0;
    // The comparison yields 0 or 1, so the sum is the number of RCPT commands; two means that each
    // message was tried once.
    for (const std::string& line : m_server.Commands()) rcpts += line.rfind("RCPT", 0) == 0;
    EXPECT_EQ(rcpts, 2);
    EXPECT_TRUE(first.notDelivered && late.notDelivered);
    EXPECT_EQ(late.left, 1);
    EXPECT_TRUE(AllSendingQueuesEmpty());
}

// While its message goes to the server the item still counts as queued, and stays linked.
TEST_F(MailSend, AnItemBeingSentIsStillInTheQueue)
{
    std::atomic<bool> inData{false};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CScriptServer server([&](int fd) {
        CScriptServer::SendText(fd, "220 ready\r\n");
        // Answers just enough SMTP for one message: EHLO, DATA and QUIT have replies of their own,
        // and other commands, such as MAIL and RCPT, get a plain 250. An empty line ends the talk.
        for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
            if (line.rfind("EHLO", 0) == 0) {
                CScriptServer::SendText(fd, "250 ok\r\n");
            } else if (line == "DATA") {
                CScriptServer::SendText(fd, "354 go on\r\n");
                while (CScriptServer::ReceiveLine(fd) != ".") {}
                // Set when the whole message has arrived but before it is answered, so the sender
                // is held waiting for the reply to DATA while the test looks at the queue.
                inData = true;
                released.wait();
                CScriptServer::SendText(fd, "250 taken\r\n");
            } else if (line == "QUIT") {
                CScriptServer::SendText(fd, "221 bye\r\n");
                break;
            } else {
                CScriptServer::SendText(fd, "250 ok\r\n");
            }
        }
    });
    // A failed check still lets the server go on, so that it can be joined.
    struct CReleaseAtEnd
    {
        std::promise<void>& promise;
        bool done = false;
        void Release()
        {
            // Setting a promise twice throws std::future_error, and the destructor calls Release()
            // again after the explicit call.
            if (!done)
                promise.set_value();
            done = true;
        }
        // The releaser is declared after the server and so destroyed before it; a check that
        // leaves the test early thus unblocks the handler first.
        ~CReleaseAtEnd() { Release(); }
    } releaser{release};
    UseAccount(Account("Out", server.Port()));
    CItemState item;
    g_pMailAccounts.GetAt(0)->StartSendMessage(Message("a@example.net", "one").release(),
                                               std::make_unique<CFakeQueueItem>(item), false, true);
    ASSERT_TRUE(m_loop.RunUntil([&] { return inData.load(); }, 20000));
    EXPECT_TRUE(IsInSendingQueue(item.AsEMail()));
    EXPECT_TRUE(item.linked);
    // The message has been taken from the account's queue, so the count is 0, while
    // IsInSendingQueue also covers the one on its way.
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetSendingQueueCount(), 0u);
    releaser.Release();
    ASSERT_TRUE(WaitForEnds(1));
    JoinSendThread();
    EXPECT_FALSE(IsInSendingQueue(item.AsEMail()));
    EXPECT_FALSE(item.linked);
    EXPECT_FALSE(item.notDelivered);
}

} // namespace
