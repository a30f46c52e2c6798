// Accounts imported from Netscape 4 preferences and Thunderbird profiles that the tests write
// into a scratch home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAccountEditing.h"
#include "mail_protocols/MailAccountImport.h"
#include "platform/CodePage.h"
#include "support/ScratchDataFolder.h"

namespace {

// An output stream does not create folders, so the missing parents are made first. Binary mode
// leaves the line ends exactly as a test spells them.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The table fixes how loosely a line is read. Capitals in USER_PREF and blanks or tabs around the
// arguments are accepted; a line that is empty, starts with //, or lacks the comma or the closing
// parenthesis is refused. A number comes back as its digits, and the comma in "Ann, Lee" stays in
// the value because it stands inside the quotes.
TEST(NetscapePrefs, LinesAsTheImportReadsThem)
{
    struct Case {
        const char* line;
        bool read;
        const char *key, *value;
    } cases[] = {
        {"user_pref(\"network.hosts.pop_server\", \"pop.example.org\");", true, "network.hosts.pop_server",
         "pop.example.org"},
        {"  \tUSER_PREF( \"mail.pop_name\" ,\t\"ann\" );  ", true, "mail.pop_name", "ann"},
        {"user_pref(\"mail.identity.username\", \"Ann, Lee\");", true, "mail.identity.username", "Ann, Lee"},
        {"user_pref(\"mail.check_time\", 10);", true, "mail.check_time", "10"},
        {"user_pref(\"no comma\");", false, "", ""},
        {"user_pref(\"key\", \"no close\"", false, "", ""},
        {"// user_pref(\"a\", \"b\");", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string key, value;
        EXPECT_EQ(ReadNetscapePrefLine(c.line, key, value), c.read) << c.line;
        // Only accepted lines have their key and value compared; what a refused line leaves in the
        // two strings is not fixed here.
        if (c.read) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(value, c.value);
        }
    }
}

// Keys match without regard to case, so Mail.Identity.UserName still supplies m_strUserName. Of
// the two pop_server lines the second gives the result.
TEST(NetscapePrefs, TheAccountNeedsBothServersAndLaterLinesWin)
{
    // The two pop_server lines end in \r\n and the others in \n; both kinds have to be read within
    // one text.
    const std::string text = "// Netscape User Preferences\n"
                             "user_pref(\"mail.identity.useremail\", \"ann@example.org\");\n"
                             "user_pref(\"Mail.Identity.UserName\", \"Ann Lee\");\n"
                             "user_pref(\"network.hosts.pop_server\", \"old.example.org\");\r\n"
                             "user_pref(\"network.hosts.pop_server\", \"pop.example.org\");\r\n"
                             "user_pref(\"mail.pop_name\", \"ann\");\n"
                             "user_pref(\"mail.identity.reply_to\", \"replies@example.org\");\n";
    // A missing server gives a null pointer and not a half-filled account, so callers have to test
    // the result before using it.
    EXPECT_EQ(ReadNetscapePreferences(text, "ann"), nullptr) << "no outgoing server";
    const auto account =
        ReadNetscapePreferences(text + "user_pref(\"network.hosts.smtp_server\", \"smtp.example.org\");\n", "ann");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->m_strName, "ann");
    EXPECT_EQ(account->m_strPOP3Server, "pop.example.org");
    EXPECT_EQ(account->m_strPOP3ServerUser, "ann");
    EXPECT_EQ(account->m_strSMTPServer, "smtp.example.org");
    EXPECT_EQ(account->m_strUserAddress, "ann@example.org");
    EXPECT_EQ(account->m_strUserName, "Ann Lee");
    EXPECT_EQ(account->m_strUserReplyTo, "replies@example.org");
    EXPECT_EQ(account->m_nPOP3RememberPassword, 0) << "the password is asked for at the first receive";
    EXPECT_EQ(account->m_strRASConnection, kNoDialUpConnection);
}

// The preferences hold no name for the account, so the last part of the home path, annlee, becomes
// m_strName.
TEST(NetscapePrefs, TheUsersNetscapeFolderNamesTheAccountAfterTheHomeFolder)
{
    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kv-netscape-"));
    const std::filesystem::path home = std::filesystem::path(scratch.Path()) / "annlee";
    // Not even the annlee folder exists at this point; Write creates it further down together with
    // .netscape. The search has to answer a missing folder with an empty list.
    EXPECT_TRUE(FindNetscapeAccounts(home.string()).empty()) << "no .netscape folder";
    Write(home / ".netscape/preferences.js", "user_pref(\"network.hosts.pop_server\", \"pop.example.org\");\n"
                                             "user_pref(\"network.hosts.smtp_server\", \"smtp.example.org\");\n");
    const CImportedAccounts accounts = FindNetscapeAccounts(home.string());
    // The size is asserted, not just expected, because accounts[0] must not be read from an empty
    // list.
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0]->m_strName, "annlee");
    scratch.Remove();
}

TEST(ThunderbirdPrefs, ValuesAsJavaScriptWritesThem)
{
    const auto prefs = ReadUserPrefs("user_pref(\"a\", \"quoted \\\"x\\\" and \\\\ back\");\n"
                                     "user_pref(\"b\", 993);\n"
                                     "user_pref(\"c\", true);\n"
                                     "user_pref(\"d\", \"J\\u00fcrgen\");\n"
                                     "user_pref(\"e\", \"paren ) inside\");\n"
                                     "user_pref(\"broken\", \"no end);\n"
                                     "pref(\"f\", 1);\n");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "quoted \"x\" and \\ back"}, {"b", "993"}, {"c", "true"}, {"d", "J\xC3\xBCrgen"}, {"e", "paren ) inside"}};
    EXPECT_EQ(prefs, expected);
}

// Two mail accounts, a news and a local-folders account, two SMTP servers.
const char* kThunderbirdPrefs =
    "user_pref(\"mail.accountmanager.accounts\", \"account1,account3,account2,account4\");\n"
    "user_pref(\"mail.account.account1.server\", \"server1\");\n"
    "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
    "user_pref(\"mail.server.server1.type\", \"imap\");\n"
    "user_pref(\"mail.server.server1.hostname\", \"imap.example.org\");\n"
    "user_pref(\"mail.server.server1.userName\", \"ann\");\n"
    "user_pref(\"mail.server.server1.name\", \"J\\u00fcrgen at work\");\n"
    "user_pref(\"mail.server.server1.socketType\", 3);\n"
    "user_pref(\"mail.identity.id1.useremail\", \"ann@example.org\");\n"
    "user_pref(\"mail.identity.id1.fullName\", \"Ann Lee\");\n"
    "user_pref(\"mail.identity.id1.reply_to\", \"replies@example.org\");\n"
    "user_pref(\"mail.identity.id1.smtpServer\", \"smtp2\");\n"
    "user_pref(\"mail.account.account2.server\", \"server2\");\n"
    "user_pref(\"mail.account.account2.identities\", \"id2\");\n"
    "user_pref(\"mail.server.server2.type\", \"pop3\");\n"
    "user_pref(\"mail.server.server2.hostname\", \"pop.example.com\");\n"
    "user_pref(\"mail.server.server2.userName\", \"bob\");\n"
    "user_pref(\"mail.server.server2.port\", 1110);\n"
    "user_pref(\"mail.server.server2.leave_on_server\", true);\n"
    "user_pref(\"mail.identity.id2.useremail\", \"bob@example.com\");\n"
    "user_pref(\"mail.account.account3.server\", \"server3\");\n"
    "user_pref(\"mail.server.server3.type\", \"nntp\");\n"
    "user_pref(\"mail.server.server3.hostname\", \"news.example.org\");\n"
    "user_pref(\"mail.account.account4.server\", \"server4\");\n"
    "user_pref(\"mail.server.server4.type\", \"none\");\n"
    "user_pref(\"mail.server.server4.hostname\", \"Local Folders\");\n"
    "user_pref(\"mail.smtpservers\", \"smtp1,smtp2\");\n"
    "user_pref(\"mail.smtp.defaultserver\", \"smtp1\");\n"
    "user_pref(\"mail.smtpserver.smtp1.hostname\", \"smtp.example.com\");\n"
    "user_pref(\"mail.smtpserver.smtp1.username\", \"bob\");\n"
    "user_pref(\"mail.smtpserver.smtp2.hostname\", \"smtp.example.org\");\n"
    "user_pref(\"mail.smtpserver.smtp2.port\", 465);\n"
    "user_pref(\"mail.smtpserver.smtp2.socketType\", 3);\n"
    "user_pref(\"mail.smtpserver.smtp2.username\", \"ann-out\");\n";

// The reader follows references from key to key: account1 names server1 and id1, and id1 names
// smtp2. The list order is account1, account3, account2, account4; with the nntp and none servers
// left out, account1 lands at index 0 and account2 at index 1.
TEST(ThunderbirdPrefs, MailAccountsWithTheirIdentityAndSmtpServer)
{
    const CImportedAccounts accounts = ReadThunderbirdPrefs(kThunderbirdPrefs);
    ASSERT_EQ(accounts.size(), 2u) << "news and local folders are no mail accounts";
    const CMailAccount& imap = *accounts[0];
    // The name is expected in the program's code page, whereas ReadUserPrefs itself hands it out
    // as UTF-8.
    EXPECT_EQ(imap.m_strName, Utf8ToCodePage("J\xC3\xBCrgen at work"));
    EXPECT_EQ(imap.m_nPOProtocol, kProtocolImap);
    EXPECT_EQ(imap.m_strPOP3Server, "imap.example.org");
    EXPECT_EQ(imap.m_strPOP3ServerUser, "ann");
    EXPECT_EQ(imap.m_nPOP3UseSSL, 1);
    // server1 states no port. Its socketType of 3 turns SSL on, and IMAP over SSL then gets its
    // standard port 993.
    EXPECT_EQ(imap.m_nPOP3Port, 993);
    EXPECT_EQ(imap.m_strSMTPServer, "smtp.example.org");
    EXPECT_EQ(imap.m_nSMTPPort, 465);
    EXPECT_EQ(imap.m_nSMTP3UseSSL, 1);
    // The SMTP user ann-out differs from the incoming user ann, so the account needs an outgoing
    // login of its own.
    EXPECT_EQ(imap.m_nSMTPAuth, kSmtpAuthLoginWith);
    EXPECT_EQ(imap.m_strSMTPServerUser, "ann-out");
    EXPECT_EQ(imap.m_nSMTPRememberPassword, 0);
    EXPECT_EQ(imap.m_strUserAddress, "ann@example.org");
    EXPECT_EQ(imap.m_strUserName, "Ann Lee");
    EXPECT_EQ(imap.m_strUserReplyTo, "replies@example.org");
    EXPECT_EQ(imap.m_nPOP3RememberPassword, 0);
    // server1 has no leave_on_server entry at all, so the 1 comes from its being IMAP. A 0 here
    // would let a receive delete mail that the other program still shows.
    EXPECT_EQ(imap.m_nLeaveOnServer, 1) << "the other program's IMAP mailbox is not emptied";

    const CMailAccount& pop = *accounts[1];
    // server2 has no name entry, so the address of its identity id2 steps in.
    EXPECT_EQ(pop.m_strName, "bob@example.com") << "without a name of its own: the address";
    EXPECT_EQ(pop.m_nPOProtocol, kProtocolPop3);
    EXPECT_EQ(pop.m_nPOP3Port, 1110);
    // Without a socketType entry the connection stays unencrypted, and the stated port 1110 is
    // taken as it is.
    EXPECT_EQ(pop.m_nPOP3UseSSL, 0);
    EXPECT_EQ(pop.m_nLeaveOnServer, 1);
    // id2 names no smtpServer, so mail.smtp.defaultserver decides and leads to smtp1. That server
    // states neither port nor socketType, which gives port 25.
    EXPECT_EQ(pop.m_strSMTPServer, "smtp.example.com") << "the default SMTP server";
    EXPECT_EQ(pop.m_nSMTPPort, 25);
    // smtp1 and server2 both have the user bob, so the incoming login serves for sending too.
    EXPECT_EQ(pop.m_nSMTPAuth, kSmtpAuthIncomingLogin) << "the same user as the incoming server";
}

// The incoming side is complete here, but there is neither an SMTP list nor a default server. The
// account is dropped, as on the Netscape side, and the result is an empty list.
TEST(ThunderbirdPrefs, AnAccountWithoutAnOutgoingServerIsNotMade)
{
    EXPECT_TRUE(ReadThunderbirdPrefs("user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                                     "user_pref(\"mail.account.account1.server\", \"server1\");\n"
                                     "user_pref(\"mail.server.server1.type\", \"pop3\");\n"
                                     "user_pref(\"mail.server.server1.hostname\", \"pop.example.org\");\n")
                    .empty());
}

TEST(ThunderbirdPrefs, EveryProfileOfProfilesIni)
{
    // A path with IsRelative=0 is taken as written, and one with IsRelative=1 is appended to the
    // folder in the second argument. Results follow the order of the file: Profile1 stands before
    // Profile0 and comes first, although Profile0 is marked as the default. The General and
    // Install sections add nothing, even though the latter has a Default entry.
    EXPECT_EQ(ReadThunderbirdProfiles("[General]\nStartWithLastProfile=1\n\n[Profile1]\nName=b\nIsRelative=0\n"
                                      "Path=/elsewhere/b.profile\n\r\n[Profile0]\r\nName=a\r\nIsRelative=1\r\n"
                                      "Path=ab12.default\r\nDefault=1\r\n[Install4F96]\nDefault=ab12.default\n",
                                      "/home/ann/.thunderbird/"),
              (std::vector<std::string>{"/elsewhere/b.profile", "/home/ann/.thunderbird/ab12.default"}));

    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kv-thunderbird-"));
    const std::filesystem::path home = scratch.Path();
    // The second profile points to a folder that is never created. It must be passed over without
    // spoiling the accounts of the first.
    Write(home / ".thunderbird/profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=x1.default\n"
                                              "[Profile1]\nName=gone\nIsRelative=1\nPath=missing.default\n");
    Write(home / ".thunderbird/x1.default/prefs.js", kThunderbirdPrefs);
    const CImportedAccounts accounts = FindThunderbirdAccounts(home.string());
    // Both accounts come from x1.default.
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1]->m_strPOP3Server, "pop.example.com");
    scratch.Remove();
}

} // namespace
