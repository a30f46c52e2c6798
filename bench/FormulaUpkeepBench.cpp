// Formula upkeep on single insertions and removals: a database of 65,535 records in 10 columns
// holding 100 formula cells; 1,000 records removed and 1,000 inserted one at a time (in turn, so
// that the database stays at the most it holds), each rewriting the formulas once. Run it on one
// core: taskset -c 0 ./formula_upkeep_bench (KV_BENCH_NO_FORMULAS=1: the same without formulas)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchDatabase.h"
#include "database/CellLink.h"
#include "database/RecordData.h"

namespace {

constexpr int kRecords = kMaxDatabaseRecords;
constexpr int kColumns = 10;
constexpr int kFormulas = 100;
constexpr int kSteps = 1000;

// A small fixed sequence, so that every run does the same work.
unsigned g_seed = 12345;
int Next(int bound)
{
    g_seed = g_seed * 1103515245u + 12345u;
    return int((g_seed >> 8) % unsigned(bound));
}

} // namespace

int main()
{
    CBenchModel context;

    CDatabaseData database;
    database.SetGridFlag(true);
    for (int c = 0; c < kColumns; ++c)
        database.AddColumn(FK_TEXT, "C" + std::to_string(c + 1), false);
    database.AddRecords(kRecords, false);
    for (int g = 1; g <= kColumns; ++g) {
        CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(g));
        for (int r = 0; r < kRecords; ++r)
            column->SetCellText(r, "v" + std::to_string(r));
    }
    // Formulas spread over the grid, each with an absolute and a relative reference.
    const int formulaCount = std::getenv("KV_BENCH_NO_FORMULAS") ? 0 : kFormulas;
    for (int f = 0; f < formulaCount; ++f) {
        const int row = 1 + (f * 655) % kRecords;
        const int gridColumn = 1 + f % kColumns;
        CColumnData* owner = nullptr;
        int cell = -1;
        database.ResolveGridCell(row, gridColumn, true, owner, cell);
        owner->SetCellText(cell, "=R" + std::to_string(1 + (f * 97) % kRecords) + "C1+R[-1]C");
    }
    database.CountFormulaCells(database.GetColumn(0)); // the formula cells counted before timing

    const BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < kSteps; ++i) {
        const int row = 1 + Next(database.GetRecordCount());
        const int index = database.RecordIndexFromGridRow(row, true);
        delete database.RemoveRecordByCell(database.GetRecordCellIndex(index), false, false);
        database.InsertRecords(Next(database.GetRecordCount() + 1), 1, false, false);
    }
    const double elapsed = BenchSeconds(start);

    // The rewriting alone: row shifts of the same kind as the steps', applied to the formulas.
    const BenchClock::time_point upkeepStart = BenchClock::now();
    for (int i = 0; i < kSteps; ++i) {
        CCellLink removal;
        removal.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
        removal.m_nOutput = CCellLink::SYNTAX_R1C1;
        const int gone = 1 + Next(kRecords);
        removal.m_RowShift = {kRecords, gone + 1, -1, gone};
        database.AdjustFormulaLinks(removal);
        CCellLink insertion = removal;
        insertion.m_RowShift = {kRecords, 1 + Next(kRecords), 1, 0};
        database.AdjustFormulaLinks(insertion);
    }
    const double upkeep = BenchSeconds(upkeepStart);

    int formulas = 0;
    for (int c = 0; c < kColumns; ++c)
        formulas += database.CountFormulaCells(database.GetColumn(c));
    std::printf("records %d, columns %d, formula cells %d left of %d\n", database.GetRecordCount(), kColumns, formulas,
                kFormulas);
    std::printf("%d removals and %d insertions %.3f s (limit 0.2)\n", kSteps, kSteps, elapsed);
    std::printf("the formula rewriting of as many steps alone %.3f s\n", upkeep);
    const bool ok = elapsed < 0.2 && database.GetRecordCount() == kRecords;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    return ok ? 0 : 1;
}
