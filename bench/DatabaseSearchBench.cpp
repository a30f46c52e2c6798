// Searches through a database of 65,535 records in 10 text columns, one core: a word that one
// record in a hundred holds (each record's cells matched one by one), and an expression of two
// terms that must both be in one record, in any of its columns (the whole record matched).
// Run it on one core: taskset -c 0 ./database_search_bench

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchRootHost.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "search/Search.h"
#include "topics/ElementFactory.h"

namespace {

// Fills a database with predictable text, in which a few records carry marker words, then times
// two kinds of search over it and checks both speed and hit counts. The marker pattern in the cell
// text and the expected counts in main are two halves of one calculation, so a change to either
// must be carried to the other. Each search is repeated on a fresh search object over the same
// tree, and the exit code is 0 only when both times and both counts pass.
constexpr int kRecords = kMaxDatabaseRecords;
constexpr int kColumns = 10;
constexpr double kLimitSeconds = 0.150;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string CellText(int record, int column)
{
    static const char* words[] = {"Amber", "Birch", "Cedar", "Delta", "Ember", "Fjord", "Grove", "Harbor"};
    std::string text = std::string(words[(record + column) % 8]) + " " + words[(record / 8 + column) % 8] + " " +
                       std::to_string(record * kColumns + column);
    // Records 0, 100, up to 65500 get the mark, each in a single cell, so hits per record and hits
    // per cell agree.
    if (record % 100 == 0 && column == record % kColumns)
        text += " zqxmark";
    // The two terms sit in different columns, so no cell matches the expression alone. Record 50
    // holds both, while record 150 holds only the first and must not be a hit.
    if (record % 100 == 50 && column == 2)
        text += " qopfirst";
    if (record % 200 == 50 && column == 7)
        text += " qopsecond";
    return text;
}

// The best of five runs: the search's time and its hit count.
double TimeSearch(CCollectionData* root, uint16_t type, const char* key, int& hits)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        auto search = std::make_unique<CSearch>(root, nullptr);
        search->SetLookIn(CSearchQuery::SF_TEXTS);
        search->SetSearchType(type);
        search->SetSearchString(key);
        // The clock covers only the search itself; building it and applying its results stay
        // outside.
        const Clock::time_point start = Clock::now();
        hits = search->Start(true, false);
        const double took = Seconds(start);
        if (took < best)
            best = took;
        search->ApplyResults(false, false, false);
    }
    return best;
}

} // namespace

int main()
{
    AssertEnabled = false;
    CBenchHost host;
    std::unique_ptr<CCollectionData> root(MakeBenchRoot(host));
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    RegisterForms();
    RegisterDatabases();

    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Orders");
    root->AppendChild(database);
    for (int g = 0; g < kColumns; ++g)
        database->AddColumn(FK_TEXT, "Field " + std::to_string(g + 1), false);
    database->AddRecords(kRecords, false);
    // Grid columns count from 1 and CellText's columns from 0, hence g - 1 below.
    for (int g = 1; g <= kColumns; ++g) {
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(g));
        for (int r = 0; r < kRecords; ++r)
            column->SetCellText(database->GetRecordCellIndex(r), CellText(r, g - 1));
    }

    int wordHits = 0, recordHits = 0;
    const double word = TimeSearch(root.get(), CSearchQuery::SF_EXACT, "zqxmark", wordHits);
    const double record = TimeSearch(root.get(), CSearchQuery::SF_REGEXP, "qopfirst & qopsecond", recordHits);
    // Rounded up because record 0 counts: (65535 + 99) / 100 = 656.
    const int wordExpected = (kRecords + 99) / 100;
    // Matches start at record 50: (65535 - 50 + 199) / 200 = 328, the last being record 65450.
    const int recordExpected = (kRecords - 50 + 199) / 200;
    std::printf("records %d, columns %d\n", database->GetRecordCount(), kColumns);
    std::printf("word in a cell: %.3f s, %d hits (expected %d, limit %.3f s)\n", word, wordHits, wordExpected,
                kLimitSeconds);
    std::printf("two terms in one record: %.3f s, %d hits (expected %d, limit %.3f s)\n", record, recordHits,
                recordExpected, kLimitSeconds);
    const bool ok = word < kLimitSeconds && record < kLimitSeconds && wordHits == wordExpected &&
                    recordHits == recordExpected;
    std::printf("%s\n", ok ? "within the limits" : "OUTSIDE THE LIMITS");
    return ok ? 0 : 1;
}
