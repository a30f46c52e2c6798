// The news pages of the running program's Options dialog by real X input: a news account added
// through the account dialog, the program made the desktop's news reader from the accounts page,
// the settings saved; then "xdg-open news:..." handed to the running program, which asks to
// subscribe to the newsgroup it does not have.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NewsProgramFiles.h"
#include "ProgramDriver.h"
#include "support/PrivateDesktop.h"

using namespace program_test;

namespace {

const char* const kSettings = "[Misc]\r\nCurrentComplexityLevel=4\r\nShowBasics=0\r\nTOTD=0\r\nDontAskMeAgain=4294967292\r\n";

class CScopedDesktopFolders : public CPrivateDesktop
{
public:
    explicit CScopedDesktopFolders(const CProgramFolders& folders)
        : CPrivateDesktop(folders.Base(), folders.Config(), folders.Runtime())
    {
    }
    std::filesystem::path DesktopFile() const { return Applications() / "korvane-news.desktop"; }
};

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

pid_t StartOpener(const CProgramFolders& folders, const std::string& link)
{
    const int errorPipe = folders.errors.NewPipe();
    std::string argument = link;
    char opener[] = "xdg-open";
    char* argv[] = {opener, argument.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        if (errorPipe >= 0)
            dup2(errorPipe, STDERR_FILENO);
        execvp(opener, argv);
        _exit(127);
    }
    if (errorPipe >= 0)
        close(errorPipe);
    return pid;
}

Window OpenOptions(CProgramSession& run)
{
    if (!RunXDo("windowactivate --sync " + std::to_string(run.window)))
        return 0;
    MenuKeys(run, {"alt+t", "o"});
    return run.WaitFor("Options");
}

} // namespace

TEST(ProgramNewsUrl, AnAccountAndTheNewsReaderSetOnThePagesThenANewsLinkReachesTheRunningProgram)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-newsurl-");
    CScopedDesktopFolders desktop(run.folders);
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << kSettings;
    const std::string query = "xdg-mime query default x-scheme-handler/nntp 2>/dev/null";
    ASSERT_EQ(Output(query), "") << "no news program to begin with";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    Window options = OpenOptions(run);
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    // "n" selects the Newsgroups group, Right opens it, Down its first page: the accounts page.
    ASSERT_TRUE(RunXDo("key --delay 150 n Right Down"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_OPTIONS", options);
    ASSERT_TRUE(RunXDo("key alt+a"));
    Window account = run.WaitFor("News Account");
    ASSERT_NE(account, 0u) << "Add opened no account dialog";
    // Account name, then past name, address, reply address and connection to the server.
    ASSERT_TRUE(RunXDo("type --delay 20 'Home'") && RunXDo("key Tab") && RunXDo("type --delay 20 'Ann Lee'") &&
                RunXDo("key Tab Tab Tab Tab") && RunXDo("type --delay 20 'news.home.example'"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_ACCOUNT", account);
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, account, std::chrono::seconds(20))) << "OK kept the dialog open";
    WaitForQuiet(run.pid);
    // "Use Korvane as default News program": its mnemonic is the second "p" of the page.
    ASSERT_TRUE(RunXDo("key alt+p alt+p space"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_ACCOUNTS_PAGE", options);
    ASSERT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(20)));
    WaitForQuiet(run.pid);

    const std::string ini = ReadText(run.folders.Data() / "KV.INI");
    EXPECT_NE(ini.find("[NewsAccount0]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("NNTPServer=<news.home.example>"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AccountName=<Home>"), std::string::npos) << ini;
    ASSERT_TRUE(WaitForState([&] { return Output(query) == "korvane-news.desktop"; }))
        << "the page did not make the program the news reader";
    EXPECT_EQ(Output("xdg-mime query default x-scheme-handler/news 2>/dev/null"), "korvane-news.desktop");
    EXPECT_EQ(Output("desktop-file-validate '" + desktop.DesktopFile().string() + "' 2>&1; echo $?"), "0");

    // The other news pages follow the accounts page in the tree; Cancel leaves them.
    options = OpenOptions(run);
    ASSERT_NE(options, 0u);
    for (const char* shot : {"KV_SHOT_NEWS_RECEIVING", "KV_SHOT_NEWS_POSTING", "KV_SHOT_NEWS_REPLYING"}) {
        ASSERT_TRUE(RunXDo("key Down"));
        WaitForQuiet(run.pid);
        SaveWindowShot(shot, options);
    }
    ASSERT_TRUE(RunXDo("key Escape"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, options, std::chrono::seconds(20)));
    WaitForQuiet(run.pid);

    // The server's list of groups, as a download leaves it.
    ASSERT_FALSE(WriteNewsgroupsList(run.folders.Data().string(), "news.home.example", 50).empty());
    // The desktop hands the link to a second start, which passes it to the running program.
    const pid_t handOff = StartOpener(run.folders, "news:alt.kv.0001");
    ASSERT_GT(handOff, 0);
    int status = 0;
    ASSERT_TRUE(WaitForExit(handOff, status, std::chrono::seconds(60))) << "the hand-off did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "opener status " << status;
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "the running program asked nothing for the link";
    SaveWindowShot("KV_SHOT_NEWS_URL_QUESTION", question);
    // OK: the subscription dialog finds the link's group; Subscribe-> and OK make its newsgroup.
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, question, std::chrono::seconds(20)));
    const Window chooser = run.WaitFor("Choose Newsgroup(s) To Subscribe To...");
    ASSERT_NE(chooser, 0u) << "OK opened no subscription dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_NEWS_URL_CHOOSER", chooser);
    ASSERT_TRUE(RunXDo("key Tab Tab Home"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key alt+s"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key alt+o"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, chooser, std::chrono::seconds(20))) << "OK kept the dialog open";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CSavedNewsgroup> groups;
    ASSERT_TRUE(ReadTopNewsgroups((run.folders.Data() / "Overview.kvb").string(), groups));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].group, "alt.kv.0001");
    EXPECT_EQ(groups[0].account, "Home");
}
