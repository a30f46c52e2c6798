// A list field looking up a text column of 65,535 records (the most a database holds): one cell
// changed, then the field's values read, which rebuilds the column's lookup list once. Reports
// the time of the rebuild and the reading of every value. Run it on one core:
// taskset -c 0 ./list_lookup_bench

#include <chrono>
#include <cstdio>
#include <string>

#include "cells/CellsHost.h"
#include "database/ColumnData.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace {

constexpr int kRecords = kMaxDatabaseRecords;
constexpr int kRounds = 5;
constexpr double kLimit = 0.050;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

} // namespace

int main()
{
    AssertEnabled = false;
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDocumentModel();
    RegisterForms();
    RegisterDatabases();
    CellsHost().lookups.Install(&GetColumnLookups());

    // The column answers lookups only inside a database in the tree.
    CCollectionData root;
    auto* database = new CDatabaseData;
    root.AppendChild(database);
    CColumnData* column = database->AddColumn(FK_TEXT, "Name", false);
    database->AddRecords(kRecords, false);
    for (int r = 0; r < kRecords; ++r)
        column->SetCellText(r, "Name " + std::to_string(r));
    const std::uint32_t id = column->EnsureUniqueId();

    CComboBoxField field;
    field.GetProperty().SetLookupColumn(id);

    double worst = 0;
    size_t bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        column->SetCellTextValue(round, "Changed " + std::to_string(round));
        column->MarkLookupsStale();
        const Clock::time_point start = Clock::now();
        const int count = field.GetListCount();
        bytes = 0;
        for (int i = 0; i < count; ++i)
            bytes += field.GetListItem(i).size();
        const double took = Seconds(start);
        worst = took > worst ? took : worst;
        if (count != kRecords) {
            std::printf("the list holds %d values, not %d\n", count, kRecords);
            return 1;
        }
    }
    std::printf("values %d (%zu bytes of text)\nrebuild and read, worst of %d: %.4f s (limit %.3f)\n", kRecords,
                bytes, kRounds, worst, kLimit);
    const bool ok = worst < kLimit;
    std::printf("%s\n", ok ? "within the limit" : "OUTSIDE THE LIMIT");
    return ok ? 0 : 1;
}
