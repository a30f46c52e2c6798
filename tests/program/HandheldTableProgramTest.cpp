// The handheld's Address Book and Datebook with the running program, by real X input: the
// conduit's import requests over the instance socket make the handheld's database and calendar
// from the desktop files, its export requests write them back marked, the imported records show
// in the items' windows, and the saved file keeps them as the handheld's.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HandheldProgramFiles.h"
#include "ProgramDriver.h"
#include "support/ConduitDriver.h"
#include "support/HandheldDesktopBytes.h"

using namespace program_test;

namespace {

namespace fs = std::filesystem;

// The folder where the program listens: the session folder below the test's runtime folder that
// holds its instance socket.
std::string ChannelFolder(const CProgramFolders& folders)
{
    std::string found;
    WaitForState([&] {
        std::error_code error;
        for (const auto& session : fs::directory_iterator(folders.Runtime() / "korvane", error)) {
            if (!session.is_directory() || session.path().filename().string().rfind("session-", 0) != 0)
                continue;
            for (const auto& entry : fs::directory_iterator(session.path(), error))
                if (entry.is_socket() && entry.path().filename().string().rfind("instance-", 0) == 0)
                    found = session.path().string() + "/";
        }
        return !found.empty();
    });
    return found;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

CDesktopAddressBytes Address(uint32_t id, const std::string& last, const std::string& phone)
{
    CDesktopAddressBytes r;
    r.id = id;
    r.lastName = last;
    r.phones[0] = phone;
    r.displayPhone = 1;
    return r;
}

CDesktopEventBytes Event(uint32_t id, const std::string& description, int hour)
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_hour = hour;
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    CDesktopEventBytes r;
    r.id = id;
    r.start = int32_t(std::mktime(&day));
    r.end = r.start + 3600;
    r.description = description;
    return r;
}

} // namespace

TEST(ProgramHandheldTables, TheConduitsImportsMakeTheItemsAndItsExportsWriteThemBack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-hht-"); // short: the socket path has a limit
    const fs::path hotsync = run.folders.Data() / "handheld";
    const fs::path addr = hotsync / "Tester" / "addr" / "addr.dat";
    const fs::path date = hotsync / "Tester" / "date" / "date.dat";
    fs::create_directories(addr.parent_path());
    fs::create_directories(date.parent_path());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=3\r\n[SYNC settings]\r\nHandheldFolders=" << hotsync.string() << "~\r\n";
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run made the root file";

    // The desktop files as the handheld's conduit leaves them after a HotSync.
    WriteBytes(addr, CHandheldDesktopBytes::AddressBook(addr.string(), "", 128, {},
                                                        {Address(1, "Adams", "555-1"), Address(2, "Baker", "555-2"),
                                                         Address(3, "Clark", "555-3")})
                         .bytes);
    WriteBytes(date, CHandheldDesktopBytes::Datebook(CHandheldDesktopBytes::kDateTag, date.string(), "", 128, {},
                                                     {Event(7, "Dentist", 11), Event(8, "Lunch", 13)})
                         .bytes);

    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string channel = ChannelFolder(run.folders);
    ASSERT_FALSE(channel.empty()) << "the program listens nowhere";
    CConduitDriver conduit(channel);
    EXPECT_EQ(conduit.Send(18, "Nobody"), 4u) << "no such HotSync user";
    ASSERT_EQ(conduit.Send(18, "Tester"), 2u);
    ASSERT_EQ(conduit.Send(16, "Tester"), 2u);
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_HANDHELD_IMPORTED", run.window);

    // The exports: the records marked added (no backup yet), the backup never written; the
    // extended request with its sequence numbers.
    ASSERT_EQ(conduit.Send(17, "Tester"), 2u);
    std::vector<std::string> records;
    ASSERT_TRUE(ReadAddressDesktopFile(addr.string(), records));
    EXPECT_EQ(records, (std::vector<std::string>{"Adams:1", "Baker:1", "Clark:1"}));
    ASSERT_EQ(conduit.Send(19, "Tester", 30000, 1, 0x44420101), 2u);
    ASSERT_TRUE(ReadDatebookDesktopFile(date.string(), records));
    EXPECT_EQ(records, (std::vector<std::string>{"Dentist:1", "Lunch:1"}));
    EXPECT_FALSE(fs::exists(hotsync / "Tester" / "addr" / "addr.BAK"));

    // The imported records in the items' windows: the selector's lines below the root's.
    const std::string main = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 60 99 click 1 key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_HANDHELD_FIRST", run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + main + " 60 117 click 1 key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_HANDHELD_SECOND", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    CHandheldCandidates saved;
    ASSERT_TRUE(ReadHandheldCandidates(file, saved));
    EXPECT_TRUE(saved.bookSynchronised);
    EXPECT_TRUE(saved.calendarSynchronised);
    EXPECT_EQ(saved.rows, (std::vector<std::string>{"Adams|555-1", "Baker|555-2", "Clark|555-3"}));
    EXPECT_EQ(saved.tasks, (std::vector<std::string>{"Dentist", "Lunch"}));
}
