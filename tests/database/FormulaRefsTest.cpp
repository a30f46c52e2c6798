// Formula references through row and column changes: deletion maps, single insertions and
// removals, bulk deletion and moves, the reference check with its question, caption references.

#include <gtest/gtest.h>

#include "DatabaseFixture.h"
#include "database/CellLink.h"
#include "foundation/Messages.h"
#include "StoredContent.h"
#include "support/RecordBytes.h"
#include "support/TestMessageHost.h"
#include "commands/DeleteCommands.h"
#include "topics/Undo.h"

namespace {

// An undo record that keeps a copy of the changed item.
constexpr int kChangedUndoCode = 30;

// Builds small grids and reads or writes their cells by grid row and column, both counted from 1
// at the top left. Column 1 holds r1, r2 and so on, so a test can tell from the texts which rows
// have stayed and where they went.
class FormulaTest : public DatabaseTest
{
protected:
    // A grid of the captions (leftmost first) with rows records; grid column 1 holds r1 ... rn.
    CDatabaseData* MakeGrid(const std::vector<std::string>& captions, int rows)
    {
        CDatabaseData* database = AddDatabase(captions);
        database->SetGridFlag(true);
        std::vector<std::string> texts;
        for (int r = 1; r <= rows; ++r)
            texts.push_back("r" + std::to_string(r));
        Fill(database, texts);
        return database;
    }
    static void Put(CDatabaseData* database, int row, int column, const std::string& text)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        ASSERT_TRUE(database->ResolveGridCell(row, column, true, owner, cell));
        owner->SetCellText(cell, text);
    }
    static std::string At(CDatabaseData* database, int row, int column)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (!database->ResolveGridCell(row, column, true, owner, cell))
            return "<none>";
        // The formula is given in its stored form, so the expectations show how references are
        // rewritten and not how they are displayed to a user.
        const CCellProperty& property = owner->GetCellConst(cell);
        return property.IsFormula() ? property.GetFormulaText() : property.GetText(1);
    }
    static std::vector<int32_t> RowMap(CDatabaseData* database, const std::vector<int>& positions)
    {
        CCellLink link;
        database->MakeRowDeletionMap(positions, link);
        return link.m_RowMap;
    }

    CTestMessageHost messages;
};

TEST_F(FormulaTest, DeletionMapsNumberTheSurvivorsAndZeroTheListed)
{
    struct Case {
        int rows;
        std::vector<int> positions;
        std::vector<int32_t> map;
    };
    // The entry at index i is the new number of line i + 1, or 0 when that line goes. Of five rows
    // without 2 and 4, row 1 stays 1, row 3 becomes 2 and row 5 becomes 3, hence 1, 0, 2, 0, 3.
    const Case cases[] = {
        {5, {2, 4}, {1, 0, 2, 0, 3}},
        {3, {1}, {0, 1, 2}},
        {3, {3}, {1, 2, 0}},
        {3, {1, 2, 3}, {0, 0, 0}},
        {4, {}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = MakeGrid({"A"}, c.rows);
        EXPECT_EQ(RowMap(database, c.positions), c.map) << c.rows;
    }
    CDatabaseData* columns = MakeGrid({"A", "B", "C"}, 1);
    CCellLink link;
    columns->MakeColumnDeletionMap({2}, link);
    EXPECT_EQ(link.m_ColumnMap, (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(FormulaTest, SingleInsertionsAndRemovalsOfRecordsRewriteFormulas)
{
    enum Op { InsertTop, InsertBottom, Remove };
    struct Case {
        const char* formula;
        Op op;
        int row; // the removed grid row
        const char* expected;
        int formulaRowAfter;
    };
    // The formula sits in grid row 5 of 5.
    const Case cases[] = {
        {"=R2C1", InsertTop, 0, "=R3C1", 6},
        {"=A2+1", InsertTop, 0, "=R[-3]C+1", 6},
        {"=R[-1]C", InsertBottom, 0, "=R[-1]C", 5},
        {"=R2C1", Remove, 2, "=\"ErrorLink\"", 4},
        {"=R3C1+'R3C1'", Remove, 2, "=R2C1+'R3C1'", 4},
        {"=R2C1", Remove, 4, "=R2C1", 4},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = MakeGrid({"A"}, 5);
        Put(database, 5, 1, c.formula);
        switch (c.op) {
        // Records are stored from the bottom row up, so inserting at the record count adds a top
        // row and inserting at 0 a bottom row.
        case InsertTop: ASSERT_TRUE(database->InsertRecords(database->GetRecordCount(), 1, false, true)); break;
        case InsertBottom: ASSERT_TRUE(database->InsertRecords(0, 1, false, true)); break;
        case Remove: {
            const int index = database->RecordIndexFromGridRow(c.row, true);
            // The removal takes the record out and hands it to the caller, who has to delete it.
            delete database->RemoveRecordByCell(database->GetRecordCellIndex(index), false, true);
            break;
        }
        }
        EXPECT_EQ(At(database, c.formulaRowAfter, 1), c.expected) << c.formula;
    }
}

TEST_F(FormulaTest, ARewrittenFormulaIsWhatTheFileKeeps)
{
    CDatabaseData* database = MakeGrid({"A"}, 3);
    Put(database, 3, 1, "=R1C1*2");
    ASSERT_TRUE(database->InsertRecords(database->GetRecordCount(), 1, false, true));
    // Written after the insertion, so the bytes must hold the adjusted reference: the formula has
    // gone from row 3 to 4 and its target from row 1 to 2.
    const std::vector<BYTE> bytes = WriteRecordBytes(*database, 93);
    CDatabaseData back;
    ReadRecordBytes(back, bytes, 93);
    EXPECT_EQ(At(&back, 4, 1), "=R2C1*2");
    // Read back, the formula is counted again and keeps following the rows.
    delete back.RemoveRecordByCell(back.GetRecordCellIndex(back.RecordIndexFromGridRow(1, true)), false, true);
    // With the top row gone, both the formula and its target are back where they started, in rows
    // 3 and 1.
    EXPECT_EQ(At(&back, 3, 1), "=R1C1*2");
}

TEST_F(FormulaTest, RemovingAColumnRenumbersOrBreaksTheReferencesToIt)
{
    struct Case {
        int formulaColumn;
        const char* formula;
        int removed;
        int columnAfter;
        const char* expected;
    };
    // Removing column 2 leaves R1C1 alone and turns R1C3 into R1C2. Removing column 1 breaks only
    // the reference to it: the *2 behind it stays.
    const Case cases[] = {
        {3, "=R1C1*2", 2, 2, "=R1C1*2"},
        {3, "=R1C1*2", 1, 2, "=\"ErrorLink\"*2"},
        {1, "=R1C3", 2, 1, "=R1C2"},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = MakeGrid({"A", "B", "C"}, 2);
        Put(database, 1, c.formulaColumn, c.formula);
        database->RemoveChild(database->GetColumn(database->ColumnIndexFromGridColumn(c.removed)), true);
        EXPECT_EQ(At(database, 1, c.columnAfter), c.expected) << c.formula << " removing " << c.removed;
    }
}

TEST_F(FormulaTest, AColumnInsertedBeforeAReferencedOneMovesTheReference)
{
    // Child index 1 of three columns stands between grid columns B and C.
    CDatabaseData* dropped = MakeGrid({"A", "B", "C"}, 2);
    Put(dropped, 1, 1, "=R1C3");
    // The copy belongs to the test until InsertChild takes it in. Children count from the right,
    // so C is 0 and B is 1; the copy at index 1 becomes grid column 3 and pushes C to 4.
    auto* column = static_cast<CColumnData*>(dropped->GetColumn(0)->Clone());
    ASSERT_GE(dropped->InsertChild(1, column, false, 1, 1, nullptr), 0);
    EXPECT_EQ(At(dropped, 1, 1), "=R1C4") << "a column dropped in";

    CDatabaseData* added = MakeGrid({"A", "B", "C"}, 2);
    Put(added, 1, 1, "=R1C3");
    // Child 1 is B. The new field follows it as grid column 3, so C moves to 4 here as well.
    added->SetCurrentColumnElement(added->GetColumn(1));
    ASSERT_NE(added->AddColumn(FK_TEXT, "New", true), nullptr);
    EXPECT_EQ(At(added, 1, 1), "=R1C4") << "a field added after the current one";
}

TEST_F(FormulaTest, FormulaCellsAreCountedAsCellsChangeAndRecordsGo)
{
    CDatabaseData* database = MakeGrid({"A", "B"}, 3);
    CColumnData* b = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    EXPECT_EQ(database->CountFormulaCells(b), 0);
    Put(database, 1, 2, "=R2C1");
    Put(database, 3, 2, "=R1C1");
    EXPECT_EQ(database->CountFormulaCells(b), 2);
    // Overwriting a formula with a plain text has to lower the count.
    Put(database, 1, 2, "plain");
    EXPECT_EQ(database->CountFormulaCells(b), 1);
    // The formula in row 3 refers to row 1, which goes: after the removal its cell index moved.
    delete database->RemoveRecordByCell(database->GetRecordCellIndex(database->RecordIndexFromGridRow(1, true)), false,
                                        true);
    // The broken formula is still a formula, so it goes on being counted.
    EXPECT_EQ(database->CountFormulaCells(b), 1);
    EXPECT_EQ(At(database, 2, 2), "=\"ErrorLink\"");
    // One formula replaces another in the same cell, which must count once. Otherwise the removal
    // of that record would not bring the count to 0.
    Put(database, 2, 2, "=R1C1");
    delete database->RemoveRecordByCell(database->GetRecordCellIndex(database->RecordIndexFromGridRow(2, true)), false,
                                        true);
    EXPECT_EQ(database->CountFormulaCells(b), 0);
}

TEST_F(FormulaTest, BulkDeletionAdjustsOnceForTheWholeList)
{
    CDatabaseData* database = MakeGrid({"A", "B"}, 5);
    // Without rows 2 and 4, row 3 becomes 2 and row 5 becomes 3, the formula's own row included.
    // The expected text comes from numbering both references once, against the grid as it was
    // before the deletion.
    Put(database, 5, 2, "=R3C1&R5C1");
    ASSERT_TRUE(database->DeleteRecords({2, 4}, true));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(At(database, 3, 2), "=R2C1&R3C1");
    // The suspension is asked of the class, not of one database, so a deletion that left it on
    // would affect other databases too.
    EXPECT_FALSE(CDatabaseData::IsLinkUpkeepSuspended());
    int column = 0, row = 0;
    database->GetRememberedGridCell(column, row);
    // The remembered row is 2, the place of the first deleted row, where r3 now stands.
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(database->DeleteRecords({}, true));
}

TEST_F(FormulaTest, BulkDeletionOfColumnsKeepsTheRest)
{
    CDatabaseData* database = MakeGrid({"A", "B", "C", "D"}, 1);
    // C goes from column 3 to 1, while A is deleted and its reference breaks. The formula itself
    // moves from column 4 to 2.
    Put(database, 1, 4, "=R1C3-R1C1");
    ASSERT_TRUE(database->DeleteRecords({1, 2}, false));
    ASSERT_EQ(database->GetColumnCount(), 2);
    EXPECT_EQ(database->GetColumn(1)->GetCaption(), "C");
    EXPECT_EQ(At(database, 1, 2), "=R1C1-\"ErrorLink\"");
}

TEST_F(FormulaTest, TheReferenceCheckAsksWithItsQuestion)
{
    // The positions are the lines to delete or move. checkDeleted also looks at formulas inside
    // the lines that go, and formulaRow and formulaColumn place the single formula of the case.
    struct Case {
        std::vector<int> positions;
        bool rows;
        bool moving;
        bool checkDeleted;
        int formulaRow, formulaColumn;
        const char* formula;
        const char* question; // empty: nothing is asked, the check passes
    };
    // The question takes its verb from the moving flag, its noun from rows or columns, and the
    // plural from more than one position. In the last case R[1]C in row 2 points to row 3, which
    // is deleted along with it, so nothing is left unresolved.
    const Case cases[] = {
        {{2, 4}, true, false, false, 5, 1, "=R2C1",
         "Deleting this rows is not permitted due to an unresolvable formula reference.\nDelete anyway?"},
        {{2}, false, true, false, 1, 1, "=R1C2",
         "Moving this column is not permitted due to an unresolvable formula reference.\nMove anyway?"},
        {{1, 2}, false, false, false, 1, 3, "=R1C2",
         "Deleting this columns is not permitted due to an unresolvable formula reference.\nDelete anyway?"},
        {{2}, true, false, false, 5, 1, "=R3C1", ""},
        // A deleted cell only counts when asked to: its absolute reference survives.
        {{2}, true, false, false, 2, 1, "=R4C1", ""},
        {{2}, true, false, true, 2, 1, "=R4C1",
         "Deleting this row is not permitted due to an unresolvable formula reference.\nDelete anyway?"},
        // Relative references among deleted cells go with them.
        {{2, 3}, true, false, true, 2, 1, "=R[1]C", ""},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = MakeGrid({"A", "B", "C"}, 5);
        Put(database, c.formulaRow, c.formulaColumn, c.formula);
        const bool fails = *c.question != 0;
        // With the fourth argument false the check returns its finding and asks nothing.
        EXPECT_EQ(database->CheckFormulaReferences(c.positions, c.rows, c.checkDeleted, false, c.moving), !fails)
            << c.formula;
        // Both answers can be tried on the same grid, since the check only reports and deletes
        // nothing. No lets a failed check stand, Yes turns it into a pass.
        for (int answer : {Msg::IdNo, Msg::IdYes}) {
            std::vector<std::string> asked;
            unsigned style = 0;
            messages.showMessage = [&](const std::string& text, unsigned s) {
                asked.push_back(text);
                style = s;
                return answer;
            };
            const bool result = database->CheckFormulaReferences(c.positions, c.rows, c.checkDeleted, true, c.moving);
            EXPECT_EQ(result, !fails || answer == Msg::IdYes) << c.formula;
            if (fails) {
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_EQ(asked[0], c.question);
                // The second button, No, is the default, so pressing Enter does not delete or
                // move.
                EXPECT_EQ(style, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2);
            } else {
                EXPECT_TRUE(asked.empty());
            }
        }
    }
    // Only grids are checked.
    CDatabaseData* plain = MakeGrid({"A"}, 3);
    plain->SetGridFlag(false);
    // The formula refers to row 1, which is about to go. In a grid that would fail; here the
    // cleared flag lets it pass.
    Put(plain, 3, 1, "=R1C1");
    EXPECT_TRUE(plain->CheckFormulaReferences({1}, true, false, false, false));
}

TEST_F(FormulaTest, MovedRowsLandAfterTheTargetAndReferencesFollowThem)
{
    CDatabaseData* database = MakeGrid({"A", "B"}, 6);
    Put(database, 6, 2, "=R2C1");
    Put(database, 2, 2, "=R[1]C1");
    // The target counts in the grid without the moved rows. Four rows stay, r1, r4, r5 and r6, and
    // the block lands from position 5 on, in its old order.
    ASSERT_TRUE(database->MoveRowsOrColumns({2, 3}, 5, true));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"r1", "r4", "r5", "r6", "r2", "r3"}));
    // The formula came up from row 6 to 4, and r2, to which it refers, is now row 5. The relative
    // formula of r2 still reaches r3 one row below, so its text does not change.
    EXPECT_EQ(At(database, 4, 2), "=R5C1");
    EXPECT_EQ(At(database, 5, 2), "=R[1]C1");
    // Child 0 is grid column 2. Its two formulas are still counted after one of them was taken out
    // and put back with its row.
    EXPECT_EQ(database->CountFormulaCells(database->GetColumn(0)), 2);
    // A target beyond the lines left after the removal is refused.
    EXPECT_FALSE(database->MoveRowsOrColumns({1}, 7, true));
    // An empty list is refused, even though the target is within the grid.
    EXPECT_FALSE(database->MoveRowsOrColumns({}, 1, true));
}

TEST_F(FormulaTest, MovedColumnsKeepTheirOrderAndTheirReferences)
{
    CDatabaseData* database = MakeGrid({"A", "B", "C"}, 1);
    Put(database, 1, 1, "=R1C2");
    ASSERT_TRUE(database->MoveRowsOrColumns({1}, 3, false));
    std::vector<std::string> captions;
    for (int c = 1; c <= database->GetColumnCount(); ++c)
        captions.push_back(database->GetColumn(database->ColumnIndexFromGridColumn(c))->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"B", "C", "A"}));
    // A, with its formula, now stands third, and B, to which it refers, has become column 1.
    EXPECT_EQ(At(database, 1, 3), "=R1C1");
}

TEST_F(FormulaTest, CaptionReferencesAreStoredAsPositionsAndShownByCaption)
{
    CDatabaseData* database = MakeGrid({"Price", "Qty", "Total"}, 3);
    // Unlike Put, this entry takes references by caption. From row 1, column 3, Price[2] is one
    // row down and two columns left, R[1]C[-2]; Qty without a row means the formula's own row,
    // RC[-1].
    database->SetCellTextAt(1, 3, "=Price[2]*Qty");
    EXPECT_EQ(At(database, 1, 3), "=R[1]C[-2]*RC[-1]");
    // The last argument picks the form of the references: 4 gives captions here, and 2 gives
    // absolute rows and columns.
    EXPECT_EQ(database->GetFormulaCellText(1, 3, 4), "=Price[2]*Qty");
    EXPECT_EQ(database->GetFormulaCellText(1, 3, 2), "=R2C1*R1C2");
    // The column moves; the formula still names it.
    ASSERT_TRUE(database->MoveRowsOrColumns({1}, 2, false));
    // The order is now Qty, Price, Total, so the two column offsets have changed places while the
    // text by caption reads as before.
    EXPECT_EQ(At(database, 1, 3), "=R[1]C[-1]*RC[-2]");
    EXPECT_EQ(database->GetFormulaCellText(1, 3, 4), "=Price[2]*Qty");
    // Plain texts are stored as they are; cells outside the grid are not written.
    database->SetCellTextAt(2, 3, "Price[2]");
    EXPECT_EQ(At(database, 2, 3), "Price[2]");
    database->SetCellTextAt(9, 3, "=1");
    EXPECT_EQ(database->GetFormulaCellText(9, 3, 4), "");
    // Rows count from 1, so row 0 is outside the grid and gives an empty text, as row 9 does.
    EXPECT_EQ(database->GetFormulaCellText(0, 1, 1), "");
}

TEST_F(FormulaTest, CollectedReferencesArePositionsWithTheirRelativeFlags)
{
    CDatabaseData* database = MakeGrid({"A", "B"}, 4);
    Put(database, 3, 2, "=R[-1]C[-1]+R4C1+'R1C1'");
    std::vector<CLinkAddr> references;
    database->CollectFormulaReferences(3, 2, references);
    // An address holds the row, its relative flag, the column and its relative flag. R[-1]C[-1]
    // seen from row 3, column 2 is resolved to row 2, column 1 with both flags set. The quoted
    // 'R1C1' is text and yields no reference.
    EXPECT_EQ(references, (std::vector<CLinkAddr>{{2, 1, 1, 1}, {4, 0, 1, 0}}));
    database->CollectFormulaReferences(1, 1, references);
    // The vector still held two addresses, so the call must empty it even when the cell has no
    // formula.
    EXPECT_TRUE(references.empty());
}

TEST_F(FormulaTest, BulkDeletionAndMoveAreUndoneToTheSavedBytes)
{
    struct Case {
        const char* name;
        std::function<bool(CDatabaseData*)> run;
    };
    const Case cases[] = {
        {"delete rows", [](CDatabaseData* d) { return d->DeleteRecords({1, 3}, true); }},
        {"delete columns", [](CDatabaseData* d) { return d->DeleteRecords({2}, false); }},
        {"move rows", [](CDatabaseData* d) { return d->MoveRowsOrColumns({1, 2}, 2, true); }},
        {"move columns", [](CDatabaseData* d) { return d->MoveRowsOrColumns({1}, 2, false); }},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = MakeGrid({"A", "B"}, 4);
        Put(database, 4, 2, "=R1C1&R[-1]C1");
        const std::vector<BYTE> before = StoredContent(*database);
        BeginUndoStep();
        // The snapshot has to be recorded before the change and inside the step, as it is the copy
        // that undo puts back.
        RecordUndoSnapshot(database, kChangedUndoCode);
        {
            // While this object lives, the steps of the operation record no undo of their own,
            // which leaves the snapshot as the only record.
            CUndoSuspender quiet;
            ASSERT_TRUE(c.run(database)) << c.name;
        }
        EndUndoStep();
        // Makes sure the operation changed something; otherwise the comparison after undo would
        // pass without proving anything.
        EXPECT_NE(StoredContent(*database), before) << c.name;
        ASSERT_TRUE(DoUndo()) << c.name;
        CDatabaseData* back = root->GetChild(0, 1)->AsDatabase();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(StoredContent(*back), before) << c.name;
        root->RemoveChild(back, true);
        // With root and the undo list empty again, child 0 and the next undo belong to the next
        // case.
        ClearUndoList();
    }
}

// Records selected in the Selector go together: one formula check with one question, one
// bulk deletion and one undo step that brings the saved bytes back.
TEST_F(FormulaTest, SelectedRecordsAreDeletedTogetherWithOneQuestionAndOneUndoStep)
{
    for (int answer : {Msg::IdNo, Msg::IdYes}) {
        CDatabaseData* database = MakeGrid({"A", "B"}, 6);
        // Both deleted rows are referenced by this formula, yet a single question is expected. The
        // formula in row 5 refers to a row that stays and has to be renumbered.
        Put(database, 6, 2, "=R2C1&R4C1");
        Put(database, 5, 2, "=R3C1");
        const std::vector<BYTE> before = StoredContent(*database);
        std::vector<std::string> asked;
        messages.showMessage = [&](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
        std::vector<CElementData*> selected;
        // Selected from the bottom up, so the deletion cannot rely on getting the rows in order.
        for (int row : {4, 2})
            selected.push_back(database->GetRecord(database->RecordIndexFromGridRow(row, true)));
        const int steps = GetUndoStepCount();
        DeleteItemsSilently(selected, 0);
        ASSERT_EQ(asked.size(), 1u) << answer;
        EXPECT_EQ(asked[0], "Deleting this rows is not permitted due to an unresolvable formula reference.\nDelete anyway?");
        if (answer == Msg::IdNo) {
            // After No the records, the stored bytes and the number of undo steps must all be as
            // before.
            EXPECT_EQ(database->GetRecordCount(), 6);
            EXPECT_EQ(StoredContent(*database), before);
            EXPECT_EQ(GetUndoStepCount(), steps);
        } else {
            EXPECT_EQ(database->GetRecordCount(), 4);
            EXPECT_EQ(At(database, 1, 1), "r1");
            EXPECT_EQ(At(database, 2, 1), "r3");
            // Rows 1, 3, 5 and 6 are left. The formula of row 5 is now in row 3, and its target r3
            // in row 2.
            EXPECT_EQ(At(database, 3, 2), "=R2C1");
            EXPECT_EQ(GetUndoStepCount(), steps + 1);
            ASSERT_TRUE(DoUndo());
            CDatabaseData* back = root->GetChild(0, 1)->AsDatabase();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetRecordCount(), 6);
            EXPECT_EQ(StoredContent(*back), before);
        }
        // Fetched from root, because after an undo the database there need not be the object made
        // above.
        root->RemoveChild(root->GetChild(0, 1), true);
        ClearUndoList();
    }
}

// The stored bytes of each record in row order: its attributes and its cell in every column. A
// restored copy stores its cells in record order, so cell indexes are left out.
std::vector<BYTE> RowContent(CDatabaseData& database)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, 93);
    CMemFile file;
    {
        // The inner block ends the archive's life before the bytes are taken from the file it
        // writes to.
        CArchive ar(&file, CArchive::store);
        // Record indexes run from the bottom row up, so counting down writes the top row first.
        for (int p = database.GetRecordCount() - 1; p >= 0; --p) {
            ar << uint32_t(database.GetRecord(p)->GetAttributes());
            for (int c = 0; c < database.GetColumnCount(); ++c)
                database.GetColumn(c)->GetCell(database.GetRecordCellIndex(p)).Serialize(ar);
        }
        for (int c = 0; c < database.GetColumnCount(); ++c)
            ar << database.GetColumn(c)->GetCaption();
        ar.Close();
    }
    return file.Detach();
}

// Scattered records of a reordered grid (cell indexes no longer follow the rows) deleted with
// undo kept per record go one by one; without it they go in one pass. Both leave the same grid,
// formulas, counters and current record, and the snapshot undo brings every record's bytes back.
TEST_F(FormulaTest, ScatteredRecordsDeletedInOnePassMatchOneByOneAndUndoToTheSavedBytes)
{
    // Grid rows counted from 1: single rows, runs of two and three, and both ends of the grid.
    const std::vector<int> deleted = {1, 2, 7, 11, 12, 13, 20, 29, 30};
    auto make = [&](bool grid) {
        CDatabaseData* database = MakeGrid({"A", "B", "@Counter"}, 30);
        // Gives the grid the order r4 to r14, r1, r2, r3, r17, r15, r16, then r18 to r30. EXPECT
        // is used because ASSERT cannot stand in a lambda that returns a value.
        EXPECT_TRUE(database->MoveRowsOrColumns({1, 2, 3, 17}, 12, true));
        // None of the five formula rows is deleted, but each formula mixes kinds of target. In row
        // 3, R2C1 goes and R[1]C1 stays; in row 14, rows 12 and 13 go and its own row stays; in
        // row 28 both targets, rows 28 and 3, stay.
        Put(database, 3, 2, "=R2C1&R[1]C1");
        Put(database, 5, 2, "=R[-2]C1&R29C1");
        Put(database, 14, 2, "=R12C1&R[-1]C1&R14C1");
        Put(database, 26, 2, "=R30C1&R[1]C1");
        Put(database, 28, 2, "=R28C1&R[-25]C1");
        database->SetGridFlag(grid);
        // Row 9 stays while rows 1, 2 and 7 above it go, so the current record has to be
        // renumbered to remain the same one.
        database->SetCurrentRecord(database->RecordIndexFromGridRow(9, true));
        return database;
    };
    // Turns all that has to agree into a list of texts: the cells, the formula count of each
    // column, the current and remembered places. A record whose index in its parent differs from
    // its place in the array adds a line of its own.
    auto grid = [&](CDatabaseData* database) {
        std::vector<std::string> cells;
        for (int row = 1; row <= database->GetRecordCount(); ++row)
            for (int column = 1; column <= database->GetColumnCount(); ++column)
                cells.push_back(At(database, row, column));
        for (int c = 0; c < database->GetColumnCount(); ++c)
            cells.push_back("formulas " + std::to_string(database->CountFormulaCells(database->GetColumn(c))));
        int column = 0, row = 0;
        database->GetRememberedGridCell(column, row);
        cells.push_back("current " + std::to_string(database->GetCurrentRecordIndex()) + " remembered " +
                        std::to_string(column) + "," + std::to_string(row));
        for (int r = 0; r < database->GetRecordCount(); ++r)
            if (database->GetRecordArray()[size_t(r)]->GetIndexInParent() != r)
                cells.push_back("record " + std::to_string(r) + " misnumbered");
        return cells;
    };
    for (bool gridFlag : {true, false}) {
        CDatabaseData* single = make(gridFlag);
        for (int c = 0; c < single->GetColumnCount(); ++c)
            single->CountFormulaCells(single->GetColumn(c));
        // Undo recording stays on here, so the records go one by one. The result serves as the
        // expectation for the single pass below.
        BeginUndoStep();
        ASSERT_TRUE(single->DeleteRecords(deleted, true));
        EndUndoStep();
        const std::vector<std::string> expected = grid(single);
        ASSERT_EQ(single->GetRecordCount(), 21);
        // Nine of 30 rows are gone, and the counter column must run from 1 to 21 without a gap.
        EXPECT_EQ(At(single, 1, 3), "1");
        EXPECT_EQ(At(single, 21, 3), "21");
        root->RemoveChild(single, true);
        ClearUndoList();

        CDatabaseData* batch = make(gridFlag);
        for (int c = 0; c < batch->GetColumnCount(); ++c)
            batch->CountFormulaCells(batch->GetColumn(c));
        const std::vector<BYTE> before = RowContent(*batch);
        BeginUndoStep();
        RecordUndoSnapshot(batch, kChangedUndoCode);
        {
            CUndoSuspender quiet;
            ASSERT_TRUE(batch->DeleteRecords(deleted, true));
        }
        EndUndoStep();
        EXPECT_EQ(grid(batch), expected) << gridFlag;
        ASSERT_TRUE(DoUndo());
        CDatabaseData* back = root->GetChild(0, 1)->AsDatabase();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRecordCount(), 30);
        EXPECT_EQ(RowContent(*back), before) << gridFlag;
        root->RemoveChild(back, true);
        ClearUndoList();
    }
}

// Only records, or only columns, of the database itself become positions.
TEST_F(FormulaTest, TheSelectionBecomesSortedGridPositions)
{
    CDatabaseData* database = MakeGrid({"A", "B", "C"}, 4);
    CDatabaseData* other = MakeGrid({"A"}, 2);
    auto record = [](CDatabaseData* d, int row) -> CElementData* { return d->GetRecord(d->RecordIndexFromGridRow(row, true)); };
    auto column = [](CDatabaseData* d, int gridColumn) -> CElementData* {
        return d->GetColumn(d->ColumnIndexFromGridColumn(gridColumn));
    };
    // Both results are reused by the calls below, so a call has to replace the earlier positions
    // and not add to them.
    std::vector<int> positions;
    bool rows = false;
    // Row 3 is passed before row 1, and the positions still come back in ascending order.
    ASSERT_TRUE(database->SelectionToIndexes({record(database, 3), record(database, 1)}, positions, rows));
    EXPECT_TRUE(rows);
    EXPECT_EQ(positions, (std::vector<int>{1, 3}));
    ASSERT_TRUE(database->SelectionToIndexes({column(database, 3), column(database, 2)}, positions, rows));
    EXPECT_FALSE(rows);
    EXPECT_EQ(positions, (std::vector<int>{2, 3}));
    // Mixed kinds, a record of another database and an empty selection are all refused.
    EXPECT_FALSE(database->SelectionToIndexes({record(database, 1), column(database, 1)}, positions, rows));
    EXPECT_FALSE(database->SelectionToIndexes({record(database, 1), record(other, 1)}, positions, rows));
    EXPECT_FALSE(database->SelectionToIndexes({}, positions, rows));
}

} // namespace
