// A Web Page item of the running program, driven by real X input against a loopback HTTP server:
// an address typed into its address box, Back and Forward, Make Available Offline, and the page
// shown from its copy once the server has gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"
#include "support/LoopbackServer.h"

using namespace program_test;

namespace {

// A 2 x 2 PNG picture, red.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0xF0, 0x1F, 0x88, 0x61, 0x00, 0x00, 0x1E, 0xF2, 0x02,
    0xFE, 0x7C, 0x0B, 0x89, 0xDD, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Where the view's controls lie in the main window (the item window fills the workspace).
constexpr int kButtonsY = 87, kBackX = 290, kForwardX = 336;
constexpr int kOfflineX = 563, kOfflineY = 115, kAddressY = 146;

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// WebKitGTK under Xvfb as root: no compositing, no sandbox; for the program under test only.
void PrepareWebKitEnvironment()
{
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
}

} // namespace

TEST(ProgramWebPage, AddressHistoryAndOfflineCopy)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/one.html", "<html><head><title>One</title></head><body><h1>Page one</h1></body></html>");
    server.Write("/two.html", "<html><head><title>Two</title></head><body><h1>Page two</h1>"
                              "<img src=\"pic.png\" width=\"60\" height=\"60\"></body></html>");
    server.Write("/pic.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    const std::string one = server.Url("http", "/one.html");
    const std::string two = server.Url("http", "/two.html");

    PrepareWebKitEnvironment();
    CProgramSession run("kv-webpage-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendWebPageToFile(file, one, "Web"));
    ASSERT_TRUE(run.Start());
    WaitForQuiet(run.pid);
    auto at = [&](int x, int y) {
        return "mousemove --window " + std::to_string(run.window) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    // The item's window fills the workspace: its buttons in rows, then the address box.
    auto settle = [] {
        WaitForQuiet();
        Wait(2500);
    };

    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    settle();
    SaveWindowShot("KV_SHOT_WEB_OPEN", run.window);
    // An address typed into the box and entered.
    EXPECT_TRUE(RunXDo(at(600, kAddressY) + " click --repeat 3 1"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + two + "'"));
    EXPECT_TRUE(RunXDo("key Return"));
    settle();
    EXPECT_TRUE(RunXDo(at(kBackX, kButtonsY) + " click 1")); // Back: page one
    settle();
    SaveWindowShot("KV_SHOT_WEB_BACK", run.window);
    EXPECT_TRUE(RunXDo(at(kForwardX, kButtonsY) + " click 1")); // Forward: page two again
    settle();
    EXPECT_TRUE(RunXDo(at(kOfflineX, kOfflineY) + " click 1")); // Make Available Offline
    settle();
    SaveWindowShot("KV_SHOT_WEB_OFFLINE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CWebPageFacts facts;
    ASSERT_TRUE(ReadWebPage(file, "Web", facts));
    EXPECT_EQ(facts.history, (std::vector<std::string>{two, one}));
    ASSERT_EQ(facts.offline, (std::vector<std::string>{two}));
    EXPECT_NE(facts.offlineHtml[0].find("Page two"), std::string::npos);
    EXPECT_EQ(facts.offlinePictures[0], 1);

    // Without the server the page shows from its copy, with its picture.
    server.Stop();
    ASSERT_TRUE(run.Start());
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    settle();
    SaveWindowShot("KV_SHOT_WEB_FROM_COPY", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramWebPage, PageScriptsDoNotRunWithScriptsOff)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CLoopbackServer server;
    ASSERT_TRUE(server.Start("http"));
    server.Write("/one.html", "<html><head><title>One</title></head><body><h1>Page one</h1></body></html>");
    // Run, the script would rename the page and leave it for page one.
    server.Write("/script.html", "<html><head><title>Static</title></head><body><h1>Script page</h1>"
                                 "<script>document.title = 'Scripted'; location.replace('one.html');</script>"
                                 "</body></html>");
    const std::string page = server.Url("http", "/script.html");

    PrepareWebKitEnvironment();
    CProgramSession run("kv-webscript-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nAllowJScript=0\r\n";
    ASSERT_TRUE(AppendWebPageToFile(file, page, "Scripted page"));
    ASSERT_TRUE(run.Start());
    WaitForQuiet(run.pid);
    auto at = [&](int x, int y) {
        return "mousemove --window " + std::to_string(run.window) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    EXPECT_TRUE(RunXDo(at(60, 100) + " click 1"));
    WaitForQuiet();
    Wait(3000);
    SaveWindowShot("KV_SHOT_WEB_SCRIPT", run.window);
    // The copy is taken of the page still shown, under its own address and title.
    EXPECT_TRUE(RunXDo(at(kOfflineX, kOfflineY) + " click 1"));
    WaitForQuiet();
    Wait(1500);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CWebPageFacts facts;
    ASSERT_TRUE(ReadWebPage(file, "Scripted page", facts));
    ASSERT_EQ(facts.offline, (std::vector<std::string>{page}));
    EXPECT_NE(facts.offlineHtml[0].find("<title>Static</title>"), std::string::npos) << facts.offlineHtml[0];
}
