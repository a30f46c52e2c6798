/*
 * Runs whole mail receives against a local Dovecot server and checks where each message ends up:
 * in the document tree, on the server, in the files on disk and in the receipt queue. The receive
 * works on its own thread and hands some calls to the user-interface thread, so the fixture pumps
 * a test loop until the end event arrives and joins the thread before a test looks at results.
 * Scripted hosts stand in for the dialogs, the rules of targets and the mail filters, and record
 * what they were asked. Accounts, settings, the InBox pointer and the root are shared by the whole
 * process, so the fixture sets them for each test and puts back the accounts and settings
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "EMailFixture.h"
#include "KvTestPaths.h"
#include "app/App.h"
#include "app/AppLogs.h"
#include "app/AppSettings.h"
#include "commands/FileCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "email/ReceivedFiling.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/DovecotServer.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"
#include "support/TestCertificates.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

// Binary mode keeps the line ends of the fixture as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string LoadMessage(const std::string& name)
{
    std::ifstream file(std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Both folders count because a maildir server moves a message from new to cur once a client
// session has seen it; counting one alone would make the result depend on earlier logins.
int MaildirCount(const CDovecotServer& server, const std::string& user)
{
    int count = 0;
    for (const char* sub : {"/new", "/cur"})
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(server.Maildir(user) + sub))
            ++count;
    return count;
}

// Answers the confirmation dialog and keeps the questions.
class CScriptedConfirmation : public IDeliveryConfirmationPrompt
{
public:
    ConfirmationAnswer AskDeliveryConfirmation(const CDeliveryConfirmationQuestion& question) override
    {
        questions.push_back(question);
        // Once false it stays false, so one question asked off the user-interface thread fails the
        // check however many correct ones follow. With no question at all it remains true.
        onUiThread = onUiThread && IsUiThread();
        // Runs before the answer goes back, so whatever it changes happens while the question is
        // still open.
        if (whileAsking)
            whileAsking();
        return answer;
    }
    std::function<void()> whileAsking; // what the user does meanwhile
    std::vector<CDeliveryConfirmationQuestion> questions;
    ConfirmationAnswer answer = ConfirmationAnswer::DontSend;
    bool onUiThread = true;
};

// Keeps the rules of the targets the test names.
class CTestTargetRules : public IMailTargetRules
{
public:
    int GetConfirmRequests(CElementData& target) override
    {
        // Looks up with find so that asking about a target adds no entry. The -1 for an unknown
        // target means it keeps no rule, which is how the InBox comes to be asked about with
        // noTarget set.
        auto found = rules.find(&target);
        return found == rules.end() ? -1 : found->second;
    }
    void SetConfirmRequests(CElementData& target, int rule) override { rules[&target] = rule; }
    std::map<CElementData*, int> rules;
};

// Records every write of the crash record.
class CRecordingRegistry : public CMemoryAppRegistry
{
public:
    // Keeps the message id writes in order, including the empty ones that clear the record, and
    // still passes every write on to the base class.
    void WriteString(const std::string& name, const std::string& value) override
    {
        if (name == "Crash_EMailID")
            crashIds.push_back(value);
        CMemoryAppRegistry::WriteString(name, value);
    }
    std::vector<std::string> crashIds;
};

// Builds a document with an InBox, a running mail server and one scripted host per question the
// receive can ask. Tests add messages to the server, install accounts and call Receive.
class ReceivedFiling : public EMailTest
{
protected:
    void SetUp() override
    {
        // Comes before any other set-up, so that nothing has been built when Dovecot is absent.
        // TearDown relies on this when it returns early.
        KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
        EMailTest::SetUp();
        RegisterDataFileKinds();
        m_loop = std::make_unique<CTestUiLoop>();
        // The tree of a real document: the root data file in the data folder, with its InBox.
        delete root;
        // Takes the place of the root made by the base fixture. The root and host.root must both
        // point to the new file, since the old object is gone.
        auto* file = new CFileData;
        file->SetCaption("Overview");
        ASSERT_EQ(file->CreateNew(true, m_folder + "Overview.kvb"), 0);
        root = file;
        host.root = file;
        m_inBox = NewTopic("InBox");
        ASSERT_GE(root->AppendChild(m_inBox), 0);
        CCollectionData::g_pInBox = m_inBox;
        // Copied before a test changes any option; TearDown writes this copy back.
        m_savedSettings = theAppSettings;
        ASSERT_TRUE(m_server.Start({{"alice", "secret"}, {"bob", "secret"}})) << m_server.Error();
        CTestCertificates::Get().TrustInThisProcess();
        // Answers Yes to every message box and keeps its text. The texts explain a failed receive,
        // and the Yes is also what skips a message named by a crash record.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return Msg::IdYes;
        };
        // The counter belongs to the process and may already be above zero from earlier tests, so
        // tests compare against this start value.
        m_unsavedBefore = UnsavedReceivedCount().load();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early; without Dovecot the base
        // fixture was never set up and must not be torn down.
        if (!CDovecotServer::Available())
            return;
        // The thread has to end first, because the lines below clear the accounts and settings it
        // works with.
        JoinReceiveThread();
        g_pMailAccounts.Clear();
        theAppSettings = m_savedSettings;
        // The item it may point to dies with the document tree, so the pointer must not reach the
        // next test.
        CEMailData::NewestUnread = nullptr;
        m_loop.reset();
        EMailTest::TearDown();
    }

    // Protocol 3 selects the IMAP port and any other value the POP3 port; the tests use 0 for
    // POP3. LeaveOnServer is not set here, so a test that wants copies kept sets it itself.
    std::unique_ptr<CMailAccount> Account(const std::string& name, const std::string& user, int protocol)
    {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = name;
        account->m_strPOP3Server = "localhost";
        account->m_nPOProtocol = protocol;
        account->m_nPOP3Port = m_server.Port(protocol == 3 ? CDovecotServer::Imap : CDovecotServer::Pop3);
        account->m_strPOP3ServerUser = user;
        account->m_strPOP3ServerPassword = "secret";
        account->m_nPOP3RememberPassword = 1;
        account->m_nTimeout = 10000;
        return account;
    }
    // Replaces the whole list, so the account given becomes the one that kReceiveFirstAccount
    // uses. It also starts without the message keys an earlier account had collected.
    void UseAccount(std::unique_ptr<CMailAccount> account)
    {
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    // One run to its end, the user-interface thread's calls running meanwhile.
    void Receive(int request)
    {
        // Must be cleared before the start: a true left over from the previous run would end the
        // wait at once.
        m_events.ended = false;
        StartReceiveMessages(request, false, request == kReceiveAllAccounts);
        ASSERT_TRUE(m_loop->RunUntil([&] { return m_events.ended.load(); }, 60000));
        JoinReceiveThread();
        // Runs the calls that were posted but not yet handled when the end event stopped the loop,
        // so the test sees their effects.
        m_loop->RunPending();
    }
    // Lists the mail items in tree order and passes over children that are not mail, so comparing
    // the result checks both content and filing order.
    static std::vector<std::string> Subjects(CCollectionData* topic)
    {
        std::vector<std::string> subjects;
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i); child && child->AsEMail())
                subjects.push_back(GetFieldTextByCaption(child, "Subject", true));
        return subjects;
    }
    std::unique_ptr<CFileData> LoadFile(const std::string& path)
    {
        auto file = std::make_unique<CFileData>();
        file->SetPath(path);
        // Uses EXPECT because an ASSERT can only return from a void function. A failed load is
        // reported and the file object is still returned.
        EXPECT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0);
        return file;
    }

    // Carries the end of a receive over to the waiting test; the members are atomic because the
    // two sides may be on different threads.
    struct CReceiveEvents : IMailReceiveEvents
    {
        void ReceiveEnded(bool error) override
        {
            // Set before ended, so a test that sees ended as true also reads the error state of
            // that same run.
            endedWithError = error;
            ended = true;
        }
        void AccountDownloadsEnded() override {}
        std::atomic<bool> ended{false};
        std::atomic<bool> endedWithError{false};
    };

    std::unique_ptr<CTestUiLoop> m_loop;
    CDovecotServer m_server;
    CCollectionData* m_inBox = nullptr;
    CAppSettings m_savedSettings;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    CReceiveEvents m_events;
    CScriptedConfirmation m_confirmation;
    CTestTargetRules m_rules;
    // The scopes are declared after the objects they install. Members are destroyed in reverse
    // order, so each host is taken out before its object goes away.
    CScopedHost<IMailReceiveEvents> m_eventsScope{MailProtocolsHost().receiveEvents, &m_events};
    CScopedHost<IDeliveryConfirmationPrompt> m_confirmationScope{EMailHost().confirmationPrompt, &m_confirmation};
    CScopedHost<IMailTargetRules> m_rulesScope{EMailHost().targetRules, &m_rules};
    int32_t m_unsavedBefore = 0;
};

TEST_F(ReceivedFiling, ReceiveAllFilesEachMessageOnceIntoTheInBoxOfTheDocument)
{
    // Three messages for the POP3 account and two for the IMAP account give the five expected
    // below. The order p1, p2, p3, i1, i2 shows that the accounts are filed one after the other.
    for (const char* subject : {"p1", "p2", "p3"})
        m_server.AddMessage("alice", std::string("From: Ann <a@example.org>\nTo: me@example.org\nSubject: ") +
                                         subject + "\n\nbody " + subject + "\n");
    for (const char* subject : {"i1", "i2"})
        m_server.AddMessage("bob", std::string("From: b@example.org\nSubject: ") + subject + "\n\nbody\n");
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Account("Pop", "alice", 0));
    accounts.push_back(Account("Imap", "bob", 3));
    g_pMailAccounts.Replace(std::move(accounts), 0);
    // Turns on the log of filed messages that is searched further down.
    theAppSettings.saveMailSorting = 1;

    Receive(kReceiveAllAccounts);
    // back() on an empty vector is undefined, so the last shown message is added only when there
    // is one.
    ASSERT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
    EXPECT_EQ(Subjects(m_inBox), (std::vector<std::string>{"p1", "p2", "p3", "i1", "i2"}));
    std::set<std::string> keys;
    for (int i = 0; i < m_inBox->GetChildCount(); ++i) {
        CEMailData* mail = m_inBox->GetChildAt(i)->AsEMail();
        ASSERT_NE(mail, nullptr);
        EXPECT_TRUE(mail->IsReceived());
        EXPECT_FALSE(mail->IsRead());
        EXPECT_TRUE(mail->HasAttr(Attr::Todo));
        EXPECT_EQ(FindEMailByMessageId(mail->GetMessageId()), mail);
        // A set drops duplicates, so five entries at the end prove that no two messages, even from
        // different accounts, share a key.
        keys.insert(mail->GetMessageId());
    }
    EXPECT_EQ(keys.size(), 5u) << "each message under its own server key";
    EXPECT_TRUE(g_bNewMailArrived);
    EXPECT_EQ(UnsavedReceivedCount() - m_unsavedBefore, 5);
    // Neither account leaves mail on the server, so filing a message also removes its server copy.
    EXPECT_EQ(MaildirCount(m_server, "alice"), 0);
    EXPECT_EQ(MaildirCount(m_server, "bob"), 0);
    CElementData* log = GetReceivedMailLog(false);
    ASSERT_NE(log, nullptr);
    EXPECT_NE(log->AsDocument()->GetTextRef().find("message 'p1' from Ann <a@example.org> placed into "),
              std::string::npos)
        << log->AsDocument()->GetTextRef();
    EXPECT_NE(log->AsDocument()->GetTextRef().find(" placed into "), std::string::npos);

    // The received-mail backup file holds every message until the next save.
    const std::string backup = GetLocalMailFilePath();
    ASSERT_TRUE(std::filesystem::exists(backup)) << backup;
    {
        // The inner block closes this file before the document is saved and the next receive runs.
        auto kept = LoadFile(backup);
        EXPECT_EQ(kept->GetChildCount(), 5);
    }

    // The document saved and read again has them; a second run files nothing more.
    root->SetModified(true);
    ASSERT_EQ(static_cast<CFileData*>(root)->Save(true), 0);
    Receive(kReceiveAllAccounts);
    EXPECT_EQ(m_inBox->GetChildCount(), 5);
    // Reads a copy, because the root still has Overview.kvb as its own file.
    std::filesystem::copy_file(m_folder + "Overview.kvb", m_folder + "Copy.kvb");
    auto copy = LoadFile(m_folder + "Copy.kvb");
    CCollectionData* savedInBox = copy->FindChildByCaption("InBox", 0, 1, true)->AsCollection();
    ASSERT_NE(savedInBox, nullptr);
    EXPECT_EQ(Subjects(savedInBox).size(), 5u);
}

TEST_F(ReceivedFiling, LeaveOnServerKeepsCopiesAndASecondRunFetchesNothingEvenWhenTheItemIsGone)
{
    // Both protocols share one InBox, so counts are relative to before. The POP3 round goes 0, 2,
    // 2 and then 1 after the deletion; the IMAP round starts at 1 and goes to 3, 3 and 2.
    for (int protocol : {0, 3}) {
        SCOPED_TRACE(protocol);
        const std::string user = protocol ? "bob" : "alice";
        m_server.AddMessage(user, "From: x@example.org\nSubject: kept 1\n\nbody\n");
        m_server.AddMessage(user, "From: x@example.org\nSubject: kept 2\n\nbody\n");
        auto account = Account("Leave", user, protocol);
        account->m_nLeaveOnServer = 1;
        // Installed once per round: the same account object serves all three receives, so what it
        // learned in the first is there for the others.
        UseAccount(std::move(account));
        const int before = m_inBox->GetChildCount();

        Receive(kReceiveFirstAccount);
        EXPECT_EQ(m_inBox->GetChildCount(), before + 2);
        EXPECT_EQ(MaildirCount(m_server, user), 2);

        Receive(kReceiveFirstAccount);
        EXPECT_EQ(m_inBox->GetChildCount(), before + 2);
        // An item deleted by the user does not bring its server copy back.
        m_inBox->RemoveChildWithClones(m_inBox->GetChildAt(m_inBox->GetChildCount() - 1), true);
        Receive(kReceiveFirstAccount);
        EXPECT_EQ(m_inBox->GetChildCount(), before + 1);
        EXPECT_EQ(MaildirCount(m_server, user), 2);
    }
}

TEST_F(ReceivedFiling, AnInBoxWhoseFileIsNotLoadedGetsTheMessagesOnDiskOnce)
{
    // The InBox is a data-file item whose file is closed.
    auto* inBoxFile = new CFileData;
    inBoxFile->SetCaption("InBox");
    // The file must exist on disk before it is closed, since the receive writes into it there. It
    // joins the root only when closed, which gives the unloaded item this test needs.
    ASSERT_EQ(inBoxFile->CreateNew(true, m_folder + "InBox.kvb"), 0);
    ASSERT_EQ(inBoxFile->Save(true), 0);
    ASSERT_TRUE(inBoxFile->Close(false));
    ASSERT_GE(root->AppendChild(inBoxFile), 0);
    ASSERT_FALSE(inBoxFile->IsLoaded());
    CCollectionData::g_pInBox = inBoxFile;
    m_server.AddMessage("alice", "From: x@example.org\nSubject: stored 1\n\nbody\n");
    m_server.AddMessage("alice", "From: x@example.org\nSubject: stored 2\n\nbody\n");
    UseAccount(Account("Pop", "alice", 0));
    const int32_t unsaved = UnsavedReceivedCount();

    Receive(kReceiveFirstAccount);
    EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
    // Filing must not load the file as a side effect; the messages go to disk while the item in
    // the tree stays closed.
    EXPECT_FALSE(inBoxFile->IsLoaded());
    EXPECT_EQ(UnsavedReceivedCount(), unsaved) << "the file on disk holds them already";
    // The account does not leave mail on the server, yet both copies survive this run. The second
    // receive then takes the count from 2 to 0.
    EXPECT_EQ(MaildirCount(m_server, "alice"), 2) << "kept on the server until the next run";
    EXPECT_TRUE(g_bNewMailArrived);

    // The keys are remembered: the next run fetches nothing and deletes the stored copies.
    Receive(kReceiveFirstAccount);
    EXPECT_EQ(MaildirCount(m_server, "alice"), 0);
    CCollectionData::g_pInBox = m_inBox;
    auto stored = LoadFile(m_folder + "InBox.kvb");
    EXPECT_EQ(Subjects(stored.get()), (std::vector<std::string>{"stored 1", "stored 2"}));
    // The file holds them: the received-mail backup does not, so a restart brings none back twice.
    auto backup = LoadFile(GetLocalMailFilePath());
    EXPECT_EQ(backup->GetChildCount(), 0);
}

TEST_F(ReceivedFiling, TheCrashRecordCoversEachMessageAndARecordLeftBehindSkipsItNextRun)
{
    // Declared before the application that uses it, and both are locals, so the application
    // pointer is cleared at the end of the test.
    CRecordingRegistry registry;
    IAppUi ui;
    CApp app(ui, registry);
    SetApp(&app);
    host.root = root; // the application has no root file of its own here
    m_server.AddMessage("alice", "From: x@example.org\nSubject: first\n\nbody\n");
    auto account = Account("Pop", "alice", 0);
    // Keeps the first message on the server after filing, so that the later receive meets it
    // again.
    account->m_nLeaveOnServer = 1;
    UseAccount(std::move(account));

    Receive(kReceiveFirstAccount);
    ASSERT_EQ(m_inBox->GetChildCount(), 1);
    // Taken while the item still exists; the record of the simulated crash needs this key after
    // the item is removed.
    const std::string key = m_inBox->GetChildAt(0)->AsEMail()->GetMessageId();
    // Written before the download and cleared once the message is filed.
    EXPECT_EQ(registry.crashIds, (std::vector<std::string>{"", key, ""}));
    EXPECT_EQ(app.GetReceivedEMails(), (std::vector<CElementData*>{m_inBox->GetChildAt(0)}));

    // The program went down while reading it: the next start finds the record and the user
    // skips the message, which is then deleted on the server and never filed.
    m_inBox->RemoveChildWithClones(m_inBox->GetChildAt(0), true);
    // Without this the key would already be known and the message passed over for that reason.
    // With the map empty, only the crash record can keep it out of the InBox.
    g_pMailAccounts.GetAt(0)->ClearUidMap();
    m_server.AddMessage("alice", "From: x@example.org\nSubject: second\n\nbody\n");
    CRecordingRegistry next;
    // The key ties the record to the message on the server; the sender and subject turn up in the
    // question to the user.
    next.WriteString("Crash_EMailID", key);
    next.WriteString("Crash_EMailFrom", "x@example.org");
    next.WriteString("Crash_EMailSubject", "first");
    CApp restarted(ui, next);
    // Reads the record before the receive starts, as a program start would.
    restarted.RecordCrashMarker();
    SetApp(&restarted);
    host.root = root;

    Receive(kReceiveFirstAccount);
    EXPECT_EQ(Subjects(m_inBox), (std::vector<std::string>{"second"}));
    // Two messages were there and LeaveOnServer is on, so the one remaining is the second. The
    // skipped message is deleted despite that option.
    EXPECT_EQ(MaildirCount(m_server, "alice"), 1) << "the crashed message is gone from the server";
    bool asked = false;
    for (const std::string& text : m_shown)
        asked = asked || text.find("from x@example.org: first.") != std::string::npos;
    EXPECT_TRUE(asked);
    SetApp(nullptr);
    host.root = root;
}

// One message with a receipt request, received under a rule: whether the user is asked and
// whether the confirmation reaches the SMTP server.
struct CReceiptCase
{
    const char* name;
    int rule; // SendDeliveryConfirmation
    // Pasted between the last header and the blank line, so each value must end with a line break
    // or be empty. With an empty value the next line break itself forms the blank line before the
    // body.
    const char* extraHeaders;
    const char* receiptTo;
    // In the cases where nobody should be asked, this is the opposite of the expected result, so a
    // question asked by mistake would also change whether a confirmation is sent.
    ConfirmationAnswer answer;
    bool asked;
    bool sent;
};

// GoogleTest finds this through the namespace of the type and prints the case name in place of the
// raw bytes.
void PrintTo(const CReceiptCase& c, std::ostream* os) { *os << c.name; }

class CCountingSendEvents : public IMailSendEvents
{
public:
    void SendEnded() override { ++ended; }
    std::atomic<int> ended{0};
};

// Adds an SMTP server and a send event counter to the fixture, and runs once for each receipt
// case.
class ReceiptRequests : public ReceivedFiling, public testing::WithParamInterface<CReceiptCase>
{
protected:
    void TearDown() override
    {
        // Sending must stop before the queues are emptied, and they are emptied before the base
        // class clears the accounts that own them.
        JoinSendThread();
        {
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
                account->ClearSendingQueue();
        }
        ReceivedFiling::TearDown();
    }
    CSmtpServer m_smtp;
    CCountingSendEvents m_sendEvents;
    CScopedHost<IMailSendEvents> m_sendScope{MailProtocolsHost().sendEvents, &m_sendEvents};
};

TEST_P(ReceiptRequests, AreAnsweredByTheRuleAndNeverForListOrAutomaticMail)
{
    const CReceiptCase& c = GetParam();
    ASSERT_TRUE(m_smtp.Start({}));
    theAppSettings.sendDeliveryConfirmation = c.rule;
    m_confirmation.answer = c.answer;
    m_server.AddMessage("alice", std::string("From: Ann <ann@example.org>\nTo: me@example.org\nSubject: Plan\n") +
                                     "Return-Receipt-To: " + c.receiptTo + "\n" + c.extraHeaders + "\nbody\n");
    auto account = Account("Pop", "alice", 0);
    account->m_strSMTPServer = "localhost";
    account->m_nSMTPPort = m_smtp.Port();
    account->m_strUserAddress = "me@example.org";
    UseAccount(std::move(account));
    // A flag of the whole process, so an earlier case that queued a confirmation must not show
    // through here.
    g_bConfirmationQueued = false;

    Receive(kReceiveFirstAccount);
    ASSERT_EQ(m_inBox->GetChildCount(), 1);
    // Stops the test on a wrong count, since questions[0] is read below when a question is
    // expected.
    ASSERT_EQ(m_confirmation.questions.size(), c.asked ? 1u : 0u);
    EXPECT_TRUE(m_confirmation.onUiThread);
    if (c.asked) {
        EXPECT_EQ(m_confirmation.questions[0].text, "Sender Ann <ann@example.org> of message Plan\nasks about delivery "
                                                    "confirmation\nDo you want to send it?");
        EXPECT_TRUE(m_confirmation.questions[0].noTarget) << "the InBox keeps no rule";
    }
    // The item is marked only when a confirmation goes out, not when the user was merely asked.
    EXPECT_EQ(m_inBox->GetChildAt(0)->AsEMail()->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION), c.sent);
    EXPECT_EQ(g_bConfirmationQueued.load(), c.sent);
    if (!c.sent) {
        EXPECT_TRUE(AllSendingQueuesEmpty());
        return;
    }
    // The test never starts sending itself: the receive that queued the confirmation also leads to
    // its sending, and the loop has to run until that ends.
    ASSERT_TRUE(m_loop->RunUntil([&] { return m_sendEvents.ended.load() > 0; }, 60000));
    JoinSendThread();
    ASSERT_EQ(m_smtp.MessageCount(), 1);
    const std::string text = m_smtp.Message(1);
    EXPECT_NE(text.find("To: " + std::string(c.receiptTo) + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject: Korvane Delivery Confirmation\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("me@example.org"), std::string::npos) << "sent by the account the To field names";
    EXPECT_NE(text.find("With reference to your message with the subject:\r\n\"Plan\"\r\n\r\nYour message was "
                        "successfully delivered."),
              std::string::npos)
        << text;
}

using Answer = ConfirmationAnswer;
INSTANTIATE_TEST_SUITE_P(
    Rules, ReceiptRequests,
    testing::Values(
        CReceiptCase{"AskAndSend", ConfirmAsk, "", "ann@example.org", Answer::Send, true, true},
        CReceiptCase{"AskAndDecline", ConfirmAsk, "", "ann@example.org", Answer::DontSend, true, false},
        CReceiptCase{"NeverNeitherAsksNorSends", ConfirmNever, "", "ann@example.org", Answer::Send, false, false},
        CReceiptCase{"AlwaysToTheSenderSendsUnasked", ConfirmAlways, "", "ann@example.org", Answer::DontSend, false,
                     true},
        CReceiptCase{"AlwaysToTheReplyToSendsUnasked", ConfirmAlways, "Reply-To: desk@example.org\n",
                     "desk@example.org", Answer::DontSend, false, true},
        CReceiptCase{"AlwaysToAnotherAddressAsks", ConfirmAlways, "", "tracker@elsewhere.example", Answer::DontSend,
                     true, false},
        CReceiptCase{"AutoSubmittedNeverAsks", ConfirmAsk, "Auto-Submitted: auto-replied\n", "ann@example.org",
                     Answer::Send, false, false},
        CReceiptCase{"AutoSubmittedNoStillAsks", ConfirmAsk, "Auto-Submitted: no\n", "ann@example.org",
                     Answer::DontSend, true, false},
        CReceiptCase{"BulkNeverAsks", ConfirmAlways, "Precedence: bulk\n", "ann@example.org", Answer::Send, false,
                     false},
        CReceiptCase{"JunkNeverAsks", ConfirmAsk, "Precedence: junk\n", "ann@example.org", Answer::Send, false, false},
        CReceiptCase{"ListMailNeverAsks", ConfirmAlways, "List-Id: <plans.example.org>\n", "ann@example.org",
                     Answer::Send, false, false}),
    [](const testing::TestParamInfo<CReceiptCase>& info) { return std::string(info.param.name); });

TEST_F(ReceivedFiling, ATargetsRuleWinsAndTheAnswersForThisSenderKeepARule)
{
    // No mail is received here: the request is built by hand and put to AskDeliveryConfirmation
    // directly, with a topic as the target that can keep a rule.
    CCollectionData* delivery = NewTopic("Ann");
    ASSERT_GE(root->AppendChild(delivery), 0);
    CEMailData* mail = AddEMail(true, "Plan");
    CReceiptRequest request;
    request.receiptTo = "ann@example.org";
    request.sender = "ann@example.org";
    request.fromAddress = "ann@example.org";
    request.subject = "Plan";
    request.item = mail;
    request.target = delivery;
    theAppSettings.sendDeliveryConfirmation = ConfirmAlways;

    m_rules.rules[delivery] = ConfirmNever;
    EXPECT_FALSE(AskDeliveryConfirmation(request, false));
    EXPECT_TRUE(m_confirmation.questions.empty()) << "the delivery's Never wins over the setting";

    // Now the target says Ask while the setting still says Always, so the question that follows
    // shows again that the target decides.
    m_rules.rules[delivery] = ConfirmAsk;
    m_confirmation.answer = ConfirmationAnswer::NeverSend;
    // The second argument selects the wording: true asks about a reading confirmation, false about
    // a delivery confirmation.
    EXPECT_FALSE(AskDeliveryConfirmation(request, true));
    ASSERT_EQ(m_confirmation.questions.size(), 1u);
    EXPECT_FALSE(m_confirmation.questions[0].noTarget);
    EXPECT_NE(m_confirmation.questions[0].text.find("asks about reading confirmation"), std::string::npos);
    EXPECT_EQ(m_rules.rules[delivery], ConfirmNever);

    // The previous answer stored Never on this target, which would suppress the question; Ask must
    // be restored for the next answer to be requested.
    m_rules.rules[delivery] = ConfirmAsk;
    m_confirmation.answer = ConfirmationAnswer::AlwaysSend;
    AskDeliveryConfirmation(request, false);
    EXPECT_EQ(m_rules.rules[delivery], ConfirmAlways);
}

// A filter of the test: it takes messages by their subject, deletes "drop" ones and keeps the
// message object of "forward" ones as a forward would.
class CTestFilterRules : public IMailRuleAnswers
{
public:
    CCollectionData* FindMatchingEMailFilter(CEMailData& email, CInternetMessage*) override
    {
        // Null means that no filter matches, and the message then goes to the InBox like the one
        // with the subject plain.
        return GetFieldTextByCaption(&email, "Subject", true).find("to filter") != std::string::npos ? filter : nullptr;
    }
    void ApplyEMailFilter(CCollectionData& target, CEMailData& email, CInternetMessage* message, bool& keepMessage,
                          bool& deleted) override
    {
        const std::string subject = GetFieldTextByCaption(&email, "Subject", true);
        if (subject.find("drop") != std::string::npos) {
            // Returns without filing the item anywhere; the flag tells the receive to get rid of
            // it.
            deleted = true;
            return;
        }
        target.AppendChildWithClones(&email);
        if (subject.find("forward") != std::string::npos) {
            // Clearing the flag and taking the pointer belong together: with the flag left true,
            // the receive and this vector would both own the message.
            keepMessage = false;
            forwarded.emplace_back(message);
        }
    }
    CCollectionData* filter = nullptr;
    std::vector<std::unique_ptr<CInternetMessage>> forwarded;
};

TEST_F(ReceivedFiling, AFilterTakesDeletesOrKeepsTheMessageObjectAndItsRuleDecidesTheReceipt)
{
    CTestFilterRules rules;
    rules.filter = NewTopic("Filter");
    ASSERT_GE(root->AppendChild(rules.filter), 0);
    // Declared after the rules object, so the filter is uninstalled before that object is
    // destroyed.
    CScopedHost<IMailRuleAnswers> rulesScope(MailRulesHost().rules, &rules);
    theAppSettings.sortIntoDeliveries = 0;
    theAppSettings.sendDeliveryConfirmation = ConfirmAsk;
    m_rules.rules[rules.filter] = ConfirmNever;
    m_server.AddMessage("alice", "From: x@example.org\nSubject: drop to filter\n\nbody\n");
    // The one message of the four that requests a receipt. It goes to the filter, so the filter's
    // rule is the one consulted.
    m_server.AddMessage("alice", "From: x@example.org\nReturn-Receipt-To: x@example.org\nSubject: keep to filter\n\nbody\n");
    m_server.AddMessage("alice", "From: x@example.org\nSubject: forward to filter\n\nbody\n");
    m_server.AddMessage("alice", "From: x@example.org\nSubject: plain\n\nbody\n");
    UseAccount(Account("Pop", "alice", 0));

    Receive(kReceiveFirstAccount);
    EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
    EXPECT_EQ(Subjects(rules.filter), (std::vector<std::string>{"keep to filter", "forward to filter"}));
    EXPECT_EQ(Subjects(m_inBox), (std::vector<std::string>{"plain"}));
    ASSERT_EQ(rules.forwarded.size(), 1u);
    EXPECT_EQ(rules.forwarded[0]->GetHeader("Subject"), "forward to filter") << "the forward owns it, whole";
    EXPECT_TRUE(m_confirmation.questions.empty()) << "the filter's Never wins over the setting's Ask";
    EXPECT_EQ(MaildirCount(m_server, "alice"), 0) << "the deleted one too, without LeaveOnServer";
    // Four messages were received and one key remains, so the filed messages leave none behind
    // after their server copies are gone.
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 1u) << "the deleted message's key stays known";
}

// The options change on the user-interface thread while a receive runs (from the first message's
// receipt question on, at every turn of the loop): the receive files every message by the
// settings it started with, and reads none of those the options write. The next receive takes the
// new ones.
TEST_F(ReceivedFiling, OptionsChangedDuringAReceiveTakeEffectAtTheNextReceive)
{
    const std::string html = LoadMessage("gmail_alternative");
    ASSERT_FALSE(html.empty());
    theAppSettings.sendDeliveryConfirmation = ConfirmAsk;
    theAppSettings.processHtmlAsAttachment = 0;
    theAppSettings.includeAttachmentAsText = 0;
    theAppSettings.storeAttachmentsOnDisk = 0;
    // A full copy with the three options turned from 0 to 1. Assigning it during the receive
    // replaces all the settings at once, as an options dialog would.
    CAppSettings changed = theAppSettings;
    changed.processHtmlAsAttachment = 1;
    changed.includeAttachmentAsText = 1;
    changed.storeAttachmentsOnDisk = 1;
    // Has to come first: its receipt question is what starts the changes, so all the messages
    // after it are read while the options are being written.
    m_server.AddMessage("alice", "From: Ann <ann@example.org>\nTo: me@example.org\nSubject: first\n"
                                 "Return-Receipt-To: ann@example.org\n\nbody\n");
    constexpr int kHtmlMessages = 8;
    // The same bytes eight times still have to give eight items, as each copy has its own place on
    // the server.
    for (int i = 0; i < kHtmlMessages; ++i)
        m_server.AddMessage("alice", html);
    // Messages of other kinds after them, read while the options keep changing.
    constexpr int kOtherMessages = 7;
    for (const char* other : {"gmail_mixed_attachment", "tb_mixed_two_files", "outlook_tnef", "outlookweb_related",
                              "uuencode_part", "tb_forward_inline_html", "digest"})
        m_server.AddMessage("alice", LoadMessage(other));
    UseAccount(Account("Pop", "alice", 0));

    bool changing = false;
    int writes = 0;
    // Every call writes new values, so a read on the receive thread would race with a real change.
    // The size cycles through 1000 to 1006, for example 1001 on the first write and 1000 on the
    // seventh, and the text gets a new number each time.
    auto change = [&] {
        changed.messageSizeToShowTitle = 1000 + static_cast<uint32_t>(++writes % 7);
        changed.textBeforeReply = "Hello " + std::to_string(writes);
        theAppSettings = changed;
    };
    m_confirmation.whileAsking = [&] {
        changing = true;
        change();
    };
    m_events.ended = false;
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    // Starts and waits by hand, not through Receive, because the condition itself must write the
    // options each time it is checked. It runs on the loop's thread, as the question does.
    ASSERT_TRUE(m_loop->RunUntil(
        [&] {
            if (changing)
                change();
            return m_events.ended.load();
        },
        120000));
    JoinReceiveThread();
    m_loop->RunPending();
    ASSERT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
    ASSERT_EQ(m_confirmation.questions.size(), 1u);
    ASSERT_EQ(m_inBox->GetChildCount(), 1 + kHtmlMessages + kOtherMessages);
    EXPECT_GT(writes, kHtmlMessages) << "the options changed between the messages";
    // Child 0 is the message with the receipt request, so the HTML messages are children 1 to 8
    // and the seven others follow them.
    for (int i = 1; i <= kHtmlMessages; ++i) {
        CElementData* message = Child(m_inBox->GetChildAt(i)->AsCollection(), "Message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetTypeCode(), ET_HTML_FIELD) << "message " << i << " as the receive started";
    }

    m_server.AddMessage("alice", html);
    // The last written options are still in force, so this receive starts with HTML handled as an
    // attachment. The earlier messages are gone from the server, so it adds one item, at index 1 +
    // 8 + 7 = 16.
    Receive(kReceiveFirstAccount);
    ASSERT_EQ(m_inBox->GetChildCount(), 2 + kHtmlMessages + kOtherMessages);
    CElementData* message = Child(m_inBox->GetChildAt(1 + kHtmlMessages + kOtherMessages)->AsCollection(), "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetTypeCode(), ET_HTML_FIELD) << "the HTML became an attachment";
}

} // namespace
