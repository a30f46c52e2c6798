// Received mail survives a crash: two messages received from a real dovecot, the program killed
// before it saves, and the next start files them again under one "Mail recovered from failure."
// topic of the InBox; a further start restores nothing twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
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

void UseAccount(const std::filesystem::path& ini, int port)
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
    std::ofstream(ini, std::ios::binary | std::ios::trunc)
        << kept
        << "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
           "POP3Port="
        << port
        << "\r\nPOP3ServerUser=kvuser\r\nPOP3RememberPassword=0\r\nUserAddress=kvuser@example.org\r\n"
           "Timeout=20000\r\n";
}

std::vector<std::vector<std::string>> RecoveryTopics(const std::filesystem::path& file)
{
    std::vector<std::vector<std::string>> topics;
    EXPECT_TRUE(ReadInBoxTopics(file.string(), "Mail recovered from failure.", topics));
    for (auto& subjects : topics)
        std::sort(subjects.begin(), subjects.end());
    return topics;
}

// A shown window of the program with the caption that is (or is not) a dialog, waited for.
Window WaitForShown(Display* display, const std::string& caption, pid_t pid, bool dialog, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::vector<Window> found;
        CollectShownWindows(display, DefaultRootWindow(display), caption, pid, dialog, found);
        if (!found.empty())
            return found.front();
        Pause(100);
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// Pixels of the lit envelope (its yellow) in the right end of the status bar, where the mail
// pane is.
int LitEnvelopePixels(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    return CountPixels(display, window, attributes.width - 90, attributes.height - 22, 90, 22, 0xFFDC00, 8);
}

} // namespace

TEST(ProgramMailRecovery, MailReceivedBeforeAKillComesBackOnceUnderOneTopic)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CDovecotServer::Available(), "dovecot-imapd and dovecot-pop3d");
    CDovecotServer dovecot;
    ASSERT_TRUE(dovecot.Start({{"kvuser", "open sesame"}})) << dovecot.Log();
    const std::vector<std::string> subjects = {"Kept through a crash", "Lost without the journal"};
    for (const std::string& subject : subjects)
        dovecot.AddMessage("kvuser", "From: Anne <anne@example.org>\r\nTo: kvuser@example.org\r\nSubject: " + subject +
                                         "\r\nDate: Tue, 29 Dec 2026 10:00:00 +0000\r\n\r\n" + subject + " body\r\n");

    CTestCertificates::Get().TrustInThisProcess();
    CProgramSession run("kv-mailrecovery-");
    ASSERT_TRUE(run.Start() && run.Close()) << "the first start";
    const std::filesystem::path data = run.folders.Data() / "Overview.kvb";
    const std::filesystem::path journal = run.folders.Data() / "_Overview_EMails.kvb";
    ASSERT_TRUE(AppendInBoxToFile(data.string()));
    UseAccount(run.folders.Data() / "KV.INI", dovecot.Port(CDovecotServer::Pop3));

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    EXPECT_EQ(LitEnvelopePixels(run.display, run.window), 0) << "no new mail yet";
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window) + " key ctrl+shift+F12"));
    ASSERT_NE(run.WaitFor("Specify the e-mail password"), 0u) << "the receive asks for the password";
    ASSERT_TRUE(RunXDo("type --delay 30 'open sesame'"));
    ASSERT_TRUE(XDo("key Return"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (MessagesOnServer(dovecot, "kvuser") > 0 && std::chrono::steady_clock::now() < end)
        Pause(50);
    ASSERT_EQ(MessagesOnServer(dovecot, "kvuser"), 0u) << "received messages leave the server";
    WaitForQuiet(run.pid);
    // The sign lights once the received mail is filed, which can come after the server is empty.
    EXPECT_TRUE(WaitForState([&] { return LitEnvelopePixels(run.display, run.window) > 10; }, std::chrono::seconds(30)))
        << "the new-mail sign";
    SaveWindowPicture("KV_SHOT_MAIL_BEFORE_KILL", run.display, run.window);

    // The program dies before it saves: only the journal holds the mail.
    ASSERT_TRUE(std::filesystem::exists(journal));
    KillProgram(run.pid);
    run.pid = 0;
    std::vector<std::string> saved;
    ASSERT_TRUE(ReadInBoxSubjects(data.string(), saved));
    ASSERT_TRUE(saved.empty()) << "nothing was saved before the kill";

    // The start after the kill: "Startup Normally", No to the crash report.
    ASSERT_TRUE(run.Start({}, false, "Safe Mode")) << "no safe-mode question after the kill";
    WaitForQuiet(run.pid);
    // "Startup Normally" is the button after the default "Start in Safe Mode".
    EXPECT_TRUE(RunXDo("windowfocus --sync " + std::to_string(run.window) + " key Tab space"));
    if (const Window report = WaitForShown(run.display, "Korvane", run.pid, true, std::chrono::seconds(15)))
        SendDeleteWindow(run.display, report);
    run.window = WaitForShown(run.display, "Korvane", run.pid, false, std::chrono::seconds(60));
    ASSERT_NE(run.window, 0u) << "no main window after the kill";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_MAIL_RECOVERED", run.display, run.window);
    EXPECT_GT(LitEnvelopePixels(run.display, run.window), 10) << "the recovered mail is new mail";
    ASSERT_TRUE(run.Close());
    std::vector<std::string> expected = subjects;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RecoveryTopics(data), std::vector<std::vector<std::string>>{expected});
    saved.clear();
    ASSERT_TRUE(ReadInBoxSubjects(data.string(), saved));
    EXPECT_EQ(saved.size(), 2u) << "each message once";

    // Whatever the journal still holds is in the tree now: a further start adds nothing.
    ASSERT_TRUE(run.Start());
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(RecoveryTopics(data), std::vector<std::vector<std::string>>{expected});
    saved.clear();
    ASSERT_TRUE(ReadInBoxSubjects(data.string(), saved));
    EXPECT_EQ(saved.size(), 2u);
}
