// Random bytes as what the handheld gates read: the first byte picks an old table image inside a
// data file (Address Book or Datebook), or a desktop file whose records the gates convert. An
// image is consumed whole whatever it holds; a record that converts is written back as a record
// of the handheld's own ranges.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "foundation/AppUtil.h"
#include "platform/Archive.h"
#include "sync/ABookPPGate.h"
#include "sync/CalPPGate.h"
#include "sync/PalmGate.h"

namespace {

struct CGateFuzz {
    CGateFuzz()
    {
        AssertEnabled = false; // damaged input reaches the reporting branches on purpose
        input = "/tmp/kv_gate_fuzz_" + std::to_string(getpid()) + ".in";
    }
    ~CGateFuzz() { std::remove(input.c_str()); }
    std::string input;
};

CGateFuzz& Process()
{
    static CGateFuzz process;
    return process;
}

// The length of the image at the start of the bytes: its count, then that many bytes.
size_t ImageLength(const uint8_t* data, size_t size)
{
    if (size < 2)
        return SIZE_MAX;
    const uint32_t count = uint32_t(data[0] | data[1] << 8);
    if (count != 0xFFFF)
        return count + 2;
    if (size < 6)
        return SIZE_MAX;
    return size_t(data[2] | data[3] << 8 | data[4] << 16 | uint32_t(data[5]) << 24) + 6;
}

void Image(bool datebook, const uint8_t* data, size_t size)
{
    // A marker right after the image shows where the read stopped.
    constexpr uint32_t kMarker = 0x5A6B7C8D;
    const bool whole = ImageLength(data, size) <= size;
    std::vector<uint8_t> bytes(data, data + (whole ? ImageLength(data, size) : size));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(kMarker >> (8 * i)));
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<TableLib::CBaseTable> table;
    if (datebook)
        table = std::make_unique<TableLib::CDateBkTable>();
    else
        table = std::make_unique<TableLib::CAddressTable>();
    TableLib::CBaseTable* image = table.get();
    try {
        const int result = ArchivePalmTable(&image, ar);
        fuzz::Check(result == 0 || result == 1);
        fuzz::Check(size_t(table->GetRecordCount()) * 8 <= size);
        if (result != 0)
            fuzz::Check(table->GetRecordCount() == 0);
        if (whole) {
            uint32_t marker = 0;
            ar >> marker;
            fuzz::Check(marker == kMarker);
        }
    } catch (const CException&) {
        // Only an image longer than the archive ends the read.
        fuzz::Check(!whole);
    }
}

void Put(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    fuzz::Check(out != nullptr);
    if (size)
        fuzz::Check(std::fwrite(data, 1, size, out) == size);
    std::fclose(out);
}

void DatebookRecords(const uint8_t* data, size_t size)
{
    Put(Process().input, data, size);
    TableLib::CDateBkTable table;
    if (table.OpenFrom(Process().input) != 0) {
        fuzz::Check(table.GetRecordCount() == 0);
        return;
    }
    CCalendarPPGate gate;
    TableLib::CDateBkRecord record(table);
    TableLib::CDateBkTable back;
    TableLib::CDateBkRecord sent(back);
    TableLib::CBaseIterator rows(table);
    for (int found = rows.FindFirst(record); found == 0; found = rows.FindNext(record)) {
        CTask task;
        if (gate.ReadRecord(record, task) != 0)
            continue;
        if (const CTaskRecurrence* rule = task.GetRecurrence()) {
            fuzz::Check(rule->Interval() >= 1 && rule->Interval() <= 31);
            fuzz::Check(rule->Kind() <= RK_YEARS_ON_DATE || rule->Kind() == RK_NONE);
        }
        fuzz::Check(task.GetWarningCount() <= 255);
        fuzz::Check(back.AppendBlankRecord(sent) == 0);
        fuzz::Check(gate.WriteRecord(task, sent) == 0);
        if (std::unique_ptr<TableLib::CRepeateDayInfo> info = sent.GetRepeateInfo()) {
            if (info->GetMyBrand() == 3) {
                const auto& rule = static_cast<const TableLib::CDayOfMonth&>(*info);
                fuzz::Check(rule.GetWeekNum() >= 0 && rule.GetWeekNum() <= 4);
                fuzz::Check(rule.GetWeekDay() >= 0 && rule.GetWeekDay() <= 6);
            }
            if (info->GetMyBrand() == 5) {
                const auto& rule = static_cast<const TableLib::CDateOfYear&>(*info);
                fuzz::Check(rule.GetMonthIndex() >= 0 && rule.GetMonthIndex() <= 11);
            }
        }
    }
}

void AddressRecords(const uint8_t* data, size_t size)
{
    Put(Process().input, data, size);
    TableLib::CAddressTable table;
    if (table.OpenFrom(Process().input) != 0) {
        fuzz::Check(table.GetRecordCount() == 0);
        return;
    }
    CABookPPGate gate;
    TableLib::CAddressRecord record(table);
    TableLib::CAddressTable back;
    TableLib::CAddressRecord sent(back);
    TableLib::CBaseIterator rows(table);
    for (int found = rows.FindFirst(record); found == 0; found = rows.FindNext(record)) {
        CABookRecord address;
        if (gate.ReadRecord(record, address, table) != 0)
            continue;
        fuzz::Check(address.phoneLabels.size() == 5 && address.phones.size() == 5 && address.customs.size() == 4);
        fuzz::Check(back.AppendBlankRecord(sent) == 0);
        // A display phone beyond the handheld's eight is refused by the record, nothing else.
        const int written = gate.WriteRecord(address, sent, back);
        fuzz::Check(written == 0 || address.displayPhone > 7 || address.displayPhone < 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    Process();
    if (size == 0)
        return 0;
    switch (data[0] % 4) {
    case 0: Image(false, data + 1, size - 1); break;
    case 1: Image(true, data + 1, size - 1); break;
    case 2: DatebookRecords(data + 1, size - 1); break;
    default: AddressRecords(data + 1, size - 1); break;
    }
    return 0;
}
