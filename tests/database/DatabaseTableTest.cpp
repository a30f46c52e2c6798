// Tables entering a database: table text from a data object, the paste check and fill with the
// grid-cells marker, cells of another database, rich-text tables, and the column kinds guessed
// after an import.

#include <gtest/gtest.h>

#include "DatabaseFixture.h"
#include "StoredContent.h"
#include "KvTestPaths.h"
#include "commands/SummaryCommands.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "platform/File.h"
#include "platform/DataSource.h"
#include "support/TestMessageHost.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kChangedUndoCode = 30;

// The vector holds the characters without a closing zero byte, so a reader has to go by its size,
// and an empty text gives no bytes at all.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// Builds one command run, from \x01 to \x02, for a table mark. The literal is split because C is a
// hex digit and \x01C would be read as one escape.
std::string Mark(const char* word) { return std::string("\x01" "CT:") + word + "\x02"; }

// Adds to the database fixture an empty grid to build into, the captions in shown order, and a
// message host whose questions are answered by the test and logged. The topic paste tests further
// down derive from it.
class DatabaseTableTest : public DatabaseTest
{
protected:
    // The grid has neither columns nor records, so whatever a test finds in it afterwards came
    // from the build. A failed append is reported with EXPECT because ASSERT can be used only in
    // functions that return void.
    CDatabaseData* NewGrid()
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        EXPECT_GE(root->AppendChild(database), 0);
        database->SetGridFlag(true);
        return database;
    }
    // Reads from left to right. Grid columns count from 1 and are translated on each step, since
    // the child indexes run from the right.
    static std::vector<std::string> Captions(CDatabaseData* database)
    {
        std::vector<std::string> out;
        for (int c = 1; c <= database->GetColumnCount(); ++c)
            out.push_back(database->GetColumn(database->ColumnIndexFromGridColumn(c))->GetCaption());
        return out;
    }
    // Sets the answer for the questions that follow and empties the log, so a test that calls it
    // again counts afresh. The handler captures the fixture and writes to its log, so it is valid
    // only while the fixture lives.
    void Answer(int answer)
    {
        asked.clear();
        messages.showMessage = [this, answer](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
    }

    CTestMessageHost messages;
    std::vector<std::string> asked;
};

TEST_F(DatabaseTableTest, PlainTextRowsOfUnequalWidthBuildNamedFields)
{
    CDatabaseData* database = NewGrid();
    COleDataSource data;
    // The second row has one field and is padded to the width of the first, which gives "" in
    // column 2. The line break at the end adds no third row.
    data.CacheGlobalData(CF_TEXT, Bytes("a\tb\r\nc\r\n"));
    // Answering no keeps the first line as data, so the columns get numbered names and "a" and "b"
    // stay in the first record.
    Answer(Msg::IdNo);
    ASSERT_TRUE(database->PasteTableFromData(data, 0));
    EXPECT_EQ(asked, (std::vector<std::string>{"Would you like to use the first line for the field names?"}));
    EXPECT_EQ(Captions(database), (std::vector<std::string>{"Field 1", "Field 2"}));
    EXPECT_EQ(ShownColumn(database, 1), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"b", ""}));
    // After the build the current column is the last one, not the first.
    EXPECT_EQ(database->GetCurrentColumn()->GetCaption(), "Field 2");
}

TEST_F(DatabaseTableTest, GridCellsTakeTheirCaptionsUnaskedAndSkipTheMarker)
{
    CDatabaseData* database = NewGrid();
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, Bytes("ignored"));
    // With format 0 the method picks among the formats, and the grid cells win over the plain text
    // "ignored". A row ends at \r\n, so the lone \n stays inside its cell and is stored as \r.
    // NULL(EMPTY)CELL leaves its cell empty.
    data.CacheGlobalData(ClipFormats().gridCells, Bytes("Name\tNote\r\nx\tone\ntwo\r\nNULL(EMPTY)CELL\tz\r\n"));
    Answer(Msg::IdYes);
    ASSERT_TRUE(database->PasteTableFromData(data, 0));
    // The yes set above must go unused: the first row of grid cells is taken as the captions
    // without a question.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Captions(database), (std::vector<std::string>{"Name", "Note"}));
    EXPECT_EQ(ShownColumn(database, 1), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"one\rtwo", "z"}));

    CDatabaseData* other = NewGrid();
    COleDataSource plain;
    plain.CacheGlobalData(CF_TEXT, Bytes("one\ntwo\r\n"));
    Answer(Msg::IdNo);
    ASSERT_TRUE(other->PasteTableFromData(plain, CF_TEXT));
    // In plain text a lone \n does not end the row either, but it is stored as \r\n here, unlike
    // the \r that grid cells give.
    EXPECT_EQ(ShownColumn(other, 1), (std::vector<std::string>{"one\r\ntwo"}));
}

// No format, an empty text, no rows, and rows without fields are four separate ways to have no
// table. Each has to return false and leave the grid without columns, which is checked once after
// all four.
TEST_F(DatabaseTableTest, DataWithoutTheFormatOrWithoutFieldsBuildsNothing)
{
    CDatabaseData* database = NewGrid();
    COleDataSource empty;
    EXPECT_FALSE(database->PasteTableFromData(empty, 0));
    COleDataSource blank;
    blank.CacheGlobalData(CF_TEXT, Bytes(""));
    EXPECT_FALSE(database->PasteTableFromData(blank, 0));
    EXPECT_FALSE(database->BuildFromRows({}, true));
    EXPECT_FALSE(database->BuildFromRows({{}, {}}, true));
    EXPECT_EQ(database->GetColumnCount(), 0);
    // Captions only: columns, no records.
    EXPECT_TRUE(database->BuildFromRows({{"A", "B"}}, true));
    EXPECT_EQ(Captions(database), (std::vector<std::string>{"A", "B"}));
    // The one row is used up by the captions, so the build succeeds with two columns and nothing
    // below them.
    EXPECT_EQ(database->GetRecordCount(), 0);
}

TEST_F(DatabaseTableTest, ATablePastTheCapsBuildsNothing)
{
    CDatabaseData* database = NewGrid();
    Answer(Msg::IdOk);
    // One row goes to the captions, so the cap plus 2 rows means one record too many, and the cap
    // plus 1 row further down fills the database exactly.
    CTableRows tall(size_t(kMaxDatabaseRecords) + 2, std::vector<std::string>{"x"});
    EXPECT_FALSE(database->BuildFromRows(tall, true));
    EXPECT_EQ(database->GetColumnCount(), 0);
    EXPECT_EQ(database->GetRecordCount(), 0);
    // A single row of 5000 fields, to go past the limit on columns; the row itself would be just
    // the captions.
    CTableRows wide{std::vector<std::string>(5000, "f")};
    EXPECT_FALSE(database->BuildFromRows(wide, true));
    EXPECT_EQ(database->GetColumnCount(), 0);
    // Each refused table shows one message. The refusals leave the database empty, so the table at
    // the cap can be built in the same one.
    EXPECT_EQ(asked.size(), 2u);
    // Exactly at the cap it is built.
    CTableRows full(size_t(kMaxDatabaseRecords) + 1, std::vector<std::string>{"x"});
    EXPECT_TRUE(database->BuildFromRows(full, true));
    EXPECT_EQ(database->GetRecordCount(), kMaxDatabaseRecords);
}

TEST_F(DatabaseTableTest, ThePasteCheckAndFillLandFieldsFromTheStartCell)
{
    CDatabaseData* database = AddDatabase({"Name", "Qty", "Note"});
    Fill(database, {"n1", "n2", "n3"});
    Fill(database, {"1", "2", "3"}, 2);
    CColumnData* qty = database->GetColumn(database->ColumnIndexFromGridColumn(2));
    // The cases below depend on the kind: "seven" is refused only because it would land in a
    // numeric column.
    ASSERT_TRUE(qty->SetKind(FK_NUMERIC));
    struct Case {
        CTableRows rows;
        bool skipFirst;
        bool fits;
    };
    // The start cell is row 2, column 1, so the second field of a row meets "Qty". The null marker
    // passes in a numeric column, and a skipped first row is not checked. With three rows in the
    // grid, the last case puts its third and fourth rows at 4 and 5, where "seven" meets no cell.
    const Case cases[] = {
        {{{"x", "7"}}, false, true},
        {{{"x", "seven"}}, false, false},
        {{{"x", kNullEmptyCell}}, false, true},
        {{{"Caption", "seven"}, {"x", "8"}}, true, true},
        // Beyond the grid nothing is checked.
        {{{"x", "9", "n", "beyond"}}, false, true},
        {{{"x"}, {"x"}, {"x", "1"}, {"x", "seven"}}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(database->CheckRowsFitCells(2, 1, c.rows, c.skipFirst), c.fits) << c.rows.front().front();

    // From row 2, column 2, with the caption row skipped: "5" and "a" go to row 2. In row 3 the
    // marker leaves the old "3" standing while "b" is stored. "6" and "c" would need a row 4, so
    // they are dropped without adding a record, and the fill still succeeds.
    ASSERT_TRUE(database->FillCellsFromRows(2, 2, {{"Cap"}, {"5", "a"}, {kNullEmptyCell, "b"}, {"6", "c"}}, true));
    EXPECT_EQ(ShownColumn(database, 1), (std::vector<std::string>{"n1", "n2", "n3"}));
    EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"1", "5", "3"}));
    EXPECT_EQ(ShownColumn(database, 3), (std::vector<std::string>{"", "a", "b"}));
}

// A fill stores in each cell what SetCellTextValue stores there, and marks the filled records
// and the database changed, whatever the fields hold and whatever kind the column has.
TEST_F(DatabaseTableTest, AFillStoresWhatACellByCellFillStores)
{
    const std::string font = "\x01" "F-B-:-\x02";
    // Seven rows meet six records, and the fields are mixed on purpose: formatted text, formulas,
    // line breaks, surrounding blanks, a character beyond ASCII, empty texts, the null marker, and
    // values that do not suit their column. What each one turns into is not spelled out; the two
    // ways of filling just have to agree.
    const CTableRows rows = {
        {"plain", "1.50", "3/4/2020", "1"},
        {font + "bold", "x", "3/4", "0"},
        {"=1+2", "=2*3", "@d", ""},
        {"line\rbreak", " 7 ", " 12/31/1999 ", "yes"},
        {"caf\xE9", kNullEmptyCell, "", kNullEmptyCell},
        {"", "$5", "nope", "1"},
        {"beyond the rows"},
    };
    // The records are added after the last column, so the four columns all have six cells.
    // Clearing the modified marks afterwards makes the marks checked at the end come from the fill
    // and not from the setup.
    auto build = [this]() {
        CDatabaseData* database = AddDatabase({"Text"});
        EXPECT_NE(database->AddColumn(FK_NUMERIC, "Number", false), nullptr);
        EXPECT_NE(database->AddColumn(FK_DATE, "Date", false), nullptr);
        EXPECT_NE(database->AddColumn(FK_CHECK, "Check", false), nullptr);
        EXPECT_TRUE(database->AddRecords(6, false));
        for (int r = 0; r < database->GetRecordCount(); ++r)
            database->GetRecord(r)->ClearModified();
        return database;
    };
    CDatabaseData* filled = build();
    CDatabaseData* byCell = build();
    ASSERT_TRUE(filled->FillCellsFromRows(1, 1, rows, false));
    // The reference fill, one cell at a time. It skips the null marker, and ResolveGridCell
    // refuses the seventh row, which mirrors what FillCellsFromRows has to do by itself.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < rows[r].size(); ++f) {
            CColumnData* owner = nullptr;
            int cell = -1;
            if (rows[r][f] != kNullEmptyCell && byCell->ResolveGridCell(int(r) + 1, int(f) + 1, false, owner, cell))
                owner->SetCellTextValue(cell, rows[r][f]);
        }
    EXPECT_EQ(StoredContent(*filled), StoredContent(*byCell));
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(ShownColumn(filled, c), ShownColumn(byCell, c)) << c;
    for (int r = 0; r < filled->GetRecordCount(); ++r)
        EXPECT_EQ(filled->GetRecord(r)->IsModified(true), byCell->GetRecord(r)->IsModified(true)) << r;
    // Equal marks would also hold if neither database were marked, so these two checks make sure
    // that marks were set at all.
    EXPECT_TRUE(filled->GetRecord(0)->IsModified(true));
    EXPECT_TRUE(filled->IsModified(true));
    // Index 2 is the third row. In a text column a formula stays as typed and is not calculated.
    EXPECT_EQ(ShownColumn(filled, 1)[2], "=1+2");
}

// A database that takes another's content ends as one that copies it, records in the other's
// order whether or not it differs from the order of their cells.
TEST_F(DatabaseTableTest, TakingTheContentEndsAsCopyingIt)
{
    for (const bool reorder : {true, false}) {
        // Called twice in each round, so the copy and the take start from two equal but separate
        // databases.
        auto build = [this, reorder]() {
            CDatabaseData* database = AddDatabase({"Name", "Qty"});
            Fill(database, {"b", "a", "c"});
            Fill(database, {"2", "1", "3"}, 2);
            if (reorder) {
                // The new record at index 0 shows in the bottom row, since record indexes run
                // against the grid rows, and its cells stay empty. The text "first" then replaces
                // "b" in row 1, which gives "first", "a", "c", "".
                EXPECT_TRUE(database->InsertRecords(0, 1, false, false));
                database->GetColumn(database->ColumnIndexFromGridColumn(1))
                    ->SetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(1, true)), "first");
            }
            database->GetColumn(database->ColumnIndexFromGridColumn(2))->SetKind(FK_NUMERIC);
            return database;
        };
        CDatabaseData* copied = AddDatabase({});
        CDatabaseData* taken = AddDatabase({});
        CDatabaseData* source = build();
        copied->ReplaceContentFrom(*source);
        // Takes from a second build, because taking may empty its source, while the first one is
        // still needed below for comparison.
        taken->TakeContentFrom(*build());
        EXPECT_EQ(StoredContent(*taken), StoredContent(*copied)) << reorder;
        EXPECT_EQ(Captions(taken), (std::vector<std::string>{"Name", "Qty"}));
        bool reordered = false;
        for (int r = 0; r < source->GetRecordCount(); ++r)
            reordered = reordered || source->GetRecordCellIndex(r) != r;
        // Checks the setup itself: without a record whose cell index differs from its own index,
        // the reorder round would test the same thing as the plain one.
        EXPECT_EQ(reordered, reorder) << "the records are in their cells' order";
        EXPECT_EQ(ShownColumn(taken, 1), ShownColumn(source, 1)) << reorder;
        EXPECT_EQ(ShownColumn(taken, 2), ShownColumn(source, 2)) << reorder;
        EXPECT_EQ(ShownColumn(taken, 1), reorder ? (std::vector<std::string>{"first", "a", "c", ""})
                                                 : (std::vector<std::string>{"b", "a", "c"}));
        // The kind was set after the cells were filled and has to arrive together with them.
        EXPECT_EQ(taken->GetColumn(taken->ColumnIndexFromGridColumn(2))->GetKind(), FK_NUMERIC);
        EXPECT_EQ(taken->GetRecordCount(), reorder ? 4 : 3);
    }
}

TEST_F(DatabaseTableTest, CellsOfAnotherDatabaseCopyWhereTheyHoldValues)
{
    CDatabaseData* target = AddDatabase({"A", "B"});
    Fill(target, {"t1", "t2", "t3"});
    Fill(target, {"u1", "u2", "u3"}, 2);
    CDatabaseData* source = AddDatabase({"X", "Y", "Z"});
    Fill(source, {"s1", "s2"});
    Fill(source, {"", "y2"}, 2);
    CColumnData* x = source->GetColumn(source->ColumnIndexFromGridColumn(1));
    // A cell without a value stays out.
    CCellProperty empty = x->GetCellConst(source->GetRecordCellIndex(source->RecordIndexFromGridRow(2, true)));
    empty.SetHasValue(false);
    x->SetCell(source->GetRecordCellIndex(source->RecordIndexFromGridRow(2, true)), empty, MERGE_ASSIGN);
    // The copy starts at row 2, column 1. "s1" replaces "t2", while "t3" stays because the cell
    // meant for it has no value. An empty text that does count as a value overwrites, so "u2"
    // becomes "". Column "Z" falls outside the two target columns.
    ASSERT_TRUE(target->CopyCellsFrom(2, 1, source));
    EXPECT_EQ(ShownColumn(target, 1), (std::vector<std::string>{"t1", "s1", "t3"}));
    EXPECT_EQ(ShownColumn(target, 2), (std::vector<std::string>{"u1", "", "y2"}));
}

TEST_F(DatabaseTableTest, RichTextIsATableOnlyWhenNothingButBlanksStandOutsideItsRows)
{
    const std::string font = "\x01" "F---:-\x02";
    const std::string row1 = Mark("StartRow") + "a" + Mark("EndCell") + "b" + Mark("EndCell") + Mark("EndRow");
    // One cell fewer than the first row, and it starts with a font command; the build must cope
    // with both.
    const std::string row2 = Mark("StartRow") + font + "c" + Mark("EndCell") + Mark("EndRow");
    struct Case {
        std::string text;
        bool table;
    };
    // Blanks, line breaks, a \x17 and a \x01P run may stand around or between the rows. Words
    // before or after them, or a \x01A run after them, make the text no table.
    const Case cases[] = {
        {row1 + row2 + "\r\x17", true},
        {" \r" + row1 + "\x01" "Pab" + row2, true},
        {"Word" + row1 + row2, false},
        {row1 + "tail", false},
        {row1 + "\x01" "A123", false},
        {"no table at all", false},
    };
    for (const Case& c : cases) {
        CDatabaseData* database = NewGrid();
        // NewGrid sets the flag, so it is taken off here; the IsGrid check below then shows that
        // the build itself turned it on.
        database->SetGridFlag(false);
        std::string plain;
        EXPECT_EQ(database->BuildFromRichTextTable(c.text, plain), c.table) << c.text;
        // Holds for both outcomes: the plain text handed back contains no table marks, even when
        // the text is refused.
        EXPECT_EQ(plain.find("\x01" "CT:"), std::string::npos);
        if (!c.table) {
            EXPECT_EQ(database->GetColumnCount(), 0);
            continue;
        }
        EXPECT_TRUE(database->IsGrid());
        EXPECT_EQ(Captions(database), (std::vector<std::string>{"a", "b"}));
        // The first row became the captions, so one record is left. An ASSERT, because the cell
        // check after it needs that record.
        ASSERT_EQ(database->GetRecordCount(), 1);
        // A cell keeps the font command it began with.
        EXPECT_EQ(ShownColumn(database, 1), (std::vector<std::string>{font + "c"}));
    }
}

TEST_F(DatabaseTableTest, TextColumnsBecomeDatesOrNumbersOnlyWhenEveryCellAgrees)
{
    struct Case {
        std::vector<std::string> cells;
        int kind;
    };
    // Empty cells do not speak against a kind, but a column with nothing else stays text. One cell
    // that disagrees is enough to keep text, as "x" beside a date. Digits alone do not make a
    // number either: "123456" and "1.234" both stay text.
    const Case cases[] = {
        {{"1.5", "12", ""}, FK_NUMERIC},
        {{"123456"}, FK_TEXT},
        {{"1.234"}, FK_TEXT},
        {{"", ""}, FK_TEXT},
        {{"1/2/2020", "3/4/2021"}, FK_DATE},
        {{"1/2/2020", "x"}, FK_TEXT},
        {{}, FK_TEXT},
        // A sign or a point alone reads as a short number but is no number of a cell.
        {{"-"}, FK_TEXT},
        {{"."}, FK_TEXT},
        {{"+", "2"}, FK_TEXT},
    };
    // Cancel would be the reply to any question, and the log would show that one had been asked.
    Answer(Msg::IdCancel);
    for (const Case& c : cases) {
        CDatabaseData* database = AddDatabase({"A"});
        Fill(database, c.cells);
        database->GuessColumnKinds();
        // front() must not be called on an empty list, and one case has no cells.
        const std::string what = c.cells.empty() ? "none" : c.cells.front();
        EXPECT_EQ(database->GetColumn(0)->GetKind(), c.kind) << what;
        // The guess asks nothing and puts no record into the filter.
        EXPECT_TRUE(asked.empty()) << what << ": " << (asked.empty() ? "" : asked.front());
        EXPECT_FALSE(database->IsFilterMarked()) << what;
    }
}

TEST_F(DatabaseTableTest, APasteIntoTheGridIsUndoneToTheSavedContent)
{
    CDatabaseData* database = AddDatabase({"A", "B"});
    Fill(database, {"a1", "a2"});
    const std::vector<BYTE> before = StoredContent(*database);
    BeginUndoStep();
    // The snapshot has to be recorded before the fill, inside the open step, because it holds the
    // content that undo brings back.
    RecordUndoSnapshot(database, kChangedUndoCode);
    {
        // Keeps the fill from recording undo entries of its own. The inner block ends the
        // suspension before the step is closed.
        CUndoSuspender quiet;
        ASSERT_TRUE(database->FillCellsFromRows(1, 1, {{"x", "y"}, {"z"}}, false));
    }
    EndUndoStep();
    EXPECT_EQ(ShownColumn(database, 1), (std::vector<std::string>{"x", "z"}));
    ASSERT_TRUE(DoUndo());
    // The database is fetched again from the root instead of through the old pointer, so the check
    // does not depend on undo keeping the same object.
    EXPECT_EQ(StoredContent(*root->GetChild(0, 1)->AsDatabase()), before);
    ClearUndoList();
}

} // namespace

namespace {

// The topics' tables host as the program answers it, over plain new databases.
class CTestTables final : public ITopicTables
{
public:
    // Returns a new database that is not yet in any tree, or null when the data holds no table; in
    // that case the unused database is deleted here. The call is counted before the attempt, so a
    // test can tell being asked without success from not being asked.
    CElementData* MakeDatabaseFromTable(const COleDataSource& data) override
    {
        ++asked;
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetGridFlag(true);
        if (database->PasteTableFromData(data, 0))
            return database;
        delete database;
        return nullptr;
    }
    CElementData* MakeDatabaseFromRichText(const std::string& rtf) override
    {
        ++askedRichText;
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        // The grid flag is not set here, unlike for table data, so the IsGrid check in the
        // rich-text test depends on the build setting it.
        if (database->BuildFromRichText(rtf))
            return database;
        delete database;
        return nullptr;
    }
    int asked = 0;
    int askedRichText = 0;
};

// Pasted text that is no table becomes a note, as the program makes it.
class CTestNoteMaking final : public ITopicNoteMaking
{
public:
    CElementData* MakePastedNote(const std::string& text, UINT format) override
    {
        return CommandsNoteMaking().MakePastedNote(text, format);
    }
};

// Puts the two test hosts in the places where a topic looks for them when it pastes. Both are
// members of the fixture, so they are uninstalled before it goes, and before the base fixture is
// torn down.
class TopicTablePasteTest : public DatabaseTableTest
{
protected:
    void SetUp() override
    {
        DatabaseTableTest::SetUp();
        TopicsHost().tables.Install(&tables);
        TopicsHost().noteMaking.Install(&notes);
    }
    void TearDown() override
    {
        TopicsHost().noteMaking.Uninstall();
        TopicsHost().tables.Uninstall();
        DatabaseTableTest::TearDown();
    }
    CTestTables tables;
    CTestNoteMaking notes;
};

TEST_F(TopicTablePasteTest, ASpreadsheetOrGridCellsTableBecomesADatabaseOfTheTopic)
{
    // The field asked counts the calls to the tables host, and databases counts what ended up in
    // the topic; the case with empty text has 1 and 0.
    struct Case {
        bool spreadsheet, gridCells;
        const char* text;
        int asked;
        int databases;
    };
    const Case cases[] = {
        {true, false, "A\tB\r\n1\t2\r\n", 1, 1},
        {false, true, "A\tB\r\n1\t2\r\n", 1, 1},
        // Plain text alone stays text; a table without fields makes nothing.
        {false, false, "A\tB\r\n1\t2\r\n", 0, 0},
        {true, false, "", 1, 0},
    };
    for (const Case& c : cases) {
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        ASSERT_GE(root->AppendChild(topic), 0);
        topic->SetExpanded(true);
        COleDataSource data;
        // Plain text is present in every case. It is the spreadsheet or grid-cells format beside
        // it that makes the topic ask for a table.
        data.CacheGlobalData(CF_TEXT, Bytes(c.text));
        if (c.spreadsheet)
            data.CacheGlobalData(RegisterClipboardFormat("XlTable"), {0x10, 0x00});
        if (c.gridCells)
            data.CacheGlobalData(ClipFormats().gridCells, Bytes(c.text));
        // The counter belongs to the fixture and would otherwise add up over the cases.
        tables.asked = 0;
        // The spreadsheet case may ask whether the first line holds the field names; yes makes "A"
        // and "B" the captions, so both kinds of data end up with the same columns.
        Answer(Msg::IdYes);
        topic->CreateItemsFromData(data, 0);
        EXPECT_EQ(tables.asked, c.asked) << c.text;
        int databases = 0;
        // A child of another kind gives null from AsDatabase and is passed over, so plain text
        // that became something else does not count.
        for (int i = 0; i < topic->GetChildCount(1); ++i)
            if (CDatabaseData* database = topic->GetChild(i, 1)->AsDatabase()) {
                ++databases;
                EXPECT_EQ(Captions(database), (std::vector<std::string>{"A", "B"}));
                EXPECT_EQ(ShownColumn(database, 2), (std::vector<std::string>{"2"}));
            }
        EXPECT_EQ(databases, c.databases) << c.text;
    }
}

// Rich text of a table alone becomes a database, its first row the captions: the office suite's
// RTF of an HTML table (kept as written by LibreOffice) and a small table by hand. Rich text with
// anything outside its table stays a note.
TEST_F(TopicTablePasteTest, ARichTextTableBecomesADatabaseAndOtherRichTextANote)
{
    std::string office;
    // An ASSERT, since without the fixture's text the first case would compare an empty document.
    ASSERT_EQ(ReadRegularFile(KV_FIXTURES "/office/prices.rtf", office, 1 << 20, true), 0);
    using Columns = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::string rtf;
        Columns columns; // empty: a note is made
    };
    // Each inner list is one column from top to bottom with its caption first, so the RTF rows "A
    // B" and "1 2" are expected as {"A", "1"} and {"B", "2"}.
    const std::vector<Case> cases = {
        {"office", office,
         {{"Fruit", "Apple", "Pear", "Plum"}, {"Price", "1.25", "0.80", ""}, {"Origin", "Norway", "Caf\xE9 farm", "Spain"}}},
        {"by hand", "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row\\trowd 1\\cell 2\\cell\\row}",
         {{"A", "1"}, {"B", "2"}}},
        {"word before", "{\\rtf1\\ansi Intro\\par\\trowd\\cellx1000 A\\cell\\row\\trowd 1\\cell\\row}", {}},
        {"no table", "{\\rtf1\\ansi first line\\par second line\\par}", {}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop, where the line alone would not tell
        // which text was pasted.
        SCOPED_TRACE(c.name);
        auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
        ASSERT_GE(root->AppendChild(topic), 0);
        topic->SetExpanded(true);
        COleDataSource data;
        data.CacheGlobalData(RegisterClipboardFormat("Rich Text Format"), Bytes(c.rtf));
        // Plain text lies beside the rich text, as clipboards often hold both. Its two lines must
        // not become items of their own, so exactly one child is expected below.
        data.CacheGlobalData(CF_TEXT, Bytes("several\r\nlines\r\n"));
        tables.askedRichText = 0;
        topic->CreateItemsFromData(data, 0);
        // The tables host is asked in the note cases too; its null answer is what leads to a note.
        EXPECT_EQ(tables.askedRichText, 1);
        ASSERT_EQ(topic->GetChildCount(1), 1);
        CElementData* made = topic->GetChild(0, 1);
        if (c.columns.empty()) {
            EXPECT_EQ(made->GetTypeCode(), ET_NOTE);
            continue;
        }
        CDatabaseData* database = made->AsDatabase();
        // Stops the test before a null pointer is used, in case a note was made where a table was
        // expected.
        ASSERT_NE(database, nullptr);
        EXPECT_TRUE(database->IsGrid());
        Columns columns;
        const std::vector<std::string> captions = Captions(database);
        // Grid columns count from 1 while the captions vector starts at 0, hence g - 1.
        for (int g = 1; g <= database->GetColumnCount(); ++g) {
            std::vector<std::string> column{captions[size_t(g - 1)]};
            // Each text is taken by value because StripCommandRuns changes it in place. Cells keep
            // the font command they began with, and it has to go before comparing with the bare
            // words.
            for (std::string text : ShownColumn(database, g)) {
                StripCommandRuns(text);
                column.push_back(text);
            }
            columns.push_back(column);
        }
        EXPECT_EQ(columns, c.columns);
    }
}

} // namespace
