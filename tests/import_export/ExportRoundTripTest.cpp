// Tables written by the export and read back: comma-delimited text read cell by cell by the
// office suite, and 65,535 records written as a dBASE table with memos and as comma-delimited
// text, read again by the program's own readers record by record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OfficeReadBack.h"
#include "database/DatabaseFixture.h"
#include "foundation/CalDate.h"
#include "foundation/UtilNumbers.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "import_export/DbfExport.h"
#include "import_export/FileExport.h"
#include "platform/CodePage.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"

namespace {

namespace fs = std::filesystem;
using office_read_back::ReadFile;

class ExportRoundTripTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_dir = fs::path(m_folder) / "tables";
        fs::create_directories(m_dir);
        m_previousSeparator = SetDecimalSeparatorOverride('.');
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdYes; // memo fields, overwriting
        };
    }
    void TearDown() override
    {
        SetDecimalSeparatorOverride(m_previousSeparator);
        DatabaseTest::TearDown();
    }
    // A database whose columns are made leftmost first.
    CDatabaseData* MakeDatabase(const std::vector<std::pair<int, std::string>>& columns, int records)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        EXPECT_GE(root->AppendChild(database), 0);
        for (const auto& [kind, caption] : columns)
            EXPECT_NE(database->AddColumn(kind, caption, false), nullptr);
        EXPECT_TRUE(database->AddRecords(records, false));
        return database;
    }
    // The column shown at grid column (from 1) and the cell of grid row (from 1).
    static CColumnData* Column(CDatabaseData* database, int gridColumn)
    {
        return database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
    }
    static int Cell(CDatabaseData* database, int row)
    {
        return database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true));
    }

    fs::path m_dir;
    CTestMessageHost messages;
    std::vector<std::string> shown;

private:
    char m_previousSeparator = 0;
};

// Prints each row of the office suite's flat spreadsheet as its cells, each as its value type and
// value (the number, the date, or the text), empty cells at a row's end left out.
const char kCellsScript[] = R"(import sys, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
def text(node):
    out = node.text or ''
    for child in node:
        if child.tag == X + 's': out += ' ' * int(child.get(X + 'c', '1'))
        else: out += text(child)
        out += child.tail or ''
    return out
root = ET.parse(sys.argv[1]).getroot()
for table in root.iter(T + 'table'):
    for row in table.iter(T + 'table-row'):
        cells = []
        for cell in row:
            if cell.tag not in (T + 'table-cell', T + 'covered-table-cell'): continue
            kind = cell.get(O + 'value-type', '')
            if kind == 'date': value = cell.get(O + 'date-value')
            elif kind in ('float', 'currency', 'percentage'): value = cell.get(O + 'value')
            else: value = '/'.join(text(p) for p in cell.iter(X + 'p'))
            cells += [kind + ':' + value] * min(int(cell.get(T + 'number-columns-repeated', '1')), 64)
        while cells and cells[-1] == ':': cells.pop()
        if cells: print(' | '.join(cells))
)";

// The office suite reads the comma-delimited export cell by cell: quoted commas and quotes,
// blanks for tabs and line breaks, letters of the code page, numbers with "." and dates as
// values, empty cells, and a column caption that holds a comma as one column.
TEST_F(ExportRoundTripTest, TheOfficeSuiteReadsTheCsvCellByCell)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-calc-nogui)");
    CDatabaseData* database =
        MakeDatabase({{FK_TEXT, "Name"}, {FK_NUMERIC, "Price, net"}, {FK_DATE, "Due"}, {FK_TEXT, "Note"}}, 4);
    const char* names[] = {"a,b", "say \"hi\"", "caf\xE9 \xC4rger", "tab\there"};
    const char* notes[] = {"first\rsecond", "", "  leading blanks", "5\" long"};
    const double prices[] = {2.25, -7.5, 1250, 0};
    const CCalDate dates[] = {{9, 3, 1961}, {31, 12, 2026}, {}, {29, 2, 2000}};
    for (int row = 1; row <= 4; ++row) {
        const int cell = Cell(database, row);
        Column(database, 1)->SetCellText(cell, names[row - 1]);
        Column(database, 4)->SetCellText(cell, notes[row - 1]);
        if (row != 4) {
            CCellProperty price = Column(database, 2)->GetCellConst(cell);
            price.SetNumberValue(prices[row - 1], true);
            Column(database, 2)->SetCellValue(cell, price);
        }
        if (dates[row - 1].IsValid()) {
            CCellProperty due = Column(database, 3)->GetCellConst(cell);
            due.SetDateValue(dates[row - 1], true);
            Column(database, 3)->SetCellValue(cell, due);
        }
    }
    const fs::path path = m_dir / "prices.csv";
    ASSERT_EQ(ExportDelimitedFile(*database, path.string(), ',', true), 0);

    // The suite reads the bytes in the program's code page (1 names Windows-1252, 76 UTF-8).
    fs::path given = path;
    std::string charset = "1";
    if (GetSystemCodePage() != 1252) {
        given = m_dir / "prices-utf8.csv";
        std::ofstream(given, std::ios::binary) << CodePageToUtf8(ReadFile(path));
        charset = "76";
    }
    office_read_back::COffice office(m_dir / "office");
    const auto sheets = office.Convert({given}, "fods", "fods", m_dir / "flat", "CSV:44,34," + charset + ",1,,1033");
    ASSERT_EQ(sheets.size(), 1u) << office.Log();
    int status = 0;
    const std::string cells = office_read_back::RunPython(m_dir, kCellsScript, {sheets[0].string()}, status);
    ASSERT_EQ(status, 0) << cells;
    EXPECT_EQ(cells, "string:Name | string:Price, net | string:Due | string:Note\n"
                     "string:a,b | float:2.25 | date:1961-03-09 | string:first second\n"
                     "string:say \"hi\" | float:-7.5 | date:2026-12-31\n"
                     "string:caf\xC3\xA9 \xC3\x84rger | float:1250 | : | string:  leading blanks\n"
                     "string:tab here | : | date:2000-02-29 | string:5\" long\n");
}

// The office suite reads the dBASE export and its memo file cell by cell: field names, OEM texts,
// numbers with their decimals, dates (the empty one as no value) and a memo of two paragraphs.
TEST_F(ExportRoundTripTest, TheOfficeSuiteReadsTheDbaseTableCellByCell)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-calc-nogui)");
    CDatabaseData* database =
        MakeDatabase({{FK_TEXT, "Name"}, {FK_NUMERIC, "Price"}, {FK_DATE, "Due"}, {FK_TEXT, "Notes"}}, 3);
    const char* names[] = {"caf\xE9 \xC4rger", "plain", ""};
    const char* notes[] = {"first\rsecond", "one line", ""};
    const double prices[] = {2.25, -7.5, 1250};
    const CCalDate dates[] = {{9, 3, 1961}, {}, {29, 2, 2000}};
    for (int row = 1; row <= 3; ++row) {
        const int cell = Cell(database, row);
        Column(database, 1)->SetCellText(cell, names[row - 1]);
        Column(database, 4)->SetCellText(cell, notes[row - 1]);
        CCellProperty price = Column(database, 2)->GetCellConst(cell);
        price.SetNumberValue(prices[row - 1], true);
        Column(database, 2)->SetCellValue(cell, price);
        if (dates[row - 1].IsValid()) {
            CCellProperty due = Column(database, 3)->GetCellConst(cell);
            due.SetDateValue(dates[row - 1], true);
            Column(database, 3)->SetCellValue(cell, due);
        }
    }
    const fs::path path = m_dir / "people.dbf";
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, path.string()));
    ASSERT_TRUE(fs::exists(m_dir / "people.dbt")) << "the memo file in the case of the table's extension";
    office_read_back::COffice office(m_dir / "office");
    const auto sheets = office.Convert({path}, "fods", "fods", m_dir / "flat");
    ASSERT_EQ(sheets.size(), 1u) << office.Log();
    int status = 0;
    const std::string cells = office_read_back::RunPython(m_dir, kCellsScript, {sheets[0].string()}, status);
    ASSERT_EQ(status, 0) << cells;
    // The empty date, written as blanks, the suite shows as an empty cell.
    EXPECT_EQ(cells, "string:Name,C,10 | string:Price,N,4,2 | string:Due,D | string:Notes,M\n"
                     "string:caf\xC3\xA9 \xC3\x84rger | float:2.25 | date:1961-03-09 | string:first/second\n"
                     "string:plain | float:-7.5 | : | string:one line\n"
                     ": | float:1250 | date:2000-02-29\n");
}

// 65,535 records as a dBASE table with a memo file and as comma-delimited text, read back by the
// program's readers: every record's every cell, the memo texts with their paragraphs, the dates
// and the numbers.
TEST_F(ExportRoundTripTest, SixtyFiveThousandRecordsComeBackWhole)
{
    constexpr int kRecords = 65535;
    CDatabaseData* database =
        MakeDatabase({{FK_TEXT, "Name"}, {FK_NUMERIC, "Count"}, {FK_DATE, "Due"}, {FK_TEXT, "Notes"}}, kRecords);
    const auto name = [](int r) { return "Name " + std::to_string(r) + (r % 7 ? "" : ", \"quoted\""); };
    // Four digits before the point: the import takes a column as numbers only up to 9999.99.
    const auto count = [](int r) { return double((r * 37) % 9973) + (r % 4) * 0.25; };
    const auto due = [](int r) { return CCalDate{1 + r % 28, 1 + r % 12, 1990 + r % 35}; };
    const auto notes = [](int r) {
        return r % 16 ? std::string("n") + std::to_string(r) : "First paragraph " + std::to_string(r) + "\rsecond";
    };
    CColumnData* columns[] = {Column(database, 1), Column(database, 2), Column(database, 3), Column(database, 4)};
    for (int row = 1; row <= kRecords; ++row) {
        const int cell = Cell(database, row);
        columns[0]->SetCellText(cell, name(row));
        CCellProperty number = columns[1]->GetCellConst(cell);
        number.SetNumberValue(count(row), true);
        columns[1]->SetCellValue(cell, number);
        CCellProperty date = columns[2]->GetCellConst(cell);
        date.SetDateValue(due(row), true);
        columns[2]->SetCellValue(cell, date);
        columns[3]->SetCellText(cell, notes(row));
    }

    const fs::path dbf = m_dir / "big.dbf";
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, dbf.string()));
    ASSERT_EQ(shown.size(), 1u) << "only the memo question";
    EXPECT_NE(shown[0].find("multiple paragraphs"), std::string::npos) << shown[0];
    const std::string tableBytes = ReadFile(dbf);
    const std::string memoBytes = ReadFile(m_dir / "big.dbt");
    const std::string_view memo(memoBytes);
    CDbfTable table;
    std::string error;
    ASSERT_TRUE(ParseDbfTable(tableBytes, &memo, 0, table, error)) << error;
    ASSERT_EQ(table.recordCount, std::uint32_t(kRecords));
    ASSERT_EQ(table.records.size(), size_t(kRecords));
    ASSERT_EQ(table.fields.size(), 4u);
    EXPECT_EQ(table.fields[3].type, 'M');
    int wrong = 0;
    for (int r = 0; r < kRecords && wrong < 5; ++r) {
        const std::vector<CDbfCell>& record = table.records[size_t(r)];
        const int row = r + 1;
        const bool same = record[0].text == name(row) && record[1].kind == CDbfCell::Number &&
                          record[1].number == count(row) && record[2].date == due(row) && record[3].text == notes(row);
        if (!same) {
            ++wrong;
            ADD_FAILURE() << "dBASE record " << row << ": " << record[0].text << " | " << record[1].number << " | "
                          << record[2].date.Year() << " | " << record[3].text;
        }
    }

    const fs::path csv = m_dir / "big.csv";
    ASSERT_EQ(ExportDelimitedFile(*database, csv.string(), ',', true), 0);
    const CDelimitedTable read = ParseDelimitedText(ImportedText(ReadFile(csv)), ',', true);
    EXPECT_EQ(read.names, (std::vector<std::string>{"Name", "Count", "Due", "Notes"}));
    ASSERT_EQ(read.rows.size(), size_t(kRecords));
    std::unique_ptr<CDatabaseData> imported = BuildDelimitedDatabase(read, "big", error);
    ASSERT_NE(imported, nullptr) << error;
    ASSERT_EQ(imported->GetRecordCount(), kRecords);
    EXPECT_EQ(Column(imported.get(), 2)->GetKind(), FK_NUMERIC);
    EXPECT_EQ(Column(imported.get(), 3)->GetKind(), FK_DATE);
    for (int r = 0; r < kRecords && wrong < 5; ++r) {
        const int row = r + 1;
        const int cell = Cell(imported.get(), row);
        std::string plainNotes = notes(row);
        for (char& c : plainNotes)
            c = c == '\r' ? ' ' : c;
        double number = 0;
        CCalDate date;
        const bool same = read.rows[size_t(r)].size() == 4 &&
                          Column(imported.get(), 1)->GetCellText(cell) == name(row) &&
                          Column(imported.get(), 2)->GetCellConst(cell).GetNumberValue(number) &&
                          number == count(row) && Column(imported.get(), 3)->GetCellConst(cell).GetDateValue(date) &&
                          date == due(row) && Column(imported.get(), 4)->GetCellText(cell) == plainNotes;
        if (!same) {
            ++wrong;
            ADD_FAILURE() << "CSV record " << row << ": " << testing::PrintToString(read.rows[size_t(r)]);
        }
    }
}

} // namespace
