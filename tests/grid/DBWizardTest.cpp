// The database wizard's model: the sample tables, the field types, the page sequence and its
// buttons, what each page gathers, the database built for each way, and the delimited-text import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "grid/DBWizard.h"
#include "support/TestMessageHost.h"

namespace {

// Drives the wizard model without any window and compares what it gathers and builds with literal
// tables. A test picks a way, fills that way's page, and calls the page's Next method, which
// writes the name and fields into the shared result; building a database then reads that result,
// so the order of calls matters. Shape and Rows turn a database into plain captions, kinds and
// texts in grid order, so one comparison covers columns and records together. Messages the model
// shows go to a recording host, and the tests count them to tell a refusal from a silent no-op.
struct CColumnShape {
    std::string caption;
    int kind;
    bool operator==(const CColumnShape&) const = default;
};

// Found by argument-dependent lookup when a comparison fails, so gtest prints a column as
// "Price":3 style text and not as raw bytes. It has to stay in the namespace of the type.
std::ostream& operator<<(std::ostream& out, const CColumnShape& shape)
{
    return out << '"' << shape.caption << "\":" << shape.kind;
}

// Grid columns left to right.
std::vector<CColumnShape> Shape(CDatabaseData& database)
{
    std::vector<CColumnShape> out;
    // Grid columns count from 1, while GetColumn takes the database's own index, so each position
    // is translated first. The result therefore follows the displayed order and not the storage
    // order.
    for (int g = 1; g <= database.GetColumnCount(); ++g) {
        CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(g));
        out.push_back({column->GetCaption(), column->GetKind()});
    }
    return out;
}

// The texts of every grid row, top first.
std::vector<std::vector<std::string>> Rows(CDatabaseData& database)
{
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row <= database.GetRecordCount(); ++row) {
        std::vector<std::string> cells;
        // Two translations: the grid row gives a record index, and the record gives the index of
        // its cell, which is then used for each column of that row.
        const int cell = database.GetRecordCellIndex(database.RecordIndexFromGridRow(row, true));
        for (int g = 1; g <= database.GetColumnCount(); ++g) {
            CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(g));
            // A column may hold fewer cells than the record's index needs. The marker keeps such a
            // gap distinct from a cell that exists with empty text, which an expected "" would
            // otherwise hide.
            cells.push_back(cell >= 0 && cell < column->GetCellCount() ? column->GetCellText(cell) : "<no cell>");
        }
        rows.push_back(cells);
    }
    return rows;
}

class DBWizardTest : public DatabaseTest
{
protected:
    // The base fixture is set up first, then the host's hook is replaced. Messages are answered
    // with OK at once, so nothing waits for a user, and their texts collect in shown until a test
    // clears it.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The template table is static and outlives the fixture. Without this reset, a default
        // database set by one test would still be pointed to when the next one builds.
        CElementData::DefaultTemplates[DEFTPL_DATABASE] = nullptr;
        DatabaseTest::TearDown();
    }
    // BuildDatabase hands back a raw pointer to a new item that the caller owns; wrapping it here
    // frees it at the end of the test.
    std::unique_ptr<CDatabaseData> Build() { return std::unique_ptr<CDatabaseData>(wizard.BuildDatabase()); }

    // A source database as an import gives it: captions left to right and rows top first.
    static std::unique_ptr<CDatabaseData> Source(const std::string& caption, const std::vector<std::string>& captions,
                                                 const std::vector<std::vector<std::string>>& rows)
    {
        auto database = std::make_unique<CDatabaseData>();
        database->SetCaption(caption);
        for (const std::string& name : captions)
            database->AddColumn(FK_TEXT, name, false);
        // Columns are added first and then filled one by one, turning rows into columns: for
        // {{"Ann","Oslo"},{"Bob","Rome"}} the pass c = 0 fills column 1 with Ann, Bob. Every row
        // needs at least as many texts as there are captions, since row[c] is not range checked.
        // No rows gives columns without records.
        for (size_t c = 0; c < captions.size(); ++c) {
            std::vector<std::string> texts;
            for (const auto& row : rows)
                texts.push_back(row[c]);
            Fill(database.get(), texts, int(c) + 1);
        }
        return database;
    }

    CTestMessageHost messages;
    std::vector<std::string> shown;
    CDBWizardModel wizard;
};

TEST(SampleTables, FourTablesInOrderWithTheirFields)
{
    CaSampleTable tables;
    // A leftover entry goes in first: building must replace the list, since appending would give
    // five tables and not four.
    tables.push_back({"old", {}});
    BuildSampleTables(tables);
    ASSERT_EQ(tables.size(), 4u);
    const std::vector<std::pair<std::string, size_t>> expected = {{"Clients", 8}, {"Goods", 7}, {"Recipes", 8}, {"Books", 10}};
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(tables[t].name, expected[t].first);
        EXPECT_EQ(tables[t].fields.size(), expected[t].second) << tables[t].name;
        for (const CSampleField& field : tables[t].fields) {
            // An index of -1 marks a field with no source column. Fields of an imported table
            // carry their column's position there instead.
            EXPECT_EQ(field.index, -1);
            EXPECT_TRUE(field.kind == FK_TEXT || field.kind == FK_NUMERIC || field.kind == FK_DATE ||
                        field.kind == FK_CURRENCY);
        }
    }
    // Spot checks by table and field position, both from 0. The positions matter because other
    // tests add sample fields by these same numbers, such as (1, 3) for "Price".
    const struct { size_t table, field; const char* name; int kind; } fields[] = {
        {0, 0, "Code", FK_NUMERIC},          {0, 7, "Date of birth", FK_DATE},     {1, 0, "Code of goods", FK_TEXT},
        {1, 3, "Price", FK_CURRENCY},        {1, 4, "In stock", FK_NUMERIC},       {2, 7, "Calories per portion", FK_NUMERIC},
        {3, 0, "Book code", FK_TEXT},        {3, 4, "Publication date", FK_DATE},  {3, 9, "Notes", FK_TEXT},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(tables[f.table].fields[f.field].name, f.name);
        EXPECT_EQ(tables[f.table].fields[f.field].kind, f.kind) << f.name;
    }
}

TEST(FieldTypes, SevenTypesAndTheTypeDialogsRule)
{
    const std::vector<std::pair<std::string, int>> expected = {{"Text", FK_TEXT},      {"Numeric", FK_NUMERIC},
                                                               {"Currency", FK_CURRENCY}, {"Date", FK_DATE},
                                                               {"Combo box", FK_LIST},  {"Check", FK_CHECK},
                                                               {"Image", FK_IMAGE}};
    const auto& types = GetFieldTypes();
    ASSERT_EQ(types.size(), expected.size());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].name, expected[i].first);
        EXPECT_EQ(types[i].kind, expected[i].second);
        // The name lookup must give the same position as the list, because constructor rows store
        // a type by its name.
        EXPECT_EQ(FindFieldType(expected[i].first), int(i));
    }
    // The match is exact: neither a different case nor a trailing blank is accepted.
    EXPECT_EQ(FindFieldType("text"), -1);
    EXPECT_EQ(FindFieldType("Text "), -1);

    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned style) {
        shown.push_back(text);
        EXPECT_EQ(style & Msg::IconMask, Msg::IconInformation);
        return Msg::IdOk;
    };
    // Seven types make 0 to 6 the valid choices, so 6 is the last accepted one, and -1 and 7 lie
    // just outside on either side. The two expected messages also prove that the accepted choice
    // showed none.
    EXPECT_TRUE(CheckFieldTypeChoice(6));
    EXPECT_FALSE(CheckFieldTypeChoice(-1));
    EXPECT_FALSE(CheckFieldTypeChoice(7));
    EXPECT_EQ(shown, std::vector<std::string>(2, "Please select Field type first."));
}

TEST_F(DBWizardTest, PagesFollowTheWay)
{
    struct Case { int way; int page; };
    // The ways are written as plain numbers, which pins their values as well as the page each one
    // leads to.
    const Case ways[] = {{0, DBW_PAGE_SAMPLES}, {1, DBW_PAGE_CONSTRUCTOR}, {2, DBW_PAGE_IMPORT}};
    for (const Case& c : ways) {
        wizard.SetWay(c.way);
        EXPECT_EQ(wizard.NextPage(DBW_PAGE_START), DBW_PAGE_SELECT_WAY);
        EXPECT_EQ(wizard.NextPage(DBW_PAGE_SELECT_WAY), c.page);
        EXPECT_EQ(wizard.NextPage(c.page), DBW_PAGE_ENTER_NAME);
        EXPECT_EQ(wizard.PreviousPage(c.page), DBW_PAGE_SELECT_WAY);
        EXPECT_EQ(wizard.PreviousPage(DBW_PAGE_ENTER_NAME), c.page);
        EXPECT_EQ(wizard.NextPage(DBW_PAGE_ENTER_NAME), DBW_PAGE_FINISH);
        EXPECT_EQ(wizard.PreviousPage(DBW_PAGE_FINISH), DBW_PAGE_ENTER_NAME);
        EXPECT_EQ(wizard.NextPage(DBW_PAGE_FINISH), DBW_PAGE_NONE);
        EXPECT_EQ(wizard.PreviousPage(DBW_PAGE_START), DBW_PAGE_NONE);
        // The three flags are Back, Next and Finish in that order, as the first page (only Next)
        // and the last page (Back and Finish) show.
        EXPECT_EQ(wizard.Buttons(DBW_PAGE_SELECT_WAY), (CDBWizardButtons{true, true, false}));
    }
    // No radio button chosen: Back alone, and no way on.
    wizard.SetWay(-1);
    EXPECT_EQ(wizard.NextPage(DBW_PAGE_SELECT_WAY), DBW_PAGE_NONE);
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_SELECT_WAY), (CDBWizardButtons{true, false, false}));
}

TEST_F(DBWizardTest, ButtonsFollowEachPagesState)
{
    // Asked of a fresh model, so this is the way chosen before anything is set.
    EXPECT_EQ(CDBWizardModel().GetWay(), DBW_WAY_CONSTRUCTOR);
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_START), (CDBWizardButtons{false, true, false}));
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_CONSTRUCTOR), (CDBWizardButtons{true, true, false}));
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_FINISH), (CDBWizardButtons{true, false, true}));

    wizard.RebuildSamples();
    // Rebuilding the samples fills the list to choose from but picks nothing, so Next stays off
    // until one field is added, and goes off again when the picked fields are cleared.
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_SAMPLES), (CDBWizardButtons{true, false, false}));
    wizard.AddSampleField(0, 1);
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_SAMPLES), (CDBWizardButtons{true, true, false}));
    wizard.ClearNewFields();
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_SAMPLES), (CDBWizardButtons{true, false, false}));

    EXPECT_EQ(wizard.Buttons(DBW_PAGE_IMPORT), (CDBWizardButtons{true, false, false}));
    // One column and no records: a field is enough to go on. Removing that field turns Next off
    // again although the imported database is still there.
    wizard.TakeImportedDatabase(Source("People", {"A"}, {}));
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_IMPORT), (CDBWizardButtons{true, true, false}));
    wizard.RemoveImportField(0);
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_IMPORT), (CDBWizardButtons{true, false, false}));

    EXPECT_EQ(wizard.Buttons(DBW_PAGE_ENTER_NAME), (CDBWizardButtons{true, false, false}));
    wizard.SetNameText("x");
    EXPECT_EQ(wizard.Buttons(DBW_PAGE_ENTER_NAME), (CDBWizardButtons{true, true, false}));
    // Asking for the button states must not itself show a message; refusals belong to the Next and
    // Add calls.
    EXPECT_TRUE(shown.empty());
}

TEST_F(DBWizardTest, SamplesPageAddsRefusesRenamesAndSuggests)
{
    wizard.RebuildSamples();
    EXPECT_FALSE(wizard.AddSampleField(-1, 0));
    EXPECT_FALSE(wizard.AddSampleField(0, -1));
    // "Clients" has eight fields, 0 to 7, so 8 is the first position past its end.
    EXPECT_FALSE(wizard.AddSampleField(0, 8));
    EXPECT_EQ(shown, std::vector<std::string>(3, "Please select a Field in the list first."));
    shown.clear();

    // "Notes" of "Clients" then "Notes" of "Books": two fields; the same one twice is refused.
    EXPECT_TRUE(wizard.AddSampleField(0, 6));
    EXPECT_TRUE(wizard.AddSampleField(3, 9));
    EXPECT_FALSE(wizard.AddSampleField(0, 6));
    EXPECT_EQ(shown, std::vector<std::string>{"This field has already been added."});
    EXPECT_EQ(wizard.GetSuggestedName(), "Clients");
    ASSERT_EQ(wizard.GetNewFields().size(), 2u);
    // A picked field remembers its origin as table * 65536 + field, here 196617. Duplicates are
    // told by this origin and not by name, which is why two fields called "Notes" can both be in
    // the list.
    EXPECT_EQ(wizard.GetNewFields()[1].data, 3 * 65536 + 9);

    // ">>" adds what is missing, silently, in order.
    wizard.AddAllSampleFields(0);
    // Two fields were there and one of the eight of "Clients" was among them: 2 + 7 = 9. The new
    // ones go behind the existing two, so "Code" lands at position 2.
    ASSERT_EQ(wizard.GetNewFields().size(), 9u);
    EXPECT_EQ(wizard.GetNewFields()[2].text, "Code");
    EXPECT_EQ(wizard.GetNewFields().back().text, "Date of birth");
    EXPECT_EQ(shown.size(), 1u);
    wizard.AddAllSampleFields(-1);
    EXPECT_EQ(wizard.GetNewFields().size(), 9u);

    // The rename comes before the removal because positions shift: taking out position 1 moves the
    // renamed field from 2 to 1, where the result is checked below. Removing -1 does nothing,
    // leaving 9 - 1 = 8 fields.
    wizard.RenameNewField(2, "Client number");
    wizard.RemoveNewField(1);
    wizard.RemoveNewField(-1);
    wizard.SamplesNext();
    const CSampleTable& result = wizard.GetResult();
    EXPECT_EQ(result.name, "Clients");
    ASSERT_EQ(result.fields.size(), 8u);
    EXPECT_EQ(result.fields[0].name, "Notes");
    EXPECT_EQ(result.fields[1].name, "Client number");
    // Renaming changes only the name; the kind still comes from the sample field "Code".
    EXPECT_EQ(result.fields[1].kind, FK_NUMERIC);
    EXPECT_EQ(result.fields[1].index, -1);

    // All of "Books" into an emptied list suggests "Books", but a name once set stays.
    wizard.ClearNewFields();
    wizard.AddAllSampleFields(3);
    EXPECT_EQ(wizard.GetSuggestedName(), "Books");
    ASSERT_EQ(wizard.GetNewFields().size(), 10u);
    EXPECT_EQ(wizard.GetNewFields().back().text, "Notes");
    wizard.SamplesNext();
    // The suggestion is now "Books", but the result got its name from the first SamplesNext and a
    // later one fills only an empty name. The fields, in contrast, are replaced each time.
    EXPECT_EQ(wizard.GetResult().name, "Clients");
    EXPECT_EQ(wizard.GetResult().fields.size(), 10u);
}

TEST_F(DBWizardTest, ConstructorRowsAndItsNextRules)
{
    EXPECT_FALSE(wizard.ConstructorNext());
    EXPECT_EQ(shown, std::vector<std::string>{"Please add Fields first."});
    shown.clear();

    // Rows: add, insert before the current row (0 taken as 1, none appends), delete.
    EXPECT_EQ(wizard.AddRow(), 1);
    EXPECT_EQ(wizard.GetRows()[0].type, "Text");
    EXPECT_EQ(wizard.InsertRow(1), 1);
    EXPECT_EQ(wizard.InsertRow(0), 1);
    EXPECT_EQ(wizard.InsertRow(-1), 4);
    EXPECT_EQ(wizard.GetRows().size(), 4u);
    // Deleting returns the number of the row above the deleted one, so 3 gives 2, and 1 gives 0
    // for none. Two rows are then left, which makes 3 out of range: it and 0 are refused with -1
    // and a message each.
    EXPECT_EQ(wizard.DeleteRow(3), 2);
    EXPECT_EQ(wizard.DeleteRow(1), 0);
    EXPECT_EQ(wizard.DeleteRow(0), -1);
    EXPECT_EQ(wizard.DeleteRow(3), -1);
    EXPECT_EQ(shown, std::vector<std::string>(2, "Please select a Field from the list first."));
    shown.clear();
    ASSERT_EQ(wizard.GetRows().size(), 2u);

    // Blank and punctuation-only names count as no row.
    wizard.GetRows() = {{"  ", "Numeric"}, {"-.;", "Date"}};
    EXPECT_FALSE(wizard.ConstructorNext());
    EXPECT_EQ(shown.size(), 1u);

    // Seven rows give six fields, as the one without a name is skipped and those after it move up:
    // "When" is field 1 and "x" field 2. "Decimal" is no known type and falls back to text.
    wizard.GetRows() = {{" Price ", "Currency"}, {"", "Date"}, {"When", "Date"}, {"x", "Decimal"},
                        {"Pic", "Image"},        {"Ok?", "Check"}, {"Pick", "Combo box"}};
    EXPECT_TRUE(wizard.ConstructorNext());
    const CSampleTable& result = wizard.GetResult();
    EXPECT_EQ(result.name, "Database 1");
    ASSERT_EQ(result.fields.size(), 6u);
    // The blanks around the name are kept; trimming only decides whether a row counts as empty.
    EXPECT_EQ(result.fields[0].name, " Price ");
    EXPECT_EQ(result.fields[0].kind, FK_CURRENCY);
    EXPECT_EQ(result.fields[1].kind, FK_DATE);
    EXPECT_EQ(result.fields[2].kind, FK_TEXT);
    EXPECT_EQ(result.fields[3].kind, FK_IMAGE);
    EXPECT_EQ(result.fields[4].kind, FK_CHECK);
    EXPECT_EQ(result.fields[5].kind, FK_LIST);
    EXPECT_EQ(result.fields[5].index, -1);
}

TEST_F(DBWizardTest, NamePageKeepsItsTextAcrossWays)
{
    wizard.GetRows() = {{"A", "Text"}};
    ASSERT_TRUE(wizard.ConstructorNext());
    EXPECT_EQ(wizard.ShowNamePage(), "Database 1");
    wizard.SetNameText("Stock");
    // Back to another way: the fields are replaced, the typed name remains.
    wizard.SetWay(DBW_WAY_SAMPLE);
    wizard.RebuildSamples();
    wizard.AddAllSampleFields(1);
    wizard.SamplesNext();
    // The seven fields of "Goods" replace the single constructor field and are not added to it.
    EXPECT_EQ(wizard.GetResult().fields.size(), 7u);
    EXPECT_EQ(wizard.ShowNamePage(), "Stock");
    // The typed name reaches the result through this call, so it has to come before building.
    wizard.EnterNameNext();
    EXPECT_EQ(wizard.GetResult().name, "Stock");
}

TEST_F(DBWizardTest, ImportListsTheColumnsAndTakesTheCaption)
{
    wizard.SetWay(DBW_WAY_IMPORT);
    wizard.TakeImportedDatabase(Source("People", {"Name", "", "Town"}, {{"Ann", "1", "Oslo"}, {"Bob", "2", "Rome"}}));
    EXPECT_EQ(wizard.GetRecordCountText(), "2");
    EXPECT_EQ(wizard.GetTableNameText(), "People");
    ASSERT_EQ(wizard.GetImportFields().size(), 3u);
    EXPECT_EQ(wizard.GetImportFields()[1].text, "<Unnamed>");
    // The index is the column's position in the source, which lets a field find its data after the
    // list has been edited.
    EXPECT_EQ(wizard.GetImportTable().fields[2].index, 2);

    wizard.RenameImportField(0, "Person");
    wizard.ImportNext();
    const CSampleTable& result = wizard.GetResult();
    EXPECT_EQ(result.name, "People");
    ASSERT_EQ(result.fields.size(), 3u);
    EXPECT_EQ(result.fields[0].name, "Person");
    // "<Unnamed>" is only the list's display for an empty caption; the result keeps the caption
    // empty.
    EXPECT_EQ(result.fields[1].name, "");
    EXPECT_EQ(result.fields[2].index, 2);

    // A null import changes nothing; another one replaces the first.
    wizard.TakeImportedDatabase(nullptr);
    EXPECT_EQ(wizard.GetTableNameText(), "People");
    wizard.TakeImportedDatabase(Source("Towns", {"Town"}, {}));
    EXPECT_EQ(wizard.GetRecordCountText(), "0");
    EXPECT_EQ(wizard.GetImportFields().size(), 1u);
}

TEST_F(DBWizardTest, BuildsTheDatabaseOfEachWay)
{
    // Samples: the kinds of the sample fields, a currency column with the currency format.
    wizard.SetWay(DBW_WAY_SAMPLE);
    wizard.RebuildSamples();
    wizard.AddSampleField(1, 3);
    wizard.AddSampleField(1, 0);
    wizard.AddSampleField(0, 7);
    wizard.SamplesNext();
    auto made = Build();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Goods");
    // Columns follow the order in which the fields were picked, not their order in the tables. The
    // name comes from the table of the first pick, "Goods", though the last field is from
    // "Clients".
    EXPECT_EQ(Shape(*made), (std::vector<CColumnShape>{{"Price", FK_CURRENCY}, {"Code of goods", FK_TEXT},
                                                        {"Date of birth", FK_DATE}}));
    EXPECT_EQ(made->GetRecordCount(), 1);
    EXPECT_TRUE(made->IsRecordView());
    // The built item hangs under no parent yet, so the caller alone is responsible for it.
    EXPECT_EQ(made->GetParentElement(), nullptr);
    // Each call builds another item.
    auto again = Build();
    EXPECT_NE(again.get(), made.get());
    EXPECT_EQ(Shape(*again), Shape(*made));

    // Constructor.
    wizard.SetWay(DBW_WAY_CONSTRUCTOR);
    wizard.GetRows() = {{"Item", "Text"}, {"Count", "Numeric"}, {"Done", "Check"}};
    ASSERT_TRUE(wizard.ConstructorNext());
    made = Build();
    EXPECT_EQ(Shape(*made), (std::vector<CColumnShape>{{"Item", FK_TEXT}, {"Count", FK_NUMERIC}, {"Done", FK_CHECK}}));
    EXPECT_EQ(made->GetRecordCount(), 1);
}

TEST_F(DBWizardTest, ImportWithOrWithoutItsRecords)
{
    struct Case {
        bool structureOnly;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::vector<std::string>> expected;
    };
    const Case cases[] = {
        // The empty record is appended to the record array: the top of the grid.
        {false, {{"Ann", "Oslo"}, {"Bob", "Rome"}}, {{"", ""}, {"Oslo", "Ann"}, {"Rome", "Bob"}}},
        {true, {{"Ann", "Oslo"}, {"Bob", "Rome"}}, {{"", ""}}},
        {false, {}, {{"", ""}}},
        {true, {}, {{"", ""}}},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that no fields or name carry over from the one before.
        CDBWizardModel model;
        model.SetWay(DBW_WAY_IMPORT);
        model.SetStructureOnly(c.structureOnly);
        model.TakeImportedDatabase(Source("People", {"Name", "Town"}, c.rows));
        // The fields reordered and renamed in the list.
        model.RenameImportField(1, "City");
        // "City" is now the only field and at list position 0, yet its source column is still 1.
        // The texts below must therefore be the towns; reading by list position would give "Ann"
        // and "Bob".
        model.RemoveImportField(0);
        // A null import must leave the edited list alone and not rebuild it from the source.
        model.TakeImportedDatabase(nullptr);
        model.ImportNext();
        std::unique_ptr<CDatabaseData> made(model.BuildDatabase());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetCaption(), "People");
        EXPECT_EQ(Shape(*made), (std::vector<CColumnShape>{{"City", FK_TEXT}})) << c.structureOnly;
        std::vector<std::vector<std::string>> expected;
        // The expected rows name the town first, so element 0 is the text of the one column left.
        for (const auto& row : c.expected)
            expected.push_back({row[0]});
        EXPECT_EQ(Rows(*made), expected) << c.structureOnly;
        EXPECT_TRUE(made->IsRecordView());
    }
}

TEST_F(DBWizardTest, DefaultDatabaseItemComesFirst)
{
    // The default database: one column "Id" and two records.
    auto* defaults = AddDatabase({"Id"});
    Fill(defaults, {"1", "2"});
    CElementData::DefaultTemplates[DEFTPL_DATABASE] = defaults;

    wizard.SetWay(DBW_WAY_CONSTRUCTOR);
    wizard.GetRows() = {{"Item", "Text"}};
    ASSERT_TRUE(wizard.ConstructorNext());
    auto made = Build();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Database 1");
    EXPECT_EQ(Shape(*made), (std::vector<CColumnShape>{{"Id", FK_TEXT}, {"Item", FK_TEXT}}));
    // The default's two records stay and the new empty one is appended, which shows it at the top
    // of the grid. The added "Item" column has an empty cell in each of them.
    EXPECT_EQ(Rows(*made), (std::vector<std::vector<std::string>>{{"", ""}, {"1", ""}, {"2", ""}}));

    // Imported with data: the default's records keep empty cells in the imported columns.
    CDBWizardModel import;
    import.SetWay(DBW_WAY_IMPORT);
    import.SetStructureOnly(false);
    import.TakeImportedDatabase(Source("People", {"Name"}, {{"Ann"}, {"Bob"}}));
    import.ImportNext();
    std::unique_ptr<CDatabaseData> imported(import.BuildDatabase());
    ASSERT_NE(imported, nullptr);
    // No "Item" column here: the earlier build worked on a copy and left the default database as
    // it was.
    EXPECT_EQ(Shape(*imported), (std::vector<CColumnShape>{{"Id", FK_TEXT}, {"Name", FK_TEXT}}));
    // Five records: the empty one on top, two of the default and two imported. Each group is
    // filled only in its own column, so imported rows are appended and never merged into the
    // default's.
    EXPECT_EQ(Rows(*imported), (std::vector<std::vector<std::string>>{
                                   {"", ""}, {"1", ""}, {"2", ""}, {"", "Ann"}, {"", "Bob"}}));
    EXPECT_TRUE(imported->ValidateCounts() == false);
}

TEST(DelimitedText, SplitsFieldsAndLines)
{
    using Rows = std::vector<std::vector<std::string>>;
    // The first line decides the separator. A final line end adds no row, but a blank line between
    // others is a row with one empty field, and a separator at the end of a line leaves an empty
    // last field. Inside quotes, separators and line ends are text, a doubled quote is one quote,
    // and a line end becomes CR LF.
    const std::pair<std::string, Rows> cases[] = {
        {"a\tb\r\n1\t2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r1,\r", {{"a", "b"}, {"1", ""}}},
        // A tab in the caption line: commas are text.
        {"a\tb\n1,5\t2", {{"a", "b"}, {"1,5", "2"}}},
        {"a,b\n\"x, y\",\"say \"\"hi\"\"\"\n", {{"a", "b"}, {"x, y", "say \"hi\""}}},
        {"a\n\"two\nlines\"\n", {{"a"}, {"two\r\nlines"}}},
        {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"", {}},
    };
    for (const auto& [text, rows] : cases)
        EXPECT_EQ(SplitDelimitedText(text), rows) << text;
}

TEST_F(DBWizardTest, ImportsADelimitedFile)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kv-dbwizard-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "Stock list.csv";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(path, std::ios::binary) << "Item,Count,Bought\r\nPen,3,1/2/2024\r\nInk,12,3/4/2024\r\n";
    auto database = ImportDelimitedDatabase(path.string());
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetCaption(), "Stock list");
    // The first line gives the captions and is no record, so three lines make two records. The
    // kinds follow from the texts: 3 and 12 make a numeric column, and the slashed values a date
    // column.
    EXPECT_EQ(Shape(*database), (std::vector<CColumnShape>{{"Item", FK_TEXT}, {"Count", FK_NUMERIC}, {"Bought", FK_DATE}}));
    EXPECT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(Rows(*database)[1][0], "Ink");

    // UTF-8 text arrives in the code page.
    const auto utf8 = folder / "names.txt";
    std::ofstream(utf8, std::ios::binary) << "Name\n" << "Jos\xC3\xA9\n";
    database = ImportDelimitedDatabase(utf8.string());
    ASSERT_NE(database, nullptr);
    // The two UTF-8 bytes C3 A9 become the single byte E9, so the cell holds four bytes and not
    // five.
    EXPECT_EQ(Rows(*database)[0][0], "Jos\xE9");

    // A missing file: its error, no database.
    EXPECT_EQ(ImportDelimitedDatabase((folder / "none.csv").string()), nullptr);
    // Exactly one message so far means that the two good imports were silent. The assertion also
    // guards the access to shown[0] below.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("none.csv"), std::string::npos);
    // An empty file gives no database.
    std::ofstream(folder / "empty.csv", std::ios::binary).flush();
    EXPECT_EQ(ImportDelimitedDatabase((folder / "empty.csv").string()), nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
