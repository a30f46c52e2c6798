// The account dialogs' rules on their working copy, the accounts page's working list and its
// applying into the live accounts, without a window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAccountEditing.h"
#include "mail_protocols/MailAccountsList.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSend.h"

namespace {

// Every editable field away from its default.
std::unique_ptr<CMailAccount> FullAccount()
{
    // With values unlike the defaults, a field forgotten in either copy direction comes back as
    // its default and is noticed.
    auto account = std::make_unique<CMailAccount>();
    CMailAccount& a = *account;
    a.m_strName = "Work";
    a.m_strUserName = "Ann Lee";
    a.m_strUserAddress = "ann@example.org";
    a.m_strUserReplyTo = "replies@example.org";
    a.m_strRASConnection = "Modem";
    a.m_nWait4DialUpConnection = 1;
    a.m_strPOP3Server = "pop.example.org";
    a.m_strPOP3ServerUser = "ann";
    a.m_strPOP3ServerPassword = "secret";
    a.m_nPOP3RememberPassword = 1;
    a.m_nPOProtocol = kProtocolImap;
    a.m_strSMTPServer = "smtp.example.org";
    a.m_nIncludeIntoReceiveAll = 0;
    a.m_nAutoCheck = 0;
    a.m_nAutoCheckFreq = 45;
    a.m_nConnectIfNoInetConnection = 0;
    // The removal rule below survives the copy back only while copies are left on the server, so
    // this must be 1 for a full round trip.
    a.m_nLeaveOnServer = 1;
    a.m_nRemoveFromServer = 1;
    a.m_nPeriodToKeepMessages = 12;
    a.m_nUseSPA = 1;
    a.m_nPOP3UseSSL = 1;
    a.m_nSMTP3UseSSL = 1;
    // The only mode in which the SMTP user, password and flags pass through the dialog; with
    // another one the four login fields would not come back.
    a.m_nSMTPAuth = kSmtpAuthLoginWith;
    a.m_strSMTPServerUser = "ann-out";
    a.m_strSMTPServerPassword = "out-secret";
    a.m_nSMTPRememberPassword = 0;
    a.m_nSMTPUseSPA = 1;
    a.m_nPOP3Port = 993;
    a.m_nSMTPPort = 465;
    a.m_nTimeout = 120000;
    a.m_nKeepLastNMails = 1;
    a.m_nLastNMails = 250;
    a.m_strSignatureBegin = "Hello,";
    a.m_strSignatureEnd = "-- Ann";
    a.m_nPOP3RequireTLS = 1;
    a.m_nSMTPRequireTLS = 1;
    return account;
}

std::string Fields(const CMailAccount& a)
{
    // One string of all fields lets a single comparison cover them and shows both sides on
    // failure. A new field has to be added here and in FullAccount, or the round trip does not
    // check it. The accepted certificates are left out and have tests of their own.
    std::string text;
    for (const std::string* s : {&a.m_strName, &a.m_strUserName, &a.m_strUserAddress, &a.m_strUserReplyTo,
                                 &a.m_strRASConnection, &a.m_strPOP3Server, &a.m_strPOP3ServerUser,
                                 &a.m_strPOP3ServerPassword, &a.m_strSMTPServer, &a.m_strSMTPServerUser,
                                 &a.m_strSMTPServerPassword, &a.m_strSignatureBegin, &a.m_strSignatureEnd})
        text += *s + "|";
    // The list needs one element type, so the unsigned ports and the timeout are converted to int.
    for (int n : {a.m_nWait4DialUpConnection, a.m_nPOP3RememberPassword, a.m_nPOProtocol, a.m_nIncludeIntoReceiveAll,
                  a.m_nAutoCheck, a.m_nAutoCheckFreq, a.m_nConnectIfNoInetConnection, a.m_nLeaveOnServer,
                  a.m_nRemoveFromServer, a.m_nPeriodToKeepMessages, a.m_nUseSPA, a.m_nPOP3UseSSL, a.m_nSMTP3UseSSL,
                  a.m_nSMTPAuth, a.m_nSMTPRememberPassword, a.m_nSMTPUseSPA, int(a.m_nPOP3Port), int(a.m_nSMTPPort),
                  int(a.m_nTimeout), a.m_nKeepLastNMails, a.m_nLastNMails, a.m_nPOP3RequireTLS, a.m_nSMTPRequireTLS})
        text += std::to_string(n) + "|";
    return text;
}

TEST(MailAccountDialogCopy, EveryFieldGoesInAndComesBackUnchanged)
{
    const auto source = FullAccount();
    // Starts with the defaults, so anything equal to the source afterwards has come through the
    // dialog data.
    CMailAccount target;
    CopyDialogIntoAccount(CopyAccountIntoDialog(*source), target);
    EXPECT_EQ(Fields(target), Fields(*source));
}

// A certificate accepted for a server stays with that server: the account's other side keeps its
// own, and a server renamed in the dialog loses its one.
TEST(MailAccountDialogCopy, AnAcceptedCertificateLeavesWithItsServerName)
{
    const auto source = FullAccount();
    source->m_strPOP3AcceptedCertificate = "AA:BB";
    source->m_strSMTPAcceptedCertificate = "CC:DD";
    CMailAccountDialogData data = CopyAccountIntoDialog(*source);
    // Nothing was edited, so both server names match the stored ones and both certificates stay.
    CopyDialogIntoAccount(data, *source);
    EXPECT_EQ(source->m_strPOP3AcceptedCertificate, "AA:BB");
    EXPECT_EQ(source->m_strSMTPAcceptedCertificate, "CC:DD");
    // Only the incoming name changes, from pop.example.org to imap.example.org, so just that
    // side's certificate is dropped: it was accepted for another server.
    data.pop3Server = "imap.example.org";
    CopyDialogIntoAccount(data, *source);
    EXPECT_EQ(source->m_strPOP3AcceptedCertificate, "");
    EXPECT_EQ(source->m_strSMTPAcceptedCertificate, "CC:DD");
}

TEST(MailAccountDialogCopy, TheSmtpLoginFieldsOnlyForLoginWith)
{
    for (int auth : {kSmtpAuthNone, kSmtpAuthPop3BeforeSmtp, kSmtpAuthIncomingLogin, kSmtpAuthLoginWith}) {
        SCOPED_TRACE(auth);
        auto account = FullAccount();
        account->m_nSMTPAuth = auth;
        const CMailAccountDialogData data = CopyAccountIntoDialog(*account);
        // The account still holds "ann-out" in all four modes; in the other three the dialog data
        // gets empty texts, remember 1 and SPA 0 instead.
        const bool kept = auth == kSmtpAuthLoginWith;
        EXPECT_EQ(data.smtpUser, kept ? "ann-out" : "");
        EXPECT_EQ(data.smtpPassword, kept ? "out-secret" : "");
        EXPECT_EQ(data.smtpRememberPassword, kept ? 0 : 1);
        EXPECT_EQ(data.smtpUseSPA, kept ? 1 : 0);
    }
}

TEST(MailAccountDialogCopy, CopyBackRulesOfTheSmtpLoginAndTheServerCopies)
{
    // The first numbers are what the dialog hands back, the want columns what must be stored then.
    // The account's own period is 12 and the dialog's is 3, so the result tells which of the two
    // was kept.
    struct Case {
        const char* what;
        int protocol, auth, leave;
        int wantAuth;
        const char* wantUser;
        int wantRemember, wantSpa, wantRemove, wantPeriod;
    } cases[] = {
        {"IMAP with POP3 before SMTP has no login", kProtocolImap, kSmtpAuthPop3BeforeSmtp, 1, kSmtpAuthNone, "", 1, 0, 1, 3},
        {"POP3 keeps POP3 before SMTP", kProtocolPop3, kSmtpAuthPop3BeforeSmtp, 1, kSmtpAuthPop3BeforeSmtp, "", 1, 0, 1, 3},
        {"the incoming login drops the stored user", kProtocolPop3, kSmtpAuthIncomingLogin, 1, kSmtpAuthIncomingLogin, "", 1, 0, 1, 3},
        {"login with keeps its fields", kProtocolImap, kSmtpAuthLoginWith, 1, kSmtpAuthLoginWith, "typed", 0, 1, 1, 3},
        {"no copy left: no removal, the days kept", kProtocolPop3, kSmtpAuthNone, 0, kSmtpAuthNone, "", 1, 0, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto account = FullAccount();
        CMailAccountDialogData data = CopyAccountIntoDialog(*account);
        // Written straight into the data, without ApplyProtocolChoice, so the copy back has to
        // sort out impossible combinations by itself.
        data.protocol = c.protocol;
        data.smtpAuth = c.auth;
        data.smtpUser = "typed";
        data.smtpPassword = "typed-secret";
        data.smtpRememberPassword = 0;
        data.smtpUseSPA = 1;
        data.leaveOnServer = c.leave;
        // Set in all rows: with leave 0 it must still be stored as 0, since nothing remains on the
        // server to be removed later.
        data.removeFromServer = 1;
        data.periodToKeepMessages = 3;
        CopyDialogIntoAccount(data, *account);
        EXPECT_EQ(account->m_nSMTPAuth, c.wantAuth);
        EXPECT_EQ(account->m_strSMTPServerUser, c.wantUser);
        // The password depends on the mode that is finally stored, not on the one chosen: IMAP
        // with POP3 before SMTP ends as no login and drops it.
        EXPECT_EQ(account->m_strSMTPServerPassword, c.wantAuth == kSmtpAuthLoginWith ? "typed-secret" : "");
        EXPECT_EQ(account->m_nSMTPRememberPassword, c.wantRemember);
        EXPECT_EQ(account->m_nSMTPUseSPA, c.wantSpa);
        EXPECT_EQ(account->m_nRemoveFromServer, c.wantRemove);
        EXPECT_EQ(account->m_nPeriodToKeepMessages, c.wantPeriod);
    }
}

TEST(MailAccountDialogRules, ThePortFollowsAChangedProtocolAndTheSecureConnection)
{
    // The port moves between the standard numbers when the protocol changes: 110 and 143 without
    // SSL, 995 and 993 with it. When the protocol stays the same, a port of the user's own such as
    // 2110 is left alone.
    struct Case {
        int stored;
        std::uint32_t port;
        int ssl;
        int chosen;
        std::uint32_t wantPort;
    } cases[] = {
        {kProtocolPop3, 110, 0, kProtocolImap, 143}, {kProtocolImap, 143, 0, kProtocolPop3, 110},
        {kProtocolPop3, 2110, 0, kProtocolPop3, 2110}, {kProtocolImap, 10143, 0, kProtocolImap, 10143},
        {kProtocolPop3, 995, 1, kProtocolImap, 993}, {kProtocolImap, 993, 1, kProtocolPop3, 995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " to " + std::to_string(c.chosen) + " port " + std::to_string(c.port));
        CMailAccountDialogData data;
        data.protocol = c.stored;
        data.pop3Port = c.port;
        data.pop3UseSSL = c.ssl;
        // Needs the old protocol still in the data, because it compares the choice with it; it
        // then stores the new one itself, so callers must not set it beforehand.
        ApplyProtocolChoice(data, c.chosen);
        EXPECT_EQ(data.protocol, c.chosen);
        EXPECT_EQ(data.pop3Port, c.wantPort);
    }
}

TEST(MailAccountDialogRules, ANewImapAccountKeepsTheServerCopy)
{
    struct Case {
        const char* name; // the account's stored name; empty for one not saved yet
        int leave;        // its stored rule
        int chosen;
        int wantLeave;
    } cases[] = {
        {"", 0, kProtocolImap, 1},     {"", 1, kProtocolPop3, 1} /* POP3 is the stored protocol: no change */,
        {"Work", 0, kProtocolImap, 0}, {"Work", 1, kProtocolImap, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.chosen));
        CMailAccount account;
        // The name is what tells a new account from a saved one: the same switch to IMAP turns the
        // rule from 0 to 1 for the empty name and leaves it 0 for "Work".
        account.m_strName = c.name;
        account.m_nLeaveOnServer = c.leave;
        CMailAccountDialogData data = CopyAccountIntoDialog(account);
        ApplyProtocolChoice(data, c.chosen);
        // Goes through the whole path of the dialog, so the rule is checked in the account and not
        // just in the dialog data.
        CopyDialogIntoAccount(data, account);
        EXPECT_EQ(account.m_nLeaveOnServer, c.wantLeave);
    }
    // A new account that goes to IMAP and back to POP3 takes POP3's rule again.
    CMailAccount account;
    CMailAccountDialogData data = CopyAccountIntoDialog(account);
    ApplyProtocolChoice(data, kProtocolImap);
    // Both steps work on the same data: the rule goes from 0 to 1 with IMAP and back to 0 with
    // POP3.
    ApplyProtocolChoice(data, kProtocolPop3);
    EXPECT_EQ(data.leaveOnServer, 0);
    EXPECT_EQ(CMailAccount().m_nLeaveOnServer, 0) << "the record's own default stays";
}

TEST(MailAccountDialogRules, ProtocolCaptions)
{
    // Only the text inside the parentheses changes; the outer spaces and the & of the shortcut key
    // stay.
    EXPECT_EQ(WithTextInLastParentheses(" &Incoming mail server (POP3) ", "IMAP"), " &Incoming mail server (IMAP) ");
    EXPECT_EQ(WithTextInLastParentheses(" &Incoming mail server (POP3):", ProtocolName(kProtocolPop3)),
              " &Incoming mail server (POP3):");
    // Works on the last pair, so parentheses earlier in a caption are not touched.
    EXPECT_EQ(WithTextInLastParentheses("a (b) c (d)", "x"), "a (b) c (x)");
    EXPECT_EQ(WithTextInLastParentheses("no parentheses", "x"), "no parentheses");
    // There is an opening and a closing parenthesis, but none closes after the last opening one,
    // so the text comes back unchanged.
    EXPECT_EQ(WithTextInLastParentheses("wrong ) order (", "x"), "wrong ) order (");
}

TEST(MailAccountDialogRules, TheTimeOutSliderHasWholeStepsOfThirtySeconds)
{
    // The timeout in milliseconds is divided by 30000, rounded down and kept within 1 to 10: 89999
    // gives 2, 0 is raised to 1, and 900000 would give 30 but stops at 10.
    struct Case {
        std::uint32_t timeout;
        int position;
    } cases[] = {{0, 1}, {10000, 1}, {30000, 1}, {45000, 1}, {60000, 2}, {89999, 2}, {300000, 10}, {900000, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        EXPECT_EQ(TimeoutToSliderPosition(c.timeout), c.position);
    }
    EXPECT_EQ(SliderPositionToTimeout(1), 30000u);
    EXPECT_EQ(SliderPositionToTimeout(10), 300000u);
    // The way through the slider loses what is between two steps: 45000 becomes position 1 and
    // returns as 30000.
    EXPECT_EQ(SliderPositionToTimeout(TimeoutToSliderPosition(45000)), 30000u);
    EXPECT_EQ(SliderSecondsText(1), "30 seconds");
    EXPECT_EQ(SliderSecondsText(7), "210 seconds");
}

TEST(MailAccountDialogRules, EnablingOfTheAccountAndAdvancedDialogs)
{
    CMailAccountDialogData data;
    data.connection = kNoDialUpConnection;
    // The first flag depends on whether a dial-up connection is chosen. The other two are on with
    // the default data and go off below, where the remembered password and the automatic check are
    // both 0.
    EXPECT_EQ(AccountDialogEnabling(data), (CAccountDialogEnabling{false, true, true}));
    data.connection = "Modem";
    data.pop3RememberPassword = 0;
    data.autoCheck = 0;
    EXPECT_EQ(AccountDialogEnabling(data), (CAccountDialogEnabling{true, false, false}));

    // Among the wanted flags, the first follows leave and the second needs leave and remove
    // together: in the first row remove is 1 but leave is 0, so it stays off. The third is on for
    // POP3 alone and the fourth in all rows. The last two are on in the rows that have both the
    // separate login and the keep-last setting.
    struct Case {
        int protocol, leave, remove, auth, keep;
        CAdvancedDialogEnabling want;
    } cases[] = {
        {kProtocolPop3, 0, 1, kSmtpAuthNone, 0, {false, false, true, true, false, false}},
        {kProtocolPop3, 1, 0, kSmtpAuthLoginWith, 1, {true, false, true, true, true, true}},
        {kProtocolPop3, 1, 1, kSmtpAuthIncomingLogin, 0, {true, true, true, true, false, false}},
        // The secure connection stays open to IMAP; POP3 before SMTP does not.
        {kProtocolImap, 1, 1, kSmtpAuthLoginWith, 1, {true, true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        CMailAccountDialogData advanced;
        advanced.protocol = c.protocol;
        advanced.leaveOnServer = c.leave;
        advanced.removeFromServer = c.remove;
        advanced.smtpAuth = c.auth;
        advanced.keepLastNMails = c.keep;
        EXPECT_EQ(AdvancedDialogEnabling(advanced), c.want) << c.protocol << c.leave << c.remove << c.auth << c.keep;
    }
}

TEST(MailAccountDialogRules, OkNamesTheFirstMissingFieldInOrder)
{
    // The texts typed into the three fields, then the message and the control that it belongs to;
    // an empty message with control 0 means that OK may go on.
    struct Case {
        const char *name, *incoming, *outgoing;
        const char* message;
        int control;
    } cases[] = {
        {"", "", "", "Please enter Account Name", kAccountNameControl},
        {"Home", "", "", "Please enter Incoming Mail Server", kIncomingServerControl},
        {"", "pop", "smtp", "Please enter Account Name", kAccountNameControl},
        {"Home", "pop", "", "Please enter Outgoing Mail Server", kOutgoingServerControl},
        {"Home", "pop", "smtp", "", 0},
    };
    for (const Case& c : cases) {
        CMailAccountDialogData data;
        data.name = c.name;
        data.pop3Server = c.incoming;
        data.smtpServer = c.outgoing;
        // Reports one problem at a time, in the order name, incoming server, outgoing server, so
        // with all three empty only the name is mentioned.
        const CAccountDialogProblem problem = CheckAccountDialogFields(data);
        EXPECT_EQ(problem.message, c.message);
        EXPECT_EQ(problem.control, c.control);
    }
}

std::unique_ptr<CMailAccount> Named(const std::string& name)
{
    auto account = std::make_unique<CMailAccount>();
    account->m_strName = name;
    return account;
}

TEST(MailAccountNames, ThreeAccountsNamedHomeAndTheOneReopened)
{
    // Owns the accounts for the whole test; the list beside it holds plain pointers into them, as
    // MakeUniqueAccountName expects.
    std::vector<std::unique_ptr<CMailAccount>> owned;
    std::vector<const CMailAccount*> list;
    for (int i = 0; i < 3; ++i) {
        auto account = Named("Home");
        // Asked before the account joins the list, so it is compared with the earlier ones only:
        // the second finds "Home" taken and gets (1), the third finds both taken and gets (2).
        account->m_strName = MakeUniqueAccountName(account.get(), list, "Home");
        list.push_back(account.get());
        owned.push_back(std::move(account));
    }
    EXPECT_EQ(owned[0]->m_strName, "Home");
    EXPECT_EQ(owned[1]->m_strName, "Home (1)");
    EXPECT_EQ(owned[2]->m_strName, "Home (2)");
    // Re-opened with its own name (given or not) it keeps it.
    EXPECT_EQ(MakeUniqueAccountName(owned[1].get(), list, "Home (1)"), "Home (1)");
    EXPECT_EQ(MakeUniqueAccountName(owned[1].get(), list, ""), "Home (1)");
    // Renamed to a taken name it counts from the wanted name.
    EXPECT_EQ(MakeUniqueAccountName(owned[2].get(), list, "Home"), "Home (2)");
    // With no account to leave out, all three entries count and the next free number is 3.
    EXPECT_EQ(MakeUniqueAccountName(nullptr, list, "Home"), "Home (3)");
    // Upper and lower case make different names here, so "home" is still free.
    EXPECT_EQ(MakeUniqueAccountName(nullptr, list, "home"), "home");
}

// ---- The accounts page's working list ----

class AccountsPageList : public ::testing::Test {
protected:
    // The live list is shared by the whole process, so it is emptied on both sides of a test to
    // keep accounts from leaking into the next one.
    void SetUp() override { g_pMailAccounts.Clear(); }
    void TearDown() override { g_pMailAccounts.Clear(); }

    // Fills the live accounts first and loads the working list from them after that. The default
    // is an index into the names as given, not into the sorted lines; -1 stands for none.
    void Live(std::vector<std::string> names, int defaultIndex)
    {
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        for (const std::string& name : names) accounts.push_back(Named(name));
        g_pMailAccounts.Replace(std::move(accounts), defaultIndex);
        m_list.LoadFrom(g_pMailAccounts);
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_list.GetLineCount(); ++i) lines.push_back(m_list.GetLineText(i));
        return lines;
    }

    CMailAccountsWorkingList m_list;
};

using Lines = std::vector<std::string>;

TEST_F(AccountsPageList, LinesAreSortedWhenAddedAndARenameKeepsItsPlace)
{
    Live({"Work", "alpha", "Mail"}, 0);
    // Sorting ignores case, since by character code "alpha" would come after "Work". The default
    // is still the first name given, although its line is now the last.
    EXPECT_EQ(Shown(), (Lines{"alpha", "Mail", "Work (default)"}));
    EXPECT_FALSE(m_list.IsChanged());
    // Add returns the line at which the account was placed, here 1, between "alpha" and "Mail".
    EXPECT_EQ(m_list.Add(Named("Beta")), 1);
    EXPECT_EQ(Shown(), (Lines{"alpha", "Beta", "Mail", "Work (default)"}));
    // The name is changed directly in the record. Lines take their text from it when asked, so the
    // new name shows at once, but sorting happens only on adding.
    m_list.GetLineAccount(0)->m_strName = "zulu";
    EXPECT_EQ(Shown(), (Lines{"zulu", "Beta", "Mail", "Work (default)"}));
    EXPECT_TRUE(m_list.IsChanged());
}

TEST_F(AccountsPageList, DeletingTheDefaultGivesItToTheLastLine)
{
    Live({"Bravo", "Alpha", "Delta", "Charlie"}, 0);
    ASSERT_EQ(Shown(), (Lines{"Alpha", "Bravo (default)", "Charlie", "Delta"}));
    EXPECT_EQ(m_list.Delete(1), 1) << "the line at the deleted position is selected";
    EXPECT_EQ(Shown(), (Lines{"Alpha", "Charlie", "Delta (default)"}));
    EXPECT_EQ(m_list.Delete(2), 1) << "the last line when the deleted one was last";
    EXPECT_EQ(Shown(), (Lines{"Alpha", "Charlie (default)"}));
    // The deleted account is not the default here, so the mark stays where it was.
    EXPECT_EQ(m_list.Delete(0), 0);
    EXPECT_EQ(Shown(), (Lines{"Charlie (default)"}));
    // The return value is the line to select next, and -1 means that no line is left.
    EXPECT_EQ(m_list.Delete(0), -1);
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(m_list.GetDefault(), nullptr);
    EXPECT_EQ(m_list.Delete(0), -1) << "nothing left to delete";
}

TEST_F(AccountsPageList, TheFirstAddedIsTheDefaultAndSetDefaultMovesTheMark)
{
    Live({}, -1);
    // The first account becomes the default without being asked. "Home" is then sorted above it,
    // and the mark stays with the account, not with its line number.
    m_list.Add(Named("Mail"));
    m_list.Add(Named("Home"));
    EXPECT_EQ(Shown(), (Lines{"Home", "Mail (default)"}));
    // The result tells whether the default really changed; a line outside the list changes nothing
    // and gives false as well.
    EXPECT_FALSE(m_list.SetDefault(1)) << "already the default";
    EXPECT_FALSE(m_list.SetDefault(5));
    EXPECT_TRUE(m_list.SetDefault(0));
    EXPECT_EQ(Shown(), (Lines{"Home (default)", "Mail"}));
}

TEST_F(AccountsPageList, ButtonRule)
{
    Live({}, -1);
    EXPECT_EQ(AccountsPageButtons(m_list, -1), (CAccountsPageButtons{false, false, false, false}));
    m_list.Add(Named("A"));
    m_list.Add(Named("B"));
    // The first three buttons need only a list that is not empty, even without a selection (-1).
    // The fourth also needs a selected line that is not the default yet.
    EXPECT_EQ(AccountsPageButtons(m_list, -1), (CAccountsPageButtons{true, true, true, false}));
    EXPECT_EQ(AccountsPageButtons(m_list, 0), (CAccountsPageButtons{true, true, true, false})) << "A is the default";
    EXPECT_EQ(AccountsPageButtons(m_list, 1), (CAccountsPageButtons{true, true, true, true}));
}

TEST_F(AccountsPageList, RefusalsInTheirOrder)
{
    // Both reasons apply in this call, and the one about multiple instances is given first.
    EXPECT_EQ(AccountsChangeRefusal(false, true),
              "E-mail is not available when multiple instances of Korvane are running.");
    EXPECT_EQ(AccountsChangeRefusal(true, true), "You can't change e-mail parameters during e-mail transfer.");
    // An empty text means that the change is allowed.
    EXPECT_EQ(AccountsChangeRefusal(true, false), "");
}

TEST_F(AccountsPageList, ImportedNamesAreMadeUniqueAgainstTheList)
{
    Live({"Mail"}, 0);
    for (int i = 0; i < 2; ++i) {
        auto imported = Named("Mail");
        // Each account is named and added before the next one is looked at; otherwise both would
        // find only "Mail" taken and get (1).
        imported->m_strName = MakeUniqueAccountName(imported.get(), m_list.GetAccounts(), imported->m_strName);
        m_list.Add(std::move(imported));
    }
    // The place depends on the shown text with its mark: "Mail (1)" stands above "Mail (default)"
    // because '1' sorts before 'd', although the bare name "Mail" would come first.
    EXPECT_EQ(Shown(), (Lines{"Mail (1)", "Mail (2)", "Mail (default)"}));
}

// A queue entry without a real e-mail, whose only job is to tell a test that it was given up as
// not delivered.
class CRecordedItem : public ISendingQueueItem {
public:
    explicit CRecordedItem(bool& notDelivered) : m_notDelivered(notDelivered) {}
    CEMailData* GetEMail() const override { return nullptr; }
    void Queued() override {}
    void LeftQueue() override {}
    void SetNotDelivered() override { m_notDelivered = true; }

private:
    // Refers to the caller's variable, which therefore has to live at least as long as the item
    // may still be told its outcome.
    bool& m_notDelivered;
};

void QueueItem(CMailAccount& account, bool& notDelivered)
{
    auto entry = std::make_unique<SendingQueueEntry>();
    entry->item = std::make_unique<CRecordedItem>(notDelivered);
    // The queue is shared state guarded by this lock. The entry is built before it is taken, so it
    // is held just for the insertion.
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    account.m_SendingQueue.push_back(std::move(entry));
}

TEST_F(AccountsPageList, ApplyingPutsEachCopyIntoItsLiveRecordWhateverItsNewName)
{
    Live({"Home", "Work", "Old"}, 1);
    // These pointers share ownership, so the deleted record can still be examined after it has
    // left the live list.
    const MailAccountPtr home = g_pMailAccounts[0], work = g_pMailAccounts[1], old = g_pMailAccounts[2];
    bool homeMailLost = false, oldMailLost = false;
    QueueItem(*home, homeMailLost);
    QueueItem(*old, oldMailLost);
    // Loaded again so that the working list starts from the records as they are now, with mail in
    // their queues.
    m_list.LoadFrom(g_pMailAccounts);

    // Renamed, another deleted, one added and the default moved.
    CMailAccount* homeCopy = m_list.GetLineAccount(m_list.LineOf(m_list.GetAccounts()[0]));
    // Edits go to the working copy; the live record gets them only when ApplyTo runs.
    homeCopy->m_strName = "Private";
    homeCopy->m_strPOP3Server = "pop.private.example";
    // GetAccounts is in the order of loading while Delete wants a line of the sorted view, so
    // "Old", the third account, first has to be turned into its line number.
    const int oldLine = m_list.LineOf(m_list.GetAccounts()[2]);
    m_list.Delete(oldLine);
    const int added = m_list.Add(Named("New"));
    m_list.SetDefault(added);
    // A receive meanwhile: the live record's server copies and check time are its own.
    home->m_nLeaveOnServer = 1;
    // These changes reach the live record after the copy was made. Applying must carry over the
    // edited settings without putting back the older list of received messages or check time.
    home->RememberUid("uid1|host:110|user", CTime(5));
    home->m_tLastCheck = CTime(9999);

    m_list.ApplyTo(g_pMailAccounts);
    ASSERT_EQ(g_nMailAccounts(), 3);
    // Compares the record itself and not a name: the copy is matched with the record it was made
    // from, so a rename is not taken for one account deleted and another added.
    EXPECT_EQ(g_pMailAccounts[0], home) << "the same record, renamed";
    EXPECT_EQ(home->m_strName, "Private");
    EXPECT_EQ(home->m_strPOP3Server, "pop.private.example");
    EXPECT_EQ(home->GetSendingQueueCount(), 1u) << "its queue stays";
    EXPECT_FALSE(homeMailLost);
    EXPECT_EQ(home->GetUidCount(), 1u);
    EXPECT_EQ(home->m_tLastCheck.GetTime(), 9999u);
    EXPECT_EQ(g_pMailAccounts[1], work);
    // Accounts that remain keep their order, the deleted one leaves no gap, and the new one comes
    // after them.
    EXPECT_EQ(g_pMailAccounts[2]->m_strName, "New");
    EXPECT_EQ(g_pDefaultMailAccount(), g_pMailAccounts[2]);
    // An account that is gone cannot send its waiting mail any more, so the items are told and the
    // queue is emptied, even though the record itself still exists here.
    EXPECT_TRUE(oldMailLost) << "the deleted account's mail is marked not delivered";
    EXPECT_EQ(old->GetSendingQueueCount(), 0u);
    std::lock_guard<std::mutex> hold(g_SendingQueueLock);
    // The queued item refers to homeMailLost, a local of this test, while the record lives on
    // until TearDown. The queue is therefore emptied here, with its lock held, before that
    // variable goes away.
    home->ClearSendingQueue();
}

TEST_F(AccountsPageList, AnEmptyListLeavesNoAccountAndNoDefault)
{
    Live({"Only"}, 0);
    // Also removes the default, with no other line to pass it to.
    m_list.Delete(0);
    // An empty working list is a valid result to apply: it removes the live accounts and is not
    // taken for a list that was never loaded.
    m_list.ApplyTo(g_pMailAccounts);
    EXPECT_EQ(g_nMailAccounts(), 0);
    EXPECT_EQ(g_pDefaultMailAccount(), nullptr);
}

} // namespace
