// A note dragged from the selector onto a delivery in the running program, by real X input,
// with "Send items dropped into Delivery" on: the program asks to send it, and No moves the note
// into the delivery.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "DeliveryProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// Turns the option on in the settings file the first run wrote.
void SendItemsDroppedIntoDeliveries(const std::filesystem::path& folder)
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
    std::ofstream(path, std::ios::binary) << ini;
}

} // namespace

TEST(ProgramDeliveryDrop, ANoteDroppedOnADeliveryAsksToSendAndNoMovesItIn)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-deliverydrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    // The selector's lines: the root, Plan, Ann Lee.
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    ASSERT_TRUE(AppendDeliveryToFile(file, "Ann Lee", "ann@example.org"));
    ASSERT_TRUE(AppendNoteToFile(file, "Plan", "meet at noon"));
    SendItemsDroppedIntoDeliveries(run.folders.Data());
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    SaveWindowShot("KV_SHOT_DELIVERY_START", run.window);

    // Plan's line dragged in small steps onto the middle of the delivery's line.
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
    SaveWindowShot("KV_SHOT_DELIVERY_QUESTION", question);
    // No, the right of the two buttons at the bottom right.
    XWindowAttributes box{};
    XGetWindowAttributes(run.display, question, &box);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(question) + " " + std::to_string(box.width - 60) + " " +
                       std::to_string(box.height * 72 / 100) + " click 1"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_DELIVERY_DROPPED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::string inside, top;
    ASSERT_TRUE(ReadDeliveryChildren(file, "Ann Lee", inside));
    EXPECT_EQ(inside, "Plan;") << "No moves the note into the delivery";
    ASSERT_TRUE(ReadTopLevelCaptions(file, top));
    EXPECT_EQ(top.find("Plan;"), std::string::npos) << top;
}
