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

    // Watches the folder of a data file "data.kvb" for the observer.
    void Watch(CFileMonitor& monitor)
    {
        WriteBytes(Path("data.kvb"), {'d'});
        monitor.SetObserver(&m_observer);
        monitor.SetPath(Path("data.kvb").string());
        monitor.Start();
    }
    // Notices of one burst may come after the state changed again; the last one counts.
    void Settle() { m_ui->RunUntil([] { return false; }, 200); }

    RecordingObserver m_observer;
};

TEST_F(FolderWatchTest, AnotherProgramsChangesReachTheObserver)
{
    CFileMonitor monitor;
    Watch(monitor);
    // The present state comes at once.
    ASSERT_EQ(m_observer.notices.size(), 1u);
    EXPECT_TRUE(m_observer.notices[0].writable);
    EXPECT_TRUE(m_observer.notices[0].readable);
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
    size_t seen = m_observer.notices.size();
    ASSERT_TRUE(WaitForNotice(m_observer, seen)) << "no notice after the other program's change";
    Settle();
    EXPECT_FALSE(m_observer.notices.back().writable);
    EXPECT_TRUE(m_observer.notices.back().readable);

    seen = m_observer.notices.size();
    ASSERT_TRUE(other.Step());
    ASSERT_TRUE(WaitForNotice(m_observer, seen));
    Settle();
    EXPECT_TRUE(m_observer.notices.back().writable);

    // A read-only file, then a file that is gone.
    seen = m_observer.notices.size();
    ASSERT_EQ(chmod(Path("data.kvb").c_str(), 0444), 0);
    ASSERT_TRUE(WaitForNotice(m_observer, seen));
    Settle();
    if (geteuid() != 0) { // the super-user may write any file
        EXPECT_FALSE(m_observer.notices.back().writable);
    }
    EXPECT_TRUE(m_observer.notices.back().readable);
    seen = m_observer.notices.size();
    fs::remove(Path("data.kvb"));
    ASSERT_TRUE(WaitForNotice(m_observer, seen));
    Settle();
    EXPECT_FALSE(m_observer.notices.back().writable);
    EXPECT_FALSE(m_observer.notices.back().readable);
}

TEST_F(FolderWatchTest, StartsOnceStopsAndStartsAgain)
{
    CFileMonitor monitor;
    monitor.Stop(); // idle: nothing
    Watch(monitor);
    monitor.Start();
    EXPECT_EQ(m_observer.notices.size(), 1u);
    monitor.Stop();
    EXPECT_FALSE(monitor.IsWatching());
    WriteBytes(Path("other.txt"), {'o'});
    Settle();
    EXPECT_EQ(m_observer.notices.size(), 1u) << "a stopped monitor tells nothing";
    monitor.Start();
    EXPECT_TRUE(monitor.IsWatching());
    EXPECT_EQ(m_observer.notices.size(), 2u);
}

TEST_F(FolderWatchTest, MonitorGoneBeforeItsPostedCheckRuns)
{
    {
        CFileMonitor monitor;
        Watch(monitor);
        WriteBytes(Path("other.txt"), {'o'});
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the check is posted, not run
    }
    const size_t seen = m_observer.notices.size();
    m_ui->RunPending();
    EXPECT_EQ(m_observer.notices.size(), seen);
}

TEST_F(FolderWatchTest, SharedFileShowsWhenTheOtherProgramReleasedIt)
{
    CFileData* mine = MakeSharedClosed("s.kvb");
    CFileData* theirs = nullptr;
    CCollectionData theirShelf;
    SecondProgram other({
        [&] { return (theirs = OpenForChanges(theirShelf, "s.kvb")) != nullptr; },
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
