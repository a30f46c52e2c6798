// The conduit's Address Book and Datebook steps for one HotSync user, whole: the handheld
// address-book database of 10,000 rows exported to its desktop file (marked against a backup) and
// imported back, and the handheld calendar of 20,000 tasks with repeats and exceptions likewise.
// One core: ./handheld_table_bench [core]. Targets: under 300 ms (addresses) and 400 ms (tasks)
// each way.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchRootHost.h"
#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "commands/CommandsHost.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseInstall.h"
#include "database/RecordData.h"
#include "document/DocumentInstall.h"
#include "forms/FormsInstall.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKSyncMgr.h"
#include "sync/SyncInstall.h"

namespace {

namespace fs = std::filesystem;

// The import benchmarks compare the records and tasks they find at the end with these two counts.
constexpr int kAddresses = 10000;
constexpr int kTasks = 20000;

// The main window's selector, which the insertion of a new item asks: no lines, no editing.
class CBenchSelector final : public ICommandSelector
{
public:
    std::vector<CElementData*> GetSelectedItems() override { return {}; }
    bool IsEditingInPlace() override { return false; }
    void EndEdit() override {}
    void BeginEdit() override {}
    void ClearSelection() override {}
    void RemoveFromSelection(CElementData*) override {}
    void DeleteSelection(int) override {}
    bool CopySelection(int) override { return false; }
    bool CutSelection(int) override { return false; }
    void BeginCaptionEdit(CElementData*) override {}
};

// Names both the user given to the exchange and that user's folder below the handheld folder.
std::string g_user = "Bench";
std::string g_addrFile;
std::string g_dateFile;

// Adds all rows in one call and then fills them cell by cell. Every caption used here has to be a
// column of the address book, since the column found is used without a test.
void FillAddressBook(CDatabaseData* database)
{
    database->AddRecords(kAddresses, false);
    // Finds the column by its caption for each cell and turns the row into the index under which
    // the columns keep that record's cell.
    auto put = [database](const char* caption, int row, const std::string& text) {
        database->FindColumnByCaption(caption)->SetCellTextValue(database->GetRecordCellIndex(row), text);
    };
    for (int r = 0; r < kAddresses; ++r) {
        const std::string n = std::to_string(r);
        // The handheld id is the row plus 1, so the ids run from 1 to 10,000 without a gap or a
        // duplicate.
        database->GetRecord(r)->SetHandheldValues(std::uint32_t(r + 1), 0);
        put("Last Name", r, "Last" + n);
        put("First Name", r, "First" + n);
        put("Company", r, "Company " + std::to_string(r % 97));
        put("Phone type 1", r, "Home");
        put("Phone 1", r, "555-" + n);
        put("Phone 2", r, "556-" + n);
        put("City", r, "City " + std::to_string(r % 31));
        put("Note", r, r % 5 == 0 ? "A note of the address " + n : std::string());
    }
}

void FillCalendar(CCalendarData* calendar)
{
    for (int t = 0; t < kTasks; ++t) {
        // Days stop at 28, so each date exists in every month; task 13 starts on 14 February at
        // 11:00. The pattern repeats after 420 tasks, the least common multiple of 12, 28 and 10,
        // so many tasks share the same start.
        const CTime start(2026, 1 + t % 12, 1 + t % 28, 8 + t % 10, 0, 0);
        auto* task = new CTask(start, start + 3600);
        // Every third task has a second part in its text, parted from the first by a line of two
        // dashes.
        task->SetText("Task " + std::to_string(t) + (t % 3 == 0 ? "\r--\rits note" : ""));
        // Clears the one flag and keeps the others the task was created with.
        task->SetFlags(task->GetFlags() & ~TF_EMPTY);
        task->SetHandheldId(std::uint32_t(t + 1));
        task->SetWarning(1 + t % 4, 1 + t % 30);
        if (t % 2 == 0) {
            auto rule = std::make_unique<CTaskRecurrence>();
            // Only even tasks come here, so t / 2 counts them and the kinds run 0 to 4 in turn:
            // task 0 gets 0, task 8 gets 4 and task 10 gets 0 again.
            const int kind = (t / 2) % 5;
            // One mask for each kind, picked by index. The last one packs the start's month into
            // the low four bits and the day above them: task 8, on 9 September, gives 9 | (9 << 4)
            // = 153.
            const std::uint16_t masks[] = {0, 0x2A, (1u << 1) | (1u << 7), std::uint16_t(1 + t % 28),
                                           std::uint16_t((1 + t % 12) | ((1 + t % 28) << 4))};
            rule->SetRule(kind, 1 + t % 3, masks[kind]);
            rule->SetUntil(CCalDate(31, 12, 2027));
            // The rule is complete before the task takes it over; the local pointer is null
            // afterwards.
            task->SetRecurrence(std::move(rule));
            task->SetExceptionDate(task->GetStartDate() + 14, true);
        }
        // The dates go round through the year, so the tasks do not arrive in order and the list
        // has to find the place of each.
        calendar->GetTaskList().InsertSorted(task);
    }
}

// Each turn uses a new manager; the answer 2 means success. The address book is not changed
// between turns, and the backup that main made is there for the comparison.
void BM_AddressExport(benchmark::State& state)
{
    for (auto _ : state)
        if (CCDKSyncMgr(1).Export("addr", g_user) != 2) state.SkipWithError("the export failed");
}
BENCHMARK(BM_AddressExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Imports a desktop file that is there even without BM_AddressExport, as main exports once
// beforehand. The count after the last turn must be exact, so rows added twice are noticed as well
// as lost ones.
void BM_AddressImport(benchmark::State& state)
{
    for (auto _ : state)
        if (CCDKSyncMgr(1).Import("addr", g_user) != 2) state.SkipWithError("the import failed");
    if (g_pHandheldAddressBook.load()->GetRecordCount() != kAddresses) state.SkipWithError("records lost");
}
BENCHMARK(BM_AddressImport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DatebookExport(benchmark::State& state)
{
    for (auto _ : state)
        if (CCDKSyncMgr(1).Export("date", g_user) != 2) state.SkipWithError("the export failed");
}
BENCHMARK(BM_DatebookExport)->Unit(benchmark::kMillisecond)->Iterations(5);

// Works as the address import does, on the calendar: after five imports of the same file it must
// still hold exactly 20,000 tasks.
void BM_DatebookImport(benchmark::State& state)
{
    for (auto _ : state)
        if (CCDKSyncMgr(1).Import("date", g_user) != 2) state.SkipWithError("the import failed");
    if (g_pHandheldCalendar.load()->GetTaskList().GetCount() != size_t(kTasks)) state.SkipWithError("tasks lost");
}
BENCHMARK(BM_DatebookImport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    CBenchHost host;
    // The root is built with the host and is deleted at the end of main, while the host still
    // exists.
    CCollectionData* root = MakeBenchRoot(host);
    InstallDocument();
    InstallForms();
    InstallDatabase();
    InstallSync();
    RegisterCalendars();
    CBenchSelector selector;
    // The selector is a local object, so it is taken out again before main returns.
    CommandsHost().selector.Install(&selector);
    char pattern[] = "/tmp/kv-handheld-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 3;
    const std::string folder = pattern;
    fs::create_directories(folder + "/" + g_user);
    // Set before the first export, which puts its files into the user's folder below this one.
    theAppSettings.handheldFolders = folder;

    CCDKAddrTable addr;
    auto* database = dynamic_cast<CDatabaseData*>(addr.GetSyncElement(true));
    CCDKDateTable date;
    auto* calendar = dynamic_cast<CCalendarData*>(date.GetSyncElement(true));
    // The casts give null for a missing element as well as for one of another type. From here on
    // each failed stage has an exit code of its own.
    if (!database || !calendar) return 4;
    FillAddressBook(database);
    FillCalendar(calendar);
    // A first exchange gives the desktop files, and the conduit's backups of them.
    if (CCDKSyncMgr(1).Export("addr", g_user) != 2 || CCDKSyncMgr(1).Export("date", g_user) != 2) return 5;
    g_addrFile = folder + "/" + g_user + "/addr/addr.dat";
    g_dateFile = folder + "/" + g_user + "/date/date.dat";
    // copy_file without options throws if the target already exists or the source does not, so the
    // export must have written this file and left no backup beside it.
    fs::copy_file(g_addrFile, BackupPathOf(g_addrFile));
    fs::copy_file(g_dateFile, BackupPathOf(g_dateFile));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete root;
    CommandsHost().selector.Install(nullptr);
    fs::remove_all(folder);
    return 0;
}
