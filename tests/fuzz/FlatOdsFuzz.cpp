// Random bytes as the converter's flat spreadsheet: the sheet scan ends, and every sheet it gives
// came from a table start tag of the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "import_export/OfficeConversion.h"

namespace {

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    // The first seed mixes both quote styles, character references, a self-closing table and a
    // style with display off; the second has unclosed tags, one starting inside another, and a
    // surrogate reference.
    return {{"seed-sheets",
             Bytes("<office:automatic-styles><style:style style:name=\"ta2\" style:family=\"table\">"
                   "<style:table-properties table:display=\"false\"/></style:style></office:automatic-styles>"
                   "<table:table table:name=\"A &amp; B\" table:style-name=\"ta1\"><table:table-row/></table:table>"
                   "<table:table table:name='&#x20AC;' table:style-name='ta2'/>")},
            {"seed-broken", Bytes("<<table:table table:name=\"x\" <table:table table:name=\"&#xD800;")}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzz::CFuzzProcess process("kv_flat_ods_fuzz");
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const std::vector<COfficeSheet> sheets = ParseFlatOdsSheets(xml);
    size_t starts = 0;
    // The prefix also matches "<table:table-row", so the count is an upper bound, not the number
    // of sheets: the first seed gives 3 starts for 2 tables.
    for (size_t at = xml.find("<table:table"); at != std::string::npos; at = xml.find("<table:table", at + 1))
        ++starts;
    fuzz::Check(sheets.size() <= starts);
    // Names are decoded text, so their length is held only to a loose multiple of the whole input;
    // "&#x20AC;" is 8 bytes there and 3 in UTF-8.
    for (const COfficeSheet& sheet : sheets)
        fuzz::Check(sheet.name.size() <= size * 4);
    return 0;
}
