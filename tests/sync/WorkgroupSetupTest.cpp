// The values of the Workgroup Syncbase dialog as the commands take them: which paths are
// addresses, the remote description that follows the path, the warning about passwords sent in
// the clear, the properties read from and written back to an item, and the master file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "sync/SyncCommands.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/SyncFixture.h"
#include "topics/TopicFixture.h"
#include "support/WorkgroupTestClock.h"

namespace {

TEST(WorkgroupSetup, TheRemoteDescriptionFollowsThePath)
{
    struct Case {
        const char* path;
        bool remote;
        bool clearPassword;
    };
    const Case cases[] = {
        {"/srv/shared/master.kvb", false, false},
        {"ftp://127.0.0.1/master.kvb", true, false},
        {"FTP://ann:pw@127.0.0.1/master.kvb", true, true},
        {"ftps://ann:pw@127.0.0.1/master.kvb", true, false},
        {"http://127.0.0.1/master.kvb", true, false},
        {"https://127.0.0.1/master.kvb", true, false},
        {"ftp://", false, false},
        {"ftpx://127.0.0.1/master.kvb", false, false},
    };
    for (const Case& test : cases) {
        CWorkgroupSetup setup;
        setup.remote = CRemoteFile::FromUrl("ftp://old.example/old.kvb");
        setup.masterPath = test.path;
        EXPECT_EQ(test.remote, IsRemoteAddress(test.path)) << test.path;
        setup.MatchRemoteToPath();
        EXPECT_EQ(test.remote, setup.remote != nullptr) << test.path;
        EXPECT_EQ(test.clearPassword, setup.SendsPasswordInClear()) << test.path;
    }
}

class WorkgroupProperties : public TopicTest
{
protected:
    void TearDown() override
    {
        SetTestWorkgroupClock({});
        TopicTest::TearDown();
    }
};

// The properties round trip: the address shows in place of the path; after OK the item takes the
// schedule (sync on exit only with automatic) and is rescheduled from now.
TEST_F(WorkgroupProperties, ReadAndApplyCarryTheScheduleAndTheAddress)
{
    const COleDateTime now = COleDateTime::FromParts(2026, 5, 1, 12, 0);
    SetTestWorkgroupClock([now] { return now; });
    CWorkgroupSyncBase item;
    item.SetCaption("Team");
    item.SetMasterPath("old");
    item.SetRemoteDescription(CRemoteFile::FromUrl("https://127.0.0.1/m.kvb"));
    item.SetAutomatic(true);
    item.SetSyncOnExit(true);
    item.SetInterval(3);
    item.SetUnit(CWorkgroupSyncBase::UnitDays);

    CWorkgroupSetup setup;
    ReadWorkgroupSetup(item, setup);
    EXPECT_EQ("https://127.0.0.1/m.kvb", setup.masterPath);
    EXPECT_EQ("Team", setup.caption);
    EXPECT_EQ(1, setup.schedule);
    EXPECT_TRUE(setup.syncOnClose);
    EXPECT_EQ(3, setup.interval);
    EXPECT_EQ(2, setup.unit);
    EXPECT_EQ(CWorkgroupSetup::Workstation, setup.role);
    ASSERT_NE(nullptr, setup.remote);
    EXPECT_NE(item.GetRemoteDescription(), setup.remote.get()) << "the dialog edits a copy";

    setup.schedule = 0;
    setup.interval = 2;
    setup.unit = 0;
    setup.caption = "Team B";
    setup.masterPath = "/srv/m.kvb";
    setup.MatchRemoteToPath();
    ApplyWorkgroupSetup(item, setup);
    EXPECT_EQ("/srv/m.kvb", item.GetMasterPath());
    EXPECT_EQ(nullptr, item.GetRemoteDescription());
    EXPECT_EQ("Team B", item.GetCaption());
    EXPECT_FALSE(item.IsAutomatic());
    EXPECT_FALSE(item.IsSyncOnExit()) << "sync on close counts only with automatic";
    EXPECT_EQ(2, item.GetInterval());
    EXPECT_EQ(0, item.GetUnit());
    EXPECT_EQ(now, item.GetLastSync());
    EXPECT_NEAR((now + 120).GetDays(), item.GetNextSync().GetDays(), 1e-9) << "forced: now plus 2 minutes";
}

} // namespace

namespace {

class MasterSyncbaseFile : public SyncTest
{
};

// The server's master file: a data file holding one Syncbase of the caption; a file at the path
// is replaced. A folder takes the file under its default name; one already there is replaced
// only on Yes, and a folder of that name is never removed.
TEST_F(MasterSyncbaseFile, HoldsOneSyncbaseOfTheCaptionAndGoesIntoAFolder)
{
    auto holds = [](const std::string& path, const std::string& caption) {
        CFileData file;
        file.SetPath(path);
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return std::string("<unreadable>");
        std::string out;
        for (int i = 0; i < file.GetChildCount(0); ++i)
            out += file.GetChild(i, 0)->GetCaption() + (file.GetChild(i, 0)->IsSyncbase() ? "*" : "") + ";";
        file.Close(false);
        return out == caption + "*;" ? std::string("ok") : out;
    };
    const std::string path = m_folder + "master.kvb";
    std::ofstream(path) << "an older file";
    ASSERT_TRUE(CreateMasterSyncbaseFile(path, "Team"));
    EXPECT_EQ(std::vector<std::string>{"Master Syncbase file was created successfully"}, shown);
    EXPECT_EQ("ok", holds(path, "Team"));

    const std::string folder = m_folder + "shared";
    const std::string inside = folder + "/Master.kvb";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(inside, MasterSyncbaseFileAt(folder));
    EXPECT_EQ(path, MasterSyncbaseFileAt(path));
    shown.clear();
    ASSERT_TRUE(CreateMasterSyncbaseFile(folder, "Team"));
    EXPECT_EQ(std::vector<std::string>{"Master Syncbase file was created successfully"}, shown);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ("ok", holds(inside, "Team"));

    // The file in the folder exists now: No keeps it, Yes replaces it.
    const std::string question = inside + "\n\nThis file already exists. Would you like to overwrite it?";
    for (const int answer : {Msg::IdNo, Msg::IdYes}) {
        shown.clear();
        messages.showMessage = [this, answer](const std::string& text, unsigned) {
            shown.push_back(text);
            return shown.size() == 1 ? answer : Msg::IdOk;
        };
        const bool made = CreateMasterSyncbaseFile(folder, "Other");
        EXPECT_EQ(answer == Msg::IdYes, made);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(question, shown[0]);
        EXPECT_EQ("ok", holds(inside, made ? "Other" : "Team"));
    }

    // A folder of the default name inside the folder is left alone.
    const std::string nested = m_folder + "nested";
    std::filesystem::create_directories(nested + "/Master.kvb");
    shown.clear();
    EXPECT_FALSE(CreateMasterSyncbaseFile(nested, "Team"));
    EXPECT_EQ(std::vector<std::string>{"Unable to overwrite the existing file."}, shown);
    EXPECT_TRUE(std::filesystem::is_directory(nested + "/Master.kvb"));
}

// A workstation given the shared folder names the master file that the server's side made
// inside it; a file path is kept as typed.
TEST_F(MasterSyncbaseFile, AWorkstationGivenTheSharedFolderNamesTheMasterFileInIt)
{
    const std::string folder = m_folder + "shared";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(CreateMasterSyncbaseFile(folder, "Team"));
    const std::string inside = MasterSyncbaseFileAt(folder);
    ASSERT_TRUE(std::filesystem::is_regular_file(inside));

    const std::pair<std::string, std::string> cases[] = {
        {folder, inside}, {folder + "/", inside}, {inside, inside}, {m_folder + "other.kvb", m_folder + "other.kvb"}};
    for (const auto& [typed, named] : cases) {
        SCOPED_TRACE(typed);
        CWorkgroupSyncBase item;
        item.SetCaption("Team");
        item.SetMasterPath("elsewhere");
        CWorkgroupSetup setup;
        ReadWorkgroupSetup(item, setup);
        setup.masterPath = typed;
        setup.MatchRemoteToPath();
        ApplyWorkgroupSetup(item, setup);
        EXPECT_EQ(named, item.GetMasterPath());
    }
}

// The paths the server's page takes: a file or folder that exists, or a new file in a folder
// that exists.
TEST_F(MasterSyncbaseFile, APlaceIsAFolderOrAFileInOne)
{
    std::filesystem::create_directory(m_folder + "shared");
    std::ofstream(m_folder + "old.kvb") << "x";
    const std::pair<std::string, bool> cases[] = {
        {m_folder + "shared", true},           {m_folder + "shared/", true},
        {m_folder + "shared/Master.kvb", true}, {m_folder + "old.kvb", true},
        {m_folder + "missing/Master.kvb", false}, {m_folder + "old.kvb/Master.kvb", false},
        {"", false},
    };
    for (const auto& [path, takes] : cases)
        EXPECT_EQ(takes, CanHoldMasterSyncbaseFile(path)) << path;
}

} // namespace
