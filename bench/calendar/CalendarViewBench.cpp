// The calendar's window under a display: painting a month of a calendar of 50,000 tasks, loading
// a day of 500 tasks into the daily list, and a task renamed in place. Run it on one core:
// taskset -c 0 ./calendar_view_bench

#include <unistd.h>

#include <cstdlib>

#include <wx/frame.h>

#include "BenchRootHost.h"
#include "WxBenchMain.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "foundation/DateUtil.h"

namespace {

// Opens one frame with two calendar views and then times painting, loading and renaming against
// those live windows. SetUp fills the global pointers, and the benchmark bodies use them
// unchecked, so main hands it to bench_wx::Run as the preparation step, with a closing step that
// destroys the frame. The large calendar serves the painting and the renaming, the small one the
// loading of a day.
CBenchHost g_host;
wxFrame* g_frame = nullptr;
CCollectionData* g_root = nullptr;
CCalendarData* g_big = nullptr;  // 50,000 tasks over ten years, June 2026 in the middle
CCalendarData* g_day = nullptr;  // 500 tasks on 17 June 2026
CCalendarView* g_bigView = nullptr;
CCalendarView* g_dayView = nullptr;

// The minute is counted from 08:00 and may pass 59: for k = 13 SetUp passes 40 * 13 = 520, meaning
// 16:40, and leaves the carry to CTime.
CTask* NewTask(int year, int month, int day, int minute, int length, int n)
{
    auto* task = new CTask(CTime(year, month, day, 8, minute, 0), CTime(year, month, day, 8, minute + length, 0));
    task->SetText("Task " + std::to_string(n));
    return task;
}

CCalendarView* OpenView(CCalendarData* calendar)
{
    calendar->SetRectRaw(RECT{0, 0, 1000, 760});
    g_root->AppendChild(calendar);
    auto* view = dynamic_cast<CCalendarView*>(calendar->CreateView());
    // Runs the pending events, so that work queued by the new view is done here and not inside a
    // timed loop.
    wxYield();
    return view;
}

void SetUp()
{
    // Set before the first CTime is built, so that local times convert by the same rule on every
    // machine.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    g_root = MakeBenchRoot(g_host);
    RegisterCalendars();
    InstallItemViewHosts();
    RegisterCalendarViews();
    CalendarHost().views.Install(&CalendarViewsHost());
    g_frame = new wxFrame(nullptr, wxID_ANY, "calendar view bench", wxPoint(0, 0), wxSize(1040, 800));
    auto* workspace = new wxWindow(g_frame, wxID_ANY);
    g_frame->Show();
    CElementView::SetWorkspaceWindow(workspace);
    g_root->CreateView();

    g_big = new CCalendarData;
    g_big->SetCurrentDate(CCalDate(17, 6, 2026));
    CTaskList& big = g_big->GetTaskList();
    int n = 0;
    // Fourteen tasks a day fill 3,571 days and leave 6 for the next, so the last tasks fall on 12
    // October 2030.
    for (CCalDate day(1, 1, 2021); n < 50000; ++day)
        for (int k = 0; k < 14 && n < 50000; ++k, ++n) {
            CTask* task = NewTask(day.Year(), day.Month(), day.Day(), 40 * k, 30, n);
            // On days 5, 10, 15 and so on the first task runs from 08:00 to 20:00 the next day.
            // Its times are final before InsertSorted places it.
            if (k == 0 && day.Day() % 5 == 0) // a two-day bar now and then
                task->SetTimes(task->GetStart(), task->GetStart() + 36 * 3600);
            big.InsertSorted(task);
        }
    g_bigView = OpenView(g_big);

    g_day = new CCalendarData;
    g_day->SetCurrentDate(CCalDate(16, 6, 2026));
    for (int k = 0; k < 500; ++k)
        g_day->GetTaskList().InsertSorted(NewTask(2026, 6, 17, k, 1, k));
    g_dayView = OpenView(g_day);
    wxYield();
}

void BM_PaintMonthOf50000Tasks(benchmark::State& state)
{
    CMonthlyView* grid = g_bigView->GetDateWindow();
    for (auto _ : state) {
        // Refresh only marks the window as stale; Update paints it at once, which keeps the
        // painting inside the iteration.
        grid->Refresh();
        grid->Update();
    }
}
BENCHMARK(BM_PaintMonthOf50000Tasks)->Unit(benchmark::kMillisecond);

void BM_LoadDayOf500Tasks(benchmark::State& state)
{
    CDailyView* daily = g_dayView->GetDailyList();
    daily->ShowDate(CCalDate(17, 6, 2026));
    for (auto _ : state) {
        state.PauseTiming();
        // LoadDay must start from an unloaded list each time, and the unloading is kept off the
        // clock.
        daily->UnloadDay();
        state.ResumeTiming();
        daily->LoadDay();
        benchmark::DoNotOptimize(daily->GetLineCount());
    }
    state.counters["lines"] = daily->GetLineCount();
}
BENCHMARK(BM_LoadDayOf500Tasks)->Unit(benchmark::kMillisecond);

void BM_InPlaceTaskChange(benchmark::State& state)
{
    CDailyView* daily = g_bigView->GetDailyList();
    CTask* task = daily->GetLineTask(0);
    for (int line = 0; line < daily->GetLineCount() && (!task || task->IsEmpty()); ++line)
        task = daily->GetLineTask(line);
    int n = 0;
    for (auto _ : state) {
        CTask copy(*task);
        // The counter gives a new text each time, so no iteration replaces the task with an equal
        // one.
        copy.SetText("Renamed " + std::to_string(++n));
        g_bigView->ReplaceTask(task, &copy, false, true);
    }
}
BENCHMARK(BM_InPlaceTaskChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_wx::Run(argc, argv, SetUp, [] {
        g_frame->Destroy();
        wxYield();
    });
}
