// Files opened as items: the kind made for each file type, the binding's state bits through load,
// edit and write-back, files that cannot be shown, and an office suite's RTF file edited and read
// back by the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OfficeReadBack.h"
#include "app/AppHost.h"
#include "attachments/AttachmentsHost.h"
#include "commands/ExternalFileItems.h"
#include "database/DatabaseFixture.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "elements/ElemTypes.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/ColumnData.h"
#include "database/RecordData.h"
#include "grid/GridHost.h"
#include "grid/GridInstall.h"
#include "import_export/ImportExportHost.h"
#include "import_export/ImportExportInstall.h"
#include "platform/UiBridge.h"
#include "support/FileSizeLimit.h"
#include "support/RequiredTool.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBound = State::ExternalInForce;
constexpr uint32_t kLoaded = State::ExternalOpen;
constexpr uint32_t kFailed = State::ExternalState23;
constexpr uint32_t kLoading = State::ExternalState24;
constexpr uint32_t kChanged = State::ExternalWriteBack;
constexpr uint32_t kBindingBits = kBound | kLoaded | kFailed | kLoading | kChanged;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExternalFileBindingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        RegisterDocumentModel();
        InstallImportExport();
        // The grid's install answers the delimited reader; the notes' conversions are put back after.
        m_previousConversions = DocumentHost().conversions.Install(nullptr);
        InstallGrid();
        m_dir = fs::path(m_folder) / "bound";
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        for (CElementData* item : m_made)
            delete item;
        DocumentHost().rtfWriter.Uninstall();
        DatabaseHost().delimitedFiles.Uninstall();
        DatabaseHost().boundTables.Uninstall();
        DocumentHost().conversions.Install(m_previousConversions);
        ImportExportHost().webPages.Uninstall();
        GridHost().delimitedTables.Uninstall();
        AppHost().webPages.Uninstall();
        AttachmentsHost().folderImport.Uninstall();
        DatabaseTest::TearDown();
    }
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    CElementData* Make(const fs::path& path, std::string* reason = nullptr, bool loadNow = true)
    {
        CElementData* item = MakeItemForExternalFile(path.string(), -2, loadNow, reason);
        if (item)
            m_made.push_back(item);
        return item;
    }
    static uint32_t Bits(CElementData* item) { return item->GetStateWord() & kBindingBits; }
    // The note's text without its end marker.
    static std::string TextOf(CElementData* item)
    {
        std::string text = item->AsDocument()->GetTextRef();
        if (!text.empty())
            text.pop_back();
        return text;
    }

    // The note as plain text.
    static std::string PlainOf(CElementData* item)
    {
        std::string text;
        EXPECT_TRUE(item->AsDocument()->ExportAsText(text, 0));
        return text;
    }

    fs::path m_dir;
    std::vector<CElementData*> m_made;
    INoteConversions* m_previousConversions = nullptr;
};

// Each type gets its kind, bound and read, captioned with the file's name; the file stays as it was.
TEST_F(ExternalFileBindingTest, EachFileTypeGetsItsKindOrNone)
{
    struct Case {
        const char* name;
        std::string bytes;
        int kind;         // 0: none is made
        int storedType;
    };
    const std::vector<Case> cases = {
        {"plain.txt", "first line\r\nsecond line\r\n", ET_NOTE, 0},
        {"notes.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold} end\\par}", ET_NOTE, 7},
        {"page.html", "<html><body><p>Page</p></body></html>", ET_HTML_FIELD, 8},
        {"store.kvb", "not a data file", 0, 0},
        {"photo.jpg", "\xFF\xD8\xFF", 0, 0},
        {"table.dbf", "x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write(c.name, c.bytes);
        std::string reason;
        CElementData* item = Make(path, &reason);
        if (c.kind == 0) {
            EXPECT_EQ(item, nullptr);
            EXPECT_FALSE(reason.empty());
        } else {
            ASSERT_NE(item, nullptr) << reason;
            EXPECT_EQ(item->GetTypeCode(), c.kind);
            EXPECT_EQ(item->GetCaption(), c.name);
            EXPECT_EQ(item->GetExternalFileType(), c.storedType);
            EXPECT_EQ(item->GetExternalFileName(), path.string());
            EXPECT_EQ(Bits(item), kBound | kLoaded);
            EXPECT_TRUE(item->IsExternalAttached());
        }
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    CElementData* text = MakeItemForExternalFile((m_dir / "plain.txt").string(), -2, true, nullptr);
    ASSERT_NE(text, nullptr);
    m_made.push_back(text);
    EXPECT_EQ(TextOf(text), "first line\rsecond line\r");
    CElementData* rtf = m_made[1];
    EXPECT_EQ(PlainOf(rtf).rfind("Hello bold end", 0), 0u) << PlainOf(rtf);
    // File | Open's chooser hands over the type of its filter line: the data-file line (4) shows
    // no item, so the file's own type counts; a line of a kind that shows files decides.
    CElementData* chosen = MakeItemForExternalFile((m_dir / "plain.txt").string(), 4, true, nullptr);
    ASSERT_NE(chosen, nullptr);
    m_made.push_back(chosen);
    EXPECT_EQ(chosen->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(chosen->GetExternalFileType(), 0);
}

// Files that cannot be shown give a reason, make no item and stay as they were.
TEST_F(ExternalFileBindingTest, BadFilesGiveAReasonAndNoItem)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"binary.txt", std::string("MZ\x90\0\x03\0\0\0", 8), "The file holds binary data, not text."},
        {"cut.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold", "The RTF file is cut short: a group is not closed."},
        {"fake.rtf", "Just words, no RTF.", "The file is no RTF file."},
        {"trailing.rtf", "{\\rtf1 a}} more", "The RTF file is cut short: a group is not closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write(c.name, c.bytes);
        std::string reason;
        EXPECT_EQ(Make(path, &reason), nullptr);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    std::string reason;
    EXPECT_EQ(Make(m_dir / "missing.txt", &reason), nullptr);
    EXPECT_EQ(reason, "The file cannot be read.");
    EXPECT_FALSE(fs::exists(m_dir / "missing.txt"));
}

// The bits through the binding's life: loaded, an edit marks it changed, the write-back clears it,
// a write that fails keeps it and leaves the file whole, unbinding keeps the body.
TEST_F(ExternalFileBindingTest, TheBindingBitsFollowEditsAndWrites)
{
    const fs::path path = Write("diary.txt", "monday\r\n");
    CElementData* item = Make(path);
    ASSERT_NE(item, nullptr);
    CDocData* note = item->AsDocument();
    EXPECT_EQ(Bits(item), kBound | kLoaded);

    note->SetText("monday\rtuesday\r", false);
    EXPECT_EQ(Bits(item), kBound | kLoaded | kChanged);
    item->FlushExternalFile(false);
    EXPECT_EQ(Bits(item), kBound | kLoaded);
    EXPECT_EQ(ReadBytes(path), "monday\r\ntuesday\r\n");

    note->SetText(std::string(4000, 'w'), false);
    ASSERT_TRUE(item->HasState(kChanged));
    {
        CFileSizeLimit full(64);
        item->FlushExternalFile(false);
    }
    EXPECT_EQ(Bits(item), kBound | kLoaded | kChanged);
    EXPECT_EQ(ReadBytes(path), "monday\r\ntuesday\r\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"diary.txt"});

    item->FlushExternalFile(false);
    EXPECT_EQ(ReadBytes(path), std::string(4000, 'w') + "\r\n");
    EXPECT_FALSE(item->HasState(kChanged));

    EXPECT_TRUE(item->UnbindExternalFile(false, false));
    EXPECT_EQ(Bits(item), 0u);
    EXPECT_EQ(item->GetExternalFileName(), "");
    EXPECT_EQ(TextOf(item), std::string(4000, 'w'));
    note->SetText("after", false);
    item->FlushExternalFile(true);
    EXPECT_EQ(ReadBytes(path), std::string(4000, 'w') + "\r\n");
}

// A note whose load watches its own state: a load is running while the file is read, and no
// second load can start then.
class CWatchedNote : public CDocData
{
public:
    bool LoadExternalFile() override
    {
        loadingSeen = HasState(kLoading);
        secondLoad = EnsureExternalBodyLoaded();
        ++loads;
        return CDocData::LoadExternalFile();
    }
    bool loadingSeen = false;
    bool secondLoad = true;
    int loads = 0;
};

TEST_F(ExternalFileBindingTest, ALoadIsMarkedRunningAndAFailedOneIsRetriedByShowItem)
{
    const fs::path path = m_dir / "later.txt";
    auto* note = new CWatchedNote;
    m_made.push_back(note);
    ASSERT_TRUE(note->BindExternalFile(path.string(), 0, false));
    EXPECT_EQ(note->GetExternalFileType(), 0);
    EXPECT_EQ(Bits(note), kBound);

    // The file is not there yet: the load fails, the note is failed and detached.
    EXPECT_FALSE(note->EnsureExternalBodyLoaded());
    EXPECT_TRUE(note->loadingSeen);
    EXPECT_FALSE(note->secondLoad);
    EXPECT_EQ(note->loads, 1);
    EXPECT_EQ(Bits(note), kBound | kFailed);
    EXPECT_FALSE(note->IsExternalAttached());
    EXPECT_EQ(note->GetExternalLoadError(), "The file cannot be read.");
    EXPECT_FALSE(note->EnsureExternalBodyLoaded());
    EXPECT_EQ(note->loads, 1);

    Write("later.txt", "now it is here\r\n");
    EXPECT_TRUE(note->ShowItem());
    EXPECT_EQ(note->loads, 2);
    EXPECT_EQ(Bits(note), kBound | kLoaded);
    EXPECT_TRUE(note->IsExternalAttached());
    EXPECT_EQ(TextOf(note), "now it is here\r");
    EXPECT_FALSE(note->HasState(kLoading));
}

// An RTF file is written back by the RTF writer and reads back as the note.
TEST_F(ExternalFileBindingTest, AnRtfNoteIsWrittenBackAsRtf)
{
    const fs::path path = Write("letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear {\\b friend}\\par}");
    CElementData* item = Make(path);
    ASSERT_NE(item, nullptr);
    CDocData* note = item->AsDocument();
    note->SetText(TextOf(item) + "P.S. caf\xE9", false);
    ASSERT_TRUE(item->HasState(kChanged));
    item->FlushExternalFile(false);
    EXPECT_FALSE(item->HasState(kChanged));
    const std::string written = ReadBytes(path);
    EXPECT_EQ(written.rfind("{\\rtf", 0), 0u) << written;

    std::string reason;
    CElementData* again = Make(path, &reason);
    ASSERT_NE(again, nullptr) << reason;
    EXPECT_EQ(PlainOf(again), PlainOf(note));
    EXPECT_NE(TextOf(again).find("B:Arial\x02" "friend"), std::string::npos) << TextOf(again);
}

// A CSV file opened as a database, a cell edited and written back; python's csv reads every row.
TEST_F(ExternalFileBindingTest, ACsvFileIsADatabaseWrittenBackWhole)
{
    const std::string original = "Name,City,Note\r\nAnn,Oslo,\"says \"\"hi\"\"\"\r\n\"Bob, Jr\",Rome,\r\n";
    const fs::path path = Write("people.csv", original);
    std::string reason;
    CElementData* item = Make(path, &reason);
    ASSERT_NE(item, nullptr) << reason;
    ASSERT_EQ(item->GetTypeCode(), ET_DATABASE);
    auto* database = static_cast<CDatabaseData*>(item);
    EXPECT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(database->GetColumnCount(), 3);
    EXPECT_EQ(Bits(item), kBound | kLoaded);
    EXPECT_EQ(ReadBytes(path), original);

    // Ann's city, found by its text whichever order the cells are held in.
    int cityColumn = -1, annCell = -1;
    for (int c = 0; c < database->GetColumnCount(); ++c)
        if (database->GetColumn(c)->GetCaption() == "City")
            cityColumn = c;
    ASSERT_GE(cityColumn, 0);
    for (int cell = 0; cell < 2; ++cell)
        if (database->GetColumn(cityColumn)->GetCellText(cell) == "Oslo")
            annCell = cell;
    ASSERT_GE(annCell, 0);
    database->GetColumn(cityColumn)->SetCellText(annCell, "Bergen");
    database->SetChanged(true, false);
    ASSERT_TRUE(item->HasState(kChanged));
    // A failed write leaves the file and the changed mark.
    {
        CFileSizeLimit full(8);
        item->FlushExternalFile(false);
    }
    EXPECT_TRUE(item->HasState(kChanged));
    EXPECT_EQ(ReadBytes(path), original);
    item->FlushExternalFile(false);
    EXPECT_FALSE(item->HasState(kChanged));

    int status = 0;
    const std::string rows = office_read_back::RunPython(m_dir, R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    for row in csv.reader(f):
        print(repr(row))
)", {path.string()}, status);
    ASSERT_EQ(status, 0) << rows;
    EXPECT_EQ(rows, "['Name', 'City', 'Note']\n['Ann', 'Bergen', 'says \"hi\"']\n['Bob, Jr', 'Rome', '']\n");
}

// Saved while the search filter shows only some records, the file still gets all of them.
TEST_F(ExternalFileBindingTest, ABoundCsvSavedUnderTheFilterKeepsTheHiddenRecords)
{
    const std::string original = "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\nCid,Pisa\r\n";
    const fs::path path = Write("towns.csv", original);
    std::string reason;
    auto* database = static_cast<CDatabaseData*>(Make(path, &reason));
    ASSERT_NE(database, nullptr) << reason;
    ASSERT_EQ(database->GetRecordCount(), 3);
    class CFilterOn : public IElementHost
    {
    public:
        bool IsFilterModeOn() override { return true; }
    } filter;
    IElementHost* previous = ElementsHost().application.Install(&filter);
    for (int i = 0; i < database->GetRecordCount(); ++i)
        database->GetRecord(i)->SetFilterMark(i == 1);
    database->SetChanged(true, false);
    database->FlushExternalFile(false);
    ElementsHost().application.Install(previous);
    EXPECT_EQ(ReadBytes(path), original);
}

// A save's thread writes a bound database's file but leaves the field being typed alone: its view
// belongs to the user-interface thread, whose own write puts the typed text into the cell.
TEST_F(ExternalFileBindingTest, ASavingThreadLeavesTheTypedFieldToTheUserInterfaceThread)
{
    const fs::path path = Write("towns.csv", "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n");
    std::string reason;
    auto* database = static_cast<CDatabaseData*>(Make(path, &reason));
    ASSERT_NE(database, nullptr) << reason;
    CColumnData* city = nullptr;
    for (int c = 0; c < database->GetColumnCount(); ++c)
        if (database->GetColumn(c)->GetCaption() == "City")
            city = database->GetColumn(c);
    ASSERT_NE(city, nullptr);
    class CCaretThreads : public IDocViewLink
    {
    public:
        void CaretMoved(CDocData*) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
        std::mutex mutex;
        std::vector<std::thread::id> threads;
    } caret;
    IDocViewLink* previousLink = DocumentHost().viewLink.Install(&caret);
    CTestUiLoop ui;
    CElementData* previousCurrent = CElementData::CurrentElement;
    CElementData::CurrentElement = city;
    city->RefreshCurrentCellText(-1);
    const std::string shown = city->GetCellText(city->GetCurrentCell());
    city->SetText("Turin", false);

    database->SetChanged(true, false);
    std::thread saving([&] { database->FlushExternalFile(false); });
    const std::thread::id worker = saving.get_id();
    saving.join();
    EXPECT_EQ(std::count(caret.threads.begin(), caret.threads.end(), worker), 0) << "the saving thread moved the caret";
    EXPECT_EQ(ReadBytes(path).find("Turin"), std::string::npos);
    EXPECT_EQ(city->GetCellText(city->GetCurrentCell()), shown);

    database->SetChanged(true, false);
    database->FlushExternalFile(false);
    EXPECT_NE(ReadBytes(path).find("Turin"), std::string::npos) << ReadBytes(path);

    CElementData::CurrentElement = previousCurrent;
    DocumentHost().viewLink.Install(previousLink);
}

// A data file keeps a bound database's file, not its records: read back, the records come from the
// file once the database is shown or walked, and an edit is written to the file.
TEST_F(ExternalFileBindingTest, ABoundDatabaseReadFromADataFileShowsItsRecordsWhenWalked)
{
    const std::string original = "Name,City\r\nAnn,Oslo\r\nBob,Rome\r\nCid,Lima\r\n";
    const fs::path path = Write("towns.csv", original);
    CElementData* item = MakeItemForExternalFile(path.string(), -2, true, nullptr);
    ASSERT_NE(item, nullptr);
    auto* topic = new CCollectionData;
    topic->SetCaption("Files");
    ASSERT_GE(topic->AppendChild(item), 0);
    ASSERT_GE(root->AppendChild(topic), 0);
    const std::vector<BYTE> bytes = TopicTest::Write(topic, 93);
    std::unique_ptr<CElementData> read(Read(bytes, 93));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->AsCollection(), nullptr);
    ASSERT_EQ(read->AsCollection()->GetChildCount(), 1);

    // Each entry point, on a fresh copy that was never loaded.
    const std::vector<std::pair<const char*, std::function<int(CDatabaseData*)>>> walks = {
        {"records", [](CDatabaseData* d) { return d->GetChildCount(CDatabaseData::MODE_RECORDS); }},
        {"selector in record view",
         [](CDatabaseData* d) {
             d->SetRecordViewFlag(true);
             return d->GetChildCount(CDatabaseData::MODE_SELECTOR);
         }},
        {"record array", [](CDatabaseData* d) { return int(d->GetRecordArray().size()); }},
        {"first record", [](CDatabaseData* d) { return d->GetChild(0, CDatabaseData::MODE_RECORDS) ? 3 : 0; }},
        {"record map", [](CDatabaseData* d) { return d->GetRecordMap().GetSize(); }},
        {"columns and records", [](CDatabaseData* d) { return d->GetChildCount(CDatabaseData::MODE_BOTH) - 2; }},
    };
    for (const auto& [name, walk] : walks) {
        SCOPED_TRACE(name);
        std::unique_ptr<CElementData> copy(Read(bytes, 93));
        ASSERT_NE(copy, nullptr);
        auto* database = copy->AsCollection()->GetChildAt(0)->AsDatabase();
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(Bits(database), kBound);
        EXPECT_EQ(database->GetRecordCount(), 0);
        EXPECT_EQ(walk(database), 3);
        EXPECT_EQ(database->GetRecordCount(), 3);
        EXPECT_EQ(Bits(database), kBound | kLoaded);
    }

    auto* database = read->AsCollection()->GetChildAt(0)->AsDatabase();
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->GetChildCount(CDatabaseData::MODE_RECORDS), 3);
    CColumnData* city = nullptr;
    for (int c = 0; c < database->GetColumnCount(); ++c)
        if (database->GetColumn(c)->GetCaption() == "City")
            city = database->GetColumn(c);
    ASSERT_NE(city, nullptr);
    std::vector<std::string> cities;
    for (CRecordData* record : database->GetRecordArray())
        cities.push_back(city->GetCellText(record->GetCellIndex()));
    std::sort(cities.begin(), cities.end());
    EXPECT_EQ(cities, (std::vector<std::string>{"Lima", "Oslo", "Rome"}));
    for (CRecordData* record : database->GetRecordArray())
        if (city->GetCellText(record->GetCellIndex()) == "Rome")
            city->SetCellText(record->GetCellIndex(), "Turin");
    database->SetChanged(true, false);
    read->FlushExternalFile(false);
    EXPECT_EQ(ReadBytes(path), "Name,City\r\nAnn,Oslo\r\nBob,Turin\r\nCid,Lima\r\n");
}

// Delimited files that are no table give a reason, make no item and stay as they were.
TEST_F(ExternalFileBindingTest, BadDelimitedFilesMakeNoDatabase)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"open.csv", "a,b\r\n\"never closed,x\r\n1,2\r\n"},
        {"escaped.csv", "a,b\r\n\"two \"\" quotes,x\r\n"},
        {"binary.csv", std::string("a,b\r\n\0\x01\x02,3\r\n", 11)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = Write(name, bytes);
        std::string reason;
        EXPECT_EQ(Make(path, &reason), nullptr);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// A dBASE III+ table with a memo file, written by a writer of its own: NAME (C, an OEM byte in a
// name), BORN (D), SCORE (N), NOTES (M), and a deleted record between the two kept ones.
constexpr const char* kDbfWriter = R"(
import struct, sys
table, memo_path = sys.argv[1], sys.argv[2]
fields = [(b'NAME', b'C', 12, 0), (b'BORN', b'D', 8, 0), (b'SCORE', b'N', 6, 1), (b'NOTES', b'M', 10, 0)]
records = [(b' ', b'J\x81rgen', b'19800315', b'  12.5', b'         1'),
           (b'*', b'Old', b'19700101', b'   1.0', b'          '),
           (b' ', b'Bob', b'        ', b'   7.0', b'          ')]
length = 1 + sum(f[2] for f in fields)
header = 32 + 32 * len(fields) + 1
out = struct.pack('<BBBBIHH', 0x83, 125, 1, 2, len(records), header, length) + b'\0' * 17 + b'\x02' + b'\0\0'
for name, kind, size, decimals in fields:
    out += name.ljust(11, b'\0') + kind + b'\0' * 4 + bytes([size, decimals]) + b'\0' * 14
out += b'\r'
for deleted, *values in records:
    out += deleted + b''.join(v.ljust(f[2], b' ') for v, f in zip(values, fields))
open(table, 'wb').write(out + b'\x1a')
memo = struct.pack('<I', 2).ljust(512, b'\0') + b'first note\x1a'
open(memo_path, 'wb').write(memo.ljust(1024, b'\0'))
)";

// Reads a table as dBASE readers do: the version, the count, each field's name and type, and each
// record's texts (memos from the memo file, numbers as floats).
constexpr const char* kDbfReader = R"(
import struct, sys
t = open(sys.argv[1], 'rb').read()
memo = open(sys.argv[2], 'rb').read()
version, count, header, length = t[0], *struct.unpack('<IHH', t[4:12])
fields, at = [], 32
while t[at] != 13:
    fields.append((t[at:at + 11].split(b'\0')[0].decode('ascii'), chr(t[at + 11]), t[at + 16]))
    at += 32
print(version, count, ' '.join(n + ':' + k for n, k, _ in fields))
for r in range(count):
    record, pos, out = t[header + r * length:header + (r + 1) * length], 1, []
    for name, kind, size in fields:
        value = record[pos:pos + size]
        pos += size
        if kind == 'M':
            block = value.strip(b' \0')
            value = memo[int(block) * 512:].split(b'\x1a')[0] if block else b''
            out.append(value.decode('cp850'))
        elif kind == 'N':
            out.append(float(value))
        else:
            out.append(value.decode('cp850').rstrip(' '))
    print(repr(record[:1].decode()), out)
)";

// The delimiter dialog of the import answering with a fixed choice.
class CChosenDelimiter final : public IImportDialogs
{
public:
    bool ChooseDelimiter(char& delimiter) override
    {
        ++asked;
        delimiter = chosen;
        return chosen != 0;
    }
    char chosen = ';';
    int asked = 0;
};

class BoundTableTest : public ExternalFileBindingTest
{
protected:
    void SetUp() override
    {
        ExternalFileBindingTest::SetUp();
        ImportExportHost().importDialogs.Install(&m_dialogs);
        m_python = fs::path(m_folder) / "python";
        fs::create_directories(m_python);
    }
    void TearDown() override
    {
        ImportExportHost().importDialogs.Uninstall();
        ExternalFileBindingTest::TearDown();
    }
    std::string Python(const char* script, const std::vector<std::string>& arguments)
    {
        int status = 0;
        const std::string out = office_read_back::RunPython(m_python, script, arguments, status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
    // The texts of a column in grid order, each as the cell shows it.
    static std::vector<std::string> Column(CDatabaseData* database, const std::string& caption)
    {
        std::vector<std::string> texts;
        for (int c = 0; c < database->GetColumnCount(); ++c) {
            CColumnData* column = database->GetColumn(c);
            if (column->GetCaption() != caption)
                continue;
            for (int row = 1;; ++row) {
                const int record = database->RecordIndexFromGridRow(row, true);
                if (record < 0)
                    break;
                std::string text;
                column->GetCellDisplayText(database->GetRecordCellIndex(record), text, 8);
                if (!text.empty() && text.back() == '\x17')
                    text.pop_back();
                texts.push_back(text);
            }
        }
        return texts;
    }
    static std::vector<std::string> Captions(CDatabaseData* database)
    {
        std::vector<std::string> captions;
        for (int c = database->GetColumnCount() - 1; c >= 0; --c)
            captions.push_back(database->GetColumn(c)->GetCaption());
        return captions;
    }
    // Sets the cell of the caption's column in the grid row.
    static void SetCell(CDatabaseData* database, const std::string& caption, int row, const std::string& text)
    {
        for (int c = 0; c < database->GetColumnCount(); ++c)
            if (database->GetColumn(c)->GetCaption() == caption)
                database->GetColumn(c)->SetCellText(
                    database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true)), text);
        database->SetChanged(true, false);
    }
    std::vector<std::string> FilesLeft() const
    {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(m_dir))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        return left;
    }

    CChosenDelimiter m_dialogs;
    fs::path m_python;
};

// A dBASE table with memos opened as a database, edited and written back: a text given a line break
// moves to the memo file, a memo field stays one, the deleted record is gone, and an independent
// reader reads every field; a failed write leaves both files and the changed mark.
TEST_F(BoundTableTest, ADbfTableIsADatabaseWrittenBackWithItsMemos)
{
    const fs::path table = m_dir / "people.dbf", memo = m_dir / "people.dbt";
    Python(kDbfWriter, {table.string(), memo.string()});
    const std::string tableBytes = ReadBytes(table), memoBytes = ReadBytes(memo);
    std::string reason;
    CElementData* item = Make(table, &reason);
    ASSERT_NE(item, nullptr) << reason;
    ASSERT_EQ(item->GetTypeCode(), ET_DATABASE);
    EXPECT_EQ(item->GetExternalFileType(), 1);
    EXPECT_EQ(item->GetCaption(), "people.dbf");
    EXPECT_EQ(Bits(item), kBound | kLoaded);
    auto* database = item->AsDatabase();
    EXPECT_EQ(Captions(database), (std::vector<std::string>{"NAME", "BORN", "SCORE", "NOTES"}));
    EXPECT_EQ(Column(database, "NAME"), (std::vector<std::string>{"J\xFCrgen", "Bob"}));
    EXPECT_EQ(Column(database, "NOTES"), (std::vector<std::string>{"first note", ""}));
    EXPECT_EQ(ReadBytes(table), tableBytes);

    SetCell(database, "NAME", 1, "J\xFCrgen\rLee");
    SetCell(database, "NOTES", 2, "short");
    ASSERT_TRUE(item->HasState(kChanged));
    {
        CFileSizeLimit full(64);
        item->FlushExternalFile(false);
    }
    EXPECT_TRUE(item->HasState(kChanged));
    EXPECT_EQ(ReadBytes(table), tableBytes);
    EXPECT_EQ(ReadBytes(memo), memoBytes);
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"people.dbf", "people.dbt"}));

    item->FlushExternalFile(false);
    EXPECT_FALSE(item->HasState(kChanged));
    EXPECT_EQ(FilesLeft(), (std::vector<std::string>{"people.dbf", "people.dbt"}));
    EXPECT_EQ(Python(kDbfReader, {table.string(), memo.string()}),
              "131 2 NAME:M BORN:D SCORE:N NOTES:M\n"
              "' ' ['J\xC3\xBCrgen\\r\\nLee', '19800315', 12.5, 'first note']\n"
              "' ' ['Bob', '', 7.0, 'short']\n");

    CElementData* again = Make(table, &reason);
    ASSERT_NE(again, nullptr) << reason;
    EXPECT_EQ(Column(again->AsDatabase(), "NAME"), (std::vector<std::string>{"J\xFCrgen\rLee", "Bob"}));
    EXPECT_EQ(Column(again->AsDatabase(), "NOTES"), (std::vector<std::string>{"first note", "short"}));
}

// Tables that cannot be read, or whose write-back would lose what was not read, make no database,
// give the reason and stay as they were.
TEST_F(BoundTableTest, DbfTablesThatCannotBeKeptWholeAreRefused)
{
    const fs::path good = m_dir / "good.dbf";
    Python(kDbfWriter, {good.string(), (m_dir / "good.dbt").string()});
    const std::string table = ReadBytes(good);
    const auto withVersion = [&](unsigned char version) {
        std::string bytes = table;
        bytes[0] = char(version);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty.dbf", "", "The table's header is cut short."},
        {"binary.dbf", std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0", 16),
         "Unknown DBF format, please convert file to DBaseIII+ or DBASEIV format"},
        {"cut.dbf", withVersion(3).substr(0, table.size() - 30), "The table's 3 records run past the end of the file."},
        {"foxpro.dbf", withVersion(0xF5),
         "The table keeps its memo fields in a format other than dBASE III+; written back, it would lose them."},
        {"lonely.dbf", table,
         "The table's memo file (" + (m_dir / "lonely.DBT").string() +
             ") cannot be found; written back, the table would lose its memo fields."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write(c.name, c.bytes);
        std::string reason;
        EXPECT_EQ(Make(path, &reason), nullptr);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

// A file of the user's delimiter: the delimiter dialog's choice reads it and writes it back, and a
// data file keeps the choice, so the database read back reads the file the same way.
TEST_F(BoundTableTest, AUserDelimitedFileKeepsItsDelimiter)
{
    const std::string original = "Name;City\r\nAnn;Oslo\r\n\"Bob; Jr\";Rome\r\n";
    const fs::path path = Write("towns.txt", original);
    std::string reason;
    CElementData* item = MakeItemForExternalFile(path.string(), 12, true, &reason);
    ASSERT_NE(item, nullptr) << reason;
    EXPECT_EQ(m_dialogs.asked, 1);
    ASSERT_EQ(item->GetTypeCode(), ET_DATABASE);
    EXPECT_EQ(item->GetExternalFileType(), 12);
    auto* database = item->AsDatabase();
    EXPECT_EQ(database->GetDelimiter(), ';');
    EXPECT_EQ(Captions(database), (std::vector<std::string>{"Name", "City"}));
    EXPECT_EQ(Column(database, "Name"), (std::vector<std::string>{"Ann", "Bob; Jr"}));
    EXPECT_EQ(ReadBytes(path), original);

    SetCell(database, "City", 1, "Bergen, Norway");
    item->FlushExternalFile(false);
    EXPECT_FALSE(item->HasState(kChanged));
    EXPECT_EQ(Python(R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    for row in csv.reader(f, delimiter=';'):
        print(repr(row))
)", {path.string()}),
              "['Name', 'City']\n['Ann', 'Bergen, Norway']\n['Bob; Jr', 'Rome']\n");

    auto* topic = new CCollectionData;
    ASSERT_GE(topic->AppendChild(item), 0);
    ASSERT_GE(root->AppendChild(topic), 0);
    std::unique_ptr<CElementData> read(Read(TopicTest::Write(topic, 93), 93));
    ASSERT_NE(read, nullptr);
    CDatabaseData* copy = read->AsCollection()->GetChildAt(0)->AsDatabase();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDelimiter(), ';');
    ASSERT_EQ(copy->GetChildCount(CDatabaseData::MODE_RECORDS), 2);
    EXPECT_EQ(Column(copy, "City"), (std::vector<std::string>{"Bergen, Norway", "Rome"}));
    EXPECT_EQ(m_dialogs.asked, 1);
}

// Cancel in the delimiter dialog, binary bytes, an open quote and a delimiter that would not read
// back make no database.
TEST_F(BoundTableTest, UserDelimitedFilesThatCannotBeReadMakeNoDatabase)
{
    struct Case {
        const char* name;
        std::string bytes;
        char chosen;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"cancelled.txt", "a;b\r\n", 0, "This kind of item cannot show the file."},
        {"binary.txt", std::string("a;b\r\n\0\x01;\x02\r\n", 11), ';',
         "The file holds binary data, not delimited text."},
        {"open.txt", "a;b\r\n\"never closed;x\r\n", ';', "A quoted field is not closed."},
        // The first line's blanks are passed over, so the quote after one opens the caption.
        {"blank.txt", "Name; \"City\r\nAnn;Oslo\r\n", ';', "A quoted field is not closed."},
        {"quote.txt", "a\"b\r\n", '"', "Fields cannot be separated by a line break, a double quote or a control character."},
        {"line feed.txt", "a\nb\r\n", '\n', "Fields cannot be separated by a line break, a double quote or a control character."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write(c.name, c.bytes);
        m_dialogs.chosen = c.chosen;
        std::string reason;
        CElementData* item = MakeItemForExternalFile(path.string(), 12, true, &reason);
        if (item)
            m_made.push_back(item);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

class ExternalFileOfficeTest : public ExternalFileBindingTest
{
protected:
    void SetUp() override
    {
        ExternalFileBindingTest::SetUp();
        KV_REQUIRE_TOOL(office_read_back::COffice::Installed(), "soffice (libreoffice-writer-nogui)");
    }
};

// The office suite makes an RTF file with bold words and a table; it is opened as a note, edited,
// written back, and the suite reads the edit, the table's cells and the bold run.
TEST_F(ExternalFileOfficeTest, AnOfficeRtfFileIsEditedAndReadBackByTheSuite)
{
    const fs::path html = Write("source.html",
                                "<html><body><p>Intro <b>Strong words</b> here.</p>"
                                "<table border=\"1\"><tr><td>cell one</td><td>cell two</td></tr>"
                                "<tr><td>cell three</td><td>cell four</td></tr></table>"
                                "<p>Closing line.</p></body></html>");
    office_read_back::COffice office(m_dir / "office");
    const auto rtfs = office.Convert({html}, "rtf:Rich Text Format", "rtf", m_dir / "made", "HTML (StarWriter)");
    ASSERT_EQ(rtfs.size(), 1u) << office.Log();

    std::string reason;
    CElementData* item = Make(rtfs[0], &reason);
    ASSERT_NE(item, nullptr) << reason;
    CDocData* note = item->AsDocument();
    const std::string body = PlainOf(item);
    for (const char* part : {"Strong words", "cell one", "cell four", "Closing line."})
        EXPECT_NE(body.find(part), std::string::npos) << part << " in\n" << body;
    note->SetText(TextOf(item) + "\rAdded by Korvane", false);
    ASSERT_TRUE(item->HasState(kChanged));
    item->FlushExternalFile(false);
    ASSERT_FALSE(item->HasState(kChanged));

    const auto texts = office.Convert({rtfs[0]}, "txt:Text (encoded):UTF8", "txt", m_dir / "text");
    ASSERT_EQ(texts.size(), 1u) << office.Log();
    const std::string text = office_read_back::ConvertedText(texts[0]);
    for (const char* part : {"Intro Strong words here.", "cell one", "cell two", "cell four", "Closing line.",
                             "Added by Korvane"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    const auto flats = office.Convert({rtfs[0]}, "fodt", "fodt", m_dir / "flat");
    ASSERT_EQ(flats.size(), 1u) << office.Log();
    int status = 0;
    const std::string bold = office_read_back::RunPython(m_dir, R"(
import sys, xml.etree.ElementTree as ET
ns = {'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'fo': 'urn:oasis:names:xmlns:xsl-fo-compatible:1.0',
      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'}
FO = '{urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0}'
ST = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
TX = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
root = ET.parse(sys.argv[1]).getroot()
bold = set()
for s in root.iter(ST + 'style'):
    for p in s.iter(ST + 'text-properties'):
        if p.get(FO + 'font-weight') == 'bold':
            bold.add(s.get(ST + 'name'))
runs = [''.join(span.itertext()) for span in root.iter(TX + 'span') if span.get(TX + 'style-name') in bold]
print('|'.join(r for r in runs if r.strip()))
)", {flats[0].string()}, status);
    ASSERT_EQ(status, 0) << bold;
    EXPECT_NE(bold.find("Strong words"), std::string::npos) << bold;
    EXPECT_EQ(bold.find("Intro"), std::string::npos) << bold;
}

} // namespace
