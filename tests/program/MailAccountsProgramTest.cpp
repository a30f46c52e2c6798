// A mail account made in the running program by real X input: Tools | Options, the E-mail
// Accounts page, Add, the account dialog and its advanced options (IMAP over SSL, port 993), OK;
// the saved settings; the copy on the server and the port changed through Properties; Receive All
// from dovecot over TLS fills the InBox.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MailProgramFiles.h"
#include "ProgramDriver.h"
#include "support/DovecotServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

size_t MessagesOnServer(const CDovecotServer& dovecot, const std::string& user)
{
    size_t count = 0;
    for (const char* sub : {"/new", "/cur"}) {
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(dovecot.Maildir(user) + sub, error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++count;
    }
    return count;
}

// The lines of the settings file's section, "key=value" each.
std::vector<std::string> SectionLines(const std::string& ini, const std::string& section)
{
    std::vector<std::string> lines;
    size_t at = ini.find("[" + section + "]");
    if (at == std::string::npos)
        return lines;
    at = ini.find('\n', at);
    while (at != std::string::npos && at + 1 < ini.size() && ini[at + 1] != '[') {
        const size_t end = ini.find('\n', at + 1);
        std::string line = ini.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        at = end;
    }
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Tools | Options; the dialog opens at the page left last with OK.
Window OpenOptions(CProgramSession& run)
{
    if (!RunXDo("windowactivate --sync " + std::to_string(run.window)))
        return 0;
    MenuKeys(run, {"alt+t", "o"});
    return run.WaitFor("Options");
}

// Enter in the dialog's focused text box presses its default button, OK.
bool PressOkIn(CProgramSession& run, Window dialog)
{
    WaitForFocusIn(run.display, dialog, std::chrono::seconds(5));
    return RunXDo("key Return") && WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20));
}

} // namespace

TEST(ProgramMailAccounts, AnImapAccountAddedOnThePageReceivesOverTls)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvuser", "open sesame"}})) << dovecot.Log();
    const std::vector<std::string> subjects = {"First over IMAP", "Second over IMAP"};
    for (const std::string& subject : subjects)
        dovecot.AddMessage("kvuser", "From: Anne <anne@example.org>\r\nTo: kvuser@example.org\r\nSubject: " + subject +
                                         "\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n" + subject + " body\r\n");

    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-mailaccounts-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendInBoxToFile(file));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    Window options = OpenOptions(run);
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    // From the first page, "e" three times: Editor, the E-mail group, E-mail Accounts.
    ASSERT_TRUE(RunXDo("key --delay 150 e e e"));
    SaveWindowShot("KV_SHOT_ACCOUNTS_PAGE_EMPTY", options);
    ASSERT_TRUE(RunXDo("key alt+a"));
    Window account = run.WaitFor("E-mail Account");
    ASSERT_NE(account, 0u) << "Add opened no account dialog";
    // Account name, name, address, (reply address), incoming server, protocol IMAP, user,
    // password, (remember), outgoing server; the automatic check off, back to the outgoing server.
    ASSERT_TRUE(RunXDo("type --delay 20 'Home'") && RunXDo("key Tab") && RunXDo("type --delay 20 'Ann Lee'") &&
                RunXDo("key Tab") && RunXDo("type --delay 20 'kvuser@example.org'") && RunXDo("key Tab Tab") &&
                RunXDo("type --delay 20 '127.0.0.1'") && RunXDo("key Tab Down Tab") &&
                RunXDo("type --delay 20 'kvuser'") && RunXDo("key Tab") && RunXDo("type --delay 20 'open sesame'") &&
                RunXDo("key Tab Tab") && RunXDo("type --delay 20 '127.0.0.1'") &&
                RunXDo("key Tab Tab space shift+Tab shift+Tab"));
    SaveWindowShot("KV_SHOT_ACCOUNT_DIALOG", account);
    ASSERT_TRUE(RunXDo("key alt+d"));
    Window advanced = run.WaitFor("E-mail account: advanced options");
    ASSERT_NE(advanced, 0u) << "Advanced opened no dialog";
    // A new IMAP account leaves a copy on the server: from "Leave copy", "Remove from server", SPA
    // and the incoming secure connection (its port becomes 993); then past its TLS requirement,
    // the outgoing server's choice of login and its two boxes to the port box.
    ASSERT_TRUE(RunXDo("key Tab Tab Tab space") && RunXDo("key Tab Tab Tab Tab Tab"));
    SaveWindowShot("KV_SHOT_ACCOUNT_ADVANCED", advanced);
    ASSERT_TRUE(PressOkIn(run, advanced));
    ASSERT_TRUE(PressOkIn(run, account)) << "OK closes the account dialog";
    SaveWindowShot("KV_SHOT_ACCOUNTS_PAGE", options);
    ASSERT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(20)));
    WaitForQuiet(run.pid);

    std::string ini = ReadText(run.folders.Data() / "KV.INI");
    std::vector<std::string> section = SectionLines(ini, "MailAccount_Home");
    EXPECT_TRUE(Has(SectionLines(ini, "MailAccounts"), "Default=<Home>")) << ini;
    for (const char* line : {"POP3Server=<127.0.0.1>", "POP3ServerUser=<kvuser>", "SMTPServer=<127.0.0.1>",
                             "UserAddress=<kvuser@example.org>", "UserName=<Ann Lee>", "POProtocol=3", "POP3UseSSL=1",
                             "POP3Port=993", "LeaveOnServer=1"})
        EXPECT_TRUE(Has(section, line)) << line << " in\n" << ini;
    EXPECT_EQ(ini.find("open sesame"), std::string::npos) << "no password in the settings file";

    // Properties: no copy left on the server ("Remove from server" goes out of the way), and the
    // port of the test's server typed into the advanced options.
    options = OpenOptions(run);
    ASSERT_NE(options, 0u);
    ASSERT_TRUE(RunXDo("key alt+p"));
    account = run.WaitFor("E-mail Account");
    ASSERT_NE(account, 0u) << "Properties opened no account dialog";
    ASSERT_TRUE(RunXDo("key alt+d"));
    advanced = run.WaitFor("E-mail account: advanced options");
    ASSERT_NE(advanced, 0u);
    ASSERT_TRUE(RunXDo("key space Tab Tab Tab Tab Tab Tab Tab ctrl+a") &&
                RunXDo("type --delay 20 '" + std::to_string(dovecot.Port(CDovecotServer::Imaps)) + "'"));
    SaveWindowShot("KV_SHOT_ACCOUNT_ADVANCED_PORT", advanced);
    ASSERT_TRUE(PressOkIn(run, advanced));
    ASSERT_TRUE(PressOkIn(run, account));
    ASSERT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(20)));
    WaitForQuiet(run.pid);
    ini = ReadText(run.folders.Data() / "KV.INI");
    section = SectionLines(ini, "MailAccount_Home");
    EXPECT_TRUE(Has(section, "POP3Port=" + std::to_string(dovecot.Port(CDovecotServer::Imaps)))) << ini;
    EXPECT_TRUE(Has(section, "POP3UseSSL=1")) << ini;
    EXPECT_FALSE(Has(section, "LeaveOnServer=1")) << ini;

    // Receive All over TLS with the remembered password: nothing is asked.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window) + " key ctrl+shift+F12"));
    EXPECT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvuser") == 0; }, std::chrono::seconds(60)))
        << "received messages leave the server\n" << dovecot.Log();
    WaitForQuiet(run.pid);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "nothing was asked";
    SaveWindowPicture("KV_SHOT_ACCOUNT_RECEIVED", run.display, run.window);
    ASSERT_TRUE(run.Close());
    std::vector<std::string> filed;
    ASSERT_TRUE(ReadInBoxSubjects(file, filed));
    std::sort(filed.begin(), filed.end());
    EXPECT_EQ(filed, subjects);
    // The login went over IMAP inside TLS from the connect.
    const std::string log = dovecot.Log();
    const size_t login = log.find("imap-login: Info: Login: user=<kvuser>");
    ASSERT_NE(login, std::string::npos) << log;
    EXPECT_NE(log.substr(login, log.find('\n', login) - login).find(", TLS,"), std::string::npos) << log;
}
