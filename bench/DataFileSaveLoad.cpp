// Saving and loading a data file of 100,000 notes of 2 KB (100 topics of 1,000 notes), plain and
// compressed. Reports, in MB/s of the file:
// - the first save of the new tree (every item gets its GUID then) and two later saves after one
//   note changed, apart;
// - for the compressed file, zlib alone deflating the plain file's bytes on one thread at the same
//   level, with the sizes of both, and pigz (when installed) on the same bytes and cores;
// - the first compressed save runs on a worker, as the program saves, while this thread stands
//   for the user-interface thread: it asks to wake every 5 ms and asks the file's size as the
//   status bar does; how late it woke and how long the size took are reported;
// - a load in a process of its own (its peak memory is its own), the memory it added against the
//   file's size, and the time to free the loaded tree.
// - with cherrytree and a display, the plain file's load in pairs beside CherryTree's load of the same
//   notes as a CherryTree document (by CherryTree's own log), the goal at most 0.025 of its time.
// Run it under taskset to fix the cores: one core for the plain figures, four for the compressed save.
// Arguments: [plain|all] [keep]; "load NAME FOLDER FILE [SECONDS-FILE]" loads one kept file.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "BenchCherryTree.h"
#include "BenchText.h"
#include "datafiles/FileData.h"
#include "datafiles/ParallelDeflate.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"
#include "topics/ElementFactory.h"

namespace fs = std::filesystem;

namespace {

volatile int32_t benchmark_size_sink = 0;
constexpr int kTopics = 100;
constexpr int kNotesPerTopic = 1000;
constexpr size_t kNoteBytes = 2048;
constexpr unsigned kTextSeed = 11;
constexpr int kAnchorPairs = 7;
constexpr double kLoadGoal = 0.025;
const char* g_self = nullptr;

long ProcStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double FileMb(const std::string& path) { return double(fs::file_size(path)) / 1e6; }

// zlib alone deflating the bytes of the plain file at the compressed body's level, on one thread.
void ReportZlibAlone(const std::string& plainPath, double compressedSaveSeconds, double compressedMb)
{
    std::ifstream in(plainPath, std::ios::binary);
    std::vector<unsigned char> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> output(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        result = deflate(&z, Z_FINISH);
    }
    const double seconds = Seconds(start);
    const double zlibMb = double(z.total_out) / 1e6;
    deflateEnd(&z);
    std::printf("zlib alone, one thread: %6.3f s for the plain file's %.1f MB -> %.1f MB (%.1f %%); the compressed "
                "save took %.2f x that time, its file is %+.2f %% of zlib's size\n",
                seconds, double(input.size()) / 1e6, zlibMb, 100.0 * zlibMb * 1e6 / double(input.size()),
                compressedSaveSeconds / seconds, 100.0 * (compressedMb - zlibMb) / zlibMb);
}

// pigz at the same level on the plain file's bytes, on the cores this process may use; 0 when it
// could not be run.
double PigzSeconds(const std::string& plainPath, unsigned cores)
{
    const std::string threads = std::to_string(cores);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execlp("pigz", "pigz", "-6", "-p", threads.c_str(), "-c", plainPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return Seconds(start);
}

// What the user-interface thread meets while a save runs on a worker.
struct CUiWhileSaving
{
    int ticks = 0;
    double latestWakeMs = 0, wake99Ms = 0, slowestSizeMs = 0;
};

// Saves on a worker; meanwhile this thread wakes every 5 ms and asks the file's size as the status
// bar does.
int32_t SaveOnWorker(CFileData& data, CUiWhileSaving& ui)
{
    std::atomic<bool> done{false};
    int32_t code = 0;
    std::thread saver([&] {
        CGlobalData context;
        SetThreadContext(&context);
        code = data.Save(true);
        SetThreadContext(nullptr);
        done = true;
    });
    std::vector<double> late;
    auto next = std::chrono::steady_clock::now();
    while (!done) {
        next += std::chrono::milliseconds(5);
        std::this_thread::sleep_until(next);
        const auto woke = std::chrono::steady_clock::now();
        late.push_back(std::chrono::duration<double, std::milli>(woke - next).count());
        // As the status bar: a file being saved is not asked its size.
        if (data.GetState() != FileState::Saving)
            benchmark_size_sink = data.GetArchiveSize();
        ui.slowestSizeMs = std::max(ui.slowestSizeMs, 1000 * Seconds(woke));
        next = std::max(next, woke);
    }
    saver.join();
    std::sort(late.begin(), late.end());
    ui.ticks = int(late.size());
    if (!late.empty()) {
        ui.latestWakeMs = late.back();
        ui.wake99Ms = late[std::min(late.size() - 1, late.size() * 99 / 100)];
    }
    return code;
}

// Answers the first compressed save's seconds and the file's size, for the comparison with zlib.
std::pair<double, double> SaveRuns(const char* name, uint32_t flags, const std::string& file)
{
    CFileData data;
    data.SetCaption("Bench");
    if (data.CreateNew(true, file) != 0) {
        std::printf("%s: could not create the file\n", name);
        return {0, 0};
    }
    data.SetFileFlag(flags, true);
    CBenchText text(kTextSeed);
    CDocData* changed = nullptr;
    for (int t = 0; t < kTopics; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        data.AppendChild(topic);
        for (int i = 0; i < kNotesPerTopic; ++i) {
            auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
            note->SetCaption("Note " + std::to_string(i));
            note->InsertTextAt(0, text.Make(kNoteBytes));
            topic->AppendChild(note);
            changed = note;
        }
    }
    const std::string path = GetDataFolder() + file;
    std::pair<double, double> first{0, 0};
    for (int run = 0; run < 3; ++run) {
        if (run > 0)
            changed->InsertTextAt(0, "x");
        const bool onWorker = run == 0 && (flags & FDF_COMPRESSED);
        CUiWhileSaving ui;
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = onWorker ? SaveOnWorker(data, ui) : data.Save(true).code;
        const double seconds = Seconds(start);
        const double mb = FileMb(path);
        std::printf("%-10s %s save: %6.3f s  %7.1f MB/s of file (%.1f MB, code %d)%s\n", name,
                    run == 0 ? "first" : "later", seconds, mb / seconds, mb, int(code), onWorker ? ", on a worker" : "");
        if (onWorker)
            std::printf("  the user-interface thread meanwhile: %d wakes of 5 ms, the latest %.2f ms late (99 %%: %.2f ms); "
                        "the file's size asked in at most %.3f ms\n",
                        ui.ticks, ui.latestWakeMs, ui.wake99Ms, ui.slowestSizeMs);
        if (run == 0)
            first = {seconds, mb};
    }
    data.Close(false);
    return first;
}

// Loads the file in a process of its own; answers its seconds when secondsFile is given, else 0.
double LoadInChild(const char* name, const std::string& file, const std::string& secondsFile)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(g_self, g_self, "load", name, GetDataFolder().c_str(), file.c_str(),
              secondsFile.empty() ? static_cast<char*>(nullptr) : secondsFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (secondsFile.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return secondsFile.empty() ? 0 : -1;
    double seconds = -1;
    std::ifstream(secondsFile) >> seconds;
    return seconds;
}

// The notes of the plain file as a CherryTree document: the same captions and texts.
void WriteCherryTreeDocument(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n";
    CBenchText text(kTextSeed);
    int id = 1;
    out << CherryTreeNode("Bench", id++) << "\n";
    for (int t = 0; t < kTopics; ++t) {
        out << CherryTreeNode("Topic " + std::to_string(t), id++) << "\n";
        for (int i = 0; i < kNotesPerTopic; ++i)
            out << CherryTreeNode("Note " + std::to_string(i), id++) << "<rich_text>"
                << CherryTreeXml(text.Make(kNoteBytes)) << "</rich_text></node>\n";
        out << "</node>\n";
    }
    out << "</node>\n</cherrytree>\n";
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The plain file's load beside CherryTree's load of the same notes, in turn.
void LoadBesideCherryTree(const fs::path& folder)
{
    if (!HaveCherryTree()) {
        std::printf("no cherrytree or no DISPLAY: the load is not timed beside CherryTree's\n");
        return;
    }
    const fs::path document = folder / "notes.ctd";
    WriteCherryTreeDocument(document);
    // CherryTree's settings stay in the benchmark's folder.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const std::string secondsFile = (folder / "load.seconds").string();
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < kAnchorPairs; ++i) {
        const double cherry = CherryTreeLoadSeconds(document, folder / "ct");
        const double own = LoadInChild("plain", "bench_plain.kvb", secondsFile);
        if (cherry <= 0 || own <= 0) {
            std::printf("the load beside CherryTree's failed (%s)\n", cherry <= 0 ? "cherrytree" : "ours");
            return;
        }
        ours.push_back(own);
        theirs.push_back(cherry);
        ratios.push_back(own / cherry);
    }
    const double ratio = Median(ratios);
    std::printf("load of %d notes beside CherryTree's, %d pairs: ours median %.3f s, CherryTree's %.3f s, "
                "ratio %.3f (goal at most %.3f): %s\n",
                kTopics * kNotesPerTopic, kAnchorPairs, Median(ours), Median(theirs), ratio, kLoadGoal,
                ratio <= kLoadGoal ? "met" : "MISSED");
}

void Run(const char* name, uint32_t flags, const std::string& plainPath)
{
    const std::string file = std::string("bench_") + name + ".kvb";
    const auto [seconds, mb] = SaveRuns(name, flags, file);
    if (flags & FDF_COMPRESSED) {
        ReportZlibAlone(plainPath, seconds, mb);
        const unsigned cores = CParallelDeflate::AvailableCores();
        if (const double pigz = PigzSeconds(plainPath, cores); pigz > 0)
            std::printf("pigz -6 -p %u on the plain file: %6.3f s; the compressed save took %.2f x pigz's time\n", cores,
                        pigz, seconds / pigz);
        else
            std::printf("pigz could not be run\n");
    }

    LoadInChild(name, file, {});
}

int CountNotes(CCollectionData* topic)
{
    int notes = 0;
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChildAt(i);
        if (child->GetTypeCode() == ET_NOTE)
            ++notes;
        else if (CCollectionData* sub = child->AsCollection())
            notes += CountNotes(sub);
    }
    return notes;
}

int Load(const char* name, const std::string& file, const char* secondsFile)
{
    const double mb = FileMb(GetDataFolder() + file);
    const long before = ProcStatusKb("VmRSS:");
    auto data = std::make_unique<CFileData>();
    data->SetPath(file);
    auto start = std::chrono::steady_clock::now();
    const int32_t code = data->LoadWithProgress(OF_NO_CREATE);
    const double loadSeconds = Seconds(start);
    const long peak = ProcStatusKb("VmHWM:");
    const int notes = CountNotes(data.get());
    start = std::chrono::steady_clock::now();
    data->Close(false);
    data.reset();
    const double freeSeconds = Seconds(start);
    const double addedMb = double(peak - before) * 1024.0 / 1e6;
    std::printf("%-10s load: %6.3f s  %7.1f MB/s of file  (%d notes, code %d)  peak added %.1f MB = %.2f x the file;"
                "  freeing %.3f s\n",
                name, loadSeconds, mb / loadSeconds, notes, int(code), addedMb, addedMb / mb, freeSeconds);
    if (secondsFile)
        std::ofstream(secondsFile) << loadSeconds;
    return code == 0 && notes == kTopics * kNotesPerTopic ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    g_self = argv[0];
    static CGlobalData context;
    SetThreadContext(&context);
    InstallProgramModelHosts();
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "load") {
        SetDataFolder(argv[3]);
        return Load(argv[2], argv[4], argc == 6 ? argv[5] : nullptr);
    }
    const std::string which = argc > 1 ? argv[1] : "all";
    const fs::path folder = fs::temp_directory_path() / ("kv_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    SetDataFolder(folder.string() + "/");
    const std::string plainPath = GetDataFolder() + "bench_plain.kvb";
    Run("plain", 0, plainPath);
    LoadBesideCherryTree(folder);
    if (which != "plain")
        Run("compressed", FDF_COMPRESSED, plainPath);
    if (argc > 2 && std::string(argv[2]) == "keep")
        std::printf("files kept in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return 0;
}
