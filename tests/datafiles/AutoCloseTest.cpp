// Automatic release of idle data files under a fake clock, and the closing of files a search
// opened.

#include "SharedFileFixture.h"
#include "datafiles/AutoClose.h"
#include "datafiles/FileList.h"

using namespace journal_test;

namespace {

// A fixed start for the fake clock; the tests hand later moments to AutoCloseInactiveFiles and so
// need no waiting.
constexpr time_t kStart = 1'800'000'000;

class AutoCloseTest : public SharedFileFixture
{
protected:
    // A loaded, writable file of the shelf with its release settings, last changed at kStart.
    CFileData* MakeIdle(const char* name, uint8_t mode, int minutes, bool shared)
    {
        CFileData* file = MakeFile(name).release();
        m_shelf.AppendChild(file);
        if (shared)
            file->SetFileFlag(FDF_SHARED, true);
        file->SetReleaseSettings(mode, minutes);
        // The idle minutes count from this time, so it is set after the other changes to the file.
        file->SetLastChangeTime(CTime(DWORD(kStart)));
        return file;
    }
};

TEST_F(AutoCloseTest, FilesAreReleasedAfterTheirIdleMinutes)
{
    // Mode 1 closes after 3 minutes, which is 180 seconds. Mode 2 falls back to read-only after 5
    // minutes, 300 seconds, and mode 0 does nothing, however short its minutes.
    CFileData* closing = MakeIdle("close.kvb", 1, 3, false);
    CFileData* readOnly = MakeIdle("ro.kvb", 2, 5, true);
    CFileData* kept = MakeIdle("kept.kvb", 0, 1, false);
    closing->AppendChild(Topic("unsaved"));
    closing->SetLastChangeTime(CTime(DWORD(kStart))); // the change came at the start

    // One second before the limit the file stays open; at 180 exactly it is closed.
    ASSERT_TRUE(AutoCloseInactiveFiles(kStart + 179));
    EXPECT_TRUE(closing->IsLoaded());
    ASSERT_TRUE(AutoCloseInactiveFiles(kStart + 180));
    EXPECT_FALSE(closing->IsLoaded());
    EXPECT_TRUE(readOnly->IsHandleOpen());

    ASSERT_TRUE(AutoCloseInactiveFiles(kStart + 300));
    // Mode 2 gives up the file handle but keeps the items in memory.
    EXPECT_TRUE(readOnly->IsLoaded());
    EXPECT_TRUE(readOnly->IsReadOnlyMode());
    EXPECT_FALSE(readOnly->IsHandleOpen());
    EXPECT_TRUE(kept->IsLoaded());
    EXPECT_TRUE(kept->IsHandleOpen());

    // The closed file was saved first.
    auto check = Load("close.kvb");
    EXPECT_EQ(Outline(check.get()), "A\nB\nT\n T1\nunsaved\n");
    check->Close(false);

    // Mode 1 closes a file in read-only mode too; mode 2 leaves one alone.
    readOnly->SetReleaseSettings(1, 5);
    ASSERT_TRUE(AutoCloseInactiveFiles(kStart + 400));
    EXPECT_FALSE(readOnly->IsLoaded());
    kept->Close(false);
}

TEST_F(AutoCloseTest, TheRootFileIsNeverReleased)
{
    auto root = MakeFile("root.kvb");
    root->SetReleaseSettings(1, 1);
    root->SetLastChangeTime(CTime(DWORD(kStart)));
    // Without a parent the file stays loaded, although its single idle minute passed long ago.
    ASSERT_TRUE(AutoCloseInactiveFiles(kStart + 100000));
    EXPECT_TRUE(root->IsLoaded());
    root->Close(false);
}

TEST_F(AutoCloseTest, BusyFileListSkipsThePass)
{
    CFileData* file = MakeIdle("f.kvb", 1, 1, false);
    std::atomic<bool> locked{false}, release{false};
    std::thread blocker([&] {
        CKVLock lock(theFileList.GetLock());
        locked = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Waits until the other thread really holds the lock; otherwise the pass could get it first
    // and close the file.
    while (!locked)
        std::this_thread::yield();
    // The pass gives up at once instead of waiting for the lock. The same moment succeeds further
    // down, so the lock alone made the difference.
    EXPECT_FALSE(AutoCloseInactiveFiles(kStart + 700));
    release = true;
    blocker.join();
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_TRUE(AutoCloseInactiveFiles(kStart + 700));
    EXPECT_FALSE(file->IsLoaded());
}

TEST_F(AutoCloseTest, FilesASearchOpenedAreClosedAgain)
{
    // The flags keepHits and reset go to ReleaseMarkedFiles, showsResults gives the file a filter
    // hit beforehand, and closed is the expected outcome.
    struct Case
    {
        const char* what;
        uint32_t state;
        bool keepHits, reset, showsResults;
        bool closed;
    };
    const Case cases[] = {
        {"loaded by this search", FSS_LOADED_BY_SEARCH, false, false, false, true},
        {"kept from an earlier search", FSS_KEPT, false, false, false, false},
        {"kept, reset", FSS_KEPT, false, true, false, true},
        {"not involved", FSS_NONE, false, true, false, false},
        {"accepted with hits", FSS_LOADED_BY_SEARCH, true, true, true, false},
        {"accepted without hits", FSS_LOADED_BY_SEARCH, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode 0 keeps the idle release out of play, so only the search state can close the file.
        CFileData* file = MakeIdle("s.kvb", 0, 3, false);
        SetSearchState(file, c.state);
        file->AppendChild(Topic("changed"));
        if (c.showsResults)
            file->AddFilterMarkedChildren(1);
        ReleaseMarkedFiles(c.keepHits, c.reset, nullptr);
        EXPECT_EQ(!file->IsLoaded(), c.closed);
        if (c.closed) {
            EXPECT_EQ(GetSearchState(file), uint32_t(FSS_NONE));
            auto check = Load("s.kvb");
            EXPECT_NE(Find(check.get(), "changed"), nullptr) << "saved before closing";
            check->Close(false);
        }
        if (c.showsResults)
            file->AddFilterMarkedChildren(-1);
        // Closes the files that a case left open, and the removal then deletes the item so that
        // the next case can make s.kvb afresh.
        file->Close(false);
        m_shelf.RemoveChild(file, true);
    }
}

TEST_F(AutoCloseTest, KeepingMarksOnlyFilesOfTheSearchInsideTheScope)
{
    CFileData* outer = MakeIdle("outer.kvb", 0, 3, false);
    CFileData* inner = MakeFile("inner.kvb").release();
    outer->AppendChild(inner);
    SetSearchState(outer, FSS_LOADED_BY_SEARCH);
    SetSearchState(inner, FSS_LOADED_BY_SEARCH);
    // With outer as the scope only files below it are marked as kept.
    KeepMarkedFiles(outer);
    EXPECT_EQ(GetSearchState(outer), uint32_t(FSS_LOADED_BY_SEARCH)) << "the scope itself is not inside";
    EXPECT_EQ(GetSearchState(inner), uint32_t(FSS_KEPT));
    // A null scope takes in the whole list, so outer is now marked too.
    KeepMarkedFiles(nullptr);
    EXPECT_EQ(GetSearchState(outer), uint32_t(FSS_KEPT));

    // Closing a marked file closes the marked files inside it first.
    SetSearchState(outer, FSS_LOADED_BY_SEARCH);
    SetSearchState(inner, FSS_LOADED_BY_SEARCH);
    ReleaseMarkedFiles(false, false, nullptr);
    // Only outer is looked at; inner belongs to it and is not touched after its parent has closed.
    EXPECT_FALSE(outer->IsLoaded());
}

// Both phrases have to occur, in either order and in exactly this letter case.
TEST(ArchiveFileItemTest, CaptionCarriesBothMarks)
{
    struct Case
    {
        const char* caption;
        bool archive;
    };
    for (const Case c : {Case{"Archive for Notes.kvb - Archived on: 1/2/27 at 10:00", true},
                         Case{" - Archived on: x Archive for ", true}, Case{"Archive for Notes", false},
                         Case{"archive for Notes - archived on: ", false}}) {
        CCollectionData topic;
        topic.SetCaption(c.caption);
        EXPECT_EQ(IsArchiveFileItem(&topic), c.archive) << c.caption;
    }
}

} // namespace
