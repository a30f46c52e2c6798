// The folder watch: changes by any program in a shared file's folder reach the observer on the
// user-interface thread with the file's present access.

#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <vector>

#include "SharedFileFixture.h"
#include "datafiles/FolderWatch.h"
#include "platform/File.h"

using namespace journal_test;

namespace {

struct Notice
{
    bool writable, readable;
};

class RecordingObserver : public IFileMonitorObserver
{
public:
    void OnFileChangedOnDisk(bool writable, bool readable) override
    {
        EXPECT_TRUE(IsUiThread());
        notices.push_back({writable, readable});
    }
    std::vector<Notice> notices;
};

class FolderWatchTest : public SharedFileFixture
{
protected:
    // Runs posted calls until a notice beyond the count came.
    bool WaitForNotice(const RecordingObserver& observer, size_t count)
    {
        return m_ui->RunUntil([&] { return observer.notices.size() > count; }, 10000);
    }

    static void HoldForWriting(const fs::path& path, CFile& file)
    {
        CFileException error;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite, &error));
    }
};

TEST_F(FolderWatchTest, AnotherProgramsChangesReachTheObserver)
{
    WriteBytes(Path("data.kvb"), {'d'});
    RecordingObserver observer;
    CFileMonitor monitor;
    monitor.SetObserver(&observer);
    monitor.SetPath(Path("data.kvb").string());
    monitor.Start();
    // The present state comes at once.
    ASSERT_EQ(observer.notices.size(), 1u);
    EXPECT_TRUE(observer.notices[0].writable);
    EXPECT_TRUE(observer.notices[0].readable);
    EXPECT_TRUE(monitor.IsWatching());

    CFile held;
    SecondProgram other({
        [&] {
            // Holds the data file for writing and changes another file of the folder.
            CFileException error;
            if (!held.Open(Path("data.kvb").c_str(), CFile::modeReadWrite | CFile::shareDenyWrite, &error))
                return false;
            WriteBytes(Path("other.txt"), {'o'});
            return true;
        },
        [&] {
            held.Abort();
            WriteBytes(Path("other.txt"), {'p'});
            return true;
        },
    });
    ASSERT_TRUE(other.Step());
    size_t seen = observer.notices.size();
    ASSERT_TRUE(WaitForNotice(observer, seen)) << "no notice after the other program's change";
    // Notices of one burst may come after the state changed again; the last one counts.
    m_ui->RunUntil([] { return false; }, 200);
    EXPECT_FALSE(observer.notices.back().writable);
    EXPECT_TRUE(observer.notices.back().readable);

    seen = observer.notices.size();
    ASSERT_TRUE(other.Step());
    ASSERT_TRUE(WaitForNotice(observer, seen));
    m_ui->RunUntil([] { return false; }, 200);
    EXPECT_TRUE(observer.notices.back().writable);

    // A read-only file, then a file that is gone.
    seen = observer.notices.size();
    ASSERT_EQ(chmod(Path("data.kvb").c_str(), 0444), 0);
    ASSERT_TRUE(WaitForNotice(observer, seen));
    m_ui->RunUntil([] { return false; }, 200);
    if (geteuid() != 0) { // the super-user may write any file
        EXPECT_FALSE(observer.notices.back().writable);
    }
    EXPECT_TRUE(observer.notices.back().readable);
    seen = observer.notices.size();
    fs::remove(Path("data.kvb"));
    ASSERT_TRUE(WaitForNotice(observer, seen));
    m_ui->RunUntil([] { return false; }, 200);
    EXPECT_FALSE(observer.notices.back().writable);
    EXPECT_FALSE(observer.notices.back().readable);
}

TEST_F(FolderWatchTest, StartsOnceStopsAndStartsAgain)
{
    WriteBytes(Path("data.kvb"), {'d'});
    RecordingObserver observer;
    CFileMonitor monitor;
    monitor.Stop(); // idle: nothing
    monitor.SetObserver(&observer);
    monitor.SetPath(Path("data.kvb").string());
    monitor.Start();
    monitor.Start();
    EXPECT_EQ(observer.notices.size(), 1u);
    monitor.Stop();
    EXPECT_FALSE(monitor.IsWatching());
    WriteBytes(Path("other.txt"), {'o'});
    m_ui->RunUntil([] { return false; }, 200);
    EXPECT_EQ(observer.notices.size(), 1u) << "a stopped monitor tells nothing";
    monitor.Start();
    EXPECT_TRUE(monitor.IsWatching());
    EXPECT_EQ(observer.notices.size(), 2u);
}

TEST_F(FolderWatchTest, MonitorGoneBeforeItsPostedCheckRuns)
{
    WriteBytes(Path("data.kvb"), {'d'});
    RecordingObserver observer;
    {
        CFileMonitor monitor;
        monitor.SetObserver(&observer);
        monitor.SetPath(Path("data.kvb").string());
        monitor.Start();
        WriteBytes(Path("other.txt"), {'o'});
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the check is posted, not run
    }
    const size_t seen = observer.notices.size();
    m_ui->RunPending();
    EXPECT_EQ(observer.notices.size(), seen);
}

TEST_F(FolderWatchTest, SharedFileShowsWhenTheOtherProgramReleasedIt)
{
    CFileData* mine = MakeSharedClosed("s.kvb");
    CFileData* theirs = nullptr;
    CCollectionData theirShelf;
    SecondProgram other({
        [&] {
            theirs = new CFileData;
            theirs->SetPath("s.kvb");
            theirs->SetFileFlag(FDF_SHARED, true);
            theirShelf.AppendChild(theirs);
            return theirs->LoadWithProgress(OF_NO_CREATE) == 0 && !theirs->GetChildAt(0)->IsReadOnly(false);
        },
        [&] { return theirs->ReleaseWriteAccess(); },
    });
    ASSERT_TRUE(other.Step());
    LoadReadOnly(mine);
    ASSERT_NE(mine->GetFileMonitor(), nullptr);
    EXPECT_TRUE(mine->GetFileMonitor()->IsWatching());
    EXPECT_EQ(mine->GetAvailableMark(), 0);
    ASSERT_TRUE(other.Step());
    EXPECT_TRUE(m_ui->RunUntil([&] { return mine->GetAvailableMark() == 1; }, 10000));
    mine->Close(false);
    EXPECT_FALSE(mine->GetFileMonitor()->IsWatching());
}

} // namespace
