/*
 * Drives the grid's view model over a small database and checks the outcome in the database, in
 * the kit's recorded values or in the undo list. Grid rows and columns count from 1, with 0 for
 * the headers, while record indexes count from 0 and run from the bottom row upwards. Changes go
 * through the model or a bound cell, and one typed text or one group makes one undo step.
 * Selections, key tables, links and zoom are plain functions and are tested without a grid. Filter
 * mode, the sort memory and the installed desktop live outside the model, so the tests that use
 * them set them explicitly.
 */
#include "GridFixture.h"

#include <tuple>

#include "database/CellLocator.h"
#include "foundation/ColorPalette.h"
#include "grid/GridDisplay.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedHost.h"

// ---- counts, mapping, sizes ------------------------------------------------------------------

TEST_F(GridTest, RowOneIsTheLastRecordAndFilterModeShowsOnlyMarkedRecords)
{
    // MakeGrid takes the rows top first, so r1 is row 1.
    MakeGrid({"A", "B"}, {{"r1", "x"}, {"r2", "y"}, {"r3", "z"}});
    EXPECT_EQ(model->GetRowCount(), 3);
    EXPECT_EQ(model->GetColumnCount(), 2);
    // With three records, row 1 is index 3 - 1 = 2.
    EXPECT_EQ(database->RecordIndexFromGridRow(1, false), 2);
    // Only the records of rows 1 and 3 pass the filter.
    database->GetRecord(database->RecordIndexFromGridRow(1, true))->SetFilterMark(true);
    database->GetRecord(database->RecordIndexFromGridRow(3, true))->SetFilterMark(true);
    host.filterMode = true;
    EXPECT_EQ(model->GetRowCount(), 2);
    struct Case { int row; std::string text; };
    for (const Case& c : {Case{1, "r1"}, Case{2, "r3"}, Case{3, "<none>"}})
        EXPECT_EQ(Cell(c.row, 1), c.text) << c.row;
    model->MakeCellCurrent(2, 2, false);
    // The model was given the shown row 2, but CurrentGridCell counts all records, so the same
    // record r3 is reported as row 3.
    EXPECT_EQ(CurrentGridCell(), std::make_pair(3, 2));
    host.filterMode = false;
}

TEST_F(GridTest, SizeAnswers)
{
    MakeGrid({"A", "B", "C"}, {{"1", "2", "3"}});
    CColumnData* b = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    CColumnData* c = database->GetColumn(database->ColumnIndexFromGridColumn(3));
    b->SetWidth(120);
    c->SetWidth(5000);
    struct Case { int column; int width; };
    // Unset: the default; stored: itself; wider than the window: the window less header and 10.
    for (const Case& w : {Case{0, 40}, Case{1, 80}, Case{2, 120}, Case{3, 600 - 40 - 10}})
        EXPECT_EQ(model->GetColumnWidth(w.column), w.width) << w.column;
    kit.clientWidth = 50; // the cap never goes below the default width
    // 50 - 40 - 10 leaves 0 for the cap, so the default of 80 takes its place.
    EXPECT_EQ(model->GetColumnWidth(3), 80);
    // Without a stored height the header row answers 20, not the 18 that the kit gives for
    // ordinary rows.
    EXPECT_EQ(model->GetRowHeight(0), 20);
    database->SetHeaderRowHeight(31);
    EXPECT_EQ(model->GetRowHeight(0), 31);
    // The stored header height does not spread to the data rows.
    EXPECT_EQ(model->GetRowHeight(1), 18);
}

TEST_F(GridTest, StoredColumnWidthsAndBestFit)
{
    MakeGrid({"A", "B"}, {{"short", "x"}, {"a longer text", "y"}});
    EXPECT_TRUE(model->StoreColumnWidth(2, 95));
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(2))->GetWidth(), 95);
    // A width of -1 asks for the best fit. The kit measures 7 per character plus 7, and the
    // longest text has 13 characters, so 98 is stored.
    EXPECT_TRUE(model->StoreColumnWidth(1, -1));
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(1))->GetWidth(), 13 * 7 + 7);
    // Column 0 is the row header; its width belongs to the database itself and not to a column.
    EXPECT_TRUE(model->StoreColumnWidth(0, 55));
    EXPECT_EQ(database->GetRowHeaderWidth(), 55);
    EXPECT_FALSE(model->StoreColumnWidth(3, 70)); // no column there: the kit's
    // The flag is added to the present attributes, so the others survive.
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(model->StoreColumnWidth(2, 10));
    // The refused width of 10 has left the earlier 95 in place.
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(2))->GetWidth(), 95);
}

TEST_F(GridTest, RememberedScrollPositionIsUsedOnlyInsideTheGrid)
{
    MakeGrid({"A", "B", "C"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    // In this 3 by 3 grid a position on the last row or column is already refused, as are 0 and
    // negative numbers. Both values have to fit: with left 3 and top 2 neither is used. The fields
    // are ordered left, top, whereas SetScrollPosition takes the top first.
    struct Case { int left, top; bool scrolls; };
    for (const Case& c : {Case{2, 2, true}, Case{3, 2, false}, Case{2, 3, false}, Case{0, 1, false}, Case{1, -4, false}}) {
        // Zero is never a valid position, so a kit still at 0 after the restore shows that no
        // scrolling was asked for.
        kit.topRow = kit.leftColumn = 0;
        model->SetScrollPosition(c.top, c.left);
        model->RestoreScrollPosition();
        EXPECT_EQ(kit.topRow, c.scrolls ? c.top : 0) << c.left << "," << c.top;
        EXPECT_EQ(kit.leftColumn, c.scrolls ? c.left : 0) << c.left << "," << c.top;
    }
}

// ---- moves and insertion ---------------------------------------------------------------------

TEST_F(GridTest, NeighbourMovesAtEveryEdge)
{
    // kind is the direction number: 0 up, 1 down, 2 left, 3 right, 4 Tab, 5 Shift+Tab. records is
    // the count after the move, which rises only when Tab leaves the last cell.
    struct Case { int row, column, kind; int toRow, toColumn, records; };
    const Case cases[] = {
        {2, 2, 0, 1, 2, 3}, {1, 2, 0, 1, 2, 3},  // up; none above row 1
        {2, 2, 1, 3, 2, 3}, {3, 2, 1, 3, 2, 3},  // down; none below the last row
        {2, 2, 2, 2, 1, 3}, {2, 1, 2, 2, 1, 3},  // left; none left of column 1
        {2, 2, 3, 2, 3, 3}, {2, 3, 3, 2, 3, 3},  // right; none right of the last column
        {2, 2, 4, 2, 3, 3}, {2, 3, 4, 3, 1, 3},  // Tab: right, else the next row's first cell
        {3, 3, 4, 4, 1, 4},                      // Tab on the last cell appends a record
        {2, 2, 5, 2, 1, 3}, {2, 1, 5, 1, 3, 3},  // Shift+Tab: left, else the row above's last cell
        {1, 1, 5, 1, 3, 3},                      // on the first cell only the column moves
    };
    for (const Case& c : cases) {
        // Each case needs a fresh grid, because a move can append a record and so change the edges
        // for the next case.
        MakeGrid({"A", "B", "C"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
        model->MakeCellCurrent(c.row, c.column, false);
        model->MoveToNeighbourCell(c.kind);
        EXPECT_EQ(CurrentGridCell(), std::make_pair(c.toRow, c.toColumn)) << c.row << "," << c.column << " kind " << c.kind;
        EXPECT_EQ(database->GetRecordCount(), c.records) << c.row << "," << c.column << " kind " << c.kind;
        // MakeGrid assigns a newly made model, and such an assignment creates the new object
        // before it destroys the old one. The reset here keeps two models from existing at once.
        model.reset();
    }
}

TEST_F(GridTest, InsertedRecordGoesAboveTheCurrentRowOrToTheEnd)
{
    MakeGrid({"A"}, {{"top"}, {"middle"}, {"bottom"}});
    // The insertion point is taken from the kit's current cell, not from the database's current
    // record.
    kit.SetCurrentCell(2, 1);
    ASSERT_TRUE(model->InsertRecordAtCurrent(false));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"top", "", "middle", "bottom"}));
    EXPECT_EQ(kit.row, 2); // the current cell follows the new record
    // At 0, 0 the kit reports that there is no current cell, and the record then goes to the end.
    kit.SetCurrentCell(0, 0);
    ASSERT_TRUE(model->InsertRecordAtCurrent(false));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"top", "", "middle", "bottom", ""}));
    EXPECT_EQ(kit.row, 5);
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(model->InsertRecordAtCurrent(true));
    // The two inserts that succeeded made no sound, so the single beep belongs to the refusal.
    EXPECT_EQ(kit.beeps, 1);
    EXPECT_EQ(database->GetRecordCount(), 5);
}

TEST_F(GridTest, HeaderDragsMoveRowsAndColumns)
{
    MakeGrid({"A", "B", "C"}, {{"1", "x", ""}, {"2", "y", ""}, {"3", "z", ""}, {"4", "w", ""}});
    // Rows 3 and 4 go in front of row 1 and keep their order between themselves.
    ASSERT_TRUE(model->MoveGridLines({3, 4}, 1, true));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"3", "4", "1", "2"}));
    // Whole records move, so the second column follows the first: 3 stays with z.
    EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"z", "w", "x", "y"}));
    ASSERT_TRUE(model->MoveGridLines({1}, 5, true)); // past the last row: to the end
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"4", "1", "2", "3"}));
    // The target is the line to insert in front of, counted before the move. Column 1 dropped at 3
    // lands between B and C, which makes it the new column 2.
    ASSERT_TRUE(model->MoveGridLines({1}, 3, false));
    std::vector<std::string> captions;
    for (int c = 1; c <= 3; ++c)
        captions.push_back(database->GetColumn(database->ColumnIndexFromGridColumn(c))->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"B", "A", "C"}));
}

// ---- selections, pane, keys ------------------------------------------------------------------

TEST(GridSelection, RangesLinesAndCellsOfOverlappingRanges)
{
    // The calls below pass the selection, the grid's 10 rows and 5 columns, then the current row
    // and column.
    std::vector<CGridRange> ranges;
    // No selection: the current cell, or nothing in a header.
    EXPECT_TRUE(GetSelectedRanges({}, 10, 5, 3, 2, ranges));
    // A range lists its top row, left column, bottom row and right column.
    EXPECT_EQ(ranges, (std::vector<CGridRange>{{3, 2, 3, 2}}));
    EXPECT_FALSE(GetSelectedRanges({}, 10, 5, 0, 2, ranges));
    // A whole-table range replaces everything.
    EXPECT_TRUE(GetSelectedRanges({{2, 2, 2, 2}, {0, 0, 99, 99}}, 10, 5, 1, 1, ranges));
    // The whole-table range is cut to the real grid, so 0 becomes 1 and 99 becomes 10 and 5.
    EXPECT_EQ(ranges, (std::vector<CGridRange>{{1, 1, 10, 5}}));

    // The first two ranges share the cells in column 2 of rows 2 and 3. The third starts in the
    // header row and runs beyond the last column, leaving only row 1, column 5.
    const std::vector<CGridRange> overlapping{{1, 1, 3, 2}, {2, 2, 4, 3}, {0, 5, 1, 9}};
    std::vector<int> lines;
    // Lines are listed range by range and repeated where ranges overlap: 1 to 3, 2 to 4, then 1. A
    // caller that acts once per line has to drop the duplicates itself.
    EXPECT_EQ(GetSelectedLines(overlapping, 10, 5, true, lines), 7); // row 0 counts as row 1
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 2, 3, 4, 1}));
    // For columns the third range shrinks from 5 to 9 down to just 5, giving 2 + 2 + 1 lines.
    EXPECT_EQ(GetSelectedLines(overlapping, 10, 5, false, lines), 5);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 2, 3, 5}));

    std::vector<int> rows, columns;
    // Cells, unlike lines, come once each and row by row: 6 + 6 cells less the 2 shared ones plus
    // 1 make 11. rows and columns run in parallel, so equal indexes name one cell.
    EXPECT_EQ(GetSelectedCells(overlapping, 10, 5, rows, columns), 11);
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 5, 1, 2, 3, 1, 2, 3, 2, 3}));
    // There is no fallback to the current cell here, in contrast to GetSelectedRanges.
    EXPECT_EQ(GetSelectedCells({}, 10, 5, rows, columns), 0);
}

TEST(GridPositionPane, LetterIsHashPastZAndTextIsCentred)
{
    struct Case { int row, column; std::string text; };
    for (const Case& c : {Case{3, 2, "R:3 C:2 B3"}, Case{12, 26, "R:12 C:26 Z12"}, Case{1, 27, "R:1 C:27 #1"}}) {
        // The text is centred in 30 characters by leading spaces only. "R:12 C:26 Z12" has 13
        // characters, so (30 - 13) / 2 gives 8 spaces.
        const std::string shown = FormatGridPosition(c.row, c.column);
        EXPECT_EQ(shown, std::string((30 - c.text.size()) / 2, ' ') + c.text);
    }
}

TEST(GridKeys, KeyTable)
{
    struct Case { int key; bool ctrl, shift, canEdit, lastRow; CGridKeyDecision decision; };
    using K = EGridKey;
    // The same key can differ by state: key 40 appends a record only on the last row of an
    // editable grid, and a letter typed into a read-only grid beeps. DeleteChoice is reached even
    // when editing is not allowed, so whoever carries it out cannot take permission for granted.
    const Case cases[] = {
        {9, false, false, true, false, {K::NextCell, true}},
        {9, false, true, true, false, {K::PreviousCell, true}},
        {13, false, false, true, false, {K::StartEditing, true}},
        {13, false, false, false, false, {K::None, true}}, // read-only: nothing, no beep
        {27, false, false, true, false, {K::LeaveEditMode, false}},
        {35, false, false, true, false, {K::RowEnd, true}},
        {35, true, false, true, false, {K::None, false}},
        {36, false, false, true, false, {K::RowStart, true}},
        {40, false, false, true, true, {K::AppendRecord, true}},
        {40, false, false, true, false, {K::None, false}},
        {40, false, false, false, true, {K::None, false}},
        {45, false, false, true, false, {K::InsertRecord, true}},
        {45, false, true, true, false, {K::None, false}},
        {46, false, false, false, false, {K::DeleteChoice, true}},
        {'Q', false, false, true, false, {K::TypeIntoCell, true}},
        {'7', false, true, true, false, {K::TypeIntoCell, true}},
        {189, false, false, true, false, {K::TypeIntoCell, true}},
        {'Q', false, false, false, false, {K::Beep, false}},
        {'Z', true, false, true, false, {K::None, false}}, // a shortcut
        {112, false, false, true, false, {K::None, false}},
    };
    // The whole decision is compared, so the flag beside the action counts too: two results of
    // None can still differ in it.
    for (const Case& c : cases)
        EXPECT_EQ(DecideGridKey(c.key, c.ctrl, c.shift, c.canEdit, c.lastRow), c.decision) << c.key;
}

// ---- typed text ------------------------------------------------------------------------------

TEST_F(GridTest, TypedTextIsOneStepAndALeadingSignStaysTextInATextCell)
{
    MakeGrid({"Phone"}, {{"old"}});
    // In a text cell the plus is part of the text. In a numeric column a leading sign can start a
    // formula instead, as the R1C1 test further down shows.
    EXPECT_TRUE(model->CommitTypedText(1, 1, "+49 30 1234"));
    EXPECT_EQ(Cell(1, 1), "+49 30 1234");
    EXPECT_EQ(model->GetCellValueText(1, 1), "+49 30 1234");
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    // The same text again records nothing.
    EXPECT_TRUE(model->CommitTypedText(1, 1, "+49 30 1234"));
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    // The grid has a single row, so there is no cell to write to in row 2.
    EXPECT_FALSE(model->CommitTypedText(2, 1, "x"));
}

// A plain number typed into a text cell of a spreadsheet becomes a number cell, which formulas
// count; texts that a number would change stay texts.
TEST_F(GridTest, APlainNumberTypedIntoASpreadsheetsTextCellIsANumber)
{
    MakeGrid({"A", "B"}, {{"", ""}});
    // This flag makes the database behave as a spreadsheet; the conversion to numbers depends on
    // it.
    database->SetGridFlag(true);
    struct Case {
        const char* typed;
        bool number;
    } cases[] = {
        {"100", true},     {"-5", true},     {"3.75", true},  {"0", true},
        {"007", false},    {"12 abc", false}, {"1.2.3", false}, {"+49 30 1234", false},
        {"abc", false},    {"0049", false},  {"250", true},
    };
    // All cases are typed into the same cell, one after another. So 007 also proves that a number
    // cell turns back into text, and the final 250 that text becomes a number again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(model->CommitTypedText(1, 1, c.typed));
        CCellLocator cell;
        ASSERT_TRUE(model->BindCell(cell, 1, 1));
        EXPECT_EQ(cell.GetPropertyConst().GetValueType() == CVT_NUMBER, c.number);
        // Whether number or text, the value reads back exactly as it was typed.
        EXPECT_EQ(model->GetCellValueText(1, 1), c.typed);
    }
    // In a database not shown as a grid a typed number stays a text of its text column.
    database->SetGridFlag(false);
    // Column 2 is used because the cell in column 1 is by now a number cell and would not show how
    // a text cell reacts.
    ASSERT_TRUE(model->CommitTypedText(1, 2, "250"));
    CCellLocator cell;
    ASSERT_TRUE(model->BindCell(cell, 1, 2));
    EXPECT_NE(cell.GetPropertyConst().GetValueType(), CVT_NUMBER);
}

TEST_F(GridTest, ValueTextDropsTheApostropheOfALookAlikeFormula)
{
    MakeGrid({"A"}, {{"'=1+2"}, {"'"}});
    EXPECT_EQ(model->GetCellValueText(1, 1), "=1+2");
    // An apostrophe with no formula behind it is the cell's real content and stays.
    EXPECT_EQ(model->GetCellValueText(2, 1), "'");
}

// ---- undo ------------------------------------------------------------------------------------

TEST_F(GridTest, TypeTwiceUndoTwiceRedoTwice)
{
    // Three states in a row, start, A and B, show the order: undo walks back from the newest step
    // and redo forward from the oldest undone one.
    MakeGrid({"A"}, {{"start"}});
    model->CommitTypedText(1, 1, "A");
    model->CommitTypedText(1, 1, "B");
    model->Undo();
    EXPECT_EQ(Cell(1, 1), "A");
    model->Undo();
    EXPECT_EQ(Cell(1, 1), "start");
    EXPECT_FALSE(model->GetUndoManager().CanUndo());
    model->Redo();
    model->Redo();
    EXPECT_EQ(Cell(1, 1), "B");
    EXPECT_FALSE(model->GetUndoManager().CanRedo());
    // A new change after an undo empties the redo list.
    model->Undo();
    // The undo has put B on the redo list. Had this commit left it there, a later Redo would write
    // B over C.
    model->CommitTypedText(1, 1, "C");
    EXPECT_FALSE(model->GetUndoManager().CanRedo());
}

TEST_F(GridTest, UndoAfterARecordWasDeletedWritesIntoTheSameRecord)
{
    MakeGrid({"A"}, {{"one"}, {"two"}, {"three"}});
    model->CommitTypedText(1, 1, "ONE"); // the record with the highest cell index
    model->CommitTypedText(2, 1, "TWO");
    // The record of row 3 holds cell 0: every other cell index moves down.
    CRecordData* bottom = database->GetRecord(database->RecordIndexFromGridRow(3, true));
    // RemoveRecordByCell detaches the record and returns it, so the caller has to delete it.
    delete database->RemoveRecordByCell(bottom->GetCellIndex(), false, false);
    // The steps are undone newest first, row 2 and then row 1. Both must find their record again
    // although its cell index is no longer the one it had when the text was typed.
    model->Undo();
    model->Undo();
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"one", "two"}));
    // A step on the deleted record itself undoes nothing.
    model->CommitTypedText(2, 1, "gone");
    CRecordData* second = database->GetRecord(database->RecordIndexFromGridRow(2, true));
    delete database->RemoveRecordByCell(second->GetCellIndex(), false, false);
    // The step's own record is gone, and the text must not end up in the record that has taken its
    // place.
    model->Undo();
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"one"}));
}

TEST_F(GridTest, GroupUndoSkipsADeletedColumnAndReplaysInOrder)
{
    MakeGrid({"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}});
    // Between begin and commit, changes made directly through cell locators are gathered into one
    // step.
    ASSERT_TRUE(model->BeginGroupOperation());
    CCellLocator a1, b1;
    model->BindCell(a1, 1, 1);
    model->BindCell(b1, 1, 2);
    a1.SetTextValue("first");
    b1.SetTextValue("changed");
    a1.SetTextValue("second"); // the same cell twice in one step
    model->CommitGroupOperation();
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);

    // The column of b1 goes away, so neither that locator nor its part of the step has a cell any
    // more.
    database->RemoveChild(database->GetColumn(database->ColumnIndexFromGridColumn(2)), true);
    model->Undo();
    // The two changes of this cell have to be taken back in reverse: second to first, then first
    // to a1. Undone in the recorded order, the cell would end as "first".
    EXPECT_EQ(Cell(1, 1), "a1");
    EXPECT_EQ(Cell(2, 1), "a2");
    model->Redo();
    // Redo replays forward, "first" and then "second", so the last value wins again.
    EXPECT_EQ(Cell(1, 1), "second");
}

TEST_F(GridTest, CheckBoxToggleIsOneStep)
{
    // Built by hand because MakeGrid creates text columns, and the check type has to come from the
    // column's kind.
    database = AddDatabase({});
    database->AddColumn(FK_CHECK, "Done", false);
    database->AddRecords(1, false);
    model = std::make_unique<CGridViewModel>(database, kit);
    CCellLocator cell;
    ASSERT_TRUE(model->BindCell(cell, 1, 1));
    ASSERT_EQ(cell.GetPropertyConst().GetValueType(), CVT_CHECK);
    // The starting state is read, not assumed; the test only needs the toggle to invert it.
    const bool before = cell.GetPropertyConst().GetCheck();
    ASSERT_TRUE(model->ToggleCheckCell(1, 1));
    EXPECT_NE(cell.GetPropertyConst().GetCheck(), before);
    model->Undo();
    EXPECT_EQ(cell.GetPropertyConst().GetCheck(), before);
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(model->ToggleCheckCell(1, 1));
    // Only the refused toggle beeps; the successful one was silent.
    EXPECT_EQ(kit.beeps, 1);
}

// ---- column sort -----------------------------------------------------------------------------

TEST_F(GridTest, HeaderSortTogglesForTheSameCaption)
{
    // The last sorted caption and its direction are remembered outside the model, so an earlier
    // sort could otherwise turn the first one here into a descending sort.
    ResetColumnSortMemory();
    MakeGrid({"N", "M"}, {{"b", "2"}, {"c", "1"}, {"a", "3"}});
    // SortByColumn takes the database's column index, not the grid column, hence the conversion.
    const int n = database->ColumnIndexFromGridColumn(1);
    const int m = database->ColumnIndexFromGridColumn(2);
    ASSERT_TRUE(SortByColumn(database, n));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"a", "b", "c"}));
    // The same caption for the second time reverses the order.
    ASSERT_TRUE(SortByColumn(database, n));
    EXPECT_EQ(ShownColumn(database), (std::vector<std::string>{"c", "b", "a"}));
    // Another caption starts in ascending order again, whatever the direction of the previous sort
    // was.
    ASSERT_TRUE(SortByColumn(database, m));
    EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(SortByColumn(database, 7));
}

TEST(GridLinks, TargetsGetTheirScheme)
{
    struct Case { std::string link, target; };
    for (const Case& c : {Case{"www.example.com", "http://www.example.com"}, Case{"ftp.example.org", "ftp://ftp.example.org"},
                          Case{"https://a.b.c", "https://a.b.c"}, Case{"anna@example.com", "mailto:anna@example.com"},
                          Case{"MAILTO:anna@example.com", "MAILTO:anna@example.com"}, Case{"/tmp/x.sh", "/tmp/x.sh"}})
        EXPECT_EQ(CellLinkTarget(c.link), c.target) << c.link;
}

// A mail address in a cell is a new e-mail here when this program is the desktop's mail
// program; a web address always goes to the desktop.
TEST(GridLinks, MailAddressesAskWhetherThisIsTheMailProgram)
{
    CRecordingDesktop desktop;
    // Declared after desktop, so it is destroyed first and the recorder outlives its installation
    // as the host's desktop.
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    desktop.defaultMailClient = true;
    EXPECT_TRUE(FollowCellLink("anna@example.com"));
    EXPECT_TRUE(FollowCellLink("mailto:bob@example.com?subject=Hi"));
    EXPECT_TRUE(FollowCellLink("http://example.org/a"));
    desktop.defaultMailClient = false;
    EXPECT_TRUE(FollowCellLink("anna@example.com"));
    // Both addresses arrive in their mailto form, and the subject behind the question mark is
    // passed on.
    EXPECT_EQ(desktop.mailed, (std::vector<std::string>{"mailto:anna@example.com", "mailto:bob@example.com?subject=Hi"}));
    // The web address was opened while this program was the mail program; the mail address came
    // here only after that was switched off.
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"http://example.org/a", "mailto:anna@example.com"}));
}

TEST_F(GridTest, ADeletedDatabaseLeavesAnEmptyGrid)
{
    MakeGrid({"A"}, {{"x"}});
    // From here on the fixture's database pointer is dangling, so every check below goes through
    // the model.
    root->RemoveChildAt(root->IndexOfChild(database), true);
    EXPECT_FALSE(model->IsDatabaseAlive());
    EXPECT_EQ(model->GetRowCount(), 0);
    EXPECT_EQ(model->GetColumnCount(), 0);
    EXPECT_EQ(model->GetCellValueText(1, 1), "");
    model.reset(); // must not touch the deleted database
}

TEST_F(GridTest, TypedFormulasAreStoredInTheirR1C1Form)
{
    // Numeric columns are needed, because in a text column a leading plus would remain text.
    database = AddDatabase({});
    database->AddColumn(FK_NUMERIC, "Price", false);
    database->AddColumn(FK_NUMERIC, "Total", false);
    database->AddRecords(2, false);
    model = std::make_unique<CGridViewModel>(database, kit);
    struct Case { std::string typed, stored; };
    // The cell is row 2, column 2. A1 lies one row up and one column left, which gives R[-1]C[-1];
    // A2 is in the same row, and an offset of zero is written without brackets.
    const Case cases[] = {
        {"-5", "-5"},          // a value of the cell stays a value
        {"+A1", "=+R[-1]C[-1]"}, // a sign before what is no number starts a formula
        {"=A2*2", "=RC[-1]*2"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(model->CommitTypedText(2, 2, c.typed)) << c.typed;
        CCellLocator cell;
        ASSERT_TRUE(model->BindCell(cell, 2, 2));
        EXPECT_EQ(cell.GetText(), c.stored) << c.typed;
    }
}

TEST_F(GridTest, HighlightedCellsTakeTheirColoursInTurn)
{
    MakeGrid({"A", "B", "C"}, {{"1", "2", "3"}});
    // Nine entries for rows 1 to 9 of column 2, two more than there are colours. The grid has only
    // one row, so the lookup goes by the listed addresses and not by the grid's size.
    for (int i = 0; i < 9; ++i)
        model->highlightedCells.push_back(CLinkAddr{i + 1, 0, 2, 0});
    // palette is the low four bits of the colour number, 12 for 12332. Row 8 is entry 7, and 7
    // modulo 7 is 0, so it repeats the colour of row 1.
    struct Case { int row, column; bool shown; int palette; };
    // Entry i takes colour i modulo the seven colours: 12332, 12326, ... 12333, then 12332 again.
    for (const Case& c : {Case{1, 2, true, 12}, Case{2, 2, true, 6}, Case{7, 2, true, 13}, Case{8, 2, true, 12},
                          Case{1, 1, false, 0}}) {
        COLORREF colour = 0;
        EXPECT_EQ(model->GetHighlightColor(c.row, c.column, colour), c.shown) << c.row;
        if (c.shown) {
            EXPECT_EQ(colour, GetPaletteColor(c.palette)) << c.row;
        }
    }
}

TEST(GridZoom, InAndOutByATenthWithinTheirBoundsAndBackToAHundred)
{
    // The step is a tenth in whole numbers: 299 gains 29 and becomes 328, 41 loses 4 and becomes
    // 37. At a bound the zoom stays as it is and is not cut to a limit, as 319 and 40 show.
    // Command 1330 returns to 100, and 1331 changes nothing.
    const struct { int zoom, command, expected; } cases[] = {
        {100, 1328, 110}, {290, 1328, 319}, {319, 1328, 319}, {299, 1328, 328},
        {100, 1329, 90}, {44, 1329, 40}, {40, 1329, 40}, {41, 1329, 37},
        {319, 1330, 100}, {40, 1330, 100}, {150, 1331, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextGridZoom(c.zoom, c.command), c.expected) << c.zoom << " " << c.command;
}
