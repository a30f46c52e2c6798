/*
 * Checks the ids that let lookups find a column and its cells, and the global map from column ids
 * to columns. Giving a column an id registers it in the map and gives its cells ids of their own;
 * copies share the column's entry, and the entry goes when the last holder does. Through the map a
 * lookup gets a list of the source column's texts in grid order, which has to follow edits,
 * deletions and sorting. One test reads the map from a second thread while columns come and go.
 */
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/CellLocator.h"
#include "database/ColumnFixture.h"

namespace {

class ColumnIdTest : public ColumnTest
{
protected:
    // The base class goes first because columns still in the tree hold their map entries until it
    // has taken the tree down. Counting earlier would find them.
    void TearDown() override
    {
        ColumnTest::TearDown();
        EXPECT_EQ(g_ColumnUniqueIdMap.GetCount(), 0) << "every entry goes with its last column";
    }
};

// Collects the ids in a set, so a shared id counts once: a size below the number of cells means
// that some cell has no id or that two have the same.
std::set<std::uint32_t> CellIds(const CColumnData& column)
{
    std::set<std::uint32_t> ids;
    for (int i = 0; i < column.GetCellCount(); ++i)
        if (column.GetCellConst(i).HasUniqueId())
            ids.insert(column.GetCellConst(i).GetUniqueId());
    return ids;
}

} // namespace

TEST_F(ColumnIdTest, AnIdIsDrawnAgainWhileItIsTaken)
{
    std::vector<std::uint32_t> offered;
    // The callback answers whether a candidate is taken. It says yes to the first two and no to
    // the third, so the third must be the result.
    const std::uint32_t id = DrawUniqueId([&](std::uint32_t candidate) {
        offered.push_back(candidate);
        return offered.size() < 3;
    });
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(id, offered.back());
    EXPECT_NE(id, 0u);
}

TEST_F(ColumnIdTest, CellsGetOwnIdsAndInsertedCellsFreshOnes)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 3));
    column->SetUniqueId(0xABCD);
    EXPECT_EQ(CellIds(*column).size(), 3u);
    column->InsertCell(1);
    column->InsertCell(1);
    // The two inserts above make five cells. Inserting at 7 adds blank cells 5 and 6 and the new
    // cell 7, eight in all, and AddCells makes ten. The two blanks have no id, which leaves eight
    // ids.
    column->InsertCell(7); // past the end: cells in between, the new one a copy of the default
    column->AddCells(2);
    std::set<std::uint32_t> ids = CellIds(*column);
    EXPECT_EQ(column->GetCellCount(), 10);
    EXPECT_EQ(ids.size(), 8u) << "all but the two empty cells in between";
    EXPECT_EQ(ids.count(0xABCD), 0u) << "no cell has the column's id";
    EXPECT_EQ(ids.count(0), 0u);
}

// A copy (clone, duplicate, undo copy) counts in the entry of its id; the entry goes with the
// last of them.
TEST_F(ColumnIdTest, MapEntriesAreCountedPerColumnAndGoWithTheLast)
{
    // Plain pointers are used because the order of deletion is what is tested: the count goes from
    // 3 to 2 to 1, and the original is deleted before its last copy.
    auto* first = MakeColumn(FK_TEXT, 2);
    first->SetUniqueId(0x5151);
    auto* copy = static_cast<CColumnData*>(first->Clone());
    auto* again = static_cast<CColumnData*>(copy->Clone());
    EXPECT_EQ(g_ColumnUniqueIdMap.GetHolderCount(0x5151), 3);
    delete copy;
    EXPECT_EQ(g_ColumnUniqueIdMap.GetHolderCount(0x5151), 2);
    delete first;
    EXPECT_TRUE(g_ColumnUniqueIdMap.Contains(0x5151)) << "the last copy still holds the id";
    delete again;
    EXPECT_FALSE(g_ColumnUniqueIdMap.Contains(0x5151));
}

TEST_F(ColumnIdTest, TheColumnInTheTreeAnswersBeforeACopyOutsideIt)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 2);
    CColumnData* column = database->GetColumn(0);
    column->SetUniqueId(0x7777);
    std::unique_ptr<CColumnData> undoCopy(static_cast<CColumnData*>(column->Clone()));
    ASSERT_NE(g_ColumnUniqueIdMap.Find(0x7777, 0), nullptr);
    EXPECT_EQ(g_ColumnUniqueIdMap.Find(0x7777, 0)->GetColumn(), column);
    // Out of the tree the column no longer answers; back in it, it answers again.
    column->PrepareForDeletion(false);
    // The copy still holds the id at this point, but a column outside the tree does not answer
    // Find.
    EXPECT_EQ(g_ColumnUniqueIdMap.Find(0x7777, 0), nullptr);
    column->PrepareForDeletion(true);
    ASSERT_NE(g_ColumnUniqueIdMap.Find(0x7777, 0), nullptr);
    EXPECT_EQ(g_ColumnUniqueIdMap.Find(0x7777, 0)->GetColumn(), column);
    undoCopy.reset();
    EXPECT_EQ(g_ColumnUniqueIdMap.Find(0x7777, 0)->GetColumn(), column);
}

TEST_F(ColumnIdTest, LookupListFollowsGridRowsAndSkipsCellsWithoutIds)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 3);
    CColumnData* source = database->GetColumn(0);
    source->SetUniqueId(0x4242);
    // Grid row r is record count - r; its cell is the record map's entry.
    auto cellAtRow = [&](int row) { return database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)); };
    source->SetCellTextValue(cellAtRow(1), "x");
    source->SetCellTextValue(cellAtRow(2), "y");
    source->SetCellTextValue(cellAtRow(3), "z");
    CCellProperty withoutId;
    withoutId.SetText("y", false);
    // The assignment goes through GetCell's reference straight into the cell and wipes its id, so
    // the lookups are marked stale by hand afterwards.
    source->GetCell(cellAtRow(2)) = withoutId;
    source->MarkLookupsStale();

    CCellProperty* list = g_ColumnUniqueIdMap.FindLookupProperty(0x4242, 0);
    ASSERT_NE(list, nullptr);
    CStringList values;
    list->GetListValues(values);
    EXPECT_EQ(values, (CStringList{"x", "z"}));
    const std::uint32_t rowOneId = source->GetCellConst(cellAtRow(1)).GetUniqueId();
    EXPECT_EQ(g_ColumnUniqueIdMap.GetLookupCellId(0x4242, 0), rowOneId);
    // Row 2 has no id and is left out, so the list has entries 0 and 1 only. An index past the end
    // gives 0, the value for no cell.
    EXPECT_EQ(g_ColumnUniqueIdMap.GetLookupCellId(0x4242, 2), 0u);
    // The second argument names the chosen source cell; the list comes back with that cell's entry
    // selected, here "x" at index 0.
    EXPECT_EQ(g_ColumnUniqueIdMap.FindLookupProperty(0x4242, rowOneId)->GetListIndex(), 0);

    // A chosen source cell that is deleted leaves no chosen entry.
    source->RemoveCell(cellAtRow(1));
    EXPECT_EQ(g_ColumnUniqueIdMap.FindLookupProperty(0x4242, rowOneId)->GetListIndex(), -1);
    EXPECT_EQ(g_ColumnUniqueIdMap.FindLookupProperty(0x9999, 0), nullptr);
}

// Saving threads read the map while the user-interface thread registers and removes columns.
TEST_F(ColumnIdTest, TheMapIsSafeForASavingThread)
{
    CDatabaseData* database = AddDatabase({FK_TEXT, FK_TEXT, FK_TEXT, FK_TEXT}, 3);
    std::vector<CColumnData*> columns;
    for (int k = 0; k < 4; ++k) {
        columns.push_back(database->GetColumn(k));
        columns.back()->SetUniqueId(0x100u + std::uint32_t(k));
    }
    // Both threads touch these three, so they are atomic; the expectation on found is read only
    // after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::atomic<int> passes{0};
    std::thread saver([&] {
        while (!stop) {
            for (std::uint32_t id = 0x100; id < 0x104; ++id)
                if (g_ColumnUniqueIdMap.GetLookupCellId(id, 0) != 0)
                    ++found;
            ++passes;
        }
    });
    // The saver has read before the first change and reads on through at least two whole passes
    // while the columns change.
    while (passes.load() == 0)
        std::this_thread::yield();
    const int passesBefore = passes.load();
    // Runs at least 300 rounds, and longer if the saver has not moved on by two passes, so that
    // reads and changes overlap even on a slow machine.
    for (int round = 0; round < 300 || passes.load() < passesBefore + 2; ++round) {
        // Registers a column and removes it again at the end of the round. Its ids start at
        // 0x10000, apart from the four that the saver reads.
        std::unique_ptr<CColumnData> transient(MakeColumn(FK_TEXT, 1));
        transient->SetUniqueId(0x10000u + std::uint32_t(round));
        columns[std::size_t(round % 4)]->MarkLookupsStale();
    }
    // The flag must be set before the join, or the saver's loop would not end.
    stop = true;
    saver.join();
    EXPECT_GT(found.load(), 0);
}

TEST_F(ColumnIdTest, SortingTheSourceMovesTheListIntoTheNewGridOrder)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 3);
    CColumnData* source = database->GetColumn(0);
    source->SetUniqueId(0x6161);
    auto cellAtRow = [&](int row) { return database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)); };
    source->SetCellTextValue(cellAtRow(1), "b");
    source->SetCellTextValue(cellAtRow(2), "c");
    source->SetCellTextValue(cellAtRow(3), "a");
    CStringList values;
    g_ColumnUniqueIdMap.FindLookupProperty(0x6161, 0)->GetListValues(values);
    EXPECT_EQ(values, (CStringList{"b", "c", "a"}));
    // Sorting changes the record map and the cells keep their places. The list still has to go
    // from b, c, a to a, b, c, without a call here to mark it stale.
    database->GetRecordMap().Sort(database, source->GetCaption(), true);
    g_ColumnUniqueIdMap.FindLookupProperty(0x6161, 0)->GetListValues(values);
    EXPECT_EQ(values, (CStringList{"a", "b", "c"}));
}

// A cell keeps its own id when another cell's value is stored into it, so that lookups that
// chose it still find it and no two cells share an id.
TEST_F(ColumnIdTest, StoredCellsKeepTheirIdsAndClearingTheColumnIdLeavesTheMap)
{
    std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT, 2));
    column->SetUniqueId(0x3131);
    column->SetCellTextValue(0, "first");
    const std::uint32_t secondId = column->GetCellConst(1).GetUniqueId();
    // The source cell has an id of its own. Storing it takes over the text "first" but leaves the
    // id of cell 1 alone.
    EXPECT_TRUE(column->SetCell(1, column->GetCellConst(0), MERGE_ASSIGN));
    EXPECT_EQ(column->GetCellConst(1).GetText(1), "first");
    EXPECT_EQ(column->GetCellConst(1).GetUniqueId(), secondId);
    EXPECT_NE(column->GetCellConst(0).GetUniqueId(), secondId);

    CCellProperty foreign;
    foreign.SetText("new", false);
    column->AppendCellValue(foreign);
    EXPECT_TRUE(column->GetCellConst(2).HasUniqueId()) << "a cell stored without an id gets one";
    EXPECT_EQ(CellIds(*column).size(), 3u);

    // Id 0 stands for none: setting it gives up the column's hold on the map entry, and as the
    // only holder it takes the entry with it.
    column->SetUniqueId(0);
    EXPECT_FALSE(g_ColumnUniqueIdMap.Contains(0x3131));
    EXPECT_EQ(column->GetUniqueId(), 0u);
}

TEST_F(ColumnIdTest, IdsSurviveSavingAndTheReadColumnsRegister)
{
    CDatabaseData* database = AddDatabase({FK_TEXT, FK_NUMERIC}, 2);
    CColumnData* source = database->GetColumn(1);
    source->SetUniqueId(0x2468);
    source->SetCellTextValue(0, "p");
    source->SetCellTextValue(1, "q");
    const std::vector<BYTE> bytes = WriteRecordBytes(*database, ']');
    {
        CDatabaseData back;
        ReadRecordBytes(back, bytes, ']');
        ASSERT_EQ(back.GetColumnCount(), 2);
        CColumnData* read = back.GetColumn(1);
        EXPECT_EQ(read->GetUniqueId(), 0x2468u);
        EXPECT_EQ(CellIds(*read), CellIds(*source));
        // The column read back has the same id as the one in the tree, so both count in one entry
        // while back lives. When back goes out of scope, only its own hold ends.
        EXPECT_EQ(g_ColumnUniqueIdMap.GetHolderCount(0x2468), 2);
        EXPECT_EQ(FirstDifference(WriteRecordBytes(back, ']'), bytes), -1);
    }
    EXPECT_EQ(g_ColumnUniqueIdMap.GetHolderCount(0x2468), 1);
    ASSERT_NE(g_ColumnUniqueIdMap.Find(0x2468, 0), nullptr);
    EXPECT_EQ(g_ColumnUniqueIdMap.Find(0x2468, 0)->GetColumn(), source);
}

TEST_F(ColumnIdTest, ALookupSourceGetsAnIdOnceAndIsRegistered)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 2);
    CColumnData* column = database->GetColumn(0);
    const std::uint32_t id = column->EnsureUniqueId();
    EXPECT_NE(id, 0u);
    // A second call must return the same id, since lookups that already refer to it would
    // otherwise lose their source.
    EXPECT_EQ(column->EnsureUniqueId(), id);
    EXPECT_TRUE(g_ColumnUniqueIdMap.Contains(id));
    EXPECT_EQ(CellIds(*column).size(), 2u);
    EXPECT_EQ(CellIds(*column).count(id), 0u);
}
