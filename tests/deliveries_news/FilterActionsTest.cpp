/*
 * Passes made-up messages through the mail filters and checks where they are filed, whether they
 * are forwarded or answered, and what advice the rules give from the headers alone. Sending is
 * real: a filter's action posts a request to the UI loop, the send it starts delivers to an SMTP
 * server on loopback, and the test then reads the envelope and text that arrived. Accounts and
 * sending queues are global, so the fixture joins the send thread and empties both after each
 * test. Rules compete by priority, which is why tests that compare several filters control the
 * order in which they are registered.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "deliveries_news/SortingFixture.h"
#include "email/HeaderVisibility.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "support/SmtpServer.h"

namespace {

// Counts finished sends. The counter is atomic, so it can be raised on one thread while the
// waiting loop reads it on another.
class CSendEnds : public IMailSendEvents
{
public:
    void SendEnded() override { ++ended; }
    std::atomic<int> ended{0};
};

class FilterActionsTest : public SortingTest
{
protected:
    void TearDown() override
    {
        // The thread has to be finished first, because the steps below empty the queues and drop
        // the accounts it may be working with.
        JoinSendThread();
        {
            // The queues are shared with the sending code, so they are cleared under its lock. The
            // inner block releases the lock before the account list itself is cleared.
            std::lock_guard<std::mutex> hold(g_SendingQueueLock);
            for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) account->ClearSendingQueue();
        }
        g_pMailAccounts.Clear();
        SortingTest::TearDown();
    }

    // The default account sends to a real SMTP server on loopback.
    bool StartServer()
    {
        // The server starts before the account is built, since the account needs the port the
        // server reports. On failure no account is installed, and callers stop at their
        // ASSERT_TRUE.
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
        // Hands the account over to the global list, with index 0 as the default account.
        g_pMailAccounts.Replace(std::move(accounts), 0);
        return true;
    }
    // Runs the posted requests and the sends they start until the server holds count messages.
    bool WaitForMessages(int count)
    {
        // Waits for the messages and for a reported end of sending. The end counter is not reset,
        // so after the first send only the message count holds the wait back. Joining afterwards
        // ensures the send thread is done before the test reads results; false means the time ran
        // out.
        const bool done = loop.RunUntil([&] { return server.MessageCount() >= count && ends.ended > 0; }, 60000);
        JoinSendThread();
        return done;
    }

    CTestUiLoop loop;
    CSmtpServer server;
    CSendEnds ends;
    // Declared after the object it points to. Members are destroyed in reverse order, so the slot
    // is given back before the event sink goes away.
    CScopedHost<IMailSendEvents> endsScope{MailProtocolsHost().sendEvents, &ends};
};

// A filter that deletes and forwards: the item goes at once, the forward keeps its own message
// and recipients and goes out unchanged to them alone.
TEST_F(FilterActionsTest, AForwardOfADeletedMessageGoesToTheFiltersRecipientsOnly)
{
    ASSERT_TRUE(StartServer());
    // 5 is the priority and 3 the filing action, which here deletes the message. The forward is
    // set separately in m_nActions, so both apply to the same message.
    CEMailFilterData* filter = AddFilter(root, "Pass on", "invoice", 5, 3);
    filter->m_nActions = CEMailFilterData::ActionForward;
    filter->m_strForwardTo = "Fred <fred@example.net>; gina@example.net";
    // A forged header of the sender names where it should go; it is dropped on arrival.
    const Filed filed =
        Receive(MessageText("anne@example.org", "Invoice 1", "X-Korvane-Forward-To: thief@example.com\r\n", "Pay\r\n"));
    EXPECT_EQ(filed.taker, filter);
    EXPECT_TRUE(filed.deleted);
    EXPECT_FALSE(filed.keptMessage);
    EXPECT_EQ(filter->GetChildCount(2), 0);

    ASSERT_TRUE(WaitForMessages(1));
    ASSERT_EQ(server.MessageCount(), 1);
    const std::vector<std::string> envelope = server.Envelope(1);
    std::vector<std::string> recipients;
    // Keeps the recipient lines only. Comparing the whole list then proves that both addresses are
    // there, that "Fred" is reduced to his bare address, and that nobody else was added.
    for (const std::string& line : envelope)
        if (line.rfind("rcpt ", 0) == 0) recipients.push_back(line);
    EXPECT_EQ(recipients, (std::vector<std::string>{"rcpt fred@example.net", "rcpt gina@example.net"}));
    const std::string text = server.Message(1);
    EXPECT_NE(text.find("Subject: Invoice 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Pay"), std::string::npos);
    // The forged address must be missing from the forwarded text as well, not just from the
    // envelope.
    EXPECT_EQ(text.find("thief"), std::string::npos) << text;
}

TEST_F(FilterActionsTest, AForwardWithoutRecipientsFilesAndSendsNothing)
{
    CEMailFilterData* filter = AddFilter(root, "Keep", "invoice", 5, 2);
    filter->m_nActions = CEMailFilterData::ActionForward;
    // Blanks hold no address, so the forward action is on but has nobody to send to.
    filter->m_strForwardTo = "  ";
    // Built by hand instead of through Receive, because the test looks at the message's headers
    // after sorting.
    auto message = std::make_unique<CInternetMessage>(
        MessageText("anne@example.org", "Invoice 2", "X-Korvane-Forward-To: thief@example.com\r\n"));
    CEMailData* email = ReadEMail(*message);
    // These flags are passed to the sorting, start at the values of an ordinary filing and must
    // come back with the same values.
    bool keep = true, deleted = false;
    EXPECT_EQ(SortIncomingEMail(email, nullptr, message.get(), keep, deleted), filter);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(email->GetParent(), filter);
    EXPECT_TRUE(email->IsNotTodo(nullptr)) << "action 2 files without the Todo mark";
    // The forged header is removed even though no forward takes place.
    EXPECT_EQ(message->GetHeader(kForwardToHeader), "");
    // No request was posted to the loop, and the next check shows that nothing was left in a queue
    // either.
    EXPECT_EQ(loop.RunPending(), 0);
    EXPECT_TRUE(AllSendingQueuesEmpty());
}

TEST_F(FilterActionsTest, RepliesSkipAutomaticListAndDaemonMailAndOwnAddresses)
{
    // Needed although nothing is sent here: it installs the account whose address the last row is
    // checked against.
    ASSERT_TRUE(StartServer());
    // An ordinary sender is answered, also with "Auto-Submitted: no". Other values of that header,
    // a bulk, list or junk precedence, a List-Id, a daemon or postmaster sender and the user's own
    // address each rule a reply out. The mixed spellings show that case does not matter.
    const struct {
        const char* from;
        const char* headers;
        bool replied;
    } cases[] = {
        {"anne@example.org", "", true},
        {"Anne <anne@example.org>", "Auto-Submitted: no\r\n", true},
        {"anne@example.org", "Auto-Submitted: auto-replied\r\n", false},
        {"anne@example.org", "Auto-Submitted: Auto-Generated\r\n", false},
        {"anne@example.org", "Precedence: bulk\r\n", false},
        {"anne@example.org", "Precedence: List\r\n", false},
        {"anne@example.org", "Precedence: junk\r\n", false},
        {"anne@example.org", "List-Id: <news.example.org>\r\n", false},
        {"MAILER-DAEMON@example.org", "", false},
        {"Mail System <postmaster@example.org>", "", false},
        {"Me <ME@example.net>", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.headers);
        CInternetMessage message(MessageText(c.from, "Hi", c.headers));
        CEMailData* email = ReadEMail(message);
        EXPECT_EQ(MayAutoReplyTo(*email, &message, c.from), c.replied);
        // The same from the e-mail's own header when the message is gone.
        email->SetRawHeader(message.GetHeaderText().empty() ? MessageText(c.from, "Hi", c.headers) : message.GetHeaderText());
        // With no message given, the answer has to come from the header stored in the e-mail, and
        // it must be the same as before.
        EXPECT_EQ(MayAutoReplyTo(*email, nullptr, c.from), c.replied);
        // The e-mail was read but never filed, so the test still owns it.
        delete email;
    }
}

TEST_F(FilterActionsTest, AReplyGoesOnceADayToTheReplyToAddressMarkedAutomatic)
{
    ASSERT_TRUE(StartServer());
    // Action 2 keeps the message in the filter, so the reply has a place beside it.
    CEMailFilterData* filter = AddFilter(root, "Away", "holiday", 5, 2);
    filter->m_nActions = CEMailFilterData::ActionReply;
    filter->m_strReplyText = "I am away.";
    const Filed filed =
        Receive(MessageText("Anne <anne@example.org>", "Fwd:  holiday plans", "Reply-To: anne.home@example.org\r\n"));
    EXPECT_EQ(filed.taker, filter);
    EXPECT_TRUE(filed.keptMessage);
    // The reply stays in the filter beside the message.
    ASSERT_EQ(filter->GetChildCount(2), 2);
    CElementData* reply = filter->GetChild(1, 2);
    ASSERT_NE(reply->AsEMail(), nullptr);
    // "Fwd:" and both blanks after it are replaced by a single "Re: ".
    EXPECT_EQ(GetFieldTextByCaption(reply, "Subject", true).rfind("Re: holiday plans", 0), 0u);
    // The Reply-To address is used in place of the one in From.
    EXPECT_EQ(GetFieldTextByCaption(reply, "To", true).rfind("anne.home@example.org", 0), 0u);
    EXPECT_EQ(reply->AsCollection()->FindChildByCaption("Time", 0, 1, true), nullptr);

    ASSERT_TRUE(WaitForMessages(1));
    const std::string text = server.Message(1);
    EXPECT_NE(text.find("Auto-Submitted: auto-replied\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Subject: Re: holiday plans"), std::string::npos) << text;
    EXPECT_NE(text.find("I am away."), std::string::npos) << text;
    EXPECT_EQ(server.Envelope(1)[1], "rcpt anne.home@example.org");

    // The same sender again the same day: filed, not answered.
    Receive(MessageText("Anne <anne@example.org>", "holiday again", "Reply-To: anne.home@example.org\r\n"));
    // Only the message is added, taking the count from 2 to 3.
    EXPECT_EQ(filter->GetChildCount(2), 3);
    EXPECT_EQ(loop.RunPending(), 0);
    // Another sender is answered.
    Receive(MessageText("bob@example.org", "holiday?"));
    // This sender has not been answered yet, so the message and its reply both arrive and the
    // count goes from 3 to 5.
    EXPECT_EQ(filter->GetChildCount(2), 5);
}

TEST_F(FilterActionsTest, ReplySubjects)
{
    // An existing "RE:" is kept as written. "Fwd:" in either case is dropped with the tabs and
    // blanks after it, so "FWD:\t  Hello" gives "Re: Hello". "Fw:" is not treated as a prefix and
    // stays behind the new "Re: ".
    const struct {
        const char* subject;
        const char* reply;
    } cases[] = {{"Hello", "Re: Hello"},        {"RE: Hello", "RE: Hello"}, {"Fwd: Hello", "Re: Hello"},
                 {"FWD:\t  Hello", "Re: Hello"}, {"", "Re: "},               {"Fw: Hello", "Re: Fw: Hello"}};
    for (const auto& c : cases) EXPECT_EQ(AutoReplySubject(c.subject), c.reply) << c.subject;
}

TEST_F(FilterActionsTest, NoReplyWithoutAMailAccount)
{
    // StartServer is not called, so there is no account to send from. The message is still filed,
    // but the single child shows that no reply was even created.
    CEMailFilterData* filter = AddFilter(root, "Away", "holiday", 5, 2);
    filter->m_nActions = CEMailFilterData::ActionReply;
    filter->m_strReplyText = "away";
    Receive(MessageText("anne@example.org", "holiday"));
    EXPECT_EQ(filter->GetChildCount(2), 1);
    EXPECT_EQ(loop.RunPending(), 0);
}

TEST_F(FilterActionsTest, AWaitingFilterMarksItsUnreadMailEveryThirdHour)
{
    CEMailFilterData* filter = AddFilter(root, "Later", "later", 5, 1);
    filter->m_nWaitHours = 3;
    // Both the interval and the hours left are set to 3, so the first mark is due on the third
    // check and the next on the sixth.
    filter->m_nHoursLeft = 3;
    CEMailData* unread = Receive(MessageText("anne@example.org", "later 1")).email;
    CEMailData* read = Receive(MessageText("anne@example.org", "later 2")).email;
    // The read flag is separate from the to-do mark. It keeps this e-mail out of the hourly
    // marking, which the loop confirms each time.
    read->SetFlag(CEMailData::EF_READ, true);
    EXPECT_TRUE(unread->IsNotTodo(nullptr));
    std::vector<bool> marked;
    for (int hour = 1; hour <= 6; ++hour) {
        filter->HourlyCheck(false);
        marked.push_back(!unread->IsNotTodo(nullptr));
        // Takes the mark off once it is recorded, so that a mark seen in the next hour must be a
        // new one.
        unread->SetTodo(false);
        EXPECT_TRUE(read->IsNotTodo(nullptr));
    }
    EXPECT_EQ(marked, (std::vector<bool>{false, false, true, false, false, true}));
    // Passing true marks the unread mail at once, although a full interval ended just one check
    // earlier.
    filter->HourlyCheck(true);
    EXPECT_FALSE(unread->IsNotTodo(nullptr));
}

// The choice list's advice through the slot the folder installs: the filter of highest priority
// that takes the header, unless the sender's Delivery has no lower priority; removal for a rule
// that deletes new mail.
TEST_F(FilterActionsTest, TheChoiceListAdviceFollowsTheRuleOfHigherPriority)
{
    IEMailListAdvice& advice = MailProtocolsHost().listAdvice.Get();
    // With no rules registered there is nothing to apply, and the advice is neutral instead of a
    // suggestion to download.
    EXPECT_FALSE(advice.FiltersInUse());
    EXPECT_EQ(advice.Advise("anne@example.org", "Casino night"), EMailMessageInfo::NoAdvice);

    // The last two numbers are priority and action. Action 3 leads to removal and 0 or 1 to
    // downloading. For example, Bob's Delivery has 3, 3: the News filter with priority 5 overrules
    // it for a newsletter, but for "Dinner" no filter matches and his own action 3 advises
    // removal.
    AddFilter(root, "Spam", "casino", 5, 3);
    AddFilter(root, "News", "newsletter", 5, 0);
    AddDelivery(root, "Anne", "anne@example.org", 7, 0);
    AddDelivery(root, "Bob", "bob@example.org", 3, 3);
    AddDelivery(root, "Carl", "carl@example.org", 5, 1);
    EXPECT_TRUE(advice.FiltersInUse());
    struct Case
    {
        const char* sender;
        const char* subject;
        int advice;
    };
    const Case cases[] = {
        {"x@example.org", "Casino night", EMailMessageInfo::AdviseRemove},
        {"x@example.org", "The newsletter", EMailMessageInfo::AdviseDownload},
        {"x@example.org", "Dinner", EMailMessageInfo::NoAdvice},
        // A Delivery of higher priority than the filter wins; one of lower priority does not.
        {"Anne Example <anne@example.org>", "Casino night", EMailMessageInfo::AdviseDownload},
        {"bob@example.org", "The newsletter", EMailMessageInfo::AdviseDownload},
        {"bob@example.org", "Dinner", EMailMessageInfo::AdviseRemove},
        // At equal priority the Delivery decides.
        {"carl@example.org", "Casino night", EMailMessageInfo::AdviseDownload},
        {"", "", EMailMessageInfo::NoAdvice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " / " + c.subject);
        EXPECT_EQ(advice.Advise(c.sender, c.subject), c.advice);
    }
}

// Both searches choose alike: the highest priority, and among equals the filter registered last
// (a filter whose priority was set again, or a new copy of one, counts as registered then).
TEST_F(FilterActionsTest, AmongEqualPrioritiesTheFilterRegisteredLastTakesTheMail)
{
    // The indexes refer to the filters in the order they were added. A copy gets the next free
    // index, so with two priorities it is number 2.
    struct Case
    {
        const char* name;
        std::vector<int> priorities; // registered in this order, all matching
        int again;                   // registered once more afterwards, -1 none
        int copied;                  // a copy made of it last (the next index), -1 none
        int winner;
    };
    // In "a copy of the higher", the copy also has priority 7 and was registered later, so index 2
    // wins. In "a copy of the lower", the copy has only 5, and the original with 7 at index 0
    // still wins.
    const Case cases[] = {
        {"two equals", {5, 5}, -1, -1, 1},
        {"three equals", {5, 5, 5}, -1, -1, 2},
        {"the higher first", {6, 5, 5}, -1, -1, 0},
        {"the higher between", {5, 7, 5}, -1, -1, 1},
        {"a lower last", {5, 5, 4}, -1, -1, 1},
        {"the first registered again", {5, 5}, 0, -1, 0},
        {"the middle registered again", {5, 5, 5}, 1, -1, 1},
        {"a copy of the higher", {7, 5}, -1, 0, 2},
        {"a copy of the lower", {7, 5}, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row works in a topic of its own, which is removed at the end of the loop. Otherwise
        // the filters of earlier rows, which match the same word, would compete in later ones.
        CCollectionData* world = NewTopic("world");
        ASSERT_GE(root->AppendChild(world), 0);
        std::vector<CEMailFilterData*> filters;
        for (size_t i = 0; i < c.priorities.size(); ++i)
            filters.push_back(AddFilter(world, "Filter " + std::to_string(i), "invoice", c.priorities[i]));
        if (c.again >= 0) {
            // Taking the filter out and registering it again moves it behind its equals, which
            // makes it the preferred one.
            UnregisterMailRule(filters[static_cast<size_t>(c.again)]);
            RegisterMailRule(filters[static_cast<size_t>(c.again)]);
        }
        if (c.copied >= 0) {
            auto* copy = filters[static_cast<size_t>(c.copied)]->CreateSameType()->AsEMailFilter();
            ASSERT_NE(copy, nullptr);
            ASSERT_GE(world->AppendChild(copy), 0);
            filters.push_back(copy);
        }
        CEMailFilterData* expected = filters[static_cast<size_t>(c.winner)];
        // The same winner is required from the search over separate header values and from the
        // search over a complete e-mail, so the two cannot drift apart.
        EXPECT_EQ(FindMatchingEMailFilterForHeaders("x@example.org", "", "Invoice 7", "", ""), expected);
        std::unique_ptr<CEMailData> email(
            ReadEMail(CInternetMessage(MessageText("x@example.org", "Invoice 7"))));
        EXPECT_EQ(FindMatchingEMailFilter(*email), expected);
        // Only this row's filters go; the pointers collected above must not be used after this.
        root->RemoveChild(world, true);
    }
}

TEST_F(FilterActionsTest, ServerListAndCaptionFilters)
{
    CEMailFilterData* spam = AddFilter(root, "Spam", "casino", 5, 3, CEMailFilterData::FieldSubject);
    // Has the higher priority, 9 against 5, but looks at the message text. A search that has only
    // headers cannot match it, so the subject filter wins.
    CEMailFilterData* body = AddFilter(root, "Body", "casino", 9, 3, CEMailFilterData::FieldMessage);
    EXPECT_EQ(FindMatchingEMailFilterForHeaders("x@example.org", "", "Casino night", "", ""), spam);
    EXPECT_EQ(FindMatchingEMailFilterForHeaders("x@example.org", "", "Dinner", "", ""), nullptr);
    (void)body;

    // The caption filter takes any item, not just e-mails, and compares without regard to case:
    // "casino" matches "Casino NIGHT pictures".
    auto* note = NewTopic("Casino NIGHT pictures");
    EXPECT_TRUE(FileItemByCaptionFilter(note));
    EXPECT_EQ(note->GetParent(), spam);
    // The item is kept and marked as to-do, although the filter's action 3 deletes e-mails.
    EXPECT_FALSE(note->IsNotTodo(nullptr));
    auto* other = NewTopic("Holiday");
    EXPECT_FALSE(FileItemByCaptionFilter(other));
    // No filter took this item, so it has no parent and the test must free it.
    delete other;
}

} // namespace
