/*
 * Writes a database as a dBASE table, with a memo file where one is needed. ExportedCells picks
 * the records, PlanDbfTable derives the fields from their contents, WriteDbfRecords fills a writer
 * in memory, and WriteDbfFiles puts the result on disk. WriteBoundDbfTable runs these steps for a
 * table that already exists, taking its code page and memo fields from the old header, which must
 * be read before the file is replaced.
 */
#include "import_export/DbfExport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/CalDate.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

namespace fs = std::filesystem;

// Drops spaces, cuts to ten characters and keeps the names distinct without regard to case.
// "Customer Name A" and "Customer Name B" both shorten to "CustomerNa", so the second becomes
// "Customer~1".
std::vector<std::string> DbfFieldNames(const std::vector<std::string>& captions)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < captions.size(); ++i) {
        std::string name;
        for (char c : captions[i])
            if (c != ' ')
                name += c;
        if (name.size() > 10)
            name.resize(10);
        if (name.empty())
            name = "field" + std::to_string(i);
        const auto taken = [&](const std::string& candidate) {
            return std::find_if(names.begin(), names.end(), [&](const std::string& given) {
                       return EqualsByUpperChar(given, candidate);
                   }) != names.end();
        };
        if (taken(name)) {
            const std::string base = name;
            for (unsigned n = 1;; ++n) {
                const std::string suffix = "~" + std::to_string(n);
                // The base gives way to the suffix so that the result stays within ten characters:
                // "~1" leaves eight of it, "~10" seven.
                std::string candidate = base.substr(0, std::min(base.size(), 10 - suffix.size())) + suffix;
                if (!taken(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        names.push_back(name);
    }
    return names;
}

namespace {

std::string CellDisplayText(CColumnData& column, int cell)
{
    std::string text;
    column.GetCellDisplayText(cell, text, 8);
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    return text;
}

} // namespace

// Walks the grid rows from 1 until there is no record, so the cell indexes come in grid order. One
// index serves all the columns of a record.
std::vector<int> ExportedCells(CDatabaseData& database, bool all)
{
    std::vector<int> cells;
    for (int row = 1;; ++row) {
        const int record = database.RecordIndexFromGridRow(row, all);
        if (record < 0)
            break;
        cells.push_back(database.GetRecordCellIndex(record));
    }
    return cells;
}

// Chooses type, length and decimals of each field by measuring the texts to be written. choose
// answers above 0 for a memo field, 0 for a plain one and below 0 to give up, which leaves the
// plan partly filled.
bool PlanDbfTable(CDatabaseData& database, std::vector<int> cells, unsigned oem, const MemoChoice& choose,
                  CDbfPlan& plan)
{
    plan.cells = std::move(cells);
    const int count = database.GetColumnCount();
    std::vector<std::string> captions;
    for (int i = 0; i < count; ++i)
        captions.push_back(database.GetColumn(i)->GetCaption());
    const std::vector<std::string> names = DbfFieldNames(captions);
    // The fields are laid out from the last column to the first, while the names were made
    // distinct in the columns' own order.
    for (int i = count - 1; i >= 0; --i) {
        CDbfColumn entry;
        entry.column = database.GetColumn(i);
        entry.field.name = ModelTextToDbf(names[size_t(i)], oem, false).substr(0, 10);
        const int kind = entry.column->GetKind();
        if (kind == FK_DATE) {
            entry.field.type = 'D';
            entry.field.length = 8;
            entry.date = true;
            plan.columns.push_back(std::move(entry));
            continue;
        }
        size_t longest = 0, decimals = 0;
        CMemoNeed multiline, overlong;
        const bool number = kind == FK_NUMERIC || kind == FK_CURRENCY;
        for (size_t r = 0; r < plan.cells.size(); ++r) {
            const std::string text = CellDisplayText(*entry.column, plan.cells[r]);
            // Measured after conversion, since the field length counts bytes of the table's code
            // page.
            const size_t length = ModelTextToDbf(text, oem, false).size();
            longest = std::max(longest, length);
            // Rows are counted from 1, so 0 means that none was found; the first row found is
            // kept.
            if (!multiline.row && text.find('\r') != std::string::npos)
                multiline = {"multiple paragraphs", int(r) + 1};
            if (!overlong.row && length > 255)
                overlong = {"texts longer than 255 characters", int(r) + 1};
            // Digits after the last point: "12.50" has 5 characters with the point at 2, which
            // gives 5 - 2 - 1 = 2.
            if (const size_t point = text.rfind('.'); number && point != std::string::npos)
                decimals = std::max(decimals, text.size() - point - 1);
        }
        entry.field.type = number ? 'N' : 'C';
        // The length is stored in one byte, and a column of empty texts still gets a field one
        // byte wide.
        entry.field.length = std::uint8_t(std::clamp<size_t>(longest, 1, 255));
        entry.field.decimals = std::uint8_t(std::min<size_t>(decimals, 15));
        int memo = 0;
        // Up to two questions for a column: paragraphs first, then overlong texts if the first
        // answer was 0. A text column with neither is asked about without a reason; a number
        // column is asked about overlong texts alone.
        if (!number && multiline.row)
            memo = choose(entry, multiline);
        if (memo == 0 && overlong.row)
            memo = choose(entry, overlong);
        if (memo == 0 && !number && !multiline.row && !overlong.row)
            memo = choose(entry, CMemoNeed());
        if (memo < 0)
            return false;
        if (memo > 0) {
            entry.field.type = 'M';
            // A dBASE memo field holds a block number of ten characters in the table; the text
            // itself is in the memo file.
            entry.field.length = 10;
            entry.field.decimals = 0;
            plan.anyMemo = true;
        }
        plan.columns.push_back(std::move(entry));
    }
    return true;
}

// With memos false, memo fields are written empty. changed may be null; otherwise it is reset and
// then counts values, not characters, that the code page could not hold.
CDbfWriter WriteDbfRecords(const CDbfPlan& plan, unsigned oem, bool memos, int* changed)
{
    if (changed)
        *changed = 0;
    bool lossy = false;
    const auto count = [&] {
        if (changed && lossy)
            ++*changed;
    };
    std::vector<CDbfOutField> fields;
    for (const CDbfColumn& entry : plan.columns)
        fields.push_back(entry.field);
    // The writer is told the record count in advance; the loop below adds one record for each
    // planned cell index.
    CDbfWriter writer(fields, std::uint32_t(plan.cells.size()), CCalDate::Today(), DbfLanguageDriverOf(oem));
    std::vector<std::string> texts(plan.columns.size());
    for (int cell : plan.cells) {
        for (size_t f = 0; f < plan.columns.size(); ++f) {
            const CDbfColumn& entry = plan.columns[f];
            if (entry.date) {
                CCalDate date;
                // A cell without a date is written from a default CCalDate, whatever the failed
                // call left in the variable.
                if (!entry.column->GetCellConst(cell).GetDateValue(date))
                    date = CCalDate();
                texts[f] = DbfDateText(date);
            } else if (entry.field.type == 'M') {
                texts[f] = memos ? ModelTextToDbf(entry.column->GetCellText(cell), oem, true, &lossy) : std::string();
                if (memos)
                    count();
            } else {
                // The same display text that PlanDbfTable measured, so it fits the field length.
                // Memo fields take the cell's own text instead.
                texts[f] = ModelTextToDbf(CellDisplayText(*entry.column, cell), oem, false, &lossy);
                count();
            }
        }
        writer.AddRecord(texts);
    }
    return writer;
}

std::string DescribeChangedDbfValues(int changed, unsigned oem)
{
    if (changed <= 0)
        return std::string();
    return (changed == 1 ? std::string("1 value holds") : std::to_string(changed) + " values hold") +
           " characters that the table's code page " + std::to_string(oem) +
           " does not have; they were written as \"?\".";
}

// The memo extension follows the case of the table's: "items.dbf" gives "items.dbt", while
// "items.DBF" and "items.Dbf" give "items.DBT". An extension without letters counts as upper case.
std::string DbtPathOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, so "data.d/items" gets the extension
    // appended.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".DBT";
    const std::string extension = path.substr(dot + 1);
    const bool lower = !extension.empty() && LowerAscii(extension) == extension && UpperAscii(extension) != extension;
    return path.substr(0, dot) + (lower ? ".dbt" : ".DBT");
}

bool WriteDbfFiles(const CDbfWriter& writer, const std::string& path, const std::string& memoPath, bool memos,
                   CFileException& failure)
{
    CSafeFile memoFile(memoPath);
    CSafeFile table(path);
    // Both files are created before either is written, so a failure here comes before any output.
    if ((memos && !memoFile.Create(&failure)) || !table.Create(&failure))
        return false;
    try {
        table.File().Write(writer.Table().data(), UINT(writer.Table().size()));
        if (memos) {
            const std::string memo = writer.Memo();
            memoFile.File().Write(memo.data(), UINT(memo.size()));
        }
    } catch (const CFileException& e) {
        failure = e;
        return false;
    }
    // The memo file is committed first, and the table is not committed if that fails. A write
    // error returns above, before either commit.
    return (!memos || memoFile.Commit(&failure)) && table.Commit(&failure);
}

bool WriteBoundDbfTable(CDatabaseData& database, const std::string& path, std::string& why)
{
    // The table as it is on disk tells its code page and which fields keep their texts in memos.
    std::string old;
    if (ReadRegularFile(path, old, kMaxImportFileBytes, true) != 0) {
        why = "The table cannot be read.";
        return false;
    }
    CDbfTable header;
    std::string error;
    if (!ParseDbfHeader(old, header, error)) {
        why = error;
        return false;
    }
    // Byte 29 of a dBASE header holds the language driver. When it maps to no code page, the
    // system's OEM code page is used.
    unsigned oem = DbfLanguageDriverCodePage(std::uint8_t(old[29]));
    if (oem == 0)
        oem = GetOemCodePage();
    old.clear();
    std::set<std::string> memoFields; // OEM names, as the descriptors hold them
    for (const CDbfField& field : header.fields)
        if (field.type == 'M')
            memoFields.insert(UpperAscii(field.name));
    const auto keptInMemo = [&](const CDbfColumn& entry, const CMemoNeed& need) {
        // A field stays a memo if it was one in the old table, even when its texts are now short,
        // and becomes one when its texts need it. The answer is 0 or 1, so PlanDbfTable cannot
        // give up and its result needs no test.
        return need.reason || memoFields.count(UpperAscii(entry.field.name)) ? 1 : 0;
    };
    CDbfPlan plan;
    PlanDbfTable(database, ExportedCells(database, true), oem, keptInMemo, plan);
    std::string memoPath = DbtPathOf(path);
    // A memo file already on disk keeps its name; the derived path serves when no candidate
    // exists.
    for (const std::string& candidate : DbtPathCandidates(path)) {
        std::error_code missing;
        if (fs::exists(candidate, missing)) {
            memoPath = candidate;
            break;
        }
    }
    const CDbfWriter writer = WriteDbfRecords(plan, oem, plan.anyMemo);
    CFileException failure;
    if (!WriteDbfFiles(writer, path, memoPath, plan.anyMemo, failure)) {
        why = "The table cannot be written.";
        return false;
    }
    return true;
}
