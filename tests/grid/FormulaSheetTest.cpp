/*
 * Checks a grid's formula sheet from the database side: the fixture fills a database with cell
 * texts, puts a view model on it and loads the formula sheet once. The tests then write further
 * texts straight into the column data and read the results back through the model, so a passing
 * test shows that a change reached the sheet by itself. Counters of the sheet and its engine tell
 * a full load from a partial recalculation. MakeSheet has to run first, because the other helpers
 * use the database and model it creates.
 */
#include "GridFixture.h"

#include "database/CellLocator.h"
#include "foundation/DateUtil.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaSheet.h"

namespace {

class FormulaSheetTest : public GridTest
{
protected:
    // Columns of the given kinds left to right, rows of texts top first; then the grid.
    void MakeSheet(const std::vector<int>& kinds, const std::vector<std::vector<std::string>>& rows)
    {
        database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Sheet");
        EXPECT_GE(root->AppendChild(database), 0);
        // Columns and records must exist before any text is set, since SetText resolves its cell
        // by grid position.
        for (size_t c = 0; c < kinds.size(); ++c)
            database->AddColumn(kinds[c], "C" + std::to_string(c + 1), false);
        database->AddRecords(int(rows.size()), false);
        // Grid rows and columns count from 1, the vectors from 0, hence the + 1. A row shorter
        // than the list of kinds leaves its remaining cells untouched.
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                SetText(int(r) + 1, int(c) + 1, rows[r][c]);
        // The model comes after the texts, so one explicit load takes in all the starting
        // formulas, whatever order they refer to each other in.
        model = std::make_unique<CGridViewModel>(database, kit);
        model->LoadFormulaSheet();
    }
    void SetText(int row, int column, const std::string& text)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        // A failed assertion leaves only this helper, not the calling test, but it does keep the
        // unset owner from being used.
        ASSERT_TRUE(database->ResolveGridCell(row, column, true, owner, cell));
        owner->SetCellText(cell, text);
    }
    std::string Shown(int row, int column)
    {
        std::string text = model->GetCellValueText(row, column);
        StripCommandRuns(text);
        return text;
    }
    std::vector<std::string> ShownColumn(int column)
    {
        std::vector<std::string> out;
        // The row count is read from the model on each call, so after a deletion the list is
        // shorter.
        for (int row = 1; row <= model->GetRowCount(); ++row)
            out.push_back(Shown(row, column));
        return out;
    }
    std::string Source(int row, int column)
    {
        CCellLocator cell;
        model->BindCell(cell, row, column);
        return Sheet().GetCellSourceText(cell);
    }
    CGridFormulaSheet& Sheet() { return model->GetFormulaSheet(); }
};

TEST_F(FormulaSheetTest, WithoutFormulasTheEngineGetsNothing)
{
    MakeSheet({FK_NUMERIC, FK_NUMERIC}, {{"1", "2"}, {"3", "4"}});
    EXPECT_FALSE(Sheet().IsFormulaDisplay());
    EXPECT_EQ(Sheet().GetEngine().GetRowCount(), 0);
    EXPECT_EQ(Sheet().GetEngine().GetFormulaCount(), 0);
    // Taken after the load in MakeSheet, so a later difference counts only loads caused by the
    // test itself.
    const int loads = Sheet().GetLoadCount();
    SetText(1, 1, "5"); // a number change: no load
    EXPECT_EQ(Sheet().GetLoadCount(), loads);
    EXPECT_EQ(Sheet().GetEngine().GetRowCount(), 0);
    EXPECT_EQ(Shown(1, 1), "5");
}

TEST_F(FormulaSheetTest, TheFirstFormulaLoadsTheSheetAndShowsItsResult)
{
    MakeSheet({FK_NUMERIC, FK_NUMERIC}, {{"1", "2"}, {"3", ""}});
    const int loads = Sheet().GetLoadCount();
    // Seen from row 2, column 2 the references are the cells holding 1, 2 and 3, so the result is
    // 6.
    SetText(2, 2, "=R[-1]C[-1]+R[-1]C+RC[-1]");
    EXPECT_EQ(Sheet().GetLoadCount(), loads + 1);
    EXPECT_TRUE(Sheet().IsFormulaDisplay());
    EXPECT_EQ(Shown(2, 2), "6");
    // Taking the last formula away keeps the flag until the next load.
    SetText(2, 2, "7");
    EXPECT_TRUE(Sheet().IsFormulaDisplay());
    model->LoadFormulaSheet();
    EXPECT_FALSE(Sheet().IsFormulaDisplay());
}

TEST_F(FormulaSheetTest, ANumberChangeUpdatesOnlyItsDependants)
{
    // B1 is 1*10, B2 is 2*10, C1 is twice A2 and so 4, and C3 sums 1, 2 and 3 to 6.
    MakeSheet({FK_NUMERIC, FK_NUMERIC, FK_NUMERIC},
              {{"1", "=RC[-1]*10", "=R2C1*2"}, {"2", "=RC[-1]*10", ""}, {"3", "", "=SUM(A1..A3)"}});
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"10", "20", ""}));
    EXPECT_EQ(Shown(3, 3), "6");
    const int loads = Sheet().GetLoadCount();
    SetText(1, 1, "4");
    EXPECT_EQ(Sheet().GetLoadCount(), loads);
    EXPECT_EQ(Sheet().GetEngine().GetLastRunCount(), 2); // B1 and the SUM, not B2 or C1
    EXPECT_EQ(Shown(1, 2), "40");
    // 4 + 2 + 3. C1 reads only A2, so it keeps its 4.
    EXPECT_EQ(Shown(3, 3), "9");
    EXPECT_EQ(Shown(1, 3), "4");
    // A formula stored over a formula takes effect at once.
    SetText(1, 3, "=R1C1+R3C3");
    // A1 is now 4 and C3 is 9.
    EXPECT_EQ(Shown(1, 3), "13");
}

TEST_F(FormulaSheetTest, TextsAndOtherValuesCountAsEmpty)
{
    // D2 multiplies 1e-13 by 1e13 and gives 1 only if the small number is passed on unrounded; a
    // value cut to a few decimals would give 0.
    MakeSheet({FK_TEXT, FK_NUMERIC, FK_DATE, FK_NUMERIC},
              {{"7", "1e-13", "12/24/2026", "=A1+1"}, {"", "", "", "=B1*1e13"}, {"", "", "", "=C1+1"}});
    EXPECT_EQ(Shown(1, 4), "1");   // the text "7" is no value
    EXPECT_EQ(Shown(2, 4), "1");   // the small number arrives whole
    EXPECT_EQ(Shown(3, 4), "1");   // the date is no value either
    EXPECT_EQ(Source(1, 1), "");
    EXPECT_EQ(Source(1, 2), "1e-13");
    EXPECT_EQ(Source(1, 3), "");
    // Typed as A1 and seen from column 4 of the same row, the reference is three columns to the
    // left.
    EXPECT_EQ(Source(1, 4), "=RC[-3]+1"); // references as positions
    EXPECT_EQ(Source(3, 4), "=R[-2]C[-1]+1");
}

TEST_F(FormulaSheetTest, ErrorsAndRefusedFormulasShowAsTexts)
{
    // The formulas in rows 3 and 4 read each other, so both report the cycle, while the errors in
    // rows 1 and 2 stay in their own cells.
    MakeSheet({FK_NUMERIC, FK_NUMERIC}, {{"0", "=1/RC[-1]"}, {"", "=1+"}, {"", "=R[1]C"}, {"", "=R[-1]C"}});
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"#DIV/0!", "Invalid formula", "#CYCLE!", "#CYCLE!"}));
}

TEST_F(FormulaSheetTest, ReferencesPastColumnZ)
{
    std::vector<int> kinds(30, FK_NUMERIC);
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(30));
    rows[0][26] = "2.5";            // column 27, "AA"
    rows[0][28] = "=RC[-2]*2";      // column 29 reads it
    rows[0][29] = "=R1C27+R1C29";
    MakeSheet(kinds, rows);
    EXPECT_EQ(Shown(1, 29), "5");
    // 2.5 from column 27 plus 5 from column 29.
    EXPECT_EQ(Shown(1, 30), "7.5");
}

TEST_F(FormulaSheetTest, ResultsFollowARecordSortAndADeletion)
{
    MakeSheet({FK_NUMERIC, FK_NUMERIC}, {{"3", "=RC[-1]*2"}, {"1", "=RC[-1]*2"}, {"2", "=RC[-1]*2"}});
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"6", "2", "4"}));
    // The formulas are relative and move with their records, so after the sort each one still
    // doubles the number beside it.
    ASSERT_TRUE(SortByColumn(database, database->ColumnIndexFromGridColumn(1)));
    EXPECT_EQ(ShownColumn(1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"2", "4", "6"}));
    // RemoveRecordByCell hands the detached record back, and the caller has to delete it.
    delete database->RemoveRecordByCell(database->GetRecordCellIndex(database->RecordIndexFromGridRow(1, true)), false, false);
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"4", "6"}));
}

// INIT in a grid cell: its first value at the load, then what it follows; a reload (here after a
// record deletion) is a first calculation again.
TEST_F(FormulaSheetTest, InitStartsAtTheLoadAndThenFollows)
{
    MakeSheet({FK_NUMERIC, FK_NUMERIC}, {{"5", "=INIT(-1, RC[-1])"}, {"3", ""}});
    EXPECT_EQ(Shown(1, 2), "-1");
    SetText(1, 1, "8");
    EXPECT_EQ(Shown(1, 2), "8");
    delete database->RemoveRecordByCell(database->GetRecordCellIndex(database->RecordIndexFromGridRow(2, true)), false, false);
    EXPECT_EQ(ShownColumn(2), (std::vector<std::string>{"-1"}));
    // The number kept its 8, so the -1 comes from the reload and not from restored data.
    EXPECT_EQ(Shown(1, 1), "8");
}

TEST_F(FormulaSheetTest, NowAndTodayShowAsDates)
{
    if (!FindFormulaFunction("TODAY") || !FindFormulaFunction("NOW"))
        GTEST_SKIP() << "TODAY and NOW are not in the function table";
    MakeSheet({FK_NUMERIC}, {{"=TODAY()"}, {"=NOW()"}});
    const std::string today = FormatDate(GetToday(), false);
    EXPECT_EQ(Shown(1, 1), today);
    // rfind with position 0 is a test for a prefix; the time after the date differs from run to
    // run.
    EXPECT_EQ(Shown(2, 1).rfind(today + " ", 0), 0u) << Shown(2, 1);
}

TEST_F(FormulaSheetTest, NowShowsItsTimeCutToTheSecondOnItsOwnDay)
{
    MakeSheet({FK_NUMERIC}, {{"=NOW()"}});
    CFormulaEngine& engine = Sheet().GetEngine();
    // The whole part of the clock value is the day and the fraction the time of day, here 86399 of
    // 86400 seconds.
    engine.clock = [] { return 45366 + 86399.0 / 86400; }; // 2024-03-15 23:59:59
    // Replacing the clock changes no cell, so the formulas have to be run again by hand.
    engine.Recalculate();
    const std::string lastSecond = Shown(1, 1);
    EXPECT_EQ(lastSecond.rfind(FormatDate(CCalDate(15, 3, 2024), false) + " ", 0), 0u) << lastSecond;
    engine.clock = [] { return 45366.999999; }; // 23:59:59.91
    engine.Recalculate();
    // 0.999999 of a day is 86399.91 seconds; rounding instead of cutting would show midnight.
    EXPECT_EQ(Shown(1, 1), lastSecond);
    engine.clock = [] { return 45367 - 1e-10; }; // within a millisecond of midnight: the next day
    engine.Recalculate();
    EXPECT_EQ(Shown(1, 1).rfind(FormatDate(CCalDate(16, 3, 2024), false) + " ", 0), 0u) << Shown(1, 1);
}

} // namespace
