// Two Syncbases of 10,000 items (100 topics of 89 notes and a grid database of 10 records): a run
// with 2 % of the items changed on each side (one in ten a record), 20 of them on both, and 50
// moves (ten of them records); NeedsSync on two synchronised bases; the duplicate test of one.
// One core: ./sync_bench [core]. Targets: under 300 ms, 5 ms and 20 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseInstall.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "document/DocumentInstall.h"
#include "elements/SyncItem.h"
#include "forms/FieldData.h"
#include "forms/FormsInstall.h"
#include "foundation/Threads.h"
#include "sync/SyncInstall.h"
#include "sync/SyncManager.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// Each topic holds 89 notes, one database and its 10 records, which makes 100 items; 100 topics
// hold 10,000.
constexpr int kTopics = 100;
constexpr int kNotes = 89;
constexpr int kRecords = 10;
constexpr int kColumns = 3;

CDocData* Note(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->SetText("Text of " + caption, false);
    return note;
}

// A grid database of three text columns.
CDatabaseData* Database(int topic)
{
    // The static cast relies on the type asked for: ET_DATABASE has to yield a CDatabaseData.
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Db" + std::to_string(topic));
    for (int c = 0; c < kColumns; ++c) database->AddColumn(FK_TEXT, "C" + std::to_string(c), false);
    database->SetGridFlag(true);
    database->AddRecords(kRecords, false);
    for (int r = 0; r < kRecords; ++r)
        for (int c = 0; c < kColumns; ++c)
            database->GetColumn(c)->SetCellText(database->GetRecordCellIndex(r),
                                                "r" + std::to_string(topic) + "-" + std::to_string(r) + "-" + std::to_string(c));
    return database;
}

// The root owns both bases; a and b are plain pointers into its tree and end with it.
struct CPair {
    std::unique_ptr<CCollectionData> root;
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
};

// A synchronised pair under a root of its own.
CPair MakeSyncedPair()
{
    // Builds one full Syncbase and one empty one with the same caption, then lets a first run fill
    // the second. The benchmarks therefore start from two bases with equal contents.
    CPair pair;
    pair.root = std::make_unique<CCollectionData>();
    auto* base = new CCollectionData;
    base->SetCaption("Base");
    for (int t = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("T" + std::to_string(t));
        for (int n = 0; n < kNotes; ++n) topic->AppendChild(Note("n" + std::to_string(t) + "-" + std::to_string(n)));
        base->AppendChild(topic);
        // Appended after the notes, because DatabaseAt takes the last child of a topic as its
        // database.
        topic->AppendChild(Database(t));
    }
    base->CreateSyncBase();
    pair.root->AppendChild(base);
    auto* other = new CCollectionData;
    other->SetCaption("Base");
    other->CreateSyncBase();
    pair.root->AppendChild(other);
    CSyncManager manager;
    manager.quiet = true;
    if (!manager.Synchronize(base, other)) std::abort();
    // The bases are taken from the manager's results and not from the pointers handed to the run.
    pair.a = manager.resultA;
    pair.b = manager.resultB;
    return pair;
}

// Children are found by position, so t and n mean the same note on both sides only as long as
// nothing has been moved.
CElementData* NoteAt(CCollectionData* base, int t, int n) { return base->GetChild(t, 0)->AsCollection()->GetChild(n, 0); }

// Relies on the database being the last child of its topic, which MakeSyncedPair sets up and the
// moves in ChangeBothSides keep.
CDatabaseData* DatabaseAt(CCollectionData* base, int t)
{
    CCollectionData* topic = base->GetChild(t, 0)->AsCollection();
    return topic->GetChild(topic->GetChildCount(0) - 1, 0)->AsDatabase();
}

// For documents only, as the cast is not tested. The new text is set first, then the item is
// marked as changed.
void Edit(CElementData* item, const std::string& text)
{
    item->AsDocument()->SetText(text, false);
    item->SetChanged(true, true);
}

// A cell of a record, as the grid stores it.
void EditRecord(CCollectionData* base, int t, int r, const std::string& text)
{
    // The column follows from the record, 0, 1, 2, 0 and so on. An edit of the same record on both
    // sides therefore meets in the same cell.
    CDatabaseData* database = DatabaseAt(base, t);
    database->GetColumn(r % kColumns)->SetCellText(database->GetRecordCellIndex(r), text);
}

// 200 edits a side (20 of them the same items on both, one in ten a record), 50 moves on A
// (ten of them records inside their database).
void ChangeBothSides(CPair& pair, unsigned seed)
{
    // All edits come before the moves: the first 20 need equal positions on both sides to hit the
    // same items. The seed makes the changes repeatable.
    std::mt19937 random(seed);
    for (int i = 0; i < 200; ++i) {
        const std::string textA = "A" + std::to_string(i), textB = "B" + std::to_string(i);
        // True for 5, 15 up to 195, which gives 20 record edits a side. Two of them, 5 and 15, are
        // below 20, so the 20 common edits are 18 notes and 2 records.
        if (i % 10 == 5) {
            const int t = int(random() % kTopics), r = int(random() % kRecords);
            EditRecord(pair.a, t, r, textA);
            if (i < 20)
                EditRecord(pair.b, t, r, textB);
            else
                EditRecord(pair.b, int(random() % kTopics), int(random() % kRecords), textB);
            continue;
        }
        // The note index runs from 0 to 87, so it never reaches the database at position 89.
        const int t = int(random() % kTopics), n = int(random() % (kNotes - 1));
        Edit(NoteAt(pair.a, t, n), textA);
        if (i < 20)
            Edit(NoteAt(pair.b, t, n), textB);
        else
            Edit(NoteAt(pair.b, int(random() % kTopics), int(random() % (kNotes - 1))), textB);
    }
    for (int i = 0; i < 10; ++i) {
        CDatabaseData* database = DatabaseAt(pair.a, int(random() % kTopics));
        // Both positions are drawn independently and can be equal; MoveRecord has to accept that
        // too, as a refusal ends the program.
        if (!database->MoveRecord(int(random() % kRecords), int(random() % kRecords))) std::abort();
    }
    for (int i = 0; i < 40; ++i) {
        CCollectionData* from = pair.a->GetChild(int(random() % kTopics), 0)->AsCollection();
        CCollectionData* to = pair.a->GetChild(int(random() % kTopics), 0)->AsCollection();
        // A skipped draw is not repeated, so 40 is the upper limit of the moves. A topic with
        // fewer than two children has no note left in front of its database.
        if (from == to || from->GetChildCount(0) < 2) continue;
        CElementData* item = from->GetChild(0, 0); // a note; the database stays last
        if (!item->AsDocument()) continue;
        // The item is taken out and used again at once, so it must survive the removal. Inserting
        // it at position 0 keeps the database last in its new topic.
        from->RemoveChild(item, false);
        to->InsertChild(0, item);
    }
}

// A run uses up the differences, so each turn needs a new pair with new changes. Building,
// changing, checking and freeing it happen while the clock is paused.
void BM_SyncRun(benchmark::State& state)
{
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        CPair pair = MakeSyncedPair();
        ChangeBothSides(pair, seed++);
        CSyncManager manager;
        manager.quiet = true;
        state.ResumeTiming();
        if (!manager.Synchronize(pair.a, pair.b)) state.SkipWithError("the run failed");
        state.PauseTiming();
        // Checks the bases the run reports as its results: after a complete run they must not need
        // another one.
        if (CSyncManager::NeedsSync(manager.resultA, manager.resultB)) state.SkipWithError("the run left changes");
        // Freed here, while the clock is paused, instead of at the end of the turn.
        pair.root.reset();
        // The clock has to run again before the turn ends, because the next one starts by pausing
        // it.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// Times the answer for two equal bases, which must be no. The pair is built once, as the test
// leaves it as it is from turn to turn.
void BM_NeedsSync(benchmark::State& state)
{
    CPair pair = MakeSyncedPair();
    for (auto _ : state) {
        const bool needed = CSyncManager::NeedsSync(pair.a, pair.b);
        if (needed) state.SkipWithError("synchronised bases need a run");
        // Keeps the compiler from dropping the call because its result is hardly used.
        benchmark::DoNotOptimize(needed);
    }
}
BENCHMARK(BM_NeedsSync)->Unit(benchmark::kMillisecond);

// A true answer means that no duplicates were found, as is expected of a base fresh from a run.
void BM_DuplicateTest(benchmark::State& state)
{
    CPair pair = MakeSyncedPair();
    for (auto _ : state) {
        CSyncManager manager;
        manager.quiet = true;
        if (!manager.TestSyncbase(pair.a)) state.SkipWithError("duplicates found");
    }
}
BENCHMARK(BM_DuplicateTest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    CGlobalData context;
    // The context is set before the installers and the benchmarks run. It lives on the stack of
    // main and is withdrawn before main returns.
    SetThreadContext(&context);
    InstallDocument();
    InstallForms();
    InstallDatabase();
    InstallSync();
    // The same mode that RunSyncModelBenchmarks sets for the other synchronisation benchmarks.
    theAppSettings.syncApprovalMode = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetThreadContext(nullptr);
    return 0;
}
