// Sending from a delivery through a real SMTP server (aiosmtpd): the element made an e-mail for
// the correspondent, kept in the delivery and filed into its "Sent Items" when it went.
#include <gtest/gtest.h>

#include <atomic>

#include "DeliveriesFixture.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryDrop.h"
#include "deliveries_news/DeliverySending.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "email/EMailSending.h"
#include "email/HeaderVisibility.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "forms/HtmlField.h"
#include "support/TestMessageHost.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"

namespace {

// Stands in for the program's send events so that a test can wait for the outcome of a send that
// runs on another thread.
class CReportingSendEvents : public IMailSendEvents
{
public:
    // Counts the report and hands it on unchanged to the sent-items host. Without that second step
    // the e-mail would not be filed and the checks on its parent would fail.
    void EMailSent(bool sent, CEMailData* item, const std::string& failure) override
    {
        ++reports;
        MailProtocolsHost().sentItems.Get().EMailSent(sent, item, failure);
    }
    // Atomic, so that the waiting test may read it whichever thread makes the report.
    std::atomic<int> reports{0};
};

// The delivery's own settings for its address, as the program's lookup gives them.
class CPasswordLookup : public IReceivedEncryptionLookup
{
public:
    // Gives the password method for the one address of the tests. Any other address gets a
    // default-made answer.
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
    {
        AutoEncryptionSettings answer;
        if (address == "ann@example.org") {
            answer.method = AutoEncryptionSettings::kPassword;
            answer.password = "secret";
        }
        return answer;
    }
};

// Sets up sending from deliveries with a test loop in place of the program's message loop. A test
// chooses by UseServer whether there is an account to send with.
class DeliverySending : public DeliveriesTest
{
protected:
    CPasswordLookup m_lookup;
    void SetUp() override
    {
        // The base fixture makes the root, so it has to run before the root is handed to the
        // element model.
        DeliveriesTest::SetUp();
        CElementModel::SetRootFile(root);
        InstallDeliverySending();
    }
    void TearDown() override
    {
        // The order matters. The send thread is joined first, so nothing new arrives; then the
        // reports it left in the loop run while the event handler and the items still exist. After
        // that the queues can be emptied and the accounts dropped.
        JoinSendThread();
        m_loop.RunPending();
        {
            // The sending queues are guarded by this lock, which is held just for the clearing and
            // released before the accounts go.
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
                account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
        DeliverySendingHost().sending.Uninstall();
        EMailSendingHost().recipients.Uninstall();
        CElementModel::SetRootFile(nullptr);
        DeliveriesTest::TearDown();
    }
    void UseServer()
    {
        ASSERT_TRUE(server.Start({}));
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Out";
        account->m_strSMTPServer = "localhost";
        // The port is known only after the server has started, which is why the account is made
        // here and not in SetUp.
        account->m_nSMTPPort = server.Port();
        account->m_strUserAddress = "me@example.org";
        account->m_nTimeout = 10000;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    // The delivery enters the mail rules after it has been given its caption and its place under
    // the root.
    CDeliveryData* AddDelivery()
    {
        auto* delivery = new CDeliveryData("Ann Lee", "ann@example.org", true);
        delivery->SetCaption("Ann Lee");
        root->AppendChild(delivery);
        delivery->EnterMailRules();
        return delivery;
    }
    CDocData* AddNote(const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->InsertTextAt(0, text);
        root->AppendChild(note);
        return note;
    }

    CTestUiLoop m_loop;
    CSmtpServer server;
    CReportingSendEvents events;
    // Declared after the events object it points to. Members are destroyed in reverse order, so
    // the host lets go of the handler before the handler is destroyed.
    CScopedHost<IMailSendEvents> m_eventsScope{MailProtocolsHost().sendEvents, &events};
};

TEST_F(DeliverySending, ADroppedNoteGoesToTheCorrespondentAndLandsInTheDeliverysSentItems)
{
    UseServer();
    CDeliveryData* delivery = AddDelivery();
    CDocData* note = AddNote("Plan", "meet at noon");
    // Set by the call: it tells whether an e-mail was made, apart from the returned element.
    bool made = false;
    CElementData* sent = DeliverySendingHost().sending.Get().SendElement(*delivery, *note, made);
    ASSERT_TRUE(made);
    ASSERT_NE(sent, nullptr);
    CEMailData* email = sent->AsEMail();
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(email->GetParent(), delivery) << "kept in the delivery while it waits";

    // Sending goes on in the background while this loop runs the work posted to the user
    // interface. The test waits for the report, not for a fixed time, and fails when none comes.
    ASSERT_TRUE(m_loop.RunUntil([&] { return events.reports.load() >= 1; }, 60000));
    ASSERT_EQ(server.MessageCount(), 1);
    const std::string wire = server.Message(1);
    EXPECT_NE(wire.find("Subject: Plan"), std::string::npos) << wire;
    EXPECT_NE(wire.find("meet at noon"), std::string::npos) << wire;
    EXPECT_NE(wire.find("Ann Lee"), std::string::npos) << wire;
    // The envelope holds the commands the server received, so this checks the real recipient and
    // not merely the "To" header.
    const std::vector<std::string> envelope = server.Envelope(1);
    EXPECT_NE(std::find(envelope.begin(), envelope.end(), "rcpt ann@example.org"), envelope.end());

    // Filing moved the e-mail itself: the pointer is the same, but its parent is now a "Sent
    // Items" topic inside the delivery.
    CCollectionData* filed = email->GetParent();
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->GetCaption(), "Sent Items");
    EXPECT_EQ(filed->GetParent(), delivery);
    EXPECT_TRUE(email->IsSent());
    // The program-wide Sent Items was not needed.
    EXPECT_EQ(CCollectionData::g_pSentItems, nullptr);
}

TEST_F(DeliverySending, AFailedSendLeavesNoEMailInTheDelivery)
{
    // No mail account: nothing can be queued.
    CDeliveryData* delivery = AddDelivery();
    CDocData* note = AddNote("Plan", "meet at noon");
    bool made = false;
    // The e-mail was made and put into the delivery before queuing failed, so a null answer has to
    // go with its removal. The child count shows that nothing was left behind, and the note has
    // not moved.
    EXPECT_EQ(DeliverySendingHost().sending.Get().SendElement(*delivery, *note, made), nullptr);
    EXPECT_EQ(delivery->GetChildCount(), 0);
    EXPECT_EQ(note->GetParent(), root);
}

TEST_F(DeliverySending, PicturesOfAPasswordDeliverysHtmlMailAreAskedAbout)
{
    UseServer();
    // Installed for this test alone; the scope object takes the lookup out again when the test
    // ends.
    CScopedHost<IReceivedEncryptionLookup> lookup{ReceivedMessageHost().encryption, &m_lookup};
    CDeliveryData* delivery = AddDelivery();
    delivery->m_encryption.m_kind = CAutoEncryptionSettings::KindPassword;
    delivery->m_encryption.m_password = "secret";
    // The e-mail is placed in the delivery before its fields are created and filled, as it would
    // be when written from there.
    auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    delivery->AppendChild(email);
    email->CreateStandardFields(false);
    SetFieldTextOf(email, "To", "ann@example.org");
    SetFieldTextOf(email, "Subject", "Pictures");
    // The body becomes an HTML field holding one picture.
    CElementData* text = Child(email, "Message");
    auto* html = new CHTMLField;
    html->SetCaption("Message");
    // The new field goes in at the old one's index before the old one is removed, so it takes the
    // same place in the form. It also bears the caption "Message", by which the body is found.
    email->InsertChild(email->IndexOfChild(text), html);
    email->RemoveChild(text, true);
    html->GetImageTopic().AppendChild(NewTopic("picture.png"));

    int asked = 0;
    CTestMessageHost messages;
    // The comparison adds 1 for exactly this question and 0 for any other, so asked counts the
    // picture question alone. The first answer is No and the later ones Yes, which gives the false
    // and then the true below.
    messages.askWithButtons = [&](const std::string& question, const std::vector<CMessageButton>&) {
        asked += question == "This email contains images which will not be encrypted.\nSend message?";
        return asked == 1 ? Msg::IdNo : Msg::IdYes;
    };
    EXPECT_FALSE(email->ConfirmSend(false));
    EXPECT_TRUE(email->ConfirmSend(false));
    EXPECT_EQ(asked, 2);
    // Without the delivery's password nothing is asked.
    delivery->m_encryption.m_password.clear();
    // The installed lookup still offers a password for the address, yet no question comes: it
    // alone is not enough when the delivery has none.
    EXPECT_TRUE(email->ConfirmSend(false));
    EXPECT_EQ(asked, 2);
}

TEST_F(DeliverySending, AGroupOfTheAddressBookGivesItsMemberTopic)
{
    auto* group = new CGroupDeliveryData("Team");
    group->SetCaption("Team");
    group->m_recipients = "a@example.org; " + BuildRecipientReference("Bo", "", "b@example.org", nullptr);
    root->AppendChild(group);
    group->EnterMailRules();
    // The caller owns the topic. The group is found by "team" although its caption is "Team", and
    // the topic takes the group's own spelling.
    std::unique_ptr<CCollectionData> members(EMailSendingHost().recipients.Get().BuildGroupMemberTopic("team"));
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->GetCaption(), "Team");
    ASSERT_EQ(members->GetChildCount(), 2);
    // An unknown name gives null and not an empty topic, so a caller can tell a missing group from
    // one without members.
    EXPECT_EQ(EMailSendingHost().recipients.Get().BuildGroupMemberTopic("Nobody"), nullptr);
}

} // namespace
