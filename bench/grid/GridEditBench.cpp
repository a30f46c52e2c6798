// Editing a grid without its window: a block of 65,535 rows by 10 columns sorted by two keys
// (the undo step included), and a 10,000 x 10 tab-separated paste with its layout check, then
// its Undo. Run it on one core:
// taskset -c 0 ./grid_edit_bench

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchRootHost.h"
#include "database/CellLink.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilNumbers.h"
#include "grid/GridClipboard.h"
#include "grid/GridSort.h"
#include "grid/GridViewModel.h"
#include "topics/ElementFactory.h"

namespace {

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

struct CColumnKind {
    int kind;
    const char* caption;
};
const CColumnKind kColumns[] = {
    {FK_TEXT, "Name"},      {FK_TEXT, "Company"}, {FK_NUMERIC, "Count"}, {FK_DATE, "Due"},
    {FK_CURRENCY, "Price"}, {FK_TEXT, "City"},    {FK_CHECK, "Done"},    {FK_NUMERIC, "Score"},
    {FK_DATE, "Since"},     {FK_TEXT, "Notes"},
};

std::string TextFor(int kind, int record, int column)
{
    static const char* words[] = {"Amber", "Birch", "Cedar", "Delta", "Ember", "Fjord", "Grove", "Harbor"};
    switch (kind) {
    case FK_NUMERIC: return std::to_string((record * 37 + column) % 10007);
    case FK_CURRENCY: return std::to_string(record % 997) + "." + std::to_string(10 + record % 90);
    case FK_DATE: return std::to_string(1 + record % 12) + "/" + std::to_string(1 + record % 28) + "/2020";
    case FK_CHECK: return record % 3 ? "1" : "0";
    default: return std::string(words[(record + column) % 8]) + " " + words[(record / 8 + column) % 8];
    }
}

// A grid kit that has no window.
class CBenchKit : public IGridKit
{
public:
    bool GetCurrentCell(int& r, int& c) override { r = c = 1; return true; }
    void SetCurrentCell(int, int) override {}
    void SetTopRow(int) override {}
    void SetLeftColumn(int) override {}
    void RefreshGrid() override {}
    int DefaultRowHeight() override { return 18; }
    int DefaultColumnWidth() override { return 80; }
    int BaseRowHeaderWidth() override { return 50; }
    int ClientWidth() override { return 1200; }
    int ClientHeight() override { return 800; }
    void Beep() override {}
};

CDatabaseData* MakeDatabase(CCollectionData* root, int records)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Bench");
    database->SetGridFlag(true);
    root->AppendChild(database);
    for (const CColumnKind& column : kColumns)
        database->AddColumn(column.kind, column.caption, false);
    database->AddRecords(records, false);
    for (int g = 1; g <= 10; ++g) {
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(g));
        for (int r = 0; r < records; ++r)
            column->SetCellText(r, TextFor(kColumns[g - 1].kind, r, g));
    }
    return database;
}

} // namespace

int main()
{
    AssertEnabled = false;
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    SetDecimalSeparatorOverride('.');
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    RegisterForms();
    RegisterDatabases();

    CBenchKit kit;
    CDatabaseData* big = MakeDatabase(root, kMaxDatabaseRecords);
    double sort = 0;
    {
        CGridViewModel model(big, kit);
        const Clock::time_point start = Clock::now();
        const bool sorted = SortCellRangeBy(model, CGridRange{1, 1, kMaxDatabaseRecords, 10},
                                            {CSortKey{false, 5}, CSortKey{true, 2}}, false);
        sort = Milliseconds(start);
        std::printf("sort of 65,535 x 10 by two keys, undo step included: %.0f ms (limit 800)%s\n", sort,
                    sorted ? "" : " NOT SORTED");
    }

    CDatabaseData* target = MakeDatabase(root, 10000);
    CGridViewModel model(target, kit);
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 10000; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 10; ++c)
            cells.push_back(TextFor(kColumns[c].kind, r + 7, c));
        rows.push_back(std::move(cells));
    }
    std::string text;
    CellTableToText(rows, text, "\n");
    std::string clipboard;
    for (char c : text)
        clipboard += c == '\r' ? std::string("\r\n") : std::string(1, c);
    Clock::time_point start = Clock::now();
    CPasteTable table;
    TextToCellTable(clipboard, table.rows, "\r\n");
    const EPasteResult pasted = PasteCellTable(model, table, 1, 1);
    const double paste = Milliseconds(start);
    start = Clock::now();
    model.Undo();
    const double undo = Milliseconds(start);
    std::printf("paste of 10,000 x 10 with its layout check: %.0f ms (limit 300)%s\nits undo: %.0f ms (limit 200)\n",
                paste, pasted == EPasteResult::Pasted ? "" : " NOT PASTED", undo);
    const bool ok = sort < 800 && paste < 300 && undo < 200 && pasted == EPasteResult::Pasted;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    delete root;
    return ok ? 0 : 1;
}
