// Word documents and Excel workbooks through the office suite's converter: files the suite writes
// in the test come in as a note and as one database a visible, non-empty sheet; exports are read
// back by the suite; a missing converter, a damaged file and a converter that hangs give the
// operation's error text, no item, and leave no conversion folder behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "OfficeReadBack.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "database/ColumnData.h"
#include "database/DatabaseFixture.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ElementsHost.h"
#include "import_export/DelimitedText.h"
#include "import_export/FileExport.h"
#include "import_export/FileImport.h"
#include "import_export/ImportExportInstall.h"
#include "import_export/OfficeConversion.h"
#include "import_export/OfficeConverter.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;
using office_read_back::ReadFile;

// Checks Word and Excel conversion in both directions, with soffice itself making the input files
// and reading the exports back. The suite shares one converter profile, while each test has its
// own private temporary folder, which must be empty again after the conversions. Messages are
// collected in a list, which serves both as the expected error text and as proof that a successful
// run stayed silent. PATH, the time limit and the temporary folder belong to the whole process, so
// TearDown sets them back. The workbook below feeds both the sheet scanner and the Excel import.
const char kWorkbook[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="shown" style:family="table"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="hidden" style:family="table"><style:table-properties table:display="false"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:table table:name="Prices &amp; Stock" table:style-name="shown"><table:table-column table:number-columns-repeated="2"/>
  <table:table-row><table:table-cell office:value-type="string"><text:p>Item</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Price</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>Pen</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2.5"><text:p>2.5</text:p></table:table-cell></table:table-row>
  <table:table-row><table:table-cell office:value-type="string"><text:p>Ink</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell></table:table-row>
 </table:table>
 <table:table table:name="Secret" table:style-name="hidden"><table:table-column/>
  <table:table-row><table:table-cell office:value-type="string"><text:p>hidden</text:p></table:table-cell></table:table-row>
 </table:table>
 <table:table table:name="Blank" table:style-name="shown"><table:table-column/><table:table-row><table:table-cell/></table:table-row></table:table>
 <table:table table:name="Last" table:style-name="shown"><table:table-column/>
  <table:table-row><table:table-cell office:value-type="string"><text:p>only</text:p></table:table-cell></table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
)";

class OfficeConversionTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // One converter profile for the whole run, outside the user's cache; its name needs escaping
        // in the profile's address.
        s_cache = fs::temp_directory_path() / ("kv office%20cache-" + std::to_string(getpid()));
        // The process id in the name keeps test processes that run side by side from sharing a
        // profile.
        fs::create_directories(s_cache);
        // Has to be set before the first conversion, since the profile folder is expected to lie
        // below this path.
        setenv("XDG_CACHE_HOME", s_cache.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code error;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not turn into an exception during teardown.
        fs::remove_all(s_cache, error);
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_dir = fs::path(m_folder) / "office";
        fs::create_directories(m_dir / "tmp");
        // The folder starts out empty and belongs to this test alone, so anything found in it
        // later was left by a conversion.
        SetPrivateTempFolder((m_dir / "tmp").string());
        // Each question is answered with Yes. A test that needs another answer replaces this
        // handler.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdYes;
        };
        const char* path = std::getenv("PATH");
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // changes the variable.
        m_path = path ? path : "";
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        // The limit is global too, and the failure test lowers it to 1.5 seconds.
        SetOfficeConversionLimit(std::chrono::seconds(60));
        SetPrivateTempFolder(std::string());
        DatabaseTest::TearDown();
    }
    // Conversion folders left in the private temporary folder.
    std::vector<std::string> LeftFolders() const
    {
        // Collects names and not just a count, so a failed check can print what was left behind.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(m_dir / "tmp"))
            left.push_back(entry.path().filename().string());
        return left;
    }
    CCollectionData* AddTopic(const std::string& caption)
    {
        // The cast is unchecked and relies on ET_TOPIC creating a CCollectionData.
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        topic->SetCaption(caption);
        EXPECT_GE(root->AppendChild(topic), 0);
        return topic;
    }
    // A file the suite writes from the source with the filter, in the test's folder.
    fs::path SuiteWritten(const std::string& name, const std::string& source, const std::string& filter,
                          const std::string& extension, const std::string& infilter = std::string())
    {
        const fs::path given = m_dir / name;
        std::ofstream(given, std::ios::binary) << source;
        // The input is made by the test's own driver for the suite and not by the importer, so a
        // mistake in the importer cannot hide in its own input.
        office_read_back::COffice office(m_dir / "writer");
        const auto written = office.Convert({given}, filter, extension, m_dir / "made", infilter);
        EXPECT_EQ(written.size(), 1u) << office.Log();
        // A failed EXPECT does not stop the test, so an empty path is returned and callers must
        // check it before use.
        return written.empty() ? fs::path() : written[0];
    }
    // Reads a cell by its place in the grid, where columns and rows count from 1. Both numbers are
    // first mapped to the stored column and record, since grid position and storage index are
    // separate things. In the workbook's first sheet, column 2 and row 2 give "2.5".
    static std::string CellText(CDatabaseData* database, int gridColumn, int row)
    {
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
        return column->GetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)));
    }

    static fs::path s_cache;
    fs::path m_dir;
    std::string m_path;
    CTestMessageHost messages;
    std::vector<std::string> shown;
};
fs::path OfficeConversionTest::s_cache;

// The sheets, their shown state and names with entities, in workbook order; broken markup does
// not stop the scan.
TEST(FlatOdsSheets, NamesAndShownStateInWorkbookOrder)
{
    // The scan reports the hidden and the blank sheet as well. Leaving them out is up to the
    // import, which is why four sheets are expected here and two databases further down.
    const std::vector<COfficeSheet> sheets = ParseFlatOdsSheets(kWorkbook);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[0].name, "Prices & Stock");
    EXPECT_TRUE(sheets[0].visible);
    EXPECT_EQ(sheets[1].name, "Secret");
    // A sheet does not carry its own visibility: Secret names the style "hidden", and that style
    // has table:display="false". The scanner has to connect the two.
    EXPECT_FALSE(sheets[1].visible);
    // Blank counts as visible although it has no content, because visibility and emptiness are
    // judged separately.
    EXPECT_TRUE(sheets[2].visible);
    EXPECT_EQ(sheets[3].name, "Last");

    // Single quotes work as well as double ones, and numeric references become UTF-8: &#233; gives
    // C3 A9 and &#x20AC; gives E2 82 AC. Elements whose names merely begin with table:table are
    // not sheets, and a name without its closing quote yields none. A stray < before a tag is
    // skipped. References to zero, to a surrogate or to an unknown entity stay in the name as
    // written.
    const struct {
        const char* xml;
        std::vector<std::string> names;
    } cases[] = {
        {"<table:table table:name='A&#233;&#x20AC;'/><table:table-row/>", {"A\xC3\xA9\xE2\x82\xAC"}},
        {"<table:table-column table:name=\"no\"/><table:tables table:name=\"no\"/>", {}},
        {"<table:table table:name=\"cut", {}},
        {"<<table:table table:name=\"x\" >", {"x"}},
        {"<table:table table:name=\"&#0;&#xD800;&bogus;\">", {"&#0;&#xD800;&bogus;"}},
    };
    for (const auto& c : cases) {
        // Adds the markup to any failure message, so the failing row can be recognized.
        SCOPED_TRACE(c.xml);
        std::vector<std::string> names;
        for (const COfficeSheet& sheet : ParseFlatOdsSheets(c.xml))
            names.push_back(sheet.name);
        EXPECT_EQ(names, c.names);
    }
}

// A document with bold words and a table comes in as one note named after the file, the bold
// kept; a workbook gives one database a visible sheet with cells, in workbook order, the first
// row a record.
TEST_F(OfficeConversionTest, WordAndExcelFilesImportThroughTheConverter)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(),
                    "soffice (libreoffice-writer-nogui, libreoffice-calc-nogui)");
    const fs::path doc = SuiteWritten(
        "Report.html",
        "<html><body><p>Quarterly <b>bold words</b> here</p><table border=\"1\"><tr><td>cell A1</td><td>cell "
        "B1</td></tr></table></body></html>",
        "doc:MS Word 97", "doc", "HTML (StarWriter)");
    ASSERT_FALSE(doc.empty());
    const fs::path xls = SuiteWritten("Book.fods", kWorkbook, "xls:MS Excel 97", "xls");
    ASSERT_FALSE(xls.empty());

    CCollectionData* target = AddTopic("In");
    CElementData* note = ImportFileAsType(target, doc.string(), FT_WORD, true);
    ASSERT_NE(note, nullptr) << (shown.empty() ? "" : shown.front());
    // A note keeps the extension in its caption, whereas the workbook's topic further down is
    // called just "Book".
    EXPECT_EQ(note->GetCaption(), "Report.doc");
    ASSERT_NE(note->AsDocument(), nullptr);
    std::string text;
    ASSERT_TRUE(note->ExportAsText(text, 0));
    // The pieces are looked for one by one, so the test does not depend on what separates the
    // table cells in the text.
    for (const char* part : {"Quarterly bold words here", "cell A1", "cell B1"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    const std::string rtf = ExportRtfText(*note);
    const size_t bold = rtf.find("bold words");
    ASSERT_NE(bold, std::string::npos) << rtf;
    // Only shows that some control word beginning with \b comes before the words, which could also
    // be \b0. The next check settles that.
    EXPECT_NE(rtf.rfind("\\b", bold), std::string::npos) << rtf;
    // The last \b0 before the words must lie before the last "\b ". With \b0 at 40 and "\b " at 52
    // the test is 40 < 53 and holds; the other way round it is 52 < 41 and fails. Without any \b0
    // the left side is 0. Without any "\b " rfind returns npos, which plus 1 wraps to 0, so the
    // check fails as it must.
    EXPECT_LT(rtf.rfind("\\b0", bold) == std::string::npos ? 0 : rtf.rfind("\\b0", bold), rtf.rfind("\\b ", bold) + 1)
        << rtf;

    // The same document as an attachment's bytes (its preview).
    std::string converted;
    ASSERT_TRUE(WordBytesAsRtf(ReadFile(doc), converted)) << (shown.empty() ? "" : shown.front());
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
    // error texts below are checked the same way.
    EXPECT_EQ(converted.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(converted.find("bold words"), std::string::npos);

    // The first row is asked about once for the workbook, as for a delimited file; No keeps it a record.
    const std::string headerQuestion = "Would you like to use the first line for the field names?";
    int answer = Msg::IdNo;
    std::vector<std::string> asked;
    // Separates the header question from other messages, so shown still proves that nothing
    // unexpected appeared. The handler reads answer by reference, so changing the variable later
    // changes the reply without installing a new handler.
    messages.showMessage = [&](const std::string& text, unsigned) {
        (text == headerQuestion ? asked : shown).push_back(text);
        return text == headerQuestion ? answer : Msg::IdYes;
    };
    CElementData* book = ImportFileAsType(target, xls.string(), FT_EXCEL, true);
    ASSERT_NE(book, nullptr) << (shown.empty() ? "" : shown.front());
    // Comparing with a list of one element proves that the question came exactly once, although
    // two sheets were imported.
    EXPECT_EQ(asked, std::vector<std::string>{headerQuestion});
    EXPECT_EQ(book->GetCaption(), "Book");
    CCollectionData* sheets = book->AsCollection();
    ASSERT_NE(sheets, nullptr);
    // The Selector lists from the highest index down: the first sheet has the highest.
    ASSERT_EQ(sheets->GetChildCount(1), 2);
    // Of the four sheets Secret is hidden and Blank has no cells, which leaves two. The first one
    // in the workbook is at index 1 and the last at index 0.
    CDatabaseData* first = sheets->GetChild(1, 1)->AsDatabase();
    CDatabaseData* last = sheets->GetChild(0, 1)->AsDatabase();
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->GetCaption(), "Prices & Stock");
    EXPECT_EQ(last->GetCaption(), "Last");
    // With the answer No the heading row counts as data: Item, Pen and Ink make three records.
    EXPECT_EQ(first->GetRecordCount(), 3);
    EXPECT_EQ(CellText(first, 1, 1), "Item");
    EXPECT_EQ(CellText(first, 2, 2), "2.5");
    EXPECT_EQ(CellText(first, 1, 3), "Ink");
    EXPECT_EQ(last->GetRecordCount(), 1);
    EXPECT_EQ(CellText(last, 1, 1), "only");
    EXPECT_TRUE(first->IsGrid());
    // The part after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(shown.empty()) << shown.front();
    // Yes: the first row names the fields of every sheet.
    answer = Msg::IdYes;
    asked.clear();
    // Imports the same file again into the same topic, which gives a second, separate topic of
    // sheets.
    CElementData* named = ImportFileAsType(target, xls.string(), FT_EXCEL, true);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(asked.size(), 1u);
    CDatabaseData* prices = named->AsCollection()->GetChild(1, 1)->AsDatabase();
    ASSERT_NE(prices, nullptr);
    // The heading row has moved into the column captions, so two records remain and row 1 is now
    // Pen.
    EXPECT_EQ(prices->GetRecordCount(), 2);
    EXPECT_EQ(prices->GetColumn(prices->ColumnIndexFromGridColumn(1))->GetCaption(), "Item");
    EXPECT_EQ(prices->GetColumn(prices->ColumnIndexFromGridColumn(2))->GetCaption(), "Price");
    EXPECT_EQ(CellText(prices, 1, 1), "Pen");
    // The private profile keeps macros off after the suite has written its settings back.
    const std::string settings = ReadFile(fs::path(OfficeProfileFolder()) / "user" / "registrymodifications.xcu");
    // Read after several conversions, so the file is in the state the suite leaves on exit and not
    // just as it was first prepared.
    EXPECT_NE(settings.find("DisableMacrosExecution\" oor:op=\"fuse\"><value>true"), std::string::npos) << settings;
    // The profile lies below the cache folder set for this suite, so the conversions did not use
    // the profile in the user's own cache.
    EXPECT_EQ(OfficeProfileFolder().rfind(s_cache.string(), 0), 0u);
    EXPECT_TRUE(LeftFolders().empty()) << LeftFolders().front();
}

// A document whose text lies outside ASCII comes in with the characters the note's code page
// has (the suite writes them as \uN with fallbacks of its own, \~ for the no-break space) and
// '?' for the others.
TEST_F(OfficeConversionTest, WordImportKeepsTheCharactersOfTheDocument)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-writer-nogui)");
    // Mixes accented letters, typographic punctuation, the euro sign and a no-break space with
    // Greek and Cyrillic letters, so it holds characters of both kinds: those the code page has
    // and those it lacks.
    const std::string words = "Caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 dash \xE2\x80\x93 bullet \xE2\x80\xA2 euro "
                              "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D nb\xC2\xA0sp \xCE\xB1\xCE\xB2 \xD0\xB6 end";
    // The meta tag tells the suite that the bytes are UTF-8. Without it the accents could be
    // misread before the import is even reached.
    const fs::path doc = SuiteWritten(
        "Accents.html", "<html><head><meta charset=\"utf-8\"></head><body><p>" + words + "</p></body></html>",
        "doc:MS Word 97", "doc", "HTML (StarWriter)");
    ASSERT_FALSE(doc.empty());
    CElementData* note = ImportFileAsType(AddTopic("In"), doc.string(), FT_WORD, true);
    ASSERT_NE(note, nullptr) << (shown.empty() ? "" : shown.front());
    std::string text;
    ASSERT_TRUE(note->ExportAsText(text, 0));
    const std::string expected = Utf8ToCodePage(words);
    EXPECT_NE(text.find(expected), std::string::npos) << CodePageToUtf8(text) << "\nexpected " << CodePageToUtf8(expected);
}

// A topic goes to Word as its summary; a database to Excel cell for cell; a note to Excel
// writes nothing.
TEST_F(OfficeConversionTest, ExportsAreReadBackByTheSuite)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(),
                    "soffice (libreoffice-writer-nogui, libreoffice-calc-nogui)");
    CCollectionData* topic = AddTopic("Plans");
    // The note's text is in its code page, so the accent is the single byte E9. The file read back
    // is UTF-8, where the same letter must show up as C3 A9.
    for (const char* words : {"first note words", "second caf\xE9 note"}) {
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption(words);
        note->SetText(words, false);
        // Inserting at 0 puts the second note before the first. The checks below search for each
        // text separately and do not depend on that order.
        ASSERT_GE(topic->InsertChild(0, note, false), 0);
    }
    const fs::path doc = m_dir / "plans.doc";
    ASSERT_TRUE(ExportWordFile(*topic, doc.string())) << (shown.empty() ? "" : shown.front());
    // The exports are opened by the test's own driver, so the result is not judged by the code
    // that produced it.
    office_read_back::COffice office(m_dir / "reader");
    const auto txt = office.Convert({doc}, "txt:Text (encoded):UTF8", "txt", m_dir / "back");
    ASSERT_EQ(txt.size(), 1u) << office.Log();
    const std::string back = office_read_back::ConvertedText(txt[0]);
    EXPECT_NE(back.find("first note words"), std::string::npos) << back;
    EXPECT_NE(back.find("second caf\xC3\xA9 note"), std::string::npos) << back;

    CDatabaseData* database = AddDatabase({"Name", "City"});
    ASSERT_TRUE(database->AddRecords(2, false));
    // The values are chosen to strain the cell format: a comma and quotes inside text, a letter
    // outside ASCII and an empty cell.
    const char* cells[2][2] = {{"Ann, A.", "K\xF6ln"}, {"say \"hi\"", ""}};
    // Grid rows and columns count from 1 and the array from 0, hence the - 1 on both indexes.
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 2; ++column)
            database->GetColumn(database->ColumnIndexFromGridColumn(column))
                ->SetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)),
                              cells[row - 1][column - 1]);
    const fs::path xls = m_dir / "people.xls";
    ASSERT_TRUE(ExportExcelFile(*database, xls.string())) << (shown.empty() ? "" : shown.front());
    // 44 and 34 are the character codes of the comma and the double quote, which fits the ','
    // passed to ParseDelimitedText below.
    const auto csv = office.Convert({xls}, "csv:Text - txt - csv (StarCalc):44,34,76", "csv", m_dir / "back");
    ASSERT_EQ(csv.size(), 1u) << office.Log();
    const CDelimitedTable table = ParseDelimitedText(ImportedText(ReadFile(csv[0])), ',', false);
    // The column names come back as a row of their own, so two records give three rows.
    ASSERT_EQ(table.rows.size(), 3u) << ReadFile(csv[0]);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"Name", "City"}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"Ann, A.", "K\xF6ln"}));
    // The second cell of this row is empty, so only the first one is required to be there.
    ASSERT_GE(table.rows[2].size(), 1u);
    EXPECT_EQ(table.rows[2][0], "say \"hi\"");

    auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
    note->SetText("not a table", false);
    ASSERT_GE(topic->InsertChild(0, note, false), 0);
    // A note has no table to write. The export returns false without creating the file, and the
    // check on shown below proves that it also stays silent.
    EXPECT_FALSE(ExportExcelFile(*note, (m_dir / "note.xls").string()));
    EXPECT_FALSE(fs::exists(m_dir / "note.xls"));
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_TRUE(LeftFolders().empty()) << LeftFolders().front();
}

// No converter, a damaged file, and a converter that hangs (stopped with the helper it started
// at the limit): the operation's text, no item, no file, no conversion folder left.
TEST_F(OfficeConversionTest, FailuresShowTheTextAndLeaveNothing)
{
    const fs::path bin = m_dir / "bin";
    fs::create_directories(bin);
    const fs::path helperPid = m_dir / "helper.pid";
    {
        // The inner block closes the stream before the script is used. Until then its text may be
        // unwritten, and Linux refuses to run a file that is still open for writing.
        std::ofstream script(bin / "soffice");
        script << "#!/bin/sh\nsleep 300 &\necho $! > '" << helperPid.string() << "'\nwait\n";
    }
    // A file created by ofstream has no execute permission, so it must be added before the script
    // can be started.
    fs::permissions(bin / "soffice", fs::perms::owner_all);
    const fs::path damaged = m_dir / "damaged.doc";
    // The explicit length keeps the zero bytes. Without it the string would end at the first of
    // them, after 8 bytes and not 11.
    std::ofstream(damaged, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x3E", 11);
    const fs::path damagedBook = m_dir / "damaged.xls";
    fs::copy_file(damaged, damagedBook);

    const std::string empty = (m_dir / "nothing").string();
    // An existing folder with nothing in it, so a search along PATH finds no soffice.
    fs::create_directories(empty);
    const struct {
        const char* name;
        std::string path; // the PATH to use; empty keeps the real one
        bool needsSuite;
    } setups[] = {
        {"no converter", empty, false},
        {"hanging converter", bin.string(), false},
        {"damaged file", std::string(), true},
    };
    for (const auto& setup : setups) {
        SCOPED_TRACE(setup.name);
        // Only the damaged-file round needs the real suite. The other two still run on a machine
        // without it, which is why this test does not require the tool as a whole.
        if (setup.needsSuite && !office_read_back::COffice::Installed())
            continue;
        // An earlier round has already changed PATH, so the saved value is set again for the round
        // that needs the real suite.
        setenv("PATH", setup.path.empty() ? m_path.c_str() : setup.path.c_str(), 1);
        SetOfficeConversionLimit(std::chrono::milliseconds(1500));
        // A new topic for each round, so the check for zero children looks only at this round's
        // imports.
        CCollectionData* target = AddTopic("In");
        const struct {
            int type;
            fs::path file;
            const char* text;
        } imports[] = {
            {FT_WORD, damaged, "Korvane was unable to import a file in MS Word format. Error description:\n"},
            {FT_EXCEL, damagedBook, "Korvane was unable to import data in MS Excel format. Error description:\n"},
        };
        for (const auto& import : imports) {
            // Cleared before each import, so a size of 1 means exactly one message for this
            // failure.
            shown.clear();
            EXPECT_EQ(ImportFileAsType(target, import.file.string(), import.type, true), nullptr);
            EXPECT_EQ(target->GetChildCount(1), 0);
            ASSERT_EQ(shown.size(), 1u);
            // Only the beginning is compared, because the description after it depends on what
            // went wrong.
            EXPECT_EQ(shown[0].rfind(import.text, 0), 0u) << shown[0];
        }
        shown.clear();
        std::string rtf;
        // The route that takes bytes instead of a path must report with the same text as the Word
        // file import, hence imports[0].
        EXPECT_FALSE(WordBytesAsRtf(ReadFile(damaged), rtf));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(imports[0].text, 0), 0u) << shown[0];
        // Exports are expected to fail only when there is no working converter. A damaged input
        // file has no bearing on them, so the round with the real suite leaves them out.
        if (!setup.needsSuite) {
            shown.clear();
            CDatabaseData* database = AddDatabase({"A"});
            EXPECT_FALSE(ExportExcelFile(*database, (m_dir / "out.xls").string()));
            EXPECT_FALSE(ExportWordFile(*target, (m_dir / "out.doc").string()));
            // One message for each of the two exports, in the order of the calls: Excel first,
            // then Word.
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0].rfind("Korvane was unable to export data into MS Excel format. Error description:\n", 0), 0u);
            EXPECT_EQ(shown[1].rfind("Korvane was unable to export data to MS Word format. Error description:\n", 0), 0u);
            // The target path must not exist either, so a failed export leaves no empty or partial
            // file.
            EXPECT_FALSE(fs::exists(m_dir / "out.xls"));
            EXPECT_FALSE(fs::exists(m_dir / "out.doc"));
        }
        EXPECT_TRUE(LeftFolders().empty()) << LeftFolders().front();
    }
    // The hanging converter's helper went with it.
    std::string pidText = ReadFile(helperPid);
    // Stops the test here if nothing was read, because std::stol throws on text without a number.
    ASSERT_FALSE(pidText.empty());
    const pid_t helper = static_cast<pid_t>(std::stol(pidText));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended process can
    // stay in the table until it is reaped, so the check is repeated every 20 milliseconds for up
    // to 10 seconds.
    while (kill(helper, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(kill(helper, 0), 0) << "the converter's helper still runs";
}

// A Word document held by an attachment item previews as the document's note: the note takes the
// file through the suite as the import does. A damaged one shows the Word import's text and the
// item stays.
TEST_F(OfficeConversionTest, AWordAttachmentPreviewsAsItsNoteThroughTheConverter)
{
    KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-writer-nogui)");
    const fs::path doc = SuiteWritten("Plan.html", "<html><body><p>Plan <i>in italics</i> today</p></body></html>",
                                      "doc:MS Word 97", "doc", "HTML (StarWriter)");
    ASSERT_FALSE(doc.empty());
    const fs::path damaged = m_dir / "Broken.doc";
    std::ofstream(damaged, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x3E", 11);
    // The fixture does not register these parts, so this test does it itself before it creates the
    // first attachment item.
    RegisterDocumentModel();
    RegisterAttachments();
    RegisterAttachmentItems();
    InstallImportExport();
    CCollectionData* target = AddTopic("Files");
    const auto attach = [&](const fs::path& path) {
        auto* item = new CAttachmentData;
        // The caption is the name without its extension, "Plan" for Plan.doc. That makes it
        // possible to tell below whether the preview keeps the item's caption or takes the file's
        // name.
        item->SetCaption(path.stem().string());
        EXPECT_TRUE(item->AttachFileFromPath(path.string()));
        EXPECT_EQ(target->InsertChild(0, item, false), 0);
        return item;
    };

    CAttachmentData* plan = attach(doc);
    // The answer is the type of element the preview will give, here a note, and it is asked before
    // any conversion is started.
    EXPECT_EQ(plan->CanPreviewAttachment(), ET_NOTE);
    CElementData* preview = plan->PreviewAttachment();
    ASSERT_NE(preview, nullptr) << (shown.empty() ? "" : shown.front());
    ASSERT_NE(preview->AsDocument(), nullptr);
    EXPECT_EQ(preview->GetCaption(), "Plan");
    std::string text;
    ASSERT_TRUE(preview->ExportAsText(text, 0));
    EXPECT_NE(text.find("Plan in italics today"), std::string::npos) << text;
    // The note stands at index 0, where the attachment item was, so the preview replaces the item
    // and does not add a second one.
    EXPECT_EQ(target->GetChild(0, 1), preview);
    EXPECT_TRUE(shown.empty()) << shown.front();

    // Inserted at 0 as well, so the broken item stands in front of the note made from the first
    // one.
    CAttachmentData* broken = attach(damaged);
    EXPECT_EQ(broken->PreviewAttachment(), nullptr);
    // Requires at least one message and checks the first, so further messages after the import
    // error are allowed.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().rfind(office_conversion::kWordImportError, 0), 0u) << shown.front();
    // The same object is still in its place, so a failed preview does not cost the user the
    // attached file.
    EXPECT_EQ(target->GetChild(0, 1), broken);
    EXPECT_TRUE(LeftFolders().empty()) << LeftFolders().front();

    // The topic leaves root while the slots are still filled. They are emptied afterwards because
    // they belong to hosts that outlive this test.
    root->RemoveChild(target, true);
    ElementsHost().selectorFiles.Uninstall();
    DocumentHost().attachments.Uninstall();
}

} // namespace
