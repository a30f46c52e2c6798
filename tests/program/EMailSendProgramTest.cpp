// Sending from the E-mail commands in the running program, by real X input: F12 makes an e-mail
// whose To, Subject and text are typed, and Shift+F12 sends it through a real SMTP server
// (aiosmtpd); one without recipients opens the address chooser first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ProgramDriver.h"
#include "support/SmtpServer.h"

using namespace program_test;

namespace {

// The port is a parameter because the server's own port goes in here, so the server has to be
// started before this text is written. The account name Out ties three places together: Default,
// Account0 and the section name MailAccount_Out; a rename has to change all of them.
std::string Settings(uint16_t port)
{
    return "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n"
           "[MailAccounts]\r\nDefault=Out\r\nAccount0=Out\r\n[MailAccount_Out]\r\nSMTPServer=127.0.0.1\r\nSMTPPort=" +
           std::to_string(port) + "\r\nUserAddress=me@example.org\r\nUserName=Me\r\nTimeout=20000\r\n";
}

// Polls the server's count every 50 ms for at most 60 seconds. More messages than asked for also
// count as success, so a true result does not prove that exactly count arrived.
bool WaitForMessages(CSmtpServer& server, int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.MessageCount() < count && std::chrono::steady_clock::now() < end)
        Pause(50);
    // The count is read once more, so a message that came in during the last pause still counts
    // after the time is up.
    return server.MessageCount() >= count;
}

} // namespace

TEST(ProgramEMailSend, F12TypedAndShiftF12SendsIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    // Declared before the session, so it is destroyed after it and the server object outlives the
    // program that sends to it.
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-emailsend-");
    ASSERT_TRUE(run.Start() && run.Close());
    // Written between two runs, so that the next start reads it; trunc drops whatever settings the
    // first run left behind.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << Settings(server.Port());
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key F12"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    // The clicks for To, Subject and text are fixed pixels relative to the main window. If the
    // layout moves, the typed words land in another field and the checks on the sent message fail.
    ASSERT_TRUE(RunXDo(at(580, 160) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 bob@example.org"));
    ASSERT_TRUE(RunXDo(at(610, 272) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 Lunch"));
    ASSERT_TRUE(RunXDo(at(580, 420) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 'Noon works'"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAILSEND_TYPED", run.display, run.window);

    ASSERT_TRUE(RunXDo("key shift+F12"));
    // Has to hold before Message(1) is read below; messages are numbered from 1.
    ASSERT_TRUE(WaitForMessages(server, 1)) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAILSEND_SENT", run.display, run.window);
    const std::string wire = server.Message(1);
    EXPECT_NE(wire.find("Subject: Lunch"), std::string::npos) << wire;
    EXPECT_NE(wire.find("bob@example.org"), std::string::npos) << wire;
    EXPECT_NE(wire.find("Noon works"), std::string::npos) << wire;
    XSync(run.display, False);
    // Looked for only after the message has arrived and the program is quiet, so a question raised
    // by the sending would be up by now; 0 means no box was found.
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "nothing was asked";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramEMailSend, WithoutRecipientsTheChooserOpensAndTheMessageGoesOut)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-emailchoose-");
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << Settings(server.Port());
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key F12"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    // The To field is skipped here and stays empty, which makes Shift+F12 open the chooser.
    ASSERT_TRUE(RunXDo(at(610, 272) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 Plans"));
    ASSERT_TRUE(RunXDo(at(580, 420) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("type --delay 20 'See you Friday'"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(RunXDo("key shift+F12"));
    const Window chooser = WaitForWindow(run.display, "Choose Recipients ...", run.pid, std::chrono::seconds(30));
    ASSERT_NE(chooser, 0u) << "the address chooser did not open";
    WaitForQuiet(run.pid);
    // Typed keys go to the window with the focus, so the chooser is activated before the address
    // is typed.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(chooser)));
    ASSERT_TRUE(RunXDo("type --delay 20 carol@example.org"));
    ASSERT_TRUE(RunXDo("key alt+t"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EMAILSEND_CHOOSER", chooser);
    ASSERT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    // Shift+F12 is not pressed again: the sending that opened the chooser goes on once it is
    // closed.
    ASSERT_TRUE(WaitForMessages(server, 1)) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAILSEND_CHOSEN", run.display, run.window);
    const std::string wire = server.Message(1);
    EXPECT_NE(wire.find("Subject: Plans"), std::string::npos) << wire;
    EXPECT_NE(wire.find("carol@example.org"), std::string::npos) << wire;
    EXPECT_NE(wire.find("See you Friday"), std::string::npos) << wire;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
