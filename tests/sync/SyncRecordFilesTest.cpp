// Record-level merging between two real data files: both saved after each run and read back
// before the next, so that record identities, counters and histories come from the files.

#include "sync/SyncDatabaseFixture.h"

#include <memory>

#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"

namespace {

// Joins the first-column texts from the top row down, as in "x,y,z". A cell that does not resolve
// leaves an empty place between the commas.
std::string Rows(CDatabaseData* database)
{
    std::string out;
    for (int row = 1; row <= database->GetRecordCount(); ++row) {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (row > 1) out += ",";
        if (database->ResolveGridCell(row, 1, true, owner, cell)) out += owner->GetCellConst(cell).GetText(1);
    }
    return out;
}

} // namespace

// Holds the two files by index, 0 for left and 1 for right. Bases and databases are looked up
// again through the helpers whenever they are needed, because a run replaces the bases and a
// reload builds new objects.
class SyncRecordFilesTest : public SyncDatabaseTest
{
protected:
    void SetUp() override
    {
        SyncDatabaseTest::SetUp();
        m_ui = datafile_test::BindUiThreadAndKinds();
        paths[0] = m_folder + "left.kvb";
        paths[1] = m_folder + "right.kvb";
    }
    void TearDown() override
    {
        // Covers files a test leaves open; SaveAndClose empties its pointers, so those are passed
        // over. The files are closed before the UI poster is uninstalled.
        for (auto& file : files)
            if (file) file->Close(false);
        PlatformHost().uiPoster.Uninstall();
        SyncDatabaseTest::TearDown();
    }
    // Makes new file objects and reads them from disk, so pointers taken before are stale. A
    // failed assertion leaves this helper but not the test that called it.
    void Open()
    {
        for (int k = 0; k < 2; ++k) {
            files[k] = std::make_unique<CFileData>();
            files[k]->SetPath(paths[k]);
            ASSERT_EQ(files[k]->LoadWithProgress(OF_NO_CREATE), 0) << paths[k];
        }
    }
    void SaveAndClose()
    {
        for (auto& file : files) {
            ASSERT_EQ(file->Save(true), 0);
            ASSERT_TRUE(file->Close(false));
            file.reset();
        }
    }
    CCollectionData* BaseOf(int k)
    {
        // Looks at the top level of the file and takes the first Syncbase; empty entries are
        // skipped.
        for (CElementData* child : files[k]->GetChildArray())
            if (CCollectionData* topic = child ? child->AsCollection() : nullptr; topic && topic->IsSyncbase()) return topic;
        return nullptr;
    }
    CDatabaseData* DatabaseOf(int k)
    {
        CCollectionData* base = BaseOf(k);
        return base ? FirstDatabase(base) : nullptr;
    }
    // The new bases Sync hands back stay in local variables, since BaseOf finds them in the files.
    // A file without a base makes the run count as failed.
    bool Run()
    {
        CCollectionData* a = BaseOf(0);
        CCollectionData* b = BaseOf(1);
        return a && b && Sync(a, b);
    }
    static int RowOf(CDatabaseData* database, const std::string& text)
    {
        // The topmost match wins, and -1 means that no row holds the text.
        for (int row = 1; row <= database->GetRecordCount(); ++row) {
            CColumnData* owner = nullptr;
            int cell = -1;
            if (database->ResolveGridCell(row, 1, true, owner, cell) && owner->GetCellConst(cell).GetText(1) == text)
                return row;
        }
        return -1;
    }

    std::string paths[2];
    std::unique_ptr<CFileData> files[2];

private:
    std::unique_ptr<CTestUiLoop> m_ui;
};

TEST_F(SyncRecordFilesTest, RecordEditsOnBothFilesMergeAcrossSavesAndReloads)
{
    for (int k = 0; k < 2; ++k) {
        files[k] = std::make_unique<CFileData>();
        files[k]->SetCaption(k == 0 ? "Left" : "Right");
        ASSERT_EQ(files[k]->CreateNew(true, paths[k]), 0);
        CCollectionData* base = NewTopic("Shared");
        files[k]->AppendChild(base);
        ASSERT_EQ(1, base->CreateSyncBase());
    }
    // The left file alone gets the grid, so the database on the right can come only from the first
    // run.
    Grid(BaseOf(0), {"x", "y", "z"});
    ASSERT_TRUE(Run());
    ASSERT_NE(DatabaseOf(1), nullptr);
    EXPECT_EQ("x,y,z", Rows(DatabaseOf(1)));
    SaveAndClose();

    // Each file edits other records; the edits meet in both files.
    Open();
    ASSERT_NE(DatabaseOf(0), nullptr);
    Put(DatabaseOf(0), RowOf(DatabaseOf(0), "y"), 1, "y-left");
    // Position 0 is the bottom grid row, which is why the text goes to the row numbered by the
    // record count. Left now reads x,y-left,z,n-left.
    ASSERT_TRUE(DatabaseOf(0)->InsertRecords(0, 1, false, true));
    Put(DatabaseOf(0), DatabaseOf(0)->GetRecordCount(), 1, "n-left");
    CDatabaseData* right = DatabaseOf(1);
    // Right drops x and changes z, which leaves y,z-right; no record is touched by both files.
    right->RemoveChild(right->GetRecord(right->RecordIndexFromGridRow(RowOf(right, "x"), true)), true);
    Put(right, RowOf(right, "z"), 1, "z-right");
    SaveAndClose();

    Open();
    // Nothing was edited since the reload, so the need for a run must be seen from what the files
    // stored.
    EXPECT_TRUE(CSyncManager::NeedsSync(BaseOf(0), BaseOf(1)));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(lastChanged);
    SaveAndClose();

    // The merged result is checked after another reload, which shows that it was saved and not
    // just held in memory.
    Open();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(paths[k]);
        ASSERT_EQ(1, BaseOf(k)->GetChildCount(0));
        ASSERT_NE(DatabaseOf(k), nullptr);
        // Records land at the places they hold on the side that places them.
        EXPECT_EQ("y-left,n-left,z-right", Rows(DatabaseOf(k)));
    }
    EXPECT_FALSE(CSyncManager::NeedsSync(BaseOf(0), BaseOf(1)));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(lastChanged);
}
