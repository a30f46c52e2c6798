// Random bytes as a file opened as an item, the first byte picking the kind: a text note (.txt), an
// RTF note (.rtf), a comma-delimited database (.csv), a dBASE table (.dbf, its memo file after the
// first two bytes' split when they give one) or a file of the user's delimiter (.txt, the
// delimiter the next byte). Text or delimited bytes with a NUL are never shown, a made item is bound
// and read, a refused one has a reason, and reading never changes the file nor puts records into
// the filter. A table read is written back and reads again as the same captions and texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "commands/ExternalFileItems.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElemTypes.h"
#include "import_export/DbfExport.h"
#include "import_export/ImportExportHost.h"
#include "import_export/ImportExportInstall.h"

namespace {

// The delimiter dialog's answer, taken from the input.
struct CInputDelimiter final : IImportDialogs
{
    bool ChooseDelimiter(char& chosen) override
    {
        chosen = delimiter;
        return delimiter != 0;
    }
    char delimiter = ';';
};

struct CExternalFileFuzz : fuzz::CFuzzProcess
{
    CExternalFileFuzz() : fuzz::CFuzzProcess("kv_externalfile_fuzz")
    {
        fuzz::RegisterEveryKind();
        InstallImportExport();
        ImportExportHost().importDialogs.Install(&dialogs);
    }
    CInputDelimiter dialogs;
};

CExternalFileFuzz& Process()
{
    static CExternalFileFuzz process;
    return process;
}

enum Kind { kText, kRtf, kCsv, kDbf, kUserDelimited, kKinds };

std::vector<char> Bytes(char kind, const std::string& text)
{
    std::vector<char> out{kind};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// A table of NAME (C 4), BORN (D), SCORE (N 5), NOTE (M), one record kept and one deleted.
std::string DbfSeed(unsigned char version)
{
    std::string bytes(32, '\0');
    bytes[0] = char(version);
    bytes[4] = 2;
    bytes[8] = char(32 + 4 * 32 + 1);
    bytes[10] = char(1 + 4 + 8 + 5 + 10);
    auto field = [&](const char* name, char type, int length) {
        std::string descriptor(32, '\0');
        descriptor.replace(0, std::string(name).size(), name);
        descriptor[11] = type;
        descriptor[16] = char(length);
        bytes += descriptor;
    };
    field("NAME", 'C', 4);
    field("BORN", 'D', 8);
    field("SCORE", 'N', 5);
    field("NOTE", 'M', 10);
    bytes += '\r';
    bytes += " J\x84rg20070315 12.5         1";
    bytes += "*gone          1.0" + std::string(10, ' ');
    return bytes + '\x1A';
}

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    const std::string table = DbfSeed(131);
    std::string memo(512, '\0');
    memo += "memo text\r\nsecond line\x1A";
    const std::string split{char(table.size() & 0xFF), char(table.size() >> 8)};
    return {{"seed-txt", Bytes(kText, "first line\r\nsecond line\r\n")},
            {"seed-txt-utf8", Bytes(kText, "\xEF\xBB\xBF" "caf\xC3\xA9\n")},
            {"seed-rtf", Bytes(kRtf, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} end\\par}")},
            {"seed-rtf-table", Bytes(kRtf, "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row}")},
            {"seed-csv", Bytes(kCsv, "Name,Age\r\n\"Ann \"\"A\"\"\",42\r\n\"two\nlines\",7\r\n,,\r\n")},
            {"seed-dbf-memo", Bytes(kDbf, split + table + memo)},
            {"seed-dbf", Bytes(kDbf, std::string(2, '\0') + DbfSeed(3))},
            {"seed-delimited", Bytes(kUserDelimited, ";Name;City\r\n\"Ann; A\";Oslo\r\n;\r\n")}};
}

// The bound database as the grid shows it: a row of captions, then one row a record, each cell's
// shown text. Columns at the right without a caption or a text are left out: an empty last field
// is not written.
std::vector<std::vector<std::string>> Shown(CElementData* item, bool delimited)
{
    const bool table = !delimited;
    CDatabaseData* database = item->AsDatabase();
    fuzz::Check(database != nullptr);
    std::vector<std::vector<std::string>> rows(1);
    std::vector<int> cells;
    for (int row = 1;; ++row) {
        const int record = database->RecordIndexFromGridRow(row, true);
        if (record < 0)
            break;
        cells.push_back(database->GetRecordCellIndex(record));
        rows.emplace_back();
    }
    for (int c = database->GetColumnCount() - 1; c >= 0; --c) {
        CColumnData* column = database->GetColumn(c);
        std::string caption = column->GetCaption();
        // The header line is read past the blanks that start a field.
        if (delimited)
            caption.erase(0, caption.find_first_not_of(" \t"));
        rows[0].push_back(caption);
        for (size_t r = 0; r < cells.size(); ++r) {
            std::string text;
            column->GetCellDisplayText(cells[r], text, 8);
            if (!text.empty() && text.back() == '\x17')
                text.pop_back();
            // Delimited text is written as plain text a line a record: line breaks, tabs and the
            // other control characters of a cell become blanks.
            if (delimited)
                std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, ' ');
            // A table's fields are padded with blanks, so a text's trailing blanks cannot be kept.
            if (table)
                text.erase(text.find_last_not_of(' ') + 1);
            rows[r + 1].push_back(text);
        }
    }
    // A table's field names are what a table can hold: no blanks, at most 10 characters, none twice.
    if (table) {
        std::vector<std::string> storageOrder(rows[0].rbegin(), rows[0].rend());
        storageOrder = DbfFieldNames(storageOrder);
        rows[0].assign(storageOrder.rbegin(), storageOrder.rend());
    }
    while (!rows[0].empty() && std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.back().empty(); }))
        for (auto& row : rows)
            row.pop_back();
    return rows;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    static const char* const names[] = {"file.txt", "file.rtf", "file.csv", "file.dbf", "table.txt"};
    const int kind = data[0] % kKinds;
    const uint8_t* payload = data + 1;
    size_t length = size - 1;
    std::vector<char> memo;
    int type = -2;
    if (kind == kDbf) {
        if (length < 2)
            return 0;
        const size_t split = size_t(payload[0]) | size_t(payload[1]) << 8;
        payload += 2;
        length -= 2;
        if (split > 0 && split <= length) {
            memo.assign(payload + split, payload + length);
            length = split;
        }
    } else if (kind == kUserDelimited) {
        if (length < 1)
            return 0;
        Process().dialogs.delimiter = char(payload[0]);
        ++payload;
        --length;
        type = 12;
    }
    const fuzz::fs::path path = Process().folder / names[kind];
    const fuzz::fs::path memoPath = Process().folder / "file.dbt";
    fuzz::fs::remove(memoPath);
    fuzz::WriteBytes(path, payload, length);
    if (!memo.empty())
        fuzz::WriteBytes(memoPath, reinterpret_cast<const uint8_t*>(memo.data()), memo.size());
    const std::vector<char> before = fuzz::ReadBytes(path);

    std::string reason;
    std::unique_ptr<CElementData> item(MakeItemForExternalFile(path.string(), type, true, &reason));
    const bool binary = std::find(before.begin(), before.end(), '\0') != before.end();
    fuzz::Check(fuzz::ReadBytes(path) == before);
    if (!item) {
        fuzz::Check(!reason.empty());
        return 0;
    }
    fuzz::Check(!binary || kind == kRtf || kind == kDbf);
    const uint32_t state = item->GetStateWord();
    fuzz::Check((state & State::ExternalInForce) != 0 && (state & State::ExternalOpen) != 0);
    fuzz::Check((state & (State::ExternalState23 | State::ExternalState24 | State::ExternalWriteBack)) == 0);
    if (kind == kDbf || kind == kUserDelimited || kind == kCsv) {
        // A read leaves no record in the filter (the filter mode stays off).
        CDatabaseData* database = item->AsDatabase();
        fuzz::Check(!database || !database->IsFilterMarked());
        for (int r = 0; database && r < database->GetRecordCount(); ++r)
            fuzz::Check(!database->GetRecord(r) || !database->GetRecord(r)->IsFilterMarked());
    }
    if (kind == kDbf || kind == kUserDelimited) {
        const std::vector<std::vector<std::string>> shown = Shown(item.get(), kind == kUserDelimited);
        item->SetChanged(true, false);
        item->FlushExternalFile(false);
        fuzz::Check(!item->HasState(State::ExternalWriteBack));
        std::unique_ptr<CElementData> again(MakeItemForExternalFile(path.string(), type, true, &reason));
        fuzz::Check(again != nullptr);
        fuzz::Check(Shown(again.get(), kind == kUserDelimited) == shown);
    }
    return 0;
}
