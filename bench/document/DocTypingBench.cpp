// Typing into a 1 MB note of a data file that was saved and loaded again, with the power-loss
// journal on, the note in edit mode and laid out by the note view's line layout (fixed font
// metrics, 600 pixels wide). Keystrokes go through the editor's character handler: words with a
// space between them and a Backspace now and then, so that they make many undo operations rather
// than one. The journal writer's pass (every 5 s in the program) runs every 50 keystrokes, as at
// ten keystrokes a second, on a thread of its own as in the program; the keystrokes are timed
// with whatever waiting for it they do. 10,000 keystrokes in the middle of the text and
// at its end; reported per keystroke, with the memory the process gained over them, the journal
// records written (a typing record the writer has not reached yet gives way to the next one of
// the note, so a writer slower than the typing writes fewer) and the undo operations made. The
// same typing with the journal off, beside it, shows the journal's share of a keystroke. The
// window runs lay out as the note's window does (an active editor 800 by 600 pixels that lays out
// its text only up to two screens below the caret), the others lay out the whole note. Each run
// with the journal on is held against the target of 2 µs a key, medians over repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <filesystem>
#include <mutex>
#include <thread>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "../BenchText.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Journal.h"
#include "document/DocData.h"
#include "document/DocUndo.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "program/ProgramHosts.h"
#include "topics/ElementFactory.h"
#include "views/DCPool.h"
#include "views/DocLayout.h"
#include "views/DocViewHosts.h"
#include "foundation/FontMetrics.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNoteBytes = 1 << 20;
constexpr int kKeystrokes = 10000;
constexpr double kTargetMicroseconds = 2.0; // a key with the journal on

// Per run name, the wall time of a key of each repetition.
std::map<std::string, std::vector<double>>& KeyTimes()
{
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// A headless layout that answers as the note's window does while it has the focus.
class CWindowLayout : public CDocLayout
{
public:
    CWindowLayout()
    {
        m_hasWindow = true;
        m_activeEditor = true;
    }
};

long RssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct CBenchSetup {
    CBenchSetup()
    {
        SetThreadContext(&context);
        PlatformHost().uiPoster.Install(&loop);
        InstallProgramModelHosts();
        TheDCPool().SetMeasuringContext(std::make_unique<CFixedMetricsContext>(96));
        RegisterNoteViews();
        JournalOptions options;
        options.autoFileRecovery = true;
        SetJournalOptions(options);
        folder = fs::temp_directory_path() / ("kv_typing_" + std::to_string(getpid()));
        fs::create_directories(folder);
        SetDataFolder(folder.string() + "/");
    }
    ~CBenchSetup() { fs::remove_all(folder); }

    CGlobalData context;
    CTestUiLoop loop;
    fs::path folder;
};

CBenchSetup& Setup()
{
    static CBenchSetup setup;
    return setup;
}

// A data file with one topic holding the 1 MB note, saved and loaded again.
std::unique_ptr<CFileData> LoadedFile(const std::string& name)
{
    {
        CFileData data;
        data.SetCaption("Typing");
        if (data.CreateNew(true, name) != 0)
            return nullptr;
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic");
        data.AppendChild(topic);
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption("Big note");
        note->InsertTextAt(0, CBenchText(3).Make(kNoteBytes));
        topic->AppendChild(note);
        if (data.Save(true) != 0)
            return nullptr;
        data.Close(false);
    }
    auto data = std::make_unique<CFileData>();
    data->SetPath(name);
    if (data->LoadWithProgress(OF_NO_CREATE) != 0)
        return nullptr;
    return data;
}

void TypeInto(benchmark::State& state, const char* name, bool atEnd, bool journalOn = true, bool window = false)
{
    Setup();
    JournalOptions options = GetJournalOptions();
    options.autoFileRecovery = journalOn;
    SetJournalOptions(options);
    std::unique_ptr<CFileData> file = LoadedFile(atEnd ? "end.kvb" : "middle.kvb");
    CCollectionData* topic = file ? file->GetChildAt(0)->AsCollection() : nullptr;
    CDocData* doc = topic ? topic->GetChildAt(0)->AsDocument() : nullptr;
    if (!doc) {
        state.SkipWithError("the data file could not be made and loaded");
        return;
    }
    std::unique_ptr<CDocLayout> shown = window ? std::make_unique<CWindowLayout>() : std::make_unique<CDocLayout>();
    CDocLayout& layout = *shown;
    if (window)
        layout.SetClientArea(800, 600);
    else
        layout.SetClientArea(600, 400);
    layout.AttachElement(doc);
    const int32_t end = static_cast<int32_t>(doc->GetTextRef().size()) - 1;
    if (!window)
        layout.LayOutTo(-1);
    layout.SetEditMode(true);
    doc->OnEnterEditMode();
    doc->SetCaret(atEnd ? end : end / 2);
    layout.LayOutTo(doc->GetCaret());
    layout.EnsureCaretVisible(true);
    CImmediateBackupQueue* journal = file->GetJournal();
    const long rssBefore = RssKb();
    const char* letters = "abcdefghijklmnopqrstuvwxyz";
    // The writer's passes, each asked for without waiting.
    std::mutex writerLock;
    std::condition_variable writerWake;
    int passesAsked = 0;
    bool stop = false;
    size_t written = 0; // the writer's
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(writerLock);
        int passesDone = 0;
        for (;;) {
            writerWake.wait(lock, [&] { return stop || passesDone < passesAsked; });
            if (passesDone == passesAsked && stop)
                return;
            passesDone = passesAsked;
            lock.unlock();
            written += journal->GetQueuedCount();
            journal->WritePending();
            lock.lock();
        }
    });
    int i = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++i;
        const int ch = i % 37 == 0 ? '\b' : i % 7 == 0 ? ' ' : letters[i % 26];
        doc->OnChar(ch);
        layout.LayOutTo(doc->GetCaret());
        layout.EnsureCaretVisible(false);
        if (i % 50 == 0) {
            std::lock_guard<std::mutex> lock(writerLock);
            ++passesAsked;
            writerWake.notify_one();
        }
        benchmark::DoNotOptimize(doc->GetCaret());
    }
    const double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    if (journalOn && i > 0)
        KeyTimes()[name].push_back(elapsed / i);
    {
        std::lock_guard<std::mutex> lock(writerLock);
        stop = true;
        writerWake.notify_one();
    }
    writer.join();
    const size_t records = written + journal->GetQueuedCount();
    state.counters["rss_growth_MB"] = double(RssKb() - rssBefore) / 1024.0;
    state.counters["journal_records"] = double(records);
    state.counters["undo_operations"] = theDocUndoRedo ? double(theDocUndoRedo->GetUndoList().operations.size()) : 0;
    state.counters["note_bytes"] = double(doc->GetTextRef().size());
    doc->OnExitEditMode();
    file->Close(false);
}

void BM_TypeInTheMiddle(benchmark::State& state) { TypeInto(state, "BM_TypeInTheMiddle", false); }
void BM_TypeAtTheEnd(benchmark::State& state) { TypeInto(state, "BM_TypeAtTheEnd", true); }
void BM_TypeInTheMiddleJournalOff(benchmark::State& state) { TypeInto(state, "BM_TypeInTheMiddleJournalOff", false, false); }
void BM_TypeAtTheEndJournalOff(benchmark::State& state) { TypeInto(state, "BM_TypeAtTheEndJournalOff", true, false); }

void BM_TypeInTheMiddleWindow(benchmark::State& state) { TypeInto(state, "BM_TypeInTheMiddleWindow", false, true, true); }
void BM_TypeInTheMiddleWindowJournalOff(benchmark::State& state) { TypeInto(state, "BM_TypeInTheMiddleWindowJournalOff", false, false, true); }

BENCHMARK(BM_TypeInTheMiddle)->Iterations(kKeystrokes)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAtTheEnd)->Iterations(kKeystrokes)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInTheMiddleJournalOff)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAtTheEndJournalOff)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInTheMiddleWindow)->Iterations(kKeystrokes)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInTheMiddleWindowJournalOff)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, times] : KeyTimes()) {
        const double median = Median(times);
        std::printf("%s: median %.2f µs a key over %zu runs, target %.2f µs a key with the journal on: %s\n",
                    name.c_str(), median, times.size(), kTargetMicroseconds,
                    median <= kTargetMicroseconds ? "met" : "MISSED");
    }
    return 0;
}
