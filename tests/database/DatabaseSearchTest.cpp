/*
 * Checks how searches and view filters treat a database, whose matching cells count as hits of
 * their records. Most tests build a small database under root, run a CSearch or a view filter over
 * it, and then read the marks left on records and columns, translating grid rows to record
 * indexes. The marks stay on the items between runs, so the loops that run several searches finish
 * each one with ApplyResults before the next. Other tests ask the database directly, for path
 * components and for permissions.
 */
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "foundation/CommandIds.h"
#include "search/Search.h"
#include "topics/TopicFilter.h"

namespace {

class DatabaseSearchTest : public DatabaseTest
{
protected:
    // Clients: Name and Town, three records top row first.
    CDatabaseData* Clients()
    {
        // Row by row the data is Ann Lee in Leeds, Bob Stone in Bath and Carl Lee in Stone Town.
        // "Lee" also occurs inside "Leeds", and "Stone" is a name in row 2 but a town in row 3,
        // which the expected counts depend on.
        CDatabaseData* db = AddDatabase({"Name", "Town"});
        db->SetCaption("Clients");
        Fill(db, {"Ann Lee", "Bob Stone", "Carl Lee"}, 1);
        Fill(db, {"Leeds", "Bath", "Stone Town"}, 2);
        return db;
    }
    std::unique_ptr<CSearch> NewSearch(uint16_t type, const char* key, bool countAll = false)
    {
        auto search = std::make_unique<CSearch>(root, nullptr);
        // Only texts are searched by default, so the captions "Clients", "Name" and "Town" can't
        // add hits. A test that wants captions overrides this after the call.
        search->SetLookIn(CSearchQuery::SF_TEXTS);
        search->SetSearchType(type);
        search->SetSearchString(key);
        search->SetCountAll(countAll);
        return search;
    }
    // The grid rows (1 on top) of the records the last search found.
    static std::vector<int> HitRows(CDatabaseData* db)
    {
        std::vector<int> rows;
        // A record's index need not equal its grid row, so each row is converted first. The result
        // is in ascending row order and can be compared directly with a literal list.
        for (int row = 1; row <= db->GetRecordCount(); ++row)
            if (db->GetRecord(db->RecordIndexFromGridRow(row, true))->HasState(State::SearchHit1))
                rows.push_back(row);
        return rows;
    }
};

TEST_F(DatabaseSearchTest, SearchesFindRecordsByTheirCells)
{
    CDatabaseData* db = Clients();
    // A hit is a record and an occurrence is a match within its cells. Without countAll the two
    // totals are equal. With it, "Lee" gives 2 hits but 3 occurrences, because row 1 matches in
    // both columns.
    struct Case {
        uint16_t type;
        const char* key;
        bool countAll;
        int hits;
        int occurrences;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {CSearchQuery::SF_EXACT, "Lee", false, 2, 2, {1, 3}}, // the database line is no hit of its own
        {CSearchQuery::SF_EXACT, "Lee", true, 2, 3, {1, 3}},   // Ann Lee and Leeds in one record
        {CSearchQuery::SF_EXACT, "Stone", true, 2, 2, {2, 3}},
        {CSearchQuery::SF_EXACT, "Paris", false, 0, 0, {}},
        {CSearchQuery::SF_REGEXP, "Carl & Town", false, 1, 1, {3}}, // terms in two columns of a record
        {CSearchQuery::SF_REGEXP, "Ann & Bath", false, 0, 0, {}},   // not in one record
    };
    for (const Case& c : cases) {
        auto search = NewSearch(c.type, c.key, c.countAll);
        // Start must come first: it returns the number of hits and sets the marks and the
        // occurrence count that the next checks read.
        EXPECT_EQ(search->Start(true, false), c.hits) << c.key;
        EXPECT_EQ(search->GetOccurrences(), c.occurrences) << c.key;
        EXPECT_EQ(HitRows(db), c.rows) << c.key;
        search->ApplyResults(false, false, false);
    }
}

// The dialog of a field search: what the database hands it.
class CFieldListOwner final : public ISearchOwner
{
public:
    // The two lists run in parallel, one byte per column, where 1 means the column is searched.
    void SetFieldList(const std::vector<std::string>& columns, const std::vector<uint8_t>& selected) override
    {
        shown = columns;
        bytes = selected;
    }
    void OnFieldSearchEnd() override { ended = true; }
    std::vector<std::string> shown;
    std::vector<uint8_t> bytes;
    bool ended = false;
};

// Follows one search object through the field mode: entering it, narrowing the columns, switching
// to an expression, widening the choice again and leaving.
TEST_F(DatabaseSearchTest, AFieldSearchListsTheColumnsAndSearchesOnlyTheChosenOnes)
{
    CDatabaseData* db = Clients();
    CColumnData* name = db->GetColumn(db->ColumnIndexFromGridColumn(1));
    CColumnData* town = db->GetColumn(db->ColumnIndexFromGridColumn(2));
    name->SetCaption("Name");
    town->SetCaption("Town");
    CFieldListOwner owner;
    auto search = NewSearch(CSearchQuery::SF_EXACT, "Stone");
    // The owner is set before the base, because choosing a database as the base is what sends the
    // column list to the owner.
    search->SetOwner(&owner, nullptr);
    search->SetBase(db);
    ASSERT_EQ(search->GetMode(), 1) << "a database as the base of a dialog's search is searched field by field";
    EXPECT_EQ(owner.shown, (std::vector<std::string>{"Name", "Town"}));
    EXPECT_EQ(owner.bytes, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(search->Start(true, false), 2);
    EXPECT_EQ(HitRows(db), (std::vector<int>{2, 3}));

    // Only Town chosen: "Stone Town" in row 3, Bob Stone's name no longer counts.
    search->GetBuffer() = {0, 1};
    // The search buffer has the same layout as the bytes given to the owner, so {0, 1} leaves Name
    // out and keeps Town. Restart follows each change of the buffer, before the next Start.
    search->Restart();
    db->AttachSearch(search.get(), true);
    EXPECT_EQ(search->Start(true, false), 1);
    EXPECT_EQ(HitRows(db), (std::vector<int>{3}));
    // An expression over the whole record sees only the chosen columns too.
    search->SetSearchType(CSearchQuery::SF_REGEXP);
    // Row 3 holds "Carl" in Name and "Town" in its town, so the expression matches only when both
    // columns are chosen, as the second run with {1, 1} shows.
    search->SetSearchString("Carl & Town");
    EXPECT_EQ(search->Start(true, false), 0) << "Carl is in the Name column, left out";
    search->GetBuffer() = {1, 1};
    search->Restart();
    EXPECT_EQ(search->Start(true, false), 1);

    // Leaving the database ends the field mode and empties the dialog's list.
    search->SetBase(root);
    EXPECT_EQ(search->GetMode(), 0);
    EXPECT_TRUE(owner.ended);
    // The owner is a local object, so the search lets go of it before the test ends.
    search->SetOwner(nullptr, nullptr);
}

TEST_F(DatabaseSearchTest, TheKindOptionsTellDatabasesAndGridsApart)
{
    // These are bits of the first kind mask. Each case clears at most one of them from the
    // default, so a changed result can be put down to that bit alone.
    constexpr uint32_t kDatabaseBit = 0x01, kGridBit = 0x02, kFormBit = 0x40;
    const uint32_t all = CSearchQuery::kDefaultMask1;
    struct Case {
        bool grid;
        uint32_t mask1;
        bool hit;
    };
    const Case cases[] = {
        {false, all, true},
        {false, all & ~kDatabaseBit, false},
        {false, all & ~kFormBit, true}, // a database is no plain form to the options
        {false, all & ~kGridBit, true},
        {true, all & ~kGridBit, false},
        {true, all & ~kDatabaseBit, true},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = Clients();
        db->SetGridFlag(c.grid);
        auto search = NewSearch(CSearchQuery::SF_EXACT, "Clients");
        // This replaces the texts setting from NewSearch. The key "Clients" occurs only in the
        // database's caption, so the one possible hit is the database or grid itself.
        search->SetLookIn(CSearchQuery::SF_CAPTIONS);
        search->SetTypeMasks(c.mask1, CSearchQuery::kDefaultMask2);
        EXPECT_EQ(search->Start(true, false), c.hit ? 1 : 0) << c.grid << " " << std::hex << c.mask1;
        search->ApplyResults(false, false, false);
        // Each case needs root without the previous database. One left behind has the same caption
        // and could be counted as a further hit.
        root->RemoveChild(db, true);
    }
}

TEST_F(DatabaseSearchTest, AnAppliedFilterMarksTheFoundRecordsAndShowsTheFirst)
{
    struct Case {
        const char* key;
        bool recordView;
        std::vector<int> markedRows;
        int currentRow; // the current record's grid row afterwards
    };
    const Case cases[] = {
        {"Stone", false, {2, 3}, 2},
        {"Carl", false, {3}, 3},
        {"Paris", false, {}, 1}, // nothing found: the current record stays
        {"Stone", true, {2, 3}, 1}, // the record view keeps its current record
    };
    for (const Case& c : cases) {
        CDatabaseData* db = Clients();
        // Starting from row 1 makes a move visible: "Stone" is found in rows 2 and 3, so the
        // current record goes to row 2. In record view, or with nothing found, it remains in row
        // 1.
        db->SetCurrentRecord(db->RecordIndexFromGridRow(1, true));
        if (c.recordView)
            db->SetRecordViewFlag(true);
        auto search = NewSearch(CSearchQuery::SF_EXACT, c.key);
        search->Start(true, false);
        search->ApplyResults(true, false, false);
        std::vector<int> marked;
        for (int row = 1; row <= db->GetRecordCount(); ++row)
            if (db->GetRecord(db->RecordIndexFromGridRow(row, true))->IsFilterMarked())
                marked.push_back(row);
        EXPECT_EQ(marked, c.markedRows) << c.key;
        EXPECT_EQ(db->GetCurrentRecordIndex(), db->RecordIndexFromGridRow(c.currentRow, true)) << c.key;
        // The columns share the database's mark, so its fields show while it is shown.
        for (int i = 0; i < db->GetColumnCount(); ++i)
            EXPECT_EQ(db->GetColumn(i)->IsFilterMarked(), db->IsFilterMarked()) << c.key;
        // The database carries a mark only if at least one of its records was found, so "Paris"
        // leaves the database, its columns and its records unmarked.
        EXPECT_EQ(db->IsFilterMarked(), !c.markedRows.empty()) << c.key;
        search->ApplyResults(false, false, false);
        root->RemoveChild(db, true);
    }
}

TEST_F(DatabaseSearchTest, DateAndSizeSearchesLookAtTheRecordsCells)
{
    CDatabaseData* db = AddDatabase({});
    db->AddColumn(FK_DATE, "Due", false);
    db->AddColumn(FK_TEXT, "Note", false);
    // Row 1 has a due date in March and an empty note. Row 2 is due in July 2024, but its note
    // mentions a day in March 2025. The March range therefore finds both rows, by different
    // columns.
    Fill(db, {"3/14/2025", "7/1/2024"}, 1);
    Fill(db, {"", "call on 3/20/2025"}, 2);
    db->SetFilterMark(true); // a date cell answers only for a marked column
    for (int i = 0; i < db->GetColumnCount(); ++i)
        db->GetColumn(i)->SetFilterMarkRaw(true);

    struct Range {
        const char* query;
        std::vector<int> rows;
    };
    // A query holds the first and the last day of the range. The case "7/1/2024 7/2/2024" shows
    // that the first day itself belongs to it.
    const Range ranges[] = {
        {"3/1/2025 3/31/2025", {1, 2}}, // a date cell, and a date in a text cell
        {"7/1/2024 7/2/2024", {2}},
        {"1/1/2020 1/2/2020", {}},
    };
    for (const Range& range : ranges) {
        auto dates = NewSearch(CSearchQuery::SF_DATES, range.query);
        dates->Start(true, false);
        EXPECT_EQ(HitRows(db), range.rows) << range.query;
        dates->ApplyResults(false, false, false);
    }

    CRecordData* big = db->GetRecord(db->RecordIndexFromGridRow(2, true));
    // The long text replaces the note in row 2 and takes that record over the limit of 300, while
    // the short cells of row 1 stay far below it.
    db->GetColumn(db->ColumnIndexFromGridColumn(2))->SetCellText(big->GetCellIndex(), std::string(400, 'x'));
    auto sizes = NewSearch(CSearchQuery::SF_SIZE, ">300");
    sizes->Start(true, false);
    EXPECT_EQ(HitRows(db), (std::vector<int>{2}));
}

// Components end in a zero character, and "#n" picks a record by its index in the database, not by
// its grid row. On a match the consumed part is cut from the front of the path. On a failure the
// whole path is left as it was, even if the database's own caption had matched, as with "#3" for
// three records.
TEST_F(DatabaseSearchTest, PathComponentsNameRecordsAndColumns)
{
    CDatabaseData* db = Clients();
    struct Case {
        std::string path;
        CElementData* item;
        std::string rest;
    };
    using namespace std::string_literals;
    // The s suffix keeps the embedded zero characters. A plain literal converted to a string would
    // end at the first one, and each path would shrink to its first component.
    const Case cases[] = {
        {"Clients\0"s, db, ""},
        {"Clients\0#0\0"s, db->GetRecord(0), ""},
        {"Clients\0#2\0more"s, db->GetRecord(2), "more"},
        {"Clients\0#3\0"s, nullptr, "Clients\0#3\0"s},
        {"Clients\0#x\0"s, nullptr, "Clients\0#x\0"s},
        {"Clients\0Town\0"s, db->FindColumnByCaption("Town"), ""},
        {"Other\0"s, nullptr, "Other\0"s},
    };
    for (const Case& c : cases) {
        // The view points into the path stored in the case, which outlives it, and
        // MatchPathComponent shortens the view without touching that string.
        std::string_view rest = c.path;
        CElementData* item = nullptr;
        const bool matched = db->MatchPathComponent(rest, item);
        EXPECT_EQ(matched, c.item != nullptr) << c.path;
        if (matched) {
            EXPECT_EQ(item, c.item) << c.path;
        }
        EXPECT_EQ(std::string(rest), c.rest) << c.path;
    }
}

TEST_F(DatabaseSearchTest, PermissionAnswers)
{
    CDatabaseData* db = Clients();
    CColumnData* column = db->GetColumn(0);
    struct Case {
        const char* name;
        int action;
        int arg;
        bool withColumn;
        bool grid;
        bool recordView;
        bool allowed;
    };
    const Case cases[] = {
        {"field kinds become columns", Op::HoldChildType, ET_DATE_FIELD, false, false, false, true},
        {"a note cannot", Op::HoldChildType, ET_NOTE, false, false, false, false},
        {"into a grid", Op::ChangeInto, ET_GRID, false, false, false, true},
        {"a grid into a grid", Op::ChangeInto, ET_GRID, false, true, false, false},
        {"a grid into a database", Op::ChangeInto, ET_DATABASE, false, true, false, true},
        {"export with columns", Op::Export, 0, false, false, false, true},
        {"kind 34 in record view", 34, 0, false, false, true, true},
        {"kind 34 in field view", 34, 0, false, false, false, false},
        {"kind 35 in field view", 35, 0, false, false, false, true},
        {"kind 25", 25, 0, false, false, false, false},
        {"moving a column", Op::MoveCheck, 0, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Both states are set for every case, since all cases share one database and would
        // otherwise inherit the state of the one before.
        db->SetGridFlag(c.grid);
        db->SetRecordView(c.recordView);
        EXPECT_EQ(db->CanDo(c.action, c.withColumn ? column : nullptr, c.arg), c.allowed) << c.name;
    }
    db->SetGridFlag(false);
    // The same column move was allowed by the last case above, so the refusal comes from this
    // global pointer alone. It is cleared again at the end, because it would otherwise outlast the
    // test and its database.
    g_pAddressBookDatabase = db;
    EXPECT_FALSE(db->CanDo(Op::MoveCheck, column)) << "the address book keeps its columns";
    EXPECT_FALSE(db->CanDo(Op::ChildChangeType, column));
    g_pAddressBookDatabase = nullptr;
}

} // namespace

namespace {

// Both objects are of the same class and differ only by the grid flag, yet each command marks just
// one of them. The second case also shows that a new filter takes away the marks of the one
// before, since the database is expected unmarked there.
TEST_F(DatabaseSearchTest, ViewFiltersTellDatabasesFromGrids)
{
    CDatabaseData* database = Clients();
    CDatabaseData* grid = AddDatabase({"A"});
    grid->SetGridFlag(true);
    grid->AddRecords(2, false);
    struct Case {
        int command;
        bool invert;
        bool databaseMarked;
        bool gridMarked;
    };
    const Case cases[] = {
        {ID_VIEW_DATABASES, false, true, false},
        {ID_VIEW_WORKSPACE_GRIDS, false, false, true},
    };
    for (const Case& c : cases) {
        ApplyViewFilter(root, c.command, false, c.invert, false);
        EXPECT_EQ(database->IsFilterMarked(), c.databaseMarked) << c.command << c.invert;
        EXPECT_EQ(grid->IsFilterMarked(), c.gridMarked) << c.command << c.invert;
        // A database that matches shows everything below it.
        EXPECT_EQ(database->GetRecord(0)->IsFilterMarked(), c.databaseMarked) << c.command << c.invert;
        EXPECT_EQ(database->GetColumn(0)->IsFilterMarked(), c.databaseMarked) << c.command << c.invert;
    }
}

TEST_F(DatabaseSearchTest, AViewFilterMatchingARecordShowsTheRecordView)
{
    CDatabaseData* db = Clients();
    CRecordData* marked = db->GetRecord(1);
    // The flag is added to the attributes already present. Only this record matches the filter,
    // not the database around it.
    marked->SetAttributesRaw(marked->GetAttributes() | Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    EXPECT_TRUE(db->IsFilterMarked());
    // A match on a single record switches the database to record view and marks that record but
    // not its neighbours. A match on the database itself, as in the test before, marks its records
    // and columns with it.
    EXPECT_TRUE(db->IsRecordView());
    EXPECT_TRUE(marked->IsFilterMarked());
    EXPECT_FALSE(db->GetRecord(0)->IsFilterMarked());
    EXPECT_TRUE(db->GetColumn(0)->IsFilterMarked() && db->GetColumn(1)->IsFilterMarked()) << "its fields are shown";
    EXPECT_TRUE(db->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER);
}

} // namespace
