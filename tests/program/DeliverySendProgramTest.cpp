// A note dropped on a delivery in the running program, by real X input, with "Send items dropped
// into Delivery" on: Yes sends it as an e-mail through a real SMTP server (aiosmtpd), and the
// e-mail is filed into the delivery's "Sent Items".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "DeliveryProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/SmtpServer.h"

using namespace program_test;

namespace {

// The option on and one account sending through the server, in the settings file of the first run.
void PrepareSettings(const std::filesystem::path& folder, uint16_t port)
{
    const std::filesystem::path path = folder / "KV.INI";
    std::string ini;
    if (std::ifstream file{path, std::ios::binary})
        ini.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const std::string key = "SendDroppedIntoDelivery=1\r\n";
    const size_t section = ini.find("[EMail]\r\n");
    if (section != std::string::npos)
        ini.insert(section + 9, key);
    else
        ini += (ini.empty() || ini.back() == '\n' ? "" : "\r\n") + std::string("[EMail]\r\n") + key;
    ini += "[MailAccounts]\r\nDefault=Out\r\nAccount0=Out\r\n[MailAccount_Out]\r\nSMTPServer=127.0.0.1\r\nSMTPPort=" +
           std::to_string(port) + "\r\nUserAddress=me@example.org\r\nUserName=Me\r\nTimeout=20000\r\n";
    std::ofstream(path, std::ios::binary) << ini;
}

} // namespace

TEST(ProgramDeliverySend, YesSendsTheDroppedNoteAndFilesItInSentItems)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CSmtpServer server;
    ASSERT_TRUE(server.Start({})) << "aiosmtpd did not start";
    CProgramSession run("kv-deliverysend-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The selector's lines: the root, Plan, Ann Lee.
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    ASSERT_TRUE(AppendDeliveryToFile(file, "Ann Lee", "ann@example.org"));
    ASSERT_TRUE(AppendNoteToFile(file, "Plan", "meet at noon"));
    PrepareSettings(run.folders.Data(), server.Port());
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    const int fromY = 100, toX = 120, toY = 119;
    EXPECT_TRUE(RunXDo(at(60, fromY)));
    EXPECT_TRUE(RunXDo("mousedown 1"));
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(RunXDo(at(60 + (toX - 60) * step / 6, fromY + (toY - fromY) * step / 6)));
    EXPECT_TRUE(RunXDo(at(toX + 1, toY)));
    EXPECT_TRUE(RunXDo("mouseup 1"));

    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question to send came";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DELIVERY_SEND_QUESTION", question);
    // Yes, the left of the two buttons at the bottom right (No is preselected).
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, question, &box);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(question) + " " + std::to_string(box.width - 150) + " " +
                       std::to_string(box.height * 72 / 100) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(10)));

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.MessageCount() < 1 && std::chrono::steady_clock::now() < end)
        Pause(50);
    ASSERT_EQ(server.MessageCount(), 1) << "the message did not reach the server";
    WaitForQuiet(run.pid);
    XSync(run.display, False);
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u) << "nothing more was asked";
    SaveWindowShot("KV_SHOT_DELIVERY_SENT", run.window);
    const std::string wire = server.Message(1);
    EXPECT_NE(wire.find("Subject: Plan"), std::string::npos) << wire;
    EXPECT_NE(wire.find("meet at noon"), std::string::npos) << wire;
    EXPECT_NE(wire.find("ann@example.org"), std::string::npos) << wire;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string sent, top;
    ASSERT_TRUE(ReadDeliverySentItems(file, "Ann Lee", sent));
    EXPECT_EQ(sent, "Plan1;") << "the sent e-mail lies in the delivery's Sent Items";
    ASSERT_TRUE(ReadTopLevelCaptions(file, top));
    EXPECT_EQ(top.find("Plan;"), std::string::npos) << "the dropped note moved into the e-mail: " << top;
}
