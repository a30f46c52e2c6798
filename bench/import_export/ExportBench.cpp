// Exports of large items on one core: 65,535 records of 10 columns to a dBASE table with memos
// and to comma-delimited text (each under 600 ms), 10,000 notes of 5 MB to text (under 300 ms),
// and Export partial of 10,000 source notes with one changed (under 20 ms). Exits non-zero when
// one is missed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "BestOfRuns.h"
#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "import_export/DbfExport.h"
#include "import_export/FileExport.h"
#include "import_export/SourceExport.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 65535;
constexpr int kNotes = 10000;

// The process id in the name keeps two runs at once apart. The folder is made on the first call
// and removed at the end of main.
fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("kv-export-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// Every question answered Yes (the memo field, the overwrite, the source folder).
class CYesHost : public IMessageHost
{
public:
    // A negative style means that the question brings its own buttons: the first one is taken, or
    // OK if there are none. Otherwise the button bits decide, Yes where there is a Yes button in a
    // Yes/No or Yes/No/Cancel set and OK for the other sets.
    CAnswer Ask(const CQuestion& question) override
    {
        if (question.style < 0)
            return {question.buttons.empty() ? Msg::IdOk : question.buttons.front().id, false};
        const unsigned buttons = unsigned(question.style) & Msg::ButtonMask;
        return {buttons == Msg::YesNo || buttons == Msg::YesNoCancel ? Msg::IdYes : Msg::IdOk, false};
    }
};

// Built on the first call and kept until the process ends, so that all runs export the same
// records. The benchmarks call it once before their loop to keep the filling out of the time.
CDatabaseData& Database()
{
    static CDatabaseData* database = [] {
        auto* made = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        FillBenchDatabase(*made, kRecords);
        // Two-paragraph notes every 16th record make the Notes column a memo field.
        CColumnData* notes = made->GetColumn(made->ColumnIndexFromGridColumn(kBenchColumnCount));
        // Rows 0, 16, 32 up to 65,520 get a note, 4,096 in all; the other rows keep what the
        // filling gave them.
        for (int r = 0; r < kRecords; r += 16)
            notes->SetCellText(r, "First paragraph " + std::to_string(r) + "\rsecond paragraph");
        return made;
    }();
    return *database;
}

// Each body is 500 letters, a carriage return and the note's number, so 501 to 504 characters and
// a separator come to about 5 MB over 10,000 notes.
CCollectionData& Notes()
{
    static CCollectionData* topic = [] {
        auto* made = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        made->SetCaption("Notes");
        const std::string body(500, 'n');
        for (int i = 0; i < kNotes; ++i) {
            auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
            note->SetCaption("Note " + std::to_string(i));
            note->SetText(body + "\r" + std::to_string(i), false);
            made->InsertChild(0, note, false);
        }
        return made;
    }();
    return *topic;
}

// The topic's caption carries the target folder after "EXPORT: ", and each note's caption is its
// file name with a leading backslash, such as \f12.txt. The notes are small on purpose for the
// measure: the partial export has to pass over 10,000 of them to write one.
CCollectionData& Sources()
{
    static CCollectionData* root = [] {
        auto* made = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        made->SetCaption("EXPORT: " + (Folder() / "src").string());
        for (int i = 0; i < kNotes; ++i) {
            auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
            note->SetCaption("\\f" + std::to_string(i) + ".txt");
            note->SetText("int x" + std::to_string(i) + ";", false);
            made->InsertChild(0, note, false);
        }
        // A full export comes first, since Partial counts on a tree in which nothing but the note
        // it marks is still to be written.
        SourceExport(*made, true, true);
        return made;
    }();
    return *root;
}

// The three exports report success differently: the dBASE one returns true, the other two return
// 0. Each wrapper turns that into true for success, and each run writes over the file of the run
// before.
bool ToDbf() { return ExportDatabaseAsDbf(Database(), (Folder() / "table.dbf").string()); }
bool ToCsv() { return ExportDelimitedFile(Database(), (Folder() / "table.csv").string(), ',', false) == 0; }
bool ToText() { return ExportTextFile(Notes(), (Folder() / "notes.txt").string(), 6) == 0; }
bool Partial()
{
    CCollectionData& root = Sources();
    CElementData* changed = root.GetChild(kNotes / 2);
    // The middle note, number 5,000 in child order, is marked anew on every call, so each run has
    // one change to find. The marking is part of the measured time.
    changed->SetChanged(true, false);
    const CSourceExportResult result = SourceExport(root, false, true);
    // Exactly one file must come out; none, or more than one, counts as a failed run.
    return result.files.size() == 1;
}

void BM_DatabaseToDbf(benchmark::State& state)
{
    Database();
    for (auto _ : state)
        benchmark::DoNotOptimize(ToDbf());
}
BENCHMARK(BM_DatabaseToDbf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DatabaseToCsv(benchmark::State& state)
{
    Database();
    for (auto _ : state)
        benchmark::DoNotOptimize(ToCsv());
}
BENCHMARK(BM_DatabaseToCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NotesToText(benchmark::State& state)
{
    Notes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ToText());
}
BENCHMARK(BM_NotesToText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportPartial(benchmark::State& state)
{
    Sources();
    for (auto _ : state)
        benchmark::DoNotOptimize(Partial());
}
BENCHMARK(BM_ExportPartial)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    CBenchModel model;
    CYesHost yes;
    // The host is a local of main, so it has to be uninstalled before main returns and the object
    // goes away.
    FoundationHost().messages.Install(&yes);
    // Later runs write over existing files, so the warning about them is turned off.
    theAppSettings.exportWarnFileExists = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int status = 0;
    // The exit status rests on these separate runs, not on the figures of the benchmark library
    // above. Each missed target sets the same bit, so the status is 1 however many are missed.
    const double dbf = BestOfRuns(3, ToDbf);
    std::printf("%d records of %d columns to dBASE with memos in %.0f ms (target < 600 ms)\n", kRecords,
                kBenchColumnCount, dbf);
    status |= dbf >= 600;
    const double csv = BestOfRuns(3, ToCsv);
    std::printf("%d records of %d columns to CSV in %.0f ms (target < 600 ms)\n", kRecords, kBenchColumnCount, csv);
    status |= csv >= 600;
    const double text = BestOfRuns(3, ToText);
    // The size is read from the file that the ToText runs just left in the folder.
    std::printf("%d notes (%ju bytes) to text in %.0f ms (target < 300 ms)\n", kNotes,
                std::uintmax_t(fs::file_size(Folder() / "notes.txt")), text);
    status |= text >= 300;
    const double partial = BestOfRuns(5, Partial);
    std::printf("Export partial of %d notes with one changed in %.1f ms (target < 20 ms)\n", kNotes, partial);
    status |= partial >= 20;
    FoundationHost().messages.Uninstall();
    // Removed last, after the file size has been read.
    fs::remove_all(Folder());
    return status;
}
