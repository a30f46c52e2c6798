#include <atomic>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "deliveries_news/SortingFixture.h"
#include "email/AutoConfirm.h"
#include "email/HeaderVisibility.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"

namespace {

class CSendEnds : public IMailSendEvents
{
public:
    void SendEnded() override { ++ended; }
    std::atomic<int> ended{0};
};

class AcknowledgmentTest : public SortingTest
{
protected:
    void TearDown() override
    {
        JoinSendThread();
        {
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
        SortingTest::TearDown();
    }
    bool StartServer()
    {
        if (!server.Start({})) return false;
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Out";
        account->m_strSMTPServer = "localhost";
        account->m_nSMTPPort = server.Port();
        account->m_strUserAddress = "me@example.net";
        account->m_strUserName = "Me";
        account->m_nTimeout = 10000;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
        return true;
    }
    // What the receive code does after filing: the taker acknowledges.
    bool ReceiveAndAcknowledge(const std::string& text, const std::string& time = std::string())
    {
        CInternetMessage message(text);
        CEMailData* email = ReadEMail(message);
        bool keep = true, deleted = false;
        CCollectionData* taker = SortIncomingEMail(email, nullptr, &message, keep, deleted);
        if (!taker) {
            EXPECT_GE(inBox->AppendChild(email), 0);
            return false;
        }
        SetFieldTextByCaption(email, "Time", time);
        return SendConfirmation(*taker, email, &message);
    }
    bool WaitForMessages(int count)
    {
        const bool done = loop.RunUntil([&] { return server.MessageCount() >= count && ends.ended > 0; }, 60000);
        JoinSendThread();
        return done;
    }

    CTestUiLoop loop;
    CSmtpServer server;
    CSendEnds ends;
    CScopedHost<IMailSendEvents> endsScope{MailProtocolsHost().sendEvents, &ends};
};

TEST_F(AcknowledgmentTest, Texts)
{
    EXPECT_EQ(BuildAcknowledgmentText("Offer", "5/3/2007 10:15"), "Your message 'Offer' dated 5/3/2007 10:15 was received.");
    EXPECT_EQ(BuildAcknowledgmentText("Offer", ""), "Your message 'Offer' was received.");
    EXPECT_EQ(BuildAcknowledgmentText("", "5/3/2007 10:15"), "");
}

// Each row is a new message into a delivery that acknowledges (one sender a row, so that the
// day's turn is not what decides), except where the row says otherwise.
TEST_F(AcknowledgmentTest, WhatIsAcknowledgedAndWhatIsSkipped)
{
    ASSERT_TRUE(StartServer());
    struct Case {
        const char* sender;
        const char* subject;
        const char* headers;
        bool acknowledges;
        bool sent;
    };
    const Case cases[] = {
        {"ann@example.org", "Offer", "", true, true},
        {"ann@example.org", "Offer again", "", true, false},  // one a sender a day
        {"bob@example.org", "", "", true, false},              // no subject
        {"carl@example.org", "Offer", "", false, false},       // the setting is off
        {"dora@example.org", "Offer", "Auto-Submitted: auto-replied\r\n", true, false},
        {"erik@example.org", "Offer", "Auto-Submitted: no\r\n", true, true},
        {"fay@example.org", "Offer", "Precedence: bulk\r\n", true, false},
        {"gus@example.org", "Offer", "Precedence: list\r\n", true, false},
        {"hal@example.org", "Offer", "List-Id: <news.example.org>\r\n", true, false},
        {"mailer-daemon@example.org", "Offer", "", true, false},
        {"postmaster@example.org", "Offer", "", true, false},
        {"me@example.net", "Offer", "", true, false},          // the user's own address
        {"ivy@example.org", "Offer", "Return-Path: <>\r\n", true, false},
        {"jon@example.org", "Offer", "Return-Path: <jon@example.org>\r\n", true, true},
    };
    int sent = 0;
    std::map<std::string, CDeliveryData*> deliveries;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " " + c.headers);
        CDeliveryData*& delivery = deliveries[c.sender];
        if (!delivery) delivery = AddDelivery(root, c.sender, c.sender);
        delivery->m_nAutoConfirm = c.acknowledges ? 1 : 0;
        const bool queued = ReceiveAndAcknowledge(MessageText(c.sender, c.subject, c.headers), "5/3/2007 10:15");
        EXPECT_EQ(queued, c.sent);
        sent += queued ? 1 : 0;
    }
    ASSERT_TRUE(WaitForMessages(sent));
    JoinSendThread();
    loop.RunPending();
    ASSERT_EQ(server.MessageCount(), sent);
    const std::string text = server.Message(1);
    EXPECT_NE(text.find("Auto-Submitted: auto-replied\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject: Offer\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Your message 'Offer' dated 5/3/2007 10:15 was received."), std::string::npos) << text;
    EXPECT_EQ(server.Envelope(1)[1], "rcpt ann@example.org");
}

// A filter acknowledges too; an ordinary topic never does.
TEST_F(AcknowledgmentTest, AFilterAcknowledgesWithoutATimeAndAnOrdinaryTopicNever)
{
    ASSERT_TRUE(StartServer());
    CEMailFilterData* filter = AddFilter(root, "Orders", "order", 5, 0);
    filter->m_nAutoConfirm = 1;
    SetSorting(0, 0, 0, 1);
    EXPECT_TRUE(ReceiveAndAcknowledge(MessageText("kim@example.org", "order 7")));
    CInternetMessage message(MessageText("lou@example.org", "order 8"));
    CEMailData* email = ReadEMail(message);
    ASSERT_GE(inBox->AppendChild(email), 0);
    EXPECT_FALSE(SendConfirmation(*inBox, email, &message));
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_NE(server.Message(1).find("Your message 'order 7' was received."), std::string::npos) << server.Message(1);
}

// Two programs whose deliveries acknowledge each other: the acknowledgment is marked automatic,
// so the other side files it without answering, and nothing loops.
TEST_F(AcknowledgmentTest, AnAcknowledgmentIsNeverAcknowledged)
{
    ASSERT_TRUE(StartServer());
    CDeliveryData* delivery = AddDelivery(root, "Pat", "pat@example.org");
    delivery->m_nAutoConfirm = 1;
    EXPECT_TRUE(ReceiveAndAcknowledge(MessageText("pat@example.org", "hello")));
    ASSERT_TRUE(WaitForMessages(1));
    std::string answer = server.Message(1);
    // The answer as Pat's program receives it, into a delivery for us that acknowledges too.
    ForgetAutoReplies();
    {
        MailAccountPtr account = g_pDefaultMailAccount();
        auto lock = account->LockSettings();
        account->m_strUserAddress = "pat@example.org";
    }
    CDeliveryData* us = AddDelivery(root, "Me", "me@example.net");
    us->m_nAutoConfirm = 1;
    EXPECT_FALSE(ReceiveAndAcknowledge(answer));
    EXPECT_EQ(us->GetChildCount(2), 1);
    // It is the mark that stops it: the same text without it would be answered.
    const size_t mark = answer.find("Auto-Submitted: auto-replied\r\n");
    ASSERT_NE(mark, std::string::npos);
    answer.erase(mark, std::string("Auto-Submitted: auto-replied\r\n").size());
    EXPECT_TRUE(ReceiveAndAcknowledge(answer));
    ASSERT_TRUE(WaitForMessages(2));
}

} // namespace
