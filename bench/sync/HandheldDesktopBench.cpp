// Reading and writing the handheld desktop files: an Address Book of 10,000 records and a
// Datebook of 20,000 events, every fourth repeating (each repeat kind in turn, with exceptions).
// One core: ./handheld_desktop_bench [core]. The codec's share of the export and import targets
// (300 ms for the addresses, 400 ms for the events, conversion included).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PinToOneCore.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"

namespace {

// Set by main before the benchmarks run. It ends in a slash, as the file names are appended
// directly.
std::string g_folder;

// Builds the same 10,000 records on each call, without random values, so writing and reading work
// on equal data.
void FillAddresses(CCDKAddrTable& table)
{
    auto manager = std::make_unique<CPCategoryMgr>();
    manager->AddUnfiled();
    // Slots 1 to 15 follow the unfiled entry and get the ids 129 to 143. Together they cover the
    // categories i % 16 that the records use below.
    for (int i = 1; i < 16; ++i) manager->Add(CPCategory(i, 128 + uint32_t(i), "Category " + std::to_string(i)));
    // The table takes over the manager; the local pointer is null from here on.
    table.SetCategoryMgr(std::move(manager));
    for (int i = 0; i < 10000; ++i) {
        CAddressRecord r;
        // Ids start at 1, so no record has the id 0.
        r.SetID(uint32_t(i + 1));
        r.SetLastName("Lastname" + std::to_string(i));
        r.SetFirstName("First");
        r.SetCompany("Company " + std::to_string(i % 97));
        for (int p = 0; p < 3; ++p) {
            r.SetPhoneLabel(p, p);
            // The last group always has four digits: record 0 gets 1000, record 8999 gets 9999 and
            // record 9000 starts again at 1000.
            r.SetPhone(p, "+41 31 555 " + std::to_string(1000 + i % 9000));
        }
        r.SetAddress("Street " + std::to_string(i));
        r.SetCity("Bern");
        r.SetZipCode("3000");
        // One record in five has a note, and its line break makes the codec handle a text of
        // several lines.
        r.SetNote(i % 5 ? "" : "A note of some length\nwith a second line");
        r.SetCategory(i % 16);
        r.SetDisplayPhone(1);
        table.AddAddressRecordCopy(r);
    }
}

// Builds 20,000 half-hour events, one starting each hour.
void FillEvents(CCDKDateTable& table)
{
    for (int i = 0; i < 20000; ++i) {
        CDateRecord r;
        r.SetID(uint32_t(i + 1));
        // The sum stays within a 32-bit int: the last event starts at 1700000000 + 19999 * 3600 =
        // 1771996400.
        r.SetStartTime(1700000000 + i * 3600);
        r.SetEndTime(1700001800 + i * 3600);
        r.SetDescription("Event " + std::to_string(i));
        if (i % 3 == 0) r.SetNote("Note of the event");
        r.SetAlarmOn(i % 2 == 0);
        r.SetAlarmAdvance(10);
        if (i % 4 == 0) {
            // i / 4 numbers the repeating events, so their kinds run 1 to 6 in turn: event 0 gets
            // 1, event 4 gets 2, event 20 gets 6 and event 24 gets 1 again.
            const int kind = 1 + (i / 4) % 6;
            r.SetRepeatType(kind);
            r.SetRepeatInterval(1);
            r.SetRepeatEnd(CPCustomRecord::kNoEndTime);
            // The fields from here to the month are filled for each repeating event, whichever
            // kind it has. The day stays within 1 to 28, which exist in every month.
            r.SetWeekday(i % 7);
            r.SetWeekdayMask(0x2A);
            r.SetDayOfMonth(1 + i % 28);
            r.SetMonthIndex(i % 12);
            // One and two days after the start of event 0, and the same two times for all
            // repeating events, wherever they start themselves.
            r.SetExceptions({1700086400, 1700172800});
        }
        r.SetTaskWord(i);
        table.AddDateRecordCopy(r);
    }
}

// The table is filled once before the loop, so the time is that of writing alone. Each turn writes
// over the same file; 0 means success.
void BM_AddressBookWrite(benchmark::State& state)
{
    CCDKAddrTable table;
    FillAddresses(table);
    const std::string path = g_folder + "address.dat";
    for (auto _ : state)
        if (table.WriteToFile(path) != 0) state.SkipWithError("the Address Book was not written");
}
BENCHMARK(BM_AddressBookWrite)->Unit(benchmark::kMillisecond);

// Writes its own input first, so it also works when a filter leaves out the write benchmark. Each
// turn reads into a new table, whose construction and destruction are part of the time.
void BM_AddressBookRead(benchmark::State& state)
{
    CCDKAddrTable source;
    FillAddresses(source);
    const std::string path = g_folder + "address.dat";
    if (source.WriteToFile(path) != 0) state.SkipWithError("the Address Book was not written");
    for (auto _ : state) {
        CCDKAddrTable table;
        if (table.ReadFromFile(path) != 0 || table.GetRecordCount() != 10000) state.SkipWithError("not read");
    }
}
BENCHMARK(BM_AddressBookRead)->Unit(benchmark::kMillisecond);

void BM_DatebookWrite(benchmark::State& state)
{
    CCDKDateTable table;
    FillEvents(table);
    const std::string path = g_folder + "date.dat";
    for (auto _ : state)
        if (table.WriteToFile(path, CCDKTable::kDateFileTagSequence) != 0) state.SkipWithError("not written");
}
BENCHMARK(BM_DatebookWrite)->Unit(benchmark::kMillisecond);

// Writes the file with the same tag sequence as BM_DatebookWrite, then reads it into a new table
// in each turn and checks that all 20,000 events came back.
void BM_DatebookRead(benchmark::State& state)
{
    CCDKDateTable source;
    FillEvents(source);
    const std::string path = g_folder + "date.dat";
    if (source.WriteToFile(path, CCDKTable::kDateFileTagSequence) != 0) state.SkipWithError("not written");
    for (auto _ : state) {
        CCDKDateTable table;
        if (table.ReadFromFile(path) != 0 || table.GetRecordCount() != 20000) state.SkipWithError("not read");
    }
}
BENCHMARK(BM_DatebookRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A first argument that starts with a dash is an option for the benchmark library, not a core,
    // and -1 is passed instead. It is read here because Initialize removes the options it knows
    // from argv.
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/kvdesktopXXXXXX";
    // mkdtemp puts the final name into the string itself, replacing the six X characters, so the
    // length does not change.
    if (!mkdtemp(pattern.data())) return 2;
    g_folder = pattern + "/";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // change the exit code.
    std::filesystem::remove_all(pattern, ec);
    return 0;
}
