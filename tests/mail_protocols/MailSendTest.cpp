#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"
#include "support/TestMessageHost.h"

namespace {

// What one fake e-mail item went through in the queue.
struct CItemState
{
    std::atomic<int> queued{0};
    std::atomic<int> left{0};
    std::atomic<bool> linked{false};
    std::atomic<bool> notDelivered{false};
    CEMailData* AsEMail() { return reinterpret_cast<CEMailData*>(this); }
};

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

class MailSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            std::lock_guard<std::mutex> hold(m_shownLock);
            m_shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        JoinSendThread();
        {
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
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

    CTestUiLoop m_loop;
    CSmtpServer m_server;
    CRecordingSendEvents m_events;
    CTestMessageHost m_messages;
    std::mutex m_shownLock;
    std::vector<std::string> m_shown;
    CScopedHost<IMailSendEvents> m_eventsScope{MailProtocolsHost().sendEvents, &m_events};
};

TEST_F(MailSend, APlainMessageIsSentOnceWithItsHeaders)
{
    ASSERT_TRUE(StartServer());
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
    EXPECT_TRUE(AllSendingQueuesEmpty());
    EXPECT_FALSE(g_bSendingMail);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MailSend, BuildPlainMessageRefusesAnEmptyTextAndAMissingAccount)
{
    EXPECT_FALSE(BuildPlainMessage("a@example.net", "s", "text")) << "no account";
    UseAccount(Account("Out", 1));
    EXPECT_FALSE(BuildPlainMessage("a@example.net", "s", ""));
    EXPECT_TRUE(AllSendingQueuesEmpty());
}

} // namespace
