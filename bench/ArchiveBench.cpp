// Writes and reads 100 MB of mixed records through the archive to memory; the read makes a new
// record for each one read.
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "platform/Guid.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 100u << 20 is 104,857,600 bytes. The writer tests the length before a record and not after it,
// so the data ends at this size or beyond it, never short.
constexpr size_t kTarget = 100u << 20;

class CBenchItem : public CObject {
    KV_DECLARE_SERIAL(CBenchItem)
public:
    void Serialize(CArchive& ar) override {
        // One method serves both directions, so the two branches must name the fields in the same
        // order.
        if (ar.IsStoring()) ar << value << name; else ar >> value >> name;
    }
    DWORD value = 0;
    std::string name;
};
KV_IMPLEMENT_SERIAL(CBenchItem, CObject, 0)

struct Record {
    GUID guid;
    DWORD modified, created, flags;
    BYTE icon;
    WORD options;
    std::string caption, folders;
    RECT rect;
    double amount;
    std::vector<int32_t> values;
};

// Each value follows from the index, the guid apart, so the mix of sizes is the same in every run.
std::vector<Record> MakeRecords() {
    std::vector<Record> records(256);
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = records[i];
        r.guid = CreateGuid();
        r.modified = 0x60000000u + static_cast<DWORD>(i);
        r.created = r.modified - 1000;
        // The product is cut to 32 bits, which spreads neighbouring indexes over the whole range:
        // 1 gives 2654435761, 2 gives 1013904226.
        r.flags = static_cast<DWORD>(i * 2654435761u);
        r.icon = static_cast<BYTE>(i);
        r.options = static_cast<WORD>(i * 31);
        r.caption = "Caption of item number " + std::to_string(i);
        // The length 10 counts both \x01 bytes: 4 + 1 + 4 + 1. Records 0, 3, 6 and so on have an
        // empty text instead.
        r.folders = i % 3 ? std::string("Work\x01Home\x01", 10) : std::string();
        // Some captions are longer than one byte can count: record 17 has 25 + 317 = 342
        // characters.
        if (i % 17 == 0) r.caption += std::string(300 + i, 'x');
        // The bottom of 70000 does not fit in 16 bits, while the other three sides stay small
        // (right is at most 200 + 255 * 5 = 1475).
        r.rect = {static_cast<LONG>(i % 50), static_cast<LONG>(i * 3), static_cast<LONG>(200 + i * 5), 70000};
        r.amount = static_cast<double>(i) * 1.25;
        // From 0 to 11 values; records 0, 12, 24 and so on write a count of 0 and nothing after
        // it.
        r.values.assign(i % 12, static_cast<int32_t>(i));
    }
    return records;
}

void WriteRecord(CArchive& ar, Record& r, CBenchItem* shared, std::vector<std::unique_ptr<CBenchItem>>& items,
                 size_t index) {
    ar << r.guid << r.modified << r.created << r.flags << r.icon << r.options;
    ar << r.caption;
    ArchiveCompactRect(ar, r.rect);
    ar << r.folders << r.amount;
    ar.WriteCount(static_cast<DWORD>(r.values.size()));
    for (int32_t v : r.values) ar << v;
    if (index % 16 == 0) {
        // A new object now and then, and references to one shared object.
        items.push_back(std::make_unique<CBenchItem>());
        items.back()->value = static_cast<DWORD>(index);
        items.back()->name = "item";
        ar.WriteObject(items.back().get());
        ar.WriteObject(shared);
    }
}

// Mirrors WriteRecord step by step. The fields carry no names, so a change to the order or type of
// one there must be made here too.
void ReadRecord(CArchive& ar, Record& r, std::vector<std::unique_ptr<CObject>>& items, size_t index) {
    ar >> r.guid >> r.modified >> r.created >> r.flags >> r.icon >> r.options;
    ar >> r.caption;
    ArchiveCompactRect(ar, r.rect);
    ar >> r.folders >> r.amount;
    DWORD count = ar.ReadCount();
    // Comes before the resize because the count is read from the data. It is widened first so that
    // the product with the 4 bytes of a value cannot wrap at 32 bits.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 4);
    r.values.resize(count);
    for (int32_t& v : r.values) ar >> v;
    if (index % 16 == 0) {
        items.emplace_back(ar.ReadObject());
        CObject* shared = ar.ReadObject();
        // Later reads answer the same shared object, so it may enter items just once or it would
        // be deleted twice. Record 0 leaves one item before this test and two after it; record 16
        // makes it three, and the test stays false. This needs items empty at record 0.
        if (items.size() == 1) items.emplace_back(shared);  // the shared one, first read here
    }
}

// Answers the number of records written.
size_t WriteAll(CMemFile& file, std::vector<Record>& records) {
    // shared and items are declared outside the archive's block so that the objects outlive it. An
    // object freed earlier could leave its address to a new one, which a later reference could be
    // confused with.
    CBenchItem shared;
    std::vector<std::unique_ptr<CBenchItem>> items;
    {
        CArchive ar(&file, CArchive::store);
        size_t i = 0;
        while (file.GetLength() < kTarget) {
            // The record wraps round after 256, but the index runs on, so record 256 is written
            // with the data of record 0 and a new object.
            WriteRecord(ar, records[i % records.size()], &shared, items, i);
            ++i;
        }
        ar.Close();
        return i;
    }
}

void BM_ArchiveWrite(benchmark::State& state) {
    auto records = MakeRecords();
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(1 << 20);
        WriteAll(file, records);
        bytes += file.GetLength();
        benchmark::DoNotOptimize(file.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ArchiveRead(benchmark::State& state) {
    auto records = MakeRecords();
    CMemFile written(1 << 20);
    // Written once, outside the timing; the count tells the reader where to stop, as the data
    // itself has no end mark.
    const size_t count = WriteAll(written, records);
    const size_t length = static_cast<size_t>(written.GetLength());
    size_t bytes = 0;
    for (auto _ : state) {
        CMemFile file(written.GetData(), length);
        CArchive ar(&file, CArchive::load);
        std::vector<std::unique_ptr<CObject>> items;
        double amount = 0;
        // Each record is read into a new one, as a reader building its items would.
        for (size_t i = 0; i < count; ++i) {
            Record r;
            ReadRecord(ar, r, items, i);
            amount += r.amount;
        }
        // Bytes left after the last record mean that reader and writer disagree about the layout.
        if (ar.GetBytesLeft() != 0) state.SkipWithError("records left over");
        bytes += length;
        benchmark::DoNotOptimize(amount);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_ArchiveWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArchiveRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
