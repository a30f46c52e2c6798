#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "grid/FormulaEngine.h"
#include "grid/FormulaParser.h"
#include "platform/CodePage.h"

namespace {

// A small sheet: A1 = 1.5, B1 = 2, C1 = text "abc", A2 = -4, B2 = TRUE, A3 empty.
class FormulaEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.Reset(20, 30);
        engine.SetValue(1, 1, CFormulaValue::Number(1.5));
        engine.SetValue(1, 2, CFormulaValue::Number(2));
        engine.SetValue(1, 3, CFormulaValue::Text("abc"));
        engine.SetValue(2, 1, CFormulaValue::Number(-4));
        engine.SetValue(2, 2, CFormulaValue::Boolean(true));
        engine.SetValue(2, 27, CFormulaValue::Number(27)); // AA2
    }
    // The formula's result in cell (10, 5) as text: numbers in the engine's writing, errors by
    // their text, "invalid" for a refused formula.
    std::string Result(const std::string& formula)
    {
        if (!engine.SetFormula(10, 5, formula))
            return "invalid";
        engine.Recalculate();
        const CFormulaValue& value = engine.GetValue(10, 5);
        switch (value.Kind()) {
        case CFormulaValue::EKind::Number: return FormatFormulaNumber(value.GetNumber());
        case CFormulaValue::EKind::Text: return "'" + value.GetText() + "'";
        case CFormulaValue::EKind::Boolean: return value.GetBoolean() ? "TRUE" : "FALSE";
        case CFormulaValue::EKind::Error: return FormulaErrorText(value.GetError());
        default: return "?";
        }
    }

    CFormulaEngine engine;
};

struct CCase
{
    const char* formula;
    const char* result;
};

TEST_F(FormulaEngineTest, Grammar)
{
    const CCase cases[] = {
        {"=1+2*3", "7"},
        {"=(1+2)*3", "9"},
        {"=2^3^2", "64"},          // '^' from the left
        {"=-2^2", "4"},            // the sign binds tighter than '^'
        {"=2^-1", "0.5"},
        {"=--3", "3"},
        {"=+3", "3"},
        {"=50%", "0.5"},
        {"=-50%*2", "-1"},
        {"=.5+1.25", "1.75"},
        {"=1e3+2.5E-1", "1000.25"},
        {"=7/2", "3.5"},
        {"=1+2=3", "TRUE"},        // comparison binds loosest
        {"=1<2", "TRUE"},
        {"=2<=2", "TRUE"},
        {"=3>=4", "FALSE"},
        {"=3<>4", "TRUE"},
        {"=3>4", "FALSE"},
        {"=\"a\"&\"b\"&1+1", "'ab2'"},
        {"=\"say \"\"hi\"\"\"", "'say \"hi\"'"},
        {"=\"abc\"=\"ABC\"", "TRUE"},   // texts compare without case
        {"=1<\"a\"", "TRUE"},           // numbers before texts
        {"=A1+B1", "3.5"},
        {"=a1*$B$1", "3"},
        {"=$A1+B$1", "3.5"},
        {"=AA2", "27"},
        {"=A3", "0"},                   // an empty cell reads as 0
        {"=A3&\"x\"", "'x'"},
        {"=R1C1+R1C2", "3.5"},
        {"=R[-9]C[-4]", "1.5"},         // from (10, 5): row 1, column 1
        {"=R[-8]C[-4]", "-4"},
        {"=rc[-3]", "0"},
        {"=SUM(A1..B2)", "-0.5"},       // 1.5 + 2 - 4; TRUE in a range is skipped
        {"=SUM(A1:B2)", "-0.5"},
        {"=SUM(R1C1..R2C2)", "-0.5"},
        {"=SUM(B2..A1)", "-0.5"},       // corners in any order
        {"=SUM(B2, C1, A1)", "1.5"},    // a cell argument is a range: its boolean and text are skipped
        {"=SUM(B2+0, A1)", "2.5"},      // a value computed from it is not
        {"=sum (1, 2, 3)", "6"},        // any case, blanks before '('
        {"=Max(A1..B2, 10)", "10"},
        {"=MIN(A1..A2)", "-4"},
        {"=PI()", "3.14159265358979"},
        {"=B2+1", "2"},                 // a boolean counts 1
        {"=\"3\"*2", "6"},              // a text that reads as a number
        {"= 1 + 2 ", "3"},
        {"1+1", "2"},                   // the '=' may be left out
    };
    for (const CCase& c : cases)
        EXPECT_EQ(Result(c.formula), c.result) << c.formula;
}

TEST_F(FormulaEngineTest, Errors)
{
    const CCase cases[] = {
        {"=1/0", "#DIV/0!"},
        {"=A1/A3", "#DIV/0!"},
        {"=C1+1", "#VALUE!"},           // a text that is no number
        {"=-C1", "#VALUE!"},
        {"=\"\"+1", "#VALUE!"},
        {"=0^0", "#NUM!"},
        {"=(-8)^0.5", "#NUM!"},
        {"=10^400", "#NUM!"},
        {"=1e999", "#NUM!"},
        {"=NOSUCH(1)", "#NAME?"},
        {"=SOMENAME+1", "#NAME?"},
        {"=A0", "#REF!"},
        {"=R[-10]C", "#REF!"},          // above the sheet
        {"=A25", "#REF!"},              // below the 20 rows
        {"=SUM(A1..A99)", "#REF!"},
        {"=\"ErrorLink\"+1", "#REF!"},  // a reference the cell link could not rewrite
        {"=1/0+C1", "#DIV/0!"},         // the first error met wins
        {"=SUM(1, 1/0)", "#DIV/0!"},
        {"=1/0=1", "#DIV/0!"},
        {"=A1..B2+1", "#VALUE!"},       // a range is no number
        {"=", "invalid"},
        {"=1+", "invalid"},
        {"=(1+2", "invalid"},
        {"=1+2)", "invalid"},
        {"=\"open", "invalid"},
        {"=1 2", "invalid"},
        {"=A1..", "invalid"},
        {"=SUM(1,2", "invalid"},
        {"=PI(1)", "invalid"},          // more arguments than the function takes
        {"=1#2", "invalid"},
        {"=2x", "invalid"},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(Result(c.formula), c.result) << c.formula;
    // A refused formula reads as #VALUE! in other cells.
    engine.SetFormula(10, 5, "=1+");
    engine.SetFormula(11, 5, "=E10");
    engine.Recalculate();
    EXPECT_TRUE(engine.IsInvalidFormula(10, 5));
    EXPECT_EQ(engine.GetValue(11, 5).GetError(), EFormulaError::Value);
}

TEST_F(FormulaEngineTest, TextsCompareWithoutCaseByTheSystemCodePage)
{
    struct CUtf8Case
    {
        const char* formula; // UTF-8; a case the system code page cannot hold is left out
        const char* result;
    };
    const CUtf8Case cases[] = {
        {"=\"KÖLN\"=\"köln\"", "TRUE"},
        {"=\"Élan\"=\"éLAN\"", "TRUE"},
        {"=\"É\"<\"é\"", "FALSE"},
        {"=\"Ёлка\"=\"ёЛКА\"", "TRUE"},
        {"=\"KOLN\"=\"köln\"", "FALSE"},
    };
    int held = 0;
    for (const CUtf8Case& c : cases) {
        bool lossy = false;
        const std::string formula = Utf8ToCodePage(c.formula, CP_ACP, &lossy);
        if (lossy)
            continue;
        ++held;
        EXPECT_EQ(Result(formula), c.result) << c.formula;
    }
    EXPECT_GT(held, 0) << "the system code page " << GetSystemCodePage();
}

TEST(FormulaParser, DeepNestingIsRefusedNotOverflowed)
{
    EXPECT_FALSE(CompileFormula("=" + std::string(100000, '(') + "1" + std::string(100000, ')'), 1, 1).valid);
    EXPECT_FALSE(CompileFormula("=" + std::string(100000, '-') + "1", 1, 1).valid);
    EXPECT_TRUE(CompileFormula("=" + std::string(150, '(') + "1" + std::string(150, ')'), 1, 1).valid);
}

TEST(FormulaParser, NowAndTodayShowAsDates)
{
    struct Show { const char* text; EFormulaShow show; };
    for (const Show& s : {Show{"=NOW()", EFormulaShow::DateTime}, Show{"=today ( )", EFormulaShow::Date},
                          Show{"=NOW()+1", EFormulaShow::General}, Show{"=PI()", EFormulaShow::General}})
        EXPECT_EQ(CompileFormula(s.text, 1, 1).show, s.show) << s.text;
}

TEST(FormulaDates, DaySerialsCountFrom30December1899)
{
    struct Date { int year, month, day; double serial; };
    for (const Date& d : {Date{1899, 12, 30, 0}, Date{1899, 12, 31, 1}, Date{1900, 1, 1, 2}, Date{1900, 3, 1, 61},
                          Date{2000, 2, 29, 36585}, Date{2026, 12, 19, 46375}, Date{1800, 1, 1, -36522}}) {
        EXPECT_EQ(DaySerialFromDate(d.year, d.month, d.day), d.serial) << d.year << "-" << d.month << "-" << d.day;
        int year = 0, month = 0, day = 0;
        DateFromDaySerial(d.serial + 0.75, year, month, day); // the time of day keeps the date
        EXPECT_EQ(year * 10000 + month * 100 + day, d.year * 10000 + d.month * 100 + d.day);
    }
}

TEST_F(FormulaEngineTest, ACycleGivesTheCycleErrorAndWhatReadsIt)
{
    engine.SetFormula(5, 1, "=A6+1");
    engine.SetFormula(6, 1, "=A5+1");
    engine.SetFormula(7, 1, "=A6*2");  // behind the cycle
    engine.SetFormula(8, 1, "=SUM(A7..A9)"); // a range around itself
    engine.SetFormula(9, 1, "=A1*2"); // outside any cycle
    engine.Recalculate();
    for (int row : {5, 6, 7, 8})
        EXPECT_EQ(engine.GetValue(row, 1).GetError(), EFormulaError::Cycle) << row;
    EXPECT_EQ(engine.GetValue(9, 1).GetNumber(), 3);
    // Breaking the cycle computes again.
    engine.SetValue(6, 1, CFormulaValue::Number(10));
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(5, 1).GetNumber(), 11);
    EXPECT_EQ(engine.GetValue(7, 1).GetNumber(), 20);
}

TEST(FormulaEngine, OneChangeRunsOnlyItsDependants)
{
    CFormulaEngine engine;
    engine.Reset(10, 10);
    engine.SetValue(1, 1, CFormulaValue::Number(1));
    engine.SetValue(1, 2, CFormulaValue::Number(5));
    engine.SetFormula(2, 1, "=A1*2");       // reads A1
    engine.SetFormula(3, 1, "=A2+1");       // reads A1 through A2
    engine.SetFormula(2, 2, "=B1*2");       // reads B1 only
    engine.SetFormula(4, 3, "=SUM(A1..A3)"); // reads A1 by a range
    engine.SetFormula(5, 3, "=SUM(B1..B9)");
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 5);
    EXPECT_EQ(engine.GetValue(4, 3).GetNumber(), 1 + 2 + 3);

    engine.SetValue(1, 1, CFormulaValue::Number(10));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 3);
    EXPECT_EQ(engine.GetValue(3, 1).GetNumber(), 21);
    EXPECT_EQ(engine.GetValue(4, 3).GetNumber(), 10 + 20 + 21);
    EXPECT_EQ(engine.GetValue(2, 2).GetNumber(), 10);

    // A changed formula takes its new references: A2 no longer reads A1.
    engine.SetFormula(2, 1, "=B1");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(3, 1).GetNumber(), 6);
    engine.SetValue(1, 1, CFormulaValue::Number(0));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 1); // only the range SUM of column A
    EXPECT_EQ(engine.GetValue(4, 3).GetNumber(), 0 + 5 + 6);

    // Nothing changed: nothing runs.
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 0);
}

TEST(FormulaEngine, AChainThroughAHundredThousandCells)
{
    constexpr int kRows = 100000;
    CFormulaEngine engine;
    engine.Reset(kRows, 2);
    engine.SetValue(1, 1, CFormulaValue::Number(1));
    for (int row = 2; row <= kRows; ++row)
        engine.SetFormula(row, 1, "=R[-1]C+1");
    engine.SetFormula(kRows, 2, "=SUM(A1..A100000)");
    engine.RecalculateAll();
    EXPECT_EQ(engine.GetValue(kRows, 1).GetNumber(), kRows);
    EXPECT_EQ(engine.GetValue(kRows, 2).GetNumber(), double(kRows) * (kRows + 1) / 2);
    engine.SetValue(1, 1, CFormulaValue::Number(2));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), kRows);
    EXPECT_EQ(engine.GetValue(kRows, 1).GetNumber(), kRows + 1);
    // Closing the chain into a ring makes every cell of it a cycle.
    engine.SetFormula(1, 1, "=A100000");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(kRows / 2, 1).GetError(), EFormulaError::Cycle);
    EXPECT_EQ(engine.GetValue(kRows, 2).GetError(), EFormulaError::Cycle);
}

TEST(FormulaEngine, RangesReachEveryColumnTheySpan)
{
    CFormulaEngine engine;
    engine.Reset(200, 4);
    for (int row = 1; row <= 200; ++row)
        engine.SetFormula(row, 4, "=SUM(R1C1..R" + std::to_string(row) + "C3)"); // growing ranges
    engine.RecalculateAll();
    engine.SetValue(150, 2, CFormulaValue::Number(1));
    engine.Recalculate();
    // Only the ranges down to row 150 or further hold the cell.
    EXPECT_EQ(engine.GetLastRunCount(), 51);
    EXPECT_EQ(engine.GetValue(149, 4).GetNumber(), 0);
    EXPECT_EQ(engine.GetValue(150, 4).GetNumber(), 1);
    EXPECT_EQ(engine.GetValue(200, 4).GetNumber(), 1);
}

// A load row by row, as the grid's sheet does it, then changes: ranges added in row order, one
// added out of order, and one taken away all keep reaching the cells they hold.
TEST(FormulaEngine, ALoadRowByRowThenChangesReachEveryRange)
{
    constexpr int kRows = 300;
    CFormulaEngine engine;
    engine.Reset(kRows, 4);
    engine.BeginLoad();
    for (int row = 1; row <= kRows; ++row) {
        engine.SetValue(row, 1, CFormulaValue::Number(row));
        engine.SetValue(row, 2, CFormulaValue::Number(1));
        // this row's two numbers, and every number of column B from row 1 down to this row
        engine.SetFormula(row, 3, "=SUM(RC[-2]:RC[-1])");
        engine.SetFormula(row, 4, "=SUM(R1C2:RC2)");
    }
    engine.RecalculateAll();
    EXPECT_EQ(engine.GetLastRunCount(), 2 * kRows);
    EXPECT_EQ(engine.GetValue(kRows, 3).GetNumber(), kRows + 1);
    EXPECT_EQ(engine.GetValue(kRows, 4).GetNumber(), kRows);

    engine.SetValue(200, 2, CFormulaValue::Number(0));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 1 + (kRows - 200 + 1)); // its row's sum and the totals from row 200
    EXPECT_EQ(engine.GetValue(200, 3).GetNumber(), 200);
    EXPECT_EQ(engine.GetValue(199, 4).GetNumber(), 199);
    EXPECT_EQ(engine.GetValue(kRows, 4).GetNumber(), kRows - 1);

    engine.SetFormula(5, 4, "=SUM(R250C1:R260C1)"); // a range far below its row's neighbours
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(5, 4).GetNumber(), 11 * 255);
    engine.SetValue(255, 1, CFormulaValue::Number(0));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 2); // row 255's sum and the range of row 5
    EXPECT_EQ(engine.GetValue(5, 4).GetNumber(), 11 * 255 - 255);
    engine.SetValue(3, 4, CFormulaValue::Number(7)); // a total taken away
    engine.SetValue(2, 2, CFormulaValue::Number(2));
    engine.Recalculate();
    EXPECT_EQ(engine.GetLastRunCount(), 1 + (kRows - 2 + 1) - 2); // not rows 3 and 5 of column D
    EXPECT_EQ(engine.GetValue(kRows, 4).GetNumber(), kRows);

    // A load that ends in a plain recalculation runs every formula all the same.
    engine.Reset(2, 2);
    engine.BeginLoad();
    engine.SetValue(1, 1, CFormulaValue::Number(5));
    engine.SetFormula(2, 1, "=A1*2");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(2, 1).GetNumber(), 10);
}

TEST(FormulaEngine, VolatileFormulasRunAtEveryRecalculation)
{
    if (!FindFormulaFunction("RAND"))
        GTEST_SKIP() << "RAND is not in the function table";
    CFormulaEngine engine;
    engine.Reset(3, 1);
    double next = 0.25;
    engine.random = [&] { return next; };
    engine.SetFormula(1, 1, "=RAND()");
    engine.SetFormula(2, 1, "=A1*4");
    engine.SetFormula(3, 1, "=1+1");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(2, 1).GetNumber(), 1);
    next = 0.5;
    engine.Recalculate(); // nothing changed but the volatile formula and what reads it
    EXPECT_EQ(engine.GetLastRunCount(), 2);
    EXPECT_EQ(engine.GetValue(2, 1).GetNumber(), 2);
}

// INIT gives its first argument at the first calculation of its cell, the second after; a
// formula set anew starts again.
TEST(FormulaEngine, InitStartsAtItsFirstValueThenFollows)
{
    CFormulaEngine engine;
    engine.Reset(3, 2);
    engine.SetValue(1, 1, CFormulaValue::Number(7));
    engine.SetFormula(1, 2, "=INIT(0, A1)");
    engine.SetFormula(2, 2, "=B1*2");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(1, 2).GetNumber(), 0);
    EXPECT_EQ(engine.GetValue(2, 2).GetNumber(), 0);
    engine.SetValue(1, 1, CFormulaValue::Number(9));
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(1, 2).GetNumber(), 9);
    EXPECT_EQ(engine.GetValue(2, 2).GetNumber(), 18);
    engine.SetValue(1, 1, CFormulaValue::Text("x")); // X2 as it comes, a text too
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(1, 2).GetText(), "x");
    engine.SetFormula(1, 2, "=init(\"start\", A1)");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(1, 2).GetText(), "start");
    engine.RecalculateAll();
    EXPECT_EQ(engine.GetValue(1, 2).GetText(), "x");
    // Each cell keeps its own count.
    engine.SetFormula(3, 1, "=INIT(1, 2)");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(3, 1).GetNumber(), 1);
    EXPECT_EQ(engine.GetValue(1, 2).GetText(), "x");
}

// A matrix result: its cell holds the first value, readers see that, and the whole matrix is kept
// with empty cells as 0 and no origin in the sheet; a later single result drops it.
TEST(FormulaEngine, AMatrixResultIsKeptWholeBesideItsFirstValue)
{
    CFormulaEngine engine;
    engine.Reset(4, 3);
    engine.SetValue(1, 1, CFormulaValue::Number(1));
    engine.SetValue(1, 2, CFormulaValue::Number(2));
    engine.SetValue(2, 1, CFormulaValue::Number(3)); // B2 empty
    engine.SetFormula(3, 1, "=TRANSPOSE(A1..B2)");
    engine.SetFormula(3, 2, "=A3+10");
    engine.SetFormula(4, 1, "=A1..B1");
    engine.SetFormula(4, 2, "=A1");
    engine.Recalculate();
    EXPECT_EQ(engine.GetValue(3, 1).GetNumber(), 1);
    EXPECT_EQ(engine.GetValue(3, 2).GetNumber(), 11);
    const CFormulaValue* whole = engine.GetMatrixResult(3, 1);
    ASSERT_NE(whole, nullptr);
    const CFormulaMatrix& m = whole->GetMatrix();
    ASSERT_EQ(m.rows, 2);
    ASSERT_EQ(m.columns, 2);
    EXPECT_EQ(m.At(0, 1).GetNumber(), 3);
    EXPECT_EQ(m.At(1, 0).GetNumber(), 2);
    EXPECT_TRUE(m.At(1, 1).IsNumber());
    EXPECT_EQ(m.originRow, 0);
    ASSERT_NE(engine.GetMatrixResult(4, 1), nullptr);
    EXPECT_EQ(engine.GetMatrixResult(4, 1)->GetMatrix().columns, 2);
    EXPECT_EQ(engine.GetMatrixResult(4, 2), nullptr); // one cell is a single value
    EXPECT_EQ(engine.GetMatrixResult(1, 1), nullptr); // no formula
    engine.SetFormula(3, 1, "=SUM(A1..B2)");
    engine.Recalculate();
    EXPECT_EQ(engine.GetMatrixResult(3, 1), nullptr);
    EXPECT_EQ(engine.GetValue(3, 2).GetNumber(), 16);
}

TEST(FormulaEngine, NumbersKeepEveryDigit)
{
    CFormulaEngine engine;
    engine.Reset(2, 1);
    engine.SetValue(1, 1, CFormulaValue::Number(1e-13));
    engine.SetFormula(2, 1, "=A1*1e13");
    engine.Recalculate();
    EXPECT_DOUBLE_EQ(engine.GetValue(2, 1).GetNumber(), 1);
    EXPECT_EQ(FormatFormulaNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatFormulaNumber(-2.5e-20), "-2.5e-20");
}

} // namespace
