// What the news accounts page applies (renamed accounts in the newsgroups, unused list files
// deleted) and the news accounts imported from Thunderbird's preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsAccountImport.h"
#include "deliveries_news/NewsAccountsApply.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupData.h"
#include "support/ScratchDataFolder.h"

namespace fs = std::filesystem;

namespace {

// Exercises two routes by which news accounts reach the options. In the first, a test edits a copy
// of the live account list, notes each server an account gives up, and hands copy, live list and
// noted servers to one apply call; newsgroups in the tree and list files on disk must then agree
// with the new accounts. In the second, preference text goes in, directly or through a made-up
// home folder, and finished accounts come out. The account builder here sets just a name and a
// server, which is all the first route needs.
std::unique_ptr<CNewsAccount> Account(const std::string& name, const std::string& server)
{
    auto account = std::make_unique<CNewsAccount>();
    account->m_strAccountName = name;
    account->m_strNNTPServer = server;
    return account;
}

// The scratch folder is made after the base fixture is up and removed before the base goes down,
// so it lives inside the base's lifetime.
class NewsAccountsApplyTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        ASSERT_TRUE(m_folder.Create("kv-newsapply-"));
    }
    void TearDown() override
    {
        m_folder.Remove();
        DeliveriesTest::TearDown();
    }
    CNewsgroupData* AddNewsgroup(const std::string& account, const std::string& group)
    {
        // The group name doubles as the description. Once appended, the newsgroup belongs to the
        // tree, so the tests use the pointer but do not delete it.
        auto* newsgroup = new CNewsgroupData(account, group, group);
        EXPECT_GE(root->AppendChild(newsgroup), 0);
        return newsgroup;
    }
    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // next line runs. Its content does not matter; the tests look only at whether it exists.
    static void Touch(const std::string& server) { std::ofstream(GetNewsgroupsListPath(server)) << "x"; }
    static bool HasList(const std::string& server) { return fs::exists(GetNewsgroupsListPath(server)); }

    CScratchDataFolder m_folder;
};

TEST_F(NewsAccountsApplyTest, ARenameReachesEveryNewsgroupAndUnusedListFilesGo)
{
    CNewsOptions live;
    live.AddAccount(Account("Work", "news.work.example"));
    live.AddAccount(Account("Spare", "news.shared.example"));
    live.AddAccount(Account("Third", "news.shared.example"));
    CNewsgroupData* work1 = AddNewsgroup("Work", "comp.lang.c");
    CNewsgroupData* work2 = AddNewsgroup("Work", "alt.test");
    // Differs from the renamed account only in case, to show that the rename does not reach it.
    CNewsgroupData* other = AddNewsgroup("work", "alt.test");
    for (const char* server : {"news.work.example", "news.shared.example", "news.old.example"})
        Touch(server);

    // The page's copy: Work renamed Home and moved to another server; Spare deleted.
    CNewsOptions copy;
    // From here on the edits touch the copy only; the live list keeps its three accounts until the
    // apply call.
    copy.CopyFrom(live);
    std::vector<std::string> oldServers;
    const int work = 2; // by name: Spare, Third, Work
    ASSERT_EQ(copy.GetAccount(work)->m_strAccountName, "Work");
    // The account is taken out, changed and added again because the list is ordered by name.
    // Renamed in place it would stay last; added again, Home goes first and the copy reads Home,
    // Spare, Third.
    std::unique_ptr<CNewsAccount> renamed = copy.RemoveAccountAt(work);
    renamed->m_strAccountName = "Home";
    // The old server must be noted before the next line overwrites it, or its list file could not
    // be found for deletion.
    oldServers.push_back(renamed->m_strNNTPServer);
    renamed->m_strNNTPServer = "news.home.example";
    copy.AddAccount(std::move(renamed));
    // Index 1 is Spare now that Home stands first. Its server is noted before the account is
    // deleted, for the same reason as above.
    oldServers.push_back(copy.GetAccount(1)->m_strNNTPServer);
    ASSERT_EQ(copy.GetAccount(1)->m_strAccountName, "Spare");
    copy.DeleteAccountAt(1);
    // A server that no account has before or after the edits: being noted and unused is enough for
    // its file to go.
    oldServers.push_back("news.old.example");

    // Three servers are noted. news.work.example and news.old.example have no account left, so
    // their files go; news.shared.example was given up by Spare but is still Third's, so its file
    // stays.
    ApplyNewsAccountsCopy(copy, live, oldServers);
    EXPECT_EQ(work1->m_accountName, "Home");
    EXPECT_EQ(work2->m_accountName, "Home");
    EXPECT_EQ(other->m_accountName, "work") << "exact comparison";
    ASSERT_EQ(live.GetAccountCount(), 2);
    EXPECT_EQ(live.GetAccount(0)->m_strAccountName, "Home");
    EXPECT_EQ(live.GetAccount(0)->m_strNNTPServer, "news.home.example");
    EXPECT_EQ(live.GetAccount(1)->m_strAccountName, "Third");
    EXPECT_FALSE(HasList("news.work.example"));
    EXPECT_TRUE(HasList("news.shared.example")) << "Third still uses it";
    EXPECT_FALSE(HasList("news.old.example"));
}

TEST(NewsAccountImportTest, ThunderbirdNewsServersBecomeAccounts)
{
    const char* prefs = R"(
user_pref("mail.accountmanager.accounts", "account1,account2,account3,account4");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.server.server1.type", "imap");
user_pref("mail.server.server1.hostname", "imap.example.org");
user_pref("mail.account.account2.server", "server2");
user_pref("mail.account.account2.identities", "id1,id2");
user_pref("mail.server.server2.type", "nntp");
user_pref("mail.server.server2.hostname", "news.example.org");
user_pref("mail.server.server2.name", "Example News");
user_pref("mail.server.server2.userName", "reader");
user_pref("mail.server.server2.socketType", 3);
user_pref("mail.identity.id1.fullName", "J\u00f6rg Reader");
user_pref("mail.identity.id1.useremail", "joerg@example.org");
user_pref("mail.identity.id1.reply_to", "replies@example.org");
user_pref("mail.account.account3.server", "server3");
user_pref("mail.server.server3.type", "nntp");
user_pref("mail.server.server3.hostname", "news.plain.example");
user_pref("mail.server.server3.port", 1119);
user_pref("mail.account.account4.server", "server4");
user_pref("mail.server.server4.type", "nntp");
)";
    const CImportedNewsAccounts accounts = ReadThunderbirdNewsPrefs(prefs);
    ASSERT_EQ(accounts.size(), 2u);
    // Account2 names two identities but only id1 has preferences; the name and addresses come from
    // id1, the first in the list.
    const CNewsAccount& first = *accounts[0];
    EXPECT_EQ(first.m_strAccountName, "Example News");
    EXPECT_EQ(first.m_strNNTPServer, "news.example.org");
    // The decoded name holds one byte, F6, for the o with umlaut, not the two bytes UTF-8 would
    // need.
    EXPECT_EQ(first.m_strUserName, "J\xF6rg Reader");
    EXPECT_EQ(first.m_strEMailAddress, "joerg@example.org");
    EXPECT_EQ(first.m_strReplyAddress, "replies@example.org");
    EXPECT_EQ(first.m_strNNTPUser, "reader");
    // A userName in the preferences turns the logon on; the second account has none and gets 0.
    EXPECT_EQ(first.m_nNNTPLogon, 1);
    EXPECT_EQ(first.m_nNNTPUseSSL, 1);
    // No port is given, so the secure socket type leads to 563, the standard port for NNTP over
    // TLS. The second account shows a given port, 1119, taken as it is.
    EXPECT_EQ(first.m_nPort, 563);
    EXPECT_EQ(first.m_nUseSPA, 0);
    EXPECT_EQ(first.m_nTimeout, 30000u);
    const CNewsAccount& second = *accounts[1];
    EXPECT_EQ(second.m_strAccountName, "news.plain.example") << "no name: the host";
    EXPECT_EQ(second.m_nNNTPLogon, 0);
    EXPECT_EQ(second.m_nNNTPUseSSL, 0);
    EXPECT_EQ(second.m_nPort, 1119);
    EXPECT_EQ(second.m_strEMailAddress, "");

    // Without the list of accounts there is nothing to start from, so a lone server entry yields
    // no account and no error.
    EXPECT_TRUE(ReadThunderbirdNewsPrefs("").empty());
    EXPECT_TRUE(ReadThunderbirdNewsPrefs("user_pref(\"mail.server.server2.type\", \"nntp\");").empty());
}

TEST(NewsAccountImportTest, EveryProfileOfTheThunderbirdFolderIsRead)
{
    // mkdtemp replaces the X characters in this very string, so afterwards it holds the real path
    // of the new folder.
    std::string pattern = fs::temp_directory_path().string() + "/kvnewsimportXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path home = pattern;
    fs::create_directories(home / ".thunderbird" / "a.default");
    fs::create_directories(home / "elsewhere");
    // One profile of each kind: a relative path, counted from the folder of profiles.ini, and an
    // absolute one outside .thunderbird.
    std::ofstream(home / ".thunderbird" / "profiles.ini")
        << "[Profile0]\nPath=a.default\nIsRelative=1\n[Profile1]\nPath=" << (home / "elsewhere").string()
        << "\nIsRelative=0\n";
    // Both profiles use the same account and server keys and differ only in the host, so two
    // results show that each file is read on its own.
    auto prefs = [](const char* host) {
        return std::string("user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                           "user_pref(\"mail.account.account1.server\", \"server1\");\n"
                           "user_pref(\"mail.server.server1.type\", \"nntp\");\n"
                           "user_pref(\"mail.server.server1.hostname\", \"") + host + "\");\n";
    };
    std::ofstream(home / ".thunderbird" / "a.default" / "prefs.js") << prefs("news.a.example");
    std::ofstream(home / "elsewhere" / "prefs.js") << prefs("news.b.example");
    const CImportedNewsAccounts accounts = FindThunderbirdNewsAccounts(home.string());
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0]->m_strNNTPServer, "news.a.example");
    EXPECT_EQ(accounts[1]->m_strNNTPServer, "news.b.example");
    // A home folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(FindThunderbirdNewsAccounts((home / "nobody").string()).empty());
    fs::remove_all(home);
}

} // namespace
