// Shared data files: write access released and regained, in one program and between two.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "SharedFileFixture.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FolderWatch.h"
#include "datafiles/PreviousFormat.h"

using namespace journal_test;

namespace {

using SharedFileTest = SharedFileFixture;

TEST_F(SharedFileTest, HeaderTellsASharedFile)
{
    MakeSharedClosed("s.kvb");
    auto plain = MakeFile("p.kvb");
    plain->Close(false);
    WriteBytes(Path("junk.kvb"), {'x', 'y'});
    EXPECT_TRUE(IsSharedFileAtPath(Path("s.kvb").string()));
    EXPECT_FALSE(IsSharedFileAtPath(Path("p.kvb").string()));
    EXPECT_FALSE(IsSharedFileAtPath(Path("junk.kvb").string()));
    EXPECT_FALSE(IsSharedFileAtPath(Path("none.kvb").string()));
}

TEST_F(SharedFileTest, ReleasedFileNobodyChangedReopensInPlace)
{
    CFileData* item = MakeSharedClosed("s.kvb");
    LoadReadOnly(item);
    CElementData* first = item->GetChildAt(0);
    // A change reopens the file for writing and goes on with the same items.
    EXPECT_FALSE(first->IsReadOnly(false));
    EXPECT_TRUE(item->IsHandleOpen());
    EXPECT_FALSE(item->IsReadOnlyMode());
    EXPECT_FALSE(IsFileWritable(item->GetFullPath())) << "the program holds it";
    EXPECT_EQ(item->GetChildAt(0), first);

    AddTopicAndSave(item, "C");
    ASSERT_TRUE(item->ReleaseWriteAccess());
    EXPECT_TRUE(item->IsReadOnlyMode());
    EXPECT_FALSE(item->IsHandleOpen());
    EXPECT_TRUE(IsFileWritable(item->GetFullPath()));
    EXPECT_FALSE(item->HasChangedOnDisk());
    EXPECT_EQ(TryGainWriteAccess(item, false), 0);
    EXPECT_TRUE(item->IsHandleOpen());
    item->Close(false);
}

TEST_F(SharedFileTest, FileWrittenMeanwhileIsReloadedAndThatChangeRefused)
{
    CFileData* item = MakeSharedClosed("s.kvb");
    LoadReadOnly(item);
    // Another copy of the file is written in its place, as another user's save does.
    {
        CFileData other;
        other.SetPath("s.kvb");
        ASSERT_EQ(other.ReadHeader(), KvbCurrentVersion);
    }
    auto writer = MakeFile("w.kvb");
    writer->SetFileFlag(FDF_SHARED, true);
    AddTopicAndSave(writer.get(), "Theirs");
    writer->Close(false);
    fs::rename(Path("w.kvb"), Path("s.kvb"));
    EXPECT_TRUE(item->HasChangedOnDisk());

    EXPECT_TRUE(item->GetChildAt(0)->IsReadOnly(false));
    EXPECT_EQ(Outline(item), "A\nB\nT\n T1\nTheirs\n");
    // The next change goes on with the reloaded items.
    EXPECT_FALSE(item->GetChildAt(0)->IsReadOnly(false));
    EXPECT_TRUE(item->IsHandleOpen());
    item->Close(false);
}

TEST_F(SharedFileTest, FailedReloadGivesTheOldItemsBack)
{
    CFileData* item = MakeSharedClosed("s.kvb");
    LoadReadOnly(item);
    CElementData* first = item->GetChildAt(0);
    // A damaged copy replaces the file; the reload fails and the items shown stay.
    const auto good = ReadBytes(Path("s.kvb"));
    auto damaged = good;
    damaged.resize(40);
    WriteBytes(Path("s.kvb"), damaged);
    EXPECT_LT(item->RegainWriteAccess(false), 0);
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_TRUE(item->IsReadOnlyMode());
    EXPECT_EQ(item->GetChildAt(0), first);
    EXPECT_EQ(Outline(item), "A\nB\nT\n T1\n");
    WriteBytes(Path("s.kvb"), good);
    item->Close(false);
}

TEST_F(SharedFileTest, WorkerHoldingAnItemLockDoesNotWaitForTheUiThread)
{
    CFileData* item = MakeSharedClosed("s.kvb");
    LoadReadOnly(item);
    int32_t withLock = 1;
    std::atomic<int32_t> without{1}; // read by the waiting test thread
    std::thread worker([&] {
        {
            CElementLocker lock(item->GetChildAt(0));
            lock.Lock();
            withLock = TryGainWriteAccess(item, false);
        }
        without = TryGainWriteAccess(item, false);
    });
    // The test thread is the user-interface thread: it runs the worker's request when it comes.
    EXPECT_TRUE(m_ui->RunUntil([&] { return without != 1; }, 10000));
    worker.join();
    EXPECT_EQ(withLock, E_FAIL);
    EXPECT_EQ(without, 0);
    EXPECT_TRUE(item->IsHandleOpen());
    item->Close(false);
}

TEST_F(SharedFileTest, RevertFromKeepingTheOldFileSwapsTheNames)
{
    auto file = MakeFile("d.kvb");
    auto other = MakeFile("o.kvb");
    AddTopicAndSave(other.get(), "Other");
    other->Close(false);
    const auto otherBytes = ReadBytes(Path("o.kvb"));
    const auto ownBytes = ReadBytes(Path("d.kvb"));

    ASSERT_EQ(file->RevertFrom(Path("o.kvb").string(), true), 0);
    EXPECT_EQ(Outline(file.get()), "A\nB\nT\n T1\nOther\n");
    EXPECT_EQ(ReadBytes(Path("o.kvb")), ownBytes);
    EXPECT_TRUE(file->IsModified(false));

    EXPECT_EQ(file->RevertFrom(Path("missing.kvb").string(), true), FE_NO_FILE | FE_READING);
    EXPECT_EQ(Outline(file.get()), "A\nB\nT\n T1\nOther\n");
    EXPECT_EQ(file->RevertFrom(std::string(), false), 0);
    EXPECT_EQ(ReadBytes(Path("d.kvb")), otherBytes);
    file->Close(false);
}

TEST_F(SharedFileTest, FolderWatchNoteOnlyMarksALoadedSharedFile)
{
    auto plain = MakeFile("p.kvb");
    plain->OnFileChangedOnDisk(true, true);
    EXPECT_EQ(plain->GetAvailableMark(), 0);
    CFileData* shared = MakeSharedClosed("s.kvb");
    shared->OnFileChangedOnDisk(true, true);
    EXPECT_EQ(shared->GetAvailableMark(), 0);
    LoadReadOnly(shared);
    shared->OnFileChangedOnDisk(false, true);
    EXPECT_EQ(shared->GetAvailableMark(), 0);
    shared->OnFileChangedOnDisk(true, true);
    EXPECT_EQ(shared->GetAvailableMark(), 1);
    plain->Close(false);
    shared->Close(false);
}

TEST_F(SharedFileTest, TwoProgramsTakeTurnsWriting)
{
    CFileData* mine = MakeSharedClosed("s.kvb");
    // The other program opens the file, begins to change it and saves; later it adds more and
    // closes the file.
    CFileData* theirs = nullptr;
    CCollectionData theirShelf;
    SecondProgram other({
        [&] {
            theirs = OpenForChanges(theirShelf, "s.kvb");
            if (!theirs)
                return false;
            theirs->AppendChild(Topic("First"));
            return theirs->Save(true) == 0;
        },
        [&] {
            theirs->AppendChild(Topic("Second"));
            return theirs->Close(true);
        },
    });
    ASSERT_TRUE(other.Step());

    LoadReadOnly(mine);
    EXPECT_EQ(Outline(mine), "A\nB\nT\n T1\nFirst\n");
    // While the other program writes, this one stays read-only and keeps its items.
    CElementData* first = mine->GetChildAt(0);
    EXPECT_TRUE(first->IsReadOnly(false));
    EXPECT_TRUE(mine->IsReadOnlyMode());
    EXPECT_EQ(mine->GetChildAt(0), first);
    EXPECT_FALSE(IsFileWritable(mine->GetFullPath()));

    ASSERT_TRUE(other.Step());
    EXPECT_TRUE(IsFileWritable(mine->GetFullPath()));
    // The first change after the other program closed reloads its last save and is refused...
    EXPECT_TRUE(mine->GetChildAt(0)->IsReadOnly(false));
    EXPECT_EQ(Outline(mine), "A\nB\nT\n T1\nFirst\nSecond\n");
    // ...the next one goes on, and this program's save is the file's content.
    EXPECT_FALSE(mine->GetChildAt(0)->IsReadOnly(false));
    AddTopicAndSave(mine, "Mine");
    ASSERT_TRUE(mine->Close(true));
    auto check = Load("s.kvb");
    EXPECT_EQ(Outline(check.get()), "A\nB\nT\n T1\nFirst\nSecond\nMine\n");
    check->Close(false);
}

} // namespace
