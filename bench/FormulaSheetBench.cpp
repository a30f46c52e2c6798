// The grid's formula sheet over 50,000 records, each with a number, a running total of the
// numbers ("=R[-1]C+RC[-1]") and a formula of that total ("=RC[-1]*2"): 100,000 formula cells.
// Times loading the sheet from the database (limit 1 s) and the recalculation after the first
// record's number changes, which runs every formula (limit 0.5 s). Run it on one core:
// taskset -c 0 ./formula_sheet_bench

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchDatabase.h"
#include "BenchGridKit.h"
#include "foundation/RtfString.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaSheet.h"

namespace {

constexpr int kRecords = 50000;

void SetCell(CDatabaseData& database, int row, int column, const std::string& text)
{
    CColumnData* owner = nullptr;
    int cell = -1;
    if (database.ResolveGridCell(row, column, true, owner, cell))
        owner->SetCellText(cell, text);
}

} // namespace

int main()
{
    CBenchModel context;

    CDatabaseData database;
    database.SetGridFlag(true);
    for (const char* caption : {"Formula", "Total", "Amount"})
        database.AddColumn(FK_NUMERIC, caption, false);
    database.AddRecords(kRecords, false);
    for (int row = 1; row <= kRecords; ++row) {
        SetCell(database, row, 1, std::to_string(row % 97 + 1));
        SetCell(database, row, 2, row == 1 ? "=RC[-1]" : "=R[-1]C+RC[-1]");
        SetCell(database, row, 3, "=RC[-1]*2");
    }

    CBenchGridKit kit;
    CGridViewModel model(&database, kit);
    const BenchClock::time_point loadStart = BenchClock::now();
    model.LoadFormulaSheet();
    const double load = BenchSeconds(loadStart);
    CGridFormulaSheet& sheet = model.GetFormulaSheet();
    const int formulas = sheet.GetEngine().GetFormulaCount();

    const BenchClock::time_point changeStart = BenchClock::now();
    SetCell(database, 1, 1, "1000"); // the database tells the sheet, which recalculates
    const double change = BenchSeconds(changeStart);
    const int run = sheet.GetEngine().GetLastRunCount();

    std::string last = model.GetCellValueText(kRecords, 3);
    StripCommandRuns(last);
    std::printf("records %d, formula cells %d, formulas run after the change %d\n", kRecords, formulas, run);
    std::printf("last cell shows %s (%s)\n", last.c_str(), sheet.GetLoadCount() == 1 ? "no reload" : "RELOADED");
    std::printf("loading the sheet %.3f s (limit 1.0)\n", load);
    std::printf("one change recalculated %.3f s (limit 0.5)\n", change);
    const bool ok = load < 1.0 && change < 0.5 && formulas == 2 * kRecords && run == 2 * kRecords &&
                    sheet.GetLoadCount() == 1;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    return ok ? 0 : 1;
}
