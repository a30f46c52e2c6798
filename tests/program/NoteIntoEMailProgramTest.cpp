// A note changed into an e-mail through Selector | Change Into | E-Mail / News | E-Mail with keys
// on the running program, then sent with Shift+F12 through a real SMTP server (aiosmtpd): the
// message that arrives carries the note's caption as subject and its text as body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/SmtpServer.h"

using namespace program_test;

namespace {

// Text for KV.INI with one mail account, Out, that is also the default and points at the local
// server. The port goes in as decimal digits, so 2525 gives "SMTPPort=2525"; the server must
// already be started, because its port is read for this text.
std::string Settings(uint16_t port)
{
    return "[Misc]\r\nCurrentComplexityLevel=4\r\n[EMail]\r\nShowABForNewMessages=0\r\n"
           "[MailAccounts]\r\nDefault=Out\r\nAccount0=Out\r\n[MailAccount_Out]\r\nSMTPServer=127.0.0.1\r\nSMTPPort=" +
           std::to_string(port) + "\r\nUserAddress=me@example.org\r\nUserName=Me\r\nTimeout=20000\r\n";
}

// Looks every 50 ms for at most 60 seconds. The count is read once more after the loop, so a
// message that arrives right at the deadline still counts, and more messages than asked for also
// pass.
bool WaitForMessages(CSmtpServer& server, int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.MessageCount() < count && std::chrono::steady_clock::now() < end)
        Pause(50);
    return server.MessageCount() >= count;
}

// A message as it came off the wire: its unfolded header lines and its body.
struct CArrived {
    // In order of arrival; a name that occurs twice keeps two entries, and Header gives the first.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names match without regard to case. The sizes are compared first because std::equal reads as
    // many characters of name as key has. A missing header gives "(none)", which a failed
    // expectation then prints.
    std::string Header(const std::string& name) const
    {
        for (const auto& [key, value] : headers)
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        return "(none)";
    }
};

// The first empty line parts headers from body. Without one, the whole text is taken as headers
// and the body stays empty.
CArrived ParseArrived(const std::string& wire)
{
    CArrived out;
    const size_t split = wire.find("\r\n\r\n");
    const std::string head = wire.substr(0, split);
    out.body = split == std::string::npos ? std::string() : wire.substr(split + 4);
    size_t at = 0;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(at, end - at);
        // A line that starts with a space or tab continues the header before it and is joined with
        // one space: "Subject: Lunch" followed by " plans" becomes "Lunch plans".
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !out.headers.empty())
            out.headers.back().second += " " + line.substr(line.find_first_not_of(" \t"));
        else if (const size_t colon = line.find(':'); colon != std::string::npos)
            out.headers.emplace_back(line.substr(0, colon), line.substr(line.find_first_not_of(' ', colon + 1)));
        // Steps over the CRLF. After the last line, end is head.size(), so this passes the end and
        // stops the loop.
        at = end + 2;
    }
    // Line ends at the end of the body are dropped, so the comparison does not depend on how many
    // the transfer added.
    while (!out.body.empty() && (out.body.back() == '\n' || out.body.back() == '\r'))
        out.body.pop_back();
    return out;
}

} // namespace

TEST(ProgramNoteIntoEMail, ANoteChangedIntoAnEMailFromTheMenusIsSentWithItsCaptionAndText)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    // Declared before the session, so it is destroyed after it and outlives the program that sends
    // to it.
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-noteintoemail-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // A first run is started and closed before the settings and the note are written, so both go
    // in while the program is not running and the second start finds them.
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << Settings(server.Port());
    ASSERT_TRUE(AppendNoteToFile(file, "Lunch plans", "Noon works\rat the usual place"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    const auto click = [&](int y) {
        XDoUntilRedrawn(run.display, run.window, "mousemove --window " + w + " 60 " + std::to_string(y) + " click 1");
        WaitForQuiet(run.pid);
    };

    click(99);
    // Taken before the menu keys; a sum taken afterwards could already include the change that is
    // waited for below.
    std::size_t before = WindowPixelSum(run.display, run.window);
    // One key for each level: Selector, Change Into, E-Mail / News, E-Mail.
    EXPECT_TRUE(MenuKeys(run, {"alt+l", "c", "e", "e"}));
    EXPECT_TRUE(WaitForNoPopup(run)) << "E-Mail ends the menus";
    EXPECT_TRUE(WaitForPixelChange(run.display, run.window, before)) << "the e-mail shows";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NOTEINTOEMAIL_CHANGED", run.window);

    // Without recipients the address chooser asks for them before the message goes.
    click(99);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key shift+F12"));
    const Window chooser = WaitForWindow(run.display, "Choose Recipients ...", run.pid, std::chrono::seconds(30));
    ASSERT_NE(chooser, 0u) << "the address chooser did not open";
    WaitForQuiet(run.pid);
    // The chooser is activated first because the typed keys go to whichever window has the focus.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(chooser)));
    ASSERT_TRUE(RunXDo("type --delay 20 carol@example.org"));
    ASSERT_TRUE(RunXDo("key alt+t"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10)));

    // The closed chooser does not prove that the message was delivered, so the server's own count
    // is awaited before message 1 is read.
    ASSERT_TRUE(WaitForMessages(server, 1)) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NOTEINTOEMAIL_SENT", run.window);
    const std::string wire = server.Message(1);
    const CArrived arrived = ParseArrived(wire);
    EXPECT_EQ(arrived.Header("Subject"), "Lunch plans") << wire;
    EXPECT_NE(arrived.Header("To").find("carol@example.org"), std::string::npos) << wire;
    EXPECT_NE(arrived.Header("From").find("me@example.org"), std::string::npos) << wire;
    // A position of 0 means the value begins with text/plain; parameters such as a charset may
    // follow.
    EXPECT_EQ(arrived.Header("Content-Type").rfind("text/plain", 0), 0u) << wire;
    // The note's single \r between its lines arrives as CRLF.
    EXPECT_EQ(arrived.body, "Noon works\r\nat the usual place") << wire;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
