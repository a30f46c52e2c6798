// Mail checks in the running program against a real dovecot and aiosmtpd: a message that the
// account's entry of the Deliver Now menu brings shows bold in the selector until it is read; the
// program checks the server on its own timer and files what came; two program processes whose
// Deliveries both acknowledge exchange one acknowledgment and no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "FiledMailProgramFiles.h"
#include "MailCheckProgramFiles.h"
#include "MailProgramFiles.h"
#include "ProgramDriver.h"
#include "support/DovecotServer.h"
#include "support/SmtpServer.h"
#include "support/TestCertificates.h"
#include "support/RequiredTool.h"

using namespace program_test;

namespace {

// The selector's lines in the tests' window: the root (line 0), then one line per item, 18
// pixels apart; the captions start right of the icons.
constexpr int kFirstLineY = 81;
constexpr int kLineStep = 18;
constexpr int kIconX = 19;
constexpr int kCaptionX = 30;
constexpr int kCaptionWidth = 200;

int LineY(int line) { return kFirstLineY + kLineStep * line; }

// The nearly black pixels of a line's caption: a bold caption has clearly more.
int CaptionInk(CProgramSession& run, int line)
{
    XSync(run.display, False);
    return CountPixels(run.display, run.window, kCaptionX, LineY(line) - 8, kCaptionWidth, 16, 0x000000, 90);
}

// KV.INI without its mail account sections, then the given ones, and the keys put first into
// their sections (made when missing).
void WriteMailSettings(const std::filesystem::path& ini, const std::string& accounts,
                       const std::vector<std::pair<std::string, std::string>>& sectionKeys)
{
    std::istringstream in(ReadText(ini));
    std::string kept, line;
    bool dropping = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            dropping = line.rfind("[MailAccount", 0) == 0;
        if (!dropping)
            kept += line + "\n";
    }
    for (const auto& [section, keys] : sectionKeys) {
        const size_t at = kept.find("[" + section + "]");
        if (at == std::string::npos)
            kept += "[" + section + "]\r\n" + keys;
        else
            kept.insert(kept.find('\n', at) + 1, keys);
    }
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << kept << accounts;
}

// One account "Home" on dovecot's POP3 with its password remembered; SMTP on smtpPort when given.
std::string HomeAccount(const CDovecotServer& dovecot, const std::string& user, const std::string& password,
                        int smtpPort = 0, const std::string& extra = std::string())
{
    std::string text = "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
                       "POP3Port=" +
                       std::to_string(dovecot.Port(CDovecotServer::Pop3)) + "\r\nPOP3ServerUser=" + user +
                       "\r\nPOP3RememberPassword=1\r\nPOP3ServerPassword=" + StoredPasswordText(password) +
                       "\r\nUserAddress=" + user + "@example.org\r\nUserName=" + user + "\r\nTimeout=20000\r\n" + extra;
    if (smtpPort > 0)
        text += "SMTPServer=127.0.0.1\r\nSMTPPort=" + std::to_string(smtpPort) + "\r\n";
    return text;
}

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

std::string Message(const std::string& from, const std::string& to, const std::string& subject)
{
    return "Return-Path: <" + from.substr(from.find('<') + 1, from.find('>') - from.find('<') - 1) +
           ">\r\nFrom: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject + "\r\nMessage-ID: <" +
           std::to_string(std::hash<std::string>()(subject)) +
           "@example.org>\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n" + subject + " body\r\n";
}

// Pixels of the lit envelope (its yellow) at the right end of the status bar, the mail pane.
int LitEnvelopePixels(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    return CountPixels(display, window, attributes.width - 90, attributes.height - 22, 90, 22, 0xFFDC00, 8);
}

std::vector<std::string> SubjectsAt(const std::vector<CFiledEMail>& mails, const std::string& place)
{
    std::vector<std::string> subjects;
    for (const CFiledEMail& mail : mails)
        if (mail.place == place)
            subjects.push_back(mail.subject);
    std::sort(subjects.begin(), subjects.end());
    return subjects;
}

} // namespace

TEST(ProgramMailCheck, NewMailShowsBoldInTheSelectorUntilItIsRead)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvpop", "pop secret"}})) << dovecot.Log();
    dovecot.AddMessage("kvpop", Message("Bob <bob@example.org>", "kvpop@example.org", "Lunch plans"));
    CTestCertificates::Get().TrustInThisProcess();

    CProgramSession run("kv-mailcheck-bold-");
    // The E-Mail menu shows at the advanced level.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendInBoxToFile(file));
    WriteMailSettings(run.folders.Data() / "KV.INI", HomeAccount(dovecot, "kvpop", "pop secret"),
                      {{"EMail", "CreateNewDeliveries=0\r\n"}});
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // E-Mail, Deliver Now, the account's own entry.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + w));
    ASSERT_TRUE(MenuKeys(run, {"alt+a", "v", "h"}));
    const bool taken = WaitForState([&] { return MessagesOnServer(dovecot, "kvpop") == 0; }, std::chrono::seconds(60));
    SaveWindowPicture("KV_SHOT_MAILCHECK_RECEIVED", run.display, DefaultRootWindow(run.display));
    ASSERT_TRUE(taken) << "the message leaves the server";
    ASSERT_TRUE(WaitForState([&] { return LitEnvelopePixels(run.display, run.window) > 10; }, std::chrono::seconds(30)))
        << "the new-mail sign";
    WaitForQuiet(run.pid);
    // The InBox (line 1) opened by its plus key shows the message as line 2; the root is current.
    ASSERT_TRUE(RunXDo(at(kIconX, LineY(1)) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key KP_Add"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo(at(kIconX, LineY(0)) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_MAILCHECK_BOLD", run.display, run.window);
    const int bold = CaptionInk(run, 2);
    ASSERT_GT(bold, 20) << "the message's line shows under the InBox";

    // Made current it is read; the next line current again, its caption is drawn as before but not
    // bold.
    ASSERT_TRUE(RunXDo(at(kIconX, LineY(2)) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo(at(kIconX, LineY(0)) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_MAILCHECK_READ", run.display, run.window);
    const int plain = CaptionInk(run, 2);
    EXPECT_GT(plain, 20) << "the read message still shows";
    EXPECT_GT(bold * 100, plain * 115) << "bold " << bold << ", read " << plain;
    ASSERT_TRUE(run.Close());

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(file, mails));
    ASSERT_EQ(SubjectsAt(mails, "InBox"), (std::vector<std::string>{"Lunch plans"}));
    EXPECT_FALSE(mails.front().unread);
}

TEST(ProgramMailCheck, TheProgramChecksTheServerOnItsOwnAndFilesTheMail)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvauto", "auto secret"}})) << dovecot.Log();
    dovecot.AddMessage("kvauto", Message("Anne Lee <anne@example.org>", "kvauto@example.org", "While you waited"));
    dovecot.AddMessage("kvauto", Message("Carl <carl@example.org>", "kvauto@example.org", "Nobody asked"));
    CTestCertificates::Get().TrustInThisProcess();

    CProgramSession run("kv-mailcheck-auto-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendInBoxToFile(file));
    ASSERT_TRUE(AppendDeliveryToFile(file, "Anne Lee", "anne@example.org"));
    // Checked every minute from the start on; nobody asks for it.
    WriteMailSettings(run.folders.Data() / "KV.INI",
                      HomeAccount(dovecot, "kvauto", "auto secret", 0, "AutoCheck=1\r\nAutoCheckFreq=1\r\n"),
                      {{"EMail", "CreateNewDeliveries=0\r\n"}});
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    EXPECT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvauto") == 0; }, std::chrono::seconds(120)))
        << "the timer's check took the messages";
    EXPECT_TRUE(WaitForState([&] { return LitEnvelopePixels(run.display, run.window) > 10; }, std::chrono::seconds(30)))
        << "the new-mail sign";
    WaitForQuiet(run.pid);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u)
        << "an automatic check asks and tells nothing";
    SaveWindowPicture("KV_SHOT_MAILCHECK_AUTO", run.display, run.window);
    ASSERT_TRUE(run.Close());

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(file, mails));
    EXPECT_EQ(SubjectsAt(mails, "Anne Lee"), (std::vector<std::string>{"While you waited"}));
    EXPECT_EQ(SubjectsAt(mails, "InBox"), (std::vector<std::string>{"Nobody asked"}));
    for (const CFiledEMail& mail : mails)
        EXPECT_TRUE(mail.unread) << mail.subject;
}

// Ann and Bob each run the program; each has a Delivery for the other that acknowledges mail.
// Ann's message reaches Bob, whose program acknowledges it once; the acknowledgment reaches Ann,
// whose program files it and sends nothing back.
TEST(ProgramMailCheck, TwoProgramsThatBothAcknowledgeExchangeOneAcknowledgment)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvann", "ann secret"}, {"kvbob", "bob secret"}})) << dovecot.Log();
    CSmtpServer smtp;
    ASSERT_TRUE(smtp.Start({})) << "aiosmtpd did not start";
    CTestCertificates::Get().TrustInThisProcess();

    CProgramSession ann("kv-mailcheck-ann-");
    CProgramSession bob("kv-mailcheck-bob-");
    std::string files[2];
    for (CProgramSession* run : {&ann, &bob}) {
        ASSERT_TRUE(run->Start() && run->Close()) << "the first start";
        const bool isAnn = run == &ann;
        const std::string file = (run->folders.Data() / "Overview.kvb").string();
        files[isAnn ? 0 : 1] = file;
        ASSERT_TRUE(AppendInBoxToFile(file));
        ASSERT_TRUE(AppendAcknowledgingDeliveryToFile(file, isAnn ? "Bob" : "Ann",
                                                      isAnn ? "kvbob@example.org" : "kvann@example.org"));
        WriteMailSettings(run->folders.Data() / "KV.INI",
                          HomeAccount(dovecot, isAnn ? "kvann" : "kvbob", isAnn ? "ann secret" : "bob secret",
                                      smtp.Port()),
                          {});
    }
    ASSERT_TRUE(bob.Start()) << "Bob's main window did not appear";
    ASSERT_TRUE(ann.Start()) << "Ann's main window did not appear";
    WaitForQuiet(bob.pid);
    WaitForQuiet(ann.pid);
    dovecot.AddMessage("kvbob", Message("Ann <kvann@example.org>", "kvbob@example.org", "Minutes of Monday"));

    auto receive = [](CProgramSession& run) {
        ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window) + " key ctrl+shift+F12"));
    };
    receive(bob);
    ASSERT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvbob") == 0; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WaitForState([&] { return smtp.MessageCount() >= 1; }, std::chrono::seconds(60)))
        << "Bob's program acknowledges Ann's message";
    WaitForQuiet(bob.pid);
    SaveWindowPicture("KV_SHOT_MAILCHECK_BOB", bob.display, bob.window);
    const std::string acknowledgment = smtp.Message(1);
    EXPECT_NE(acknowledgment.find("Auto-Submitted: auto-replied"), std::string::npos) << acknowledgment;
    EXPECT_NE(acknowledgment.find("Minutes of Monday"), std::string::npos) << acknowledgment;
    const std::vector<std::string> envelope = smtp.Envelope(1);
    ASSERT_NE(std::find(envelope.begin(), envelope.end(), "rcpt kvann@example.org"), envelope.end());
    std::string sender;
    for (const std::string& line : envelope)
        if (line.rfind("mail_from ", 0) == 0)
            sender = line.substr(10);

    // The acknowledgment is delivered to Ann as a mail server would, with its envelope sender.
    dovecot.AddMessage("kvann", "Return-Path: <" + sender + ">\r\n" + acknowledgment);
    receive(ann);
    ASSERT_TRUE(WaitForState([&] { return MessagesOnServer(dovecot, "kvann") == 0; }, std::chrono::seconds(60)));
    ASSERT_TRUE(WaitForState([&] { return LitEnvelopePixels(ann.display, ann.window) > 10; }, std::chrono::seconds(30)))
        << "the acknowledgment is new mail for Ann";
    WaitForQuiet(ann.pid);
    SaveWindowPicture("KV_SHOT_MAILCHECK_ANN", ann.display, ann.window);
    ASSERT_TRUE(ann.Close());
    ASSERT_TRUE(bob.Close());
    EXPECT_EQ(smtp.MessageCount(), 1) << "no acknowledgment of the acknowledgment";

    std::vector<CFiledEMail> mails;
    ASSERT_TRUE(ReadFiledEMails(files[1], mails));
    EXPECT_EQ(SubjectsAt(mails, "Ann"), (std::vector<std::string>{"Minutes of Monday"}));
    ASSERT_TRUE(ReadFiledEMails(files[0], mails));
    ASSERT_EQ(SubjectsAt(mails, "Bob").size(), 1u) << "Ann's program filed the acknowledgment with Bob";
}
