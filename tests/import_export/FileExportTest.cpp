// The file writers of the Export command byte by byte: text with captions and note delimiters,
// delimited text with its quoting, dBASE tables with memo files read back by our reader and by
// dbfread, the questions about an existing target, refused targets, and a full disk.
#include "import_export/DbfExport.h"
#include "import_export/FileExport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <locale.h>

#include <cstdlib>

#include "commands/CommandsHost.h"
#include "commands/TestCommandSelector.h"
#include "database/DatabaseFixture.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "foundation/UtilNumbers.h"
#include "database/RecordData.h"
#include "datafiles/FileError.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/CalDate.h"
#include "import_export/DbfTable.h"
#include "platform/CodePage.h"
#include "import_export/ExportCommand.h"
#include "import_export/ImportExportHost.h"
#include "import_export/NoteStack.h"
#include "support/FileSizeLimit.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary so that CR LF pairs and control bytes reach the comparison unchanged. A file
// that cannot be opened gives an empty string, so a test for "nothing written" asks fs::exists
// instead.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stands in for the element host, so that a test can turn filter mode on without a window.
// Installing it is not enough to hide records: their filter marks decide which ones stay.
class CFilterOn : public IElementHost
{
public:
    bool IsFilterModeOn() override { return on; }
    bool on = true;
};

// Base of the export tests. The message host is scripted: both handlers append the text to shown
// and return a preset answer, so a test can check what was asked, in what order, and what came of
// it. Tests that check several exports clear shown between them.
class FileExportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The exports get a subfolder of their own, so a listing of m_dir shows nothing but what
        // the test itself put there. The full disk test counts on this.
        m_dir = fs::path(m_folder) / "out";
        fs::create_directories(m_dir);
        messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back(text);
            // A box with just an OK button can be answered in one way, so it gets IdOk whatever
            // answer holds. Boxes with a choice get answer.
            if ((style & Msg::ButtonMask) == Msg::Ok)
                return Msg::IdOk;
            return answer;
        };
        // The button labels are ignored. The tests use IdYes for Replace, IdNo for Append and
        // IdCancel for leaving the file alone.
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            shown.push_back(text);
            return buttonAnswer;
        };
    }
    CDocData* AddNote(CCollectionData* topic, const std::string& caption, const std::string& text)
    {
        auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
        note->SetCaption(caption);
        note->SetText(text, false);
        // Index 0 is the bottom: each note goes below the ones before it.
        EXPECT_GE(topic->InsertChild(0, note, false), 0);
        return note;
    }
    CCollectionData* AddTopic(const std::string& caption)
    {
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        topic->SetCaption(caption);
        // EXPECT and not ASSERT: a fatal assertion returns without a value and so compiles only in
        // functions returning void.
        EXPECT_GE(root->AppendChild(topic), 0);
        return topic;
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    int answer = Msg::IdYes;
    int buttonAnswer = Msg::IdYes; // Replace
};

// The Work topic of notes A and B written with captions, with note delimiters, and notes alone.
TEST_F(FileExportTest, TextExportLaysOutCaptionsDelimitersAndLineEnds)
{
    CCollectionData* work = AddTopic("Work");
    AddNote(work, "A", "x");
    AddNote(work, "B", "y1\ry2");
    // With flags 6 each level adds one tab, and the CR inside B starts a new line with the same
    // indent: "y1\ry2" becomes two lines, both two tabs deep. With flags 1 the captions go, and
    // each note, the last one too, is followed by an empty line and "--".
    const struct {
        const char* name;
        CElementData* item;
        uint32_t flags;
        const char* bytes;
    } cases[] = {
        {"captions", work, 6, "Work\r\n\tA\r\n\t\tx\r\n\tB\r\n\t\ty1\r\n\t\ty2\r\n"},
        {"delimited", work, 1, "x\r\n\r\n--\r\ny1\r\ny2\r\n\r\n--\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(std::string(c.name) + ".txt");
        ASSERT_EQ(ExportTextFile(*c.item, path, c.flags), 0);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
    CCollectionData* other = AddTopic("Other");
    // A text that already ends in CR gets no second line end, while "x" above had one added. An
    // empty note gives no bytes at all, not a lone CR LF.
    CDocData* endsWithCr = AddNote(other, "C", "last\r");
    CDocData* empty = AddNote(other, "E", "");
    std::string text;
    ASSERT_TRUE(endsWithCr->ExportAsText(text, 0));
    EXPECT_EQ(text, "last\r\n");
    // Emptied so that the next check sees what the empty note adds and nothing left from the note
    // before.
    text.clear();
    ASSERT_TRUE(empty->ExportAsText(text, 0));
    EXPECT_EQ(text, "");
}

// Replace empties an existing file, Append adds to its end, Cancel leaves it; a KVB file in
// capitals is first confirmed as a Korvane file.
TEST_F(FileExportTest, AnExistingTargetIsReplacedAppendedOrKept)
{
    CCollectionData* work = AddTopic("Work");
    CDocData* note = AddNote(work, "A", "new");
    // korvaneAnswer goes to the overwrite confirmation, button to the question about the existing
    // file. For the .txt names the first is never asked, so its value there has no effect.
    // questions is the number of messages expected: k.KVB passes both, n.KVB stops at the first.
    const struct {
        const char* name;
        int korvaneAnswer, button;
        int32_t code;
        const char* bytes;
        size_t questions;
    } cases[] = {
        {"r.txt", Msg::IdOk, Msg::IdYes, 0, "new\r\n", 1},
        {"a.txt", Msg::IdOk, Msg::IdNo, 0, "old\r\nnew\r\n", 1},
        {"c.txt", Msg::IdOk, Msg::IdCancel, FE_CANCELED, "old\r\n", 1},
        {"k.KVB", Msg::IdOk, Msg::IdYes, 0, "new\r\n", 2},
        {"n.KVB", Msg::IdCancel, Msg::IdYes, FE_CANCELED, "old\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        const std::string path = PathOf(c.name);
        // The temporary stream closes at the end of the statement, so the old bytes are in the
        // file before the export looks at it.
        std::ofstream(path, std::ios::binary) << "old\r\n";
        answer = c.korvaneAnswer;
        buttonAnswer = c.button;
        EXPECT_EQ(ExportTextFile(*note, path, 0), c.code);
        EXPECT_EQ(ReadAll(path), c.bytes);
        // Fatal on a mismatch, since back() on an empty vector is undefined.
        ASSERT_EQ(shown.size(), c.questions);
        // The last message tells how far the export came. A KVB name with one question was
        // cancelled at the confirmation; in the other cases the last text is the question about
        // the existing file.
        EXPECT_EQ(shown.back(), path + (std::string(c.name).find("KVB") != std::string::npos && c.questions == 1
                                            ? "\nThis Korvane file will be overwritten!\nClick OK to confirm."
                                            : "\n\nFile exists."));
    }
}

// Folders, links, devices and open data files are refused; nothing is written through them.
TEST_F(FileExportTest, UnsafeTargetsAreRefused)
{
    // The link points to this file, so its content at the end shows whether an export went through
    // the link.
    const std::string real = PathOf("real.txt");
    std::ofstream(real) << "keep";
    const std::string link = PathOf("link.txt");
    fs::create_symlink(real, link);
    CCollectionData* work = AddTopic("Work");
    CDocData* note = AddNote(work, "A", "x");
    for (const std::string& path : {m_dir.string(), link, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        shown.clear();
        EXPECT_FALSE(RefusedExportTarget(path).empty());
        EXPECT_EQ(ExportTextFile(*note, path, 0), FE_CANCELED);
        // One message means that the refusal comes instead of the question about replacing: the
        // user is not first asked and then turned down.
        ASSERT_EQ(shown.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the path.
        EXPECT_EQ(shown[0].rfind(path + "\n", 0), 0u);
    }
    EXPECT_EQ(ReadAll(real), "keep");
    // An empty result means the target is accepted. An existing ordinary file is accepted as well,
    // because replacing it is left to the user's answer.
    EXPECT_TRUE(RefusedExportTarget(PathOf("new.txt")).empty());
    EXPECT_TRUE(RefusedExportTarget(real).empty());
}

// A database as comma-delimited text: captions unquoted, a,b and 5" quoted, a tab and a line
// break made blanks; with the filter on only the records it shows, the header kept.
TEST_F(FileExportTest, DelimitedTextQuotesAndBlanksItsFields)
{
    CDatabaseData* database = AddDatabase({"Name", "Note"});
    // Fill takes the values of one column from the top, with columns counted from 1. Row 1 is thus
    // a,b and plain, and row 3 ends in an empty field, which leaves a comma at the end of its
    // line.
    Fill(database, {"a,b", "5\"", "t\tb\rc"}, 1);
    Fill(database, {"plain", "q", ""}, 2);
    const std::string path = PathOf("table.csv");
    ASSERT_EQ(ExportDelimitedFile(*database, path, ',', true), 0);
    EXPECT_EQ(ReadAll(path), "Name,Note\r\n\"a,b\",plain\r\n\"5\"\"\",q\r\nt b c,\r\n");

    CFilterOn filter;
    IElementHost* previous = ElementsHost().application.Install(&filter);
    // The mark is true for the rows the filter shows. Row 2 alone keeps it, so one record is
    // expected below the header.
    for (int row = 1; row <= 3; ++row)
        database->GetRecord(database->RecordIndexFromGridRow(row, true))->SetFilterMarkRaw(row == 2);
    std::string text;
    ASSERT_TRUE(database->ExportAsText(text, 0));
    // ExportAsText puts a tab between fields and quotes as the file writer does: 5" is enclosed in
    // quotes and its own quote is doubled.
    EXPECT_EQ(text, "Name\tNote\r\n\"5\"\"\"\tq\r\n");
    // Install returned the host that was there before. It goes back because filter is a local
    // object and ends with this function.
    ElementsHost().application.Install(previous);

    shown.clear();
    CCollectionData* topic = AddTopic("T");
    // A topic has no columns to delimit. The export must fail with a message and must not leave an
    // empty file behind.
    EXPECT_NE(ExportDelimitedFile(*topic, PathOf("topic.csv"), ',', true), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], PathOf("topic.csv") + "\rCannot export to file of this type.");
    EXPECT_FALSE(fs::exists(PathOf("topic.csv")));
}

// As unsigned values, bytes above 127 compare equal to the numbers written in a test, and a failed
// check prints numbers instead of raw characters.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Name (text) and Born (date): the header and record lengths, the year since 1900, the language
// driver, an empty date as blanks, and both records read back.
TEST_F(FileExportTest, ADbaseTableHasTheHeaderAndFieldsReadersExpect)
{
    // Made by hand and not with AddDatabase, which takes captions alone: this table needs a date
    // column next to the text column.
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(database), 0);
    // The first column made is the leftmost.
    ASSERT_NE(database->AddColumn(FK_TEXT, "Name", false), nullptr);
    ASSERT_NE(database->AddColumn(FK_DATE, "Born", false), nullptr);
    ASSERT_TRUE(database->AddRecords(2, false));
    Fill(database, {"Ann", "Bartholomew"}, 1);
    CColumnData* born = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    ASSERT_EQ(born->GetKind(), FK_DATE);
    const int first = database->GetRecordCellIndex(database->RecordIndexFromGridRow(1, true));
    CCellProperty property = born->GetCellConst(first);
    // CCalDate is given as day, month, year. The table stores the reverse order, so 9, 3, 1961
    // must come out as 19610309.
    property.SetDateValue(CCalDate{9, 3, 1961}, true);
    born->SetCellValue(first, property);

    const std::string path = PathOf("people.dbf");
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, path));
    const std::string bytes = ReadAll(path);
    // Stops here if the file is shorter than its header, since the offsets below would lie beyond
    // the end of the string and substr throws for a start past it.
    ASSERT_GE(bytes.size(), 97u);
    const CCalDate today = CCalDate::Today();
    // 3 marks a table without a memo file. After the date come the record count as four bytes, low
    // byte first, and two lengths of two bytes: the header has 32 bytes, 32 for each of two fields
    // and one end byte, 97; a record has a deletion mark, 11 for the name and 8 for the date, 20.
    EXPECT_EQ(Bytes(bytes.substr(0, 12)),
              (std::vector<unsigned char>{3, (unsigned char)(today.Year() - 1900), (unsigned char)today.Month(),
                                          (unsigned char)today.Day(), 2, 0, 0, 0, 97, 0, 1 + 11 + 8, 0}));
    EXPECT_EQ((unsigned char)bytes[29], DbfLanguageDriverOf(GetOemCodePage()));
    // The length is given because the name is padded with zero bytes, at which a plain literal
    // would end.
    EXPECT_EQ(bytes.substr(32, 11), std::string("Name\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes[43], 'C');
    // The text field is as wide as its longest value: "Bartholomew" has 11 characters. The width
    // is byte 16 of the field's 32-byte entry, the type byte 11.
    EXPECT_EQ(bytes[48], 11);
    EXPECT_EQ(bytes.substr(64, 4), std::string("Born", 4));
    EXPECT_EQ(bytes[75], 'D');
    EXPECT_EQ(bytes[80], 8);
    EXPECT_EQ(bytes[96], '\r');
    // Each record starts with a blank, meaning not deleted. "Ann" is padded to 11 and the missing
    // date is eight blanks. These 40 bytes end the file; no end mark follows.
    EXPECT_EQ(bytes.substr(97), " Ann        19610309 Bartholomew        ");

    CDbfTable table;
    std::string error;
    ASSERT_TRUE(ParseDbfTable(bytes, nullptr, 0, table, error)) << error;
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0][0].text, "Ann");
    EXPECT_EQ(table.records[0][1].date, (CCalDate{9, 3, 1961}));
    // An empty date keeps the kind Date and is told by IsValid. An empty memo field, in the memo
    // test below, reads back as Empty instead.
    EXPECT_EQ(table.records[1][1].kind, CDbfCell::Date);
    EXPECT_FALSE(table.records[1][1].date.IsValid());
}

// Characters the table's code page lacks become "?", and the export says in how many values.
TEST_F(FileExportTest, ADbaseExportCountsTheValuesItCouldNotWriteWhole)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(database), 0);
    ASSERT_NE(database->AddColumn(FK_TEXT, "Name", false), nullptr);
    ASSERT_NE(database->AddColumn(FK_TEXT, "Note", false), nullptr);
    ASSERT_TRUE(database->AddRecords(3, false));
    const unsigned oem = GetOemCodePage();
    // Characters of the program's code page that the OEM one has, and one it has not.
    const std::string kept = Utf8ToCodePage("K\xC3\xB6ln"), lost = Utf8ToCodePage("5 \xE2\x82\xAC");
    // The premises are checked before the export: the first text must convert without loss and the
    // second with loss. Otherwise the count expected below would prove nothing.
    bool lossy = false;
    ASSERT_EQ(ModelTextToDbf(kept, oem, false, &lossy).size(), 4u);
    ASSERT_FALSE(lossy);
    (void)ModelTextToDbf(lost, oem, false, &lossy);
    ASSERT_TRUE(lossy) << "code page " << oem << " has the euro sign";
    // Column 1 holds one value that loses a character and column 2 holds two, so 3 is expected.
    // Values are counted, not records: the second record has two of them.
    Fill(database, {kept, lost, "plain"}, 1);
    Fill(database, {lost, lost, kept}, 2);
    const std::string path = PathOf("lossy.dbf");
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, path));
    // The file is new, so no overwrite question precedes the message about lost characters.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], path + "\n\n" + DescribeChangedDbfValues(3, oem));
    EXPECT_EQ(DescribeChangedDbfValues(3, oem).rfind("3 values hold characters", 0), 0u) << shown[0];
    EXPECT_NE(ReadAll(path).find("5 ?"), std::string::npos);

    shown.clear();
    // Now every value fits the code page, so the second export must stay silent about losses. The
    // file exists by this time, which brings the overwrite question.
    Fill(database, {kept, "x", "y"}, 1);
    Fill(database, {"a", "b", "c"}, 2);
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, path));
    ASSERT_EQ(shown.size(), 1u); // the overwrite question alone
    EXPECT_NE(shown[0].find("already exists"), std::string::npos) << shown[0];
}

TEST(DbfFieldNamesTest, BlanksGoRepeatsGetANumberEmptyOnesTheirIndex)
{
    // Names are limited to ten characters. "Sales Total" without its blank has just ten, so a
    // repeat is cut to eight to make room for "~1". Repeats are found without regard to case but
    // keep their own spelling, as "salestot~2" shows. The empty name at index 3, counted from 0,
    // becomes "field3".
    EXPECT_EQ(DbfFieldNames({"Sales Total", "Sales Total", "A", "", "sales total", "A"}),
              (std::vector<std::string>{"SalesTotal", "SalesTot~1", "A", "field3", "salestot~2", "A~1"}));
    // Twelve equal names carry the numbering past 9, where the suffix grows to three characters.
    std::vector<std::string> many(12, "Name");
    const std::vector<std::string> names = DbfFieldNames(many);
    EXPECT_EQ(names[10], "Name~10");
    EXPECT_EQ(names[11], "Name~11");
}

// A 600-character memo takes blocks 1 and 2, the next one block 3; the memo file keeps its next
// free block (4) as four bytes; a number column gets its digits after the point as decimals.
TEST_F(FileExportTest, MemosGoToBlocksOfTheDbtFile)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(database), 0);
    ASSERT_NE(database->AddColumn(FK_TEXT, "Text", false), nullptr);
    ASSERT_NE(database->AddColumn(FK_NUMERIC, "Amount", false), nullptr);
    ASSERT_TRUE(database->AddRecords(3, false));
    // With its CR written as CR LF, this text takes 300 + 2 + 299 = 601 bytes and its end mark is
    // byte 601, counted from 0. That is more than one block of 512, hence blocks 1 and 2.
    const std::string long600 = std::string(300, 'a') + "\r" + std::string(299, 'b');
    Fill(database, {long600, "short", ""}, 1);
    CColumnData* amount = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    for (int row = 1; row <= 2; ++row) {
        const int cell = database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true));
        CCellProperty property = amount->GetCellConst(cell);
        // Row 3 gets no number, so that an empty cell is covered too. 12.34 has the most digits
        // after the point and sets the field's decimals to 2.
        property.SetNumberValue(row == 1 ? 12.34 : 5, true);
        amount->SetCellValue(cell, property);
    }
    answer = Msg::IdYes; // the memo question
    const std::string path = PathOf("memo.dbf");
    ASSERT_TRUE(ExportDatabaseAsDbf(*database, path));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Text\n\nThis field contains multiple paragraphs at record number 1.\n"
                        "Would you like to export this field as a memo field?");
    const std::string table = ReadAll(path);
    // The memo file takes the case of the table's extension, where readers look for it.
    EXPECT_FALSE(fs::exists(PathOf("memo.DBT")));
    const std::string memo = ReadAll(PathOf("memo.dbt"));
    // 131 is the 3 of a plain table with the high bit set, the sign that a memo file belongs to
    // it.
    EXPECT_EQ((unsigned char)table[0], 131);
    EXPECT_EQ(table[32 + 11], 'M');
    EXPECT_EQ(table[64 + 11], 'N');
    EXPECT_EQ(table[64 + 17], 2);
    // Block 0 is the memo file's header, and three blocks of text follow. The last one is filled
    // up to its full 512 bytes although "short" needs six.
    ASSERT_EQ(memo.size(), 4u * 512);
    // After the memos of blocks 1-2 and 3 the next free block is 4.
    EXPECT_EQ(memo.substr(0, 4), std::string("\4\0\0\0", 4));
    EXPECT_EQ(memo.substr(512, 302), std::string(300, 'a') + "\r\n");
    EXPECT_EQ(memo[512 + 601], '\x1A');
    EXPECT_EQ(memo.substr(3 * 512, 6), "short\x1A");
    // Header entry, two field entries and the end byte. The records start here, each with its
    // deletion mark; the memo field then holds no text but the block number, right-aligned in ten
    // characters.
    const size_t records = 32 * 3 + 1;
    EXPECT_EQ(table.substr(records, 1 + 10), std::string(" ") + "         1");

    CDbfTable read;
    std::string error;
    const std::string_view memoView(memo);
    ASSERT_TRUE(ParseDbfTable(table, &memoView, 0, read, error)) << error;
    ASSERT_EQ(read.records.size(), 3u);
    // The reader turns the CR LF of the memo file back into the CR of the program's own texts, so
    // the value equals what was put in.
    EXPECT_EQ(read.records[0][0].text, long600);
    EXPECT_EQ(read.records[1][0].text, "short");
    EXPECT_DOUBLE_EQ(read.records[0][1].number, 12.34);
    EXPECT_EQ(read.records[2][0].kind, CDbfCell::Empty);
    // The lower-case extension above gave ".dbt"; an upper-case one, a mixed one and none at all
    // give ".DBT". For "bare" find returns npos, so substr keeps the whole name.
    for (const char* name : {"UPPER.DBF", "Mixed.Dbf", "bare"}) {
        ASSERT_TRUE(ExportDatabaseAsDbf(*database, PathOf(name)));
        EXPECT_EQ(ReadAll(PathOf(std::string(name).substr(0, std::string(name).find('.')) + ".DBT")), memo) << name;
    }

    // dbfread reads the same table: types, memos, the header's date.
    KV_REQUIRE_TOOL(std::system("/usr/bin/python3 -c 'import dbfread' > /dev/null 2>&1") == 0, "python3-dbfread");
    const std::string script = PathOf("read.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')\n"
                             "print(t.date.year, [f.type for f in t.fields])\n"
                             "for r in t: print(repr(r['TEXT'] if 'TEXT' in r else r['Text']), r['Amount'])\n";
    const std::string output = PathOf("read.out");
    // The script's error output goes to the same file, so a Python failure is shown in full by the
    // message of the assertion.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + output + "' 2>&1").c_str()), 0)
        << ReadAll(output);
    // repr prints the memo's line end as the visible characters \r\n. The amount reads 5 and not
    // 5.0 because dbfread makes an integer of digits without a point: the value was written
    // without padding zeros. The empty record gives None twice.
    EXPECT_EQ(ReadAll(output), std::to_string(CCalDate::Today().Year()) + " ['M', 'N']\n'" + std::string(300, 'a') +
                                   "\\r\\n" + std::string(299, 'b') + "' 12.34\n'short' 5\nNone None\n");
}

// A full disk: the message, and the old table as it was.
TEST_F(FileExportTest, AFullDiskLeavesTheOldTableAndSaysSo)
{
    CDatabaseData* database = AddDatabase({"Name"});
    // 200 texts of 100 characters make 20,000 bytes of values alone, far above the limit of 4096
    // set below, so the write has to fail part of the way.
    std::vector<std::string> texts(200, std::string(100, 'z'));
    Fill(database, texts, 1);
    const std::string path = PathOf("full.dbf");
    std::ofstream(path, std::ios::binary) << "old table";
    answer = Msg::IdYes;
    {
        // The limit sits in a block of its own, so it is lifted before the checks that follow.
        CFileSizeLimit limit(4096);
        EXPECT_FALSE(ExportDatabaseAsDbf(*database, path));
    }
    EXPECT_EQ(ReadAll(path), "old table");
    // First the overwrite question, answered with Yes, then the error. The user's consent to
    // replace the table must not cost the old one when the new one fails.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("Error: The table could not be written."), std::string::npos) << shown[1];
    // No half-written helper file may be left beside the old table.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename(), "full.dbf");
}

// The export dialog and the import dialogs the command asks, answered by the test.
class CCommandAnswers : public IExportFileHost, public IImportDialogs, public IAppServicesHost
{
public:
    // Plays a user who types path and picks filter line line. What the command offered is kept in
    // offered and proposed for the test to check.
    bool ChooseExportFile(const std::string& filters, const std::string& name, std::string& chosen,
                          int& chosenLine) override
    {
        offered = filters;
        proposed = name;
        chosen = path;
        chosenLine = line;
        return true;
    }
    // A zero delimiter stands for a cancelled dialog.
    bool ChooseDelimiter(char& chosen) override
    {
        chosen = delimiter;
        return delimiter != 0;
    }
    int ChooseFromList(const std::string& caption, const std::string& message, const std::vector<std::string>& lines,
                       int) override
    {
        // Caption and message are joined with a bar, so one comparison covers both.
        listShown = caption + "|" + message;
        listLines = lines;
        return listAnswer;
    }
    bool GetKeywordSource(KeywordSource& out) override
    {
        // Without a current element there is no caption to read a keyword from, and the answer is
        // false.
        if (!CElementData::CurrentElement)
            return false;
        out.caption = CElementData::CurrentElement->GetCaption();
        return true;
    }
    std::string path, offered, proposed, listShown;
    std::vector<std::string> listLines;
    int line = 1, listAnswer = -1;
    char delimiter = ',';
};

// Adds to the file tests what the command itself needs: a selector, scripted dialogs and a current
// element. One object, answers, serves three hosts, so it must be taken out of all of them before
// the fixture goes.
class ExportCommandFilesTest : public FileExportTest
{
protected:
    void SetUp() override
    {
        FileExportTest::SetUp();
        m_previousSelector = CommandsHost().selector.Install(&m_selector);
        ImportExportHost().exportFiles.Install(&answers);
        ImportExportHost().importDialogs.Install(&answers);
        m_previousServices = FoundationHost().appServices.Install(&answers);
        // CurrentElement is static and outlives the test. It is saved here and put back in
        // TearDown, so that it does not go on pointing at an element of this test's database.
        m_previousCurrent = CElementData::CurrentElement;
    }
    void TearDown() override
    {
        CElementData::CurrentElement = m_previousCurrent;
        FoundationHost().appServices.Install(m_previousServices);
        ImportExportHost().importDialogs.Uninstall();
        ImportExportHost().exportFiles.Uninstall();
        CommandsHost().selector.Install(m_previousSelector);
        // The base class comes last, the reverse of SetUp: its parts are still there while the
        // hosts are taken out.
        FileExportTest::TearDown();
    }
    CCommandAnswers answers;

private:
    CTestCommandSelector m_selector;
    ICommandSelector* m_previousSelector = nullptr;
    IAppServicesHost* m_previousServices = nullptr;
    CElementData* m_previousCurrent = nullptr;
};

// The command by kind: the filter line gives the format and the extension a typed name lacks; a
// keyword's target is written as the list chooser's format, under the name as it stands.
TEST_F(ExportCommandFilesTest, TheFilterLineGivesTheFormatAndTheExtension)
{
    CCollectionData* topic = AddTopic("Work");
    CDocData* note = AddNote(topic, "notes", "x");
    CDatabaseData* database = AddDatabase({"Name"});
    database->SetCaption("table");
    Fill(database, {"a,b"}, 1);
    const struct {
        const char* name;
        CElementData* item;
        const char* typed;
        int line;
        const char* written;
        const char* bytes;
    } cases[] = {
        {"note as text", note, "notes", 1, "notes.txt", "x\r\n"},
        {"topic as text", topic, "work", 1, "work.txt", "Work\r\n\tnotes\r\n\t\tx\r\n"},
        {"topic note-delimited", topic, "delim", 2, "delim.txt", "x\r\n\r\n--\r\n"},
        {"database typed plain", database, "table", 3, "table.txt", "Name\r\n\"a,b\"\r\n"},
        {"database typed csv", database, "table.csv", 3, "table.csv", "Name\r\n\"a,b\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CElementData::CurrentElement = c.item;
        answers.path = PathOf(c.typed);
        answers.line = c.line;
        ASSERT_TRUE(OnUpdateExportFile());
        OnExportFile();
        EXPECT_EQ(ReadAll(PathOf(c.written)), c.bytes);
    }
    // Left over from the last case: the name proposed is the element's caption, not the
    // "table.csv" that was typed.
    EXPECT_EQ(answers.proposed, "table");

    // "EXP-FILE:" names the target; the chooser shows the whole path, no extension is added.
    const std::string target = PathOf("deep/folder/keyword-target");
    fs::create_directories(PathOf("deep/folder"));
    CDocData* keyword = AddNote(topic, "EXP-FILE:" + target, "k");
    CElementData::CurrentElement = keyword;
    // The answer is an index from 0 into the lines offered, so 0 picks "Text".
    answers.listAnswer = 0;
    OnExportFile();
    EXPECT_EQ(answers.listShown, "Export|Export to\n" + target + " as");
    EXPECT_EQ(answers.listLines, (std::vector<std::string>{"Text", "RTF", "Korvane 1.0 Stack"}));
    EXPECT_EQ(ReadAll(target), "k\r\n");
    // The list cancelled: nothing written.
    answers.listAnswer = -1;
    // The earlier export's file is removed first; otherwise its presence would hide whether the
    // cancelled one wrote something.
    fs::remove(target);
    OnExportFile();
    EXPECT_FALSE(fs::exists(target));
}

// A number cell is written with "." while the user's locale has ",".
TEST_F(ExportCommandFilesTest, NumbersTakeThePointUnderAGermanLocale)
{
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.utf8", static_cast<locale_t>(0));
    KV_REQUIRE_TOOL(german, "the de_DE.UTF-8 locale (locales)");
    // The locale was opened just to learn whether it is installed. The code under test gets it
    // through the environment.
    freelocale(german);
    // The user's locale is the one the environment names.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return std::make_pair(value != nullptr, std::string(value ? value : ""));
    };
    const auto all = saved("LC_ALL"), numeric = saved("LC_NUMERIC");
    // LC_ALL overrides LC_NUMERIC, so it has to go for the German setting to take effect.
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "de_DE.utf8", 1);
    const auto restore = [](const char* name, const std::pair<bool, std::string>& value) {
        if (value.first)
            setenv(name, value.second.c_str(), 1);
        else
            unsetenv(name);
    };
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    ASSERT_GE(root->AppendChild(database), 0);
    ASSERT_NE(database->AddColumn(FK_NUMERIC, "Amount", false), nullptr);
    ASSERT_TRUE(database->AddRecords(1, false));
    CColumnData* amount = database->GetColumn(0);
    const int cell = database->GetRecordCellIndex(0);
    CCellProperty property = amount->GetCellConst(cell);
    property.SetNumberValue(1.5, true);
    amount->SetCellValue(cell, property);
    std::string shownText;
    amount->GetCellDisplayText(cell, shownText, 8);
    // Read while the German setting is in force and compared after the environment is restored.
    // The comma here and in the displayed "1,5" proves that the locale was active; without that,
    // the point in the files would show nothing.
    const char separator = GetDecimalSeparator();
    CElementData::CurrentElement = database;
    answers.line = 3;
    answers.path = PathOf("amounts.csv");
    OnExportFile();
    answers.line = 1;
    answers.path = PathOf("amounts.dbf");
    OnExportFile();
    restore("LC_ALL", all);
    restore("LC_NUMERIC", numeric);
    EXPECT_EQ(separator, ',');
    EXPECT_EQ(shownText, "1,5");
    EXPECT_EQ(ReadAll(PathOf("amounts.csv")), "Amount\r\n1.5\r\n");
    const std::string table = ReadAll(PathOf("amounts.dbf"));
    // Header and one field entry of 32 bytes each, the end byte, the deletion mark and a field of
    // three characters, 69 in all. The number therefore starts at 66.
    ASSERT_EQ(table.size(), 32u * 2 + 1 + 1 + 3);
    EXPECT_EQ(table.substr(66), "1.5");
    EXPECT_EQ(table[32 + 17], 1);
}

// Note stacks: the header only when replacing, sizes, line ends, font codes, empty notes, the
// caption records of subtopics and a template's form caption.
TEST_F(FileExportTest, NoteStacksKeepThePreviousFormat)
{
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the F would become part of it. The literals below are split for the same reason.
    const std::string font = "\x01" "F12CB:Arial\x02";
    // A record is the width byte, the height byte, a "d", the text and a zero byte; a CR in the
    // text becomes \x01. In the third case the command from \x01 to \x02 goes, b included, and so
    // does everything from \x17 on, which leaves "ac". Sizes keep their low byte: 300 is 0x12C and
    // gives 0x2C, 257 gives 1. An empty text gives no record at all.
    const struct {
        const char* name;
        std::string text;
        int width, height;
        std::string bytes;
    } records[] = {
        {"size and line end", "Hi\rthere", 40, 15, std::string("\x28\x0F" "dHi\x01there", 11) + '\0'},
        {"bold red", font + "x", 80, 24, std::string("\x50\x18" "d\x02N\x02" "2\x02" "Bx", 10) + '\0'},
        {"other commands dropped", "a\x01" "C1:b\x02" "c\x17tail", 1, 1, std::string("\x01\x01" "dac", 5) + '\0'},
        {"empty", "", 40, 30, ""},
        {"width and height low bytes", "z", 300, 257, std::string("\x2C\x01" "dz", 4) + '\0'},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(StackRecord(r.text, r.width, r.height), r.bytes);
    }
    const std::string huge(kStackTextLimit + 10, 'h');
    // The text is cut at the limit, so the ten extra characters are gone; three bytes stand before
    // it and the zero byte after it.
    EXPECT_EQ(StackRecord(huge, 80, 24).size(), 3 + kStackTextLimit + 1);

    // T holds S (with note s) above the note N: from the bottom up, N, then the caption record of S
    // is written before the next note, here at the end after S's own records.
    CCollectionData* t = AddTopic("T");
    CDocData* n = AddNote(t, "N", "n");
    auto* s = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
    s->SetCaption("S");
    // Inserting at the child count puts S at the top, above N.
    ASSERT_GE(t->InsertChild(t->GetChildCount(), s, false), 0);
    CDocData* inS = AddNote(s, "s", "s");
    // The rectangle is 40 by 30, yet the records below expect 40 by 15: the height is halved on
    // the way into the stack.
    for (CDocData* note : {n, inS})
        note->SetRectRaw(RECT{0, 0, 40, 30});
    CDocData* form = AddNote(AddTopic("Forms"), "F", "body");
    // The attribute is added to those already set, so the note keeps the others.
    form->SetAttributesRaw(form->GetAttributes() | Attr::Template);
    form->SetRectRaw(RECT{0, 0, 40, 30});

    const std::string path = PathOf("t.zq");
    ASSERT_EQ(ExportNoteStack(*t, path), 0);
    const std::string header = std::string("NORM") + std::string(29, '\0');
    // The caption record of S has a text of its own, the caption with a CR, and a fixed size of 80
    // by 24 that no rectangle here supplies.
    const std::string records2 = StackRecord("n", 40, 15) + StackRecord("s", 40, 15) + StackRecord("S\r", 80, 24);
    EXPECT_EQ(ReadAll(path), header + records2);
    answer = Msg::IdOk;       // the Korvane file may be written
    buttonAnswer = Msg::IdNo; // Append: no header
    ASSERT_EQ(ExportNoteStack(*form, path), 0);
    // The first export's bytes stay as they were and the form's record follows them with no second
    // header. A template's caption goes in front of its text as "[FORM:F]".
    EXPECT_EQ(ReadAll(path), header + records2 + StackRecord("[FORM:F]body", 40, 15));
}

} // namespace
