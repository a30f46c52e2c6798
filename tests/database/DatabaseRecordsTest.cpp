/*
 * Checks that a database keeps its records, its columns' cells and the map between them in step
 * through adding, inserting, removing, moving, sorting, copying and repair. A grid row leads to a
 * record index, the record map leads from there to a cell index, and the columns hold their texts
 * by cell. Most results are read through ShownColumn, which follows that whole path, so an error
 * in one step shows up as a wrong text. Filter mode and the duplicating switch reach beyond a
 * single call, and the tests that turn them on turn them off again. The last test adds a second
 * thread that holds the database's lock.
 */
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/DatabaseFixture.h"
#include "foundation/Messages.h"
#include "support/AssertCounter.h"

namespace {

TEST_F(DatabaseTest, GridRowsAndColumnsRunInReverseStorageOrder)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    db->AddRecords(5, false);
    struct Case {
        int row;
        bool all;
        int record;
    };
    // With five records, row 1 is record 5 - 1 = 4 and row 5 is record 0. Rows below 1 or past the
    // last give -1, whether or not hidden records are counted.
    const Case rows[] = {{1, false, 4}, {5, false, 0}, {6, false, -1}, {0, false, -1}, {-3, true, -1}};
    for (const Case& c : rows) {
        EXPECT_EQ(db->RecordIndexFromGridRow(c.row, c.all), c.record) << c.row;
        if (c.record >= 0) {
            EXPECT_EQ(db->GridRowFromRecordIndex(c.record, c.all), c.row);
        }
    }
    // Index 5 is the first past the end. Both directions answer a bad index with -1 instead of a
    // row or record nearby.
    EXPECT_EQ(db->GridRowFromRecordIndex(5, true), -1);
    EXPECT_EQ(db->GridRowFromRecordIndex(-1, true), -1);
    EXPECT_EQ(db->GetColumn(db->ColumnIndexFromGridColumn(1))->GetCaption(), "A");
    // AddDatabase gives the later column the lower index: B is 0 and A is 1, so grid column 1 is 2
    // - 1 = 1.
    EXPECT_EQ(db->ColumnIndexFromGridColumn(1), 1);
    EXPECT_EQ(db->ColumnIndexFromGridColumn(3), -1);
    EXPECT_EQ(db->GridColumnFromColumnIndex(0), 2);
    EXPECT_EQ(db->GridColumnFromColumnIndex(2), -1);
}

TEST_F(DatabaseTest, FilterModeRowsAreTheMarkedRecordsFromTheTop)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->AddRecords(3, false);
    db->GetRecord(0)->SetFilterMarkRaw(true);
    db->GetRecord(2)->SetFilterMarkRaw(true);
    host.filterMode = true;
    struct Case {
        int row;
        bool all;
        int record;
    };
    // Records 2 and 0 are marked, 1 is not. Counting marked ones, row 2 is record 0 and there is
    // no row 3; counting all of them, row 2 is the hidden record 1 and row 3 is record 0.
    const Case cases[] = {{1, false, 2}, {2, false, 0}, {3, false, -1}, {2, true, 1}, {3, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(db->RecordIndexFromGridRow(c.row, c.all), c.record) << c.row << c.all;
    EXPECT_EQ(db->GridRowFromRecordIndex(1, false), -1) << "a hidden record has no row";
    EXPECT_EQ(db->GridRowFromRecordIndex(1, true), 2);
    EXPECT_EQ(db->GridRowFromRecordIndex(0, false), 2);
    CColumnData* column = nullptr;
    int cell = -1;
    // Row and column are resolved together, under the same filter rule: row 2 is record 0. The
    // cell comes back as a cell index, not a record index.
    EXPECT_TRUE(db->ResolveGridCell(2, 1, false, column, cell));
    EXPECT_EQ(cell, db->GetRecordCellIndex(0));
    EXPECT_FALSE(db->ResolveGridCell(3, 1, false, column, cell));
    host.filterMode = false;
}

TEST_F(DatabaseTest, AddedRecordsGoOnTopInsertedAtEndToTheBottom)
{
    CDatabaseData* db = AddDatabase({"A"});
    Fill(db, {"x", "y"});
    db->AddRecords(1, true);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"", "x", "y"}));
    // The new record has the highest index, 2, which is the top row, and it has become the current
    // one.
    EXPECT_EQ(db->GetCurrentRecordIndex(), 2);
    // The end means the bottom of the grid, which is index 0. The other records move up by one.
    db->InsertRecordsAtEnd(1, false);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"", "x", "y", ""}));
    EXPECT_EQ(db->GetColumn(0)->GetCellCount(), 4);
    // The records above an insertion are renumbered when their indexes are asked for.
    EXPECT_EQ(db->GetRecord(0)->GetIndexInParent(), 0);
    for (int i = 0; i < db->GetRecordCount(); ++i) {
        EXPECT_EQ(db->IndexOf(db->GetRecord(i), CDatabaseData::MODE_RECORDS), i);
        EXPECT_EQ(db->GetRecord(i)->GetIndexInParent(), i);
        EXPECT_EQ(db->GetRecord(i)->GetParentElement(), db);
    }
}

TEST_F(DatabaseTest, InsertedRecordsTakeTheNewCellsInDescendingOrder)
{
    CDatabaseData* db = AddDatabase({"A"});
    // Records 0, 1, 2 start with cells 0, 1, 2. The two new cells are 3 and 4 and go to records 1
    // and 2 as 4 and 3, so that the grid shows them top down as 3, 4. "b" and "c" move to records
    // 3 and 4 and keep cells 1 and 2.
    Fill(db, {"c", "b", "a"}); // storage 0 "a", 1 "b", 2 "c"
    ASSERT_TRUE(db->InsertRecords(1, 2, false, false));
    EXPECT_EQ(db->GetRecordCellIndex(1), 4);
    EXPECT_EQ(db->GetRecordCellIndex(2), 3);
    // Each record finds its own cells, the ones above the insertion too.
    EXPECT_EQ(db->GetRecord(1)->GetCellIndex(), 4);
    EXPECT_EQ(db->GetRecord(2)->GetCellIndex(), 3);
    EXPECT_EQ(db->GetRecord(3)->GetCellIndex(), 1);
    EXPECT_EQ(db->GetRecord(4)->GetCellIndex(), 2);
    EXPECT_EQ(db->GetCurrentRecordIndex(), 1);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"c", "b", "", "", "a"}));
}

TEST_F(DatabaseTest, RemovingARecordTakesItsCellFromEveryColumn)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    Fill(db, {"c", "b", "a"});
    Fill(db, {"3", "2", "1"}, 2);
    const int cell = db->GetRecordCellIndex(1); // "b"
    // The removed record passes to the caller, who must delete it. Cell 1 goes from both columns
    // and the cells above close up, so the entry for "c" has to drop from 2 to 1 or it would point
    // past the end.
    std::unique_ptr<CRecordData> removed(db->RemoveRecordByCell(cell, false, false));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(db->GetRecordCount(), 2);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(ShownColumn(db, 2), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(db->GetColumn(0)->GetCellCount(), 2);
    EXPECT_EQ(db->RemoveRecordByCell(9, false, false), nullptr);
}

TEST_F(DatabaseTest, MovingARecordKeepsItsCells)
{
    CDatabaseData* db = AddDatabase({"A"});
    Fill(db, {"c", "b", "a"});
    CRecordData* a = db->GetRecord(0);
    // The storage order a b c becomes b c a, which reads a, c, b from the top. The record object
    // itself moves, as the pointer check shows, and its values come along.
    EXPECT_TRUE(db->MoveRecord(0, 2));
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(db->GetRecord(2), a);
    db->RenumberRecords();
    EXPECT_EQ(a->GetIndexInParent(), 2);
    // The target is an index among the three records, so 3 is already outside.
    EXPECT_FALSE(db->MoveRecord(0, 3));
}

TEST_F(DatabaseTest, RecordsStopAtTheFormatsMaximumWithAMessage)
{
    CDatabaseData* db = AddDatabase({"A"});
    ASSERT_TRUE(db->AddRecords(kMaxDatabaseRecords - 1, false));
    EXPECT_TRUE(db->GetRecordLimitMessage().empty());
    // Two more would make one over the maximum. The request is refused whole, with no record added
    // up to the cap, and the message names the limit.
    EXPECT_FALSE(db->InsertRecords(0, 2, false, false));
    EXPECT_NE(db->GetRecordLimitMessage().find("65535"), std::string::npos);
    EXPECT_FALSE(db->AddRecords(2, false));
    EXPECT_EQ(db->GetRecordCount(), kMaxDatabaseRecords - 1) << "nothing added past the cap";
    EXPECT_EQ(db->GetColumn(0)->GetCellCount(), kMaxDatabaseRecords - 1);
    // One record exactly reaches the maximum. It goes to index 0 but takes the newest cell, which
    // is kMaxDatabaseRecords - 1.
    EXPECT_TRUE(db->InsertRecordsAtEnd(1, false));
    EXPECT_EQ(db->GetRecordCount(), kMaxDatabaseRecords);
    EXPECT_EQ(db->GetRecordCellIndex(0), kMaxDatabaseRecords - 1) << "the last cell index fits 16 bits";
}

TEST_F(DatabaseTest, IndexSpacesAddressColumnsRecordsAndBoth)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    db->AddRecords(3, false);
    EXPECT_EQ(db->GetChildCount(0), 2);
    EXPECT_EQ(db->GetChildCount(1), 3);
    // Mode 4 lists the columns first and the records after them: with two columns, index 3 is
    // record 3 - 2 = 1 and record 2 is at 4.
    EXPECT_EQ(db->GetChildCount(4), 5);
    EXPECT_EQ(db->GetChild(1, 0), db->GetColumn(1));
    EXPECT_EQ(db->GetChild(2, 1), db->GetRecord(2));
    EXPECT_EQ(db->GetChild(3, 4), db->GetRecord(1));
    EXPECT_EQ(db->GetChild(-1, 1), nullptr);
    EXPECT_EQ(db->IndexOf(db->GetRecord(2), 4), 4);
    EXPECT_EQ(db->IndexOf(db->GetColumn(1), 0), 1);
    // Mode 2 follows the view, so the same index can mean a column or a record depending on
    // SetRecordView.
    EXPECT_EQ(db->GetChildCount(2), 2) << "field view lists the columns";
    db->SetRecordView(true);
    EXPECT_EQ(db->GetChildCount(2), 3);
    EXPECT_EQ(db->GetChild(0, 2), db->GetRecord(0));
}

TEST_F(DatabaseTest, RedrawLocksNest)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->LockRedraw();
    db->LockRedraw();
    db->UnlockRedraw();
    EXPECT_EQ(db->GetRedrawLockCount(), 1);
    db->UnlockRedraw();
    EXPECT_EQ(db->GetRedrawLockCount(), 0);
    CScopedAssertCounter asserts;
    // The count must stay at 0. At -1 the next lock would only bring it back to 0 and the redraw
    // would not be held.
    db->UnlockRedraw();
    EXPECT_EQ(db->GetRedrawLockCount(), 0) << "an unmatched unlock is refused";
}

// Equal keys keep their shown order in both directions, and every mark goes with its values.
TEST_F(DatabaseTest, SortIsStableAndMarksTravelWithTheirValues)
{
    CDatabaseData* db = AddDatabase({"Key", "Id"});
    Fill(db, {"b", "a", "b", "a", "c"});
    Fill(db, {"1", "2", "3", "4", "5"}, 2);
    // Looks the record up anew at each use, because after a sort the same row belongs to another
    // record.
    auto recordOnRow = [db](int row) { return db->GetRecord(db->RecordIndexFromGridRow(row, true)); };
    recordOnRow(3)->SetAttributesRaw(recordOnRow(3)->GetAttributes() | Attr::Bookmark);   // "b" 3
    recordOnRow(2)->SetAttributesRaw(recordOnRow(2)->GetAttributes() | Attr::CheckmarkShown); // "a" 2
    recordOnRow(5)->SetFoldersRaw("Work");                                                   // "c" 5
    // Row 3 is "b" 3 at index 5 - 3 = 2. After the ascending sort it stands in row 4, index 1, so
    // the current index has to change with it.
    db->SetCurrentRecord(db->RecordIndexFromGridRow(3, true));

    ASSERT_EQ(db->GetRecordMap().Sort(db, "Key", true), 1);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"a", "a", "b", "b", "c"}));
    EXPECT_EQ(ShownColumn(db, 2), (std::vector<std::string>{"2", "4", "1", "3", "5"}));
    EXPECT_TRUE(recordOnRow(4)->GetAttributes() & Attr::Bookmark) << "the Bookmark of \"b\" 3";
    EXPECT_TRUE(recordOnRow(1)->GetAttributes() & Attr::CheckmarkShown);
    EXPECT_EQ(recordOnRow(5)->GetFolders(), "Work");
    EXPECT_FALSE(recordOnRow(3)->GetAttributes() & Attr::Bookmark);
    EXPECT_EQ(db->GetCurrentRecordIndex(), db->RecordIndexFromGridRow(4, true)) << "the current record follows its values";

    // The descending sort starts from the ascending result. Simply reversing that would give 5, 3,
    // 1, 4, 2; equal keys must keep 1 before 3 and 2 before 4.
    ASSERT_EQ(db->GetRecordMap().Sort(db, "Key", false), 1);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"c", "b", "b", "a", "a"}));
    EXPECT_EQ(ShownColumn(db, 2), (std::vector<std::string>{"5", "1", "3", "2", "4"}));
    EXPECT_TRUE(recordOnRow(3)->GetAttributes() & Attr::Bookmark);
    EXPECT_EQ(db->GetRecordMap().GetSortColumn(), "Key");
    for (int p = 0; p < db->GetRecordCount(); ++p)
        EXPECT_EQ(db->GetColumn(1)->GetCellCount(), 5);
}

TEST_F(DatabaseTest, SortByAnUnknownCaptionUsesTheCurrentColumn)
{
    CDatabaseData* db = AddDatabase({"Key"});
    EXPECT_EQ(db->GetRecordMap().Sort(db, "Key", true), -1) << "no current record";
    Fill(db, {"b", "a"});
    // No column is called "Nothing", so the current column is sorted, and its caption is
    // remembered instead of the one asked for.
    ASSERT_EQ(db->GetRecordMap().Sort(db, "Nothing", true), 1);
    EXPECT_EQ(db->GetRecordMap().GetSortColumn(), "Key");
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DatabaseTest, CopyTakesRecordsInMapOrderWithAnIdentityMap)
{
    CDatabaseData* db = AddDatabase({"A"});
    Fill(db, {"c", "b", "a"});
    // The sort turns the map into 2, 1, 0. The copy must lay its cells down in record order, so
    // that position p has cell p and yet the rows read the same.
    db->GetRecordMap().Sort(db, "A", true);
    db->GetRecord(db->RecordIndexFromGridRow(1, true))->SetAttributesRaw(Attr::Bookmark);
    std::unique_ptr<CElementData> clone(db->Clone());
    auto* copy = clone->AsDatabase();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ShownColumn(copy), (std::vector<std::string>{"a", "b", "c"}));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(copy->GetRecordCellIndex(p), p);
    EXPECT_TRUE(copy->GetRecord(copy->RecordIndexFromGridRow(1, true))->GetAttributes() & Attr::Bookmark);
    // A copied record must belong to the copy. If it still named the source as its parent, it
    // would look for its cells there.
    EXPECT_EQ(copy->GetRecord(0)->GetParentElement(), copy);
}

TEST_F(DatabaseTest, DuplicatingCopiesOnlyTheMarkedRecords)
{
    CDatabaseData* db = AddDatabase({"A"});
    Fill(db, {"c", "b", "a"});
    db->GetRecord(0)->SetFilterMarkRaw(true);
    db->GetRecord(2)->SetFilterMarkRaw(true);
    // While this switch is on, Clone takes just the marked records, here "a" and "c". It is a
    // setting outside the database, so it is turned off straight after the call.
    SetDuplicating(1);
    std::unique_ptr<CElementData> clone(db->Clone());
    SetDuplicating(0);
    auto* copy = clone->AsDatabase();
    EXPECT_EQ(copy->GetRecordCount(), 2);
    EXPECT_EQ(ShownColumn(copy), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(copy->GetRecordCellIndex(0), 0);
    // "c" had cell 2 in the source. With "b" left out the copy closes the gap and gives it cell 1.
    EXPECT_EQ(copy->GetRecordCellIndex(1), 1);
}

TEST_F(DatabaseTest, ValidateCountsRepairsEachDamageOnce)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    Fill(db, {"c", "b", "a"});
    CScopedAssertCounter asserts;
    EXPECT_FALSE(db->ValidateCounts());
    // Three separate kinds of damage: the map names cell 2 twice and cell 0 not at all, one column
    // has 1 cell for 3 records, and the current record lies past the end.
    db->GetRecordMap().SetAt(0, 2); // 2, 1, 2: a repeated entry
    db->GetColumn(1)->SetCellCount(1);
    db->GetRecordMap().SetCurrent(7);
    EXPECT_TRUE(db->ValidateCounts());
    std::vector<int> cells;
    for (int p = 0; p < 3; ++p)
        cells.push_back(db->GetRecordCellIndex(p));
    // Sorted because the test asks that the cells 0, 1 and 2 occur once each, not which record
    // receives the missing one.
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2})) << "the map is a permutation again";
    EXPECT_EQ(db->GetColumn(1)->GetCellCount(), 3);
    EXPECT_EQ(db->GetCurrentRecordIndex(), 0);
    EXPECT_EQ(db->GetColumn(0)->GetCellCount(), 3);
    // The result tells whether something was repaired, so a second pass over the mended database
    // must find nothing.
    EXPECT_FALSE(db->ValidateCounts());
}

TEST_F(DatabaseTest, FactoryMakesDatabasesRecordsAndColumnsAndListsDatabases)
{
    // Taken first, as other databases may exist already. The new one is counted without being in a
    // tree, and its list index is the old count.
    const int before = CountDatabases();
    std::unique_ptr<CElementData> db(CreateElementOfType(ET_DATABASE));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetTypeName(), "Database");
    EXPECT_EQ(CountDatabases(), before + 1);
    EXPECT_EQ(db->AsDatabase()->GetListIndex(), before);
    // The flag changes the type name and makes AsGrid answer, but it remains the same object.
    db->AsDatabase()->SetGridFlag(true);
    EXPECT_EQ(db->GetTypeName(), "Grid");
    EXPECT_EQ(db->AsGrid(), db.get());
    std::unique_ptr<CElementData> record(CreateElementOfType(ET_RECORD));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->AsRecord()->GetRecordTag(), -1);
    std::unique_ptr<CElementData> column(CreateElementOfType(ET_COLUMN));
    EXPECT_NE(column, nullptr);
    // Deleting the database must also take it off the list, or the count would stay one too high.
    db.reset();
    EXPECT_EQ(CountDatabases(), before);
}

} // namespace

namespace {

TEST_F(DatabaseTest, RemovingChildrenTakesRecordsWithTheirCells)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    Fill(db, {"c", "b", "a"});
    db->RemoveChild(db->GetRecord(1), true);
    EXPECT_EQ(db->GetRecordCount(), 2);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"c", "a"}));
    // A new database starts in field view, so this shows that removing a record has switched to
    // the records.
    EXPECT_TRUE(db->IsRecordView());

    CColumnData* b = db->GetColumn(0);
    // B is made current just before it is deleted, so the database has to move on to the remaining
    // column and not keep a pointer to a deleted one.
    db->SetCurrentColumnElement(b);
    db->RemoveChild(b, true);
    EXPECT_EQ(db->GetColumnCount(), 1);
    EXPECT_FALSE(db->IsRecordView()) << "removing a column shows the fields";
    EXPECT_EQ(db->GetCurrentColumn(), db->GetColumn(0));
    db->RemoveChild(db->GetColumn(0), true);
    EXPECT_EQ(db->GetColumnCount(), 0);
    EXPECT_EQ(db->GetRecordCount(), 0) << "the records go with the last column";
}

} // namespace

namespace {

// A saving thread reads the records under the database's lock: each change of the records waits
// until that thread lets go, so the thread never sees them half changed.
TEST_F(DatabaseTest, RecordChangesWaitForTheThreadHoldingTheDatabase)
{
    struct Case {
        const char* name;
        std::function<void(CDatabaseData*)> change;
    };
    const Case cases[] = {
        {"add", [](CDatabaseData* db) { db->AddRecords(1, false); }},
        {"insert", [](CDatabaseData* db) { db->InsertRecords(1, 2, false, false); }},
        {"remove", [](CDatabaseData* db) { delete db->RemoveRecordByCell(db->GetRecordCellIndex(1), false, false); }},
        {"move", [](CDatabaseData* db) { db->MoveRecord(0, 2); }},
        {"sort", [](CDatabaseData* db) { db->SortByField("A", false); }},
        {"move rows", [](CDatabaseData* db) { db->MoveRowsOrColumns({1}, 3, true); }},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"A"});
        // The order b, c, a is neither ascending nor descending, so the sort case does change what
        // is shown.
        Fill(db, {"b", "c", "a"});
        const std::vector<std::string> before = ShownColumn(db);

        // Signals that the lock is held. Without waiting for it the change could run before the
        // saving thread has locked the database, and the test would show nothing.
        std::promise<void> held;
        std::promise<void> release;
        std::vector<std::string> seen;
        std::thread saver([&] {
            db->Lock(-1);
            held.set_value();
            // Long enough for an unguarded change to be over.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            seen = ShownColumn(db);
            db->Unlock(true);
        });
        held.get_future().wait();
        c.change(db);
        // The thread has ended before seen is read, so the two threads do not use it at the same
        // time.
        saver.join();
        EXPECT_EQ(seen, before) << c.name;
        // Shows that the change did take place once the lock was free. A change that was dropped
        // would otherwise pass the check above.
        EXPECT_NE(ShownColumn(db), before) << c.name;
    }
}

} // namespace
