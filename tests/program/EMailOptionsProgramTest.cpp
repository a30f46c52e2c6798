// The e-mail pages of the running program's Options dialog: each opened from Tools | Options,
// one value changed by real keys, OK, and the value found in the settings file written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProgramDriver.h"

using namespace program_test;

namespace {

struct CPageCase {
    int page;
    const char* name;
    // xdotool words sent once the page is up (the tree has the keys).
    std::string keys;
    // Lines the settings file holds after OK.
    std::vector<std::string> expected;
};

class EMailOptionsProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    }
    static void Shot(const std::string& name)
    {
        if (const char* folder = std::getenv("KV_SHOT_DIR"))
            std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
    }
    // Runs the program once on a settings file that opens the Options dialog at the page.
    void RunPage(const CPageCase& c)
    {
        SCOPED_TRACE(c.name);
        CProgramSession run{"kv-mailopts-"};
        ASSERT_NE(run.display, nullptr);
        std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
            << "[Misc]\r\nCurrentComplexityLevel=4\r\nLastOptionPropSheet=" << c.page << "\r\n";
        ASSERT_TRUE(run.Start()) << "the main window did not appear";
        WaitForQuiet(run.pid);
        EXPECT_TRUE(XDo("mousemove --window " + std::to_string(run.window) +
                        " 400 300 click 1 sleep 0.5 key alt+t sleep 0.8 key o"));
        const Window options = run.WaitFor("Options");
        ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
        WaitForQuiet(run.pid);
        EXPECT_TRUE(XDo("mousemove --window " + std::to_string(options) + " 20 20 " + c.keys));
        WaitForQuiet(run.pid);
        Shot(std::string("mailopts-") + c.name);
        EXPECT_TRUE(XDo("key alt+o"));
        EXPECT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10))) << "OK closed the dialog";
        WaitForQuiet(run.pid);
        const std::string ini = ReadText(run.folders.Data() / "KV.INI");
        EXPECT_TRUE(run.Close());
        for (const std::string& line : c.expected)
            EXPECT_NE(ini.find("\n" + line + "\r\n"), std::string::npos) << line << "\n" << ini;
        lastData = run.folders.Data();
    }
    std::filesystem::path lastData;
};

TEST_F(EMailOptionsProgramTest, EachPageStoresAValueChangedByKeys)
{
    const CPageCase cases[] = {
        {34, "general", "key --delay 300 Tab Tab space", {"CtrlEnterEmailSending=1"}},
        {31, "receiving", "key --delay 300 alt+p", {"PlayEMailSound=0"}},
        {32, "sending", "key --delay 300 alt+8", {"Enable8bit=1"}},
        {33, "replying", "key --delay 300 Tab Tab space", {"UseDefAccountForNewMessages=1"}},
        {36, "greetings", "key --delay 300 Tab type --delay 60 Hello", {"TextBeforeReply=<Hello>"}},
        {35, "deliveries", "key --delay 300 alt+s", {"SendDroppedIntoDelivery=1"}},
        {37, "format", "key --delay 300 Tab space", {"NewEMail_Subject=0"}},
        // The list selects its first line when it takes the keys; Down selects From, whose Up moves it first.
        {38, "grid", "key --delay 300 Tab Down Tab space", {"EMailGridHeader=<+From|+Subject|+To|-Cc|-Bcc|-Reply To|+Time|+Sent>"}},
        {39, "undeliverable", "key --delay 300 alt+c", {"UEC_Usage=1"}},
    };
    for (const CPageCase& c : cases)
        RunPage(c);
}

TEST_F(EMailOptionsProgramTest, LocalMailMakesTheFileItsPathNames)
{
    const std::filesystem::path shared = std::filesystem::temp_directory_path() / ("kv-mailopts-" + std::to_string(getpid()));
    std::filesystem::create_directories(shared);
    const std::string typed = (shared / "team").string();
    RunPage({46, "localmail", "key --delay 300 Tab space Tab Tab type --delay 40 " + typed,
             {"CheckEMail=1", "EMailStack=<" + typed + ".kvb>"}});
    EXPECT_TRUE(std::filesystem::exists(typed + ".kvb")) << "the local mail file was made";
    std::filesystem::remove_all(shared);
}

} // namespace
