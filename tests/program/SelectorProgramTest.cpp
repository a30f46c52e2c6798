// The running program's selector painted in the colours of the settings' colour set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ProgramSelector, TheColourSetOfTheSettingsPaintsTheSelectorAndIsKept)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-selectorcolours-");
    // Palette index 12 is blue, 9 red.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Shooter]\r\nShowShooter=0\r\n[ColorSet]\r\nSelector Background=12\r\nSelector Text=9\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    // A second line, not current, shows the text colour.
    ASSERT_TRUE(AppendTopicToFile((run.folders.Data() / "Overview.kvb").string(), "Plan", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    SaveWindowPicture("KV_SHOT_COLOURS", run.display, run.window);

    // The selector fills the left of the main window below the bars.
    const int blue = CountPixels(run.display, run.window, 4, 120, 120, 300, 0x0000FF);
    const int red = CountPixels(run.display, run.window, 4, 60, 200, 400, 0xFF0000, 60);
    EXPECT_GT(blue, 120 * 300 / 2) << "Selector Background";
    EXPECT_GT(red, 5) << "the caption of Plan in Selector Text";

    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("Selector Background=12\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Selector Text=9\r\n"), std::string::npos);
}
