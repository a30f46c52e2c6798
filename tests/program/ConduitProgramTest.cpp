// The handheld conduit's requests reaching the running program over its instance socket: the
// first request of a conduit run raises the main window, with a modal dialog open the synchronise
// request waits up to 10 s and then runs, and the exit request ends the program 8 s later. The
// result is read from the saved file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramDriver.h"
#include "SyncProgramFiles.h"
#include "support/ConduitDriver.h"
#include "support/HandheldStorageBytes.h"

using namespace program_test;

namespace {

namespace fs = std::filesystem;

// The folder where the program listens: its session folder below the test's runtime folder.
std::string ChannelFolder(const CProgramFolders& folders)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folders.Runtime() / "korvane", error))
        if (entry.is_directory() && entry.path().filename().string().rfind("session-", 0) == 0)
            return entry.path().string() + "/";
    return std::string();
}

bool IsMappedViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The handheld's storage: its Syncbase "Shared" with one note of its own.
void WriteStorage(const fs::path& path)
{
    CHandheldRecordBytes base;
    base.caption = "Shared";
    base.days = 45000.5;
    base.sync = true;
    base.syncWords[0] = 1;
    base.syncWords[2] = 1500000000u;
    base.syncWords[3] = 100;
    base.syncWords[4] = 1;
    CHandheldRecordBytes note = base;
    note.caption = "trip";
    note.level = 1;
    note.syncWords[0] = 0;
    note.syncWords[3] = 1;
    note.text = "from the handheld";
    const std::vector<uint8_t> bytes = HandheldStorageFile(4, {base, note});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(ProgramConduit, RequestsRaiseTheWindowWaitForADialogAndTheExitRequestEndsTheProgram)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-conduit-");
    const fs::path handheld = run.folders.Data() / "handheld";
    fs::create_directories(handheld);
    const fs::path storage = handheld / "Shared.pdb";
    WriteStorage(storage);
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[SYNC settings]\r\nHandheldFolders=" << handheld.string() << "~\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(AppendSyncbase(file, {{"plan", "draft"}}));

    // The first request of a conduit run brings the minimised window back.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    CConduitDriver conduit(ChannelFolder(run.folders));
    EXPECT_TRUE(RunXDo("windowminimize --sync " + std::to_string(run.window)));
    ASSERT_TRUE(WaitForState([&] { return !IsMappedViewable(run.display, run.window); }));
    EXPECT_EQ(conduit.Send(6, "a#b#3#90042#90042"), 2u);
    EXPECT_TRUE(WaitForState([&] { return IsMappedViewable(run.display, run.window); })) << "the window was not raised";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_CONDUIT_RAISED", run.window);
    ASSERT_TRUE(run.Close());

    // A new run while the About box is open: the request waits for it 10 s, then synchronises.
    ASSERT_TRUE(run.Start()) << "the main window did not appear a third time";
    WaitForQuiet(run.pid);
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 400 300 click 1"));
    EXPECT_TRUE(MenuKeys(run, {"alt+h", "k"}));
    const Window about = run.WaitFor("About Korvane");
    ASSERT_NE(about, 0u) << "Help | About opened no dialog";
    SaveWindowShot("KV_SHOT_CONDUIT_DIALOG", about);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(conduit.Send(4, storage.string(), 60000), 2u);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(9500));
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(about) + " 10 10 key Return"));
    EXPECT_TRUE(WaitForWindowGone(run.display, about));

    // A later request of the run does not wait; the exit request ends the program after 8 s.
    const auto exitAsked = std::chrono::steady_clock::now();
    EXPECT_EQ(conduit.Send(9, ""), 4u);
    EXPECT_LT(std::chrono::steady_clock::now() - exitAsked, std::chrono::seconds(5));
    int status = 0;
    ASSERT_TRUE(WaitForExit(run.pid, status, std::chrono::seconds(40))) << "the program did not end";
    EXPECT_GE(std::chrono::steady_clock::now() - exitAsked, std::chrono::seconds(8));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    run.pid = 0;

    std::vector<std::pair<std::string, std::string>> bases;
    ASSERT_TRUE(ReadSyncbases(file, bases));
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(SortedNotes(bases[0].second), "plan=draft;trip=from the handheld;");
}
