// The LAN Sync Wizard from the running program's menus by real X input: the server makes the
// master Syncbase file from a shared folder (under the file's default name) and at a new file's
// path as the wizard's own example shows; two members, each a program run with its own home, set
// up their Workgroup Syncbases with the wizard and exchange notes through the master. And the
// item current inside a Workgroup Syncbase stays current through Synchronize, Ctrl+S, closing and
// the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncProgramFiles.h"
#include "WorkgroupProgramFiles.h"

using namespace program_test;

namespace {

const char* const kWizard = "\"Synchronization for Data Sharing\" Setup Wizard";

void WriteSettings(CProgramSession& run)
{
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[SYNC settings]\r\nAskForWorkgroupSyncStart=0\r\n";
}

// Keys into the wizard, each step waited on; text is typed alone (xdotool's type takes the rest
// of its command line).
void Keys(CProgramSession& run, const std::string& keys)
{
    std::istringstream each(keys);
    for (std::string key; each >> key;) {
        EXPECT_TRUE(RunXDo("key " + key));
        WaitForQuiet(run.pid);
    }
}
void Text(CProgramSession& run, const std::string& text)
{
    EXPECT_TRUE(RunXDo("type --delay 20 '" + text + "'"));
    WaitForQuiet(run.pid);
}

// Insert | Syncbase | LAN Sync Wizard... on the root's line; the wizard's window, or 0.
Window OpenWizard(CProgramSession& run)
{
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+i", "s", "l"}));
    const Window wizard = run.WaitFor(kWizard);
    if (wizard)
        WaitForQuiet(run.pid);
    return wizard;
}

// The server with a new master file at the path typed: Welcome, Kind (server), the caption, the
// place (the new file), the path, Finish; then the message of success is acknowledged.
bool CreateMasterByWizard(CProgramSession& run, const std::string& typed, const std::string& made,
                          const std::string& caption)
{
    const Window wizard = OpenWizard(run);
    EXPECT_NE(0u, wizard) << "the wizard did not open";
    if (!wizard)
        return false;
    Keys(run, "Return Return"); // Welcome, Kind: the server is the default
    Text(run, caption);
    SaveWindowShot("KV_SHOT_LANSYNC_CAPTION", wizard);
    Keys(run, "Return");
    Keys(run, "Down"); // from the current file to the new file
    SaveWindowShot("KV_SHOT_LANSYNC_PLACE", wizard);
    Keys(run, "Return");
    Text(run, typed);
    SaveWindowShot("KV_SHOT_LANSYNC_PATH", wizard);
    Keys(run, "Return");
    SaveWindowShot("KV_SHOT_LANSYNC_FINISH", wizard);
    Keys(run, "Return");
    const bool made_ = WaitForState([&] { return std::filesystem::exists(made); });
    EXPECT_TRUE(made_) << "no master file at " << made << " from " << typed;
    const Window told = WaitForMessageBox(run);
    EXPECT_NE(0u, told) << "no word of the master's creation";
    if (told) {
        WaitForQuiet(run.pid);
        SaveWindowShot("KV_SHOT_LANSYNC_CREATED", told);
        Keys(run, "Return");
    }
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));
    return made_;
}

// A workstation: Welcome, Kind (workstation), the caption, the master file, manual, Finish.
void JoinByWizard(CProgramSession& run, const std::string& master, const std::string& caption)
{
    const Window wizard = OpenWizard(run);
    ASSERT_NE(0u, wizard) << "the wizard did not open";
    Keys(run, "Return");
    Keys(run, "Down"); // the workstation
    SaveWindowShot("KV_SHOT_LANSYNC_KIND", wizard);
    Keys(run, "Return");
    Text(run, caption);
    Keys(run, "Return");
    Text(run, master);
    Keys(run, "Return Return"); // the schedule stays manual
    SaveWindowShot("KV_SHOT_LANSYNC_JOIN_FINISH", wizard);
    Keys(run, "Return");
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, wizard, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
}

// Tools | Sync | Synchronize on the current item; true when the master was written.
bool SynchronizeByMenu(CProgramSession& run, const std::string& master)
{
    const auto before = std::filesystem::last_write_time(master);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "y", "s"}));
    const bool saved =
        WaitForState([&] { return std::filesystem::last_write_time(master) != before; }, std::chrono::seconds(20));
    WaitForQuiet(run.pid);
    return saved;
}

} // namespace

TEST(ProgramLanSync, TheServerMakesTheMasterAndTwoMembersShareThroughIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession server("kv-lansync-a-");
    CProgramSession other("kv-lansync-b-");
    const std::filesystem::path shared = server.folders.Base() / "shared";
    std::filesystem::create_directories(shared);
    const std::string master = (shared / "Master.kvb").string();
    const std::string named = (shared / "Team.kvb").string();
    WriteSettings(server);
    WriteSettings(other);

    // The folder alone, then a new file's path as the wizard's example shows.
    ASSERT_TRUE(server.Start()) << "the main window did not appear";
    WaitForQuiet(server.pid);
    ASSERT_TRUE(CreateMasterByWizard(server, shared.string(), master, "Team"));
    ASSERT_TRUE(CreateMasterByWizard(server, named, named, "Other"));
    std::vector<std::pair<std::string, std::string>> bases;
    ASSERT_TRUE(ReadSyncbases(named, bases));
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ("Other", bases[0].first);
    ASSERT_TRUE(ReadSyncbases(master, bases));
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ("Team", bases[0].first);

    // The first member joins on the server's machine; its note goes into the master.
    JoinByWizard(server, master, "Team");
    ASSERT_TRUE(server.Close()) << "the program did not end cleanly";
    const std::string first = (server.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AddNoteToSyncbase(first, "Team", "minutes", "from the server"));
    ASSERT_TRUE(server.Start());
    WaitForQuiet(server.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(server.window) + " 60 80 click 1"));
    Keys(server, "Down");
    EXPECT_TRUE(SynchronizeByMenu(server, master)) << "the first member did not write the master";
    ASSERT_TRUE(server.Close());
    ASSERT_TRUE(ReadSyncbases(master, bases));
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ("minutes=from the server;", bases[0].second);

    // The second member, a run with its own home, joins and takes the note; its own goes back.
    ASSERT_TRUE(other.Start()) << "the second member's window did not appear";
    WaitForQuiet(other.pid);
    JoinByWizard(other, master, "Team");
    ASSERT_TRUE(other.Close());
    const std::string second = (other.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AddNoteToSyncbase(second, "Team", "agenda", "from the workstation"));
    ASSERT_TRUE(other.Start());
    WaitForQuiet(other.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(other.window) + " 60 80 click 1"));
    Keys(other, "Down");
    EXPECT_TRUE(SynchronizeByMenu(other, master)) << "the second member did not write the master";
    ASSERT_TRUE(other.Close());
    EXPECT_EQ("agenda,minutes", ReadSyncbaseNotes(second, "Team"));
    ASSERT_TRUE(ReadSyncbases(master, bases));
    ASSERT_EQ(1u, bases.size());
    EXPECT_EQ("agenda=from the workstation;minutes=from the server;", SortedNotes(bases[0].second));

    // The first member takes the second's note at its next Synchronize.
    ASSERT_TRUE(server.Start());
    WaitForQuiet(server.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(server.window) + " 60 80 click 1"));
    Keys(server, "Down");
    EXPECT_TRUE(SynchronizeByMenu(server, master));
    ASSERT_TRUE(server.Close());
    EXPECT_EQ("agenda,minutes", ReadSyncbaseNotes(first, "Team"));
}

// The item current inside a Workgroup Syncbase, or the Syncbase itself, is current again after
// Synchronize; Ctrl+S and closing save it so, and the next start comes back to it with
// Synchronize at hand.
TEST(ProgramLanSync, TheCurrentItemSurvivesSynchronizeSaveAndClose)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-lansync-current-");
    WriteSettings(run);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    const std::string root = (run.folders.Data() / "Overview.kvb").string();
    const std::filesystem::path shared = run.folders.Base() / "shared";
    std::filesystem::create_directories(shared);
    const std::string master = (shared / "Master.kvb").string();
    ASSERT_TRUE(NewDataFile(master));
    ASSERT_TRUE(AppendSyncbase(master, {{"plan", "draft"}}));
    ASSERT_TRUE(AppendWorkgroupSyncbase(root, "Shared", master, "mine", false));

    struct Case {
        const char* name;
        const char* keys; // from the root's line
        const char* current;
    };
    const Case cases[] = {
        {"the Workgroup Syncbase", "Down", "Shared"},
        {"a note inside it", "Down space Down", "mine"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(run.Start());
        WaitForQuiet(run.pid);
        EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 60 80 click 1"));
        WaitForQuiet(run.pid);
        Keys(run, test.keys);
        SaveWindowShot("KV_SHOT_LANSYNC_BEFORE_SYNC", run.window);
        EXPECT_TRUE(SynchronizeByMenu(run, master)) << "Synchronize did not write the master";
        SaveWindowShot("KV_SHOT_LANSYNC_AFTER_SYNC", run.window);
        const auto saved = std::filesystem::last_write_time(root);
        Keys(run, "ctrl+s");
        EXPECT_TRUE(WaitForState([&] { return std::filesystem::last_write_time(root) != saved; }))
            << "Ctrl+S did not save the file";
        EXPECT_EQ(test.current, SavedCurrentCaption(root)) << "after Synchronize and Ctrl+S";
        ASSERT_TRUE(run.Close());
        EXPECT_EQ(test.current, SavedCurrentCaption(root)) << "after closing";

        // The next start is on the item: Synchronize runs from it, and closing keeps it.
        ASSERT_TRUE(run.Start());
        WaitForQuiet(run.pid);
        EXPECT_TRUE(SynchronizeByMenu(run, master)) << "Synchronize did not run after the start";
        ASSERT_TRUE(run.Close());
        EXPECT_EQ(test.current, SavedCurrentCaption(root)) << "after a start and a close";
    }
    EXPECT_EQ("mine,plan", ReadSyncbaseNotes(root, "Shared"));
}
