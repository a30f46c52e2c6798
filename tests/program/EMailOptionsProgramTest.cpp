// The e-mail pages of the running program's Options dialog: each opened from Tools | Options,
// one value changed by real keys, OK, and the value found in the settings file written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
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
    // Anything else to look at once the program has ended: its settings folder.
    std::function<void(const std::filesystem::path& config)> check = nullptr;
};

class EMailOptionsProgramTest : public testing::Test
{
protected:
    // The desktop's applications folder of the programs started is the test's own.
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        char folder[] = "/tmp/kv-mailopts-xdg-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        desktopData = folder;
        for (const char* name : kDesktopNames)
            if (const char* old = std::getenv(name))
                saved.emplace_back(name, old);
        setenv("XDG_DATA_HOME", folder, 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");
    }
    void TearDown() override
    {
        for (const char* name : kDesktopNames)
            unsetenv(name);
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(desktopData);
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
            << "[Misc]\r\nCurrentComplexityLevel=4\r\nLastOptionPropSheet=" << c.page
            << "\r\n[EMail]\r\nAskForDefaultMailProgram=0\r\n";
        ASSERT_TRUE(run.Start()) << "the main window did not appear";
        WaitForQuiet(run.pid);
        EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1"));
        EXPECT_TRUE(MenuKeys(run, {"alt+t", "o"}));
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
        if (c.check)
            c.check(run.folders.Config());
    }

    static constexpr const char* kDesktopNames[] = {"XDG_DATA_HOME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};
    std::filesystem::path desktopData;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(EMailOptionsProgramTest, EachPageStoresAValueChangedByKeys)
{
    const CPageCase cases[] = {
        // The default-program box first, then Ctrl+Enter sending.
        {34, "general", "key --delay 300 Tab Tab space Tab space", {"CtrlEnterEmailSending=1"},
         [this](const std::filesystem::path& config) {
             EXPECT_TRUE(std::filesystem::exists(desktopData / "applications" / "korvane-mailto.desktop"));
             EXPECT_NE(ReadText(config / "mimeapps.list").find("x-scheme-handler/mailto=korvane-mailto.desktop"),
                       std::string::npos)
                 << ReadText(config / "mimeapps.list");
         }},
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
