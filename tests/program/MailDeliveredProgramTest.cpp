// Mail for real in the running program, driven by real X input, over TLS from the tests'
// certificate authority: an e-mail typed after F12 and sent reaches aiosmtpd as composed; messages
// delivered into dovecot arrive by POP3 and by IMAP, are filed into the sender's Delivery and the
// InBox, unread, with the "New Mail" icon in the notification area until one is read; a second
// Receive All with nothing new says "You have no messages." once; mail into a Delivery made for a
// new sender shows the icon only after the wait set for such mail.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "FiledMailProgramFiles.h"
#include "MailProgramFiles.h"
#include "ProgramDriver.h"
#include "support/DovecotServer.h"
#include "support/SmtpServer.h"
#include "support/TestCertificates.h"
#include "support/TrayPanel.h"
#include "support/RequiredTool.h"


using namespace program_test;

namespace {

// Looked for over the whole screen, not just in the notification area, so nothing else on the
// display may show this red while a test runs.
constexpr unsigned long kNewMailRed = 0xDC1414;

// KV.INI without its mail account sections, then the given ones.
void ReplaceMailAccounts(const std::filesystem::path& ini, const std::string& sections)
{
    // The whole file is read into memory first, because opening it for writing below empties it.
    std::istringstream in(ReadText(ini));
    std::string kept, line;
    // Stays as it is from one section header to the next, so a dropped header takes its keys with
    // it. The prefix matches both [MailAccounts] and [MailAccount_Home], while [EMail] and lines
    // before the first header are kept.
    bool dropping = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            dropping = line.rfind("[MailAccount", 0) == 0;
        // getline removes only the "\n", so a "\r" stays in the line and CRLF endings survive. A
        // last line without an end gets one here, which lets the new sections start on a line of
        // their own.
        if (!dropping)
            kept += line + "\n";
    }
    // The stream is a temporary: it is flushed and closed at the end of this statement, so
    // AddEMailKeys can read the complete file straight afterwards.
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept << sections;
}

// KV.INI with the keys ("Key=Value\r\n" lines) at the top of its [EMail] section.
void AddEMailKeys(const std::filesystem::path& path, const std::string& keys)
{
    std::string ini = ReadText(path);
    // With the section present the keys go right behind its header line, ahead of the keys already
    // there; without it a new section is put at the end of the file.
    const size_t section = ini.find("[EMail]");
    if (section == std::string::npos)
        ini += "[EMail]\r\n" + keys;
    else
        ini.insert(ini.find('\n', section) + 1, keys);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
}

// Counts the files of the user's Maildir. Both folders matter, since a message moves from "new" to
// "cur" once a mail session has seen it and is still on the server then.
size_t MessagesOnServer(const CDovecotServer& dovecot, const std::string& user)
{
    size_t count = 0;
    for (const char* sub : {"/new", "/cur"}) {
        // With the error code a folder that cannot be opened does not throw; it just adds nothing
        // to the count.
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(dovecot.Maildir(user) + sub, error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++count;
    }
    return count;
}

bool NewMailIconShown(Display* display)
{
    // Lets the X server finish this connection's pending requests before the screen is read. The
    // position found is thrown away here; the test that clicks the icon does its own search.
    XSync(display, False);
    int x = 0, y = 0;
    return FindColourCentre(display, DefaultRootWindow(display), kNewMailRed, x, y);
}

// Answers each password question of the receive (one an account) with the account's password,
// until the servers are empty or the time is up.
void AnswerPasswords(CProgramSession& run, const std::vector<std::string>& passwords)
{
    // The passwords must come in the order in which the accounts are asked for, here Account0
    // before Account1. A failed ASSERT leaves only this function, not the test that called it.
    for (const std::string& password : passwords) {
        const Window asked = run.WaitFor("Specify the e-mail password", std::chrono::seconds(30));
        ASSERT_NE(asked, 0u) << "the receive asks for each account's password";
        SaveWindowShot("KV_SHOT_DELIVERED_PASSWORD", asked);
        ASSERT_TRUE(RunXDo("type --delay 30 '" + password + "'"));
        ASSERT_TRUE(RunXDo("key Return"));
        // Without this wait the next round could find the window just answered, which still has
        // the same title, and type the second password into it.
        ASSERT_TRUE(WaitForWindowDestroyed(run.display, asked, std::chrono::seconds(10)));
    }
}

std::vector<std::string> SubjectsAt(const std::vector<CFiledEMail>& mails, const std::string& place)
{
    std::vector<std::string> subjects;
    for (const CFiledEMail& mail : mails)
        if (mail.place == place)
            subjects.push_back(mail.subject);
    // Sorted, so that the comparison does not depend on the order in which the accounts were
    // fetched or the mail was filed. Duplicates stay in the list, so a message filed twice makes a
    // test fail.
    std::sort(subjects.begin(), subjects.end());
    return subjects;
}

} // namespace

// Drives the whole way from the keyboard to the SMTP server: settings written while the program is
// stopped, fields filled in by clicks and typing, then the server's record compared with what was
// typed.
TEST(ProgramMailDelivered, AnEMailTypedAfterF12IsSentAsComposed)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    const CTestCertificates& certificates = CTestCertificates::Get();
    certificates.TrustInThisProcess();
    CSmtpServer server;
    CSmtpServer::Options options;
    options.security = CSmtpServer::Options::StartTls;
    options.certFile = certificates.CertFile(CTestCertificates::Localhost);
    options.keyFile = certificates.KeyFile(CTestCertificates::Localhost);
    ASSERT_TRUE(server.Start(options)) << "aiosmtpd did not start";

    CProgramSession run("kv-delivered-send-");
    ASSERT_TRUE(run.Start() && run.Close());
    // Replaces KV.INI completely, unlike ReplaceMailAccounts: nothing the first start wrote there
    // is kept. The port is known only now, as the server is already running.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n"
        << "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nSMTPServer=localhost\r\nSMTPPort="
        << server.Port() << "\r\nUserAddress=me@home.org\r\nUserName=Me Myself\r\nTimeout=20000\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key F12"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    // The three clicks use fixed positions in the main window: this one for the recipient, the
    // next for the subject and the last for the text. A changed layout of the form or another
    // window size means new numbers here.
    ASSERT_TRUE(RunXDo(at(580, 160) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 bob@x.org"));
    ASSERT_TRUE(RunXDo(at(610, 272) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 'Lunch on Friday'"));
    ASSERT_TRUE(RunXDo(at(580, 420) + " click 1"));
    // The wait after each click lets the program settle first, so that the typed characters go to
    // the field just clicked.
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 'Noon works for me'"));
    WaitForQuiet(run.pid);
    // Taken before sending, so a failure further down can be told apart from text that was typed
    // into the wrong field.
    SaveWindowPicture("KV_SHOT_DELIVERED_TYPED", run.display, run.window);
    ASSERT_TRUE(RunXDo("key shift+F12"));

    const bool sent = WaitForState([&] { return server.MessageCount() >= 1; }, std::chrono::seconds(60));
    // A failed send may have left a message box that tells why. It is pictured before the ASSERT
    // below, which ends the test.
    if (!sent) {
        XSync(run.display, False);
        if (Window box = FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid))
            SaveWindowShot("KV_SHOT_DELIVERED_SEND_BOX", box);
    }
    ASSERT_TRUE(sent) << "the e-mail did not reach the server";
    EXPECT_TRUE(server.HasCommand("STARTTLS")) << "the e-mail went over TLS";
    // Messages and envelopes are numbered from 1, so this is the first one to arrive.
    const std::string message = server.Message(1);
    EXPECT_NE(message.find("bob@x.org"), std::string::npos) << message;
    EXPECT_NE(message.find("Subject: Lunch on Friday"), std::string::npos) << message;
    EXPECT_NE(message.find("Noon works for me"), std::string::npos) << message;
    EXPECT_NE(message.find("me@home.org"), std::string::npos) << message;
    // Nobody typed a date, so the program has to add it. The leading line break ties the match to
    // the start of a line; "Resent-Date: " would not pass.
    EXPECT_NE(message.find("\nDate: "), std::string::npos) << message;
    const std::vector<std::string> envelope = server.Envelope(1);
    // The envelope's recipient is what SMTP delivers by and is separate from the message's
    // headers, so it is checked on its own.
    EXPECT_NE(std::find(envelope.begin(), envelope.end(), "rcpt bob@x.org"), envelope.end());
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_DELIVERED_SENT", run.display, run.window);
    EXPECT_TRUE(run.Close());
}

// Four messages, two by each protocol, cover both ways of filing: Anne's two go to her Delivery
// and those of Bob and Carl, who have none, to the InBox. Then come a receive without new mail and
// the reading of one message.
TEST(ProgramMailDelivered, PopAndImapMailIsFiledUnreadWithTheNewMailIconUntilRead)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    // Gives the icon a notification area to appear in. Declared before the program's session, it
    // is destroyed after it.
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvpop", "pop secret"}, {"kvimap", "imap secret"}})) << dovecot.Log();
    // The Message-ID is made from the subject alone, so each message of this test needs a subject
    // of its own to be a different message.
    auto deliver = [&](const std::string& user, const std::string& from, const std::string& subject) {
        dovecot.AddMessage(user, "From: " + from + "\r\nTo: " + user + "@example.org\r\nSubject: " + subject +
                                     "\r\nMessage-ID: <" + std::to_string(std::hash<std::string>()(subject)) +
                                     "@example.org>\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n" + subject +
                                     " body\r\n");
    };
    deliver("kvpop", "Anne Lee <anne@example.org>", "Anne by POP3");
    deliver("kvpop", "Bob <bob@example.org>", "Bob by POP3");
    deliver("kvimap", "Anne Lee <anne@example.org>", "Anne by IMAP");
    deliver("kvimap", "Carl <carl@example.org>", "Carl by IMAP");

    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-delivered-receive-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The data file is changed only between the first start, which has been closed, and the second
    // one, so the program reads the additions when it starts.
    ASSERT_TRUE(AppendInBoxToFile(file));
    ASSERT_TRUE(AppendDeliveryToFile(file, "Anne Lee", "anne@example.org"));
    // No new Deliveries: the other senders' mail stays in the InBox.
    ReplaceMailAccounts(
        run.folders.Data() / "KV.INI",
        "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\nAccount1=Work\r\n"
        "[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\nPOP3Port=" +
            std::to_string(dovecot.Port(CDovecotServer::Pop3)) +
            "\r\nPOP3ServerUser=kvpop\r\nPOP3RememberPassword=0\r\nUserAddress=kvpop@example.org\r\nTimeout=20000\r\n"
            "[MailAccount_Work]\r\nPOProtocol=3\r\nPOP3Server=127.0.0.1\r\nPOP3Port=" +
            std::to_string(dovecot.Port(CDovecotServer::Imap)) +
            "\r\nPOP3ServerUser=kvimap\r\nPOP3RememberPassword=0\r\nUserAddress=kvimap@example.org\r\nTimeout=20000\r\n");
    AddEMailKeys(run.folders.Data() / "KV.INI", "CreateNewDeliveries=0\r\n");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    // Also shows that the red is not on the screen for another reason; otherwise the wait for the
    // icon below would succeed at once and prove nothing.
    EXPECT_FALSE(NewMailIconShown(run.display)) << "no new mail yet";

    const std::string main = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + main + " key ctrl+shift+F12"));
    AnswerPasswords(run, {"pop secret", "imap secret"});
    // Only the POP3 mailbox is watched here. That the IMAP mail arrived is seen at the end, from
    // the subjects in the data file.
    ASSERT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvpop") == 0; }, std::chrono::seconds(60)))
        << "POP3 mail leaves the server";
    ASSERT_TRUE(WaitForState([&] { return NewMailIconShown(run.display); }, std::chrono::seconds(30)))
        << "the New Mail icon shows in the notification area";
    WaitForQuiet(run.pid);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u)
        << "new mail arrived: no message";
    SaveWindowPicture("KV_SHOT_DELIVERED_RECEIVED", run.display, run.window);
    SaveWindowPicture("KV_SHOT_DELIVERED_SCREEN", run.display, DefaultRootWindow(run.display));

    // Receive All again: nothing new, one "You have no messages.". The command waits for the
    // first receive to end; the passwords, not remembered, are asked again.
    Window none = 0;
    // Same order as the accounts in KV.INI; "answered" is both the index of the next password and
    // the sign that the second receive has begun.
    const std::vector<std::string> passwords = {"pop secret", "imap secret"};
    size_t answered = 0;
    // The shortcut is sent again, up to six times, only as long as no password was asked for and
    // no box came. After the first answer it is not repeated, since a further receive could bring
    // a second message box.
    for (int attempt = 0; attempt < 6 && !none && answered == 0; ++attempt) {
        ASSERT_TRUE(RunXDo("windowactivate --sync " + main + " key ctrl+shift+F12"));
        // Ten seconds for the command to show any effect. Each answered password moves the end to
        // 40 seconds from then, so after both answers the box has 40 seconds to appear, counted
        // from the second.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!none && std::chrono::steady_clock::now() < end) {
            XSync(run.display, False);
            none = FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid);
            const Window asked =
                FindWindow(run.display, DefaultRootWindow(run.display), "Specify the e-mail password", run.pid);
            // The size check keeps the index in range: should a third question appear, it is left
            // unanswered and the loop runs out its time.
            if (asked && answered < passwords.size()) {
                // Keys go to the window with the focus, so typing has to wait until the password
                // window has it.
                WaitForFocusIn(run.display, asked, std::chrono::seconds(3));
                ASSERT_TRUE(RunXDo("type --delay 30 '" + passwords[answered++] + "'"));
                ASSERT_TRUE(RunXDo("key Return"));
                ASSERT_TRUE(WaitForWindowDestroyed(run.display, asked, std::chrono::seconds(10)));
                // The receive goes on: its end is waited for.
                end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
            }
            Pause(100);
        }
    }
    ASSERT_NE(none, 0u) << "nothing new is said";
    SaveWindowShot("KV_SHOT_DELIVERED_NO_MESSAGES", none);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(none) + " key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, none, std::chrono::seconds(10)));
    // A second box would need a moment to appear, so the program is left to settle before the
    // check that none is there.
    WaitForQuiet(run.pid, std::chrono::seconds(5));
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "said once only";

    // A click on the icon makes the newest message current: read, the icon goes.
    XSync(run.display, False);
    int x = 0, y = 0;
    // The search covers the root window, so x and y are screen positions and the mouse is moved
    // without naming a window.
    ASSERT_TRUE(FindColourCentre(run.display, DefaultRootWindow(run.display), kNewMailRed, x, y));
    ASSERT_TRUE(RunXDo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
    EXPECT_TRUE(WaitForState([&] { return !NewMailIconShown(run.display); }, std::chrono::seconds(20)))
        << "reading a new message takes the icon away";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_DELIVERED_READ", run.display, run.window);
    // The data file is read after the program has ended, so the checks below see what it saved,
    // not a state in between.
    ASSERT_TRUE(run.Close());

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(file, mails));
    // "Anne by IMAP" stands first because SubjectsAt sorts, not because it came first.
    EXPECT_EQ(SubjectsAt(mails, "Anne Lee"), (std::vector<std::string>{"Anne by IMAP", "Anne by POP3"}));
    EXPECT_EQ(SubjectsAt(mails, "InBox"), (std::vector<std::string>{"Bob by POP3", "Carl by IMAP"}));
    int unread = 0;
    for (const CFiledEMail& mail : mails)
        unread += mail.unread ? 1 : 0;
    // Four messages minus the one opened by the click on the icon leaves three. Counting over all
    // places means it does not matter which message that was.
    EXPECT_EQ(unread, 3) << "all four came unread, one was read";
}

// Mail from a new sender goes into a Delivery made for the sender; with "Wait 1 minutes before
// showing New Mail Icon" the icon comes only when that minute has passed, at an idle moment.
TEST(ProgramMailDelivered, MailIntoANewDeliveryShowsTheNewMailIconAfterTheWait)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvwait", "wait secret"}})) << dovecot.Log();
    // No Delivery for Dora is put into the data file, so the program has to make one; the name in
    // From is the place looked for at the end.
    dovecot.AddMessage("kvwait", "From: Dora Mills <dora@example.org>\r\nTo: kvwait@example.org\r\nSubject: From Dora"
                                 "\r\nMessage-ID: <dora-1@example.org>\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n"
                                 "Hello\r\n");

    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-delivered-wait-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendInBoxToFile(file));
    ReplaceMailAccounts(run.folders.Data() / "KV.INI",
                        "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n"
                        "[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\nPOP3Port=" +
                            std::to_string(dovecot.Port(CDovecotServer::Pop3)) +
                            "\r\nPOP3ServerUser=kvwait\r\nPOP3RememberPassword=0\r\nUserAddress=kvwait@example.org"
                            "\r\nTimeout=20000\r\n");
    // The first key allows new Deliveries, the second lets mail in them show the icon, and the
    // third sets the wait of one minute.
    AddEMailKeys(run.folders.Data() / "KV.INI", "CreateNewDeliveries=1\r\nShowRedIconOnNewDelivery=1\r\nRedIconTimeoutForNewMail=1\r\n");
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    // Stops the test, since with red already on the screen none of the timing below would mean
    // anything.
    ASSERT_FALSE(NewMailIconShown(run.display)) << "no new mail yet";

    const std::string main = std::to_string(run.window);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + main + " key ctrl+shift+F12"));
    AnswerPasswords(run, {"wait secret"});
    ASSERT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvwait") == 0; }, std::chrono::seconds(60)))
        << "the mail leaves the server";
    // Measured from the moment the mailbox was seen empty, which may be somewhat later than the
    // program's own start of the minute.
    const auto taken = std::chrono::steady_clock::now();
    WaitForQuiet(run.pid);
    // Taken once the program is quiet, so the mail has been dealt with and the missing icon is due
    // to the wait, not to work still going on.
    EXPECT_FALSE(NewMailIconShown(run.display)) << "the icon waits for the minute";
    // The limit is well above the minute, because the icon comes only at an idle moment after it.
    ASSERT_TRUE(WaitForState([&] { return NewMailIconShown(run.display); }, std::chrono::seconds(150)))
        << "the New Mail icon shows once the minute has passed";
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - taken);
    // 45 and not 60 leaves room for the late start of the measurement: if the mailbox was seen
    // empty 10 seconds into the minute, only about 50 are counted.
    EXPECT_GE(waited.count(), 45) << "the icon came before the minute was over";
    SaveWindowPicture("KV_SHOT_DELIVERED_WAITED", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(run.Close());

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(file, mails));
    EXPECT_EQ(SubjectsAt(mails, "Dora Mills"), std::vector<std::string>{"From Dora"}) << "into a new Delivery";
}

// "Get Local Mail" from the E-Mail menu's Deliver Now: with an empty shared file "You have no
// messages." once; when another user put e-mails into it (read, as that user's own copies), they
// come into the InBox unread and the file is left empty; the last one is shown, and so read.
TEST(ProgramMailDelivered, GetLocalMailTakesTheSharedFileIntoTheInBox)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start());
    CProgramSession run("kv-delivered-local-");
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string shared = (run.folders.Data() / "shared" ).string();
    std::filesystem::create_directories(shared);
    const std::string local = shared + "/LocalMail.kvb";
    ASSERT_TRUE(AppendInBoxToFile(file));
    // The shared file exists, without any e-mail, before the program starts, so the first call
    // meets an empty file and not a missing one.
    ASSERT_TRUE(WriteLocalMailFile(local, {}));
    // The complexity level is needed for the E-Mail menu that the test opens by keys, and
    // EMailStack leads the program to the shared file made above.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nCheckEMail=1\r\nAutoLoad=0\r\nEMailStack=" << local
        << "\r\n[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
           "UserAddress=me@home.org\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // Each key waits until the menu it belongs to is open: first a popup higher than 20 pixels,
    // then a second popup. A key sent earlier would not reach that menu.
    auto getLocalMail = [&] {
        EXPECT_TRUE(RunXDo("windowactivate --sync " + w + " key alt+a"));
        EXPECT_TRUE(WaitForState([&] { return TallestPopup(run.display, run.pid) > 20; })) << "no E-Mail menu";
        EXPECT_TRUE(RunXDo("key v"));
        EXPECT_TRUE(WaitForState([&] { return OpenPopups(run.display, run.pid).size() >= 2; })) << "no Deliver Now menu";
        EXPECT_TRUE(RunXDo("key l"));
    };
    getLocalMail();
    const Window none = WaitForMessageBox(run);
    ASSERT_NE(none, 0u) << "nothing new is said";
    SaveWindowShot("KV_SHOT_DELIVERED_LOCAL_NONE", none);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(none) + " key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, none, std::chrono::seconds(10)));
    WaitForQuiet(run.pid, std::chrono::seconds(5));
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "said once only";
    // Written while the program is running and after the first box is closed, so the second call
    // has to read the file anew to find the two e-mails.
    ASSERT_TRUE(WriteLocalMailFile(local, {"Minutes of Monday", "Parking spaces"}));
    getLocalMail();
    std::vector<CFiledEMail> left;
    // A read that fails counts as not yet emptied, so the wait goes on until the file can be read
    // and holds no e-mail.
    EXPECT_TRUE(WaitForState([&] { return ReadFiledEMails(local, left) && left.empty(); }, std::chrono::seconds(20)))
        << "the local mail file is emptied";
    WaitForQuiet(run.pid);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "mail came: no message";
    SaveWindowPicture("KV_SHOT_DELIVERED_LOCAL", run.display, run.window);

    ASSERT_TRUE(run.Close());

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(file, mails));
    EXPECT_EQ(SubjectsAt(mails, "InBox"), (std::vector<std::string>{"Minutes of Monday", "Parking spaces"}));
    // The InBox's last e-mail became current and so was read; the other one was not.
    std::vector<std::string> unread;
    // Goes through the mail of all places, so an unread e-mail outside the InBox would show up in
    // the comparison as well.
    for (const CFiledEMail& mail : mails)
        if (mail.unread)
            unread.push_back(mail.subject);
    EXPECT_EQ(unread, (std::vector<std::string>{"Parking spaces"}));
}
