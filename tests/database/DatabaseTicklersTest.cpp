// Text ticklers due in a form's fields, a record's cells and a column's cells.

#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "elements/ElemTickler.h"
#include "foundation/DateUtil.h"

namespace {

// The date format and the text marker are settings that outlast a single test. The fixture fixes
// both, so the literal dates below read as day, month, year, and puts the earlier values back
// afterwards.
class DatabaseTicklersTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A copy, not the pointer, because the next line replaces the settings it points to.
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("dd.mm.yyyy", "", 1, ".", true, true, "AM", "PM", ":"));
        m_marker = GetTicklerOptions().textMarker;
        GetTicklerOptions().textMarker = '*';
    }
    void TearDown() override
    {
        GetTicklerOptions().textMarker = m_marker;
        SetDateTimeSettings(m_dates);
        DatabaseTest::TearDown();
    }
    static bool Hit(CElementData* item) { return item->HasState(State::SearchHit1); }
    // The search-hit bits of the records, top grid row first.
    static std::vector<bool> RecordHits(CDatabaseData* db)
    {
        std::vector<bool> hits;
        for (int row = 1; row <= db->GetRecordCount(); ++row)
            hits.push_back(Hit(db->GetRecord(db->RecordIndexFromGridRow(row, true))));
        return hits;
    }

private:
    DateTimeSettings m_dates;
    char m_marker = '*';
};

TEST_F(DatabaseTicklersTest, RecordsAreDueByAnyCellAndTheDatabaseByAnyRecord)
{
    const CCalDate day(1, 2, 2026);
    // The names go into grid column 1 and the notes into column 2; records holds the expected
    // marks from the top row down.
    struct Case
    {
        const char* name;
        std::vector<std::string> names, notes;
        std::vector<bool> records;
        bool database;
    } cases[] = {
        {"none due", {"Ann", "Bob"}, {"call", "** 02.02.2026"}, {false, false}, false},
        {"due in the first column", {"** 01.02.2026 Ann", "Bob"}, {"", ""}, {true, false}, true},
        {"due in the last column", {"Ann", "Bob"}, {"", "call **31.01.2026"}, {false, true}, true},
        {"an unreadable date, then a due one", {"** soon ** 15.01.2026"}, {""}, {true}, true},
        {"both cells of one record", {"** 01.02.2026"}, {"** 01.01.2026"}, {true}, true},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"Name", "Note"});
        Fill(db, c.names, 1);
        Fill(db, c.notes, 2);
        // Record 0 is the bottom grid row. With "none due" its mark must be gone after the call,
        // although no cell there sets a new one.
        db->GetRecord(0)->SetStateBits(State::SearchHit1, true); // a stale mark is cleared
        EXPECT_EQ(root->MarkDueTextTicklers(day), c.database) << c.name;
        EXPECT_EQ(RecordHits(db), c.records) << c.name;
        EXPECT_EQ(Hit(db), c.database) << c.name << ": a form's mark is the combined result";
        EXPECT_FALSE(Hit(root)) << c.name << ": a topic keeps its caption's result";
        // Left in root, a due database would make the next case's combined result true.
        root->RemoveChild(db, true);
    }
}

TEST_F(DatabaseTicklersTest, AColumnAnswersForTheCellOfTheRecordAskingIt)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Ann", "** 01.02.2026 Bob"});
    CColumnData* column = db->GetColumn(db->ColumnIndexFromGridColumn(1));
    // A column is asked by cell index, not by grid row or record index, so the row is turned into
    // a record and the record into its cell.
    const int top = db->GetRecordCellIndex(db->RecordIndexFromGridRow(1, true));
    const int second = db->GetRecordCellIndex(db->RecordIndexFromGridRow(2, true));
    EXPECT_FALSE(column->MarkDueTextTicklers(CCalDate(1, 2, 2026), top));
    EXPECT_TRUE(column->MarkDueTextTicklers(CCalDate(1, 2, 2026), second));
    EXPECT_FALSE(column->MarkDueTextTicklers(CCalDate(31, 1, 2026), second)) << "not due before its date";
    EXPECT_FALSE(column->MarkDueTextTicklers(CCalDate(1, 2, 2026), 999)) << "no such cell";
}

TEST_F(DatabaseTicklersTest, AFormIsMarkedByItsCaptionOrAnyField)
{
    const CCalDate day(1, 2, 2026);
    struct Case
    {
        const char* name;
        const char* caption;
        std::vector<const char*> fields;
        bool form;
        // In the order of fields. A due caption marks the form alone, so both entries are false in
        // that case.
        std::vector<bool> fieldHits;
    } cases[] = {
        {"nothing due", "Order", {"Ann", "** 02.02.2026"}, false, {false, false}},
        {"a due field", "Order", {"Ann", "ring ** 01.02.2026"}, true, {false, true}},
        {"the caption", "Order ** 30.01.2026", {"Ann", "Bob"}, true, {false, false}},
    };
    for (const Case& c : cases) {
        CFormData* form = AddForm(c.caption);
        std::vector<CElementData*> fields;
        for (const char* text : c.fields) {
            CElementData* field = CreateElementOfType(ET_TEXT_FIELD);
            EXPECT_GE(field->AsField()->InsertIntoForm(form, "Field", 20, 2, -2), 0);
            SetFieldText(field, text);
            fields.push_back(field);
        }
        EXPECT_EQ(root->MarkDueTextTicklers(day), c.form) << c.name;
        // The value returned for root and the form's own mark agree, whether the caption or a
        // field was due.
        EXPECT_EQ(Hit(form), c.form) << c.name;
        std::vector<bool> hits;
        for (CElementData* field : fields) hits.push_back(Hit(field));
        EXPECT_EQ(hits, c.fieldHits) << c.name;
        root->RemoveChild(form, true);
    }
}

} // namespace
