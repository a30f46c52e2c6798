/*
 * Drives a database element through the calls its selector line makes and compares the texts,
 * icons, answers and record order that come back. Each test builds fresh databases with the
 * fixture's helpers, puts them into a view by setting the expanded, record view and grid flags,
 * and then asks for the result. Those flags together with the current record and current field
 * decide most of the expected values, so tables of cases vary them side by side. The sort dialog
 * is replaced by a scripted one that the fixture installs in the shared database host before a
 * test and removes after it. The address book is a global pointer, which has to be null again
 * before the next test runs.
 */
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "database/DatabaseHost.h"
#include "foundation/DisplayLine.h"
#include "support/AssertCounter.h"

namespace {

// The sort dialog as a user answers it: it notes the preset, then picks a field and a direction.
class CScriptedSortDialog final : public IDatabaseDialogs
{
public:
    // The references carry the preset in and the choice out. Both are noted before the cancel
    // check, so a test can read the preset even when ok is false; on that path the caller's values
    // stay as they came.
    bool RunSortDialog(CDatabaseData&, std::string& field, bool& ascending) override
    {
        presetField = field;
        presetAscending = ascending;
        if (!ok)
            return false;
        field = chosenField;
        ascending = chosenAscending;
        return true;
    }
    bool ok = true;
    std::string chosenField;
    bool chosenAscending = true;
    std::string presetField;
    // Starts as false so that a test expecting an ascending preset fails if the dialog was never
    // run.
    bool presetAscending = false;
};

// Gives each test the scripted dialog. The host holds a pointer to m_dialog, a member of the
// fixture, so the pointer must be taken out again before the fixture is destroyed.
class DatabaseSelectorTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        DatabaseHost().dialogs.Install(&m_dialog);
    }
    void TearDown() override
    {
        DatabaseHost().dialogs.Uninstall();
        // Cleared here as well as in the tests that set it, because a test that stops early would
        // leave the global pointing at a database of a finished test.
        g_pAddressBookDatabase = nullptr;
        DatabaseTest::TearDown();
    }
    // The grid row the current record shows in, top row 1.
    static void SelectRow(CDatabaseData* db, int row) { db->SetCurrentRecord(db->RecordIndexFromGridRow(row, true)); }
    // The text has to start empty: BuildStatusText appends to what it is given and puts " - "
    // between, so "Before" would turn into "Before - Name".
    static std::string Status(CDatabaseData* db)
    {
        std::string text;
        db->BuildStatusText(text);
        return text;
    }
    // The icon codes of the line's kind part.
    static std::vector<int> KindIcons(CDatabaseData* db)
    {
        std::string line;
        DisplayLine::AppendIcon(line, char(db->GetKindIcon()));
        db->AppendKindStatusIcons(line);
        std::vector<int> icons;
        // An icon is the byte 5 followed by its code. The inner ++i steps over the code, which
        // matters because the plain database's code is itself 5: the bytes 5 5 5 'a' must read as
        // {5, 'a'}, not {5, 5, 'a'}. The bound i + 1 keeps a marker in the last place from reading
        // past the end.
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (line[i] == '\x05')
                icons.push_back(static_cast<unsigned char>(line[++i]));
        return icons;
    }

    CScriptedSortDialog m_dialog;
};

TEST_F(DatabaseSelectorTest, StatusTextFollowsViewExpansionAndCurrentRecord)
{
    struct Case {
        const char* name;
        int columns;
        int records;
        bool expanded;
        bool recordView;
        bool grid;
        std::string status;
    };
    // Missing fields are reported before missing records, but just while expanded; collapsed, the
    // same empty database says "(0 Records)". Record view likewise counts only when expanded, so
    // the collapsed case with recordView set still shows "3/10". A grid shows no position in field
    // view or collapsed, yet names the current field in expanded record view.
    const Case cases[] = {
        {"expanded without fields", 0, 0, true, false, false, "(Please Insert Fields)"},
        {"expanded without records", 2, 0, true, false, false, "(0 Records)"},
        {"collapsed without fields or records", 0, 0, false, false, false, "(0 Records)"},
        {"field view", 2, 10, true, false, false, "3/10"},
        {"collapsed", 2, 10, false, true, false, "3/10"},
        {"record view shows the current field", 2, 10, true, true, false, "B"},
        {"record view of a grid", 2, 10, true, true, true, "B"},
        {"field view of a grid", 2, 10, true, false, true, ""},
        {"collapsed grid", 2, 10, false, false, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> captions = {"A", "B"};
        // Zero columns leaves no captions and two keeps both, so "B" is the rightmost column
        // wherever a case has fields.
        captions.resize(size_t(c.columns));
        CDatabaseData* db = AddDatabase(captions);
        db->AddRecords(c.records, false);
        // Row 3 exists in the cases with ten records; those without records have no row to select.
        if (c.records > 0)
            SelectRow(db, 3);
        db->SetCurrentFieldIndex(0, false); // child 0: the rightmost grid column, "B"
        db->SetRecordView(c.recordView);
        db->SetGridFlag(c.grid);
        db->SetExpanded(c.expanded);
        EXPECT_EQ(Status(db), c.status) << c.name;
    }
}

TEST_F(DatabaseSelectorTest, ARecordMadeCurrentBecomesTheCurrentRecord)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Dana", "Erin", "Finn"});
    SelectRow(db, 3);
    // The database is still collapsed, so record view does not turn the status into a field name
    // and the record's position can be checked below.
    db->SetRecordView(true);
    CRecordData* erin = db->GetRecord(db->RecordIndexFromGridRow(2, true));
    // The call goes to the record, not to the database, and must still move the database's own
    // current record from row 3 to row 2.
    erin->MakeCurrent(false, false, 0);
    EXPECT_EQ(db->GetCurrentRecord(), erin);
    EXPECT_EQ(Status(db), "2/3");
}

TEST_F(DatabaseSelectorTest, SelectorLinePutsTheStatusBeforeTheCaption)
{
    CDatabaseData* db = AddDatabase({"Name"});
    // The part before "::" is the database's shown caption; the part after it is the template for
    // record captions and must not appear in the selector line.
    db->SetCaption("Clients::<Name>");
    db->AddRecords(10, false);
    SelectRow(db, 3);
    db->SetExpanded(true);
    EXPECT_EQ(db->GetSelectorCaption(), "3/10 - Clients");
    db->SetRecordView(true);
    EXPECT_EQ(db->GetSelectorCaption(), "Name - Clients");

    CDatabaseData* empty = AddDatabase({});
    empty->SetExpanded(true);
    // "Db" is the caption that AddDatabase gives a database when the test sets none.
    EXPECT_EQ(empty->GetSelectorCaption(), "(Please Insert Fields) - Db");

    std::string text = "Before";
    db->BuildStatusText(text);
    EXPECT_EQ(text, "Before - Name");

    char buffer[8];
    // The line built here is the status alone, without the caption. The result counts the
    // characters without the closing zero byte, so "Name" gives 4, and a size of 3 leaves room for
    // "Na" and the zero.
    EXPECT_EQ(db->BuildSelectorLine(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Name");
    EXPECT_EQ(db->BuildSelectorLine(buffer, 3), 2) << "cut to the room with its zero byte";
    EXPECT_STREQ(buffer, "Na");
}

TEST_F(DatabaseSelectorTest, RecordCaptionsComeFromTheTemplateOrTheCurrentField)
{
    // The last case writes its value as two adjacent literals because B is a hex digit: in one
    // literal, \x04B would be read as a single escape.
    struct Case {
        const char* caption;
        std::string name;
        std::string phone;
        std::string expected;
    };
    // A name in angle brackets is replaced by that field's value, matched with case, so <name> and
    // <Unknown> give nothing. A second "<" opens a text around the value: each _^_ in it becomes
    // the value, and without one the value goes in front, as in "555 (phone)". An empty value
    // drops the whole part, leaving "Smith ". The first ">" closes the part, so a second one is
    // plain text, as in "12/12>". A \x04 in a value turns into a space while a tab stays.
    const Case cases[] = {
        {"Clients::<Name>, <First>", "Smith", "", "Smith, Ann"},
        {"Clients::<Name> <Phone<Tel. _^_>", "Smith", "555", "Smith Tel. 555"},
        {"Clients::<Name> <Phone<Tel. _^_>", "Smith", "", "Smith "},
        {"Clients::<Phone< (phone)>!", "", "555", "555 (phone)!"},
        {"Clients::<Phone<_^_/_^_>>", "", "12", "12/12>"},
        {"Clients::<Unknown>x", "Smith", "", "x"},
        {"Clients::<name>", "Smith", "", ""},
        {"Clients::<Name>", "A\x04" "B\tC", "", "A B\tC"},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"Name", "First", "Phone"});
        db->SetCaption(c.caption);
        Fill(db, {c.name}, 1);
        Fill(db, {"Ann"}, 2);
        Fill(db, {c.phone}, 3);
        EXPECT_EQ(db->GetRecordCaption(db->GetRecord(0)), c.expected) << c.caption;
        std::string shown;
        // The limit of -1 means no cut. The limit of 1 further down cuts "Db" to "D".
        db->GetCaptionText(shown, -1, false);
        EXPECT_EQ(shown, "Clients");
    }

    // Without the marker a record shows its current field's value up to the first line break.
    CDatabaseData* plain = AddDatabase({"Name", "Note"});
    Fill(plain, {"Smith"}, 1);
    Fill(plain, {"first line\rsecond line"}, 2);
    // Field indexes run from the right: 0 is "Note" and 1 is "Name". The note's value ends at its
    // \r, which leaves "first line".
    plain->SetCurrentFieldIndex(0, false);
    EXPECT_EQ(plain->GetRecord(0)->GetSelectorCaption(), "first line");
    plain->SetCurrentFieldIndex(1, false);
    EXPECT_EQ(plain->GetRecord(0)->GetSelectorCaption(), "Smith");
    std::string cut;
    plain->GetCaptionText(cut, 1, false);
    EXPECT_EQ(cut, "D");
}

TEST_F(DatabaseSelectorTest, IconsTipsAndCount)
{
    struct Case {
        const char* name;
        bool grid;
        bool expanded;
        bool recordView;
        bool addressBook;
        std::vector<int> icons;
    };
    // The first code follows the grid flag, 5 or 29. An expanded database adds the icon for
    // switching to the other view, 'a' from field view and 'b' from record view, and the address
    // book adds '\\' at the end.
    const Case cases[] = {
        {"collapsed database", false, false, false, false, {5}},
        {"collapsed grid", true, false, false, false, {29}},
        {"expanded in field view", false, true, false, false, {5, 'a'}},
        {"expanded in record view", false, true, true, false, {5, 'b'}},
        {"address book", false, true, false, true, {5, 'a', '\\'}},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"A"});
        db->SetGridFlag(c.grid);
        db->SetRecordView(c.recordView);
        db->SetExpanded(c.expanded);
        if (c.addressBook)
            g_pAddressBookDatabase = db;
        EXPECT_EQ(KindIcons(db), c.icons) << c.name;
        // The count comes from a separate method and has to agree with the icons actually put into
        // the line.
        EXPECT_EQ(db->GetIconCount(), int(c.icons.size())) << c.name;
        // Whether a database is the address book is decided by this pointer, so it is cleared
        // before the next case builds its own database.
        g_pAddressBookDatabase = nullptr;
    }
    CDatabaseData* db = AddDatabase({"A"});
    EXPECT_EQ(db->GetIconTip('a'), "Show Records");
    EXPECT_EQ(db->GetIconTip('b'), "Show Fields");
    EXPECT_EQ(db->GetIconTip('\\'), "Address book");
}

TEST_F(DatabaseSelectorTest, ShowRecordsIconSwitchesTheClonesAndTheCommandOnlyItsDatabase)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->AddRecords(2, false);
    auto* clone = static_cast<CDatabaseData*>(db->CreateClone());
    ASSERT_NE(clone, nullptr);
    // The clone joins the tree under the same root as its database. The cast above checks nothing
    // at run time, so AsDatabase confirms the type before the view calls.
    ASSERT_GE(root->AppendChild(clone), 0);
    ASSERT_TRUE(clone->AsDatabase());
    db->SetExpanded(true);

    EXPECT_TRUE(db->OnSelectorKey('a'));
    EXPECT_TRUE(db->IsRecordView());
    EXPECT_TRUE(clone->IsRecordView());
    EXPECT_TRUE(db->IsExpanded());

    // Leaves the two in different views, db in field view and the clone in record view, which the
    // last step relies on.
    db->ToggleRecordViewCommand();
    EXPECT_FALSE(db->IsRecordView());
    EXPECT_TRUE(clone->IsRecordView()) << "the command switches one database";

    // Here db is already in field view, so the key must still reach the clone and may not stop
    // because its own database has nothing to change.
    EXPECT_TRUE(db->OnSelectorKey('b'));
    EXPECT_FALSE(clone->IsRecordView());
}

TEST_F(DatabaseSelectorTest, NextAndPreviousTextsNameFieldsOnlyInExpandedRecordView)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->SetRecordView(true);
    // Record view alone is not enough: while collapsed, the commands step through records, and
    // expanding changes the same call to fields.
    EXPECT_EQ(db->GetNextPreviousText(true), "Next record\t+");
    db->SetExpanded(true);
    EXPECT_EQ(db->GetNextPreviousText(true), "Next field\t+");
    EXPECT_EQ(db->GetNextPreviousText(false), "Previous field\t-");
    db->SetRecordView(false);
    EXPECT_EQ(db->GetNextPreviousText(false), "Previous record\t-");
}

TEST_F(DatabaseSelectorTest, ActiveElementStandInsFollowTheView)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    CColumnData* column = db->GetColumn(0);
    // A collapsed database shows none of its children, so it stands in for them itself.
    EXPECT_EQ(db->ResolveGridChild(column), db) << "collapsed";
    db->SetExpanded(true);
    EXPECT_EQ(db->ResolveGridChild(column), column);
    db->AddRecords(3, false);
    db->SetCurrentRecord(1);
    CRecordData* record = db->GetRecord(2);
    db->SetCurrentColumnElement(db->GetColumn(1));
    EXPECT_EQ(db->ResolveGridChild(record), db->GetColumn(1)) << "field view: the current column";
    db->SetRecordView(true);
    EXPECT_EQ(db->ResolveGridChild(column), db->GetRecord(1)) << "record view: the current record";
    EXPECT_EQ(db->ResolveGridChild(record), record);
    // In filter mode a record that is not marked for the filter is replaced by the database,
    // although record view would otherwise return the record itself.
    host.filterMode = true;
    db->SetExpanded(true);
    EXPECT_EQ(db->ResolveGridChild(record), db) << "not filter-marked";
    host.filterMode = false;
}

TEST_F(DatabaseSelectorTest, DropRefusals)
{
    auto* topic = new CCollectionData;
    root->AppendChild(topic);
    CDatabaseData* other = AddDatabase({"X"});
    CFormData* form = AddForm("F");
    struct Case {
        const char* name;
        bool expanded;
        bool recordView;
        int records;
        int columnCells; // cells of the dropped column (-1: drop something else)
        CElementData* dropped;
        std::string refusal;
    };
    // An empty refusal means the drop is accepted. Expanded field view takes columns and refuses
    // forms; expanded record view does the reverse. A column must have as many cells as there are
    // records, so 2 cells against 3 records is refused, but a database with one record takes a
    // column of 5. Collapsed, the record view flag does not stop a column.
    const Case cases[] = {
        {"column in expanded field view", true, false, 1, 1, nullptr, ""},
        {"column in expanded record view", true, true, 1, 1, nullptr, "Item is incompatible"},
        {"column onto a collapsed database", false, true, 1, 1, nullptr, ""},
        {"column of another length", true, false, 3, 2, nullptr, "Item is incompatible"},
        {"column into a one-record database", true, false, 1, 5, nullptr, ""},
        {"form in expanded field view", true, false, 1, -1, form, "Item is incompatible"},
        {"form in record view", true, true, 1, -1, form, ""},
        {"plain topic", true, false, 1, -1, topic, ""},
        {"database", true, false, 1, -1, other, ""},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"A"});
        db->AddRecords(c.records, false);
        db->SetRecordView(c.recordView);
        db->SetExpanded(c.expanded);
        CElementData* dropped = c.dropped;
        CDatabaseData* source = nullptr;
        // The column comes from a database of its own with that many records, which gives it the
        // wanted number of cells.
        if (c.columnCells >= 0) {
            source = AddDatabase({"C"});
            source->AddRecords(c.columnCells, false);
            dropped = source->GetColumn(0);
        }
        EXPECT_EQ(db->GetDropRefusal(dropped, c.expanded ? 0 : 0x1000000), c.refusal) << c.name;
    }

    CDatabaseData* book = AddDatabase({"A"});
    book->SetExpanded(true);
    g_pAddressBookDatabase = book;
    // Both databases are without records and the view is field view, so neither length nor view
    // explains the refusal: it comes from being the address book.
    EXPECT_EQ(book->GetDropRefusal(other->GetColumn(0), 0), "Item is incompatible");
    g_pAddressBookDatabase = nullptr;

    CDatabaseData* locked = AddDatabase({"A"});
    locked->SetExpanded(true);
    locked->SetReadOnly(true);
    // The same topic is accepted by an unlocked database in the cases above, so the read-only flag
    // alone makes the difference.
    EXPECT_EQ(locked->GetDropRefusal(topic, 0), "Read-Only");
}

TEST_F(DatabaseSelectorTest, SortDialogPresetAndChoice)
{
    CDatabaseData* db = AddDatabase({"Name", "Town"});
    Fill(db, {"b", "c", "a"}, 1);
    Fill(db, {"2", "1", "3"}, 2);
    // Grid column 2 is "Town". The dialog must open with the current field and ascending order as
    // its preset.
    db->SetCurrentFieldIndex(db->ColumnIndexFromGridColumn(2), false);

    m_dialog.ok = false;
    EXPECT_FALSE(db->SortRecords());
    EXPECT_EQ(m_dialog.presetField, "Town");
    EXPECT_TRUE(m_dialog.presetAscending);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"b", "c", "a"})) << "Cancel keeps the order";

    m_dialog.ok = true;
    m_dialog.chosenField = "Name";
    m_dialog.chosenAscending = false;
    EXPECT_TRUE(db->SortRecords());
    // Descending by name turns b, c, a into c, b, a. The towns 2, 1, 3 move along with their
    // records and so read 1, 2, 3.
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(ShownColumn(db, 2), (std::vector<std::string>{"1", "2", "3"}));

    CDatabaseData* bare = AddDatabase({});
    // A marker value: had the dialog run, it would have overwritten this with its preset.
    m_dialog.presetField = "untouched";
    EXPECT_FALSE(bare->SortRecords());
    EXPECT_EQ(m_dialog.presetField, "untouched") << "no dialog without columns";
}

TEST_F(DatabaseSelectorTest, NewRecordCommandAddsOneRecord)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->NewRecordCommand();
    EXPECT_EQ(db->GetRecordCount(), 1);
    // The second record is added in expanded record view, the first while collapsed; both ways the
    // count grows by exactly one.
    db->SetRecordView(true);
    db->SetExpanded(true);
    db->NewRecordCommand();
    EXPECT_EQ(db->GetRecordCount(), 2);
}

} // namespace
