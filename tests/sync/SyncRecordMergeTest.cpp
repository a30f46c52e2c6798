// Databases and forms merge record by record and field by field: additions, deletions, changes
// and moves of single records pass both ways, a record changed on both sides is kept twice and
// marked, and formulas follow records added on the other side.

#include "sync/SyncDatabaseFixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <utility>

#include "forms/FormData.h"

namespace {

// The grid's first-column texts, top row first, with the state marks ("!n").
std::string Rows(CDatabaseData* database)
{
    // A run's outcome fits into one string: "x,ya!2,yb!2,z" has two middle records carrying mark
    // 2. Formulas are printed as their source, so a re-pointed reference is visible, and a record
    // without an identity ends in "!none".
    std::string out;
    for (int row = 1; row <= database->GetRecordCount(); ++row) {
        CRecordData* record = database->GetRecord(database->RecordIndexFromGridRow(row, true));
        CColumnData* owner = nullptr;
        int cell = -1;
        if (row > 1) out += ",";
        if (!database->ResolveGridCell(row, 1, true, owner, cell)) {
            out += "<none>";
            continue;
        }
        const CCellProperty& property = owner->GetCellConst(cell);
        out += property.IsFormula() ? property.GetFormulaText() : property.GetText(1);
        if (const CSyncItem* sync = SyncRecordOf(record); sync && (sync->marks & 0xF))
            out += "!" + std::to_string(sync->marks & 0xF);
        else if (!sync)
            out += "!none";
    }
    return out;
}

// Searches by cell text from the top and returns the first match, or -1. Tests name records this
// way because their rows shift with edits and runs.
int RowOf(CDatabaseData* database, const std::string& text)
{
    for (int row = 1; row <= database->GetRecordCount(); ++row) {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (database->ResolveGridCell(row, 1, true, owner, cell) && owner->GetCellConst(cell).GetText(1) == text)
            return row;
    }
    return -1;
}

// Rows start at 1 and run against the record indexes: in a table of three records, row 1 is index
// 2 and row 3 is index 0.
CRecordData* RecordAt(CDatabaseData* database, int row)
{
    return database->GetRecord(database->RecordIndexFromGridRow(row, true));
}

} // namespace

// Keeps the current pair of bases in a and b and offers edits that name a record by its text or
// grid row. Pair gives both sides the same table with the same identities; a test then edits each
// side and calls Sync on the members, which thereby point to the new bases.
class SyncRecordMergeTest : public SyncDatabaseTest
{
protected:
    static void Change(CDatabaseData* database, const std::string& from, const std::string& to)
    {
        const int row = RowOf(database, from);
        // A text that is not there ends the helper with the text in the message, before row -1
        // could reach the table.
        ASSERT_GT(row, 0) << from;
        Put(database, row, 1, to);
    }
    static void Add(CDatabaseData* database, int row, const std::string& text)
    {
        // Grid rows count from the last record down.
        const int position = std::max(0, database->GetRecordCount() - (row - 1));
        // With three records, row 1 gives position 3, past the last record and so on top; row 4
        // gives 0, the bottom. Rows further down are held at 0.
        ASSERT_TRUE(database->InsertRecords(position, 1, false, true));
        // The row is worked out again from the position, since the insertion has changed the count
        // that rows are derived from.
        Put(database, database->GridRowFromRecordIndex(position, true), 1, text);
    }
    static void Remove(CDatabaseData* database, const std::string& text)
    {
        const int row = RowOf(database, text);
        ASSERT_GT(row, 0) << text;
        database->RemoveChild(RecordAt(database, row), true);
    }
    // Both rows are turned into indexes before the move, so they refer to the table as it stood.
    static void MoveRow(CDatabaseData* database, int from, int to)
    {
        ASSERT_TRUE(database->MoveRecord(database->RecordIndexFromGridRow(from, true),
                                         database->RecordIndexFromGridRow(to, true)));
    }
    // A record dragged onto another row of its own database.
    static void Drag(CDatabaseData* database, int from, int to)
    {
        // Goes the way of a drop, unlike MoveRow, and lands elsewhere: in the table x,y,z,
        // dragging row 3 onto row 1 ends as x,z,y, while MoveRow from 3 to 1 ends as z,x,y.
        ASSERT_NE(database->AcceptElement(RecordAt(database, to), RecordAt(database, from), DropEffect::Move), nullptr);
    }
    // Two bases that went through a first run with the grid of the texts.
    void Pair(const std::vector<std::string>& texts)
    {
        a = Base();
        Grid(a, texts);
        // The second base starts empty, so its database and the identities in it come from the
        // run.
        b = Base();
        ASSERT_TRUE(Sync(a, b));
        ASSERT_NE(FirstDatabase(a), nullptr);
        ASSERT_NE(FirstDatabase(b), nullptr);
    }
    // Serves as the message of a failed run. A log that cannot be opened gives an empty string.
    std::string LogText() const
    {
        std::ifstream in(m_folder + "sync.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Sync takes these by reference and updates them, so a database or record pointer fetched
    // before a run must be fetched again.
    CCollectionData* a = nullptr;
    CCollectionData* b = nullptr;
};

// Runs one set of edits per table entry, each on a fresh pair holding x,y,z, and compares rows,
// marks and identities on both sides. Unless approval is on, a second run must then find nothing
// to do.
TEST_F(SyncRecordMergeTest, SingleRecordsPassBothWaysAsTheTableSays)
{
    using Edit = std::function<void(CDatabaseData*)>;
    // An entry needs a name, the two edits and the expected rows; the defaults of the other fields
    // describe a run without approval that changes something and ends alike on both sides.
    struct Case {
        const char* name;
        Edit onA, onB;
        const char* rows;     // on both sides after the run
        bool approval = false;
        const char* rowsB = nullptr; // when side B differs
        bool changes = true;         // the run has something to put in place
        const char* kept = nullptr;  // a record that keeps, on both sides, the identity it had before
    };
    const Edit none = [](CDatabaseData*) {};
    // The rows show how a clash ends. When both sides change y, both versions stay, as ya!2 and
    // yb!2. When A moves x and B changes it, the changed x2 and the moved x stay, both with mark
    // 3. When one side deletes y and the other changes it, the change wins and y2 stays. With
    // approval on, a deletion on B leaves y on A with mark 8 while B has lost it.
    const Case cases[] = {
        {"added on A", [](CDatabaseData* d) { Add(d, 4, "n"); }, none, "x,y,z,n"},
        // A record of an older file has no identity until the run gives it one.
        {"added on A without an identity",
         [](CDatabaseData* d) {
             Add(d, 4, "n");
             RecordAt(d, 4)->SetSyncItem(nullptr);
         },
         none, "x,y,z,n"},
        {"added on both", [](CDatabaseData* d) { Add(d, 1, "a"); }, [](CDatabaseData* d) { Add(d, 4, "b"); },
         "a,x,y,z,b"},
        {"deleted on B, unchanged on A", none, [](CDatabaseData* d) { Remove(d, "y"); }, "x,z"},
        {"deleted on B with approval on", none, [](CDatabaseData* d) { Remove(d, "y"); }, "x,y!8,z", true, "x,z"},
        {"deleted on A, changed on B", [](CDatabaseData* d) { Remove(d, "y"); },
         [](CDatabaseData* d) { Change(d, "y", "y2"); }, "x,y2,z"},
        {"changed on B", none, [](CDatabaseData* d) { Change(d, "z", "z2"); }, "x,y,z2"},
        {"other records changed on each side", [](CDatabaseData* d) { Change(d, "x", "xa"); },
         [](CDatabaseData* d) { Change(d, "z", "zb"); }, "xa,y,zb"},
        {"changed on both", [](CDatabaseData* d) { Change(d, "y", "ya"); },
         [](CDatabaseData* d) { Change(d, "y", "yb"); }, "x,ya!2,yb!2,z"},
        {"moved on B", none, [](CDatabaseData* d) { MoveRow(d, 3, 1); }, "z,x,y"},
        {"moved on A, changed on B", [](CDatabaseData* d) { MoveRow(d, 1, 3); },
         [](CDatabaseData* d) { Change(d, "x", "x2"); }, "y,x2!3,z,x!3"},
        // A sort moves every record that changes its place; the other side takes the order.
        {"sorted on A", [](CDatabaseData* d) { ASSERT_TRUE(d->SortByField("V", false)); }, none, "z,y,x"},
        {"sorted on B, a record kept in place changed on A", [](CDatabaseData* d) { Change(d, "y", "y2"); },
         [](CDatabaseData* d) { ASSERT_TRUE(d->SortByField("V", false)); }, "z,y2,x"},
        {"sorted on both", [](CDatabaseData* d) { ASSERT_TRUE(d->SortByField("V", false)); },
         [](CDatabaseData* d) { ASSERT_TRUE(d->SortByField("V", false)); }, "z,y,x", false, nullptr, false},
        // A drag inside the database is a move of the same record, not a deletion and an addition.
        {"dragged on B", none, [](CDatabaseData* d) { Drag(d, 3, 1); }, "x,z,y", false, nullptr, true, "z"},
        {"dragged on A, changed on B", [](CDatabaseData* d) { Drag(d, 1, 3); },
         [](CDatabaseData* d) { Change(d, "x", "x2"); }, "y,x2!3,z,x!3"},
        {"dragged on A, another record changed on B", [](CDatabaseData* d) { Drag(d, 1, 3); },
         [](CDatabaseData* d) { Change(d, "z", "z2"); }, "y,x,z2", false, nullptr, true, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->DeleteAllChildren();
        // The first run goes without approval even if the entry before had switched it on; the
        // entry's own mode is set after Pair.
        theAppSettings.syncApprovalMode = 0;
        Pair({"x", "y", "z"});
        // The two numbers are copied out, as the run replaces the bases and with them the sync
        // record they are read from.
        std::pair<uint32_t, uint32_t> keptBefore;
        if (c.kept) {
            const CSyncItem* sync = SyncRecordOf(RecordAt(FirstDatabase(a), RowOf(FirstDatabase(a), c.kept)));
            ASSERT_NE(sync, nullptr);
            keptBefore = {sync->syncBaseId, sync->id};
        }
        theAppSettings.syncApprovalMode = c.approval ? 1 : 0;
        c.onA(FirstDatabase(a));
        c.onB(FirstDatabase(b));
        // Holds for the entry sorted alike on both sides too: a run is called for there, yet it
        // has nothing to put in place, so lastChanged stays false.
        EXPECT_TRUE(CSyncManager::NeedsSync(a, b));
        ASSERT_TRUE(Sync(a, b));
        EXPECT_EQ(c.changes, lastChanged);
        // One database on each side: records merge inside it.
        EXPECT_EQ(1, a->GetChildCount(0)) << Describe(a, true);
        EXPECT_EQ(1, b->GetChildCount(0));
        EXPECT_EQ(c.rows, Rows(FirstDatabase(a)));
        EXPECT_EQ(c.rowsB ? c.rowsB : c.rows, Rows(FirstDatabase(b)));
        // Identities agree record by record.
        CDatabaseData* da = FirstDatabase(a);
        CDatabaseData* db = FirstDatabase(b);
        // Rows can be paired by number only where both sides are expected to end alike. A
        // differing count has already failed in the row comparison and would lead past the end of
        // the shorter table.
        if (!c.rowsB && da->GetRecordCount() == db->GetRecordCount())
            for (int row = 1; row <= da->GetRecordCount(); ++row) {
                const CSyncItem* ra = SyncRecordOf(RecordAt(da, row));
                const CSyncItem* rb = SyncRecordOf(RecordAt(db, row));
                ASSERT_TRUE(ra && rb);
                EXPECT_TRUE(ra->IsSameRecord(*rb)) << row;
            }
        if (c.kept)
            for (CDatabaseData* side : {da, db}) {
                const CSyncItem* sync = SyncRecordOf(RecordAt(side, RowOf(side, c.kept)));
                ASSERT_NE(sync, nullptr);
                // A move done as deletion and addition would show the same rows, but the record
                // would carry a new identity.
                EXPECT_EQ(keptBefore, std::make_pair(sync->syncBaseId, sync->id)) << Describe(side == da ? a : b, true);
            }
        // With approval on the sides still differ, as A holds the marked record, so the check for
        // a settled state does not apply.
        if (c.approval) continue;
        // Records kept in two versions must not be doubled again: the rows, marks included, have
        // to be the same after a second run.
        ASSERT_TRUE(Sync(a, b));
        EXPECT_FALSE(lastChanged);
        EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        EXPECT_EQ(c.rows, Rows(FirstDatabase(a)));
    }
}

// Columns and settings belong to the database as a whole, while cells belong to records. The test
// changes the one on one side and the other on the opposite side, and expects neither to undo the
// other.
TEST_F(SyncRecordMergeTest, TheDatabaseOwnColumnsAndSettingsWinAsAWhole)
{
    Pair({"x", "y"});
    // A column added on A travels with the database; a record edit on B still passes over.
    ASSERT_NE(FirstDatabase(a)->AddColumn(FK_TEXT, "W", false), nullptr);
    Put(FirstDatabase(a), 1, 2, "wx");
    ASSERT_TRUE(Sync(a, b));
    for (CCollectionData* side : {a, b}) {
        CDatabaseData* database = FirstDatabase(side);
        ASSERT_EQ(2, database->GetColumnCount());
        ASSERT_NE(database->FindColumnByCaption("W"), nullptr);
        std::string cells;
        // The cells of the row are joined and searched, so the test does not depend on the place
        // the new column takes; the semicolon marks the end of a cell.
        for (int column = 1; column <= 2; ++column) cells += At(database, 1, column) + ";";
        EXPECT_NE(std::string::npos, cells.find("wx;")) << cells;
        EXPECT_EQ("x,y", Rows(database));
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    // A setting changed on B passes to A with every record in place.
    FirstDatabase(b)->SetPrintWithoutFirstColumn(true);
    // The database itself is marked as changed here, not one of its records, while A changes the
    // record y.
    FirstDatabase(b)->SetChanged(true, true);
    Change(FirstDatabase(a), "y", "y2");
    ASSERT_TRUE(Sync(a, b));
    for (CCollectionData* side : {a, b}) {
        CDatabaseData* database = FirstDatabase(side);
        EXPECT_TRUE(database->GetPrintWithoutFirstColumn());
        // B's version brings the setting but still had the old y; the expected y2 shows that
        // records were merged one by one.
        EXPECT_EQ("x,y2", Rows(database)) << Describe(side, true) << database->GetRecordCount() << database->IsGrid();
    }
}

TEST_F(SyncRecordMergeTest, FormulasFollowRecordsAddedOnTheOtherSide)
{
    Pair({"x", "y"});
    // Each side adds a record on top and, at the end, a formula naming it.
    Add(FirstDatabase(a), 1, "a");
    // The table is a,x,y by now, so row 4 is the bottom and row 1 in the formula is the new record
    // a. On B the same steps make the formula name b and x.
    Add(FirstDatabase(a), 4, "=R1C1");
    Add(FirstDatabase(b), 1, "b");
    Add(FirstDatabase(b), 4, "=R1C1&R2C1");
    // New records take their identities when they are inserted.
    ASSERT_EQ("a,x,y,=R1C1", Rows(FirstDatabase(a)));
    ASSERT_EQ("b,x,y,=R1C1&R2C1", Rows(FirstDatabase(b)));
    // The new record already carries the id of its base before a run has seen it.
    EXPECT_EQ(SyncRecordOf(a)->syncBaseId, SyncRecordOf(RecordAt(FirstDatabase(a), 1))->syncBaseId);
    ASSERT_TRUE(Sync(a, b));
    for (CCollectionData* side : {a, b}) {
        SCOPED_TRACE(side == a ? "A" : "B");
        CDatabaseData* database = FirstDatabase(side);
        const std::string rows = Rows(database);
        // The rows are looked up by text, because the run decides the order of a and b and the
        // formulas must fit whichever rows came out.
        const int rowA = RowOf(database, "a");
        const int rowB = RowOf(database, "b");
        const int rowX = RowOf(database, "x");
        ASSERT_GT(rowA, 0);
        ASSERT_GT(rowB, 0);
        // A's formula names record a, B's records b and x, wherever the run put them.
        EXPECT_NE(std::string::npos, rows.find("=R" + std::to_string(rowA) + "C1,")) << rows;
        // The search for A's formula ends in a comma, so it does not stop at the beginning of B's
        // longer one, which goes on with "&". It also needs A's formula to stand above the last
        // row, as Rows puts commas between rows only.
        EXPECT_NE(std::string::npos,
                  rows.find("=R" + std::to_string(rowB) + "C1&R" + std::to_string(rowX) + "C1"))
            << rows;
        EXPECT_NE(rowB, 1); // b moved down, so B's formula was re-pointed
    }
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ(Rows(FirstDatabase(a)), Rows(FirstDatabase(b)));
}

// Checks the record merge on its own with many small random scripts: 60 seeds, 20 records and
// eight edits a side. Texts still present on their own side before the run must be found after it.
TEST_F(SyncRecordMergeTest, SeededRecordEditsOnBothSidesEndInOneTableThatLosesNothing)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        root->DeleteAllChildren();
        std::vector<std::string> texts;
        for (int i = 0; i < 20; ++i) texts.push_back("r" + std::to_string(i));
        Pair(texts);
        std::mt19937 random(seed);
        std::set<std::string> written;
        // One engine serves both sides in turn, so a change to A's script also changes the edits
        // drawn for B.
        for (CCollectionData* side : {a, b}) {
            CDatabaseData* database = FirstDatabase(side);
            const std::string name = side == a ? "A" : "B";
            for (int step = 0; step < 8; ++step) {
                const int count = database->GetRecordCount();
                const int row = int(random() % unsigned(count)) + 1;
                const std::string text = name + std::to_string(step) + "-" + std::to_string(random() % 1000);
                switch (random() % 4) {
                case 0:
                    // Rows from 1 to count + 1 are possible, the last being a new bottom row.
                    Add(database, int(random() % unsigned(count + 1)) + 1, text);
                    written.insert(text);
                    break;
                case 1:
                    // Starting from 20 records, eight steps leave at least 12, so the limit comes
                    // into play only if these numbers are changed. It keeps the divisors above
                    // from becoming zero.
                    if (count > 2) database->RemoveChild(RecordAt(database, row), true);
                    break;
                case 2:
                    Put(database, row, 1, text);
                    written.insert(text);
                    break;
                default:
                    MoveRow(database, row, int(random() % unsigned(count)) + 1);
                    break;
                }
            }
            // Texts overwritten or deleted on their own side are not expected to survive.
            std::set<std::string> present;
            for (int r = 1; r <= database->GetRecordCount(); ++r) present.insert(At(database, r));
            // Only texts that begin with this side's letter are dropped: in B's turn A's texts are
            // missing from B's table simply because no run has taken place yet. Erasing returns
            // the next iterator, which keeps the loop valid.
            for (auto it = written.begin(); it != written.end();)
                it = (it->rfind(name, 0) == 0 && !present.count(*it)) ? written.erase(it) : std::next(it);
        }
        ASSERT_TRUE(Sync(a, b));
        const std::string rows = Rows(FirstDatabase(a));
        EXPECT_EQ(rows, Rows(FirstDatabase(b)));
        // A search inside the joined rows is enough, because a step writes at most one text:
        // "A1-5" cannot be mistaken for an "A1-57".
        for (const std::string& text : written) EXPECT_NE(std::string::npos, rows.find(text)) << text << " in " << rows;
        ASSERT_TRUE(Sync(a, b));
        EXPECT_FALSE(lastChanged);
        EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        EXPECT_EQ(rows, Rows(FirstDatabase(b)));
        if (HasFailure()) break;
    }
}

// Gives each side a change in a different field of one form and adds a field on B; all three must
// arrive on both sides without a second copy of the form.
TEST_F(SyncRecordMergeTest, AFormMergesFieldByField)
{
    // Prints the forms of a base with their fields in order, such as "Card[Name=n,City=c]". Other
    // items are skipped, and a field that is no document shows "?" as its text.
    auto fields = [](CCollectionData* base) {
        std::string out;
        for (int i = 0; i < base->GetChildCount(0); ++i) {
            CCollectionData* form = base->GetChild(i, 0)->AsCollection();
            if (!form || form->GetTypeCode() != ET_FORM) continue;
            out += form->GetCaption() + "[";
            for (int f = 0; f < form->GetChildCount(0); ++f) {
                CElementData* field = form->GetChild(f, 0);
                std::string text = field->AsDocument() ? field->AsDocument()->GetTextRef() : "?";
                while (!text.empty() && text.back() == '\x17') text.pop_back();
                out += (f ? "," : "") + field->GetCaption() + "=" + text;
            }
            out += "]";
        }
        return out;
    };
    // The text is set first, then the field's property is updated from it, and the change is
    // reported last, when both are in place.
    auto set = [](CElementData* field, const std::string& text) {
        field->AsDocument()->SetText(text, false);
        field->AsField()->UpdatePropertyFromText();
        field->SetChanged(true, true);
    };
    a = Base();
    auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
    form->SetCaption("Card");
    // The form is put into the base before its fields are made, so the fields are created inside
    // the Syncbase.
    ASSERT_GE(a->AppendChild(form), 0);
    for (const char* caption : {"Name", "City"}) {
        CElementData* field = form->NewStringField(true, caption);
        ASSERT_NE(field, nullptr);
        set(field, std::string(caption) == "Name" ? "n" : "c");
    }
    b = Base();
    ASSERT_TRUE(Sync(a, b));
    ASSERT_EQ("Card[Name=n,City=c]", fields(b));

    // Each side edits another field, and B adds one.
    set(Child(Child(a, "Card"), "Name"), "n-a");
    set(Child(Child(b, "Card"), "City"), "c-b");
    // The new field is made on B alone; its place after City in the expected string shows that A
    // took over its order too.
    CElementData* zip = Child(b, "Card")->AsCollection()->NewStringField(true, "Zip");
    ASSERT_NE(zip, nullptr);
    set(zip, "z");
    ASSERT_TRUE(Sync(a, b));
    // The whole string is compared, so a second form left over from a clash would fail here as
    // well.
    EXPECT_EQ("Card[Name=n-a,City=c-b,Zip=z]", fields(a));
    EXPECT_EQ(fields(a), fields(b));
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
}

// Column changes on both sides cannot be merged record by record, so the run keeps two databases.
// The test makes sure that the cells filled on either side are still there in one of them.
TEST_F(SyncRecordMergeTest, ColumnsChangedOnBothSidesKeepBothVersionsWithTheirOwnCells)
{
    Pair({"x", "y", "z"});
    // Ends each cell with a semicolon, row by row, so an empty cell still leaves its mark in the
    // string.
    auto cellsOf = [](CDatabaseData* database) {
        std::string out;
        for (int row = 1; row <= database->GetRecordCount(); ++row)
            for (int column = 1; column <= database->GetColumnCount(); ++column) out += At(database, row, column) + ";";
        return out;
    };
    // A adds column P and fills it for x; B adds column Q and fills it for y.
    ASSERT_NE(FirstDatabase(a)->AddColumn(FK_TEXT, "P", false), nullptr);
    ASSERT_NE(FirstDatabase(b)->AddColumn(FK_TEXT, "Q", false), nullptr);
    for (int column = 1; column <= 2; ++column) {
        // The cell that is empty in the row is the one of the new column, as the old column holds
        // x or y there. Trying both columns finds it wherever the column was inserted.
        if (At(FirstDatabase(a), RowOf(FirstDatabase(a), "x"), column).empty())
            Put(FirstDatabase(a), RowOf(FirstDatabase(a), "x"), column, "p-x");
        if (At(FirstDatabase(b), RowOf(FirstDatabase(b), "y"), column).empty())
            Put(FirstDatabase(b), RowOf(FirstDatabase(b), "y"), column, "q-y");
    }
    ASSERT_TRUE(Sync(a, b)) << LogText();
    for (CCollectionData* side : {a, b}) {
        SCOPED_TRACE(side == a ? "A" : "B");
        // Two versions of the database, both marked; every cell written survives in one of them.
        ASSERT_EQ(2, side->GetChildCount(0)) << Describe(side, true);
        // Both versions keep the caption and carry mark 2, so neither side counts as the winner.
        EXPECT_EQ("Db!2,Db!2", Describe(side, true));
        std::string all;
        // The cells of both versions are joined, since it is left open which of the two comes
        // first.
        for (int i = 0; i < 2; ++i) all += cellsOf(side->GetChild(i, 0)->AsDatabase()) + "|";
        EXPECT_NE(std::string::npos, all.find("p-x")) << all;
        EXPECT_NE(std::string::npos, all.find("q-y")) << all;
        for (const char* text : {"x;", "y;", "z;"}) EXPECT_NE(std::string::npos, all.find(text)) << all;
    }
    // The pair of versions must be stable: another run may neither double it again nor change the
    // marks.
    ASSERT_TRUE(Sync(a, b));
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ(Describe(a, true), Describe(b, true));
}
