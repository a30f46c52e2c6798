// The reply wizard and Send on a note in the running program, by real X input: a reply to an
// e-mail that carries another e-mail quotes the one chosen in the wizard; Shift+F12 on a note
// makes an e-mail of it, and Shift+F12 again sends it through a real SMTP server (aiosmtpd).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "NewEMailProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/SmtpServer.h"

using namespace program_test;

namespace {

// Both tests share one course. The program runs once and is closed, KV.INI is written and an item
// appended to Overview.kvb while nothing runs, and the second start is driven by keys and clicks.
// The reply test then closes the program and reads the saved file back, while the send test
// inspects the message its own SMTP server received. The two helpers look into the e-mails read
// back: the first exact subject match is returned as a pointer into the caller's vector, or null,
// so that vector must outlive it unchanged.
const CEMailTexts* FindBySubject(const std::vector<CEMailTexts>& mails, const std::string& subject)
{
    for (const CEMailTexts& mail : mails) {
        auto found = mail.fields.find("Subject");
        if (found != mail.fields.end() && found->second == subject)
            return &mail;
    }
    return nullptr;
}

// Dereferences the e-mail unchecked, so a caller asserts it is not null first. A field that is
// absent reads as empty text.
std::string FieldOf(const CEMailTexts* mail, const char* caption)
{
    auto found = mail->fields.find(caption);
    return found == mail->fields.end() ? std::string() : found->second;
}

} // namespace

TEST(ProgramReplyWizard, TheReplyQuotesTheAttachedEMailChosenInTheWizard)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-replywizard-");
    ASSERT_TRUE(run.Start() && run.Close());
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the next start. Truncating replaces whatever the first run left there, and binary mode keeps
    // the \r\n as written.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nReplyStyle=4\r\nMarkLinesInReply=1\r\n"
           "ShowABForNewMessages=0\r\n[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\n"
           "POP3Server=127.0.0.1\r\nUserAddress=me@home.org\r\nUserName=Me Myself\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The outer text and the attached one share no words, so the checks at the end can tell which
    // of them was quoted.
    ASSERT_TRUE(AppendEMailWithAttachedEMailToFile(file, "Ann Lee <ann@x.org>", "Passing on", "See below ",
                                                   "Carl <carl@y.org>", "Minutes", "The minutes of Monday"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    // Builds the text of a command, sending nothing itself: at(70, 99) gives "mousemove --window
    // <w> 70 99", relative to the window's corner, to which the caller adds " click 1".
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " " + at(70, 99) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key ctrl+F2"));
    const Window wizard = WaitForWindow(run.display, "Reply Wizard", run.pid, std::chrono::seconds(30));
    ASSERT_NE(wizard, 0u) << "the reply wizard did not open";
    WaitForQuiet(run.pid);
    // Keys sent without a window go to whichever has the focus, so the wizard is activated before
    // the arrow and the access keys.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(wizard)));
    SaveWindowShot("KV_SHOT_REPLYWIZARD_FIRST", wizard);
    // The second choice by the keyboard: the focused radio group takes the arrow, Next moves on.
    ASSERT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_REPLYWIZARD_CHOSEN", wizard);
    ASSERT_TRUE(RunXDo("key alt+n"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_REPLYWIZARD_SECOND", wizard);
    ASSERT_TRUE(RunXDo("key alt+f"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_REPLYWIZARD_REPLY", run.display, run.window);
    // Closed before reading, since the checks below work on the saved file.
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CEMailTexts> mails;
    ASSERT_TRUE(ReadTopEMails(file, mails));
    // The reply takes the outer e-mail's subject although it quotes the attached one. The exact
    // comparison keeps the original, "Passing on", from matching.
    const CEMailTexts* reply = FindBySubject(mails, "Re: Passing on");
    ASSERT_NE(reply, nullptr) << "Ctrl+F2 made the reply";
    EXPECT_NE(FieldOf(reply, "To").find("ann@x.org"), std::string::npos);
    const std::string quoted = FieldOf(reply, "Message");
    EXPECT_NE(quoted.find("> The minutes of Monday"), std::string::npos) << quoted;
    // This would also hold for an empty message; the check before it shows that there is quoted
    // text.
    EXPECT_EQ(quoted.find("See below"), std::string::npos) << quoted;
}

TEST(ProgramReplyWizard, ShiftF12OnANoteMakesAnEMailThatShiftF12Sends)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    // Started before KV.INI is written, because its port goes in there, and declared before the
    // session, so it is destroyed after it.
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-sendnote-");
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n"
           "[MailAccounts]\r\nDefault=Out\r\nAccount0=Out\r\n[MailAccount_Out]\r\nSMTPServer=127.0.0.1\r\nSMTPPort="
        << server.Port() << "\r\nUserAddress=me@example.org\r\nUserName=Me\r\nTimeout=20000\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendNoteToFile(file, "Shopping list", "Milk, bread and apples"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " " + at(70, 99) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_SENDNOTE_NOTE", run.display, run.window);
    // No Delivery encloses the note: the address chooser asks for the recipients.
    ASSERT_TRUE(RunXDo("key shift+F12"));
    const Window chooser = WaitForWindow(run.display, "Choose Recipients ...", run.pid, std::chrono::seconds(30));
    ASSERT_NE(chooser, 0u) << "the address chooser did not open";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(chooser)));
    ASSERT_TRUE(RunXDo("type --delay 20 dora@example.org"));
    ASSERT_TRUE(RunXDo("key alt+t"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_SENDNOTE_EMAIL", run.display, run.window);
    // Tells the two presses apart: had the first one already sent the e-mail, the count would not
    // be zero here.
    EXPECT_EQ(server.MessageCount(), 0) << "the e-mail waits in edit mode";

    ASSERT_TRUE(RunXDo("key shift+F12"));
    // Polls every 50 ms for up to 60 seconds and leaves as soon as a message is in. The loop
    // itself reports nothing on a timeout; the assertion after it does, and ends the test before a
    // message is read.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.MessageCount() < 1 && std::chrono::steady_clock::now() < end)
        Pause(50);
    ASSERT_GE(server.MessageCount(), 1) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_SENDNOTE_SENT", run.display, run.window);
    const std::string wire = server.Message(1);
    // The note's caption has become the subject and its text the body.
    EXPECT_NE(wire.find("Subject: Shopping list"), std::string::npos) << wire;
    EXPECT_NE(wire.find("dora@example.org"), std::string::npos) << wire;
    EXPECT_NE(wire.find("Milk, bread and apples"), std::string::npos) << wire;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
