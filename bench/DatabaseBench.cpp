// A database of 65,535 records (the most the format holds) in 10 columns of mixed kinds: saved
// into memory and loaded back (the load timed with every cell's display text built once, as
// cells build them when asked), and its record map sorted by two keys (two stable sorts), with
// sqlite3's time for the same rows beside it.
// Reports the times, the file size and the heap the loaded database holds. Run it on one core:
// taskset -c 0 ./database_bench

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchSqlite.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

constexpr int kRecords = kMaxDatabaseRecords;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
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
    CBenchModel model;
    SetWriteVersion(93);
    SetReadVersion(93);

    CDatabaseData source;
    FillBenchDatabase(source, kRecords);
    const int columns = source.GetColumnCount();

    BenchClock::time_point start = BenchClock::now();
    const std::vector<BYTE> bytes = Save(source);
    const double save = BenchSeconds(start);

    const size_t heapBefore = HeapInUse();
    auto loaded = std::make_unique<CDatabaseData>();
    start = BenchClock::now();
    Load(*loaded, bytes);
    std::size_t shown = 0;
    for (int c = 0; c < loaded->GetColumnCount(); ++c) {
        const CColumnData* column = loaded->GetColumn(c);
        for (int i = 0; i < column->GetCellCount(); ++i)
            shown += column->GetCellConst(i).GetDisplayText().size();
    }
    const double load = BenchSeconds(start);
    const size_t heap = HeapInUse() - heapBefore;

    // Two stable sorts: by the second key, then by the first.
    start = BenchClock::now();
    loaded->SetCurrentRecord(0);
    loaded->GetRecordMap().Sort(loaded.get(), "City", true);
    loaded->GetRecordMap().Sort(loaded.get(), "Count", true);
    const double sort = BenchSeconds(start);

    const double ratio = double(heap) / double(bytes.size());
    std::printf("records %d, columns %d, file %zu bytes, %zu bytes of display text\n", loaded->GetRecordCount(),
                columns, bytes.size(), shown);
    std::printf("save %.3f s (limit 0.4)\nload %.3f s (limit 0.6)\nsort by two keys %.3f s (limit 0.1)\n", save, load,
                sort);
    // Two stable sorts, City then Count: Count first, City among equal counts.
    PrintSqliteSort(kRecords, "c3, c6");
    std::printf("memory %zu bytes, %.2f times the file (limit 2.5)\n", heap, ratio);
    const bool ok = save < 0.4 && load < 0.6 && sort < 0.1 && ratio <= 2.5 && loaded->GetRecordCount() == kRecords;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    return ok ? 0 : 1;
}
