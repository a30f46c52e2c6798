// A comma-delimited file of 50,000 lines and 10 fields opened as a database item (target under
// 400 ms) and, a cell changed, written back to its file (under 200 ms), on one core. Exits non-zero
// when one is missed. Run it: ./external_csv_bench [core]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "commands/ExternalFileItems.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "grid/GridInstall.h"

namespace {

namespace fs = std::filesystem;

// Generates a CSV file in a temporary folder, then times opening it as a database and writing a
// changed database back to it. The same open and write steps run twice: under the benchmark
// library for its report, then in main's own five runs, whose best times decide the exit code. A
// write needs its preparation first, which restores the file and leaves an opened, changed
// database in a shared global for the write step to flush. The folder is shared by all steps and
// is removed last.
constexpr int kLines = 50000;
constexpr int kFields = 10;

fs::path Folder()
{
    // Made on the first call only, so nothing may write here after main has removed it. The
    // process id keeps simultaneous runs apart.
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv-external-csv-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// A header line, then texts, quoted texts with commas and quotes, numbers, dates and amounts.
std::string CsvText()
{
    std::string text = "Name,Company,Count,Due,Price,City,Done,Score,Since,Notes\r\n";
    for (int line = 0; line < kLines; ++line) {
        text += "Name " + std::to_string(line) + ",\"Company, " + std::to_string(line % 97) + "\"," +
                std::to_string(line * 7 % 1000) + ",3/" + std::to_string(line % 28 + 1) + "/2007," +
                std::to_string(line % 500) + ".25,City " + std::to_string(line % 31) + "," +
                std::to_string(line % 2) + "," + std::to_string(line % 13) + ".5,1/" + std::to_string(line % 28 + 1) +
                "/1999,\"Note \"\"" + std::to_string(line) + "\"\"\"\r\n";
    }
    return text;
}

const fs::path& CsvFile()
{
    static const fs::path path = Folder() / "bench.csv";
    return path;
}

void WriteCsvFile()
{
    // The text is built once, but the file is replaced on each call, which discards what an
    // earlier write-back left in it.
    static const std::string text = CsvText();
    std::ofstream(CsvFile(), std::ios::binary) << text;
}

// Opened and read at once, as File | Open's item shows it; null when the file was refused.
std::unique_ptr<CDatabaseData> Open(std::string& why)
{
    CElementData* item = MakeItemForExternalFile(CsvFile().string(), -2, true, &why);
    return std::unique_ptr<CDatabaseData>(static_cast<CDatabaseData*>(item));
}

bool Opened(const CDatabaseData* database)
{
    // The header line is not counted as a record, so a whole file gives exactly kLines records.
    return database && database->GetRecordCount() == kLines && database->GetColumnCount() == kFields;
}

bool OpenOnce()
{
    std::string why;
    // Freed before the function returns, so the time of a call includes destroying the database.
    std::unique_ptr<CDatabaseData> database = Open(why);
    if (!Opened(database.get())) {
        std::printf("not opened whole: %s\n", why.c_str());
        return false;
    }
    return true;
}

// Passed from PrepareWrite to WriteOnce; null or incomplete after a failed open, which WriteOnce
// reports as false.
std::unique_ptr<CDatabaseData> g_written;

// One cell changed, so that the write has something to carry.
void PrepareWrite()
{
    WriteCsvFile();
    std::string why;
    g_written = Open(why);
    if (!Opened(g_written.get()))
        return;
    g_written->GetColumn(0)->SetCellText(0, "Changed");
    g_written->SetChanged(true, false);
}

bool WriteOnce()
{
    // Without a pending write-back the flush would have nothing to prove, so that counts as a
    // failure too. Success then needs the state cleared and a file that is not empty.
    if (!Opened(g_written.get()) || !g_written->HasState(State::ExternalWriteBack))
        return false;
    g_written->FlushExternalFile(false);
    return !g_written->HasState(State::ExternalWriteBack) && fs::file_size(CsvFile()) > 0;
}

void BM_OpenCsvAsDatabase(benchmark::State& state)
{
    WriteCsvFile();
    for (auto _ : state)
        if (!OpenOnce()) {
            state.SkipWithError("the file was not opened whole");
            break;
        }
}
BENCHMARK(BM_OpenCsvAsDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteDatabaseToCsv(benchmark::State& state)
{
    for (auto _ : state) {
        // Rewriting and reopening the CSV is kept out of the measured time.
        state.PauseTiming();
        PrepareWrite();
        state.ResumeTiming();
        if (!WriteOnce()) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    // Frees the last database here, also after a failed run, while the model in main still exists.
    g_written.reset();
}
BENCHMARK(BM_WriteDatabaseToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // A first argument starting with a dash is left for the benchmark library, and -1 is passed as
    // the core. Failing to pin only prints a notice, and the run goes on.
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1))
        std::printf("could not pin to one core\n");
    CBenchModel model;
    InstallGrid();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    // Needed again because the write benchmark leaves a changed file behind, and a benchmark
    // filter may have kept any file from being written.
    WriteCsvFile();
    const CRunTimes open = TimesOfRuns(5, OpenOnce, [] {}, [] {});
    std::printf("CSV of %d lines and %d fields (%ju bytes) opened as a database in %.0f ms, median %.0f ms "
                "(target < 400 ms)\n",
                kLines, kFields, std::uintmax_t(fs::file_size(CsvFile())), open.best, open.median);
    // The unrounded best time decides, not the median: 399.6 ms prints as 400 yet passes. Either
    // missed target makes the exit code 1.
    status |= open.best >= 400;
    const CRunTimes write = TimesOfRuns(5, WriteOnce, PrepareWrite, [] { g_written.reset(); });
    std::printf("the database written back to its file in %.0f ms, median %.0f ms (target < 200 ms)\n", write.best,
                write.median);
    status |= write.best >= 200;
    g_written.reset();
    fs::remove_all(Folder());
    return status;
}
