// A record as a form, and records made from forms: field kinds, caption occurrences, identity.

#include <memory>

#include "DatabaseFixture.h"
#include "elements/SyncItem.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "support/TestMessageHost.h"

namespace {

class RecordFormTest : public DatabaseTest
{
protected:
    // The first record's cell of the column.
    static CCellProperty& CellOf(CDatabaseData* database, CColumnData* column, int record = 0)
    {
        // A column's cells are addressed by cell index, not by record position, so the position
        // goes through the database's record map first. Using the position directly would read
        // another record's cell once the map is no longer in plain order.
        return column->GetCell(database->GetRecordCellIndex(record));
    }
    static std::vector<int> TypeCodes(CCollectionData* form)
    {
        // The codes come out in child order, the same order IndexOfChild counts in, so a form can
        // be compared with its database entry by entry.
        std::vector<int> out;
        for (int i = 0; i < form->GetChildCount(1); ++i)
            out.push_back(form->GetChild(i, 1)->GetTypeCode());
        return out;
    }
    // The texts of one record, leftmost grid column first.
    static std::vector<std::string> RecordTexts(CDatabaseData* database, int record)
    {
        std::vector<std::string> out;
        // Grid columns count from 1 and are turned into child indices before GetColumn, which
        // takes the index.
        for (int g = 1; g <= database->GetColumnCount(); ++g) {
            std::string text;
            database->GetColumn(database->ColumnIndexFromGridColumn(g))
                ->GetCellDisplayText(database->GetRecordCellIndex(record), text, 8);
            out.push_back(text);
        }
        return out;
    }
    static void GiveIdentity(CColumnData* column, uint32_t id, uint32_t base = 7)
    {
        // Two columns count as the same when their identities agree. The default base is shared by
        // the columns of both databases, so the tests only have to vary the id.
        auto* sync = new CSyncItem;
        sync->id = id;
        sync->syncBaseId = base;
        column->SetSyncItem(sync);
    }

    CTestMessageHost messages;
};

TEST_F(RecordFormTest, FieldClassFollowsTheKindOfEachCellInColumnOrder)
{
    struct Case {
        int kind;
        const char* text; // null: the value is set below
        int fieldType;
    };
    const std::vector<Case> cases = {
        {FK_NUMERIC, "12", ET_NUMERIC_FIELD}, {FK_DATE, "1/12/2020", ET_DATE_FIELD},
        {FK_LIST, nullptr, ET_LIST_FIELD},    {FK_CHECK, nullptr, ET_CHECKBOX_FIELD},
        {FK_CURRENCY, "3", ET_CURRENCY_FIELD}, {FK_TIME, "10:30:00", ET_TIME_FIELD},
        {FK_TEXT, "plain", ET_TEXT_FIELD},
    };
    CDatabaseData* db = AddDatabase({});
    // The caption carries the kind number, so each column can be found again wherever AddColumn
    // has put it.
    for (const Case& c : cases)
        ASSERT_NE(db->AddColumn(c.kind, "K" + std::to_string(c.kind), false), nullptr);
    db->AddRecords(1, false);
    // Filled by the column's child index and not by the order of the cases, so the comparison
    // below also checks that the fields stand in column order.
    std::vector<int> expected(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        CColumnData* column = db->FindColumnByCaption("K" + std::to_string(c.kind));
        expected[size_t(db->IndexOfChild(column))] = c.fieldType;
        if (c.text)
            column->SetCellTextValue(db->GetRecordCellIndex(0), c.text);
        else if (c.kind == FK_LIST) {
            // List indices count from 0, so index 1 of {"S", "M"} selects "M", the text expected
            // from the list field further down.
            CellOf(db, column).SetListValues({"S", "M"}, false);
            CellOf(db, column).SetListIndex(1, false);
        } else {
            CellOf(db, column).SetCheck(true, false);
        }
    }
    // With false the record is copied and stays in the database; with true, as in the move test,
    // it leaves. The form belongs to no tree, so the unique_ptr has to own it.
    std::unique_ptr<CFormData> form(db->BuildRecordForm(db->GetRecord(0), false));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TypeCodes(form.get()), expected);
    EXPECT_EQ(db->GetRecordCount(), 1) << "a copy leaves the record";
    EXPECT_EQ(form->GetCaption(), "Db");

    // The captions are spelled out here, so these lookups hold only while FK_LIST is 6, FK_CHECK
    // is 8 and FK_NUMERIC is 3.
    auto* list = form->FindChildByCaption("K6", 1, 1, true)->AsListField();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetText(), "M");
    EXPECT_TRUE(form->FindChildByCaption("K8", 1, 1, true)->AsCheckBoxField()->GetCheck());
    EXPECT_EQ(TextOf(form->FindChildByCaption("K3", 1, 1, true)), "12");
}

TEST_F(RecordFormTest, CellWithoutKindGivesTextField)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->AddRecords(1, false);
    // A default cell overwrites the text cell that the new record got. The assertion below makes
    // sure that the kind is really gone, or the test would only show a text cell giving a text
    // field.
    CellOf(db, db->GetColumn(0)) = CCellProperty();
    ASSERT_EQ(CellOf(db, db->GetColumn(0)).GetKind(), FK_NONE);
    std::unique_ptr<CFormData> form(db->BuildRecordForm(db->GetRecord(0), false));
    EXPECT_EQ(TypeCodes(form.get()), std::vector<int>{ET_TEXT_FIELD});
}

TEST_F(RecordFormTest, EqualCaptionsAreMatchedByOccurrenceFromTheLeft)
{
    CDatabaseData* source = AddDatabase({"Name", "name", "Town"});
    Fill(source, {"first"}, 1);
    Fill(source, {"second"}, 2);
    Fill(source, {"Oslo"}, 3);
    int occurrence = 0;
    // Occurrences count from 1 and ignore case: "Name" in grid column 1 is the first, "name" in
    // grid column 2 the second of the same caption.
    EXPECT_EQ(source->GetColumnCaptionOccurrence(source->ColumnIndexFromGridColumn(1), occurrence), "Name");
    EXPECT_EQ(occurrence, 1);
    source->GetColumnCaptionOccurrence(source->ColumnIndexFromGridColumn(2), occurrence);
    EXPECT_EQ(occurrence, 2);

    // The target has the columns in another order; equal captions keep their order.
    CDatabaseData* target = AddDatabase({"Town", "NAME", "Name"});
    std::unique_ptr<CFormData> form(source->BuildRecordForm(source->GetRecord(0), false));
    CRecordData* made = target->InsertRecordFromFormByCaption(0, form.get(), false);
    ASSERT_NE(made, nullptr);
    // "Oslo" follows its caption to the leftmost column. The first "Name" of the source fills
    // "NAME" and the second fills "Name", although both stand one column further right here.
    EXPECT_EQ(RecordTexts(target, 0), (std::vector<std::string>{"Oslo", "first", "second"}));
}

TEST_F(RecordFormTest, FieldsWithoutColumnsAreDroppedAndOtherChildrenLeaveTheCell)
{
    CDatabaseData* target = AddDatabase({"Name", "Note"});
    CFormData* form = AddForm("F");
    form->NewStringField(false, "Name");
    form->NewStringField(false, "Extra");
    SetFieldText(form->FindChildByCaption("Name", 1, 1, true), "Ann");
    SetFieldText(form->FindChildByCaption("Extra", 1, 1, true), "lost");
    // A topic is no field: its column's cell stays as a new record has it.
    ASSERT_GE(form->AppendChild(NewTopic("Note")), 0);
    ASSERT_NE(target->InsertRecordFromFormByCaption(0, form, false), nullptr);
    // Two texts also prove that "Extra" did not add a column to the target; its text "lost" goes
    // nowhere.
    EXPECT_EQ(RecordTexts(target, 0), (std::vector<std::string>{"Ann", ""}));
}

TEST_F(RecordFormTest, MoveHandsTheStampAndAttributesOverAndTheRecordGoes)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"a", "b"});
    // Record 1 is the one shown first: taking it out leaves "b", and putting it back at position 1
    // shows "a" before "b" again.
    CRecordData* record = db->GetRecord(1);
    // Read before the move, because the record is no longer part of the database afterwards and
    // its pointer must not be used.
    const uint32_t stamp = record->GetStamp();
    record->SetCaptionColorIndex(3);
    // The new bits are joined to the present ones, as SetAttributesRaw takes the whole attribute
    // word and would otherwise clear the rest.
    record->SetAttributesRaw(record->GetAttributes() | Attr::Bookmark | Attr::CheckmarkShown | Attr::DeleteLocked);
    record->SetTodo(true);
    record->SetRecordTag(42);
    std::unique_ptr<CFormData> form(db->BuildRecordForm(record, true));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetStampRaw(), stamp);
    EXPECT_EQ(db->GetRecordCount(), 1);
    EXPECT_EQ(ShownColumn(db), std::vector<std::string>{"b"});
    EXPECT_EQ(form->GetCaptionColorIndex(), 3);
    EXPECT_TRUE(form->HasAttr(Attr::Bookmark | Attr::CheckmarkShown));
    EXPECT_TRUE(form->HasAttr(Attr::Todo));
    EXPECT_TRUE(form->HasAttr(Attr::DeleteLocked));
    // Only the lock bit was set on the record, yet the form must come out with a lock count that
    // agrees with it.
    EXPECT_EQ(form->GetDeleteLockCount(), 1);
    EXPECT_EQ(form->GetRecordTag(), 42);

    // The form is passed as a plain pointer and stays with the unique_ptr; the database makes a
    // record of its own from it.
    CRecordData* back = db->InsertRecordFromFormByCaption(1, form.get(), false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStampRaw(), stamp);
    EXPECT_EQ(back->GetCaptionColorIndex(), 3);
    EXPECT_EQ(back->GetRecordTag(), 42);
    EXPECT_EQ(ShownColumn(db), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RecordFormTest, RecordWithoutValidIndexGivesNoForm)
{
    CDatabaseData* db = AddDatabase({"Name"});
    // This record was never added to a database, so it has no position from which cells could be
    // read.
    CRecordData stray;
    EXPECT_EQ(db->BuildRecordForm(&stray, false), nullptr);
    EXPECT_EQ(db->BuildRecordForm(nullptr, false), nullptr);
}

TEST_F(RecordFormTest, IdentityMatchFillsEveryColumnOfTheSameIdentity)
{
    CDatabaseData* source = AddDatabase({"Name", "City"});
    GiveIdentity(source->FindColumnByCaption("Name"), 1);
    GiveIdentity(source->FindColumnByCaption("City"), 2);
    Fill(source, {"Ann"}, 1);
    Fill(source, {"Rome"}, 2);
    // Captions differ in the target: identity decides.
    CDatabaseData* target = AddDatabase({"Who", "Where"});
    GiveIdentity(target->FindColumnByCaption("Who"), 1);
    GiveIdentity(target->FindColumnByCaption("Where"), 2);
    std::unique_ptr<CFormData> form(source->BuildRecordForm(source->GetRecord(0), false));
    // Id 1 leads from "Name" to "Who" and id 2 from "City" to "Where", so no caption needs to
    // agree.
    ASSERT_NE(target->InsertRecordFromForm(0, form.get(), source, false), nullptr);
    EXPECT_EQ(RecordTexts(target, 0), (std::vector<std::string>{"Ann", "Rome"}));

    // A target column without identity stops the filling; the record stays.
    target->AddColumn(FK_TEXT, "Plain", false);
    // The record is inserted before its cells are filled, so the null result does not mean that
    // nothing changed: the count goes from 1 to 2. Callers can't take null as a sign of an
    // untouched database.
    EXPECT_EQ(target->InsertRecordFromForm(0, form.get(), source, false), nullptr);
    EXPECT_EQ(target->GetRecordCount(), 2);
    // The early way out has to release the redraw lock as well; a lock left behind would keep the
    // target from being redrawn.
    EXPECT_EQ(target->GetRedrawLockCount(), 0);
    EXPECT_EQ(target->InsertRecordFromForm(0, nullptr, source, false), nullptr);
    EXPECT_EQ(target->InsertRecordFromForm(0, form.get(), nullptr, false), nullptr);
}

TEST_F(RecordFormTest, FieldsMatchNeedsEveryCaptionOfTheElement)
{
    CDatabaseData* db = AddDatabase({"Name", "City"});
    CDatabaseData* fewer = AddDatabase({"city"});
    CDatabaseData* more = AddDatabase({"Name", "Zip"});
    // The check runs one way: each caption of the argument must be found here, without regard to
    // case. That "Name" has no partner in the other database doesn't matter, while "Zip" in the
    // next line is enough to fail.
    EXPECT_TRUE(db->FieldsMatch(fewer));
    EXPECT_FALSE(db->FieldsMatch(more));
    CFormData* form = AddForm("F");
    form->NewStringField(false, "NAME");
    EXPECT_TRUE(db->FieldsMatch(form));
    form->NewStringField(false, "Phone");
    EXPECT_FALSE(db->FieldsMatch(form));
    // A record is refused outright and does not pass for having no captions that could be missing.
    CRecordData record;
    EXPECT_FALSE(db->FieldsMatch(&record));
}

} // namespace
