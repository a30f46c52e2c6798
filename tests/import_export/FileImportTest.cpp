// The import of files: the file-type table and filter lists, the delimited-text line reader and
// its database, dBASE tables made byte by byte (broken ones refused whole), plain text split into
// notes, the per-type import with its undo step, and the files an item's keyword names.
#include "import_export/FileImport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ExternalRequests.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/RemoteFile.h"
#include "database/DatabaseFixture.h"
#include "database/StoredContent.h"
#include "document/DocText.h"
#include "foundation/AppServices.h"
#include "foundation/ColorUtil.h"
#include "foundation/FoundationHost.h"
#include "import_export/DbfTable.h"
#include "import_export/DelimitedText.h"
#include "commands/FileFilter.h"
#include "import_export/ImportExportHost.h"
#include "platform/CodePage.h"
#include "support/LoopbackServer.h"
#include "support/RemoteTransferTestHost.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "topics/Undo.h"

namespace {

namespace fs = std::filesystem;

// Upper and lower case count the same (".TXT"), the last point decides ("archive.tar.gz" is asked
// about ".gz"), and a point in a folder's name does not count ("/a.b/noext").
TEST(FileTypesTest, TheExtensionAfterTheLastPointDecides)
{
    const std::pair<const char*, int> cases[] = {
        {"/a/report.TXT", FT_TEXT}, {"/a/archive.tar.gz", FT_UNKNOWN}, {"/a/noext", FT_UNKNOWN},
        {"/a.b/noext", FT_UNKNOWN}, {"/a/p.JPE", FT_JPEG}, {"/a/p.wmf", FT_IMAGE}, {"/a/o.zq", FT_ZQ},
        {"/a/o.plm", FT_PLM}, {"/a/w.doc", FT_WORD}, {"/a/x.xls", FT_EXCEL}, {"/a/t.dbf", FT_DBF},
        {"/a/t.csv", FT_CSV}, {"/a/d.kvb", FT_KVB}, {"/a/r.rtf", FT_RTF}, {"/a/h.htm", FT_HTML},
        {"/a/t.asc", FT_TEXT}, {"/a/t.tab", FT_TAB_DELIMITED}, {"/a/t.tif", FT_IMAGE},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(GetFileTypeFromExtension(path), type) << path;
}

TEST(FileFilterTest, TheListsHoldTheirCodesInOrder)
{
    // Reduces a list to its type codes, so that an entry added, lost or moved shows up as a plain
    // difference of numbers.
    auto codes = [](const CaFileFilter& list) {
        std::vector<int> out;
        for (const CFileFilter& entry : list.Entries())
            out.push_back(entry.fileType);
        return out;
    };
    CaFileFilter all;
    all.AddImportFilters(0);
    EXPECT_EQ(codes(all), (std::vector<int>{0, 7, 14, 1, 2, 11, 12, 13, 15, 3, 16}));
    // Positions count from 1, as a dialog's filter lines do: the third code of the list above is
    // 14, the Word type.
    EXPECT_EQ(all.GetFileType(3), FT_WORD);
    // The two lines take 27 and 31 characters, 58 together. A bar ends each line, so the next
    // description can follow directly.
    EXPECT_EQ(all.GetFilterString().substr(0, 58), "General Text (*.txt)|*.txt|Rich Text Format (*.rtf)|*.rtf|");
    EXPECT_EQ(all.GetFilterString().substr(all.GetFilterString().size() - 14), "All files|*.*|");
    CaFileFilter images, saved, opened;
    images.AddImportFilters(22);
    EXPECT_EQ(codes(images), std::vector<int>{13});
    saved.AddSaveFilters(22);
    EXPECT_EQ(codes(saved), (std::vector<int>{9, 10}));
    opened.AddOpenFilters();
    EXPECT_EQ(codes(opened), (std::vector<int>{4, 5, 6, 0, 7, 8, 1, 2, 11, 12, 13, 16}));
    CaFileFilter three;
    three.AddSaveFilters(1);
    three.Add(FT_DBF);
    // Position 0 lies before the first line and 4 after the last of three. Both give FT_UNKNOWN,
    // so a dialog's answer needs no range check before the call.
    EXPECT_EQ(three.GetFileType(0), FT_UNKNOWN);
    EXPECT_EQ(three.GetFileType(4), FT_UNKNOWN);
    // A code that the list does not take is refused and leaves the entries as they were.
    EXPECT_FALSE(three.Add(17));
    EXPECT_EQ(three.Entries().size(), 3u);
    // A kind without save filters gives an empty list, without even a line for all files.
    CaFileFilter none;
    none.AddSaveFilters(99);
    EXPECT_TRUE(none.Entries().empty());
}

using Rows = std::vector<std::vector<std::string>>;

// The texts use "\r" as line end because the parser gets text that ImportedText has already
// converted. Names, rows and width are compared together, as a wrong split can leave one of them
// right.
TEST(DelimitedTextTest, LinesSplitByTheFieldRules)
{
    const struct {
        const char* name;
        std::string text;
        char delimiter;
        bool header;
        std::vector<std::string> names;
        Rows rows;
        // The number of fields in the longest line, header included: "a", then "b,c,d", then "e"
        // give 3. A blank line is a row without fields and does not widen the table.
        size_t width;
    } cases[] = {
        {"doubled quotes", "\"say \"\"hi\"\"\",b", ',', false, {}, {{"say \"hi\"", "b"}}, 2},
        {"text after the closing quote", "\"ab\"cd,e", ',', false, {}, {{"abcd", "e"}}, 2},
        {"empty middle field", "a,,c", ',', false, {}, {{"a", "", "c"}}, 3},
        {"trailing delimiter", "a,b,", ',', false, {}, {{"a", "b"}}, 2},
        {"header of blanks", "  Name, Age\rBob,42\r", ',', true, {"Name", "Age"}, {{"Bob", "42"}}, 2},
        {"long line adds columns", "a\rb,c,d\re", ',', false, {}, {{"a"}, {"b", "c", "d"}, {"e"}}, 3},
        {"blank line", "a\r\rb", ',', false, {}, {{"a"}, {}, {"b"}}, 1},
        {"tab after tab", "a\t\tb", '\t', false, {}, {{"a", "", "b"}}, 3},
        {"tab header keeps empty fields", "\tx\t\ty", '\t', true, {"", "x", "", "y"}, {}, 4},
        {"line break inside quotes", "\"one\rtwo\",3\r4", ',', false, {}, {{"one\rtwo", "3"}, {"4"}}, 2},
        {"semicolons", "a;\"b;c\"", ';', false, {}, {{"a", "b;c"}}, 2},
        {"nothing", "", ',', true, {}, {}, 0},
        {"quote never closed", "\"ab,c\rd", ',', false, {}, {{"ab,c\rd"}}, 1},
        {"doubled quote at the text end", "x,\"a\"\"", ',', false, {}, {{"x", "a\""}}, 2},
        {"quotes side by side", "\"\"\"\"\"\",\"\"", ',', false, {}, {{"\"\"", ""}}, 2},
    };
    // A delimiter at the line's end adds no empty field ("a,b," gives two), while one in the
    // middle does ("a,,c" gives three). A quote that is never closed takes the rest of the text,
    // line ends included, so "\"ab,c\rd" is one field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDelimitedTable table = ParseDelimitedText(c.text, c.delimiter, c.header);
        EXPECT_EQ(table.names, c.names);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.width, c.width);
    }
}

TEST(DelimitedTextTest, UnicodeAndLineEndsBecomeModelText)
{
    // The three kinds of line end each become a single "\r"; the pair "\r\n" must not turn into
    // two, or blank lines would appear between the rows.
    EXPECT_EQ(ImportedText("a\r\nb\nc\rd"), "a\rb\rc\rd");
    // The length is passed because a plain literal would end at its NUL. The NUL and the 0x17 both
    // become blanks.
    EXPECT_EQ(ImportedText(std::string("x\0y\x17z", 5)), "x y z");
    // The other control bytes stay, those beside the replaced ones too.
    EXPECT_EQ(ImportedText(std::string("\x01\x02\x03\t\x16\x17\x18\r\n\r\r\n", 12)),
              std::string("  \x03\t\x16 \x18\r\r\r"));
    // The shortest texts: a line end with nothing beside it, and then no text at all.
    EXPECT_EQ(ImportedText("\n"), "\r");
    EXPECT_EQ(ImportedText(""), "");
    // A byte-order mark, or valid multi-byte sequences: UTF-8; anything else stays as it is.
    EXPECT_EQ(ImportedText("\xEF\xBB\xBF" "caf\xC3\xA9"), Utf8ToCodePage("caf\xC3\xA9"));
    // Without a byte-order mark the valid two-byte sequence alone decides for UTF-8.
    EXPECT_EQ(ImportedText("caf\xC3\xA9"), Utf8ToCodePage("caf\xC3\xA9"));
    // A single 0xE9 starts a sequence that is not completed, so the text is no UTF-8 and the byte
    // stays as the code page's own letter.
    EXPECT_EQ(ImportedText("caf\xE9"), "caf\xE9");
}

// Long plain runs are read a word at a time: a byte to replace, a line end or a byte that marks
// UTF-8 is found wherever it lies in a word, and the bytes beside it stay.
TEST(DelimitedTextTest, MarkedBytesAreFoundAtEveryPlaceInALongText)
{
    struct Mark {
        std::string in, out;
    };
    // The NUL needs the counted constructor, since a string made from the literal "\0" would be
    // empty. 0x16 and 0x18 lie on either side of the replaced 0x17 and show that its neighbours
    // are left alone.
    const Mark marks[] = {{std::string(1, '\0'), " "}, {"\x01", " "}, {"\x02", " "}, {"\x17", " "}, {"\n", "\r"},
                          {"\r\n", "\r"},           {"\x16", "\x16"}, {"\x18", "\x18"}, {"\xE9", "\xE9"}};
    for (const Mark& mark : marks)
        for (std::size_t at = 0; at <= 24; ++at) {
            // The plain bytes around the mark number 24 in total, so the mark moves through each
            // offset of three eight-byte words and also stands right at the start and the end.
            const std::string before(at, 'a'), after(24 - at, 'b');
            EXPECT_EQ(ImportedText(before + mark.in + after), before + mark.out + after) << at;
        }
    // A multi-byte sequence past the first words still makes the text UTF-8.
    const std::string plain(21, 'x');
    // 21 plain bytes and "caf" fill offsets 0 to 23, so the two-byte sequence starts exactly at
    // offset 24, after three eight-byte words of plain text.
    EXPECT_EQ(ImportedText(plain + "caf\xC3\xA9"), Utf8ToCodePage(plain + "caf\xC3\xA9"));
}

// A delimiter is one character or one of the escapes for tab, line feed and carriage return.
// Longer texts, other escapes and the empty text are refused.
TEST(DelimitedTextTest, TheDelimiterTextsDecode)
{
    const struct {
        const char* text;
        bool ok;
        char delimiter;
    } cases[] = {{"ab", false, 0}, {"\\t", true, '\t'}, {"\\n", true, '\n'}, {"\\r", true, '\r'}, {";", true, ';'},
                 {"", false, 0}, {"\\x", false, 0}};
    for (const auto& c : cases) {
        char delimiter = 0;
        EXPECT_EQ(DecodeDelimiterText(c.text, delimiter), c.ok) << c.text;
        // The delimiter is compared for accepted texts alone; what a refused text leaves in it is
        // not fixed here.
        if (c.ok) {
            EXPECT_EQ(delimiter, c.delimiter) << c.text;
        }
    }
    // The way back, for showing a delimiter to the user: a tab becomes its escape and a printable
    // character stays as it is.
    EXPECT_EQ(EscapeDelimiter('\t'), "\\t");
    EXPECT_EQ(EscapeDelimiter(','), ",");
}

// ---- dBASE tables made byte by byte ----

struct CField {
    std::string name; // as stored, up to 11 bytes
    char type;
    // The bytes the field takes in each record. The descriptor stores this in one byte, so a field
    // holds at most 255.
    uint8_t length;
};

// Writes the lowest byte first over bytes that must already exist: the value 9 at offset 10 with
// width 2 gives 09 00. The string is not made longer, so at + width may not pass its end.
void PutLe(std::string& bytes, size_t at, uint64_t value, int width)
{
    for (int k = 0; k < width; ++k)
        bytes[at + size_t(k)] = char((value >> (8 * k)) & 0xFF);
}

// The table's bytes; each record's fields as their bytes, already padded; "*" first deletes.
std::string MakeDbf(uint8_t version, const std::vector<CField>& fields, const std::vector<std::string>& records,
                    uint8_t driver = 0)
{
    // The header is 32 bytes, followed by one 32-byte descriptor per field, the end mark 0x0D and
    // then the records without anything between them.
    std::string bytes(32, '\0');
    bytes[0] = char(version);
    bytes[1] = 107, bytes[2] = 3, bytes[3] = 15;
    // Starts at 1 for the byte in front of each record's fields, a blank or the "*" of a deleted
    // record. A single field of 4 bytes gives a record length of 5.
    uint16_t recordLength = 1;
    for (const CField& field : fields)
        recordLength = uint16_t(recordLength + field.length);
    PutLe(bytes, 4, records.size(), 4);
    // The header length is also the offset of the first record: one field gives 32 + 32 + 1 = 65,
    // with the end mark at byte 64. The broken tables below change bytes by these offsets.
    PutLe(bytes, 8, 32 + 32 * fields.size() + 1, 2);
    PutLe(bytes, 10, recordLength, 2);
    // Byte 29 names the language driver, from which the reader takes the code page of the texts; 0
    // names none.
    bytes[29] = char(driver);
    for (const CField& field : fields) {
        std::string descriptor(32, '\0');
        // Copies at most 11 bytes, the room before the type byte at offset 11. A name of eleven
        // characters fills it without a closing NUL, so a reader must stop by length too.
        std::memcpy(descriptor.data(), field.name.data(), std::min<size_t>(field.name.size(), 11));
        descriptor[11] = field.type;
        descriptor[16] = char(field.length);
        bytes += descriptor;
    }
    bytes += '\r';
    for (const std::string& record : records)
        bytes += record;
    bytes += '\x1A';
    return bytes;
}

// Cuts a longer text as well as filling a shorter one, so a field keeps exactly its width and the
// fields after it do not shift.
std::string Padded(std::string text, size_t length)
{
    text.resize(length, ' ');
    return text;
}

// A memo file holding the texts from block 1 on, each ended by 26 26.
std::string MakeDbt(const std::vector<std::string>& memos, std::vector<int>& blocks)
{
    // Block 0 is the file's own header, so the first memo lies in block 1. The block numbers are
    // handed back for the records to point to.
    std::string bytes(512, '\0');
    for (const std::string& memo : memos) {
        // Taken before the memo is added, while the size is still a whole number of blocks;
        // afterwards it would no longer give the memo's start.
        blocks.push_back(int(bytes.size() / 512));
        bytes += memo + "\x1A\x1A";
        // Rounds up to whole blocks of 512: a memo of 11 bytes with its two end bytes brings the
        // size from 512 to 525, which becomes 1024.
        bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
    }
    // The first four bytes hold the number of the next free block: two short memos make a file of
    // 1536 bytes and give 3.
    PutLe(bytes, 0, bytes.size() / 512, 4);
    return bytes;
}

// Three records with six kinds of field go through one parse: one filled, one deleted and one
// mostly blank, so both the values and the treatment of empty fields are seen.
TEST(DbfTableTest, FieldKindsAndValuesAreRead)
{
    std::vector<int> blocks;
    const std::string memo = MakeDbt({"first\r\nmemo", "second"}, blocks);
    const std::vector<CField> fields = {
        {"NAME", 'C', 10}, {"BORN", 'D', 8}, {"AMOUNT", 'N', 8}, {"SMALL", 'I', 2}, {"NOTES", 'M', 10},
        {"ELEVENCHARS", 'C', 3},
    };
    // The 'I' field is binary with the low byte first: FE FF reads as -2 and 05 00 as 5. The
    // strings with a NUL are built with their length, or they would come out short and shift the
    // fields behind them.
    const std::string table = MakeDbf(
        131, fields,
        {" " + Padded("J\x84rg", 10) + "20070315" + Padded("  12.50", 8) + "\xFE\xFF" +
             Padded(std::to_string(blocks[0]), 10) + "abc",
         "*" + Padded("gone", 10) + "        " + Padded("", 8) + std::string("\x00\x00", 2) + Padded("", 10) + "xyz",
         " " + Padded("", 10) + "        " + Padded("", 8) + std::string("\x05\x00", 2) +
             Padded(std::to_string(blocks[1]), 10) + "   "},
        0x02);
    const std::string_view memoView(memo);
    CDbfTable parsed;
    std::string error;
    ASSERT_TRUE(ParseDbfTable(table, &memoView, 0, parsed, error)) << error;
    EXPECT_EQ(parsed.oemCodePage, 850u); // the language driver's, whatever the locale
    ASSERT_EQ(parsed.fields.size(), 6u);
    // Eleven characters leave no room for a NUL in the descriptor; the name must not run on into
    // the type byte.
    EXPECT_EQ(parsed.fields[5].name, "ELEVENCHARS");
    ASSERT_EQ(parsed.records.size(), 2u); // the deleted record is left out
    const auto& first = parsed.records[0];
    // Byte 0x84 is an a umlaut in page 850. The cell holds it in the program's code page, and the
    // UTF-8 check below shows that the letter itself survived.
    EXPECT_EQ(first[0].text, ConvertCodePage("J\x84rg", 850, CP_ACP));
    EXPECT_EQ(CodePageToUtf8(first[0].text), "J\xC3\xA4rg");
    EXPECT_EQ(first[1].kind, CDbfCell::Date);
    // The file stores the date as year, month, day ("20070315"), while CCalDate takes day, month,
    // year.
    EXPECT_EQ(first[1].date.Value(), CCalDate(15, 3, 2007).Value());
    EXPECT_EQ(first[2].number, 12.5);
    EXPECT_EQ(first[3].number, -2);
    // Memo text gets the model's line ends: the file's "\r\n" arrives as "\r".
    EXPECT_EQ(first[4].text, "first\rmemo");
    // This is the table's third record; the deleted one takes no index in the result.
    const auto& second = parsed.records[1];
    EXPECT_EQ(second[0].kind, CDbfCell::Empty);
    // A blank date keeps its Date kind and holds an empty date, while a blank text or number field
    // gives an Empty cell.
    EXPECT_EQ(second[1].kind, CDbfCell::Date);
    EXPECT_TRUE(second[1].date.IsEmpty());
    EXPECT_EQ(second[2].kind, CDbfCell::Empty);
    EXPECT_EQ(second[3].number, 5);
    EXPECT_EQ(second[4].text, "second");
}

// Each case damages one thing in a table that is otherwise whole, so the reason given can come
// from that damage alone.
TEST(DbfTableTest, BrokenTablesAreRefusedWithAReason)
{
    const std::vector<CField> fields = {{"A", 'C', 4}};
    const std::string good = MakeDbf(3, fields, {" abcd", " efgh"});
    // An empty memo text stands for "no memo file" and is passed as a null pointer. After a
    // refusal the table must hold no records, not the ones read before the fault was met.
    auto refused = [](std::string bytes, const std::string& memo, const char* reason) {
        SCOPED_TRACE(reason);
        CDbfTable table;
        std::string error;
        const std::string_view memoView(memo);
        EXPECT_FALSE(ParseDbfTable(bytes, memo.empty() ? nullptr : &memoView, 437, table, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_TRUE(table.records.empty());
    };
    // 20 bytes are fewer than the 32 of the header.
    refused(good.substr(0, 20), "", "cut short");
    std::string noEnd = good;
    // Byte 64 is the end mark: 32 bytes of header and 32 of the one descriptor come before it.
    noEnd[64] = 'X';
    refused(noEnd, "", "no end mark");
    std::string wrongLength = good;
    // The field needs a record length of 1 + 4 = 5, which 9 contradicts.
    PutLe(wrongLength, 10, 9, 2);
    refused(wrongLength, "", "record length");
    std::string hugeCount = good;
    // The largest count four bytes can hold. Count times record length passes 32 bits here, so the
    // comparison with the file's size has to be made in a wider type.
    PutLe(hugeCount, 4, 0xFFFFFFFFu, 4);
    refused(hugeCount, "", "past the end of the file");
    std::string longHeader = good;
    // The header claims 60000 bytes, far more than the whole file has.
    PutLe(longHeader, 8, 60000, 2);
    refused(longHeader, "", "header length");
    refused(MakeDbf(3, {{"BIG", 'I', 8}}, {" 12345678"}), "", "at most 4");
    std::vector<int> blocks;
    const std::string memo = MakeDbt({"x"}, blocks);
    // The memo file has two blocks, its header and one memo, so block 99 lies outside it.
    refused(MakeDbf(131, {{"M", 'M', 10}}, {" " + Padded("99", 10)}), memo, "past the end of the memo file");
    refused(MakeDbf(131, {{"M", 'M', 10}}, {" " + Padded("36028797018963968", 10)}), memo, "memo");
}

// A number field that holds no number is read as a text field's text: its code page converted, its
// NUL and other low control bytes blanks.
TEST(DbfTableTest, ANumberFieldThatIsNoNumberReadsAsText)
{
    // The caller's code page is 0 here, so the conversion has to take page 850 from the table's
    // driver byte 0x02.
    CDbfTable table;
    std::string error;
    ASSERT_TRUE(ParseDbfTable(MakeDbf(3, {{"N", 'N', 8}}, {" ***     ", std::string(" 1\0\1x\x84   ", 9)}, 0x02),
                              nullptr, 0, table, error))
        << error;
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[0][0].kind, CDbfCell::Text);
    EXPECT_EQ(table.records[0][0].text, "***");
    EXPECT_EQ(table.records[1][0].kind, CDbfCell::Text);
    // The NUL and the 0x01 each become one blank, which makes the two between "1" and "x". The
    // three blanks at the field's end are dropped.
    EXPECT_EQ(table.records[1][0].text, "1  x" + ConvertCodePage("\x84", 850, CP_ACP));
}

TEST(DbfTableTest, AMemoWithoutItsEndByteRunsToTheEndOfTheFile)
{
    // One header block and then ten bytes of text, so the file's size is no multiple of 512 and
    // the search for the end byte has to stop at the end of the file.
    std::string memo(512, '\0');
    memo += "open ended";
    const std::string_view view(memo);
    CDbfTable table;
    std::string error;
    ASSERT_TRUE(ParseDbfTable(MakeDbf(131, {{"M", 'M', 10}}, {" " + Padded("1", 10)}), &view, 437, table, error));
    EXPECT_EQ(table.records[0][0].text, "open ended");
}

// A table of 7999 records stays whole, and one more starts a second block: 8000 gives 7999 and 1,
// 16000 gives 7999, 7999 and 2. blockStarts holds the index of each block's first record.
TEST(DbfTableTest, TablesOf8000RecordsOrMoreAreCutInto7999)
{
    for (const auto& [count, blocks] : std::vector<std::pair<int, std::vector<size_t>>>{
             {7999, {0}}, {8000, {0, 7999}}, {16000, {0, 7999, 15998}}}) {
        std::vector<std::string> records(size_t(count), " ab");
        CDbfTable table;
        std::string error;
        ASSERT_TRUE(ParseDbfTable(MakeDbf(3, {{"A", 'C', 2}}, records), nullptr, 437, table, error));
        EXPECT_EQ(table.blockStarts, blocks) << count;
        EXPECT_EQ(table.records.size(), size_t(count));
    }
}

TEST(DbfTableTest, TheVersionByteSaysWhereTheMemosAre)
{
    // Versions 131, 139 and 245 all carry memos, but 131 alone has them in the .dbt layout that is
    // read here. A version byte that is not known is kept apart from one without memos, since such
    // a table is refused.
    const std::pair<int, DbfMemos> cases[] = {
        {3, DbfMemos::None},          {48, DbfMemos::None},        {131, DbfMemos::DbtFile},
        {139, DbfMemos::OtherFormat}, {245, DbfMemos::OtherFormat}, {0x42, DbfMemos::UnknownVersion},
        {0, DbfMemos::UnknownVersion},
    };
    for (const auto& [version, memos] : cases)
        EXPECT_EQ(DbfMemoKindOfVersion(uint8_t(version)), memos) << version;
}

TEST(DbfTableTest, TheOemPageFollowsTheCodePage)
{
    // For code page 1252 the locale decides between 437 (United States) and 850 (Germany).
    EXPECT_EQ(OemCodePageFor(1252, "en_US.UTF-8"), 437u);
    EXPECT_EQ(OemCodePageFor(1252, "de_DE.UTF-8"), 850u);
    EXPECT_EQ(OemCodePageFor(1250, "pl_PL"), 852u);
    EXPECT_EQ(OemCodePageFor(1251, "ru_RU"), 866u);
    EXPECT_EQ(OemCodePageFor(1253, "el_GR"), 737u);
    EXPECT_EQ(DbfLanguageDriverCodePage(0x65), 866u);
    // 0 as the answer means that the driver byte names no page, so another source has to supply
    // one.
    EXPECT_EQ(DbfLanguageDriverCodePage(0), 0u);
}

TEST(DbfTableTest, ArabicOemTextReadsThroughTheProgramsOwnPage720)
{
    EXPECT_EQ(OemCodePageFor(1256, "ar_EG"), 720u);
    // Conversions through page 720 must work wherever the tests run, so the page may not depend on
    // what the system's converter offers.
    EXPECT_TRUE(IsCodePageSupported(720));
    // Alef, beh, the box corner, e acute and a byte the page leaves undefined.
    const std::string oem = "ab\x9F\xA0\xC9\x82\x80";
    // The byte that the page leaves undefined, 0x80, comes out as the character of the same number
    // and is not dropped.
    EXPECT_EQ(CodePageToUtf8(oem, 720), "ab\u0627\u0628\u2554\u00E9\u0080");
    // The first four bytes are "ab", alef and beh; the Windows page 1256 holds the two letters at
    // C7 and C8.
    EXPECT_EQ(ConvertCodePage(oem.substr(0, 4), 720, 1256), "ab\xC7\xC8");
    bool lossy = false;
    // The way back gives the bytes of the text above. The flag starts as false and must stay so,
    // since all three characters have a place in page 720.
    EXPECT_EQ(ConvertCodePage("\xC7\xC8\xE9", 1256, 720, &lossy), "\x9F\xA0\x82");
    EXPECT_FALSE(lossy);
    // Page 720 has no euro sign: a question mark takes its place, and the flag reports the loss.
    EXPECT_EQ(Utf8ToCodePage("\u20AC", 720, &lossy), "?");
    EXPECT_TRUE(lossy);
}

// ---- Imports into a topic ----

class CImportDialogsAnswers : public IImportDialogs
{
public:
    // Plays the file dialog from the fields a test has set. "Advanced..." goes before a remote
    // file, and a remote file before the local paths; with none of them set it acts as Cancel.
    bool ChooseImportFiles(const std::string& filters, std::vector<std::string>& paths, int& line,
                           CRemoteFile& record) override
    {
        shownFilters = filters;
        // On the way in, "line" tells whether the dialog may show "Advanced..."; it is read before
        // an answer is written over it.
        advancedOffered = line == kImportFilesOffered;
        if (pressAdvanced && advancedOffered) {
            // The button returns false just as Cancel does, and the value in "line" is what tells
            // the two apart.
            line = kImportFilesAdvanced;
            return false;
        }
        // A remote choice fills the record and leaves the paths empty. m_bConfirmed marks the
        // record as accepted in the dialog.
        if (remote) {
            record = *remote;
            record.m_bConfirmed = 1;
            line = chosenLine;
            return true;
        }
        // No paths set means that the user cancelled; "line" then keeps the value it came with.
        if (chosen.empty())
            return false;
        paths = chosen;
        line = chosenLine;
        return true;
    }
    // A delimiter of 0 plays Cancel. The calls are counted, so a test can tell a cancelled
    // question from one that was not asked.
    bool ChooseDelimiter(char& chosenDelimiter) override
    {
        ++delimiterAsked;
        if (!delimiter)
            return false;
        chosenDelimiter = delimiter;
        return true;
    }
    // Keeps the question's text and answers with listAnswer, an index from 0; the default of -1
    // plays Cancel.
    int ChooseFromList(const std::string&, const std::string& message, const std::vector<std::string>&, int) override
    {
        listAsked.push_back(message);
        return listAnswer;
    }
    bool ChooseFilesInFolders(std::vector<std::string>& paths) override
    {
        ++folderDialogs;
        if (!folderDialogOk)
            return false;
        paths = inFolders;
        return true;
    }
    std::vector<std::string> chosen;
    bool pressAdvanced = false;
    bool advancedOffered = false;
    std::vector<std::string> inFolders;
    bool folderDialogOk = true;
    int folderDialogs = 0;
    // Not owned: the record a test points to must outlive the import that reads it.
    const CRemoteFile* remote = nullptr;
    // The filter line picked in the dialog, counted from 1: in the list for kind 0, 1 is General
    // Text, 4 Database, 5 Comma Delimited and 11 All files.
    int chosenLine = 0;
    std::string shownFilters;
    char delimiter = 0;
    int delimiterAsked = 0;
    std::vector<std::string> listAsked;
    int listAnswer = -1;
};

// Gives the current item's caption as the source of keywords, so a test names files by making an
// item with the right caption current. Without a current item there is no source.
class CKeywordItem : public IAppServicesHost
{
public:
    bool GetKeywordSource(KeywordSource& out) override
    {
        if (!CElementData::CurrentElement)
            return false;
        out.caption = CElementData::CurrentElement->GetCaption();
        return true;
    }
};

// Gives the import tests an input folder, scripted answers for the dialogs and a record of the
// messages shown. A test sets the answers first, runs the import and then looks at "shown" and the
// topic.
class FileImportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_dir = fs::path(m_folder) / "in";
        fs::create_directories(m_dir);
        ImportExportHost().importDialogs.Install(&dialogs);
        // Yes/No boxes get the test's answer and other boxes get OK. The text is recorded in
        // either case, so a test can count the messages and check their order.
        messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back(text);
            return (style & Msg::ButtonMask) == Msg::YesNo ? answer : Msg::IdOk;
        };
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            shown.push_back(text);
            return buttonAnswer;
        };
    }
    void TearDown() override
    {
        // Taken out before the base class is torn down, while the dialogs member that the host
        // points to still exists.
        ImportExportHost().importDialogs.Uninstall();
        DatabaseTest::TearDown();
    }
    // Binary mode keeps line ends and control bytes as given. The stream is a temporary that
    // closes at the end of its statement, so the bytes are in the file before the path is
    // returned. An existing file of that name is replaced.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Cell(CDatabaseData* database, int row, int column)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (!database->ResolveGridCell(row, column, false, owner, cell))
            return "<none>";
        std::string text;
        owner->GetCellDisplayText(cell, text, 8);
        return text;
    }
    static std::string Caption(CDatabaseData* database, int column)
    {
        // A grid column is a position on the screen and is first turned into the database's own
        // column index.
        return database->GetColumn(database->ColumnIndexFromGridColumn(column))->GetCaption();
    }
    static std::string TextOf(CElementData* item)
    {
        std::string text = item->AsDocument()->GetTextRef();
        // A note's text can end with the byte 0x17, which is no part of what was imported; one
        // such byte is removed before comparing.
        if (!text.empty() && text.back() == '\x17')
            text.pop_back();
        return text;
    }

    fs::path m_dir;
    CImportDialogsAnswers dialogs;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    // No is the default, so the question about field names leaves a file's first line as a record
    // unless a test sets Yes.
    int answer = Msg::IdNo;
    int buttonAnswer = Msg::IdOk;
};

TEST_F(FileImportTest, ACsvFileBecomesADatabaseBelowTheCurrentItem)
{
    // The current note gets index 0 and "top" index 1. The topic lists from the highest index
    // down, so the new item has to land at 0 to appear right below the note.
    CCollectionData* note = NewTopic("current");
    root->AppendChild(note);
    root->AppendChild(NewTopic("top"));
    note->MakeCurrent(false, false, 0);
    answer = Msg::IdYes;
    // The quoted name holds the delimiter and doubled quotes and must come out as one cell: Bo,
    // "B".
    const std::string path = Write("people.csv", "Name,Born,Age\r\nAnn,3/15/2007,42\r\n\"Bo, \"\"B\"\"\",1/2/2001,7\r\n");
    CElementData* item = ImportFileAsType(root, path, FT_CSV, true);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Would you like to use the first line for the field names?");
    EXPECT_EQ(root->IndexOf(item, 1), 0); // at the current child's index: shown directly below it
    CDatabaseData* database = item->AsDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetCaption(), "people.csv");
    // Two records from three lines, as the first line went into the column names.
    EXPECT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(Caption(database, 1), "Name");
    EXPECT_EQ(Caption(database, 3), "Age");
    EXPECT_EQ(Cell(database, 1, 1), "Ann");
    EXPECT_EQ(Cell(database, 2, 1), "Bo, \"B\"");
    // The column kinds follow from the values: a column of dates becomes a date column and one of
    // numbers a numeric column.
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(2))->GetKind(), FK_DATE);
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(3))->GetKind(), FK_NUMERIC);
    EXPECT_EQ(Cell(database, 2, 3), "7");
}

// The cells an import stores, column kinds included, as the import stored them before it was made
// faster: the digest was taken from that import of the same file.
TEST_F(FileImportTest, ACsvImportStoresTheCellsItAlwaysStored)
{
    // Dates; numbers; numbers with an empty cell; a date that is no date; a number that is no
    // number; text; amounts and percents; a sign alone; a long text.
    std::string csv;
    // Columns 4, 5 and 8 each hold one value that breaks their kind, at i = 30, 17 and 39. The
    // month and day formulas stay within 1 to 12 and 1 to 28, so the first column has valid dates
    // throughout.
    for (int i = 0; i < 40; ++i) {
        csv += std::to_string(i % 12 + 1) + "/" + std::to_string(i % 28 + 1) + "/2007,";
        csv += std::to_string(i * 7) + "." + std::to_string(i % 10) + ",";
        csv += (i % 9 == 4 ? std::string() : std::to_string(i)) + ",";
        csv += (i == 30 ? std::string("13/45/2007") : "2/" + std::to_string(i % 27 + 1) + "/1999") + ",";
        csv += (i == 17 ? std::string("12x") : std::to_string(1000 - i)) + ",";
        csv += "\"Name " + std::to_string(i) + ", \"\"" + std::to_string(i % 3) + "\"\"\",";
        csv += (i % 2 ? "$" + std::to_string(i) : std::to_string(i) + "%") + ",";
        csv += (i == 39 ? std::string("-") : std::to_string(-i)) + ",";
        csv += std::string(std::size_t(20 + i), char('a' + i % 26)) + "\r\n";
    }
    const std::string path = Write("kinds.csv", csv);
    bool header = false;
    char delimiter = ',';
    // The header flag is false, so the first line is a record and the count is 40. The database
    // belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CDatabaseData> database(ReadDelimitedFile(path, false, header, false, delimiter, false));
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->GetRecordCount(), 40);
    std::vector<int> kinds;
    for (int c = 1; c <= database->GetColumnCount(); ++c)
        kinds.push_back(database->GetColumn(database->ColumnIndexFromGridColumn(c))->GetKind());
    // One value that does not fit turns a whole column into text, while empty cells do not: the
    // third column has some and stays numeric.
    EXPECT_EQ(kinds, (std::vector<int>{FK_DATE, FK_NUMERIC, FK_NUMERIC, FK_TEXT, FK_TEXT, FK_TEXT, FK_TEXT, FK_TEXT,
                                       FK_TEXT}));
    const std::vector<BYTE> bytes = StoredContent(*database);
    // A 64-bit FNV-1a hash: each byte is mixed in by xor before the multiplication, which wraps
    // around at 64 bits. It depends on the order of the bytes as well as on their values.
    std::uint64_t digest = 14695981039346656037ull;
    for (const BYTE b : bytes)
        digest = (digest ^ b) * 1099511628211ull;
    // The size is compared apart from the digest, which tells bytes gained or lost from bytes that
    // merely changed.
    EXPECT_EQ(bytes.size(), 10981u);
    EXPECT_EQ(digest, 14800212620805722269ull);
}

// A database holds 65,535 records: a longer file gives its first 65,535 lines and says how many
// were left out; a file of exactly that many says nothing.
TEST_F(FileImportTest, ACsvPastTheRecordCapKeepsItsFirstLinesAndSaysHowManyWereLeftOut)
{
    struct Case {
        int lines;
        const char* message;
    };
    // The first case is exactly at the cap; the second is 100000 - 65535 = 34465 lines past it,
    // the number the message must give.
    const Case cases[] = {
        {65535, nullptr},
        {100000, "A database holds at most 65535 records: the first 65535 lines were imported and 34465 lines were "
                 "left out."},
    };
    for (const Case& c : cases) {
        std::string csv;
        // Counting starts at 1 so that record n holds "r" and n: the last record kept must read
        // "r65535".
        for (int i = 1; i <= c.lines; ++i)
            csv += "r" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
        const std::string path = Write("long.csv", csv);
        shown.clear();
        CElementData* item = ImportFileAsType(root, path, FT_CSV, true);
        ASSERT_NE(item, nullptr) << c.lines;
        CDatabaseData* database = item->AsDatabase();
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(database->GetRecordCount(), 65535) << c.lines;
        EXPECT_EQ(Cell(database, 1, 1), "r1");
        EXPECT_EQ(Cell(database, 65535, 1), "r65535");
        ASSERT_EQ(shown.size(), c.message ? 2u : 1u) << c.lines; // the header question first
        if (c.message) {
            // The message names the file first, with a blank line between the path and the text.
            EXPECT_EQ(shown[1], path + "\n\n" + c.message);
        }
    }
}

TEST_F(FileImportTest, TheDelimiterDialogChoosesAndItsCancelImportsNothing)
{
    const std::string path = Write("semi.txt", "a;b\rc;d");
    // The dialog's delimiter is still 0, which plays Cancel: the question was asked once, and
    // neither an item nor a child was made.
    EXPECT_EQ(ImportFileAsType(root, path, FT_DELIMITED, true), nullptr);
    EXPECT_EQ(dialogs.delimiterAsked, 1);
    EXPECT_EQ(root->GetChildCount(1), 0);
    dialogs.delimiter = ';';
    CElementData* item = ImportFileAsType(root, path, FT_DELIMITED, true);
    ASSERT_NE(item, nullptr);
    // Both lines are records because the default answer to the header question is No, so the "d"
    // of the second line lies in row 2, column 2.
    EXPECT_EQ(Cell(item->AsDatabase(), 2, 2), "d");
    EXPECT_EQ(Caption(item->AsDatabase(), 1), ""); // no header row
}

TEST_F(FileImportTest, ALongTextBecomesATopicOfNotesInFileOrder)
{
    std::string text;
    // The lines are numbered, so a part lost, repeated or put in the wrong order would show in the
    // comparison below.
    for (int line = 0; text.size() < 2500000; ++line)
        text += "line " + std::to_string(line) + std::string(90, 'x') + "\n";
    // Cuts to exactly 2,500,000 bytes, as a rule in the middle of a line, so the file does not end
    // with a line end.
    text.resize(2500000);
    const std::string path = Write("long.txt", text);
    CElementData* item = ImportFileAsType(root, path, FT_TEXT, true);
    ASSERT_NE(item, nullptr);
    CCollectionData* topic = item->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetCaption(), "long.txt");
    ASSERT_EQ(topic->GetChildCount(1), 3);
    // The topic lists from the highest index down: the file's start is at the top.
    std::string joined;
    for (int i = 2; i >= 0; --i) {
        const std::string part = TextOf(topic->GetChild(i, 1));
        EXPECT_LE(part.size(), kMaxNoteText);
        // A file is split at a line end that neither note keeps, so one "\r" is put back after
        // each part.
        joined += part + "\r";
    }
    EXPECT_EQ(joined.substr(0, 20), "line 0" + std::string(14, 'x'));
    std::string expected = ImportedText(text);
    // The loop adds a "\r" after the last part too, so the comparison covers the length of the
    // expected text and leaves that extra one out.
    EXPECT_EQ(joined.substr(0, expected.size()), expected);
}

TEST_F(FileImportTest, RtfLongerThanANoteGoesOnInFurtherNotesInFileOrder)
{
    std::string body;
    // Each line gives 99 letters and a paragraph end, so 15000 of them come to 1,500,000
    // characters before START and END are counted.
    for (int line = 0; line < 15000; ++line)
        body += std::string(99, char('a' + line % 26)) + "\\par\n";
    const std::string path = Write("long.rtf", "{\\rtf1\\ansi START " + body + " END}");
    std::unique_ptr<CElementData> item(ReadRtfFileAsNotes(path, true));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetCaption(), "long.rtf");
    CCollectionData* topic = item->AsCollection();
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->GetChildCount(1), 2);
    // The top line (the highest index) holds the start.
    const std::string first = TextOf(topic->GetChild(1, 1));
    const std::string second = TextOf(topic->GetChild(0, 1));
    EXPECT_EQ(first.find("START"), 0u);
    // START may be in the first note alone and END must be in the second, so no text is repeated
    // and none is lost at the end.
    EXPECT_EQ(second.find("START"), std::string::npos);
    EXPECT_NE(second.find("END"), std::string::npos);
    // Together the notes must hold more than the letters and paragraph ends, which START and END
    // ensure if nothing was dropped at the split.
    EXPECT_GT(first.size() + second.size(), 1500000u);

    // A short one is one note; a file that is no RTF gives none.
    std::unique_ptr<CElementData> one(ReadRtfFileAsNotes(Write("one.rtf", "{\\rtf1 {\\b bold} words\\par}"), true));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(one->AsDocument(), nullptr);
    EXPECT_NE(TextOf(one.get()).find("words"), std::string::npos);
    shown.clear();
    // Plain text under an .rtf name gives no item and one message with the file's path, and
    // nothing is imported as text in its place.
    EXPECT_EQ(ReadRtfFileAsNotes(Write("plain.rtf", "just text"), true), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Error importing RTF file ...\n" + m_dir.string() + "/plain.rtf");
}

TEST_F(FileImportTest, NoteDelimitedTextGivesANoteAPart)
{
    // The line "--" parts the notes and belongs to neither. The first note loses the line end
    // before it, while the last keeps its own, hence "a" and "b\r".
    const std::string path = Write("notes.txt", "a\r\n--\r\nb\r\n");
    CElementData* item = ImportFileAsType(root, path, FT_NOTE_DELIMITED, true);
    ASSERT_NE(item, nullptr);
    CCollectionData* topic = item->AsCollection();
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->GetChildCount(1), 2);
    EXPECT_EQ(TextOf(topic->GetChild(1, 1)), "a");
    EXPECT_EQ(TextOf(topic->GetChild(0, 1)), "b\r");
}

TEST_F(FileImportTest, BrokenTablesInsertNothingAndLeaveTheUndoListAlone)
{
    const std::string good = MakeDbf(3, {{"A", 'C', 4}}, {" abcd"});
    std::string noEnd = good;
    noEnd[32] = 'X';
    // Keeps the header and the one descriptor, 32 + 32 bytes, so the file ends just where the end
    // mark should stand.
    noEnd.erase(64);
    std::string wrongLength = good;
    // A length of 3 is shorter than the 1 + 4 bytes that the field needs.
    PutLe(wrongLength, 10, 3, 2);
    std::string hugeCount = good;
    PutLe(hugeCount, 4, 0x7FFFFFFF, 4);
    std::vector<int> blocks;
    const std::string memo = MakeDbt({"x"}, blocks);
    // Lies beside memo.dbf with its extension in capitals. It has two blocks, and the record of
    // memo.dbf asks for block 7.
    Write("memo.DBT", memo);
    const std::pair<std::string, std::string> cases[] = {
        {"short.dbf", good.substr(0, 16)},
        {"noend.dbf", noEnd},
        {"length.dbf", wrongLength},
        {"count.dbf", hugeCount},
        {"memo.dbf", MakeDbf(131, {{"M", 'M', 10}}, {" " + Padded("7", 10)})},
        {"unknown.dbf", MakeDbf(0x42, {{"A", 'C', 4}}, {" abcd"})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        shown.clear();
        dialogs.chosen = {Write(name, bytes)};
        dialogs.chosenLine = 4; // Database (*.dbf)
        // The return value names the type the import was tried with, even though nothing was made,
        // so success has to be read from the topic's children.
        EXPECT_EQ(ImportWithFileDialog(root, 0), FT_DBF);
        EXPECT_EQ(root->GetChildCount(1), 0);
        // A failed import must not leave an empty step, or the user's next Undo would appear to do
        // nothing.
        EXPECT_EQ(GetUndoRecordCount(), 0);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FALSE(shown[0].empty());
    }
    // "shown" is cleared for each case, so after the loop it holds the message of the last one,
    // the unknown version.
    EXPECT_NE(shown[0].find("Unknown DBF format"), std::string::npos);
}

TEST_F(FileImportTest, ATableOf8000RecordsBecomesATopicOfTwoDatabases)
{
    std::vector<std::string> records(8000, " ab");
    // Marks the first record as deleted. It still counts for the cut after 7999 places of the
    // table, which is why the first database ends up with 7998 records and not 7999.
    records[0] = "*xx";
    const std::string path = Write("big.dbf", MakeDbf(3, {{"A", 'C', 2}}, records));
    CElementData* item = ImportFileAsType(root, path, FT_DBF, true);
    ASSERT_NE(item, nullptr);
    CCollectionData* topic = item->AsCollection();
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->GetChildCount(1), 2);
    // The table's order from the top: 7998 records (one deleted), then 1.
    EXPECT_EQ(topic->GetChild(1, 1)->AsDatabase()->GetRecordCount(), 7998);
    EXPECT_EQ(topic->GetChild(0, 1)->AsDatabase()->GetRecordCount(), 1);
    EXPECT_EQ(topic->GetChild(0, 1)->GetCaption(), path);
}

TEST_F(FileImportTest, MemosOfAnotherFormatAreLeftOutWhenTheUserGoesOn)
{
    // Version 245 has memos in a format that is not read. The field after the memo shows that
    // leaving it out does not shift the record's other fields.
    const std::string path = Write("fox.dbf", MakeDbf(245, {{"NAME", 'C', 3}, {"NOTE", 'M', 10}, {"N", 'N', 3}},
                                                  {" abc" + Padded("1", 10) + " 17"}));
    buttonAnswer = Msg::IdCancel;
    // Cancel at the warning ends the import before anything is made; with OK the same file is
    // imported without its memo column.
    EXPECT_EQ(ImportFileAsType(root, path, FT_DBF, true), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("different from the DBaseIII+ format"), std::string::npos);
    buttonAnswer = Msg::IdOk;
    CElementData* item = ImportFileAsType(root, path, FT_DBF, true);
    ASSERT_NE(item, nullptr);
    CDatabaseData* database = item->AsDatabase();
    EXPECT_EQ(database->GetColumnCount(), 2);
    // N moves up to the second column because NOTE has no column at all, not an empty one.
    EXPECT_EQ(Caption(database, 2), "N");
    EXPECT_EQ(Cell(database, 1, 1), "abc");
    EXPECT_EQ(Cell(database, 1, 2), "17");
}

TEST_F(FileImportTest, FiveFilesAreUndoneAtOnceAndAReadOnlyTopicTakesNothing)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(Write("n" + std::to_string(i) + ".txt", "text " + std::to_string(i)));
    dialogs.chosen = paths;
    dialogs.chosenLine = 11; // All files: the first file's extension decides
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_TEXT);
    EXPECT_EQ(root->GetChildCount(1), 5);
    // The five files make one step, so a single Undo has to remove them together.
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(root->GetChildCount(1), 0);
    ClearRedoList();

    CCollectionData* locked = NewTopic("locked");
    root->AppendChild(locked);
    locked->SetReadOnly(true);
    // The file is plain text, which would not parse as a dBASE table or as RTF. The read-only
    // notice is still the one message for each type, so the topic is checked before the file is
    // read.
    for (int type : {FT_TEXT, FT_CSV, FT_DBF, FT_RTF, FT_NOTE_DELIMITED, FT_TAB_DELIMITED}) {
        shown.clear();
        EXPECT_EQ(ImportFileAsType(locked, paths[0], type, true), nullptr) << type;
        EXPECT_EQ(locked->GetChildCount(1), 0);
        ASSERT_EQ(shown.size(), 1u) << type;
        EXPECT_EQ(shown[0], "\"locked\"\n\nRead-Only access is enabled for this item or item parent.\nYou would "
                            "need to remove the Read-Only property from this\nitem in order to modify it.");
    }
}

TEST_F(FileImportTest, KeywordNamesAreImportedLastFirstInThePlaceholdersPlace)
{
    CKeywordItem keywords;
    // The host points to a local object, so the former one has to be put back before the test
    // ends.
    IAppServicesHost* previous = FoundationHost().appServices.Install(&keywords);
    const std::string first = Write("First.txt", "one");
    const std::string second = Write("Second.txt", "two");
    const std::string missing = (m_dir / "Missing.txt").string();
    // A pipe exists under its name but is no regular file. Opening one without a writer would wait
    // forever, so the import has to refuse it by its kind.
    mkfifo((m_dir / "pipe.txt").c_str(), 0600);
    const std::string pipe = (m_dir / "pipe.txt").string();
    CCollectionData* below = NewTopic("below");
    root->AppendChild(below);
    const std::string caption = "AUTOFILE: " + first + "|" + missing + "|" + pipe + "|" + second;
    CCollectionData* placeholder = NewTopic(caption);
    root->AppendChild(placeholder);
    // The keyword's names are read from the current item's caption, so the placeholder must be
    // current before the names are asked for.
    placeholder->MakeCurrent(false, false, 0);
    // The names come in the caption's order, separated by bars, with the missing file and the pipe
    // still among them; they are sorted out during the import.
    EXPECT_EQ(KeywordFileNames(), (std::vector<std::string>{first, missing, pipe, second}));

    answer = Msg::IdNo; // the list of files is refused: nothing happens
    OnImportFile();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(missing), std::string::npos);
    EXPECT_EQ(root->GetChildCount(1), 2);

    shown.clear();
    answer = Msg::IdYes;
    OnImportFile();
    // Asked once, then the pipe and the missing name reported while the list went on.
    ASSERT_EQ(shown.size(), 3u);
    // The pipe stands after the missing file in the caption but is reported first, since the names
    // are worked through from the last to the first.
    EXPECT_EQ(shown[1], "Could not import " + pipe + ".");
    EXPECT_EQ(shown[2], "Could not import " + missing + ".");
    // The item "below", the one that replaced the placeholder and the first file's item; the two
    // names that failed add nothing.
    ASSERT_EQ(root->GetChildCount(1), 3);
    // The last name took the placeholder's place and caption; the first went below it.
    EXPECT_EQ(root->GetChild(2, 1)->GetCaption(), caption);
    EXPECT_EQ(TextOf(root->GetChild(2, 1)), "two");
    EXPECT_EQ(root->GetChild(1, 1)->GetCaption(), first);
    EXPECT_EQ(TextOf(root->GetChild(1, 1)), "one");
    EXPECT_EQ(root->GetChild(0, 1), below);
    EXPECT_EQ(below->GetCaption(), "below");
    // One undo step puts the placeholder back.
    ASSERT_TRUE(DoUndo());
    // Back to "below" and the placeholder: the replacement and the inserted item are undone
    // together.
    ASSERT_EQ(root->GetChildCount(1), 2);
    EXPECT_EQ(root->GetChild(1, 1)->GetCaption(), caption);
    FoundationHost().appServices.Install(previous);
}

// A file that the chosen line's patterns do not take is read by the type of its extension; one
// they take keeps the line's type ("Comma Delimited" reads a .txt file as a table).
TEST_F(FileImportTest, TheExtensionPicksTheTypeOfAFileTheChosenLineDoesNotTake)
{
    struct Case {
        const char* name;
        const char* bytes;
        int line; // 1 General Text, 5 Comma Delimited
        int type;
    } cases[] = {
        {"letter.rtf", "{\\rtf1 Dear}", 1, FT_RTF},
        {"prices.csv", "Item,Cost\r\nPen,2\r\n", 1, FT_CSV},
        {"plain.txt", "words", 1, FT_TEXT},
        {"table.txt", "a,b\r\n1,2\r\n", 5, FT_CSV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files have different extensions but are all picked through the dialog, and the
        // returned type shows whether the line or the extension decided.
        dialogs.chosen = {Write(c.name, c.bytes)};
        dialogs.chosenLine = c.line;
        EXPECT_EQ(ImportWithFileDialog(root, 0), c.type);
    }
}

TEST_F(FileImportTest, UnknownExtensionsAreAskedAndACancelImportsNothing)
{
    const std::string path = Write("data.xyz", "x,y");
    dialogs.chosen = {path};
    dialogs.chosenLine = 11;
    // Under All files the extension must decide, and ".xyz" names no type, so the list is shown.
    // listAnswer is still -1, which cancels.
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_UNKNOWN);
    ASSERT_EQ(dialogs.listAsked.size(), 1u);
    EXPECT_EQ(dialogs.listAsked[0].rfind("Import\n", 0), 0u);
    EXPECT_EQ(root->GetChildCount(1), 0);
    // Counted from 0, unlike the dialog's filter lines, where Comma Delimited is 5.
    dialogs.listAnswer = 2; // Comma Delimited
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_CSV);
    EXPECT_EQ(root->GetChildCount(1), 1);
    EXPECT_NE(root->GetChild(0, 1)->AsDatabase(), nullptr);
}

// ".htm" names HTML, which no reader imports: the file is asked about like an unknown one and
// imported as the type chosen; chosen under a line that does not take it, it is read as that
// line's type.
TEST_F(FileImportTest, AnHtmFileIsAskedAboutAndImportedAsTheChosenType)
{
    const std::string path = Write("page.htm", "<p>Hello</p>");
    dialogs.chosen = {path};
    dialogs.chosenLine = 11;
    dialogs.listAnswer = 0; // Text
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_TEXT);
    ASSERT_EQ(dialogs.listAsked.size(), 1u);
    ASSERT_EQ(root->GetChildCount(1), 1);
    // The markup stays in the note, because the file was read as plain text and not as HTML.
    EXPECT_EQ(TextOf(root->GetChild(0, 1)), "<p>Hello</p>");
    EXPECT_EQ(root->GetChild(0, 1)->GetCaption(), "page.htm");

    dialogs.chosenLine = 1; // General Text, whose patterns do not take ".htm"
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_TEXT);
    EXPECT_EQ(dialogs.listAsked.size(), 1u) << "the chosen line decides";
    EXPECT_EQ(root->GetChildCount(1), 2);

    dialogs.listAnswer = -1;
    // Asks by itself and imports nothing: the count of questions rises to 2, and Cancel gives
    // FT_UNKNOWN.
    EXPECT_EQ(GetImportFileType(path), FT_UNKNOWN);
    EXPECT_EQ(dialogs.listAsked.size(), 2u);
    // Asking for a type goes through the list dialog; no message box may appear on the way.
    EXPECT_EQ(std::vector<std::string>{}, shown);
}

} // namespace

namespace {

// Tables written by a spreadsheet program from a sheet made in the test, read back cell by cell.
class SpreadsheetFilesTest : public FileImportTest
{
protected:
    void SetUp() override
    {
        FileImportTest::SetUp();
        // The tables come from a real spreadsheet program, so the tests need the soffice command
        // on the path.
        KV_REQUIRE_TOOL(std::system("command -v soffice > /dev/null 2>&1") == 0, "soffice (libreoffice-calc-nogui)");
        // The sheet has what tends to break a table: a letter outside ASCII, a semicolon and
        // quotes in one cell, a line break inside a cell, a negative number and a very long text.
        // The umlaut and the long text are joined in between the raw strings.
        Write("sheet.fods", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="S">
<table:table-row><table:table-cell office:value-type="string"><text:p>NAME</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>AMOUNT</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>NOTE</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>J)") + "\xC3\xB6" + R"(rg; "J"</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="12.5"><text:p>12.5</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>line one</text:p><text:p>line two</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Ann</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="-3"><text:p>-3</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>)" + Long() + R"(</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)");
    }
    // 80 times "long " makes 400 characters, more than the 255 that a one-byte field length
    // allows, so the dBASE file has to put the text into its memo file.
    static std::string Long()
    {
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "long ";
        return text;
    }
    // Runs with a profile of its own inside the test's folder, apart from the user's settings. The
    // filter stands in single quotes because it holds blanks and parentheses. A failed run is
    // recorded, and the path is still returned.
    std::string Convert(const std::string& filter, const std::string& extension)
    {
        const std::string folder = m_dir.string();
        const std::string command = "cd '" + folder + "' && soffice -env:UserInstallation=file://" + folder +
                                    "/profile --headless --convert-to '" + filter + "' --outdir '" + folder +
                                    "' sheet.fods > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return (m_dir / ("sheet." + extension)).string();
    }
};

TEST_F(SpreadsheetFilesTest, ASemicolonSeparatedUtf8FileReadsCellByCell)
{
    // Semicolons, double quotes around every text, UTF-8.
    const std::string path = Convert("csv:Text - txt - csv (StarCalc):59,34,76,1", "csv");
    // Set before the import, since a delimited file asks for its delimiter; Yes then takes the
    // first line for the column names.
    dialogs.delimiter = ';';
    answer = Msg::IdYes;
    CElementData* item = ImportFileAsType(root, path, FT_DELIMITED, true);
    ASSERT_NE(item, nullptr);
    CDatabaseData* database = item->AsDatabase();
    ASSERT_EQ(database->GetColumnCount(), 3);
    ASSERT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(Caption(database, 1), "NAME");
    // The cell holds text in the program's code page, so the expected UTF-8 is converted before it
    // is compared.
    EXPECT_EQ(Cell(database, 1, 1), Utf8ToCodePage("J\xC3\xB6rg; \"J\""));
    EXPECT_EQ(Cell(database, 1, 2), "12.5");
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(2))->GetKind(), FK_NUMERIC);
    // The line break lies inside quotes, so it stays in the cell as the model's "\r" and starts no
    // new record.
    EXPECT_EQ(Cell(database, 1, 3), "line one\rline two");
    EXPECT_EQ(Cell(database, 2, 1), "Ann");
    EXPECT_EQ(Cell(database, 2, 3), Long());
}

TEST_F(SpreadsheetFilesTest, AdBaseTableWithItsMemoFileReadsCellByCell)
{
    // The IBM 850 code page; the long text goes to a memo file.
    const std::string path = Convert("dbf:dBase:4", "dbf");
    // Without a memo file beside the table the long text would not go through the memo reader, and
    // the checks below would show nothing about it.
    ASSERT_TRUE(fs::exists(m_dir / "sheet.dbt"));
    CElementData* item = ImportFileAsType(root, path, FT_DBF, true);
    ASSERT_NE(item, nullptr) << (shown.empty() ? "" : shown[0]);
    CDatabaseData* database = item->AsDatabase();
    ASSERT_NE(database, nullptr);
    // A dBASE import takes the whole path as its caption, whereas a CSV import uses the file's
    // name.
    EXPECT_EQ(database->GetCaption(), path);
    ASSERT_EQ(database->GetColumnCount(), 3);
    ASSERT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(Caption(database, 1), "NAME");
    EXPECT_EQ(Caption(database, 3), "NOTE");
    EXPECT_EQ(CodePageToUtf8(Cell(database, 1, 1)), "J\xC3\xB6rg; \"J\"");
    EXPECT_EQ(database->GetColumn(database->ColumnIndexFromGridColumn(2))->GetKind(), FK_NUMERIC);
    EXPECT_EQ(Cell(database, 1, 2), "12.5");
    EXPECT_EQ(Cell(database, 2, 2), "-3");
    EXPECT_EQ(Cell(database, 1, 3), "line one\rline two");
    std::string memo = Cell(database, 2, 3);
    // The long text ends with a blank, and the field may carry more as padding. Both sides are
    // compared without blanks at the end, so the rest must match exactly.
    while (!memo.empty() && memo.back() == ' ')
        memo.pop_back();
    std::string expected = Long();
    expected.pop_back();
    EXPECT_EQ(memo, expected);
}

} // namespace

// ---- A file on a remote site ----

namespace {

// Adds a loopback server, a message loop and a temporary folder of its own, so that a transfer
// runs without a network and the copies it makes can be counted.
class RemoteImportTest : public FileImportTest
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X, so it needs a string it may
        // change. The folder is made before TMPDIR is set, so it lies in the usual temporary
        // folder.
        std::string folder = (fs::temp_directory_path() / "kv-remoteimport-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_temporary = folder;
        // Copied at once, as the setenv below may invalidate the pointer that getenv returned. An
        // empty string later means that the variable is to be unset.
        if (const char* previous = std::getenv("TMPDIR"))
            m_previousTmpdir = previous;
        setenv("TMPDIR", m_temporary.c_str(), 1);
        FileImportTest::SetUp();
        PlatformHost().uiPoster.Install(&m_loop);
        m_transfers.loop = &m_loop;
        m_previousTransfers = DataFilesHost().remoteTransfers.Install(&m_transfers);
    }
    void TearDown() override
    {
        // The order matters: the workers are joined while the loop can still take what they post,
        // then the loop runs what is pending, and after that the hosts are taken out.
        JoinAdoptedWorkers();
        m_loop.RunPending();
        DataFilesHost().remoteTransfers.Install(m_previousTransfers);
        PlatformHost().uiPoster.Uninstall();
        FileImportTest::TearDown();
        if (m_previousTmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_previousTmpdir.c_str(), 1);
        // With an error code remove_all does not throw, so a file that cannot be removed does not
        // stop the teardown.
        std::error_code error;
        fs::remove_all(m_temporary, error);
    }
    // Builds the record as the dialog would give it, with the server's actual port in place of the
    // scheme's usual one. The server has to be started first, since the URL and the port come from
    // it.
    CRemoteFile Record(const std::string& scheme, const std::string& path)
    {
        CRemoteFile record;
        EXPECT_TRUE(record.ParseUrl(m_server.Url(scheme, path)));
        record.m_nPort = uint16_t(m_server.Port());
        record.m_bPassiveMode = 1;
        return record;
    }
    // The import's copies left in the temporary folder.
    size_t LeftInTemporaryFolder() const
    {
        size_t left = 0;
        // rfind with position 0 tests for the prefix, so other files in the folder do not count as
        // leftovers.
        for (const auto& entry : fs::directory_iterator(m_temporary))
            left += entry.path().filename().string().rfind("kvimp", 0) == 0 ? 1 : 0;
        return left;
    }

    CTestUiLoop m_loop;
    CTestRemoteHost m_transfers;
    IRemoteTransferHost* m_previousTransfers = nullptr;
    CLoopbackServer m_server;
    std::string m_temporary;
    std::string m_previousTmpdir;
};

TEST_F(RemoteImportTest, AFileOnASiteIsFetchedImportedAndItsCopyRemoved)
{
    for (const char* scheme : {"http", "ftp"}) {
        SCOPED_TRACE(scheme);
        ASSERT_TRUE(m_server.Start(scheme));
        m_server.Write("/notes/remote.txt", std::string("from the site ") + scheme);
        const CRemoteFile record = Record(scheme, "/notes/remote.txt");
        dialogs.remote = &record;
        dialogs.chosenLine = 1; // General Text
        // The topic keeps the note from the round before, so the new one is counted against this
        // number.
        const int before = root->GetChildCount(1);
        EXPECT_EQ(ImportWithFileDialog(root, 0), FT_TEXT);
        ASSERT_EQ(root->GetChildCount(1), before + 1);
        // The import leaves the new note as the current item, which is how it is found here.
        CElementData* note = CElementData::CurrentElement;
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetCaption(), "remote.txt");
        EXPECT_EQ(TextOf(note), std::string("from the site ") + scheme);
        EXPECT_EQ(LeftInTemporaryFolder(), 0u);
        // Stopped so that the next round can start the same server with another scheme.
        m_server.Stop();
    }
    // A file the site does not have ends the import: nothing made, no copy left.
    ASSERT_TRUE(m_server.Start("http"));
    const CRemoteFile missing = Record("http", "/gone.txt");
    // The record of the last round went out of scope with the loop, so the pointer must be set
    // anew before the dialog is used again.
    dialogs.remote = &missing;
    const int before = root->GetChildCount(1);
    // A failed transfer gives FT_UNKNOWN, unlike a broken local table, which still returns its
    // type.
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_UNKNOWN);
    EXPECT_EQ(root->GetChildCount(1), before);
    EXPECT_EQ(LeftInTemporaryFolder(), 0u);
}

TEST_F(FileImportTest, AdvancedOpensTheImportFilesDialogWhoseFilesAreOneUndoStep)
{
    const std::string first = Write("one.txt", "first");
    const std::string missing = (m_dir / "gone.txt").string();
    // An .rtf file in the middle of the list: since the first file decides, it is read as plain
    // text and becomes a note like the others.
    const std::string second = Write("two.rtf", "{\\rtf1 not text}");
    const std::string third = Write("three.txt", "third");
    dialogs.pressAdvanced = true;
    dialogs.inFolders = {first, missing, second, third};
    // Only the dialog of every kind offers "Advanced...".
    EXPECT_EQ(ImportWithFileDialog(root, 8), 0);
    EXPECT_FALSE(dialogs.advancedOffered);
    EXPECT_EQ(dialogs.folderDialogs, 0);
    // The first file decides the type; a missing file is passed over without a question.
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_TEXT);
    EXPECT_TRUE(dialogs.advancedOffered);
    EXPECT_EQ(dialogs.folderDialogs, 1);
    // Three items from four paths; the missing one adds neither an item nor a message.
    ASSERT_EQ(root->GetChildCount(1), 3);
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(root->GetChildCount(1), 0);
    ClearRedoList();

    // A file that gives no item asks whether to go on; No ends the import there.
    CCollectionData* locked = NewTopic("locked");
    root->AppendChild(locked);
    locked->SetReadOnly(true);
    dialogs.inFolders = {first, third};
    buttonAnswer = Msg::IdCancel; // No
    EXPECT_EQ(ImportWithFileDialog(locked, 0), FT_TEXT);
    EXPECT_EQ(locked->GetChildCount(1), 0);
    // The topic's read-only notice, then the question.
    const auto questions = [&] {
        return std::count_if(shown.begin(), shown.end(), [](const std::string& text) {
            return text.find("Could not import the file into the current Topic.\nContinue?") != std::string::npos;
        });
    };
    // Two files were given but one question was asked, so the answer No kept the second file from
    // being tried.
    ASSERT_EQ(questions(), 1) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.back(), first + "\n\nCould not import the file into the current Topic.\nContinue?");
    shown.clear();
    buttonAnswer = Msg::IdYes;
    EXPECT_EQ(ImportWithFileDialog(locked, 0), FT_TEXT);
    // With Yes the import goes on to the second file, which fails in the same topic and asks
    // again.
    EXPECT_EQ(questions(), 2);

    // Cancel in the import-files dialog imports nothing.
    dialogs.folderDialogOk = false;
    EXPECT_EQ(ImportWithFileDialog(root, 0), FT_UNKNOWN);
    // The one child is the locked topic itself.
    EXPECT_EQ(root->GetChildCount(1), 1);
}

} // namespace
