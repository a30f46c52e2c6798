// Delete under a database: 10,000 of 65,535 records (10 columns, 100 formula cells) deleted as one
// step, the formulas checked once and one undo record kept for the whole database. Limit 300 ms.
// Run it on one core: ./database_delete_bench [core]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchRootHost.h"
#include "PinToOneCore.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "database/RecordData.h"
#include "topics/TopicsUndoHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kRecords = kMaxDatabaseRecords;
constexpr int kDeleted = 10000;
constexpr int kFormulas = 100;

class CDeleteBenchHost : public CBenchHost, public CTopicsUndoHost {};

// Formulas on deleted rows ask once; the benchmark answers Yes and counts the questions.
class CYesMessages : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion&) override
    {
        ++questions;
        return {Msg::IdYes, false};
    }
    int questions = 0;
};

// The database under root with its formulas spread over the grid, each with an absolute and a
// relative reference.
CDatabaseData* MakeDatabase(CCollectionData* root)
{
    CDatabaseData* database = MakeBenchDatabase(root, kRecords);
    for (int f = 0; f < kFormulas; ++f) {
        const int row = 1 + (f * 655) % kRecords;
        CColumnData* owner = nullptr;
        int cell = -1;
        database->ResolveGridCell(row, 1 + f % kBenchColumnCount, true, owner, cell);
        owner->SetCellText(cell, "=R" + std::to_string(1 + (f * 97) % kRecords) + "C1+R[-1]C");
    }
    return database;
}

void BM_DeleteTenThousandRecords(benchmark::State& state)
{
    static CDeleteBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    ElementsHost().undo.Install(&host);
    static CYesMessages messages;
    FoundationHost().messages.Install(&messages);
    SetUpBenchDatabases();
    for (auto _ : state) {
        state.PauseTiming();
        ClearUndoList();
        while (root->GetChildCount() > 0)
            root->RemoveChild(root->GetChildAt(0), true);
        CDatabaseData* database = MakeDatabase(root);
        // Every sixth record but the first, as a selection of record lines would give them.
        std::vector<CElementData*> selected;
        const std::vector<CRecordData*>& records = database->GetRecordArray();
        for (int i = 0; i < kDeleted; ++i)
            selected.push_back(records[size_t(1 + i * 6)]);
        messages.questions = 0;
        state.ResumeTiming();
        const int deleted = database->DeleteSelectedChildren(selected);
        state.PauseTiming();
        if (messages.questions != 1 || !GetUndoListHead() || GetUndoListHead()->next) {
            state.SkipWithError("not one question and one undo step");
            break;
        }
        if (deleted != 1 || database->GetRecordCount() != kRecords - kDeleted) {
            state.SkipWithError(("not every selected record was deleted: answer " + std::to_string(deleted) + ", " +
                                 std::to_string(database->GetRecordCount()) + " records left")
                                    .c_str());
            break;
        }
        state.ResumeTiming();
    }
    ClearUndoList();
    delete root;
}
BENCHMARK(BM_DeleteTenThousandRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1))
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
