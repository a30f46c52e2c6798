// A year of 10,000 tasks copied as "Korvane Events" (the tasks of the range copied, the block
// written, the text listing made) and pasted 38 days later (the block read, every task moved and
// put in a calendar's task list, every diary entry in its diary). One core. Target: under 200 ms.
// taskset -c 0 ./dates_clipboard_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/DiaryData.h"
#include "calendar_views/DatesClipboard.h"
#include "foundation/Threads.h"

namespace {

CGlobalData g_context;

struct Year {
    CTaskList tasks;
    CDiaryArray diary;
    Year()
    {
        for (int n = 0; n < 10000; ++n) {
            const CCalDate day = CCalDate(1, 1, 2026) + n % 365;
            const int minute = (n * 37) % 600;
            auto* task = new CTask(CTime(day.Year(), day.Month(), day.Day(), 8, minute, 0),
                                   CTime(day.Year(), day.Month(), day.Day(), 9, minute, 0));
            task->SetText("Task " + std::to_string(n));
            tasks.InsertSorted(task);
        }
        for (int d = 0; d < 365; d += 3)
            diary.Insert(new COneDayDiaryEntry(CCalDate(1, 1, 2026) + d, "Entry " + std::to_string(d)));
    }
};

void BM_CopyAndPasteAYear(benchmark::State& state)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    SetThreadContext(&g_context);
    const Year year;
    const CCalDate first(1, 1, 2026), last(31, 12, 2026), target = first + 38;
    size_t bytes = 0, pasted = 0;
    for (auto _ : state) {
        // Copy.
        CTaskList copied;
        year.tasks.CopyTasksInRange(first, last, copied, false);
        std::vector<const COneDayDiaryEntry*> entries;
        for (int i = 0; i < year.diary.GetSize(); ++i)
            if (year.diary.GetAt(i)->GetDate().IsWithin(first, last))
                entries.push_back(year.diary.GetAt(i));
        std::vector<BYTE> block;
        if (!WriteDatesBlock(first, copied, entries, block))
            state.SkipWithError("write failed");
        const std::string text = DatesListingText(copied, entries, first, last, false);
        benchmark::DoNotOptimize(text.data());
        bytes = block.size() + text.size();

        // Paste into another calendar's lists.
        CCalDate start;
        CTaskList read;
        CDiaryArray diary;
        if (!ReadDatesBlock(block, KvbCurrentVersion, start, read, diary))
            state.SkipWithError("read failed");
        const int offset = int(PasteOffsetDays(start, target));
        CTaskList calendar;
        CDiaryArray calendarDiary;
        std::vector<CTask*> tasks(read.Tasks().begin(), read.Tasks().end());
        read.RemoveAllTasks(false);
        // In order: each search goes on from the task before (as the view's paste run does).
        CTaskList::Position hint = calendar.Begin();
        for (CTask* task : tasks) {
            task->MoveToDate(task->GetStartDate() + offset);
            if (hint == calendar.End() || CTaskList::CompareTasks(**hint, *task) > 0)
                hint = calendar.Begin();
            hint = calendar.InsertSortedFrom(task, hint);
        }
        for (int i = 0; i < diary.GetSize(); ++i) {
            const COneDayDiaryEntry* entry = diary.GetAt(i);
            calendarDiary.Insert(new COneDayDiaryEntry(entry->GetDate() + offset, entry->GetText()));
        }
        pasted = calendar.GetCount();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["tasks"] = double(pasted);
    SetThreadContext(nullptr);
}
BENCHMARK(BM_CopyAndPasteAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
