// The cell-range sort: the key order across value types and empties, the heading row, moves
// that stay inside the block, formulas that follow their cells, and undo.
#include "GridFixture.h"

#include "database/ColumnData.h"
#include "foundation/RtfString.h"
#include "database/CellLink.h"
#include "grid/GridSort.h"

namespace {
// Sets the type before the text, and leaves the text unset when it is empty, which gives a cell
// that has a type but no value. The comparison below needs such cells to place empties within a
// type.
CCellProperty Typed(int type, const std::string& text)
{
    CCellProperty property;
    property.SetValueType(type, true);
    if (!text.empty())
        property.SetText(text, true);
    return property;
}
} // namespace

TEST(GridSortCells, ValueTypeFirstThenEmptiesThenValues)
{
    struct Case { CCellProperty a; CCellProperty b; int order; const char* what; };
    // Several pairs are chosen so that plain text order would give the opposite answer. "10" would
    // sort before "9", "1/2/2024" before "12/1/2023", and "Banana" before "apple" because capitals
    // have lower codes.
    const Case cases[] = {
        {Typed(CVT_TEXT, "zebra"), Typed(CVT_NUMBER, "1"), -1, "text before number"},
        {Typed(CVT_NUMBER, "1"), Typed(CVT_TEXT, "a"), 1, "number after text"},
        {Typed(CVT_NUMBER, ""), Typed(CVT_NUMBER, "-5"), -1, "empty first"},
        {Typed(CVT_NUMBER, "7"), Typed(CVT_NUMBER, ""), 1, "filled after empty"},
        {Typed(CVT_NUMBER, ""), Typed(CVT_NUMBER, ""), 0, "two empties"},
        {Typed(CVT_NUMBER, "10"), Typed(CVT_NUMBER, "9"), 1, "numbers by value"},
        {Typed(CVT_TEXT, "apple"), Typed(CVT_TEXT, "Banana"), -1, "texts ignore case"},
        {Typed(CVT_TEXT, "ABC"), Typed(CVT_TEXT, "abc"), 0, "same text in other case"},
        {Typed(CVT_DATE, "1/2/2024"), Typed(CVT_DATE, "12/1/2023"), 1, "dates by date"},
        {Typed(CVT_TIME, "08:00:00"), Typed(CVT_TIME, "17:30:00"), -1, "times by time"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareSortCells(c.a, c.a.GetText(0), c.b, c.b.GetText(0)), c.order) << c.what;
        // Swapping the cells must flip the sign, and equal cells must stay 0. A sort relying on a
        // comparison that contradicts itself has no defined order.
        EXPECT_EQ(CompareSortCells(c.b, c.b.GetText(0), c.a, c.a.GetText(0)), -c.order) << c.what << " reversed";
    }
}

TEST_F(GridTest, SortingABlockMovesOnlyItsCellsAndIsOneStep)
{
    MakeGrid({"Out", "A", "Key", "B"}, {{"o1", "a1", "3", "b1"}, {"o2", "a2", "1", "b2"}, {"o3", "a3", "2", "b3"}});
    // The range reads top row, left column, bottom row, right column, so this is rows 1 to 3 of
    // columns 2 to 4.
    const CGridRange block{1, 2, 3, 4};
    // The key's column counts from 0 at the block's left edge: 1 is grid column 3, "Key". Keys 3,
    // 1, 2 ascending take the rows in the order 2, 3, 1, hence a2, a3, a1 in column 2.
    ASSERT_TRUE(SortCellRangeBy(*model, block, {CSortKey{false, 1}}, false));
    auto column = [&](int c) { return std::vector<std::string>{Cell(1, c), Cell(2, c), Cell(3, c)}; };
    EXPECT_EQ(column(2), (std::vector<std::string>{"a2", "a3", "a1"}));
    EXPECT_EQ(column(4), (std::vector<std::string>{"b2", "b3", "b1"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"o1", "o2", "o3"})); // left of the block
    // Nine cells were rewritten, yet Undo sees a single step.
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    // Descending; then Undo brings the sorted order back, and the first order after it.
    ASSERT_TRUE(SortCellRangeBy(*model, block, {CSortKey{true, 1}}, false));
    EXPECT_EQ(column(3), (std::vector<std::string>{"3", "2", "1"}));
    model->Undo();
    EXPECT_EQ(column(3), (std::vector<std::string>{"1", "2", "3"}));
    model->Undo();
    EXPECT_EQ(column(3), (std::vector<std::string>{"3", "1", "2"}));
}

TEST_F(GridTest, AHeadingRowStaysAndEqualRowsKeepTheirOrder)
{
    MakeGrid({"K", "V"}, {{"Key", "Value"}, {"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}});
    // The last argument keeps row 1 out of the sort; as data, "Key" would end up below the b rows.
    // The two a rows hold 2 and 4 and the two b rows 1 and 3, so keeping equal keys in their old
    // order gives 2, 4, 1, 3.
    ASSERT_TRUE(SortCellRangeBy(*model, CGridRange{1, 1, 5, 2}, {CSortKey{false, 0}}, true));
    EXPECT_EQ((std::vector<std::string>{Cell(1, 2), Cell(2, 2), Cell(3, 2), Cell(4, 2), Cell(5, 2)}),
              (std::vector<std::string>{"Value", "2", "4", "1", "3"}));
    // One row, or a heading and one row, sorts nothing.
    EXPECT_FALSE(SortCellRangeBy(*model, CGridRange{2, 1, 2, 2}, {CSortKey{}}, false));
    EXPECT_FALSE(SortCellRangeBy(*model, CGridRange{1, 1, 2, 2}, {CSortKey{}}, true));
}

// The formula of a cell with A1 references (the cell stores R1C1 ones).
static std::string FormulaOf(CGridViewModel& model, int row, int column)
{
    CCellLocator cell;
    if (!model.BindCell(cell, row, column))
        return "<none>";
    CCellLink link;
    // Relative references mean something only from the cell that holds them, so the link is bound
    // to the same row and column before it translates. The two markers in angle brackets keep an
    // unbound cell apart from a formula that cannot be translated.
    model.BindCellLink(row, column, link);
    std::string formula;
    return link.Translate(cell.GetPropertyConst().GetFormulaText(), formula) ? formula : "<invalid>";
}

TEST_F(GridTest, AFormulaElsewhereFollowsItsCellAndUndoRestoresIt)
{
    MakeGrid({"N", "F"}, {{"30", ""}, {"10", ""}, {"20", ""}});
    // The formula sits in column 2, outside the sorted range, and points into it.
    ASSERT_TRUE(model->CommitTypedText(3, 2, "=A1"));
    ASSERT_EQ(FormulaOf(*model, 3, 2), "=A1");
    // The 30 moves from row 1 to row 3. The formula's own cell does not move, so its reference has
    // to be rewritten to A3 to keep giving the same value.
    ASSERT_TRUE(SortCellRangeBy(*model, CGridRange{1, 1, 3, 1}, {CSortKey{false, 0}}, false));
    EXPECT_EQ(Cell(3, 1), "30");
    EXPECT_EQ(FormulaOf(*model, 3, 2), "=A3"); // still the cell holding 30
    // One Undo must restore both the sorted values and the rewritten formula in the other column.
    model->Undo();
    EXPECT_EQ(Cell(1, 1), "30");
    EXPECT_EQ(FormulaOf(*model, 3, 2), "=A1");
}

TEST_F(GridTest, ABlockSortIsOneNoticeAndRedoSortsAgain)
{
    MakeGrid({"K", "V"}, {{"c", "3"}, {"a", "1"}, {"b", "2"}, {"d", "4"}});
    // The current cell lies inside the block and changes from 3 to 1, so the edit bar has
    // something new to show.
    kit.SetCurrentCell(1, 2);
    // Clears the marks left by filling the grid, so that the later check sees only what the sort
    // marked.
    for (int r = 0; r < database->GetRecordCount(); ++r)
        database->GetRecord(r)->ClearModified();
    // The counters already ran while the grid was set up, so only the difference from here is
    // compared.
    const int scheduled = kit.scheduled, shown = kit.shown;
    ASSERT_TRUE(SortCellRangeBy(*model, CGridRange{1, 1, 4, 2}, {CSortKey{false, 0}}, false));
    EXPECT_EQ(kit.scheduled - scheduled, 1); // one redraw for the whole block, not one a cell
    EXPECT_EQ(kit.shown - shown, 1);         // the edit bar shows the current cell's new value
    auto column = [&](int c) { return std::vector<std::string>{Cell(1, c), Cell(2, c), Cell(3, c), Cell(4, c)}; };
    EXPECT_EQ(column(2), (std::vector<std::string>{"1", "2", "3", "4"}));
    // Row 4 already holds the largest key and keeps its values, yet its record is expected to be
    // marked as well.
    for (int r = 0; r < database->GetRecordCount(); ++r)
        EXPECT_TRUE(database->GetRecord(r)->IsModified(true)) << "record " << r;
    model->Undo();
    EXPECT_EQ(column(2), (std::vector<std::string>{"3", "1", "2", "4"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"c", "a", "b", "d"}));
    model->Redo();
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(GridTest, FormulasInsideTheSortedBlockMoveWithTheirRows)
{
    MakeGrid({"N", "F"}, {{"30", ""}, {"10", ""}, {"20", ""}});
    // Here the formula is inside the block and refers to its own row, so after the sort it must
    // sit in row 3 and read A3.
    ASSERT_TRUE(model->CommitTypedText(1, 2, "=A1*2"));
    CColumnData* f = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    ASSERT_EQ(database->CountFormulaCells(f), 1);
    ASSERT_TRUE(SortCellRangeBy(*model, CGridRange{1, 1, 3, 2}, {CSortKey{false, 0}}, false));
    EXPECT_EQ(Cell(3, 1), "30");
    EXPECT_EQ(FormulaOf(*model, 3, 2), "=A3*2");
    // Still 1: the move neither leaves a formula entry behind in row 1 nor drops the one that
    // moved.
    EXPECT_EQ(database->CountFormulaCells(f), 1);
    CCellLocator cell;
    ASSERT_TRUE(model->BindCell(cell, 3, 2));
    // The count alone could be right for the wrong cell, so the column is also asked about the
    // exact cell that now holds the formula.
    EXPECT_TRUE(database->GetColumn(database->ColumnIndexFromGridColumn(2))->IsCellFormula(cell.GetCellIndex()));
    model->Undo();
    EXPECT_EQ(FormulaOf(*model, 1, 2), "=A1*2");
    EXPECT_EQ(database->CountFormulaCells(f), 1);
}

TEST_F(GridTest, ACounterOrReadOnlyColumnInTheBlockStopsTheSort)
{
    MakeGrid({"A", "B"}, {{"x", "1"}, {"y", "2"}});
    std::vector<std::string> names, signatures;
    std::string message;
    // This first call succeeds on the same range, so the refusal further down can come only from
    // the attribute set in between. Names are the column captions and signatures the cells of the
    // range's first row.
    ASSERT_TRUE(GetSortFieldNames(*model, CGridRange{1, 1, 2, 2}, names, signatures, message));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(signatures, (std::vector<std::string>{"x", "1"}));
    CColumnData* b = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    // Adds the read-only bit to the attributes the column already has.
    b->SetAttributesRaw(b->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(GetSortFieldNames(*model, CGridRange{1, 1, 2, 2}, names, signatures, message));
    EXPECT_EQ(message, "Column B is Read Only. Can't sort by this column.");
}
