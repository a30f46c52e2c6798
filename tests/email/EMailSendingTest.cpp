// E-mail items sent through a real SMTP server (aiosmtpd): the queue, the filing when the queue
// reports, one-by-one copies, the deferred-send list and the send requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "email/EMailSending.h"
#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "forms/ListField.h"
#include "EMailFixture.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"
#include "support/TestMessageHost.h"

namespace {

// Hands the queue's reports to the e-mail items as the main window does.
class CReportingSendEvents : public IMailSendEvents
{
public:
    void SendEnded() override { ++ended; }
    void EMailSent(bool sent, CEMailData* item, const std::string& failure) override
    {
        // The report is counted and then passed on to sentItems. The tests on filing, on "Done"
        // and on "Errors" depend on that second call.
        ++reports;
        MailProtocolsHost().sentItems.Get().EMailSent(sent, item, failure);
    }
    // Atomic, so the test can read the counts while it waits, whichever thread the reports come
    // on.
    std::atomic<int> ended{0};
    std::atomic<int> reports{0};
};

// The address book of the test: a chooser that answers a prepared text, groups by name.
class CTestRecipients : public ISendingRecipients
{
public:
    // An empty chosen text plays a chooser closed without a choice: the result is 0 and "to" stays
    // as it was. The last two arguments are never written.
    long ChooseRecipients(const std::string&, std::string& to, std::string*, std::string*) override
    {
        ++chooserRuns;
        if (chosen.empty())
            return 0;
        to = chosen;
        return 1;
    }
    // Each call builds a new topic and keeps no pointer to it. A name that is not a group gives
    // null, which is how plain recipients are told from groups.
    CCollectionData* BuildGroupMemberTopic(const std::string& name) override
    {
        for (const auto& [group, members] : groups) {
            if (group != name)
                continue;
            auto* topic = new CCollectionData;
            topic->SetCaption(group);
            for (const std::string& member : members) {
                auto* leaf = new CCollectionData;
                leaf->SetCaption(member);
                // Each member goes in at position 0, so the children end up in reverse: a1, a2 in
                // the list becomes a2, a1 in the topic.
                topic->InsertChild(0, leaf);
            }
            return topic;
        }
        return nullptr;
    }
    std::string chosen;
    int chooserRuns = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
};

// Keeps the send thread waiting at its start while it is held.
class CHeldTransfer
{
public:
    CHeldTransfer() { g_MailTransferMutex.Lock(); }
    // Also releases when a failed ASSERT leaves the test early. The locals go before TearDown
    // runs, which joins the send thread and would otherwise wait for a thread that is still held.
    ~CHeldTransfer() { Release(); }
    void Release()
    {
        // The flag makes a second Release do nothing, so an explicit one can be followed by the
        // destructor without unlocking the mutex twice.
        if (m_held)
            g_MailTransferMutex.Unlock();
        m_held = false;
    }

private:
    bool m_held = true;
};

class EMailSending : public EMailTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as root belongs to it and is used on the next line.
        EMailTest::SetUp();
        CElementModel::SetRootFile(root);
        m_savedSettings = theAppSettings;
        // Every message is recorded in shown and answered with OK, so no test stops at a question
        // and each can check what was said.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The order matters: once the send thread has ended it can post no further report, and
        // those already posted run while the accounts and the element tree still exist. Only then
        // are the queues emptied.
        JoinSendThread();
        m_loop.RunPending();
        {
            // The block ends the lock before the account list itself is cleared.
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
                account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
        // The deferred list outlives a test, so what is left is taken off here. The loop ends at
        // null, which means an empty list or a locked first e-mail.
        while (TakeNextDeferredSend()) {
        }
        theAppSettings = m_savedSettings;
        CElementModel::SetRootFile(nullptr);
        EMailTest::TearDown();
    }

    void StartServer(CSmtpServer::Options options = {})
    {
        // The server has to run before its port is put into the account. The new list replaces the
        // old one, so after this call "Out" is the one account.
        ASSERT_TRUE(server.Start(options));
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Out";
        account->m_strSMTPServer = "localhost";
        account->m_nSMTPPort = server.Port();
        account->m_strUserAddress = "me@example.org";
        account->m_strUserName = "Me";
        account->m_nTimeout = 10000;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    // An outgoing e-mail in the topic with a recipient and a subject.
    CEMailData* Outgoing(CCollectionData* topic, const std::string& to, const std::string& subject)
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns one.
        EXPECT_GE(topic->AppendChild(mail), 0);
        // Makes the fields that the next three lines look up by caption, so it has to come before
        // them.
        mail->CreateStandardFields(false);
        SetFieldTextOf(mail, "To", to);
        SetFieldTextOf(mail, "Subject", subject);
        SetFieldTextOf(mail, "Message", "Body of " + subject);
        return mail;
    }
    bool WaitForReports(int count)
    {
        // The user-interface loop keeps running during the wait, so posted work is carried out.
        // The count is the total since the test began, and the result is false if the time runs
        // out first.
        return m_loop.RunUntil([&] { return events.reports.load() >= count; }, 60000);
    }
    static CElementData* ChildCaptioned(CCollectionData* topic, const std::string& caption)
    {
        // Looks at direct children only and takes the first match; null if there is none.
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (topic->GetChildAt(i)->GetCaption() == caption)
                return topic->GetChildAt(i);
        return nullptr;
    }

    CTestUiLoop m_loop;
    CSmtpServer server;
    CReportingSendEvents events;
    CTestRecipients book;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    // The two scopes are declared after events and book. Members are destroyed in reverse order,
    // so the scopes end before the objects they point to.
    CScopedHost<IMailSendEvents> m_eventsScope{MailProtocolsHost().sendEvents, &events};
    CScopedHost<ISendingRecipients> m_bookScope{EMailSendingHost().recipients, &book};

private:
    CAppSettings m_savedSettings;
};

// One way of sending, by pin state and the stay argument of Send, with the places where the e-mail
// must be while it is queued and after it was sent.
struct FilingCase {
    const char* name;
    bool pinned;
    bool stay;
    bool inOutBoxWhileQueued;
    bool inSentItemsAfter;
};
// GoogleTest finds this by the argument type and prints the case by name instead of as raw bytes.
void PrintTo(const FilingCase& c, std::ostream* os) { *os << c.name; }

class EMailFiling : public EMailSending, public testing::WithParamInterface<FilingCase>
{
};

TEST_P(EMailFiling, QueuedThenFiledWhenTheServerTookIt)
{
    const FilingCase& c = GetParam();
    StartServer();
    CCollectionData* drafts = NewTopic("Drafts");
    root->AppendChild(drafts);
    CEMailData* mail = Outgoing(drafts, "Ann <ann@example.org>", "Report");
    if (c.pinned)
        mail->SetLayoutFlagsRaw(mail->GetLayoutFlags() | LayoutFlag::PinnedUp);

    // Taken before Send, or the thread could deliver the message before the queued state below is
    // checked.
    CHeldTransfer held;
    ASSERT_TRUE(mail->Send(c.stay));
    ASSERT_NE(mail->GetSendingQueueEntry(), nullptr);
    // The test for null is needed because g_pOutBox may be null too, and an e-mail without a
    // parent would then count as being in it.
    EXPECT_EQ(mail->GetParent() == CCollectionData::g_pOutBox && mail->GetParent() != nullptr, c.inOutBoxWhileQueued);
    EXPECT_EQ(mail->GetParent() == drafts, !c.inOutBoxWhileQueued);
    // Holds in all three cases: sending takes the pin off the e-mail that had one.
    EXPECT_FALSE(mail->IsPinnedUp());
    // A second send of a queued e-mail is refused and changes nothing.
    EXPECT_FALSE(mail->Send(c.stay));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "This message is already in the mail queue."), 1);
    EXPECT_EQ(CountQueuedMessages(), 1u);
    held.Release();

    ASSERT_TRUE(WaitForReports(1));
    ASSERT_EQ(server.MessageCount(), 1);
    const std::string wire = server.Message(1);
    EXPECT_NE(wire.find("Subject: Report"), std::string::npos) << wire;
    EXPECT_NE(wire.find("ann@example.org"), std::string::npos);
    const std::vector<std::string> envelope = server.Envelope(1);
    EXPECT_EQ(std::count(envelope.begin(), envelope.end(), "rcpt ann@example.org"), 1)
        << ::testing::PrintToString(envelope);

    EXPECT_EQ(mail->GetSendingQueueEntry(), nullptr);
    EXPECT_TRUE(mail->IsSent());
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_SENDING_FAILED));
    // "Time" became "Sent" and holds the sending time.
    EXPECT_EQ(Child(mail, "Time"), nullptr);
    ASSERT_NE(Child(mail, "Sent"), nullptr);
    EXPECT_NE(GetFieldText(Child(mail, "Sent")).find(" at "), std::string::npos);
    // The test sets up no such topic itself. Filing the sent e-mail provides it, directly under
    // root.
    if (c.inSentItemsAfter) {
        ASSERT_NE(CCollectionData::g_pSentItems, nullptr);
        EXPECT_EQ(mail->GetParent(), CCollectionData::g_pSentItems);
        EXPECT_EQ(CCollectionData::g_pSentItems->GetCaption(), "Sent Items");
        EXPECT_EQ(CCollectionData::g_pSentItems->GetParent(), root);
    } else {
        EXPECT_EQ(mail->GetParent(), drafts);
    }
}

// Pinned waits in the out box and Unpinned in "Drafts", and both end in "Sent Items"; with Stay
// the e-mail never leaves "Drafts". The lambda puts the case name into the test name, where
// GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(Placements, EMailFiling,
                         testing::Values(FilingCase{"Pinned", true, false, true, true},
                                         FilingCase{"Unpinned", false, false, false, true},
                                         FilingCase{"Stay", false, true, false, false}),
                         [](const testing::TestParamInfo<FilingCase>& info) { return std::string(info.param.name); });

TEST_F(EMailSending, ClosingTheChooserWithoutRecipientsSendsNothing)
{
    StartServer();
    // "To" is empty, so Send turns to the chooser, and book.chosen is empty too, so the chooser
    // answers 0.
    CEMailData* mail = Outgoing(root, "", "Nobody");
    EXPECT_FALSE(mail->Send(false));
    EXPECT_EQ(book.chooserRuns, 1);
    EXPECT_EQ(CountQueuedMessages(), 0u);
    EXPECT_EQ(mail->GetSendingQueueEntry(), nullptr);
}

// Answers the empty-subject question with OK or Cancel and the box ticked.
class CTickingMessageHost : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion& question) override
    {
        asked.push_back(question.text);
        // The box counts as ticked only if the question offers one, which a non-empty dontAskKey
        // tells.
        return {answer, !question.dontAskKey.empty()};
    }
    void ShowNotice(NoticeKind, const std::string& text) override { notices.push_back(text); }
    int answer = Msg::IdOk;
    std::vector<std::string> asked, notices;
};

TEST_F(EMailSending, ATickedAnswerToTheEmptySubjectQuestionIsKept)
{
    StartServer();
    CEMailData* mail = Outgoing(root, "ann@example.org", "");
    for (int answer : {Msg::IdOk, Msg::IdCancel}) {
        // Both settings are set again in each round: the ticked answer of the first round is
        // remembered, and without this the second round would ask no question.
        theAppSettings.showEmptySubjectWarning = 1;
        theAppSettings.sendEmailWithEmptySubject = 1;
        CTickingMessageHost host;
        CScopedHost<IMessageHost> scope{FoundationHost().messages, &host};
        host.answer = answer;
        EXPECT_EQ(mail->ConfirmSend(false), answer == Msg::IdOk);
        ASSERT_EQ(host.asked.size(), 1u);
        // The remembered answer decides from now on, without a question.
        EXPECT_EQ(mail->ConfirmSend(false), answer == Msg::IdOk);
        // Lets posted work run first, so that a notice or a second question still waiting in the
        // loop is counted too.
        m_loop.RunPending();
        EXPECT_EQ(host.asked.size(), 1u);
        // Cancel refuses the e-mail twice, once by the answer and once by the remembered one, yet
        // there is one notice in all.
        EXPECT_EQ(host.notices.size(), answer == Msg::IdOk ? 0u : 1u);
        if (!host.notices.empty())
            EXPECT_EQ(host.notices[0], "E-mail message was not sent because the Subject field is empty.");
    }
}

TEST_F(EMailSending, TheSecondStampReusesTheSentField)
{
    CEMailData* mail = AddEMail(false, "Twice");
    // The first stamp turns "Time" into "Sent". The second finds no "Time" any more and has to
    // take the field that is there instead of adding another.
    mail->StampSent();
    mail->StampSent();
    int sentFields = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (int i = 0; i < mail->GetChildCount(); ++i)
        sentFields += mail->GetChildAt(i)->GetCaption() == "Sent";
    EXPECT_EQ(sentFields, 1);
    EXPECT_TRUE(mail->IsSent());
}

TEST_F(EMailSending, ADataFileThatIsNotLoadedGetsTheSentMailOnDisk)
{
    StartServer();
    const std::string path = m_folder + "Sent.kvb";
    auto* file = new CFileData;
    file->SetCaption("Sent archive");
    ASSERT_EQ(file->CreateNew(true, path), 0);
    file->SetModified(false);
    ASSERT_EQ(file->Save(true), 0);
    // The file is created, saved and closed before it joins the tree, so it stands there as an
    // item whose content is not in memory. The check below confirms this before anything is sent.
    ASSERT_TRUE(file->Close(false));
    root->AppendChild(file);
    ASSERT_FALSE(file->IsLoaded());
    CCollectionData::g_pSentItems = file;

    CEMailData* mail = Outgoing(root, "bob@example.org", "Archived");
    // Noted while the e-mail is certain to exist. After the filing the pointer may no longer be
    // followed; together with the serial it serves only to ask whether that element still lives.
    const uint64_t serial = mail->GetSerial();
    ASSERT_TRUE(mail->Send(false));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(server.MessageCount(), 1);
    // The e-mail went from memory into the file.
    EXPECT_FALSE(IsLiveElement(mail, serial));
    EXPECT_EQ(Child(root, "E-mail::<Subject>"), nullptr);

    // A second object reads the file from its path, so the checks see what is on disk and not what
    // the first object may hold.
    CFileData reread;
    reread.SetPath(path);
    ASSERT_EQ(reread.LoadWithProgress(OF_NO_CREATE), 0);
    CEMailData* stored = nullptr;
    for (int i = 0; i < reread.GetChildCount(); ++i)
        if (CEMailData* e = reread.GetChildAt(i)->AsEMail())
            stored = e;
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->IsSent());
    EXPECT_EQ(GetFieldTextByCaption(stored, "Subject", true), "Archived");
    reread.Close(false);
    // The global pointer is cleared before the file is deleted, or it would point to freed memory.
    // RemoveChild with false leaves the file to the test, which deletes it.
    CCollectionData::g_pSentItems = nullptr;
    root->RemoveChild(file, false);
    delete file;
}

TEST_F(EMailSending, GroupsAndAddressesGoOneCopyEachThroughToDoneAndErrors)
{
    CSmtpServer::Options refusing;
    refusing.refuseAddress = "y@example.org";
    StartServer(refusing);
    book.groups = {{"Alpha Group", {"a1@example.org", "Ann Two [SMTP:a2@example.org]"}},
                   {"Beta Group", {"b1@example.org"}}};
    // Five entries that stand for six recipients: two from the first group, one from the second
    // and three single ones. The groups have no address and are resolved by name.
    book.chosen = BuildRecipientReference("Alpha Group", "", "", nullptr) + "; " +
                  BuildRecipientReference("Beta Group", "", "", nullptr) + "; x@example.org; y@example.org; " +
                  BuildRecipientReference("Zed", "", "z@example.org", nullptr);
    CEMailData* mail = Outgoing(root, "", "Newsletter");

    ASSERT_TRUE(mail->Send(false));
    EXPECT_EQ(book.chooserRuns, 1);
    // The chosen groups turned every recipient into a leaf of "To"; the fields went.
    EXPECT_EQ(Child(mail, "Cc"), nullptr);
    EXPECT_EQ(mail->GetTotalCount(), 6);
    EXPECT_EQ(mail->GetRemainingCount(), 6);

    ASSERT_TRUE(m_loop.RunUntil(
        [&] {
            // The condition also drives the run: each check calls SendDeferredEMails, so copies on
            // the deferred list go out during the wait. The refused copy is reported as well,
            // hence six reports for five messages.
            SendDeferredEMails();
            return events.reports.load() >= 6;
        },
        120000));
    m_loop.RunPending();

    ASSERT_EQ(server.MessageCount(), 5);
    std::set<std::string> rcpts;
    for (int n = 1; n <= 5; ++n) {
        std::vector<std::string> envelope = server.Envelope(n);
        // Lines that start with "rcpt " name the recipients of a copy. Exactly one is expected, so
        // no copy goes to two people; substr(5) below drops those five characters.
        const auto count = std::count_if(envelope.begin(), envelope.end(),
                                         [](const std::string& l) { return l.rfind("rcpt ", 0) == 0; });
        EXPECT_EQ(count, 1) << "copy " << n;
        for (const std::string& line : envelope)
            if (line.rfind("rcpt ", 0) == 0)
                rcpts.insert(line.substr(5));
    }
    // Five messages with one recipient each and five different addresses together show that nobody
    // got two copies and that the refused address got none.
    EXPECT_EQ(rcpts, (std::set<std::string>{"a1@example.org", "a2@example.org", "b1@example.org", "x@example.org",
                                            "z@example.org"}));

    auto* to = static_cast<CCollectionData*>(ChildCaptioned(mail, "To"));
    auto* done = static_cast<CCollectionData*>(ChildCaptioned(mail, "Done"));
    auto* errors = static_cast<CCollectionData*>(ChildCaptioned(mail, "Errors"));
    ASSERT_TRUE(to && done && errors);
    EXPECT_EQ(CountPendingRecipients(to), 0);
    EXPECT_EQ(CountPendingRecipients(done), 5);
    // A failed recipient counts as dealt with: five done and one in error leave nothing remaining,
    // while the total stays at 6.
    EXPECT_EQ(mail->GetRemainingCount(), 0);
    EXPECT_EQ(mail->GetTotalCount(), 6);
    // The groups keep their shape inside "Done".
    auto* alpha = static_cast<CCollectionData*>(ChildCaptioned(done, "Alpha Group"));
    auto* beta = static_cast<CCollectionData*>(ChildCaptioned(done, "Beta Group"));
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->GetChildCount(), 2);
    EXPECT_EQ(beta->GetChildCount(), 1);
    // The failed copy's recipient went into "Errors" behind the server's answer.
    ASSERT_EQ(errors->GetChildCount(), 1);
    const std::string failed = errors->GetChildAt(0)->GetCaption();
    EXPECT_NE(failed.find("550"), std::string::npos) << failed;
    EXPECT_EQ(failed.substr(failed.size() - std::string(": y@example.org").size()), ": y@example.org") << failed;
    // No recipient is left: a further send is refused.
    EXPECT_FALSE(mail->Send(false));
    EXPECT_EQ(server.MessageCount(), 5);
}

TEST_F(EMailSending, AnEMailDeletedWhileQueuedStillGoesAndIsNotFiled)
{
    StartServer();
    CEMailData* mail = Outgoing(root, "carl@example.org", "Gone");
    CHeldTransfer held;
    ASSERT_TRUE(mail->Send(false));
    // Puts the e-mail on the deferred list as well, so that deleting it has to clear that list
    // while the message already queued is kept.
    AddToDeferredSendList(mail);
    root->RemoveChild(mail, true);
    EXPECT_EQ(DeferredSendCount(), 0u);
    held.Release();
    // Waits for the end of sending and not for a report, as none comes for a deleted item and
    // WaitForReports would run into its time limit.
    ASSERT_TRUE(m_loop.RunUntil([&] { return events.ended.load() >= 1; }, 60000));
    // Gives a late report the chance to arrive before the count is expected to be zero.
    m_loop.RunPending();
    EXPECT_EQ(server.MessageCount(), 1);
    // Nothing was reported for the item that went.
    EXPECT_EQ(events.reports.load(), 0);
    EXPECT_EQ(CCollectionData::g_pSentItems, nullptr);
}

TEST_F(EMailSending, ALockedHeadHoldsBackTheDeferredList)
{
    CEMailData* first = AddEMail(false, "First");
    CEMailData* second = AddEMail(false, "Second");
    AddToDeferredSendList(first);
    AddToDeferredSendList(second);
    {
        CElementLocker lock(first);
        ASSERT_TRUE(lock.Lock(-1));
        // Only the head of the list is looked at: the second e-mail is free, but it is not taken
        // ahead of the locked first one, and both keep their places.
        EXPECT_EQ(TakeNextDeferredSend(), nullptr);
        EXPECT_EQ(DeferredSendCount(), 2u);
        lock.Unlock();
    }
    EXPECT_EQ(TakeNextDeferredSend(), first);
    // Deleting an e-mail that waits takes it off the list.
    root->RemoveChild(second, true);
    EXPECT_EQ(DeferredSendCount(), 0u);
    EXPECT_EQ(TakeNextDeferredSend(), nullptr);
}

TEST_F(EMailSending, SendRequestsForGoneOrAccountlessEMailsDoNothing)
{
    // No account at all: nothing is queued and the message is not kept.
    CEMailData* mail = AddEMail(false, "Request");
    auto message = std::make_unique<CInternetMessage>();
    message->SetHeader("To", "<d@example.org>");
    // The call takes the message over and only posts the request; the work is done when the loop
    // runs on the next line.
    PostSendEMailRequest(std::move(message), mail);
    m_loop.RunPending();
    EXPECT_EQ(CountQueuedMessages(), 0u);

    // An account exists from here on, so the empty queue below can only come from the missing
    // e-mail.
    StartServer();
    // The e-mail goes before the user-interface thread takes the request up.
    CEMailData* gone = AddEMail(false, "Gone request");
    message = std::make_unique<CInternetMessage>();
    message->SetHeader("To", "<d@example.org>");
    PostSendEMailRequest(std::move(message), gone);
    // Removed between the post and the run of the loop, so the request finds its e-mail gone when
    // it is taken up.
    root->RemoveChild(gone, true);
    m_loop.RunPending();
    EXPECT_EQ(CountQueuedMessages(), 0u);
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(EMailSending, FailedMessagesAreOfferedAtStartUpAndSentAgain)
{
    StartServer();
    CEMailData* mail = Outgoing(root, "eve@example.org", "Retry");
    mail->SetFlag(CEMailData::EF_SENDING_FAILED, true);
    ASSERT_TRUE(HasUnsentMail());
    // The fixture's message host answers OK, which agrees to the sending. The failed flag is
    // checked before the wait, so it goes when the e-mail is queued again and not only after
    // delivery.
    EXPECT_TRUE(AskAboutUnsentMail(true));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(mail->HasFlag(CEMailData::EF_SENDING_FAILED));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(server.MessageCount(), 1);
    EXPECT_FALSE(HasUnsentMail());
}

TEST_F(EMailSending, ChoosingTheSenderRefreshesReplyTo)
{
    std::vector<std::unique_ptr<CMailAccount>> list;
    for (const char* name : {"Home", "Work"}) {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = name;
        account->m_strUserAddress = std::string(name) + "@example.org";
        // Only "Work" has a name and a reply address. "Home" has neither, so choosing it must
        // empty "Reply To".
        account->m_strUserName = std::string(name) == "Work" ? "Worker" : "";
        account->m_strUserReplyTo = std::string(name) == "Work" ? "replies@example.org" : "";
        list.push_back(std::move(account));
    }
    g_pMailAccounts.Replace(std::move(list), 0);
    CEMailData* mail = AddEMail(false, "Sender");
    SetFieldTextOf(mail, "Reply To", "old@example.org");
    CComboBoxField* from = Child(mail, "From")->AsListField();
    ASSERT_NE(from, nullptr);
    from->SetListValues(CStringList{"Home@example.org (Home)", "Work@example.org (Work)"});

    from->SetListIndex(1);
    // The test reports the change itself, with the index it has just set in the field.
    mail->OnListFieldChanged(from, 1);
    const std::string reply = GetFieldText(Child(mail, "Reply To"));
    EXPECT_EQ(FormatRecipientList(reply), "Worker <replies@example.org>") << reply;
    // Back to the account without a reply address: the one from "Work" must not stay behind.
    from->SetListIndex(0);
    mail->OnListFieldChanged(from, 0);
    EXPECT_EQ(GetFieldText(Child(mail, "Reply To")), "");
}

// ---- The recipient tree without a server -----------------------------------------------------

TEST(RecipientAddress, TheBracketedAddressWins)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a@b.org", "a@b.org"},
        {"Ann [SMTP:ann@x.org]", "ann@x.org"},
        {"Ann [smtp: ann@x.org ]", "ann@x.org"},
        {"Ann [ann@x.org] [note]", "ann@x.org"},
        {"Ann [note]", "Ann"},
        {" plain@x.org ", "plain@x.org"},
    };
    for (const auto& [caption, address] : cases)
        EXPECT_EQ(RecipientAddressOfCaption(caption), address) << caption;
}

TEST_F(EMailSending, DoneLinesGroupsUpByTheirPositionFromTheEnd)
{
    CEMailData* mail = AddEMail(false, "Shape");
    auto* to = NewTopic("To");
    auto* done = NewTopic("Done");
    // "Done" goes in first and "To" is then put in front of it, so "To" stands above "Done".
    mail->InsertChild(0, done);
    mail->InsertChild(0, to);
    auto* second = NewTopic("Second Group");
    second->AppendChild(NewTopic("s1@x.org"));
    auto* last = NewTopic("Last Group");
    last->AppendChild(NewTopic("l1@x.org"));
    to->AppendChild(second);
    to->AppendChild(last);

    auto* member = static_cast<CCollectionData*>(second->GetChildAt(0));
    // "Second Group" is the second from the end of "To", so its copy has to be the second from the
    // end of "Done". "Done" is empty at this point and therefore needs an entry without caption
    // behind the copy.
    ASSERT_TRUE(MoveRecipientTo(*mail, member, "", done));
    // A filler for "Last Group" and an empty copy of "Second Group" in front holding the member.
    ASSERT_EQ(done->GetChildCount(), 2);
    auto* copy = done->GetChildAt(0)->AsCollection();
    EXPECT_EQ(copy->GetCaption(), "Second Group");
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_EQ(copy->GetChildAt(0)->GetCaption(), "s1@x.org");
    EXPECT_EQ(done->GetChildAt(1)->GetCaption(), "");
    // The group whose last member went keeps its place without its caption.
    EXPECT_EQ(second->GetCaption(), "");
    EXPECT_EQ(CountPendingRecipients(to), 1);
    // The emptied group comes first in "To" but is passed over: without caption and children it is
    // not a recipient.
    EXPECT_EQ(FindNextRecipient(to)->GetCaption(), "l1@x.org");

    // Removes the placeholders on both sides: the emptied group in "To" and the filler in "Done".
    // One entry is left in each.
    mail->CleanUpRecipientTopics();
    EXPECT_EQ(to->GetChildCount(), 1);
    EXPECT_EQ(done->GetChildCount(), 1);
}

} // namespace
