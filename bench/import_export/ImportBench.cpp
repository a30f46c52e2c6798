// Imports of large files on one core: a 4 MB comma-delimited file of 50,000 lines and 8 fields
// into a database (target under 1.5 s), a dBASE table of 50,000 records with a memo file into a
// topic of 7 databases (under 1.5 s), and 25 MB of text into notes (under 400 ms). Exits
// non-zero when one is missed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "database/DatabaseData.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "import_export/FileImport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 50000;

fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv-import-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

std::string CsvFile()
{
    static const std::string path = [] {
        std::string text;
        for (int line = 0; line < kLines; ++line) {
            text += "\"Name " + std::to_string(line) + "\",Company " + std::to_string(line % 97) + "," +
                    std::to_string(line * 7 % 1000) + ",3/" + std::to_string(line % 28 + 1) + "/2007,";
            text += "\"Street " + std::to_string(line % 500) + ", Town\",City " + std::to_string(line % 31) + "," +
                    std::to_string(line % 13) + ".5,Note " + std::to_string(line) + "\r\n";
        }
        const std::string made = (Folder() / "bench.csv").string();
        std::ofstream(made, std::ios::binary) << text;
        return made;
    }();
    return path;
}

void PutLe(std::string& bytes, size_t at, uint64_t value, int width)
{
    for (int k = 0; k < width; ++k)
        bytes[at + size_t(k)] = char((value >> (8 * k)) & 0xFF);
}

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
        PutLe(table, 8, 32 + 32 * std::size(fields) + 1, 2);
        PutLe(table, 10, 1 + 20 + 15 + 8 + 10 + 10, 2);
        for (const Field& field : fields) {
            std::string descriptor(32, '\0');
            std::memcpy(descriptor.data(), field.name, std::strlen(field.name));
            descriptor[11] = field.type;
            descriptor[16] = char(field.length);
            table += descriptor;
        }
        table += '\r';
        std::string memo(512, '\0');
        auto padded = [](std::string text, size_t length) {
            text.resize(length, ' ');
            return text;
        };
        for (int r = 0; r < kLines; ++r) {
            const size_t block = memo.size() / 512;
            memo += "Memo of record " + std::to_string(r) + "\r\nwith a second line.\x1A\x1A";
            memo.resize((memo.size() + 511) / 512 * 512, '\0');
            table += " " + padded("Name " + std::to_string(r), 20) + padded("City " + std::to_string(r % 31), 15) +
                     "2007" + (r % 12 < 9 ? "0" : "") + std::to_string(r % 12 + 1) + "15" +
                     padded(std::to_string(r % 1000) + ".25", 10) + padded(std::to_string(block), 10);
        }
        table += '\x1A';
        const std::string made = (Folder() / "bench.dbf").string();
        std::ofstream(made, std::ios::binary) << table;
        std::ofstream((Folder() / "bench.DBT").string(), std::ios::binary) << memo;
        return made;
    }();
    return path;
}

std::string TextFile()
{
    static const std::string path = [] {
        std::string text;
        for (int line = 0; text.size() < 25u << 20; ++line)
            text += "Line " + std::to_string(line) + " of the text that is imported into notes, long enough.\n";
        const std::string made = (Folder() / "bench.txt").string();
        std::ofstream(made, std::ios::binary) << text;
        return made;
    }();
    return path;
}

bool ImportCsv()
{
    bool header = false;
    char delimiter = ',';
    std::unique_ptr<CDatabaseData> database(ReadDelimitedFile(CsvFile(), false, header, false, delimiter, false));
    return database && database->GetRecordCount() == kLines && database->GetColumnCount() == 8;
}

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    const double csv = BestOfRuns(3, ImportCsv);
    std::printf("CSV of %d lines and 8 fields (%ju bytes) into a database in %.0f ms (target < 1500 ms)\n", kLines,
                std::uintmax_t(fs::file_size(CsvFile())), csv);
    status |= csv >= 1500;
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
