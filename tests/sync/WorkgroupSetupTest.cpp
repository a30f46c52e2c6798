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
// is replaced, a folder there is left alone and refused.
TEST_F(MasterSyncbaseFile, HoldsOneSyncbaseOfTheCaptionAndNeverReplacesAFolder)
{
    const std::string path = m_folder + "master.kvb";
    std::ofstream(path) << "an older file";
    ASSERT_TRUE(CreateMasterSyncbaseFile(path, "Team"));
    EXPECT_EQ(std::vector<std::string>{"Master Syncbase file was created successfully"}, shown);
    CFileData file;
    file.SetPath(path);
    ASSERT_EQ(0, file.LoadWithProgress(OF_NO_CREATE));
    ASSERT_EQ(1, file.GetChildCount(0));
    EXPECT_EQ("Team", file.GetChild(0, 0)->GetCaption());
    EXPECT_TRUE(file.GetChild(0, 0)->IsSyncbase());
    file.Close(false);

    shown.clear();
    const std::string folder = m_folder + "shared";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(CreateMasterSyncbaseFile(folder, "Team"));
    EXPECT_EQ(std::vector<std::string>{"Unable to overwrite the existing file."}, shown);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
