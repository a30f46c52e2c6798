// "Remove Undeliverable Recipients" from a group delivery's context menu in the running program,
// by real X input: the question lists the address the returned-mail topic names, and Yes takes
// it out of the mailing list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DeliveryProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

TEST(ProgramGroupDelivery, RemovingUndeliverableRecipientsAsksWithTheAddressesAndYesRemovesThem)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-groupdel-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The selector's lines: the root, Team, Undeliverable E-Mails.
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    ASSERT_TRUE(AppendTopicToFile(file, "Undeliverable E-Mails", {{"gone@example.org", ""}}));
    ASSERT_TRUE(AppendGroupDeliveryToFile(file, "Team", "good@example.org; gone@example.org"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    EXPECT_TRUE(XDoUntilPopup(run, at(60, 100) + " click 3"));
    const std::vector<Window> popups = OpenPopups(run.display, run.pid);
    ASSERT_FALSE(popups.empty()) << "the context menu did not open";
    SaveWindowShot("KV_SHOT_GROUP_MENU", popups.back());
    // The entry stands above the last one of the menu.
    EXPECT_TRUE(RunXDo("key Up"));
    EXPECT_TRUE(RunXDo("key Up"));
    EXPECT_TRUE(RunXDo("key Return"));

    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question came";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_GROUP_QUESTION", question);
    // Yes, the left of the two buttons at the bottom right.
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, question, &box);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(question) + " " + std::to_string(box.width - 170) + " " +
                       std::to_string(box.height * 76 / 100) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string recipients;
    ASSERT_TRUE(ReadGroupRecipients(file, "Team", recipients));
    EXPECT_EQ(recipients.find("gone@example.org"), std::string::npos) << recipients;
    EXPECT_NE(recipients.find("good@example.org"), std::string::npos) << recipients;
}
