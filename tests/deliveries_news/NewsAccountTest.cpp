// News accounts and news options in the settings file, their passwords in the password store,
// and the news-activity count with the settings lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsOptions.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "support/ScopedHost.h"
#include "support/ScratchDataFolder.h"

namespace {

// No desktop keyring in this process: passwords go to the program's own store.
const bool kNoDesktopKeyring = [] {
    // The final 1 replaces a bus address already in the environment. As the initialiser of a
    // namespace-scope constant this runs before main starts the tests, so no password store has
    // yet looked for the bus. With a real bus the tests that read the password file could find
    // their entries elsewhere.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kv-no-bus", 1);
    return true;
}();

// Sets just the name and the server; the other fields keep the values the constructor gives them,
// which the tests on defaults and on omitted keys rely on. Handed over as a unique_ptr because
// AddAccount takes ownership.
std::unique_ptr<CNewsAccount> NamedAccount(const std::string& name, const std::string& server = "news.example.com")
{
    auto account = std::make_unique<CNewsAccount>();
    account->m_strAccountName = name;
    account->m_strNNTPServer = server;
    return account;
}

// Names come in list order, so one comparison checks which accounts exist, how clashes were
// renamed and how the list is sorted.
std::vector<std::string> NamesOf(const CNewsOptions& options)
{
    std::vector<std::string> names;
    for (const auto& account : options.GetAccounts()) names.push_back(account->m_strAccountName);
    return names;
}

// Gives each test its own folder with a settings file and a password file. Write and Read open the
// file afresh on each call, so two option objects in a test share only what reached the disk.
class NewsSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kv-news-settings-"));
        // Path() is joined to the file name with nothing between them, so it has to end in a
        // separator.
        m_ini = m_folder.Path() + "KV.INI";
    }
    void TearDown() override { m_folder.Remove(); }

    // Writes over the file as the program saves: the lines of other parts carried.
    void Write(CNewsOptions& options)
    {
        // Has to take in the present file before Save replaces it. Exchange also gets it as its
        // third argument, next to the new file that it fills.
        CSettingsIniFile old(false, m_ini.c_str());
        CSettingsIniFile file(true, m_ini.c_str());
        // Comes before KeepUnexchangedLinesOf, which carries over just the lines that this
        // exchange did not deal with; the other way round, stale news lines could come along too.
        options.Exchange(file, false, &old);
        file.KeepUnexchangedLinesOf(old);
        // A fatal assertion leaves only the function it stands in: after a failed save the calling
        // test is marked as failed but goes on.
        ASSERT_TRUE(file.Save());
    }
    // The options are replaced, not merged: accounts and values they held before the call are gone
    // afterwards. With otherInstance set, accounts come back with Autocheck 0 whatever the file
    // says.
    void Read(CNewsOptions& options, bool otherInstance = false)
    {
        CSettingsIniFile file(false, m_ini.c_str());
        options.Exchange(file, otherInstance);
    }
    std::string IniText() const { return CScratchDataFolder::ReadFile(m_ini); }
    std::string StoreText() const { return CScratchDataFolder::ReadFile(m_folder.Path() + kMailPasswordFileName); }

    CScratchDataFolder m_folder;
    std::string m_ini;
};

TEST_F(NewsSettings, EveryFieldIsWrittenOnlyWhenChangedInTableOrderAndReadBack)
{
    CNewsOptions options;
    auto account = NamedAccount("Work news", "nntp.example.org");
    account->m_strUserName = "Ann Smith";
    account->m_strEMailAddress = "ann@example.org";
    account->m_strReplyAddress = "replies@example.org";
    account->m_strConnection = "Dial-up one";
    account->m_nRASConnection = 1;
    account->m_nWait4DialUpConnection = 1;
    account->m_nNNTPLogon = 1;
    account->m_strNNTPUser = "ann";
    account->m_nUseSPA = 1;
    account->m_nIncludeInAll = 0;
    account->m_nAutocheck = 1;
    account->m_nCheckFreq = 5;
    account->m_nPort = 563;
    // Too large for 16 bits: cut down to them, 70000 would come back as 70000 - 65536 = 4464. The
    // 65535 of MaxHeaders below is the largest value that 16 bits hold.
    account->m_nTimeout = 70000;
    account->m_nDefault = 1;
    account->m_nNNTPUseSSL = 1;
    options.AddAccount(std::move(account));
    // Added second but listed first, since "Plain" sorts before "Work news". That is why it
    // becomes [NewsAccount0] in the text and index 0 after reading.
    options.AddAccount(NamedAccount("Plain", ""));
    options.m_nPlaySound = 0;
    options.m_strSound = "/home/ann/news.wav";
    options.m_nGetMaxHeaders = 0;
    options.m_nMaxHeaders = 65535;
    options.m_nProcessHTMLAsAttachment = 1;
    options.m_nIncludeAttachmentAsText = 1;
    options.m_nPostingCodepage = 1251;
    options.m_nShowReplyToField = 1;
    options.m_nAre8BitSymbolsEnabled = 1;
    options.m_nAlwaysPostAndStay = 1;
    options.m_nDefaultFooter = 0;
    options.m_nMarkLinesInReply = 0;
    options.m_nIncludeOriginalText = 0;
    options.m_strTextBeforeReply = "Hello $FIRSTNAME$,";
    options.m_strTextAfterReply = "Regards";
    options.m_nTextInNew = 0;
    Write(options);

    const std::string text = IniText();
    const char* newsKeys[] = {"[News]", "PlaySound=", "Sound=", "GetMaxHeaders=", "MaxHeaders=",
                              "ProcessHTMLAsAttachment=", "IncludeAttachmentAsText=", "PostingCodepage=",
                              "ShowReplyToField=", "Are8BitSymbolsEnabled=", "AlwaysPostAndStay=", "DefaultFooter=",
                              "MarkLinesInReply=", "IncludeOriginalText=", "TextBeforeReply=", "TextAfterReply=",
                              "TextInNew=", "Accounts=2", "[NewsAccount0]", "AccountName=<Plain>", "[NewsAccount1]",
                              "AccountName=<Work news>", "UserName=", "EMailAddress=", "ReplyAddress=", "Connection=",
                              "RASConnection=", "Wait4DialUpConnection=", "NNTPServer=", "NNTPLogon=", "NNTPUser=",
                              "UseSPA=", "IncludeInAll=", "Autocheck=", "CheckFreq=", "Port=", "Timeout=",
                              "Default=", "NNTPUseSSL="};
    // Each search begins where the preceding key was found, so a key that occurs only earlier in
    // the text gives npos. The list therefore has to follow the order of the file, options first
    // and then the account sections by number.
    std::size_t at = 0;
    for (const char* key : newsKeys) {
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
        at = found;
    }
    // The account at its defaults writes its name and server only; RemPass stays at its default.
    const std::string plain = text.substr(text.find("[NewsAccount0]"), text.find("[NewsAccount1]") - text.find("[NewsAccount0]"));
    // Searched in the cut-out section only, because "Work news" changes both fields and its own
    // section does hold these keys.
    EXPECT_EQ(plain.find("Port="), std::string::npos) << plain;
    EXPECT_EQ(plain.find("IncludeInAll="), std::string::npos) << plain;
    // The whole text can be searched here, as neither account touches m_nRemPass.
    EXPECT_EQ(text.find("RemPass="), std::string::npos) << text;

    // A fresh object, so a changed value found in it can only have come from the file.
    CNewsOptions read;
    Read(read);
    ASSERT_EQ(NamesOf(read), (std::vector<std::string>{"Plain", "Work news"}));
    const CNewsAccount& work = *read.GetAccount(1);
    EXPECT_EQ(work.m_strNNTPServer, "nntp.example.org");
    EXPECT_EQ(work.m_strUserName, "Ann Smith");
    EXPECT_EQ(work.m_strEMailAddress, "ann@example.org");
    EXPECT_EQ(work.m_strReplyAddress, "replies@example.org");
    EXPECT_EQ(work.m_strConnection, "Dial-up one");
    EXPECT_EQ(work.m_nRASConnection, 1);
    EXPECT_EQ(work.m_nWait4DialUpConnection, 1);
    EXPECT_EQ(work.m_nNNTPLogon, 1);
    EXPECT_EQ(work.m_strNNTPUser, "ann");
    EXPECT_EQ(work.m_nUseSPA, 1);
    EXPECT_EQ(work.m_nIncludeInAll, 0);
    EXPECT_EQ(work.m_nAutocheck, 1);
    EXPECT_EQ(work.m_nCheckFreq, 5);
    EXPECT_EQ(work.m_nPort, 563);
    EXPECT_EQ(work.m_nTimeout, 70000u);
    EXPECT_EQ(work.m_nDefault, 1);
    EXPECT_EQ(work.m_nNNTPUseSSL, 1);
    // The index follows the sorted list, not the order of adding: "Work news" carries Default=1
    // and stands second.
    EXPECT_EQ(read.GetDefaultAccountIndex(), 1);
    const CNewsAccount& plainRead = *read.GetAccount(0);
    // Its section has no Port line, so 119 is the value of an account whose key is absent; the
    // same goes for the four checks that follow.
    EXPECT_EQ(plainRead.m_nPort, 119);
    EXPECT_EQ(plainRead.m_nTimeout, 30000u);
    EXPECT_EQ(plainRead.m_nIncludeInAll, 1);
    EXPECT_EQ(plainRead.m_nRemPass, 1);
    EXPECT_EQ(plainRead.m_nNNTPUseSSL, 0);
    EXPECT_EQ(read.m_nPlaySound, 0);
    EXPECT_EQ(read.m_strSound, "/home/ann/news.wav");
    EXPECT_EQ(read.m_nGetMaxHeaders, 0);
    EXPECT_EQ(read.m_nMaxHeaders, 65535u);
    EXPECT_EQ(read.m_nProcessHTMLAsAttachment, 1);
    EXPECT_EQ(read.m_nIncludeAttachmentAsText, 1);
    EXPECT_EQ(read.m_nPostingCodepage, 1251);
    EXPECT_EQ(read.m_nShowReplyToField, 1);
    EXPECT_EQ(read.m_nAre8BitSymbolsEnabled, 1);
    EXPECT_EQ(read.m_nAlwaysPostAndStay, 1);
    EXPECT_EQ(read.m_nDefaultFooter, 0);
    EXPECT_EQ(read.m_nMarkLinesInReply, 0);
    EXPECT_EQ(read.m_nIncludeOriginalText, 0);
    EXPECT_EQ(read.m_strTextBeforeReply, "Hello $FIRSTNAME$,");
    EXPECT_EQ(read.m_strTextAfterReply, "Regards");
    EXPECT_EQ(read.m_nTextInNew, 0);
}

TEST_F(NewsSettings, AMissingNewsSectionGivesDefaultsAndNoAccounts)
{
    CScratchDataFolder::WriteFile(m_ini, "[EMail]\r\nCheckEMail=1\r\n[NewsAccount0]\r\nAccountName=<Stray>\r\n");
    CNewsOptions options;
    // Filled before the reading on purpose: a reading that merely skipped the absent section would
    // leave "Before" and the 5 in place.
    options.AddAccount(NamedAccount("Before"));
    options.m_nMaxHeaders = 5;
    Read(options);
    // The stray account section does not count by itself: without [News] there is no Accounts
    // value to admit it.
    EXPECT_EQ(options.GetAccountCount(), 0);
    EXPECT_EQ(options.m_nMaxHeaders, 300u);
    EXPECT_EQ(options.m_strSound, "MailBeep");
    EXPECT_EQ(options.m_nTextInNew, 1);
    EXPECT_EQ(options.GetDefaultAccountIndex(), -1);
}

TEST_F(NewsSettings, OnlyTheCountedSectionsThatExistAreRead)
{
    // Sections 0 and 2 of 3; 1 is missing, 3 lies past the count, 01 is not a number the
    // reader makes, and an unnamed section is left out.
    CScratchDataFolder::WriteFile(m_ini, "[News]\r\nAccounts=4\r\n"
                                         "[NewsAccount2]\r\nAccountName=<Zeta>\r\nPort=120\r\n"
                                         "[NewsAccount0]\r\nAccountName=<Alpha>\r\n"
                                         "[NewsAccount01]\r\nAccountName=<Padded>\r\n"
                                         "[NewsAccount3]\r\nNNTPServer=<unnamed.example.com>\r\n"
                                         "[NewsAccount4]\r\nAccountName=<Beyond>\r\n");
    // Accounts=4 admits the numbers 0 to 3. Section 0 gives Alpha and 2 gives Zeta; 3 has a server
    // but no name and is dropped, and 4 lies outside.
    CNewsOptions options;
    Read(options);
    EXPECT_EQ(NamesOf(options), (std::vector<std::string>{"Alpha", "Zeta"}));
    // Zeta's section stands first in the file yet ends up at index 1, and its port has moved with
    // it.
    EXPECT_EQ(options.GetAccount(1)->m_nPort, 120);

    // A count far beyond the sections reads the same without walking every number.
    CScratchDataFolder::WriteFile(m_ini, "[News]\r\nAccounts=2147483647\r\n[NewsAccount7]\r\nAccountName=<Seven>\r\n");
    // Read into the same object, so Alpha and Zeta must also be gone. The count is the largest
    // signed 32-bit number; a loop over every number up to it would make this test crawl.
    Read(options);
    EXPECT_EQ(NamesOf(options), (std::vector<std::string>{"Seven"}));
}

TEST_F(NewsSettings, NamesEqualIgnoringCaseGetTheSuffixAndTheListStaysSorted)
{
    // The places are what AddAccount returned at the time of each call; a later insertion may move
    // an account, so they need not match the final positions.
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> listed;
        std::vector<int> places;
    };
    // In the second row NEWS clashes with News and becomes NEWS(1), which clashes with News(1) and
    // gets the suffix again instead of a higher number. In the third, beta goes to 0, Alpha before
    // it to 0, gamma to 2, and BETA, renamed BETA(1), to 2, which pushes gamma to 3.
    const Case cases[] = {
        {{"News", "news"}, {"News", "news(1)"}, {0, 1}},
        {{"News", "News(1)", "NEWS"}, {"News", "News(1)", "NEWS(1)(1)"}, {0, 1, 2}},
        {{"beta", "Alpha", "gamma", "BETA"}, {"Alpha", "beta", "BETA(1)", "gamma"}, {0, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        CNewsOptions options;
        std::vector<int> places;
        for (const std::string& name : c.added) places.push_back(options.AddAccount(NamedAccount(name)));
        EXPECT_EQ(NamesOf(options), c.listed);
        EXPECT_EQ(places, c.places);
    }

    // Reading applies the same rule: two sections whose names differ only in case.
    CScratchDataFolder::WriteFile(m_ini, "[News]\r\nAccounts=2\r\n[NewsAccount0]\r\nAccountName=<Home>\r\n"
                                         "[NewsAccount1]\r\nAccountName=<HOME>\r\n");
    CNewsOptions read;
    Read(read);
    // The section read first keeps its name; the later one is renamed but keeps its own capitals.
    EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"Home", "HOME(1)"}));
}

TEST_F(NewsSettings, ASecondInstanceReadsEveryAutocheckAsOff)
{
    CNewsOptions options;
    for (const char* name : {"One", "Two"}) {
        auto account = NamedAccount(name);
        account->m_nAutocheck = 1;
        options.AddAccount(std::move(account));
    }
    Write(options);
    CNewsOptions first;
    Read(first, false);
    EXPECT_EQ(first.GetAccount(0)->m_nAutocheck, 1);
    EXPECT_EQ(first.GetAccount(1)->m_nAutocheck, 1);
    CNewsOptions second;
    Read(second, true);
    ASSERT_EQ(second.GetAccountCount(), 2);
    EXPECT_EQ(second.GetAccount(0)->m_nAutocheck, 0);
    EXPECT_EQ(second.GetAccount(1)->m_nAutocheck, 0);
    // The switch-off exists only in the second instance's memory. Reading leaves the file alone,
    // so the setting is still there for the first instance.
    EXPECT_NE(IniText().find("Autocheck=1"), std::string::npos);
}

TEST_F(NewsSettings, PasswordsGoToTheStoreAndNeverToTheSettingsFile)
{
    CNewsOptions options;
    auto kept = NamedAccount("Kept");
    kept->m_nNNTPLogon = 1;
    kept->m_strNNTPPass = "news secret";
    options.AddAccount(std::move(kept));
    auto forgetful = NamedAccount("Forgetful");
    forgetful->m_nRemPass = 0;
    forgetful->m_strNNTPPass = "not kept";
    options.AddAccount(std::move(forgetful));
    // An older file kept one enciphered in the settings file: the next writing drops it.
    CScratchDataFolder::WriteFile(m_ini, "[News]\r\nAccounts=1\r\n[NewsAccount0]\r\nAccountName=<Kept>\r\nNNTPPass=<" +
                                             EncryptStoredPassword("old secret") + ">\r\n");
    // KeepUnexchangedLinesOf sees the older NNTPPass line here, so the writing has to treat that
    // key as dealt with, though it no longer writes it. The old secret must not displace the new
    // one either.
    Write(options);
    const std::string text = IniText();
    EXPECT_EQ(text.find("NNTPPass"), std::string::npos) << text;
    // Written because it differs from the default 1. On the next reading it is what tells that no
    // password is wanted for this account.
    EXPECT_NE(text.find("RemPass=0"), std::string::npos) << text;

    // An entry is one line: account name, kind and password with tabs between them.
    const std::string stored = StoreText();
    // Without a keyring the private file keeps it as it is (the dialogs say it is not encrypted).
    EXPECT_NE(stored.find("Kept\tnews\tnews secret\n"), std::string::npos) << stored;
    // Not even the name may appear: an account that does not remember its password gets no entry,
    // rather than an empty one.
    EXPECT_EQ(stored.find("Forgetful"), std::string::npos) << stored;

    CNewsOptions read;
    Read(read);
    ASSERT_EQ(NamesOf(read), (std::vector<std::string>{"Forgetful", "Kept"}));
    EXPECT_EQ(read.GetAccount(0)->m_strNNTPPass, "");
    EXPECT_EQ(read.GetAccount(1)->m_strNNTPPass, "news secret");
}

TEST_F(NewsSettings, APasswordOfAnOlderFileIsReadOnceThenMovesToTheStore)
{
    CScratchDataFolder::WriteFile(m_ini, "[News]\r\nAccounts=2\r\n[NewsAccount0]\r\nAccountName=<Old>\r\nNNTPPass=<" +
                                             EncryptStoredPassword("legacy pw") + ">\r\n[NewsAccount1]\r\n"
                                             "AccountName=<Unremembered>\r\nRemPass=0\r\nNNTPPass=<" +
                                             EncryptStoredPassword("ignored") + ">\r\n");
    CNewsOptions options;
    Read(options);
    ASSERT_EQ(options.GetAccountCount(), 2);
    // Its section has no RemPass line, so the default 1 applies and the enciphered value is taken.
    // The second account has RemPass=0, and its value is passed over although it is present.
    EXPECT_EQ(options.GetAccount(0)->m_strNNTPPass, "legacy pw");
    EXPECT_EQ(options.GetAccount(1)->m_strNNTPPass, "");
    Write(options);
    EXPECT_EQ(IniText().find("NNTPPass"), std::string::npos);
    // The file holds no NNTPPass any more, so this second reading can get the password only from
    // the store.
    CNewsOptions again;
    Read(again);
    EXPECT_EQ(again.GetAccount(0)->m_strNNTPPass, "legacy pw");
}

TEST_F(NewsSettings, MailAndNewsAccountsForgetOnlyTheirOwnGonePasswords)
{
    // A mail account and a news account of one name keep their passwords apart.
    CMailPasswordStore store(m_folder.Path(), "");
    // Stored under the same name as the news account added below; only the kind tells the two
    // entries apart.
    ASSERT_TRUE(store.Store("Shared", EMailPasswordKind::Incoming, "mail pw"));
    CNewsOptions options;
    for (const char* name : {"Shared", "Gone"}) {
        auto account = NamedAccount(name);
        account->m_strNNTPPass = std::string(name) + " news pw";
        options.AddAccount(std::move(account));
    }
    Write(options);
    std::string password;
    // This store object was made before Write ran, yet it has to find what the exchange stored
    // since.
    ASSERT_TRUE(store.Lookup("Shared", EMailPasswordKind::News, password));
    EXPECT_EQ(password, "Shared news pw");
    ASSERT_TRUE(store.Lookup("Shared", EMailPasswordKind::Incoming, password));
    EXPECT_EQ(password, "mail pw");

    // The mail accounts' writing, which knows no news account, keeps the news passwords.
    store.ForgetAllBut({});
    // The empty list names no mail account to keep, so the Incoming entry goes, while News entries
    // are outside what this call clears.
    EXPECT_FALSE(store.Lookup("Shared", EMailPasswordKind::Incoming, password));
    EXPECT_TRUE(store.Lookup("Gone", EMailPasswordKind::News, password));
    // No news account has this name, so the next Write meets an entry that it does not know and
    // has to leave.
    ASSERT_TRUE(store.Store("Mail only", EMailPasswordKind::Outgoing, "smtp pw"));

    // A news account removed: its password goes, the mail account's stays.
    options.DeleteAccountAt(0);
    ASSERT_EQ(NamesOf(options), (std::vector<std::string>{"Shared"}));
    Write(options);
    EXPECT_FALSE(store.Lookup("Gone", EMailPasswordKind::News, password));
    EXPECT_TRUE(store.Lookup("Shared", EMailPasswordKind::News, password));
    EXPECT_TRUE(store.Lookup("Mail only", EMailPasswordKind::Outgoing, password));
    EXPECT_EQ(password, "smtp pw");
}

TEST_F(NewsSettings, FewerAccountsLeaveNoStaleSectionsBehind)
{
    CNewsOptions options;
    for (const char* name : {"A", "B", "C"}) options.AddAccount(NamedAccount(name));
    Write(options);
    // The higher index goes first, so that the second deletion still means the same account: A, B,
    // C becomes A, B and then B.
    options.DeleteAccountAt(2);
    options.DeleteAccountAt(0);
    // The file on disk still has three account sections. Only B is written, as [NewsAccount0];
    // sections 1 and 2 must not be carried along as lines of another part.
    Write(options);
    const std::string text = IniText();
    EXPECT_EQ(text.find("[NewsAccount1]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[NewsAccount2]"), std::string::npos) << text;
    EXPECT_EQ(text.find("AccountName=<C>"), std::string::npos) << text;
    CNewsOptions read;
    Read(read);
    EXPECT_EQ(NamesOf(read), (std::vector<std::string>{"B"}));
}

TEST(NewsAccount, TheAutomaticCheckIsDueInWholeMinutes)
{
    const std::int64_t start = 1'700'000'000;
    CNewsAccount account;
    EXPECT_FALSE(account.IsAutoCheckDue(start));  // Autocheck off
    account.m_nAutocheck = 1;
    // Never fetched, every 30 minutes: not now, but about ten seconds later.
    EXPECT_FALSE(account.IsAutoCheckDue(start));
    // The first question sets the time back by 1790 seconds, ten short of the interval. At start +
    // 9 the difference is 1799 seconds, 29 whole minutes, so not due; at start + 10 it is 1800,
    // which makes 30.
    EXPECT_EQ(account.m_lastCheck, start - (29 * 60 + 50));
    EXPECT_FALSE(account.IsAutoCheckDue(start + 9));
    EXPECT_TRUE(account.IsAutoCheckDue(start + 10));
    // After a fetch: only whole minutes count.
    account.m_lastCheck = start;
    // 1799 seconds count as 29 minutes, one short of the interval; there is no rounding up.
    EXPECT_FALSE(account.IsAutoCheckDue(start + 30 * 60 - 1));
    EXPECT_TRUE(account.IsAutoCheckDue(start + 30 * 60));
    // Never fetched with no interval: due at once.
    CNewsAccount eager;
    eager.m_nAutocheck = 1;
    eager.m_nCheckFreq = 0;
    EXPECT_TRUE(eager.IsAutoCheckDue(start));
    // Answering true does not record a check: m_lastCheck is still 0 after the call.
    EXPECT_EQ(eager.m_lastCheck, 0);
}

TEST(NewsOptions, CopiesAreDeepAndKnowTheirSource)
{
    CNewsOptions live;
    live.AddAccount(NamedAccount("Zulu"));
    // Listed before "Zulu" because the order ignores case; by plain character codes Z (90) would
    // come before a (97).
    live.AddAccount(NamedAccount("alpha"));
    live.GetAccount(0)->m_strNNTPPass = "pw";
    live.GetAccount(0)->m_lastCheck = 42;
    live.m_strTextBeforeReply = "Hi";
    CNewsOptions copy;
    // Must vanish: CopyFrom replaces the accounts of the target instead of adding to them.
    copy.AddAccount(NamedAccount("Dropped"));
    copy.CopyFrom(live);
    ASSERT_EQ(NamesOf(copy), (std::vector<std::string>{"alpha", "Zulu"}));
    // Each copied account notes its index in the list it was copied from; an account that was not
    // copied has -1, as the live one shows below.
    EXPECT_EQ(copy.GetAccount(0)->m_nSourceIndex, 0);
    EXPECT_EQ(copy.GetAccount(1)->m_nSourceIndex, 1);
    EXPECT_EQ(copy.GetAccount(0)->m_strNNTPPass, "pw");
    EXPECT_EQ(copy.GetAccount(0)->m_lastCheck, 42);
    EXPECT_EQ(copy.m_strTextBeforeReply, "Hi");
    // Compares addresses: the copy owns objects of its own, so editing a server in it leaves the
    // live account alone.
    EXPECT_NE(copy.GetAccount(0), live.GetAccount(0));
    copy.GetAccount(0)->m_strNNTPServer = "changed";
    EXPECT_EQ(live.GetAccount(0)->m_strNNTPServer, "news.example.com");
    EXPECT_EQ(live.GetAccount(0)->m_nSourceIndex, -1);

    // Both searches ignore case and return a pointer to the account in the list, or null when
    // nothing matches.
    EXPECT_EQ(copy.FindAccountByName("ZULU"), copy.GetAccount(1));
    EXPECT_EQ(copy.FindAccountByServer("CHANGED"), copy.GetAccount(0));
    EXPECT_EQ(copy.FindAccountByName("nobody"), nullptr);
    // Passes ownership to the caller, so the account outlives its place in the list. An index
    // outside the list gives null and changes nothing.
    std::unique_ptr<CNewsAccount> taken = copy.RemoveAccountAt(0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->m_strAccountName, "alpha");
    EXPECT_EQ(copy.GetAccountCount(), 1);
    EXPECT_EQ(copy.RemoveAccountAt(5), nullptr);
}

TEST(NewsOptions, TheDefaultAccountComesOnlyIntoAnEmptyListWithNoServer)
{
    CNewsOptions options;
    options.AddDefaultAccount();
    ASSERT_EQ(NamesOf(options), (std::vector<std::string>{"Microsoft News"}));
    EXPECT_EQ(options.GetAccount(0)->m_strNNTPServer, "");
    EXPECT_EQ(options.GetAccount(0)->m_nPort, 119);
    EXPECT_FALSE(options.GetAccount(0)->HasNewsgroupsListFile());
    // The list is no longer empty, so the second call adds nothing, not even a copy with a suffix.
    options.AddDefaultAccount();
    EXPECT_EQ(options.GetAccountCount(), 1);
}

TEST(NewsActivity, TheSettingsLockWaitsForActivitiesAndStopsNewOnes)
{
    // Count and lock are shared by the whole process, so an activity left open by an earlier test
    // would spoil each step below.
    ASSERT_EQ(GetNewsActivityCount(), 0);
    ASSERT_TRUE(TryBeginNewsActivity());
    // The lock does not block: with an activity running it is refused at once and leaves nothing
    // locked, so the caller has to try again later.
    EXPECT_FALSE(LockNewsSettings(true));
    EXPECT_FALSE(AreNewsSettingsLocked());
    EndNewsActivity();
    ASSERT_TRUE(LockNewsSettings(true));
    EXPECT_FALSE(TryBeginNewsActivity());
    // A refused begin is not counted, so it must not be paired with an EndNewsActivity.
    EXPECT_EQ(GetNewsActivityCount(), 0);
    EXPECT_TRUE(LockNewsSettings(false));
    // Unlocking what is not locked also reports success.
    EXPECT_TRUE(LockNewsSettings(false));
    EXPECT_TRUE(TryBeginNewsActivity());
    EndNewsActivity();
    EXPECT_EQ(GetNewsActivityCount(), 0);

    EXPECT_TRUE(TryBeginNewsAutoCheck());
    // Unlike activities, which are counted, the automatic check admits one holder at a time; a
    // second begin fails until EndNewsAutoCheck.
    EXPECT_FALSE(TryBeginNewsAutoCheck());
    EndNewsAutoCheck();
    EXPECT_TRUE(TryBeginNewsAutoCheck());
    EndNewsAutoCheck();
}

// The menu answer sees the accounts once the live options are read.
class CMenuWatch final : public INewsAccountsMenu
{
public:
    // Keeps a copy of the names at each call, since the live accounts may be replaced by the time
    // the test looks.
    void BuildAccountsMenu() override { built.push_back(NamesOf(TheNewsOptions())); }
    std::vector<std::vector<std::string>> built;
};

// The application's own reading and writing of its settings carries the live news settings.
TEST_F(NewsSettings, TheApplicationsSettingsCarryTheLiveNewsSettings)
{
    // Connects the live news options with the application's settings, so that ExchangeAppSettings
    // below reaches them without being handed any.
    InstallDeliveriesNews();
    CMenuWatch menu;
    // Declared after menu and so destroyed before it; the host's pointer is in scope only while
    // the menu object exists.
    CScopedHost menuScope(DeliveriesNewsHost().newsMenu, &menu);
    CSettingsEnvironment env;
    env.dataFolder = m_folder.Path();
    env.programFolder = m_folder.Path();

    // The live options are one object for the whole process, so what other tests left in them is
    // cleared first.
    TheNewsOptions().Reset();
    auto account = NamedAccount("Live");
    account->m_nAutocheck = 1;
    TheNewsOptions().AddAccount(std::move(account));
    TheNewsOptions().m_nMaxHeaders = 77;
    CAppSettings settings;
    settings.askForDefaultNewsProgram = 0;
    {
        CSettingsIniFile file(true, m_ini.c_str());
        ExchangeAppSettings(file, settings, env);
        ASSERT_TRUE(file.Save());
    }
    const std::string text = IniText();
    EXPECT_NE(text.find("[NewsAccount0]"), std::string::npos) << text;
    EXPECT_NE(text.find("MaxHeaders=77"), std::string::npos) << text;

    // Emptied so that the account and the 77 checked below must come from the file.
    TheNewsOptions().Reset();
    env.otherInstanceUses = true;
    CAppSettings read;
    {
        CSettingsIniFile file(false, m_ini.c_str());
        ExchangeAppSettings(file, read, env);
    }
    ASSERT_EQ(NamesOf(TheNewsOptions()), (std::vector<std::string>{"Live"}));
    // Written as 1, but otherInstanceUses in the environment reaches the news exchange and has the
    // same effect as the flag in Read.
    EXPECT_EQ(TheNewsOptions().GetAccount(0)->m_nAutocheck, 0);
    EXPECT_EQ(TheNewsOptions().m_nMaxHeaders, 77u);
    EXPECT_EQ(read.askForDefaultNewsProgram, 0);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(menu.built.empty());
    EXPECT_EQ(menu.built.back(), (std::vector<std::string>{"Live"}));

    // Reading again while news work runs leaves the live accounts, which its requests point at.
    CNewsAccount* live = TheNewsOptions().GetAccount(0);
    ASSERT_TRUE(TryBeginNewsActivity());
    {
        CSettingsIniFile file(false, m_ini.c_str());
        ExchangeAppSettings(file, read, env);
    }
    // The pointer is compared, not the name: a reading that rebuilt the list would again give an
    // account called "Live", but at a place of its own, and would leave running requests with a
    // dangling pointer.
    EXPECT_EQ(TheNewsOptions().GetAccount(0), live);
    EXPECT_FALSE(AreNewsSettingsLocked());
    EndNewsActivity();
    // The accounts page's lock stays taken after a reading.
    ASSERT_TRUE(LockNewsSettings(true));
    {
        CSettingsIniFile file(false, m_ini.c_str());
        ExchangeAppSettings(file, read, env);
    }
    // The reading finds the lock already taken and must not release it, since it belongs to
    // whoever took it.
    EXPECT_TRUE(AreNewsSettingsLocked());
    EXPECT_EQ(NamesOf(TheNewsOptions()), (std::vector<std::string>{"Live"}));
    // The lock, the live options and the installed settings part outlast this test, so they are
    // put back here for tests that run later in the process.
    LockNewsSettings(false);
    TheNewsOptions().Reset();
    AppHost().newsSettings.Uninstall();
}

} // namespace
