// The program's start-up to its first idle call with a root data file of 100,000 notes (100
// topics of 1,000 notes of 2 KB each): command line, crash marker, settings, the root loaded,
// the start-up's last steps, and the idle call of count 0 with the root's size asked as the status
// bar asks it. Windows are left out (a headless start), so the figure is the model's share of the
// start. Target: below 1.5 s. The lexicon loads on a worker meanwhile and is waited for after the
// timing.
// Run it pinned to one core: taskset -c 2 build-release/bench/app_startup_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "StartupFolder.h"
#include "app/App.h"
#include "app/IdleWork.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "program/ProgramHosts.h"
#include "views/Speller.h"

namespace fs = std::filesystem;

namespace {

class CBenchIdleWork : public IIdleWork
{
public:
    explicit CBenchIdleWork(CApp& app) : m_app(app) {}
    bool HasActiveItem() override { return m_app.GetRootFile() && m_app.GetRootFile()->IsLoaded(); }
    void UpdateIdleView() override
    {
        ++viewUpdates;
        if (CElementData* root = m_app.GetRootFile())
            rootSize = root->GetArchiveSize();
    }
    int viewUpdates = 0;
    int32_t rootSize = 0;

private:
    CApp& m_app;
};

void StartToFirstIdleCall(benchmark::State& state)
{
    static CGlobalData context;
    SetThreadContext(&context);
    CTestUiLoop loop;
    InstallProgramModelHosts();
    static const CStartupFolders folders;
    state.counters["MB"] = double(fs::file_size(folders.RootPath())) / 1e6;
    for (auto _ : state) {
        IAppUi ui;
        CMemoryAppRegistry registry;
        auto app = std::make_unique<CApp>(ui, registry);
        app->SetInstanceFolder(folders.instances);
        CBenchIdleWork work(*app);
        CIdleScheduler scheduler(work);
        const bool started = app->InitInstance("", folders.data);
        scheduler.OnIdle(0);
        if (!started || work.viewUpdates != 1 || work.rootSize <= 0 ||
            app->GetRootFile()->GetSubtreeCount() < CStartupFolders::kTopics * CStartupFolders::kNotesPerTopic) {
            state.SkipWithError("the start-up did not load the root data file");
            break;
        }
        state.PauseTiming();
        StartSpeller(); // the worker's lexicon taken before the next start
        app->ClearCrashMarker();
        app.reset(); // freeing the tree is the closing's share, not the start's
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(StartToFirstIdleCall)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
