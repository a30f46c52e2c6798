// The grid's formula sheet over 50,000 records, each with a number, a running total of the
// numbers ("=R[-1]C+RC[-1]") and a formula of that total ("=RC[-1]*2"): 100,000 formula cells.
// Times loading the sheet from the database (limit 1 s) and the recalculation after the first
// record's number changes, which runs every formula (limit 0.5 s). Run it on one core:
// taskset -c 0 ./formula_sheet_bench

#include <chrono>
#include <cstdio>
#include <string>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaSheet.h"
#include "grid/GridViewModel.h"

namespace {

constexpr int kRecords = 50000;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

class CBenchKit : public IGridKit
{
public:
    bool GetCurrentCell(int&, int&) override { return false; }
    void SetCurrentCell(int, int) override {}
    void SetTopRow(int) override {}
    void SetLeftColumn(int) override {}
    void RefreshGrid() override {}
    int DefaultRowHeight() override { return 18; }
    int DefaultColumnWidth() override { return 80; }
    int BaseRowHeaderWidth() override { return 40; }
    int ClientWidth() override { return 800; }
    int ClientHeight() override { return 600; }
    void Beep() override {}
};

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
    AssertEnabled = false;
    CGlobalData context;
    SetThreadContext(&context);
    SetDecimalSeparatorOverride('.');
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    RegisterDocumentModel();
    RegisterForms();
    RegisterDatabases();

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

    CBenchKit kit;
    CGridViewModel model(&database, kit);
    const Clock::time_point loadStart = Clock::now();
    model.LoadFormulaSheet();
    const double load = Seconds(loadStart);
    CGridFormulaSheet& sheet = model.GetFormulaSheet();
    const int formulas = sheet.GetEngine().GetFormulaCount();

    const Clock::time_point changeStart = Clock::now();
    SetCell(database, 1, 1, "1000"); // the database tells the sheet, which recalculates
    const double change = Seconds(changeStart);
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
