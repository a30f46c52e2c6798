// Random bytes as delimited text: the first byte picks the delimiter and whether the first line
// names the fields, the rest is read as a text file. Every line is a row no wider than the table,
// and the names never outnumber its columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "import_export/DelimitedText.h"

namespace {

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    return {{"seed-csv", Bytes(std::string("\x01") + "Name,Age\r\n\"Ann \"\"A\"\"\",42\r\n\"two\nlines\",7\r\n,,\r\n")},
            {"seed-tab", Bytes(std::string("\x02") + "a\t\tb\n\"q\"x\tc\n")},
            {"seed-utf8", Bytes(std::string("\x07") + "\xEF\xBB\xBF" "caf\xC3\xA9;b\r\n")}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzz::CFuzzProcess process("kv_delimited_fuzz");
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    static const char delimiters[] = {',', '\t', ' ', '.', ':', ';', '"', '\r'};
    const char delimiter = delimiters[data[0] & 7];
    const bool header = (data[0] & 8) != 0;
    const std::string text = ImportedText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    fuzz::Check(text.find('\n') == std::string::npos);
    const CDelimitedTable table = ParseDelimitedText(text, delimiter, header);
    fuzz::Check(table.names.size() <= table.width);
    fuzz::Check(header || table.names.empty());
    size_t fields = 0;
    for (const auto& row : table.rows) {
        fuzz::Check(row.size() <= table.width);
        fields += row.size();
    }
    // A field holds at least one byte of the line or ends at a delimiter: never more than the text.
    fuzz::Check(fields <= text.size() + 1);
    fuzz::Check(table.rows.size() <= text.size());
    return 0;
}
