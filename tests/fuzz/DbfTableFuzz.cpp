// Random bytes as a dBASE table and its memo file: the first two bytes say where the memo file
// starts (0: no memo file). A refused table names its reason and keeps no records; a read one
// has a cell for every field of every record it kept, and no more records than its header gives,
// and no text with a NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "import_export/DbfTable.h"

namespace {

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Table()
{
    std::string bytes(32, '\0');
    bytes[0] = char(131);
    bytes[4] = 2;
    bytes[8] = char(32 + 3 * 32 + 1);
    bytes[10] = char(1 + 4 + 8 + 10);
    auto field = [&](const char* name, char type, int length) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::string(name).size(), name);
        descriptor[11] = type;
        descriptor[16] = char(length);
        bytes += descriptor;
    };
    field("NAME", 'C', 4);
    field("BORN", 'D', 8);
    field("NOTE", 'M', 10);
    bytes += '\r';
    bytes += " J\x84rg20070315         1";
    bytes += "*gone        " + std::string(10, ' ');
    bytes += '\x1A';
    return bytes;
}

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    const std::string table = Table();
    std::string memo(512, '\0');
    memo += "memo text\r\n\x1A\x1A";
    const size_t split = table.size();
    std::string seed;
    seed += char(split & 0xFF);
    seed += char(split >> 8);
    return {{"seed-memo", Bytes(seed + table + memo)}, {"seed-plain", Bytes(std::string(2, '\0') + table)}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzz::CFuzzProcess process("kv_dbf_fuzz");
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 2)
        return 0;
    const size_t split = size_t(data[0]) | size_t(data[1]) << 8;
    const std::string_view all(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool withMemo = split > 0 && split <= all.size();
    const std::string_view bytes = withMemo ? all.substr(0, split) : all;
    const std::string_view memo = withMemo ? all.substr(split) : std::string_view();
    CDbfTable table;
    std::string error;
    if (!ParseDbfTable(bytes, withMemo ? &memo : nullptr, 437, table, error)) {
        fuzz::Check(!error.empty());
        fuzz::Check(table.records.empty());
        return 0;
    }
    fuzz::Check(table.records.size() <= table.recordCount);
    fuzz::Check(!table.fields.empty());
    for (const auto& record : table.records) {
        fuzz::Check(record.size() == table.fields.size());
        // Every text is a cell's text: no NUL, whatever field it came from.
        for (const CDbfCell& cell : record)
            fuzz::Check(cell.text.find('\0') == std::string::npos);
    }
    for (size_t k = 1; k < table.blockStarts.size(); ++k)
        fuzz::Check(table.blockStarts[k - 1] <= table.blockStarts[k]);
    return 0;
}
