// Loading a grid's formula sheet whose every record sums five numbers and looks one up:
// A the key (1 to 10), C to G numbers, H "=SUM(RC[-5]:RC[-1])+VLOOKUP(RC[-7], R1C10:R10C11, 2)",
// J and K a table of ten keys and values in the first records. Timed: the load for a growing
// number of records (it should grow with the records, not their square), and one number changed
// in the middle of 65,535 records with its formula recalculated.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "BenchGridKit.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaSheet.h"

namespace {

constexpr int kColumns = 11;

void SetCell(CDatabaseData& database, int row, int column, const std::string& text)
{
    CColumnData* owner = nullptr;
    int cell = -1;
    if (database.ResolveGridCell(row, column, true, owner, cell))
        owner->SetCellText(cell, text);
}

struct CLoadSheet
{
    explicit CLoadSheet(int records)
    {
        database.SetGridFlag(true);
        for (int c = 1; c <= kColumns; ++c)
            database.AddColumn(FK_NUMERIC, "C" + std::to_string(c), false);
        database.AddRecords(records, false);
        for (int row = 1; row <= records; ++row) {
            SetCell(database, row, 1, std::to_string(row % 10 + 1));
            for (int c = 3; c <= 7; ++c)
                SetCell(database, row, c, std::to_string((row * 7 + c) % 101));
            SetCell(database, row, 8, "=SUM(RC[-5]:RC[-1])+VLOOKUP(RC[-7], R1C10:R10C11, 2)");
            if (row <= 10) {
                SetCell(database, row, 10, std::to_string(row));
                SetCell(database, row, 11, std::to_string(row * 1000));
            }
        }
        model = std::make_unique<CGridViewModel>(&database, kit);
    }
    CDatabaseData database;
    CBenchGridKit kit;
    std::unique_ptr<CGridViewModel> model;
};

// One sheet per size, made once.
CLoadSheet& SheetOf(int records)
{
    static CBenchModel context;
    static std::map<int, std::unique_ptr<CLoadSheet>> sheets;
    auto& sheet = sheets[records];
    if (!sheet)
        sheet = std::make_unique<CLoadSheet>(records);
    return *sheet;
}

void BM_LoadFormulaSheet(benchmark::State& state)
{
    CLoadSheet& sheet = SheetOf(int(state.range(0)));
    for (auto _ : state) {
        sheet.model->LoadFormulaSheet();
        benchmark::DoNotOptimize(sheet.model->GetFormulaSheet().GetEngine().GetFormulaCount());
    }
    state.SetComplexityN(state.range(0));
    state.counters["formulas"] = sheet.model->GetFormulaSheet().GetEngine().GetFormulaCount();
}
BENCHMARK(BM_LoadFormulaSheet)
    ->RangeMultiplier(2)
    ->Range(4096, 32768)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ChangeOneNumber(benchmark::State& state)
{
    constexpr int kRecords = 65535;
    CLoadSheet& sheet = SheetOf(kRecords);
    if (sheet.model->GetFormulaSheet().GetLoadCount() == 0) // the runs of this function share one load
        sheet.model->LoadFormulaSheet();
    const int row = kRecords / 2;
    int value = 0;
    for (auto _ : state) {
        SetCell(sheet.database, row, 3, std::to_string(++value % 1000)); // the sheet recalculates
        benchmark::DoNotOptimize(sheet.model->GetFormulaSheet().GetEngine().GetValue(row, 8));
    }
    state.counters["run"] = sheet.model->GetFormulaSheet().GetEngine().GetLastRunCount();
    state.counters["loads"] = sheet.model->GetFormulaSheet().GetLoadCount();
}
BENCHMARK(BM_ChangeOneNumber)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
