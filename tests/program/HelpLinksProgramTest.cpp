// The links to help that the program shows lead to pages that are there and speak of what they
// were opened from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

// The local path of a "file://" address, its escapes undone and its section left out.
std::string PathOfAddress(const std::string& address)
{
    const std::string prefix = "file://";
    if (address.rfind(prefix, 0) != 0)
        return std::string();
    const std::string escaped = address.substr(prefix.size(), address.find('#') - prefix.size());
    std::string path;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            path += static_cast<char>(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += escaped[i];
        }
    }
    return path;
}

} // namespace

TEST(ProgramHelpLinks, TheStartupGuidesDetailedHelpOpensAPageAboutTheConcepts)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-helplinks-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nShowBasics=0\r\n";
    std::unique_ptr<CRecordingOpener> opener = std::make_unique<CRecordingOpener>(run.folders);
    const std::filesystem::path record = opener->Record();
    const bool started = run.Start();
    opener.reset();
    ASSERT_TRUE(started) << "the main window did not appear";
    WaitForQuiet();

    // Help | Startup Guide, then its "Get more detailed help ..." by its key.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 650 600 key alt+h"));
    EXPECT_TRUE(RunXDo("key g"));
    const Window guide = run.WaitFor("Startup Guide");
    ASSERT_NE(guide, 0u) << "Help | Startup Guide opened no guide";
    SaveWindowShot("KV_SHOT_GUIDE", guide);
    EXPECT_TRUE(RunXDo("key alt+h"));
    WaitForState([&] { return !ReadText(record).empty(); }, std::chrono::seconds(10));
    const std::string opened = ReadText(record);
    ASSERT_FALSE(opened.empty()) << "the link opened nothing";
    const std::string address = opened.substr(0, opened.find('\n'));
    const std::string page = PathOfAddress(address);
    ASSERT_FALSE(page.empty()) << address;
    ASSERT_TRUE(std::filesystem::exists(page)) << "the link leads to a page that is not there: " << address;
    const std::string text = ReadText(page);
    EXPECT_EQ(text.find("No help page yet"), std::string::npos) << address;
    EXPECT_NE(text.find("selector"), std::string::npos) << "the page does not speak of the selector: " << address;
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}
