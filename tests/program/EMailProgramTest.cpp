// E-mails in the running program's selector, driven by real X input: received, HTML, sent and
// failed messages show their icons, a click ends the bold of an unread one, and a key typed into
// a received message asks before it edits (No swallows the key).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EMailProgramFiles.h"
#include "ProgramDriver.h"

using namespace program_test;

namespace {

// The selector's lines in the tests' window: the root (line 0), then one line per e-mail, 18
// pixels apart.
constexpr int kFirstLineY = 81;
constexpr int kLineStep = 18;
constexpr int kIconX = 19;

int LineY(int line) { return kFirstLineY + kLineStep * line; }

// A 16-pixel icon at the line's icon place whose pixels hold the colour (0xRRGGBB) somewhere.
bool IconHasColour(CProgramSession& run, int line, unsigned colour)
{
    return CountPixels(run.display, run.window, kIconX - 8, LineY(line) - 8, 16, 16, colour, 20) > 0;
}

} // namespace

TEST(ProgramEMail, IconsShowTheKindAndAClickEndsTheBoldAndAKeyAsksFirst)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-email-");
    // Sent and received messages are not edited without a question; received ones show no Bcc.
    // The failed message among them is neither offered at start nor asked about at exit.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[EMail]\r\nEditSentNReceived=0\r\nIncomingEMail_Bcc=0\r\nShowUnsentWarningOnStartup=0\r\n"
           "UnsentWarningOnStartup_Result=0\r\nShowUnsentWarningOnExit=0\r\nUnsentWarningOnExit_Result=1\r\n";
    ASSERT_TRUE(run.Start() && run.Close());
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The last one appended is the top line.
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Failed, "Failed to go", false));
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Sent, "Sent away", false));
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::ReceivedHtml, "Html news", false));
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Received, "Unread plain", true));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAIL_LINES", run.display, run.window);

    // Lines 1 to 4: received (down arrow, blue), received HTML (its orange corner), sent (green
    // arrow), failed (red cross).
    EXPECT_TRUE(IconHasColour(run, 1, 0x1E50C8)) << "received";
    EXPECT_FALSE(IconHasColour(run, 1, 0xF08214)) << "a plain body has no HTML corner";
    EXPECT_TRUE(IconHasColour(run, 2, 0xF08214)) << "received HTML";
    EXPECT_TRUE(IconHasColour(run, 3, 0x148C28)) << "sent";
    EXPECT_TRUE(IconHasColour(run, 4, 0xC81414)) << "failed";

    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // A click on the unread message makes it current: it is read from then on.
    EXPECT_TRUE(RunXDo(at(kIconX, LineY(1)) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAIL_CLICKED", run.display, run.window);

    // Ctrl+F3 goes into the workspace: the message is edited there, its fields shown. A key typed
    // there asks first; No keeps the text.
    const Window main = run.window;
    EXPECT_TRUE(RunXDo("key ctrl+F3"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAIL_OPENED", run.display, run.window);
    EXPECT_TRUE(RunXDo("type q"));
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "a key in a received message asks before it edits";
    SaveWindowShot("KV_SHOT_EMAIL_QUESTION", question);
    // No, the right of the two buttons under the text.
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, question, &box);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(question) + " " + std::to_string(box.width * 59 / 100) +
                       " " + std::to_string(box.height * 70 / 100) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_EMAIL_AFTER", run.display, main);

    // The sent message's menu opens on a right click (a look at its message commands).
    EXPECT_TRUE(RunXDo(at(70, LineY(3)) + " click 3"));
    WaitForQuiet(run.pid);
    const std::vector<Window> popups = OpenPopups(run.display, run.pid);
    EXPECT_FALSE(popups.empty()) << "the right click opens the e-mail's menu";
    for (Window menu : popups)
        SaveWindowShot("KV_SHOT_EMAIL_MENU", menu);
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet(run.pid);

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    bool read = false;
    std::string message;
    ASSERT_TRUE(ReadEMailState(file, "Unread", read, message));
    EXPECT_TRUE(read) << "the click ended the bold";
    EXPECT_EQ(message, "Unread plain body") << "No swallowed the key";
}
