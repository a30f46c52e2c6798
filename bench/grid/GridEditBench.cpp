// Editing a grid without its window: a block of 65,535 rows by 10 columns sorted by two keys
// (the undo step included; sqlite3's time for the same rows beside it), and a 10,000 x 10 tab-separated paste with its layout check, then
// its Undo. Run it on one core:
// taskset -c 0 ./grid_edit_bench

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchDatabase.h"
#include "BenchGridKit.h"
#include "BenchRootHost.h"
#include "BenchSqlite.h"
#include "database/CellLink.h"
#include "grid/GridClipboard.h"
#include "grid/GridSort.h"

int main()
{
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    SetUpBenchDatabases();

    CBenchGridKit kit;
    CDatabaseData* big = MakeBenchDatabase(root, kMaxDatabaseRecords);
    double sort = 0;
    bool sortedAll = false;
    {
        CGridViewModel model(big, kit);
        const BenchClock::time_point start = BenchClock::now();
        const bool sorted = SortCellRangeBy(model, CGridRange{1, 1, kMaxDatabaseRecords, 10},
                                            {CSortKey{false, 5}, CSortKey{true, 2}}, false);
        sort = BenchMilliseconds(start);
        std::printf("sort of 65,535 x 10 by two keys, undo step included: %.0f ms (limit 150)%s\n", sort,
                    sorted ? "" : " NOT SORTED");
        sortedAll = sorted;
    }
    // The grid's keys: City ascending, then Count descending.
    PrintSqliteSort(kMaxDatabaseRecords, "c6, c3 DESC");

    CDatabaseData* target = MakeBenchDatabase(root, 10000);
    CGridViewModel model(target, kit);
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 10000; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 10; ++c)
            cells.push_back(BenchCellText(kBenchColumns[c].kind, r + 7, c));
        rows.push_back(std::move(cells));
    }
    std::string text;
    CellTableToText(rows, text, "\n");
    std::string clipboard;
    for (char c : text)
        clipboard += c == '\r' ? std::string("\r\n") : std::string(1, c);
    BenchClock::time_point start = BenchClock::now();
    CPasteTable table;
    TextToCellTable(clipboard, table.rows, "\r\n");
    const EPasteResult pasted = PasteCellTable(model, table, 1, 1);
    const double paste = BenchMilliseconds(start);
    start = BenchClock::now();
    model.Undo();
    const double undo = BenchMilliseconds(start);
    std::printf("paste of 10,000 x 10 with its layout check: %.0f ms (limit 300)%s\nits undo: %.0f ms (limit 200)\n",
                paste, pasted == EPasteResult::Pasted ? "" : " NOT PASTED", undo);
    const bool ok = sortedAll && sort < 150 && paste < 300 && undo < 200 && pasted == EPasteResult::Pasted;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    delete root;
    return ok ? 0 : 1;
}
