// Find and Find Next of the item views inside a database: the walk goes record by record through
// the cells in grid order, a hit makes its record and column current with the hit selected in
// the column's text, a grid takes the cell as its current one, and a walk that passes through a
// database without a hit leaves its current record and column as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "database/RecordFind.h"
#include "document/DocData.h"
#include "document/DocFind.h"
#include "elements/SearchKey.h"
#include "views/ItemFind.h"
#include "views/ViewsHost.h"

namespace {

class CFindWindowsState final : public IItemFindHost, public ICaptionSpellEditor
{
public:
    bool AreItemViewsActive() override { return viewsActive; }
    bool ShowWord(CElementData* item, int, int32_t start, int32_t) override
    {
        captionHits.push_back({item, start});
        return true;
    }
    struct CCaptionHit
    {
        CElementData* item;
        int32_t start;
    };
    std::vector<CCaptionHit> captionHits;
    bool viewsActive = false;
};

class RecordFind : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ViewsHost().itemFind.Install(&windows);
        ViewsHost().captionSpelling.Install(&windows);
        ViewsHost().recordCells.Install(&GetRecordCellFind());
        savedKey = g_findKey;
    }
    void TearDown() override
    {
        g_findKey = savedKey;
        ViewsHost().recordCells.Uninstall();
        ViewsHost().captionSpelling.Uninstall();
        ViewsHost().itemFind.Uninstall();
        CElementData::CurrentElement = nullptr;
        DatabaseTest::TearDown();
    }
    // Four records: Name and Note, top row first.
    CDatabaseData* People()
    {
        CDatabaseData* database = AddDatabase({"Name", "Note"});
        Fill(database, {"Ann", "Ben", "Cid", "Dee"}, 1);
        Fill(database, {"plain", "nothing", "has target", "target, target"}, 2);
        return database;
    }
    static CRecordData* Row(CDatabaseData* database, int row)
    {
        return database->GetRecord(database->RecordIndexFromGridRow(row, true));
    }
    static CColumnData* Column(CDatabaseData* database, int gridColumn)
    {
        return database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
    }
    static int CurrentRow(CDatabaseData* database)
    {
        return database->GridRowFromRecordIndex(database->GetCurrentRecordIndex(), true);
    }
    CDocData* Note(const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text, false);
        EXPECT_GE(root->AppendChild(note), 0);
        return note;
    }
    FindResult Find(CElementData* from)
    {
        CElementData::CurrentElement = from;
        return find.Run(from);
    }
    FindResult FindNext() { return find.Run(CElementData::CurrentElement); }
    // The selected text of the note (empty without a selection).
    static std::string Selected(CDocData* note)
    {
        if (!note->HasSelection())
            return {};
        const std::string& text = note->GetTextRef();
        const int32_t start = note->GetSelectionStart(), end = note->GetSelectionEnd();
        return text.substr(size_t(start), size_t(end - start));
    }

    CFindWindowsState windows;
    CSearchKey savedKey;
    CItemFind find;
};

TEST_F(RecordFind, AWalkFromARecordVisitsTheCellsRecordByRecord)
{
    CDocData* after = Note("After", "a target past the database"); // listed below the database
    CDatabaseData* database = People();
    database->SetRecordViewFlag(true);
    database->SetCurrentRecordElement(Row(database, 1));
    g_findKey.SetKey("target");

    ASSERT_EQ(Find(Row(database, 1)), FindResult::Found);
    EXPECT_EQ(CurrentRow(database), 3) << "the first record holding the key";
    EXPECT_EQ(database->GetCurrentColumn(), Column(database, 2));
    EXPECT_EQ(CElementData::CurrentElement, Column(database, 2)) << "the column's window shows the cell";
    EXPECT_EQ(Selected(Column(database, 2)), "target") << "the hit is selected in the cell's text";
    EXPECT_EQ(Column(database, 2)->GetSelectionStart(), 4);

    ASSERT_EQ(FindNext(), FindResult::Found);
    EXPECT_EQ(CurrentRow(database), 4);
    EXPECT_EQ(Selected(Column(database, 2)), "target");
    EXPECT_EQ(Column(database, 2)->GetSelectionStart(), 0);
    // The cells were only read: the record that was current before keeps its values.
    EXPECT_EQ(Column(database, 2)->GetCellText(Row(database, 3)->GetCellIndex()), "has target");

    ASSERT_EQ(FindNext(), FindResult::Found);
    EXPECT_EQ(CElementData::CurrentElement, after) << "past the last record the walk leaves the database";
    EXPECT_EQ(CurrentRow(database), 4) << "leaving moves no record";
    find.m_nPass = 2;
    EXPECT_EQ(FindNext(), FindResult::NotFound);
}

TEST_F(RecordFind, TheWalkStartsAfterTheColumnItCameFrom)
{
    CDatabaseData* database = AddDatabase({"Name", "Note", "Town"});
    Fill(database, {"key one", "key two"}, 1);
    Fill(database, {"", "key four"}, 2);
    Fill(database, {"key three", ""}, 3);
    database->SetRecordViewFlag(true);
    database->SetCurrentRecordElement(Row(database, 1));
    database->SetCurrentColumnElement(Column(database, 1));
    g_findKey.SetKey("key");

    // Row 1's Name cell is the one the column shows: the walk goes on in Town (row 1 has no
    // Note hit), then row 2 left to right.
    CElementData::CurrentElement = Column(database, 1);
    std::vector<std::pair<int, int>> visited; // row, grid column of each hit
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(FindNext(), FindResult::Found) << "hit " << i;
        visited.push_back({CurrentRow(database), database->GetCurrentColumn()->GetGridColumn()});
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{1, 3}, {2, 1}, {2, 2}}));
    EXPECT_EQ(FindNext(), FindResult::NotFound);
}

TEST_F(RecordFind, ADatabasePassedWithoutAHitKeepsItsCurrentRecordAndColumn)
{
    CDocData* after = Note("After", "the word");
    CDatabaseData* database = People();
    CDocData* before = Note("Before", "empty here");
    database->SetCurrentRecordElement(Row(database, 2));
    database->SetCurrentColumnElement(Column(database, 1));
    int32_t gridColumn = 0, gridRow = 0;
    database->SetRememberedGridCell(1, 2);
    g_findKey.SetKey("word");

    ASSERT_EQ(Find(before), FindResult::Found);
    EXPECT_EQ(CElementData::CurrentElement, after);
    EXPECT_EQ(CurrentRow(database), 2);
    EXPECT_EQ(database->GetCurrentColumn(), Column(database, 1));
    database->GetRememberedGridCell(gridColumn, gridRow);
    EXPECT_EQ(gridColumn, 1);
    EXPECT_EQ(gridRow, 2);

    // Entered from above, the database's cells are searched as well.
    g_findKey.SetKey("nothing");
    find.m_nPass = 2;
    ASSERT_EQ(Find(before), FindResult::Found);
    EXPECT_EQ(CurrentRow(database), 2);
    EXPECT_EQ(database->GetCurrentColumn(), Column(database, 2));
    EXPECT_EQ(Selected(Column(database, 2)), "nothing");
}

TEST_F(RecordFind, AGridTakesTheHitCellAsItsCurrentCell)
{
    CDatabaseData* database = People();
    database->SetGridFlag(true);
    database->SetCurrentRecordElement(Row(database, 3));
    database->SetCurrentColumnElement(Column(database, 2));
    windows.viewsActive = true;
    g_findKey.SetKey("target");

    // The first Find looks at the current cell itself, Find Next after it.
    ASSERT_EQ(Find(database), FindResult::Found);
    int32_t gridColumn = 0, gridRow = 0;
    database->GetRememberedGridCell(gridColumn, gridRow);
    EXPECT_EQ(std::make_pair(gridColumn, gridRow), std::make_pair(2, 3));
    EXPECT_EQ(CElementData::CurrentElement, database);

    ASSERT_EQ(FindNext(), FindResult::Found);
    database->GetRememberedGridCell(gridColumn, gridRow);
    EXPECT_EQ(std::make_pair(gridColumn, gridRow), std::make_pair(2, 4));
    EXPECT_EQ(CurrentRow(database), 4);
    EXPECT_EQ(FindNext(), FindResult::NotFound);
}

TEST_F(RecordFind, WithoutTheDatabasesTheWalkStillPassesTheRecords)
{
    CDocData* after = Note("After", "a target");
    CDatabaseData* database = People();
    ViewsHost().recordCells.Uninstall();
    g_findKey.SetKey("target");
    ASSERT_EQ(Find(Row(database, 1)), FindResult::Found);
    EXPECT_EQ(CElementData::CurrentElement, after);
}

} // namespace
