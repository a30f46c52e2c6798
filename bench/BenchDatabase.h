#pragma once
// The database the benchmarks of databases and grids work on: 10 columns of mixed kinds, each cell
// a text that varies with its record and column, and the pieces every such benchmark needs.

#include <chrono>
#include <string>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

using BenchClock = std::chrono::steady_clock;
inline double BenchSeconds(BenchClock::time_point from)
{
    return std::chrono::duration<double>(BenchClock::now() - from).count();
}
inline double BenchMilliseconds(BenchClock::time_point from) { return BenchSeconds(from) * 1000.0; }

struct CBenchColumn {
    int kind;
    const char* caption;
};
// Leftmost first.
inline constexpr CBenchColumn kBenchColumns[] = {
    {FK_TEXT, "Name"},      {FK_TEXT, "Company"}, {FK_NUMERIC, "Count"}, {FK_DATE, "Due"},
    {FK_CURRENCY, "Price"}, {FK_TEXT, "City"},    {FK_CHECK, "Done"},    {FK_NUMERIC, "Score"},
    {FK_DATE, "Since"},     {FK_TEXT, "Notes"},
};
inline constexpr int kBenchColumnCount = int(std::size(kBenchColumns));

// Texts repeat their two words every 64 records and end in the record's number.
inline std::string BenchCellText(int kind, int record, int column)
{
    static const char* words[] = {"Amber", "Birch", "Cedar", "Delta", "Ember", "Fjord", "Grove", "Harbor"};
    switch (kind) {
    case FK_NUMERIC: return std::to_string((record * 37 + column) % 10007);
    case FK_CURRENCY: return std::to_string(record % 997) + "." + std::to_string(10 + record % 90);
    case FK_DATE: return std::to_string(1 + record % 12) + "/" + std::to_string(1 + record % 28) + "/" +
                         std::to_string(1990 + record % 35);
    case FK_CHECK: return record % 3 ? "1" : "0";
    default: return std::string(words[(record + column) % 8]) + " " + words[(record / 8 + column) % 8] + " " +
                    std::to_string(record);
    }
}

// Month-first dates, '.' decimals and the database models registered.
inline void SetUpBenchDatabases()
{
    AssertEnabled = false;
    SetDecimalSeparatorOverride('.');
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    RegisterForms();
    RegisterDatabases();
}

// The same for a benchmark without a tree, with the thread's context it needs.
struct CBenchModel {
    CBenchModel()
    {
        SetThreadContext(&context);
        RegisterDocumentModel();
        SetUpBenchDatabases();
    }
    CGlobalData context;
};

// The benchmark columns and `records` records filled with their texts.
inline void FillBenchDatabase(CDatabaseData& database, int records)
{
    for (const CBenchColumn& column : kBenchColumns)
        database.AddColumn(column.kind, column.caption, false);
    database.AddRecords(records, false);
    for (int g = 1; g <= kBenchColumnCount; ++g) {
        CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(g));
        for (int r = 0; r < records; ++r)
            column->SetCellText(r, BenchCellText(kBenchColumns[g - 1].kind, r, g));
    }
}

// A grid database "Bench" under `root` with the benchmark columns.
inline CDatabaseData* MakeBenchDatabase(CCollectionData* root, int records)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Bench");
    database->SetGridFlag(true);
    root->AppendChild(database);
    FillBenchDatabase(*database, records);
    return database;
}
