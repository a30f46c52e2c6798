// Imports of large files on one core: a 4 MB comma-delimited file of 50,000 lines and 8 fields
// into a database (target under 1.5 s), the same kind of file of 65,535 lines (a database's
// most) beside sqlite3's .import of it into a new database file, pairs in turn (target: at most
// sqlite3's time, the median of the pairs' ratios), a dBASE table of 50,000 records with a memo file into a
// topic of 7 databases (under 1.5 s), and 25 MB of text into notes (under 400 ms). Exits
// non-zero when one is missed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "TimedCommand.h"
#include "database/DatabaseData.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "import_export/FileImport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 50000;

// Named by process id, so parallel runs do not share files; main removes it on both of its ways
// out after the measurements.
fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv-import-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

constexpr int kCapLines = 65535;

std::string CsvText(int lines)
{
    std::string text;
    for (int line = 0; line < lines; ++line) {
        text += "\"Name " + std::to_string(line) + "\",Company " + std::to_string(line % 97) + "," +
                std::to_string(line * 7 % 1000) + ",3/" + std::to_string(line % 28 + 1) + "/2007,";
        text += "\"Street " + std::to_string(line % 500) + ", Town\",City " + std::to_string(line % 31) + "," +
                std::to_string(line % 13) + ".5,Note " + std::to_string(line) + "\r\n";
    }
    return text;
}

std::string CapCsvFile()
{
    static const std::string path = [] {
        const std::string made = (Folder() / "cap.csv").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed out. Binary mode keeps the line ends as they are.
        std::ofstream(made, std::ios::binary) << CsvText(kCapLines);
        return made;
    }();
    return path;
}

std::string CsvFile()
{
    static const std::string path = [] {
        const std::string made = (Folder() / "bench.csv").string();
        std::ofstream(made, std::ios::binary) << CsvText(kLines);
        return made;
    }();
    return path;
}

// Writes the low bytes of the value first, into a string that must already reach to at + width.
// The 50,000 records, 0xC350, become 50 C3 00 00.
void PutLe(std::string& bytes, size_t at, uint64_t value, int width)
{
    for (int k = 0; k < width; ++k)
        bytes[at + size_t(k)] = char((value >> (8 * k)) & 0xFF);
}

// Builds the table and its memo file together in memory: a 32-byte header, one 32-byte descriptor
// per field, a carriage return, the records and an end mark. The sizes in the header are worked
// out by hand from the field list, so a changed field must be changed in the record length and in
// the record text too.
std::string DbfFile()
{
    static const std::string path = [] {
        struct Field {
            const char* name;
            char type;
            int length;
        } fields[] = {{"NAME", 'C', 20}, {"CITY", 'C', 15}, {"BORN", 'D', 8}, {"AMOUNT", 'N', 10}, {"NOTES", 'M', 10}};
        std::string table(32, '\0');
        table[0] = char(131);
        PutLe(table, 4, kLines, 4);
        // The header's length is 32 + 32 * 5 + 1 = 193 bytes, the offset at which the first record
        // starts.
        PutLe(table, 8, 32 + 32 * std::size(fields) + 1, 2);
        // A record is 64 bytes: one byte for the deletion mark and the five field lengths.
        PutLe(table, 10, 1 + 20 + 15 + 8 + 10 + 10, 2);
        for (const Field& field : fields) {
            std::string descriptor(32, '\0');
            // The rest of the name's place stays zero from the string's filling, which ends the
            // name.
            std::memcpy(descriptor.data(), field.name, std::strlen(field.name));
            descriptor[11] = field.type;
            descriptor[16] = char(field.length);
            table += descriptor;
        }
        table += '\r';
        // Block 0 is the memo file's own header, so the first memo lands in block 1.
        std::string memo(512, '\0');
        // Fills up with spaces, but also cuts a text that is longer than the field.
        auto padded = [](std::string text, size_t length) {
            text.resize(length, ' ');
            return text;
        };
        for (int r = 0; r < kLines; ++r) {
            // Taken before the memo is added, while the size is still a whole number of blocks, so
            // it is the block in which this memo starts.
            const size_t block = memo.size() / 512;
            memo += "Memo of record " + std::to_string(r) + "\r\nwith a second line.\x1A\x1A";
            // Rounds up to the next multiple of 512. The first memo has 39 bytes: 512 + 39 = 551
            // becomes 1,024, and the second memo starts in block 2.
            memo.resize((memo.size() + 511) / 512 * 512, '\0');
            // The leading space marks the record as not deleted. The month runs from 1 to 12 and
            // needs its zero below 10: record 8 gives 20070915, record 9 gives 20071015. The last
            // field holds the memo's block number as text.
            table += " " + padded("Name " + std::to_string(r), 20) + padded("City " + std::to_string(r % 31), 15) +
                     "2007" + (r % 12 < 9 ? "0" : "") + std::to_string(r % 12 + 1) + "15" +
                     padded(std::to_string(r % 1000) + ".25", 10) + padded(std::to_string(block), 10);
        }
        table += '\x1A';
        const std::string made = (Folder() / "bench.dbf").string();
        std::ofstream(made, std::ios::binary) << table;
        // The memo file shares the table's base name and folder, because the import is given only
        // the table's path.
        std::ofstream((Folder() / "bench.DBT").string(), std::ios::binary) << memo;
        return made;
    }();
    return path;
}

std::string TextFile()
{
    static const std::string path = [] {
        std::string text;
        // The shift binds before the comparison, so lines are added until the text reaches 25 *
        // 1,048,576 bytes; the last one may go a little past that.
        for (int line = 0; text.size() < 25u << 20; ++line)
            text += "Line " + std::to_string(line) + " of the text that is imported into notes, long enough.\n";
        const std::string made = (Folder() / "bench.txt").string();
        std::ofstream(made, std::ios::binary) << text;
        return made;
    }();
    return path;
}

// The counts are checked so that an import that lost lines or split fields wrongly is a failure
// and not a fast run. The database is freed on return, so its destruction is part of the measured
// time.
bool ImportCsv()
{
    bool header = false;
    char delimiter = ',';
    std::unique_ptr<CDatabaseData> database(ReadDelimitedFile(CsvFile(), false, header, false, delimiter, false));
    return database && database->GetRecordCount() == kLines && database->GetColumnCount() == 8;
}

// Processor time of the whole process, all threads together.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Covers only children that have ended and been waited for, so the difference of two readings
// belongs to the commands that finished in between.
double ChildrenProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor seconds of the last import and of the last .import: a loaded machine stretches
// the wall clock of both, unevenly.
double g_ownProcessor = 0, g_theirProcessor = 0;

// Returns the wall-clock seconds, or -1 on failure. Both clocks stop before the database is freed,
// unlike in ImportCsv. SqliteImport runs first in each pair and has the file written, so its
// making does not fall into this time.
double ImportCapCsv()
{
    bool header = false;
    char delimiter = ',';
    const double processor = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CDatabaseData> database(ReadDelimitedFile(CapCsvFile(), false, header, false, delimiter, false));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_ownProcessor = ProcessorSeconds() - processor;
    return database && database->GetRecordCount() == kCapLines ? seconds : -1;
}

double SqliteImport()
{
    const fs::path db = Folder() / "anchor.db";
    // A database left from an earlier pair would already hold table t, and the import would add to
    // it instead of starting from a new file.
    fs::remove(db);
    const double processor = ChildrenProcessorSeconds();
    const double seconds = TimedCommand({"sqlite3", db.string(), "-cmd", ".mode csv", ".import " + CapCsvFile() + " t"});
    g_theirProcessor = ChildrenProcessorSeconds() - processor;
    fs::remove(db);
    return seconds;
}

// Sorts its own copy and leaves the caller's values in order. With an even count it takes the
// upper of the two middle values; the five pairs of a full run give the third. No values give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Succeeds only if the records were spread over exactly 7 children of the returned topic.
bool ImportDbf()
{
    std::unique_ptr<CElementData> item(ReadDbfFile(DbfFile(), false));
    return item && item->AsCollection() && item->GetChildCount() == 7;
}

bool ImportText()
{
    std::unique_ptr<CElementData> item(ReadTextFileAsNotes(TextFile(), false, false));
    return item && item->AsCollection() && item->GetChildCount() >= 25;
}

void BM_CsvIntoDatabase(benchmark::State& state)
{
    CsvFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportCsv());
}
BENCHMARK(BM_CsvIntoDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DbfIntoDatabases(benchmark::State& state)
{
    DbfFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportDbf());
}
BENCHMARK(BM_DbfIntoDatabases)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextIntoNotes(benchmark::State& state)
{
    TextFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportText());
}
BENCHMARK(BM_TextIntoNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    CBenchModel model;
    // --sqlite-only: the pairs beside sqlite3 alone.
    const bool sqliteOnly = argc > 1 && std::strcmp(argv[argc - 1], "--sqlite-only") == 0;
    if (sqliteOnly)
        --argc;
    benchmark::Initialize(&argc, argv);
    if (!sqliteOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    // The 0 of a skipped measurement stays under the target, so it leaves the status alone.
    const double csv = sqliteOnly ? 0 : BestOfRuns(3, ImportCsv);
    if (!sqliteOnly)
        std::printf("CSV of %d lines and 8 fields (%ju bytes) into a database in %.0f ms (target < 1500 ms)\n", kLines,
                    std::uintmax_t(fs::file_size(CsvFile())), csv);
    status |= csv >= 1500;
    if (HaveCommand("sqlite3")) {
        std::vector<double> ours, theirs, ratios, processorRatios;
        // Both imports run in turn within a pair, so a slow spell of the machine tends to hit both
        // sides of a ratio.
        for (int pair = 0; pair < 6; ++pair) { // the first warms up
            const double anchor = SqliteImport();
            const double own = ImportCapCsv();
            // This also keeps a zero out of the division below. Pairs finished before the failure
            // are still reported, but the status is already non-zero.
            if (anchor <= 0 || own < 0) {
                std::printf("the CSV import or sqlite3's .import failed\n");
                status |= 1;
                break;
            }
            if (pair == 0)
                continue;
            ours.push_back(own);
            theirs.push_back(anchor);
            ratios.push_back(own / anchor);
            // A reading of zero for the children cannot be a divisor, so that pair is left out of
            // this ratio only.
            if (g_theirProcessor > 0)
                processorRatios.push_back(g_ownProcessor / g_theirProcessor);
        }
        if (!ratios.empty()) {
            // The median of the pairs' own ratios decides, not the ratio of the two medians
            // printed beside it; the two can differ.
            const double ratio = Median(ratios);
            std::printf("CSV of %d lines (%ju bytes): import %.0f ms, sqlite3 .import %.0f ms (medians of %zu pairs), "
                        "ratio %.2f (target at most 1.00): %s\n",
                        kCapLines, std::uintmax_t(fs::file_size(CapCsvFile())), Median(ours) * 1000,
                        Median(theirs) * 1000, ratios.size(), ratio, ratio <= 1.0 ? "met" : "MISSED");
            status |= ratio > 1.0;
            if (!processorRatios.empty())
                std::printf("processor time of the same pairs: ratio %.2f (median; the sqlite3 process's user and "
                            "system time)\n",
                            Median(processorRatios));
        }
    } else {
        // A machine without sqlite3 does not fail for it: the status stays as it was.
        std::printf("no sqlite3: the 65,535-line CSV is not measured\n");
    }
    if (sqliteOnly) {
        // This way out skips the removal at the end of main, so it removes the folder itself.
        fs::remove_all(Folder());
        return status;
    }
    const double dbf = BestOfRuns(3, ImportDbf);
    std::printf("dBASE table of %d records with memos into 7 databases in %.0f ms (target < 1500 ms)\n", kLines, dbf);
    status |= dbf >= 1500;
    const double text = BestOfRuns(3, ImportText);
    std::printf("%ju bytes of text into notes in %.0f ms (target < 400 ms)\n", std::uintmax_t(fs::file_size(TextFile())),
                text);
    status |= text >= 400;
    fs::remove_all(Folder());
    return status;
}
