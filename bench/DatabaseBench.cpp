// A database of 65,535 records (the most the format holds) in 10 columns of mixed kinds: saved
// into memory and loaded back (the load timed with every cell's display text built once, as
// cells build them when asked), and its record map sorted by two keys (two stable sorts).
// Reports the times, the file size and the heap the loaded database holds. Run it on one core:
// taskset -c 0 ./database_bench

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

constexpr int kRecords = kMaxDatabaseRecords;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct CColumnKind {
    int kind;
    const char* caption;
};
// Leftmost first.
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
    case FK_DATE: return std::to_string(1 + record % 12) + "/" + std::to_string(1 + record % 28) + "/" +
                         std::to_string(1990 + record % 35);
    case FK_CHECK: return record % 3 ? "1" : "0";
    default: return std::string(words[(record + column) % 8]) + " " + words[(record / 8 + column) % 8] + " " +
                    std::to_string(record);
    }
}

std::vector<BYTE> Save(CDatabaseData& database)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    database.Serialize(ar);
    ar.Close();
    return file.Detach();
}

void Load(CDatabaseData& database, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    database.Serialize(ar);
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
    SetWriteVersion(93);
    SetReadVersion(93);

    CDatabaseData source;
    for (const CColumnKind& column : kColumns)
        source.AddColumn(column.kind, column.caption, false);
    source.AddRecords(kRecords, false);
    const int columns = source.GetColumnCount();
    for (int g = 1; g <= columns; ++g) {
        CColumnData* column = source.GetColumn(source.ColumnIndexFromGridColumn(g));
        for (int r = 0; r < kRecords; ++r)
            column->SetCellText(r, TextFor(kColumns[g - 1].kind, r, g));
    }

    Clock::time_point start = Clock::now();
    const std::vector<BYTE> bytes = Save(source);
    const double save = Seconds(start);

    const size_t heapBefore = HeapInUse();
    auto loaded = std::make_unique<CDatabaseData>();
    start = Clock::now();
    Load(*loaded, bytes);
    std::size_t shown = 0;
    for (int c = 0; c < loaded->GetColumnCount(); ++c) {
        const CColumnData* column = loaded->GetColumn(c);
        for (int i = 0; i < column->GetCellCount(); ++i)
            shown += column->GetCellConst(i).GetDisplayText().size();
    }
    const double load = Seconds(start);
    const size_t heap = HeapInUse() - heapBefore;

    // Two stable sorts: by the second key, then by the first.
    start = Clock::now();
    loaded->SetCurrentRecord(0);
    loaded->GetRecordMap().Sort(loaded.get(), "City", true);
    loaded->GetRecordMap().Sort(loaded.get(), "Count", true);
    const double sort = Seconds(start);

    const double ratio = double(heap) / double(bytes.size());
    std::printf("records %d, columns %d, file %zu bytes, %zu bytes of display text\n", loaded->GetRecordCount(),
                columns, bytes.size(), shown);
    std::printf("save %.3f s (limit 0.4)\nload %.3f s (limit 0.6)\nsort by two keys %.3f s (limit 0.1)\n", save, load,
                sort);
    std::printf("memory %zu bytes, %.2f times the file (limit 2.5)\n", heap, ratio);
    const bool ok = save < 0.4 && load < 0.6 && sort < 0.1 && ratio <= 2.5 && loaded->GetRecordCount() == kRecords;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    return ok ? 0 : 1;
}
