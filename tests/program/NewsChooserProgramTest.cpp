// New Newsgroup in the running program, by real X input: the chooser over a list of 5,000
// newsgroups, "comp." typed into its find field, three groups subscribed and OK; the new
// newsgroup items land in the data file with their account and descriptions, and "Get Bodies"
// ticked in the first one's window reaches its item. Without a list the chooser offers to
// download it from the server (a real inn2) and shows what came.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NewsProgramFiles.h"
#include "ProgramDriver.h"
#include "support/InnServer.h"
#include "support/RequiredTool.h"

using namespace program_test;

// The list of groups is put on disk beforehand, so no server is needed here. One group is picked
// by typing its name and two by a range selection; after the close the saved items must carry the
// right account, description and "Get Bodies" state.
TEST(ProgramNewsChooser, NewNewsgroupSubscribesToGroupsFoundByTheirPrefix)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newschooser-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    {
        // The whole menus (the Insert menu's E-Mail / News entries are of level 2).
        std::ofstream ini(run.folders.Data() / "KV.INI", std::ios::binary);
        // Accounts are counted from 0, so "Accounts=1" goes with the section NewsAccount0. The
        // server's name must match the one given to WriteNewsgroupsList below, because the program
        // looks for a list by its server.
        ini << "[Misc]\r\nCurrentComplexityLevel=4\r\n[News]\r\nAccounts=1\r\nPlaySound=0\r\n[NewsAccount0]\r\nAccountName=Work\r\n"
               "NNTPServer=news.kvtest.example\r\nPort=119\r\nEMailAddress=kv@kvtest.example\r\n";
    }
    // An empty result means that the list was not written; without it the program would ask about
    // a download instead of opening the chooser.
    ASSERT_FALSE(WriteNewsgroupsList(run.folders.Data().string(), "news.kvtest.example", 5000).empty());

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window)));
    // The menu is walked in two calls so that its picture can be taken while it is open; the "n"
    // below then picks the entry from it.
    ASSERT_TRUE(MenuKeys(run, {"alt+i", "e"}, true));
    SaveWindowShot("KV_SHOT_NEWS_CHOOSER_MENU", OpenPopups(run.display, run.pid).back());
    ASSERT_TRUE(MenuKeys(run, {"n"}));
    const Window chooser = run.WaitFor("Choose Newsgroup(s) To Subscribe To...");
    ASSERT_NE(chooser, 0u) << "no chooser";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_CHOOSER_OPEN", chooser);

    // The find field has the focus: the list keeps the comp. groups (every fifth).
    EXPECT_TRUE(RunXDo("type --delay 30 ' comp.'"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_CHOOSER_FIND", chooser);
    // In the list, typing a name's beginning selects it.
    EXPECT_TRUE(RunXDo("key Tab Tab"));
    EXPECT_TRUE(RunXDo("type --delay 30 comp.kv.0015"));
    WaitForQuiet(run.pid);
    // Alt+S subscribes to what is selected in the list, here comp.kv.0015 alone.
    EXPECT_TRUE(RunXDo("key alt+s"));
    WaitForQuiet(run.pid);
    // The first two lines of the filtered list. As only every fifth group is a comp. one, these
    // are comp.kv.0000 and comp.kv.0005, which makes three groups with the one above.
    EXPECT_TRUE(RunXDo("key Home shift+Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+s"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_CHOOSER_CHOSEN", chooser);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10))) << "OK did not close it";
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWS_CHOOSER_ITEMS", run.display, run.window);

    // The first new newsgroup's window: its header's "Get Bodies" ticked.
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    // The line right below the root in the selector. It holds comp.kv.0000, the one group expected
    // to have its bodies switched on further down.
    EXPECT_TRUE(RunXDo(at(100, 99) + " click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo(at(291, 218) + " click 1"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_NEWS_CHOOSER_VIEW", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CSavedNewsgroup> groups;
    ASSERT_TRUE(ReadTopNewsgroups(file, groups));
    ASSERT_EQ(groups.size(), 3u);
    std::vector<std::string> names;
    for (const CSavedNewsgroup& group : groups) {
        EXPECT_EQ(group.account, "Work");
        // The description repeats the last four characters of the name: comp.kv.0015 has "Group
        // 0015".
        EXPECT_EQ(group.description, "Group " + group.group.substr(group.group.size() - 4));
        // The tick must reach the item whose window was open and leave the other two at 0.
        EXPECT_EQ(group.getBodies, group.group == "comp.kv.0000" ? 1 : 0) << group.group;
        names.push_back(group.group);
    }
    // Sorted because the order of the items in the file is not what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"comp.kv.0000", "comp.kv.0005", "comp.kv.0015"}));
}

// The account points at a local server and no list is written for it, so New Newsgroup has to ask
// first. Agreeing fetches the list, and the descriptions in the saved items show that they came
// over the connection along with the names.
TEST(ProgramNewsChooser, AMissingListIsDownloadedFromTheServerWhenTheUserAgrees)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
    CInnServer inn;
    ASSERT_TRUE(inn.Start({{"kv.list.alpha", 1, "The first group", true}, {"kv.list.beta", 1, "The second group", true},
                           {"kv.other", 1, "Another group", true}}))
        << inn.Error();
    // The port is known only once the server listens, so the settings that name it are written
    // afterwards; 0 means that listening failed.
    const uint16_t port = inn.Listen(CInnServer::Open);
    ASSERT_NE(port, 0) << inn.Error();
    CProgramSession run("kv-newslist-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    {
        std::ofstream ini(run.folders.Data() / "KV.INI", std::ios::binary);
        ini << "[Misc]\r\nCurrentComplexityLevel=4\r\n[News]\r\nAccounts=1\r\nPlaySound=0\r\n[NewsAccount0]\r\n"
               "AccountName=Work\r\nNNTPServer=127.0.0.1\r\nPort="
            << port << "\r\nEMailAddress=kv@kvtest.example\r\n";
    }
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window)));
    ASSERT_TRUE(MenuKeys(run, {"alt+i", "e"}, true));
    ASSERT_TRUE(MenuKeys(run, {"n"}));
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question about the missing list";
    SaveWindowShot("KV_SHOT_NEWS_LIST_QUESTION", question);
    // Return takes the question's default button, which agrees to the download.
    ASSERT_TRUE(RunXDo("key Return"));
    const Window chooser = run.WaitFor("Choose Newsgroup(s) To Subscribe To...");
    ASSERT_NE(chooser, 0u) << "no chooser after the download";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_LIST_CHOOSER", chooser);
    // Leaves kv.list.alpha and kv.list.beta in the list and drops kv.other, so that selecting
    // everything below cannot subscribe to it.
    EXPECT_TRUE(RunXDo("type --delay 30 kv.list"));
    WaitForQuiet(run.pid);
    // Two Tabs lead from the find field to the list; Home and Shift+End then select it from the
    // first line to the last.
    EXPECT_TRUE(RunXDo("key Tab Tab Home shift+End"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+s"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10))) << "OK did not close it";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CSavedNewsgroup> groups;
    ASSERT_TRUE(ReadTopNewsgroups(file, groups));
    std::vector<std::string> names;
    for (const CSavedNewsgroup& group : groups) names.push_back(group.group + ": " + group.description);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kv.list.alpha: The first group", "kv.list.beta: The second group"}));
    // The downloaded list stays in the data folder under the server's name, so a later chooser can
    // find it there.
    EXPECT_TRUE(std::filesystem::exists(run.folders.Data() / "127.0.0.1.gps")) << "the list was not kept";
}

// Without a news account, New Newsgroup offers to make one: the account is made in its dialog
// from the keyboard, on a server port above 32767 typed into its advanced settings, and the
// chooser then lists the groups that server (a real inn2 on that port) sent.
TEST(ProgramNewsChooser, ANewsAccountOnAPortAbove32767IsMadeFromTheMenusAndItsServerAnswers)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
    CInnServer inn;
    // Has to be set before the server starts and listens, as the test is about a port in the upper
    // half of the range.
    inn.highPorts = true;
    ASSERT_TRUE(inn.Start({{"kv.high.alpha", 1, "On a high port", true}, {"kv.other", 1, "Another group", true}}))
        << inn.Error();
    const uint16_t port = inn.Listen(CInnServer::Open);
    // 32767 is the largest signed 16-bit number. A port such as 40000 kept in that type would turn
    // into -25536, so any step from the port box to the connection that narrows it would show up
    // here.
    ASSERT_GT(port, 32767) << inn.Error();
    CProgramSession run("kv-newshighport-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the data folder";
    // Neither an account count nor an account section is written, and that is what makes the
    // program offer to create an account.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[News]\r\nPlaySound=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("windowactivate --sync " + std::to_string(run.window)));
    ASSERT_TRUE(MenuKeys(run, {"alt+i", "e"}, true));
    ASSERT_TRUE(MenuKeys(run, {"n"}));
    const Window offer = WaitForMessageBox(run);
    ASSERT_NE(offer, 0u) << "no offer to make a news account";
    // The focus is set explicitly, so that Return reaches the message box and not the main window
    // behind it.
    ASSERT_TRUE(RunXDo("windowfocus --sync " + std::to_string(offer) + " key Return"));

    const Window options = run.WaitFor("Options");
    ASSERT_NE(options, 0u) << "the news accounts page did not open";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_HIGH_OPTIONS", options);
    // "Add..." beside the list of accounts.
    ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(options) + " 628 173 click 1"));
    const Window account = run.WaitFor("News Account");
    ASSERT_NE(account, 0u) << "Add did not open the account dialog";
    WaitForQuiet(run.pid);
    // The dialog opens with the focus in its first box; Tab then leads on to the person's name and
    // the e-mail address.
    ASSERT_TRUE(RunXDo("type --delay 20 Work"));
    ASSERT_TRUE(RunXDo("key Tab"));
    ASSERT_TRUE(RunXDo("type --delay 20 'Kv Tester'"));
    ASSERT_TRUE(RunXDo("key Tab"));
    ASSERT_TRUE(RunXDo("type --delay 20 kv@kvtest.example"));
    // The server's address, below the connection choice.
    ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(account) + " 390 332 click 1"));
    ASSERT_TRUE(RunXDo("type --delay 20 127.0.0.1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_HIGH_ACCOUNT", account);
    ASSERT_TRUE(RunXDo("key alt+d"));
    const Window advanced = run.WaitFor("News Account advanced options");
    ASSERT_NE(advanced, 0u) << "no advanced settings";
    WaitForQuiet(run.pid);
    // Selects what the port box already holds, so that the typed number replaces it instead of
    // being added to it.
    ASSERT_TRUE(RunXDo("key ctrl+a"));
    ASSERT_TRUE(RunXDo("type --delay 20 " + std::to_string(port)));
    SaveWindowShot("KV_SHOT_NEWS_HIGH_PORT", advanced);
    ASSERT_TRUE(RunXDo("key Return"));
    // The box closes only if it accepts the number, so a dialog still open after ten seconds
    // counts as a refused port.
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, advanced, std::chrono::seconds(10)))
        << "the port box refused " << port;
    // The dialogs are nested and closed from the inside out: advanced settings, account, Options.
    // Each must be gone before the next key or click, which would otherwise go to the wrong one.
    ASSERT_TRUE(RunXDo("windowfocus --sync " + std::to_string(account) + " key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, account, std::chrono::seconds(10))) << "the account was not taken";
    WaitForQuiet(run.pid);
    // The Options' OK, at its bottom right.
    ASSERT_TRUE(RunXDo("mousemove --window " + std::to_string(options) + " 842 549 click 1"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(10)));

    // The chooser has no list yet: it is fetched from the server on the high port.
    const Window question = WaitForMessageBox(run);
    // This is a second message box, after the offer of an account: the new account exists now, but
    // no list for its server.
    ASSERT_NE(question, 0u) << "no question about the missing list";
    ASSERT_TRUE(RunXDo("windowfocus --sync " + std::to_string(question) + " key Return"));
    const Window chooser = run.WaitFor("Choose Newsgroup(s) To Subscribe To...");
    ASSERT_NE(chooser, 0u) << "no chooser after the download";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_HIGH_CHOOSER", chooser);
    EXPECT_TRUE(RunXDo("type --delay 30 kv.high"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Tab Tab Home shift+End"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+s"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(10))) << "OK did not close it";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    // Matching through the line's end makes sure that the whole number was stored; a value with
    // further digits after it would not pass.
    EXPECT_NE(ini.find("Port=" + std::to_string(port) + "\r\n"), std::string::npos) << "the port was not kept";
    std::vector<CSavedNewsgroup> groups;
    ASSERT_TRUE(ReadTopNewsgroups(file, groups));
    std::vector<std::string> names;
    for (const CSavedNewsgroup& group : groups) names.push_back(group.group + ": " + group.description);
    // Needs no sorting, since "kv.high" leaves a single group; kv.other must not appear. Its
    // description can only have come from the server on the high port.
    EXPECT_EQ(names, (std::vector<std::string>{"kv.high.alpha: On a high port"}));
}
