// Cell formulas after a run: re-pointed through the identities of records and columns, left as
// they are where nothing moved, and kept whole through a run of both sides.

#include "sync/SyncDatabaseFixture.h"

#include "cells/CellProperty.h"
#include "database/CellLink.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "forms/FieldData.h"
#include "sync/SyncFormulas.h"

class SyncFormulaTest : public SyncDatabaseTest
{
};

TEST_F(SyncFormulaTest, FormulasFollowTheirRecordsIntoANewOrder)
{
    CCollectionData* a = Base();
    CDatabaseData* source = Grid(a, {"x", "y", "z", "=R1C1"});
    CCollectionData* other = Base("Other");
    for (int r = 0; r < source->GetRecordCount(); ++r)
        source->GetRecord(r)->SetSyncItem(new CSyncItem(source->GetRecord(r), false, true));
    // The new base's database holds the same records, the first moved to the end, its formulas
    // held as they were copied.
    auto* copy = source->Clone()->AsDatabase();
    ASSERT_NE(copy, nullptr);
    CDatabaseData::SetLinkUpkeepSuspended(true);
    const bool moved = copy->MoveRecord(copy->RecordIndexFromGridRow(1, true), copy->RecordIndexFromGridRow(4, true));
    CDatabaseData::SetLinkUpkeepSuspended(false);
    ASSERT_TRUE(moved);
    ASSERT_EQ("y", At(copy, 1));
    ASSERT_EQ("x", At(copy, 4));
    CCollectionData* fresh = NewTopic("Base");
    fresh->SetSyncItem(new CSyncItem(*SyncRecordOf(a)));
    fresh->AppendChild(copy);

    ASSERT_EQ("=R1C1", At(copy, 3));
    EXPECT_EQ(0, RestoreSyncFormulas(fresh, a, other));
    EXPECT_EQ("=R4C1", At(copy, 3));
    // Nothing moved: nothing changes.
    EXPECT_EQ(0, RestoreSyncFormulas(fresh, a, other));
    EXPECT_EQ("=R4C1", At(copy, 3));
    // A database of neither source stays as it is; the others are still re-pointed.
    SyncRecordOf(copy)->AssignNewID();
    EXPECT_EQ(-5, RestoreSyncFormulas(fresh, a, other));
    EXPECT_EQ(-3, RestoreSyncFormulas(nullptr, a, other));
    EXPECT_EQ(-2, RestoreDatabaseFormulas(copy, nullptr, nullptr));
    delete fresh;
}

TEST_F(SyncFormulaTest, TheLinkMapsRowsAndColumnsByIdentity)
{
    CCollectionData* a = Base();
    CDatabaseData* source = Grid(a, {"x", "y", "z"});
    ASSERT_NE(source->AddColumn(FK_TEXT, "W", false), nullptr);
    // Records without identities of their own (as an older file holds them) map nowhere.
    for (int r = 0; r < source->GetRecordCount(); ++r) source->GetRecord(r)->SetSyncItem(nullptr);
    auto* copy = source->Clone()->AsDatabase();
    ASSERT_TRUE(copy->MoveRecord(copy->RecordIndexFromGridRow(3, true), copy->RecordIndexFromGridRow(1, true)));
    CCellLink none = BuildSyncCellLink(source, copy);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), none.m_RowMap);
    delete copy;

    CCollectionData* b = Base();
    CSyncManager manager;
    manager.quiet = true;
    ASSERT_TRUE(manager.Synchronize(a, b));
    source = FirstDatabase(manager.resultA);
    ASSERT_NE(source, nullptr);
    for (int r = 0; r < source->GetRecordCount(); ++r) EXPECT_NE(SyncRecordOf(source->GetRecord(r)), nullptr);
    copy = source->Clone()->AsDatabase();
    ASSERT_TRUE(copy->MoveRecord(copy->RecordIndexFromGridRow(3, true), copy->RecordIndexFromGridRow(1, true)));
    ASSERT_EQ("z", At(copy, 1));
    CCellLink link = BuildSyncCellLink(source, copy);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), link.m_RowMap);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), link.m_ColumnMap);
    delete copy;
}

TEST_F(SyncFormulaTest, ARunOfBothSidesKeepsEveryFormulaPointingAtItsRecord)
{
    CCollectionData* a = Base();
    Grid(a, {"x", "y", "=R1C1&R2C1"});
    CCollectionData* b = Base();
    ASSERT_TRUE(Sync(a, b));
    // An edit on B passes to A in its record; the databases themselves still agree.
    CDatabaseData* onB = FirstDatabase(b);
    ASSERT_NE(onB, nullptr);
    const uint32_t before = SyncRecordOf(onB)->modCounter;
    Put(onB, 1, 1, "w");
    onB->SetChanged(true, true);
    EXPECT_EQ("w", At(onB, 1));
    EXPECT_NE(before, SyncRecordOf(onB)->modCounter);
    EXPECT_EQ(0, FirstDatabase(a)->CompareForSync(onB));
    auto row = [](CDatabaseData* database, int at) { return database->GetRecord(database->RecordIndexFromGridRow(at, true)); };
    EXPECT_NE(0, row(FirstDatabase(a), 1)->CompareForSync(row(onB, 1)));
    EXPECT_EQ(0, row(FirstDatabase(a), 2)->CompareForSync(row(onB, 2)));
    EXPECT_TRUE(CSyncManager::NeedsSync(a, b));
    ASSERT_TRUE(Sync(a, b));
    EXPECT_TRUE(lastChanged);
    EXPECT_EQ(1, a->GetChildCount(0));
    EXPECT_EQ(1, b->GetChildCount(0));
    for (CCollectionData* side : {a, b}) {
        CDatabaseData* database = FirstDatabase(side);
        ASSERT_NE(database, nullptr);
        EXPECT_EQ("w", At(database, 1));
        EXPECT_EQ("=R1C1&R2C1", At(database, 3));
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
}
