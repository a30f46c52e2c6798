// A calendar of 50,000 tasks (and a year of diary days) in a data file: Replace All over it as
// the Replace command runs it on one item (one undo snapshot, then every task and diary text),
// target under 300 ms; and a task path with the selection resolved again (the data file found
// by the path, the calendar by its position, the task by its date and text), target under 5 ms.
// Run it on one core: ./calendar_replace_bench [core]

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "PinToOneCore.h"
#include "attachments/Shortcut.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "datafiles/FileData.h"
#include "elements/ElemReplace.h"
#include "elements/SearchQuery.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"
#include "topics/Undo.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTasks = 50000;
constexpr int kDiaryDays = 365;
constexpr int kReplaceUndoCode = 30;

struct CKeyQuery : CSearchQuery {
    explicit CKeyQuery(const std::string& key)
    {
        m_strSearch = key;
        m_key.SetKey(key);
        m_bCountAll = true;
    }
};

// The task the open view's daily list shows as selected, and the one a path selects.
class CBenchCalendarViews final : public ICalendarViews
{
public:
    CTask* GetDailyListTask(CCalendarData&) override { return selected; }
    bool SelectAndFocusTask(CCalendarData&, CTask* task) override
    {
        focused = task;
        return true;
    }
    CTask* selected = nullptr;
    CTask* focused = nullptr;
};

// The data file with a topic before the calendar; its tasks spread over five years.
class CCalendarFile
{
public:
    CCalendarFile()
    {
        static CGlobalData context;
        SetThreadContext(&context);
        InstallProgramModelHosts();
        m_folder = fs::temp_directory_path() / ("kv_calendar_replace_bench_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        SetDataFolder(m_folder.string() + "/");
        file.SetCaption("Bench");
        ok = file.CreateNew(true, "calendar.kvb") == 0;
        auto* before = new CCollectionData;
        before->SetCaption("Before");
        file.AppendChild(before);
        calendar = new CCalendarData;
        calendar->SetCaption("Calendar");
        file.AppendChild(calendar);
        // In start order, each put after the one before.
        const CTime since(2024, 1, 1, 8, 0, 0);
        CTaskList& list = calendar->GetTaskList();
        CTaskList::Position at = list.Begin();
        for (int i = 0; i < kTasks; ++i) {
            const CTime start = since + 3600L * 24 * (i / 28) + 1800L * (i % 28);
            auto* task = new CTask(start, start + 1800);
            task->SetText("Lunch meeting " + std::to_string(i) + " with the group");
            at = list.InsertSortedFrom(task, at);
        }
        // Their Selector items, as a loaded calendar has them.
        for (CTask* task : list.Tasks())
            if (IsTaskShownInSelector(task))
                calendar->InsertTaskItem(task);
        for (int d = 0; d < kDiaryDays; ++d)
            calendar->GetDiary().SetText(CCalDate(1, 1, 2025) + d, "Lunch notes of day " + std::to_string(d));
    }
    ~CCalendarFile()
    {
        ClearUndoList();
        file.Close(false);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    CFileData file;
    CCalendarData* calendar = nullptr;
    bool ok = false;

private:
    fs::path m_folder;
};

void BM_ReplaceAllInFiftyThousandTasks(benchmark::State& state)
{
    CCalendarFile data;
    if (!data.ok) {
        state.SkipWithError("the data file could not be made");
        return;
    }
    bool forth = true;
    for (auto _ : state) {
        // Back and forth, so that every run finds the same number of hits.
        CKeyQuery query(forth ? "Lunch" : "Tea");
        std::string replacement = forth ? "Tea" : "Lunch";
        forth = !forth;
        uint32_t flags = FRF_TEXTS | FRF_CAPTIONS;
        BeginUndoStep();
        CUndo* snapshot = RecordUndoSnapshot(data.calendar, kReplaceUndoCode);
        const int count = data.calendar->FindReplace(&query, replacement, flags);
        EndUndoStep();
        state.PauseTiming();
        if (!snapshot || count != kTasks + kDiaryDays) {
            state.SkipWithError(("replaced " + std::to_string(count) + " texts").c_str());
            break;
        }
        ClearUndoList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAllInFiftyThousandTasks)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ResolveTaskPath(benchmark::State& state)
{
    CCalendarFile data;
    if (!data.ok) {
        state.SkipWithError("the data file could not be made");
        return;
    }
    static CBenchCalendarViews views;
    ICalendarViews* previous = CalendarHost().views.Install(&views);
    // A task late in the list, named by its date and the first 20 characters of its text.
    std::vector<CTask*> tasks(data.calendar->GetTaskList().Tasks().begin(), data.calendar->GetTaskList().Tasks().end());
    CTask* wanted = tasks[tasks.size() - 7];
    views.selected = wanted;
    CElementData::CurrentElement = data.calendar;
    CElementPath path;
    if (!path.BuildFromElement(data.calendar, true)) {
        state.SkipWithError("no path");
        CalendarHost().views.Install(previous);
        return;
    }
    CElementData::CurrentElement = nullptr;
    for (auto _ : state) {
        views.focused = nullptr;
        CElementData* target = nullptr;
        const std::string rest = path.Resolve(target, true);
        auto* calendar = target ? target->AsCalendar() : nullptr;
        const bool selected = calendar && calendar->GoToPathRemainder(rest);
        if (!selected || views.focused == nullptr || views.focused->GetStartDate() != wanted->GetStartDate() ||
            views.focused->GetText().compare(0, 20, wanted->GetText(), 0, 20) != 0) {
            state.SkipWithError("the path did not select its task");
            break;
        }
    }
    CElementData::CurrentElement = nullptr;
    CalendarHost().views.Install(previous);
}
BENCHMARK(BM_ResolveTaskPath)->Unit(benchmark::kMicrosecond);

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
