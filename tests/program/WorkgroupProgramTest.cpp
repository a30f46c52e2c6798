// Workgroup synchronisation set up from the running program's menu by real X input: Insert |
// Syncbase | Data Sharing as the server makes the master Syncbase file, as the workstation a
// Workgroup Syncbase (whose properties then open), and Synchronize with its confirmation brings
// the master's note over and saves the master again; closing with a master on a silent site
// waits until Cancel.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncProgramFiles.h"
#include "WorkgroupProgramFiles.h"

using namespace program_test;

namespace {

// The path into the focused field, then past the browse button the caption (xdotool's type takes
// the rest of its command line as text, so each goes alone).
void TypeFields(const std::string& path, const std::string& caption)
{
    EXPECT_TRUE(RunXDo("type --delay 20 '" + path + "'"));
    EXPECT_TRUE(RunXDo("key Tab Tab"));
    EXPECT_TRUE(RunXDo("type --delay 20 '" + caption + "'"));
    WaitForQuiet();
}

// An FTP site on loopback that takes connections and never greets.
class CSilentSite
{
public:
    CSilentSite()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_fd, 8) == 0 && getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~CSilentSite()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

TEST(ProgramWorkgroup, DataSharingMakesTheMasterFileAndAWorkgroupSyncbaseThatSynchronizes)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-workgroup-");
    const std::filesystem::path shared = run.folders.Data().parent_path() / "shared";
    std::filesystem::create_directories(shared);
    const std::string master = (shared / "Master.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);

    // The server: the path is typed first, then the caption; Return is OK.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "s", "d"}));
    Window dialog = run.WaitFor("Workgroup Syncbase");
    ASSERT_NE(0u, dialog) << "the Workgroup Syncbase dialog did not open";
    WaitForQuiet(run.pid);
    TypeFields(master, "Shared");
    SaveWindowShot("KV_SHOT_WORKGROUP_SERVER", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(master); })) << "no master file was made";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Return")); // "Master Syncbase file was created successfully"
    WaitForQuiet(run.pid);

    // The workstation: its radio by its mnemonic, then the path and the caption.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 80 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "s", "d"}));
    dialog = run.WaitFor("Workgroup Syncbase");
    ASSERT_NE(0u, dialog);
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key alt+w"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("key Tab"));
    TypeFields(master, "Shared");
    SaveWindowShot("KV_SHOT_WORKGROUP_WORKSTATION", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_WORKGROUP_INSERTED", run.window);

    // The new item is current and is a Workgroup Syncbase: its properties open.
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "r"}));
    dialog = run.WaitFor("Workgroup Syncbase");
    EXPECT_NE(0u, dialog) << "Syncbase Properties did not open for the new item";
    if (dialog) {
        WaitForQuiet(run.pid);
        SaveWindowShot("KV_SHOT_WORKGROUP_PROPERTIES", dialog);
        EXPECT_TRUE(RunXDo("key Escape"));
        EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    }
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::pair<std::string, std::string>> bases;
    ASSERT_TRUE(ReadSyncbases(master, bases));
    ASSERT_EQ(1u, bases.size()) << "the master file holds one Syncbase";
    EXPECT_EQ("Shared", bases[0].first);
    EXPECT_EQ("", bases[0].second);

    // A co-worker's note in the master; Synchronize asks first, then takes it and saves the master.
    ASSERT_TRUE(AddNoteToSyncbase(master, "Shared", "plan", "draft"));
    const auto before = std::filesystem::last_write_time(master);
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    EXPECT_TRUE(RunXDo("key Down"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "s"}));
    const Window confirm = run.WaitFor("Confirm Synchronization");
    EXPECT_NE(0u, confirm) << "no confirmation before the synchronisation";
    if (confirm) {
        WaitForQuiet(run.pid);
        SaveWindowShot("KV_SHOT_WORKGROUP_CONFIRM", confirm);
        EXPECT_TRUE(RunXDo("key Return"));
    }
    EXPECT_TRUE(WaitForState([&] { return std::filesystem::last_write_time(master) != before; },
                             std::chrono::seconds(20)))
        << "the master was not saved by a synchronisation";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_WORKGROUP_SYNCED", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ASSERT_TRUE(ReadSyncbases(master, bases));
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ("plan=draft;", bases[0].second);
}

// Closing the program with a Workgroup Syncbase whose master lies on a site that never answers:
// the close waits in "Workgroup Synchronization"; its Cancel says the master was not written
// and the program ends.
TEST(ProgramWorkgroup, ExitWaitsForARemoteMasterUntilCancel)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CSilentSite site;
    ASSERT_GT(site.Port(), 0);
    CProgramSession run("kv-workgroup-exit-");
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[SYNC settings]\r\nAskForWorkgroupSyncStart=0\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::string root = (run.folders.Data() / "Overview.kvb").string();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(site.Port()) + "/master.kvb";
    ASSERT_TRUE(AppendWorkgroupSyncbase(root, "Team", url, "mine"));

    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    SendDeleteWindow(run.display, run.window);
    const Window wait = run.WaitFor("Workgroup Synchronization", std::chrono::seconds(30));
    ASSERT_NE(wait, 0u) << "the close did not wait for the transfer";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_WORKGROUP_EXIT_WAIT", wait);
    int status = 0;
    EXPECT_FALSE(WaitForExit(run.pid, status, std::chrono::seconds(2))) << "the program ended during the wait";
    EXPECT_TRUE(RunXDo("key Escape")) << "Cancel";
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wait, std::chrono::seconds(10)));
    const Window told = WaitForMessageBox(run);
    EXPECT_NE(told, 0u) << "no word that the master was not written";
    if (told) {
        WaitForQuiet(run.pid);
        SaveWindowShot("KV_SHOT_WORKGROUP_EXIT_TOLD", told);
        EXPECT_TRUE(RunXDo("key Return"));
    }
    const bool ended = WaitForExit(run.pid, status, std::chrono::seconds(60));
    if (!ended)
        KillProgram(run.pid);
    run.pid = 0;
    ASSERT_TRUE(ended) << "the program did not end after Cancel";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadSyncbaseNotes(root, "Team"), "mine") << "the member's own note is kept";
}
