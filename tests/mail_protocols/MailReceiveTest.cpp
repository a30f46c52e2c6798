/*
 * Runs the mail receive end to end and checks what was filed, what was shown and what each server
 * was told. The fixture starts a dovecot server and plugs recording doubles for store, clock,
 * events and prompts into the mail host; a run then works on its own thread while the test thread
 * turns a user-interface loop until the end event comes. Scripted POP3 and IMAP servers take
 * dovecot's place where a test needs exact answers, broken connections or false sizes. Accounts
 * pass through the global account list, and a test reads most results only after joining the
 * receive thread, because the doubles are shared between both threads. Several tests run a table
 * of cases in one fixture, so they compare against counts taken before each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/SavingThreads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "platform/UiBridge.h"
#include "support/DovecotServer.h"
#include "support/ScopedHost.h"
#include "support/ScriptServer.h"
#include "support/TestCertificates.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

// Files every message it is given, once per key, into a list of its own.
class CRecordingStore : public IReceivedMailStore
{
public:
    // Reports each message as received and put into the in box, so a run in these tests never
    // meets a filing that fails.
    CReceivedMailFiling FileReceivedMessage(CMailAccount& account, const std::string& key, CTime receivedAt,
                                            CInternetMessage& message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        filed.push_back({account.m_strName, key, message.GetHeader("Subject"), receivedAt, message.Body()});
        // The flag can only fall: one call from another thread makes it false for the rest of the
        // test. The lock above keeps the read and the write together.
        onReceiveThread = onReceiveThread && IsOnMailReceiveThread();
        CReceivedMailFiling filing;
        filing.received = filing.intoInBox = true;
        return filing;
    }
    // As the e-mail items know their keys.
    bool FindReceivedMessage(const std::string& key, CTime& receivedAt) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The first filing with the key wins. When none matches, receivedAt is left as the caller
        // passed it.
        for (const Filed& one : filed)
            if (one.key == key) {
                receivedAt = one.receivedAt;
                return true;
            }
        return false;
    }
    // Starts true, so it proves something only in a test that also checks that messages were
    // filed.
    std::atomic<bool> onReceiveThread{true};
    struct Filed
    {
        std::string account, key, subject;
        CTime receivedAt;
        std::string body;
    };
    // Hands out a copy made under the lock, so a test can walk the list while the receive thread
    // may still be filing.
    std::vector<Filed> Filings()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return filed;
    }

private:
    std::mutex m_lock;
    std::vector<Filed> filed;
};

// A clock that stands still until a test moves it, so day and minute limits can be checked exactly
// and without waiting. The time is atomic because a run may read it from its own thread; the
// options are plain data that the tests set before they start a run.
class CTestClock : public IMailReceiveSettings
{
public:
    CTime Now() override { return CTime(now.load()); }
    CMailReceiveOptions GetOptions() override { return options; }
    std::atomic<DWORD> now{1800000000};
    CMailReceiveOptions options;
};

// Keeps what a run tells the user interface about its progress. The simple flags and counters are
// atomic, while the list of arrivals needs the lock.
class CRecordingEvents : public IMailReceiveEvents
{
public:
    void ReceiveEnded(bool error) override
    {
        // This flag rises before the error flag is stored, and the waiting loops watch only this
        // one. The tests therefore join the receive thread before they read endedWithError.
        ended = true;
        endedWithError = error;
    }
    void SetCurrentMessage(int, uint32_t size, const std::string&, const std::string& subject) override
    {
        ++current;
        std::lock_guard<std::mutex> lock(m_lock);
        // Opens a new entry with no counts. Later header and byte calls carry no entry of their
        // own to look up, so they go to the last one in the list.
        arrivals.push_back({subject, size, {}});
    }
    void SetCurrentMessageHeader(uint32_t, const std::string&, const std::string& subject) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A header told before the first current message has no entry to go to and is dropped.
        if (!arrivals.empty())
            arrivals.back().subject = subject;
    }
    // The parameter hides the member of the same name, so the end of a message is meant here, not
    // the end of the run.
    void AddMessageBytes(uint64_t bytes, bool ended) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Stores running totals, not the single steps: calls with 100 and then 50 bytes give the
        // counts 100 and 150. The closing call, with ended set, adds no entry.
        if (!arrivals.empty() && !ended)
            arrivals.back().counts.push_back((arrivals.back().counts.empty() ? 0 : arrivals.back().counts.back()) + bytes);
    }
    void AccountDownloadsEnded() override { ++downloadsEnded; }
    // Each current message with the byte counts told of it as it came, added up.
    struct Arrival
    {
        std::string subject;
        uint32_t size;
        std::vector<uint64_t> counts;
    };
    std::vector<Arrival> Arrivals()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return arrivals;
    }
    // Public because a test empties the list between runs and must hold the same lock as the event
    // calls.
    std::mutex m_lock;
    std::vector<Arrival> arrivals;
    std::atomic<int> downloadsEnded{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> endedWithError{false};
    std::atomic<int> current{0};
};

// Answers the server-error dialog from a list of choices (Cancel once it is used up).
class CScriptedPrompts : public IMailPrompts
{
public:
    bool RunEMailErrorDialog(CMailServerError& error) override
    {
        // Copied before the choice is written into it, so the tests see the error as the run asked
        // it.
        errors.push_back(error);
        if (choices.empty()) {
            error.choice = EMailErrorChoice::Skip;
            return false;
        }
        // Copies the pair out of the list, since the erase on the next line would destroy or
        // overwrite the element a reference named.
        auto [choice, server] = choices.front();
        choices.erase(choices.begin());
        error.choice = choice;
        // A shorter time-out than the 10000 the accounts start with, so the repeated attempt ends
        // soon and the test can recognise the value in the account afterwards.
        if (choice == EMailErrorChoice::Wait)
            error.timeoutMs = 1000;
        if (choice == EMailErrorChoice::OtherServer)
            error.server = server;
        return true;
    }
    bool AskUserAndPassword(CMailPasswordQuestion& question) override
    {
        // The receive thread gave the save lock back while it waits for this answer.
        saveLockFree.push_back(GetSaveLock().Lock(2000));
        // Only a lock that was really taken may be released. The outcome is recorded rather than
        // checked here, so the run goes on and the test compares the whole list at its end.
        if (saveLockFree.back())
            GetSaveLock().Unlock();
        passwordPrompts.push_back(question.prompt);
        if (duringPrompt)
            duringPrompt();
        // An empty list stands for Cancel. With the single answer "wrong", the first question gets
        // that password and the second one finds the list empty and returns false.
        if (passwords.empty())
            return false;
        question.password = passwords.front();
        passwords.erase(passwords.begin());
        // Asks for the password to be kept, which is why a test can look for the new password in
        // the account after a login that worked.
        question.remember = true;
        return true;
    }
    // Returns without waiting for the user. The shared pointer is kept, so a test with cancelLists
    // off can fill in the list later and answer it while the run waits.
    void ShowEMailList(const std::shared_ptr<CAskEMailListInfo>& info) override
    {
        lists.push_back(info);
        if (cancelLists)
            info->Answer(0);
    }
    std::vector<std::pair<EMailErrorChoice, std::string>> choices;
    std::vector<CMailServerError> errors;
    std::vector<std::string> passwords;
    std::vector<std::string> passwordPrompts;
    std::vector<bool> saveLockFree;
    std::vector<std::shared_ptr<CAskEMailListInfo>> lists;
    bool cancelLists = true;
    // Runs inside the password question, before it is answered, so a test can act while the first
    // run is held there.
    std::function<void()> duringPrompt;
};

// A POP3 server of messages with the given sizes (the texts are short), for one connection.
std::unique_ptr<CDialogueServer> Pop3Of(std::vector<int> sizes)
{
    // The sizes are captured by value because the server goes on using them after this function
    // has returned.
    return std::make_unique<CDialogueServer>("+OK ready\r\n", [sizes](const std::string& line) -> std::string {
        if (line == "CAPA") return "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
        // A search with rfind from position 0 can match only at the start of the line, so it is a
        // test for a prefix. The same form is used throughout these tests.
        if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0) return "+OK\r\n";
        int total = 0;
        for (int size : sizes) total += size;
        if (line == "STAT") return "+OK " + std::to_string(sizes.size()) + " " + std::to_string(total) + "\r\n";
        if (line == "NOOP" || line.rfind("DELE ", 0) == 0) return "+OK\r\n";
        if (line == "QUIT") return "+OK bye\r\n<close>";
        // Only UIDL and LIST with a message number are answered; without one they fall through to
        // the error at the end. The sizes exist only in STAT and LIST, so a message listed with a
        // megabyte still arrives as a few bytes.
        for (size_t i = 1; i <= sizes.size(); ++i) {
            const std::string n = std::to_string(i);
            if (line == "UIDL " + n) return "+OK " + n + " id" + n + "\r\n";
            if (line == "LIST " + n) return "+OK " + n + " " + std::to_string(sizes[i - 1]) + "\r\n";
            // The blank after the number keeps message 1 from answering for message 10.
            if (line.rfind("TOP " + n + " ", 0) == 0) return "+OK\r\nFrom: s@example.org\r\nSubject: m" + n + "\r\n\r\n.\r\n";
            if (line == "RETR " + n) return "+OK\r\nSubject: m" + n + "\r\n\r\nbody\r\n.\r\n";
        }
        return "-ERR unknown\r\n";
    });
}

// Compares whole lines, so "RETR 1" does not count a "RETR 10". Each comparison adds 0 or 1.
int CountLines(CDialogueServer& server, const std::string& wanted)
{
    int count = 0;
    for (const std::string& line : server.Received()) count += line == wanted;
    return count;
}

int MaildirCount(const CDovecotServer& server, const std::string& user)
{
    int count = 0;
    // In a Maildir, new holds messages no client has seen yet and cur those that one has. Both
    // must be counted, because a receive that leaves copies may move them from the first to the
    // second.
    for (const char* sub : {"/new", "/cur"})
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(server.Maildir(user) + sub))
            ++count;
    return count;
}

// Each test gets its own dovecot and its own doubles, as all of them are members. The global
// account list is the exception and has to be emptied by hand.
class MailReceive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a server that did not start. Each test that needs a mailbox of its own takes one
        // of the three users.
        ASSERT_TRUE(m_server.Start({{"alice", "secret"}, {"bob", "secret"}, {"carol", "secret"}})) << m_server.Error();
        CTestCertificates::Get().TrustInThisProcess(); // dovecot offers STLS
    }
    // The account list is global and outlives the fixture; accounts left in it would show up in
    // the next test.
    void TearDown() override { g_pMailAccounts.Clear(); }

    // Builds an account that can log in to dovecot at once: protocol 3 takes the IMAP port, any
    // other value the POP3 port. A test changes server, port or password afterwards, and must do
    // so before UseAccounts gives the account away.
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
    void UseAccounts(std::vector<std::unique_ptr<CMailAccount>> accounts)
    {
        // The global list takes over the accounts here, so from now on a test reaches them through
        // GetAt and no longer through its own pointer.
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    // One run to its end; the user-interface calls run meanwhile.
    void Receive(int request, bool receiveAll)
    {
        // Has to be cleared before the start. The flag left over from an earlier run would end the
        // wait below at once, and the checks would read a run still at work.
        m_events.ended = false;
        // The second argument is false for a run the user asked for; the test of automatic checks
        // passes true.
        StartReceiveMessages(request, false, receiveAll);
        // This thread has to keep turning the loop, for the run's dialogs and notices are served
        // from it. A fatal failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(m_loop.RunUntil([&] { return m_events.ended.load(); }, 60000));
        // After the join, nothing the run wrote can change any more, and the next run can start.
        JoinReceiveThread();
    }
    std::vector<std::string> Subjects()
    {
        std::vector<std::string> subjects;
        for (const auto& filed : m_store.Filings()) subjects.push_back(filed.subject);
        return subjects;
    }
    // Counts over everything shown since m_shown was last emptied, not per run, so a test with
    // several runs clears the list or compares with an earlier count.
    int NoMessagesNotes() const
    {
        int count = 0;
        for (const std::string& text : m_shown) count += text == "You have no messages.";
        return count;
    }

    CDovecotServer m_server;
    CTestUiLoop m_loop;
    CRecordingStore m_store;
    CTestClock m_clock;
    CRecordingEvents m_events;
    CScriptedPrompts m_prompts;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    // The scopes stand after the doubles they point to. Members are destroyed in reverse order, so
    // every scope is gone before its double is.
    CScopedHost<IReceivedMailStore> m_storeScope{MailProtocolsHost().receivedMail, &m_store};
    CScopedHost<IMailReceiveSettings> m_clockScope{MailProtocolsHost().receiveSettings, &m_clock};
    CScopedHost<IMailReceiveEvents> m_eventsScope{MailProtocolsHost().receiveEvents, &m_events};
    CScopedHost<IMailPrompts> m_promptsScope{MailProtocolsHost().prompts, &m_prompts};
    // An initialiser used for its side effect: it installs the message hook while the fixture is
    // being built. It must stay below m_messages and m_shown, which have to exist by then.
    bool m_hooked = [this] {
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            // The number stands for the button pressed, so a message box never holds up a run.
            return 1;
        };
        return true;
    }();
};

TEST_F(MailReceive, ReceiveAllFilesEachMessageOnceOverPop3AndImapAndEmptiesTheServers)
{
    for (const char* subject : {"p1", "p2", "p3"})
        m_server.AddMessage("alice", std::string("From: a@example.org\nSubject: ") + subject + "\n\nbody\n");
    for (const char* subject : {"i1", "i2"})
        m_server.AddMessage("bob", std::string("From: b@example.org\nSubject: ") + subject + "\n\nbody\n");
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(Account("Pop", "alice", 0));
    accounts.push_back(Account("Imap", "bob", 3));
    UseAccounts(std::move(accounts));

    Receive(kReceiveAllAccounts, true);
    EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown[0]) << (m_prompts.errors.empty() ? std::string() : m_prompts.errors[0].text);
    // Fixes two orders at once: the accounts in the order of the list, and the messages of each in
    // the order they were added.
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"p1", "p2", "p3", "i1", "i2"}));
    std::set<std::string> keys;
    for (const auto& filed : m_store.Filings()) keys.insert(filed.key);
    // A set drops equal keys, so five entries mean that no two messages share a key, not even
    // across the two accounts.
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_TRUE(m_store.onReceiveThread);
    // The counterpart of the check above. If the function said true on every thread, the flag kept
    // by the store would prove nothing.
    EXPECT_FALSE(IsOnMailReceiveThread());
    EXPECT_EQ(MaildirCount(m_server, "alice"), 0);
    EXPECT_EQ(MaildirCount(m_server, "bob"), 0);
    EXPECT_EQ(NoMessagesNotes(), 0);

    // Both mailboxes are empty now, so the second run has nothing to fetch and the number of
    // filings must stay at five.
    Receive(kReceiveAllAccounts, true);
    EXPECT_EQ(m_store.Filings().size(), 5u);
    EXPECT_EQ(NoMessagesNotes(), 0) << "a Receive All leaves the note to the main window";
}

TEST_F(MailReceive, TheBytesOfEachMessageCountAsTheyArriveUpToItsSize)
{
    // A large message between small ones, which come ahead of their turn.
    std::string big = "From: a@example.org\nSubject: big\n\n";
    // Grows the text until it reaches 3 x 1048576 = 3145728 bytes, passing that by less than one
    // line. The number and the changing letter make each line differ from its neighbours.
    for (int line = 0; big.size() < (3u << 20); ++line)
        big += "line " + std::to_string(line) + " " + std::string(70, char('a' + line % 26)) + "\n";
    // Each case empties or reads a mailbox of its own, so the deletions of one case cannot take
    // messages from the next.
    for (const char* user : {"alice", "bob", "carol"}) {
        m_server.AddMessage(user, "From: a@example.org\nSubject: s1\n\none\n");
        m_server.AddMessage(user, big);
        m_server.AddMessage(user, "From: a@example.org\nSubject: s2\n\n" + std::string(5000, 'b') + "\n");
        m_server.AddMessage(user, "From: a@example.org\nSubject: s3\n\nthree\n");
    }
    struct Case
    {
        const char* user;
        int protocol;
        bool leave;
        // Whether the large message comes while it is current: over IMAP the deletion of the
        // message before it reads it whole, fetched ahead, and it counts at once.
        bool risesWhileCurrent;
    };
    for (const Case& c : {Case{"alice", 0, false, true}, Case{"bob", 3, false, false}, Case{"carol", 3, true, true}}) {
        SCOPED_TRACE(c.user);
        {
            // The arrivals add up over all runs of the fixture. Without this, the second case
            // would find eight entries instead of four.
            std::lock_guard<std::mutex> lock(m_events.m_lock);
            m_events.arrivals.clear();
        }
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(Account("Box", c.user, c.protocol));
        accounts.back()->m_nLeaveOnServer = c.leave ? 1 : 0;
        UseAccounts(std::move(accounts));
        Receive(kReceiveFirstAccount, false);
        ASSERT_FALSE(m_events.endedWithError);
        const auto arrivals = m_events.Arrivals();
        // Fatal, because the second entry is read by its index below.
        ASSERT_EQ(arrivals.size(), 4u);
        for (const auto& arrival : arrivals) {
            SCOPED_TRACE(arrival.subject);
            ASSERT_FALSE(arrival.counts.empty());
            // POP3 counts the end line as well.
            EXPECT_GE(arrival.counts.back(), arrival.size);
            // The POP3 end line is a dot with its line break, three bytes: a message listed with
            // 1000 bytes may count up to 1003 there, but exactly 1000 over IMAP.
            EXPECT_LE(arrival.counts.back(), uint64_t(arrival.size) + (c.protocol == 3 ? 0 : 3));
        }
        const auto& large = arrivals[1];
        EXPECT_EQ(large.subject, "big");
        EXPECT_GT(large.size, 3u << 20);
        if (c.risesWhileCurrent) {
            // Four steps or more, the first below half the size, rule out a message that is
            // counted in one lump when it is complete.
            EXPECT_GE(large.counts.size(), 4u) << "the count rises while the message comes";
            EXPECT_LT(large.counts.front(), large.size / 2);
        }
    }
}

TEST_F(MailReceive, LeaveOnServerKeepsCopiesAndTheSecondRunFetchesNothing)
{
    // Both protocols share the store and the list of shown texts, so the expected numbers are
    // built on before and notesBefore. On the second pass those begin at 2 filings and 1 note.
    for (int protocol : {0, 3}) {
        SCOPED_TRACE(protocol);
        const std::string user = protocol ? "bob" : "alice";
        m_server.AddMessage(user, "Subject: kept 1\n\nbody\n");
        m_server.AddMessage(user, "Subject: kept 2\n\nbody\n");
        auto account = Account("Leave", user, protocol);
        account->m_nLeaveOnServer = 1;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        const size_t before = m_store.Filings().size();
        const int notesBefore = NoMessagesNotes();

        // Set back by hand, since Receive clears only the ended flag.
        m_events.downloadsEnded = 0;
        Receive(kReceiveFirstAccount, false);
        EXPECT_EQ(m_store.Filings().size(), before + 2);
        EXPECT_EQ(MaildirCount(m_server, user), 2);
        // The copies stay on the server, so the account has to remember their ids. The second run
        // below can fetch nothing only because these two are known.
        EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 2u);
        EXPECT_EQ(NoMessagesNotes(), notesBefore);
        EXPECT_EQ(m_events.downloadsEnded, 1);

        // Nothing has changed on the server. The run must file nothing, forget no id, and tell the
        // user once that there are no messages.
        Receive(kReceiveFirstAccount, false);
        EXPECT_EQ(m_store.Filings().size(), before + 2);
        EXPECT_EQ(MaildirCount(m_server, user), 2);
        EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 2u);
        EXPECT_EQ(NoMessagesNotes(), notesBefore + 1) << "one account's manual run with nothing new";
    }
}

TEST_F(MailReceive, RemoveFromServerCountsWholeDaysOfTheInjectedClock)
{
    m_server.AddMessage("carol", "Subject: old\n\nbody\n");
    auto account = Account("Days", "carol", 0);
    account->m_nLeaveOnServer = 1;
    account->m_nRemoveFromServer = 1;
    account->m_nPeriodToKeepMessages = 7;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    UseAccounts(std::move(accounts));
    // The message is received at this moment of the test clock, and the limits below are measured
    // from it.
    const DWORD first = m_clock.now;

    Receive(kReceiveFirstAccount, true);
    ASSERT_EQ(m_store.Filings().size(), 1u);

    // 604800 - 3600 = 601200 seconds, which is 6 whole days and 23 hours. Only whole days count,
    // so this is day 6 of 7 and the copy must stay.
    m_clock.now = first + 7 * 86400 - 3600; // 6 days 23 hours
    Receive(kReceiveFirstAccount, true);
    EXPECT_EQ(MaildirCount(m_server, "carol"), 1);
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 1u);

    // Exactly 604800 seconds are 7 whole days, so the limit is reached and not merely passed. The
    // copy goes, and its remembered id goes with it.
    m_clock.now = first + 7 * 86400;
    Receive(kReceiveFirstAccount, true);
    EXPECT_EQ(MaildirCount(m_server, "carol"), 0);
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 0u);
    EXPECT_EQ(m_store.Filings().size(), 1u) << "never downloaded again";
}

// The host 127.0.0.2 has no server on the port; dovecot listens on 127.0.0.1 (localhost) only.
TEST_F(MailReceive, AServerDownAsksOnceAHostAndFollowsTheChoice)
{
    m_server.AddMessage("alice", "Subject: late\n\nbody\n");
    struct Case
    {
        // What the user picks, dialog by dialog. When a case has more dialogs than entries, the
        // remaining ones are cancelled.
        std::vector<std::pair<EMailErrorChoice, std::string>> choices;
        size_t dialogs;
        size_t filed;
        bool error;
        // The time-out found in the first account after the run. Only the Wait choice alters it,
        // so 1000 shows that the answer was written back to the account.
        uint32_t timeoutAfter;
    };
    // A choice that tries the same dead host again leads to a second dialog, which is then
    // cancelled: hence 2 dialogs for Wait and TryAgain. With another server the first account
    // succeeds and one dialog is enough.
    const Case cases[] = {
        {{}, 1, 0, true, 10000},                                                       // Cancel
        {{{EMailErrorChoice::Skip, ""}}, 1, 0, true, 10000},                            // skip this time
        {{{EMailErrorChoice::Wait, ""}}, 2, 0, true, 1000},                             // wait, fails again
        {{{EMailErrorChoice::TryAgain, ""}}, 2, 0, true, 10000},                        // again at once
        {{{EMailErrorChoice::OtherServer, "localhost"}}, 1, 1, true, 10000},            // the right host
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogs * 10 + c.filed);
        m_prompts.errors.clear();
        m_prompts.choices = c.choices;
        // Two accounts on the same dead host: the second gives up without a dialog.
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        for (const char* name : {"First", "Second"}) {
            auto account = Account(name, "alice", 0);
            account->m_strPOP3Server = "127.0.0.2";
            // Leaving the copy lets later cases find the message again. Each case builds new
            // accounts, which know no ids, so an earlier download does not hide it.
            account->m_nLeaveOnServer = 1;
            accounts.push_back(std::move(account));
        }
        UseAccounts(std::move(accounts));
        const size_t before = m_store.Filings().size();
        Receive(kReceiveAllAccounts, true);
        // Must be fatal, since the next line reads the first error.
        ASSERT_EQ(m_prompts.errors.size(), c.dialogs);
        EXPECT_EQ(m_prompts.errors[0].text.rfind("Korvane was unable to connect to incoming mail server 127.0.0.2\r\n", 0), 0u)
            << m_prompts.errors[0].text;
        EXPECT_EQ(m_store.Filings().size() - before, c.filed);
        EXPECT_EQ(m_events.endedWithError.load(), c.error) << "the second account always fails";
        EXPECT_EQ(g_pMailAccounts.GetAt(0)->m_nTimeout, c.timeoutAfter);
        // The server the user named has to replace the dead one in the account itself, not just
        // serve this one attempt.
        if (c.filed)
            EXPECT_EQ(g_pMailAccounts.GetAt(0)->m_strPOP3Server, "localhost");
        g_pMailAccounts.Clear();
    }
}

TEST_F(MailReceive, AnAbortDuringALargeDownloadEndsTheRunWithinASecond)
{
    // One of the 50 announced megabytes (52428800 = 50 x 1048576) and no end line, so the client
    // is left waiting in the middle of the message. It is declared before the server because the
    // server's function holds a reference to it.
    const std::string head = "+OK\r\nSubject: big\r\n\r\n" + std::string(1 << 20, 'x') + "\r\n";
    CDialogueServer server("+OK ready\r\n", [&](const std::string& line) -> std::string {
        if (line == "CAPA") return "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
        if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0) return "+OK\r\n";
        if (line == "STAT") return "+OK 1 52428800\r\n";
        if (line == "UIDL 1") return "+OK 1 big\r\n";
        if (line == "LIST 1") return "+OK 1 52428800\r\n";
        if (line.rfind("TOP 1", 0) == 0) return "+OK\r\nSubject: big\r\n\r\n.\r\n";
        if (line == "RETR 1") return head; // the rest never comes
        if (line == "QUIT") return "+OK bye\r\n<close>";
        return "-ERR unknown\r\n";
    });
    auto account = Account("Big", "u", 0);
    account->m_nPOP3Port = server.Port();
    // Much longer than the second allowed below, so a run that ends in time was ended by the abort
    // and not by its own time-out.
    account->m_nTimeout = 60000;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    UseAccounts(std::move(accounts));

    // Started by hand instead of through Receive, which would not return until the run is over.
    m_events.ended = false;
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    auto retrieving = [&] {
        for (const std::string& line : server.Received())
            if (line == "RETR 1") return true;
        return false;
    };
    // The abort has to hit the download itself. An earlier one would only test breaking off during
    // the login or the listing.
    ASSERT_TRUE(m_loop.RunUntil(retrieving, 30000));
    const auto aborted = std::chrono::steady_clock::now();
    AbortMailConnections();
    ASSERT_TRUE(m_loop.RunUntil([&] { return m_events.ended.load(); }, 10000));
    // Taken before the join, so it measures the time until the end of the run is reported.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - aborted);
    JoinReceiveThread();
    EXPECT_LT(took.count(), 1000);
    EXPECT_TRUE(m_store.Filings().empty());
    EXPECT_TRUE(m_shown.empty()) << "an abort shows nothing";
}

TEST_F(MailReceive, ALoginFailureAsksAgainWithTheSaveLockGivenBack)
{
    m_server.AddMessage("alice", "Subject: after login\n\nbody\n");
    struct Case
    {
        bool remembered;
        std::vector<std::string> passwords; // the user's answers, then Cancel
        // The start of each expected question, in order. Their number is also the number of
        // questions the run may ask.
        std::vector<std::string> prompts;
        size_t filed;
    };
    // A refused stored password leads to a question. The right answer files the message; a wrong
    // one brings a second question that names the failure, and that one is cancelled. With no
    // stored password the question comes first, and its last word is the account's name.
    const Case cases[] = {
        {true, {"secret"}, {"Please enter user name and password."}, 1},
        {true, {"wrong"}, {"Please enter user name and password.",
                           "Korvane was unable to login to incoming mail server localhost.\n"}, 0},
        {false, {}, {"Please enter user name and password to login to Login."}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompts.size() * 10 + c.filed);
        m_prompts.passwords = c.passwords;
        m_prompts.passwordPrompts.clear();
        m_prompts.saveLockFree.clear();
        auto account = Account("Login", "alice", 0);
        account->m_strPOP3ServerPassword = c.remembered ? "stale" : "";
        account->m_nPOP3RememberPassword = c.remembered;
        // The three cases read the same mailbox, so the message has to survive the case that
        // downloads it.
        account->m_nLeaveOnServer = 1;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        const size_t before = m_store.Filings().size();
        Receive(kReceiveFirstAccount, false);
        ASSERT_EQ(m_prompts.passwordPrompts.size(), c.prompts.size());
        for (size_t i = 0; i < c.prompts.size(); ++i)
            EXPECT_EQ(m_prompts.passwordPrompts[i].rfind(c.prompts[i], 0), 0u) << m_prompts.passwordPrompts[i];
        // One true for each question: every time the prompt was open, the save lock could be taken
        // by somebody else.
        EXPECT_EQ(m_prompts.saveLockFree, std::vector<bool>(c.prompts.size(), true));
        EXPECT_EQ(m_store.Filings().size() - before, c.filed);
        const MailAccountPtr used = g_pMailAccounts.GetAt(0);
        if (c.filed) {
            EXPECT_EQ(used->m_strPOP3ServerPassword, "secret");
            EXPECT_FALSE(m_events.endedWithError);
        } else {
            EXPECT_TRUE(m_events.endedWithError);
            // A failed run also counts as a check, so the account carries the time of the test
            // clock even though no login worked.
            EXPECT_EQ(used->m_tLastCheck, CTime(m_clock.now.load()));
        }
        g_pMailAccounts.Clear();
    }
}

TEST_F(MailReceive, TheLoginOnlyReceiveAnswersWhetherTheLoginWorked)
{
    m_loop.RunPending();
    // The account is never put into the global list and the call runs on the test's own thread.
    // The result alone tells about the login: 1 when it worked, 0 when not.
    auto good = Account("Good", "alice", 0);
    EXPECT_EQ(good->ReceiveMessages(true, 0), 1);
    // Cleared between the two calls, so the flag checked at the end can only come from the second
    // account.
    g_bReceiveError = false;
    // The failing account uses IMAP and the good one POP3, so both protocols pass through the
    // login-only way.
    auto bad = Account("Bad", "alice", 3);
    bad->m_strPOP3ServerPassword = "wrong";
    EXPECT_EQ(bad->ReceiveMessages(true, 0), 0);
    EXPECT_TRUE(g_bReceiveError);
}

TEST_F(MailReceive, Pop3BeforeSmtpLogsInOnceWithin180Seconds)
{
    m_loop.RunPending();
    auto server = Pop3Of({});
    auto account = Account("Before", "u", 0);
    account->m_strPOP3Server = "127.0.0.1";
    account->m_nPOP3Port = server->Port(); // serves one connection: a second login would fail
    // Keeps the last login attempt short, as no server is left to answer it.
    account->m_nTimeout = 1000;
    account->m_nSMTPAuth = 1;
    EXPECT_TRUE(LogInBeforeSmtp(*account));
    // Within the time limit the earlier login still counts. This call has to return true without
    // connecting, which the single PASS line below confirms.
    EXPECT_TRUE(LogInBeforeSmtp(*account));
    server->Finish();
    EXPECT_EQ(CountLines(*server, "PASS secret"), 1);
    // Moves the remembered login back by 180000 ms, the full 180 seconds, instead of waiting for
    // them. The next call must try a new login, and the used-up server makes it fail.
    account->m_nLastPop3BeforeSmtpLogin -= 180000;
    EXPECT_FALSE(LogInBeforeSmtp(*account)) << "180 s later it logs in again";
    // The failed attempt wipes the remembered time, so the old login cannot be counted a second
    // time.
    EXPECT_EQ(account->m_nLastPop3BeforeSmtpLogin.load(), -1);
    // With the setting off there is no login to make, so the answer is true although the server is
    // gone.
    account->m_nSMTPAuth = 0;
    EXPECT_TRUE(LogInBeforeSmtp(*account));
}

TEST_F(MailReceive, TheChoiceListShowsForMessagesOverTheThreshold)
{
    m_clock.options.showHeaderBeforeDownloading = true;
    m_clock.options.listAllMessagesBeforeDownloading = true;
    m_clock.options.showHeaderForBigMessages = true;
    // Counted in units of 1024 bytes: 1000 means 1024000 bytes, the limit the two cases below lie
    // on and above.
    m_clock.options.messageSizeToShowTitle = 1000;
    // 1024000 is exactly the limit and brings no list, because only a larger message does. 1025024
    // is 1001 x 1024, the next full unit, and does.
    for (int largest : {1024000, 1025024}) {
        SCOPED_TRACE(largest);
        auto server = Pop3Of({100, largest});
        auto account = Account("List", "u", 0);
        account->m_strPOP3Server = "127.0.0.1";
        account->m_nPOP3Port = server->Port();
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        m_prompts.lists.clear();
        m_shown.clear();
        const size_t before = m_store.Filings().size();
        Receive(kReceiveFirstAccount, false);
        const bool listed = largest > 1024000;
        EXPECT_EQ(m_prompts.lists.size(), listed ? 1u : 0u);
        // One message over the limit brings the list for the whole mailbox. Cancelling it
        // therefore holds back the small message too, while without a list both are filed.
        EXPECT_EQ(m_store.Filings().size() - before, listed ? 0u : 2u);
        EXPECT_EQ(NoMessagesNotes(), 0) << "a cancelled list is no empty mailbox";
        EXPECT_EQ(CountLines(*server, "DELE 1") + CountLines(*server, "DELE 2"), listed ? 0 : 2);
        g_pMailAccounts.Clear();
    }
}

TEST_F(MailReceive, TheChoiceListKeepsTheLineOpenAndDoesTheUsersActions)
{
    m_clock.options.showHeaderBeforeDownloading = true;
    m_clock.options.listAllMessagesBeforeDownloading = true;
    m_prompts.cancelLists = false;
    // The run waits for the answer in slices and sends a NOOP in between. Short slices let three
    // of them pass quickly; the value applies beyond this test, so it is set back to 20000 below.
    SetEMailListWaitSlice(20);
    auto server = Pop3Of({100, 200, 300});
    auto account = Account("List", "u", 0);
    account->m_strPOP3Server = "127.0.0.1";
    account->m_nPOP3Port = server->Port();
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    UseAccounts(std::move(accounts));

    m_events.ended = false;
    StartReceiveMessages(kReceiveFirstAccount, false, false);
    // Three NOOPs show that the connection is kept alive again and again, not just once, while the
    // list is open.
    ASSERT_TRUE(m_loop.RunUntil([&] { return !m_prompts.lists.empty() && CountLines(*server, "NOOP") >= 3; }, 30000));
    const std::shared_ptr<CAskEMailListInfo> info = m_prompts.lists[0];
    // A local list that is edited here and takes effect only when it is handed back with the
    // answer.
    CEMInfoList list = info->GetList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].subject, "m2");
    EXPECT_EQ(list[1].size, 200u);
    // Skip leaves message 1 untouched on the server, and RemoveFromServer deletes message 2
    // without fetching it. Message 3 keeps the action it came with and is downloaded and then
    // deleted.
    list[0].action = EMailMessageInfo::Skip;
    list[1].action = EMailMessageInfo::RemoveFromServer;
    info->Answer(1, list);
    ASSERT_TRUE(m_loop.RunUntil([&] { return m_events.ended.load(); }, 30000));
    JoinReceiveThread();
    SetEMailListWaitSlice(20000);

    EXPECT_EQ(Subjects(), std::vector<std::string>{"m3"});
    EXPECT_EQ(CountLines(*server, "DELE 2"), 1);
    EXPECT_EQ(CountLines(*server, "DELE 3"), 1);
    // Adding the three counts is enough, since none can be negative: a sum of 0 means that each of
    // them is 0.
    EXPECT_EQ(CountLines(*server, "RETR 1") + CountLines(*server, "RETR 2") + CountLines(*server, "DELE 1"), 0);
    EXPECT_FALSE(m_events.endedWithError);
}

TEST_F(MailReceive, AnAutomaticCheckPostsItsFailureAndSkipsAccountsNotDue)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    for (const char* name : {"Due", "Off", "Recent"}) {
        auto account = Account(name, "alice", 0);
        // A separate dead address for each account, so a notice names the account that was tried.
        // If Off or Recent were checked as well, they would fail too and raise the number of
        // notices.
        account->m_strPOP3Server = std::string("127.0.0.") + (name[0] == 'D' ? "2" : name[0] == 'O' ? "3" : "4");
        accounts.push_back(std::move(account));
    }
    accounts[1]->m_nAutoCheck = 0;
    // 29 x 60 = 1740 seconds ago, one minute short of being due.
    accounts[2]->m_tLastCheck = CTime(m_clock.now.load() - 29 * 60); // due after 30 minutes
    UseAccounts(std::move(accounts));

    m_events.ended = false;
    StartReceiveMessages(kReceiveAllAccounts, true, false);
    ASSERT_TRUE(m_loop.RunUntil([&] { return m_events.ended.load(); }, 60000));
    JoinReceiveThread();
    EXPECT_TRUE(m_prompts.errors.empty()) << "an automatic check opens no dialog";
    EXPECT_TRUE(m_shown.empty());
    // An automatic failure goes to the notices instead of a dialog or a message box. Exactly one
    // notice also shows that the other two accounts were left alone.
    ASSERT_EQ(m_messages.notices.size(), 1u);
    EXPECT_EQ(m_messages.notices[0].second.rfind("Account \"Due\". Korvane was unable to connect to incoming mail "
                                                 "server 127.0.0.2\n", 0), 0u) << m_messages.notices[0].second;
    EXPECT_TRUE(m_events.endedWithError);
    // The time is stored after a failure too, so the next automatic check counts from this
    // attempt.
    EXPECT_EQ(g_pMailAccounts.GetAt(0)->m_tLastCheck, CTime(m_clock.now.load()));
}

TEST_F(MailReceive, EachDownloadIsConfirmedUntilOkToAll)
{
    m_clock.options.showHeaderBeforeDownloading = true;
    struct Case
    {
        std::vector<int> answers; // per question: 1 OK, 2 Skip, 6 OK to All e-mail, 7 Skip && Remove
        size_t questions;
        std::vector<std::string> filed;
        std::vector<std::string> deleted;
        int noMessagesNotes;
    };
    // In the first case message 2 is skipped and stays on the server. In the second, one OK to All
    // covers the rest. In the third, message 1 is deleted without being filed and the other two
    // are merely skipped.
    const Case cases[] = {
        {{1, 2, 1}, 3, {"m1", "m3"}, {"DELE 1", "DELE 3"}, 0},
        {{6}, 1, {"m1", "m2", "m3"}, {"DELE 1", "DELE 2", "DELE 3"}, 0},
        {{7, 2, 2}, 3, {}, {"DELE 1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions * 10 + c.filed.size());
        // The sizes lie on both sides of the change of unit: 100 is shown as bytes, 1024 as 1 K.
        auto server = Pop3Of({100, 1024, 300});
        auto account = Account("Ask", "u", 0);
        account->m_strPOP3Server = "127.0.0.1";
        account->m_nPOP3Port = server->Port();
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        std::vector<std::string> questions;
        size_t answer = 0;
        // The hook refers to variables of this pass of the loop. It is replaced on each pass and
        // removed after the last one, because those variables are gone by then.
        m_messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
            questions.push_back(text);
            // A question beyond the planned answers is skipped, so a surplus shows up as a wrong
            // number of questions and not as a read past the end of the list.
            return answer < c.answers.size() ? c.answers[answer++] : 2;
        };
        const size_t before = m_store.Filings().size();
        m_shown.clear();
        Receive(kReceiveFirstAccount, false);
        ASSERT_EQ(questions.size(), c.questions);
        EXPECT_EQ(questions[0], "Please confirm loading of message.\nFrom: s@example.org\nSubject: m1\nSize: 100 bytes");
        if (c.questions > 1)
            EXPECT_EQ(questions[1], "Please confirm loading of message.\nFrom: s@example.org\nSubject: m2\nSize: 1 K");
        std::vector<std::string> filed;
        for (size_t i = before; i < m_store.Filings().size(); ++i) filed.push_back(m_store.Filings()[i].subject);
        EXPECT_EQ(filed, c.filed);
        std::vector<std::string> deleted;
        for (const std::string& line : server->Received())
            if (line.rfind("DELE ", 0) == 0) deleted.push_back(line);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(NoMessagesNotes(), c.noMessagesNotes);
        g_pMailAccounts.Clear();
    }
    m_messages.askWithButtons = nullptr;
}

TEST_F(MailReceive, ASecondReceiveDuringAQuestionIsRefusedWithoutADeadlock)
{
    m_server.AddMessage("alice", "Subject: once\n\nbody\n");
    auto account = Account("Once", "alice", 0);
    // Without a stored password the run has to ask, and that question is the moment at which the
    // second run is started.
    account->m_strPOP3ServerPassword.clear();
    account->m_nPOP3RememberPassword = 0;
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::move(account));
    UseAccounts(std::move(accounts));
    m_prompts.passwords = {"secret"};
    bool secondEnded = false;
    m_prompts.duringPrompt = [&] {
        m_prompts.duringPrompt = nullptr;
        StartReceiveMessages(kReceiveAllAccounts, false, true);
        // The second run takes the save lock the first gave back, sees the first and ends.
        for (int i = 0; i < 500 && GetRunningWorkerCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        secondEnded = GetRunningWorkerCount() == 1;
    };
    Receive(kReceiveFirstAccount, false);
    EXPECT_TRUE(secondEnded);
    // The second run asked for all accounts, so a run that was not refused could have filed the
    // message twice.
    EXPECT_EQ(Subjects(), std::vector<std::string>{"once"});
}

// A POP3 server of one listed message of 180 bytes, for two sessions: in the first its RETR (or
// its PASS) behaves as the case says, the second serves the message whole. The lines it received
// are kept by session.
class CHostilePop3
{
public:
    using Retr = std::function<void(int fd)>;
    // The server accepts two connections, one for each receive a test case makes.
    CHostilePop3(Retr retr, std::string passReply)
        : m_retr(std::move(retr)), m_passReply(std::move(passReply)),
          m_server([this](int fd) { Serve(fd); }, 2)
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    // Counts by the start of the line, so "DELE" finds the deletion of any message in that
    // session.
    int Count(int session, const std::string& prefix)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        int count = 0;
        for (const auto& [at, line] : m_received) count += at == session && line.rfind(prefix, 0) == 0;
        return count;
    }
    static const std::string kHead;

private:
    void Serve(int fd)
    {
        // Connections are numbered from 0 in the order they come; number 0 is the one that
        // misbehaves.
        const int session = m_session++;
        CScriptServer::SendText(fd, "+OK ready\r\n");
        for (;;) {
            const std::string line = CScriptServer::ReceiveLine(fd);
            if (line.empty()) return;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_received.emplace_back(session, line);
            }
            // The conditions below are tried one after another and a later match replaces an
            // earlier reply. A command that matches none, QUIT among them, keeps this error.
            std::string reply = "-ERR unknown\r\n";
            if (line == "CAPA") reply = "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
            if (line.rfind("USER ", 0) == 0 || line == "NOOP" || line.rfind("DELE ", 0) == 0) reply = "+OK\r\n";
            if (line.rfind("PASS ", 0) == 0) reply = session == 0 ? m_passReply : "+OK\r\n";
            if (line == "STAT") reply = "+OK 1 180\r\n";
            if (line == "UIDL") reply = "+OK\r\n1 hostile-1\r\n.\r\n";
            if (line == "LIST") reply = "+OK\r\n1 180\r\n.\r\n";
            if (line == "LIST 1") reply = "+OK 1 180\r\n";
            if (line.rfind("TOP 1 ", 0) == 0) reply = "+OK\r\n" + kHead + "\r\n.\r\n";
            if (line == "RETR 1") {
                // The case takes over the socket here. Whatever it sent, the session ends when it
                // returns, without an answer to any further command.
                if (session == 0) {
                    m_retr(fd);
                    return;
                }
                // Fills the message to exactly the listed 180 bytes: 39 for the two header lines,
                // 2 for the blank line, 137 letters and 2 for the last line break.
                reply = "+OK\r\n" + kHead + "\r\n" + std::string(180 - kHead.size() - 2 - 2, 'b') + "\r\n.\r\n";
            }
            if (!CScriptServer::SendText(fd, reply) || line == "QUIT") return;
        }
    }
    Retr m_retr;
    std::string m_passReply;
    std::atomic<int> m_session{0};
    std::mutex m_lock;
    std::vector<std::pair<int, std::string>> m_received;
    // Last on purpose: its function uses the members above, so they must be built before it and
    // destroyed after it.
    CScriptServer m_server;
};
const std::string CHostilePop3::kHead = "From: s@example.org\r\nSubject: hostile\r\n";

// Sends blocks made by next until the client goes away.
void SendUntilClosed(int fd, const std::function<std::string()>& next)
{
    // The loop has no limit of its own and ends only when a send fails. A case that uses it
    // therefore also tests that the client gives up and closes the connection.
    while (CScriptServer::SendText(fd, next())) {
    }
}

TEST_F(MailReceive, AHostileServerLeavesItsCopyFilesNothingAndSaysWhatFailed)
{
    const std::string ok = "+OK\r\n";
    const std::string receiving = "Connection with incoming mail server 127.0.0.1 was broken.\nCan't receive "
                                  "message.\nMessage 1 on the server, from s@example.org, subject \"hostile\":\n";
    struct Case
    {
        const char* what;
        CHostilePop3::Retr retr;
        // Unless a case says otherwise the login succeeds, and the trouble begins with RETR.
        std::string passReply = "+OK\r\n";
        std::string shown; // the start of the one message box
        std::string prompt; // the password question, when there is one
    };
    const Case cases[] = {
        {"the connection closes inside the message",
         [&](int fd) { CScriptServer::SendText(fd, ok + CHostilePop3::kHead + "\r\n" + std::string(52, 'b')); },
         "+OK\r\n", receiving + "The server stopped sending after 93 bytes of the message, before its end line"},
        {"the last line never ends",
         [&](int fd) {
             CScriptServer::SendText(fd, ok + CHostilePop3::kHead + "\r\n");
             // No line break is ever sent, so the limit has to work on an unfinished line as well.
             SendUntilClosed(fd, [] { return std::string(65536, 'x'); });
         },
         "+OK\r\n", receiving + "The server's answer is larger than "},
        {"the message never ends",
         [&](int fd) {
             CScriptServer::SendText(fd, ok + CHostilePop3::kHead + "\r\n");
             // Every line is complete here, so only a limit on the whole answer can stop it.
             SendUntilClosed(fd, [] { return std::string("more of the same line\r\n"); });
         },
         "+OK\r\n", receiving + "The server's answer is larger than "},
        {"the message drips in a byte at a time",
         [&](int fd) {
             CScriptServer::SendText(fd, ok + CHostilePop3::kHead + "\r\n");
             SendUntilClosed(fd, [] {
                 // A byte every 20 ms stays far below the 500 ms time-out, so no single wait ever
                 // expires. Only a limit on the time of the whole answer ends this one.
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 return std::string("d");
             });
         },
         "+OK\r\n", receiving + "The server's answer did not end within 2 seconds"},
        {"the password is refused", nullptr, "-ERR [AUTH] Authentication failed.\r\n", "",
         "Please enter user name and password.\n127.0.0.1 refused the user name or password: -ERR [AUTH] "
         "Authentication failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHostilePop3 server(c.retr, c.passReply);
        auto account = Account("Hostile", "u", 0);
        account->m_strPOP3Server = "127.0.0.1";
        account->m_nPOP3Port = server.Port();
        account->m_nTimeout = 500;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        m_shown.clear();
        m_prompts.passwordPrompts.clear();
        // With no answers prepared, the password question is cancelled and the stored password
        // stays as it was for the second receive.
        m_prompts.passwords.clear();
        const size_t filedBefore = m_store.Filings().size();

        const auto start = std::chrono::steady_clock::now();
        Receive(kReceiveFirstAccount, false);
        const auto took = std::chrono::steady_clock::now() - start;
        // Bounds the endless cases: a client without limits would go on reading for as long as the
        // server sends.
        EXPECT_LT(took, std::chrono::seconds(8));
        EXPECT_TRUE(m_events.endedWithError);
        EXPECT_EQ(m_store.Filings().size(), filedBefore) << "nothing is filed from a message cut short";
        EXPECT_EQ(server.Count(0, "DELE"), 0) << "the server copy stays";
        // An id remembered for a broken message would make the next receive pass over it, and the
        // mail would be lost to the user.
        EXPECT_EQ(g_pMailAccounts.GetAt(0)->GetUidCount(), 0u) << "the message is not known as received";
        if (!c.shown.empty()) {
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_EQ(m_shown[0].rfind("Account \"Hostile\". " + c.shown, 0), 0u) << m_shown[0];
        }
        if (!c.prompt.empty()) {
            ASSERT_EQ(m_prompts.passwordPrompts.size(), 1u);
            EXPECT_EQ(m_prompts.passwordPrompts[0], c.prompt);
        }

        // The next receive fetches the message again, whole, and then deletes the server copy.
        Receive(kReceiveFirstAccount, false);
        EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
        ASSERT_EQ(m_store.Filings().size(), filedBefore + 1);
        EXPECT_EQ(m_store.Filings().back().subject, "hostile");
        // Exactly one RETR and one DELE: the message is fetched again in one go and removed only
        // in the session that got it whole.
        EXPECT_EQ(server.Count(1, "RETR 1"), 1);
        EXPECT_EQ(server.Count(1, "DELE 1"), 1);
    }
}

// A POP3 server that pipelines, of twelve messages of about 2,000 bytes, for two sessions: in the
// first its RETR answers (and, when slow, every answer) behave as the case says; the second serves
// every message whole and honestly listed. The lines it read are kept by session.
class CPipelinedPop3
{
public:
    static constexpr int kMessages = 12;
    // Sends the answer to RETR n of the first session; false: the server hangs up after it.
    using Retr = std::function<bool(int fd, int n, const std::string& answer)>;
    // The function for the sizes is asked only in the first session; the second lists the true
    // ones.
    CPipelinedPop3(Retr retr, std::function<long long(int n)> listed, bool slow)
        : m_retr(std::move(retr)), m_listed(std::move(listed)), m_slow(slow), m_server([this](int fd) { Serve(fd); }, 2)
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    std::vector<std::string> Lines(int session)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<std::string> lines;
        for (const auto& [at, line] : m_received)
            if (at == session) lines.push_back(line);
        return lines;
    }
    static std::string Text(int n)
    {
        const std::string head = "From: s@example.org\r\nSubject: m" + std::to_string(n) + "\r\n\r\n";
        return head + Body(n);
    }
    // Each message has a letter of its own, from b for 1 to m for 12. A body filed under the wrong
    // number or mixed from two messages is therefore noticed at once.
    static std::string Body(int n) { return std::string(1990, char('a' + n)) + "\r\n"; }

private:
    void Keep(int session, const std::string& line)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_received.emplace_back(session, line);
    }
    void Serve(int fd)
    {
        const int session = m_session++;
        CScriptServer::SendText(fd, "+OK ready\r\n");
        // An empty line means that the client has gone, which ends the session.
        for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
            Keep(session, line);
            if (m_slow && session == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3)); // a slow server
            std::string reply = "-ERR unknown\r\n";
            if (line == "CAPA") reply = "+OK\r\nUSER\r\nUIDL\r\nPIPELINING\r\n.\r\n";
            if (line.rfind("USER ", 0) == 0 || line.rfind("PASS ", 0) == 0 || line.rfind("DELE ", 0) == 0) reply = "+OK\r\n";
            // Only a round figure. The texts have 2028 bytes each, or 2029 with a two-digit
            // number, 24339 in all.
            if (line == "STAT") reply = "+OK " + std::to_string(kMessages) + " 24000\r\n";
            if (line == "UIDL" || line == "LIST") {
                reply = "+OK\r\n";
                for (int n = 1; n <= kMessages; ++n) {
                    const long long size = session == 0 ? m_listed(n) : (long long)Text(n).size();
                    reply += std::to_string(n) + " " + (line == "UIDL" ? "id" + std::to_string(n) : std::to_string(size)) + "\r\n";
                }
                reply += ".\r\n";
            }
            for (int n = 1; n <= kMessages; ++n) {
                if (line == "RETR " + std::to_string(n)) {
                    // The text already ends with a line break, so the dot of the end line can
                    // follow directly.
                    const std::string answer = "+OK\r\n" + Text(n) + ".\r\n";
                    if (session == 0 && !m_retr(fd, n, answer)) {
                        // An end of the stream, not a reset: the lines still coming are read and kept.
                        shutdown(fd, SHUT_WR);
                        // Commands sent ahead may still be on their way. Keeping them matters,
                        // because a DELE among them must be seen by the test.
                        for (std::string rest; !(rest = CScriptServer::ReceiveLine(fd)).empty();) Keep(session, rest);
                        return;
                    }
                    // In the first session the case has already sent its answer, so the empty
                    // reply keeps the code below from sending a second one.
                    reply.clear();
                    if (session == 0) break;
                    reply = answer;
                }
            }
            if (!reply.empty() && !CScriptServer::SendText(fd, reply)) return;
            if (line == "QUIT") return;
        }
    }
    Retr m_retr;
    std::function<long long(int n)> m_listed;
    bool m_slow;
    std::atomic<int> m_session{0};
    std::mutex m_lock;
    std::vector<std::pair<int, std::string>> m_received;
    CScriptServer m_server;
};

// With commands in flight: a connection cut inside a message, a slow server and a server whose
// sizes are lies lose nothing. A message is filed only whole, only a filed message is deleted,
// and the next receive gets each of the others once.
TEST_F(MailReceive, APipelinedReceiveFromAHostileServerLosesNothing)
{
    auto whole = [](int fd, int, const std::string& answer) { return CScriptServer::SendText(fd, answer); };
    auto honest = [](int n) { return (long long)CPipelinedPop3::Text(n).size(); };
    struct Case
    {
        const char* what;
        CPipelinedPop3::Retr retr;
        std::function<long long(int n)> listed;
        bool slow;
        bool error;
        std::string shown; // part of the one message box
    };
    const Case cases[] = {
        {"the connection is cut inside message 9",
         [](int fd, int n, const std::string& answer) {
             if (n != 9) return CScriptServer::SendText(fd, answer);
             // Half of the 2036 bytes of the whole answer, so the cut at 1018 lies inside the
             // body, after complete headers.
             CScriptServer::SendText(fd, answer.substr(0, answer.size() / 2));
             return false;
         },
         honest, false, true, "before its end line"},
        {"every answer comes slowly, the messages in pieces",
         [](int fd, int, const std::string& answer) {
             // Pieces of 300 bytes split the 2036 bytes into seven sends, so the client has to put
             // the message together and find the next answer behind it.
             for (size_t at = 0; at < answer.size(); at += 300) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a slow server
                 if (!CScriptServer::SendText(fd, answer.substr(at, 300))) return false;
             }
             return true;
         },
         honest, true, false, ""},
        {"the listed sizes are far too small and far too large", whole,
         [](int n) { return n % 2 ? 10ll : 900000ll; }, false, false, ""},
        {"message 10 is far larger than listed",
         [](int fd, int n, const std::string& answer) {
             if (n != 10) return CScriptServer::SendText(fd, answer);
             // Keeps the headers with their blank line, so the message looks normal until its body
             // runs far beyond the 10 bytes listed.
             const std::string head = answer.substr(0, answer.find("\r\n\r\n") + 4);
             CScriptServer::SendText(fd, head + std::string(1200000, 'z') + "\r\n.\r\n");
             return false;
         },
         [](int) { return 10ll; }, false, true, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPipelinedPop3 server(c.retr, c.listed, c.slow);
        auto account = Account("Pipelined", "u", 0);
        account->m_strPOP3Server = "127.0.0.1";
        account->m_nPOP3Port = server.Port();
        // Waiting for each slow piece takes only milliseconds, so this short time-out must not end
        // the slow case, although the session as a whole lasts longer than a single answer.
        account->m_nTimeout = 500;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        m_shown.clear();
        const size_t before = m_store.Filings().size();

        Receive(kReceiveFirstAccount, false);
        EXPECT_EQ(m_events.endedWithError.load(), c.error);
        if (!c.shown.empty()) {
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_NE(m_shown[0].find(c.shown), std::string::npos) << m_shown[0];
        }
        std::set<int> filed;
        const std::vector<CRecordingStore::Filed> filings = m_store.Filings();
        for (size_t i = before; i < filings.size(); ++i) {
            // The subject is m and the number, so "m9" gives 9 and names the body to compare with.
            const int n = std::stoi(filings[i].subject.substr(1));
            EXPECT_EQ(filings[i].body, CPipelinedPop3::Body(n)) << "message " << n << " is filed whole";
            // The insert reports false for a number already in the set, so a message filed twice
            // fails here.
            EXPECT_TRUE(filed.insert(n).second) << n;
        }
        // A command sent ahead must not delete too early: every DELE the server read has to belong
        // to a message that was filed.
        for (const std::string& line : server.Lines(0))
            if (line.rfind("DELE ", 0) == 0)
                EXPECT_TRUE(filed.count(std::stoi(line.substr(5)))) << line << " of a message not filed";
        if (c.error) {
            EXPECT_LT(filed.size(), size_t(CPipelinedPop3::kMessages));
        } else {
            EXPECT_EQ(filed.size(), size_t(CPipelinedPop3::kMessages));
            EXPECT_EQ(server.Lines(0).back(), "QUIT");
        }
        // Taken now, because the set grows during the second receive. It marks where the filings
        // of that receive begin.
        const size_t firstSession = filed.size();

        // The next receive gets every message not filed, once, and deletes every server copy.
        Receive(kReceiveFirstAccount, false);
        EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
        const std::vector<CRecordingStore::Filed> after = m_store.Filings();
        for (size_t i = before + firstSession; i < after.size(); ++i) {
            const int n = std::stoi(after[i].subject.substr(1));
            EXPECT_EQ(after[i].body, CPipelinedPop3::Body(n));
            EXPECT_TRUE(filed.insert(n).second) << "message " << n << " filed twice";
        }
        EXPECT_EQ(filed.size(), size_t(CPipelinedPop3::kMessages));
        const std::vector<std::string> lines = server.Lines(1);
        // The server does not act on DELE and lists all twelve again. Messages filed in the first
        // session must therefore be deleted once more here, but not filed again.
        for (int n = 1; n <= CPipelinedPop3::kMessages; ++n)
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "DELE " + std::to_string(n)), 1) << n;
        g_pMailAccounts.Clear();
    }
}

// An IMAP server of one message for two sessions: in the first, the mailbox count or the fetch of
// the message behaves as the case says; the second serves it whole. The commands are kept by session.
class CHostileImap
{
public:
    using Fetch = std::function<void(int fd, const std::string& tag)>;
    CHostileImap(std::string exists, Fetch fetch)
        : m_exists(std::move(exists)), m_fetch(std::move(fetch)), m_server([this](int fd) { Serve(fd); }, 2)
    {
    }
    uint16_t Port() const { return m_server.Port(); }
    int Count(int session, const std::string& command)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        int count = 0;
        // Looks anywhere in the line, since a tag chosen by the client stands before each command.
        for (const auto& [at, line] : m_received) count += at == session && line.find(command) != std::string::npos;
        return count;
    }
    static const std::string kMessage;

private:
    void Serve(int fd)
    {
        const int session = m_session++;
        CScriptServer::SendText(fd, "* OK [CAPABILITY IMAP4rev1] ready\r\n");
        // Kept over several lines, because a command with literals goes on without a new tag. It
        // is emptied once the command is answered, and an empty tag marks the start of the next
        // one.
        std::string tag;
        for (std::string line; !(line = CScriptServer::ReceiveLine(fd)).empty();) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_received.emplace_back(session, line);
            }
            const bool continued = !tag.empty();
            if (!continued) tag = line.substr(0, line.find(' '));
            // The client waits for this go-ahead before it sends the literal, so the command is
            // not answered yet and the tag must stay.
            if (line.back() == '}') { // a literal follows
                CScriptServer::SendText(fd, "+ go\r\n");
                continue;
            }
            // A continued line holds just the rest of the arguments. This server takes it for the
            // end of a LOGIN, whatever the user name or password in it.
            const std::string command = continued ? std::string("LOGIN") : line.substr(tag.size() + 1);
            std::string reply;
            if (command == "CAPABILITY") reply = "* CAPABILITY IMAP4rev1\r\n";
            // Both sessions give the same UIDVALIDITY, so an id from the first would still be
            // valid in the second.
            if (command == "SELECT INBOX")
                reply = (session == 0 ? m_exists : "* 1 EXISTS\r\n") + "* OK [UIDVALIDITY 42] ok\r\n";
            if (command.rfind("FETCH 1:*", 0) == 0)
                reply = "* 1 FETCH (RFC822.SIZE " + std::to_string(kMessage.size()) + " UID 7)\r\n";
            // As with the POP3 server, the first session hands the socket to the case and answers
            // nothing after it.
            if (command == "FETCH 1 (RFC822)") {
                if (session == 0) {
                    m_fetch(fd, tag);
                    return;
                }
                reply = "* 1 FETCH (RFC822 {" + std::to_string(kMessage.size()) + "}\r\n" + kMessage + ")\r\n";
            }
            if (command == "LOGOUT") reply = "* BYE bye\r\n";
            // Commands without an entry above, STORE among them, get a plain OK under their own
            // tag.
            if (!CScriptServer::SendText(fd, reply + tag + " OK done\r\n") || command == "LOGOUT") return;
            tag.clear();
        }
    }
    std::string m_exists;
    Fetch m_fetch;
    std::atomic<int> m_session{0};
    std::mutex m_lock;
    std::vector<std::pair<int, std::string>> m_received;
    CScriptServer m_server;
};
const std::string CHostileImap::kMessage = "From: s@example.org\r\nSubject: hostile\r\n\r\nbody\r\n";

TEST_F(MailReceive, AHostileImapServerLeavesItsCopyFilesNothingAndSaysWhatFailed)
{
    const std::string one = "* 1 EXISTS\r\n";
    const std::string literal = "* 1 FETCH (RFC822 {200}\r\n";
    const std::string receiving = "was broken.\nCan't receive message.\nMessage 1 on the server";
    const struct
    {
        const char* what;
        std::string exists;
        CHostileImap::Fetch fetch;
        std::string shown; // in the one message box: what failed, then why
        std::string reason;
    } cases[] = {
        {"a literal shorter than announced", one,
         [&](int fd, const std::string&) { CScriptServer::SendText(fd, literal + std::string(50, 'b')); },
         receiving, "The server sent 50 of the 200 bytes it announced for the message"},
        {"a literal that drips in", one,
         [&](int fd, const std::string&) {
             CScriptServer::SendText(fd, literal);
             // One byte every 20 ms makes about 25 bytes in the 500 ms allowed, far from the 200
             // announced. Unlike the POP3 case, the ordinary time-out ends it, though data keeps
             // coming.
             SendUntilClosed(fd, [] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 return std::string("d");
             });
         },
         // Each slice of 1000 bytes of a literal must come within the time-out.
         receiving, "Timeout expired"},
        {"a FETCH line that cannot be read", one,
         [&](int fd, const std::string& tag) {
             // The answer is complete and ends with OK, so neither a lost connection nor a
             // time-out explains the failure; the line itself has to be refused.
             CScriptServer::SendText(fd, "* 1 FETCH (RFC822.SIZE x)\r\n" + tag + " OK done\r\n");
             CScriptServer::ReceiveAll(fd);
         },
         receiving, "The server's FETCH response cannot be read: * 1 FETCH (RFC822.SIZE x)"},
        {"a mailbox of 16,777,215 messages that holds one", "* 16777215 EXISTS\r\n", nullptr,
         "was broken.\nCan't get unique ID for message.\nMessage 2 on the server:",
         "The server gave message 2 no unique id, and the message has no X-UIDL or Message-Id header"},
    };
    // The last case has no fetch function: the run already fails on the id of message 2, before it
    // asks for any message text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHostileImap server(c.exists, c.fetch);
        auto account = Account("Hostile", "u", 3);
        account->m_strPOP3Server = "127.0.0.1";
        account->m_nPOP3Port = server.Port();
        account->m_nTimeout = 500;
        // With deletion wanted, the missing STORE in the first session means something, and the
        // second session has to send one.
        account->m_nLeaveOnServer = 0;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        UseAccounts(std::move(accounts));
        m_shown.clear();
        const size_t filedBefore = m_store.Filings().size();

        const auto start = std::chrono::steady_clock::now();
        Receive(kReceiveFirstAccount, false);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
        EXPECT_TRUE(m_events.endedWithError);
        EXPECT_EQ(m_store.Filings().size(), filedBefore);
        EXPECT_EQ(server.Count(0, "STORE"), 0) << "the server copy stays";
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].find(c.shown), std::string::npos) << m_shown[0];
        // What failed and why have to stand in the same box; the count above has ruled out a
        // second one.
        EXPECT_NE(m_shown[0].find(c.reason), std::string::npos) << m_shown[0];

        Receive(kReceiveFirstAccount, false);
        EXPECT_FALSE(m_events.endedWithError) << (m_shown.empty() ? std::string() : m_shown.back());
        ASSERT_EQ(m_store.Filings().size(), filedBefore + 1);
        EXPECT_EQ(m_store.Filings().back().subject, "hostile");
        EXPECT_EQ(server.Count(1, "STORE 1 +FLAGS (\\Deleted)"), 1);
    }
}

// Never connects. It only puts a given text where the connection keeps the last reply of its
// server, so the formatting can be tested alone.
class CRepliedConnection : public CTCPConnection
{
public:
    explicit CRepliedConnection(const std::string& reply) : CTCPConnection(POP3) { m_reply = reply; }
};

// A plain test without the fixture, so it needs no dovecot.
TEST(MailServerError, NamesTheServersDescriptionAndEndsWithTheAdvice)
{
    // With an empty reply only the general advice is left. It is used below as the expected end of
    // every longer text.
    const std::string advice = FormatServerError(CRepliedConnection(""), "h");
    EXPECT_EQ(advice.rfind("If this error appears often, try to increase the Timeout", 0), 0u) << advice;
    // Cuts off just the four characters of -ERR, in either case. The blank after them stays, which
    // gives the two blanks behind the colon. A reply that is no error is passed on whole and
    // without the introduction.
    const struct
    {
        const char* reply;
        std::string text;
    } cases[] = {
        {"-ERR [AUTH] bad", "h provides the following error description:  [AUTH] bad\r\n"},
        {"-err x", "h provides the following error description:  x\r\n"},
        {"+OK Begin TLS", "+OK Begin TLS\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatServerError(CRepliedConnection(c.reply), "h"), c.text + advice) << c.reply;
    auto account = std::make_unique<CMailAccount>();
    account->m_strName = "Home";
    EXPECT_EQ(AccountErrorText(*account, "text"), "Account \"Home\". text");
}

} // namespace
