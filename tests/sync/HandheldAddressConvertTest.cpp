// The Address Book table and the handheld address-book database: rows to records and back,
// categories, the layout's failures and a refused import that leaves the database as it was.
#include "sync/HandheldTableFixture.h"

namespace {

// Drives CCDKAddrTable in both directions over an address-book database that hangs under the
// fixture's root. Rows put in by AddRow are read by FillFromElement, which takes categories and
// table text from a previous table; records put in by AddCustomRecord are written out by
// ApplyToElement. Categories and Record build small inputs for these runs. Success answers 0 and a
// refusal a negative code, so the tests check the code first and then what the table or the
// database holds.
std::unique_ptr<CPCategoryMgr> Categories(const std::vector<std::pair<int, std::string>>& named)
{
    auto categories = std::make_unique<CPCategoryMgr>();
    categories->AddUnfiled();
    // IDs count up from 10 in list order and are independent of the index: {3, "Business"} and {5,
    // "Family"} get IDs 10 and 11 but keep indexes 3 and 5.
    std::uint32_t id = 10;
    for (const auto& [index, name] : named)
        EXPECT_EQ(categories->Add(CPCategory(index, id++, name)), 0);
    return categories;
}

class HandheldAddressTest : public HandheldTableTest
{
protected:
    // A record of the table made from the fields.
    static std::unique_ptr<CAddressRecord> Record(std::uint32_t id, const std::string& last, int category = 0)
    {
        auto record = std::make_unique<CAddressRecord>();
        record->SetID(id);
        record->SetLastName(last);
        record->SetCategory(category);
        // Counted from 1 in the record but from 0 in the column's list, so a record made here
        // shows as list index 0 once written.
        record->SetDisplayPhone(1);
        return record;
    }
};

TEST_F(HandheldAddressTest, TheDatabaseIsMadeWithTheLayoutAndFound)
{
    CDatabaseData* database = AddressBook();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetCaption(), "Palm Address Book");
    EXPECT_EQ(g_pHandheldAddressBook, database);
    EXPECT_TRUE(database->IsGrid());
    EXPECT_EQ(database->GetParentElement(), root);
    EXPECT_EQ(database->ValidateStructure(), "");
    CColumnData* category = database->FindColumnByCaption("Category");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetKind(), FK_LIST);
    EXPECT_EQ(category->GetDefaultProperty().GetListCount(), 0);
    CCDKAddrTable table;
    EXPECT_EQ(table.GetSyncElement(true), database) << "found, not made twice";
    EXPECT_EQ(table.GetSyncElement(false), database);
}

TEST_F(HandheldAddressTest, RowsBecomeRecords)
{
    CDatabaseData* database = AddressBook();
    // The trailing 77 is the row's handheld value and becomes the record's ID; the next row gives
    // none and its record gets ID 0.
    const int full = AddRow(database,
                            {{"Last Name", "Smith"}, {"First Name", "Ann"}, {"Title", "Dr"}, {"Company", "Acme"},
                             {"Phone type 1", "Home"}, {"Phone 1", "555-1"}, {"Phone type 5", "Mobile"},
                             {"Phone 5", "555-5"}, {"Address", "1 Main St"}, {"City", "Springfield"},
                             {"State", "IL"}, {"ZipCode", "62701"}, {"Country", "USA"}, {"Note", "met at a fair"},
                             {"Custom 1", "first custom"}, {"Custom 4", "last custom"}, {"Private", "Yes"},
                             {"Display phone", "Phone 5"}, {"Category", "business"}},
                            77);
    const int bare = AddRow(database, {{"Last Name", "Lee"}, {"Category", "Nowhere"}});
    ASSERT_EQ(full, 0);
    ASSERT_EQ(bare, 1);

    CCDKAddrTable previous;
    // A row holds only the name of its category, so the index has to come from the categories of
    // the previous table.
    previous.SetCategoryMgr(Categories({{3, "Business"}, {5, "Family"}}));
    previous.SetTableText("line one\nline two\n");
    CCDKAddrTable table;
    ASSERT_EQ(table.FillFromElement(database, &previous, true), 0);
    ASSERT_EQ(table.GetRecordCount(), 2);
    ASSERT_NE(table.GetCategoryMgr(), nullptr);
    EXPECT_EQ(table.GetCategoryMgr()->GetCount(), 3);
    EXPECT_EQ(table.GetTableText(), "line one\nline two\n");

    const CAddressRecord& a = Address(table, 0);
    EXPECT_EQ(a.GetID(), 77u);
    EXPECT_EQ(a.GetStatus(), 0u);
    EXPECT_EQ(a.GetPosition(), 2147483647u);
    EXPECT_EQ(a.GetLastName(), "Smith");
    EXPECT_EQ(a.GetFirstName(), "Ann");
    EXPECT_EQ(a.GetTitle(), "Dr");
    EXPECT_EQ(a.GetCompany(), "Acme");
    // Labels are positions in the column's list, with Home at 1 and Mobile at 7, while slots count
    // from 0, so "Phone type 5" is slot 4.
    EXPECT_EQ(a.GetPhoneLabel(0), 1);
    EXPECT_EQ(a.GetPhone(0), "555-1");
    EXPECT_EQ(a.GetPhoneLabel(1), 0) << "no choice: the first label";
    EXPECT_EQ(a.GetPhoneLabel(4), 7);
    EXPECT_EQ(a.GetPhone(4), "555-5");
    EXPECT_EQ(a.GetAddress(), "1 Main St");
    EXPECT_EQ(a.GetCity(), "Springfield");
    EXPECT_EQ(a.GetState(), "IL");
    EXPECT_EQ(a.GetZipCode(), "62701");
    EXPECT_EQ(a.GetCountry(), "USA");
    EXPECT_EQ(a.GetNote(), "met at a fair");
    EXPECT_EQ(a.GetCustom(0), "first custom");
    EXPECT_EQ(a.GetCustom(3), "last custom");
    EXPECT_TRUE(a.IsPrivate());
    // Counts from 1, unlike the slots: 5 means the number that GetPhone(4) answers.
    EXPECT_EQ(a.GetDisplayPhone(), 5u);
    // This is the category's index, not its place: Business was added right after Unfiled yet
    // gives 3.
    EXPECT_EQ(a.GetCategory(), 3) << "the name is matched without letter case";

    const CAddressRecord& b = Address(table, 1);
    EXPECT_EQ(b.GetID(), 0u);
    EXPECT_EQ(b.GetLastName(), "Lee");
    EXPECT_FALSE(b.IsPrivate());
    EXPECT_EQ(b.GetDisplayPhone(), 1u) << "no choice: phone 1";
    EXPECT_EQ(b.GetCategory(), 0) << "a name the table lacks: Unfiled";
}

TEST_F(HandheldAddressTest, AMissingColumnAnswersItsCode)
{
    struct Case {
        const char* caption;
        int code;
    };
    for (const Case& c : {Case{"Last Name", -3}, Case{"Company", -6}, Case{"Phone type 2", -7}, Case{"Phone 3", -8},
                          Case{"Address", -9}, Case{"Note", -14}, Case{"Custom 3", -15}, Case{"Private", -16},
                          Case{"Display phone", -17}, Case{"Category", -18}}) {
        // A fresh database for each case, since a column removed for one case would still be
        // missing in the next and could answer with its own code instead.
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        root->AppendChild(database);
        database->AddHandheldLayoutColumns();
        // The row goes in while the layout is whole: the first case takes away the very column
        // that this fills.
        AddRow(database, {{"Last Name", "Smith"}});
        database->RemoveChild(database->FindColumnByCaption(c.caption), true);
        CCDKAddrRecord record;
        EXPECT_EQ(record.FromElementItem(database->GetRecord(0), nullptr), c.code) << c.caption;
    }
}

TEST_F(HandheldAddressTest, RecordsBecomeRowsWithTheCategoryList)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Old row"}}, 5);
    CCDKAddrTable table;
    table.SetCategoryMgr(Categories({{1, "Business"}, {4, "Travel"}}));
    auto first = Record(301, "Brown", 4);
    first->SetFirstName("Bob");
    first->SetPhoneLabel(0, 2);
    first->SetPhone(0, "555-0100");
    first->SetPhoneLabel(2, 7);
    first->SetPhone(2, "555-0102");
    first->SetCustom(1, "second custom");
    first->SetNote("a note");
    first->SetPrivate(true);
    first->SetDisplayPhone(3);
    ASSERT_EQ(table.AddCustomRecord(std::move(first)), 0);
    ASSERT_EQ(table.AddCustomRecord(Record(302, "Gone", 1)), 0);
    // A deleted record keeps its place in the table but gets no row, so from here table and row
    // numbers part: table record 2 becomes row 1.
    table.GetRecord(1)->ModifyStatus(kCdkDeleted, true);
    // No category has index 9, so the cell stays empty; read back, the empty name falls to
    // Unfiled, index 0.
    ASSERT_EQ(table.AddCustomRecord(Record(303, "Unknown category", 9)), 0);

    ASSERT_EQ(table.ApplyToElement(database), 0);
    ASSERT_EQ(database->GetRecordCount(), 2) << "the old row went, the deleted record stayed out";
    EXPECT_EQ(Cell(database, 0, "Last Name"), "Brown");
    EXPECT_EQ(Cell(database, 0, "First Name"), "Bob");
    EXPECT_EQ(ListIndexOf(database, 0, "Phone type 1"), 2);
    EXPECT_EQ(Cell(database, 0, "Phone 1"), "555-0100");
    EXPECT_EQ(ListIndexOf(database, 0, "Phone type 3"), 7);
    EXPECT_EQ(Cell(database, 0, "Phone 3"), "555-0102");
    EXPECT_EQ(Cell(database, 0, "Custom 2"), "second custom");
    EXPECT_EQ(Cell(database, 0, "Note"), "a note");
    EXPECT_EQ(ListIndexOf(database, 0, "Private"), 1);
    EXPECT_EQ(ListIndexOf(database, 0, "Display phone"), 2);
    EXPECT_EQ(Cell(database, 0, "Category"), "Travel");
    EXPECT_EQ(database->GetRecord(0)->GetHandheldValue1(), 301u);
    // The category index travels beside the name: it is 4, although Travel stands at position 2 in
    // the column's list.
    EXPECT_EQ(database->GetRecord(0)->GetHandheldValue2(), 4u);
    EXPECT_EQ(Cell(database, 1, "Last Name"), "Unknown category");
    EXPECT_EQ(Cell(database, 1, "Category"), "");
    EXPECT_EQ(ListIndexOf(database, 1, "Private"), 0);
    EXPECT_EQ(ListIndexOf(database, 1, "Display phone"), 0);

    CStringList names;
    database->FindColumnByCaption("Category")->GetDefaultProperty().GetListValues(names);
    EXPECT_EQ(names, (CStringList{"Unfiled", "Business", "Travel"}));

    // Back again, the rows give the same records.
    CCDKAddrTable again;
    // Passing the first table as the previous one lets "Travel" find its index 4 again.
    ASSERT_EQ(again.FillFromElement(database, &table, true), 0);
    ASSERT_EQ(again.GetRecordCount(), 2);
    // Only row 0 is compared whole; row 1 came from table record 2, whose category index 9 was
    // lost on the way.
    EXPECT_TRUE(again.GetRecord(0)->IsSameAs(*table.GetRecord(0)));
    EXPECT_EQ(Address(again, 1).GetCategory(), 0);
}

TEST_F(HandheldAddressTest, ARefusedImportLeavesTheDatabaseAsItWas)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Kept"}, {"Phone 1", "1"}}, 9);
    CCDKAddrTable table;
    // A good record comes first, so an import that replaced rows while still converting would
    // already have lost "Kept" when the bad one fails.
    ASSERT_EQ(table.AddCustomRecord(Record(1, "New one")), 0);
    // A record that wraps no address record, last in the table.
    table.AppendRecord(std::make_unique<CCDKAddrRecord>(std::unique_ptr<CAddressRecord>()));
    EXPECT_EQ(table.ApplyToElement(database), -6);
    ASSERT_EQ(database->GetRecordCount(), 1);
    EXPECT_EQ(Cell(database, 0, "Last Name"), "Kept");
    EXPECT_EQ(database->GetRecord(0)->GetHandheldValue1(), 9u);

    // A layout without a column the records need, then without its "Category" column.
    CCDKAddrTable sound;
    // The record sets no city, yet the column has to exist for the record to be written.
    ASSERT_EQ(sound.AddCustomRecord(Record(1, "New one")), 0);
    database->RemoveChild(database->FindColumnByCaption("City"), true);
    EXPECT_EQ(sound.ApplyToElement(database), -6);
    ASSERT_EQ(database->GetRecordCount(), 1);
    EXPECT_EQ(Cell(database, 0, "Last Name"), "Kept");
    database->RemoveChild(database->FindColumnByCaption("Category"), true);
    // City is still missing here, so answering -4 rather than -6 shows that the category column is
    // checked before the records are turned into rows.
    EXPECT_EQ(sound.ApplyToElement(database), -4);
    ASSERT_EQ(database->GetRecordCount(), 1);
    EXPECT_EQ(Cell(database, 0, "Last Name"), "Kept");
}

TEST_F(HandheldAddressTest, OnlyTheSynchronisedDatabaseInTheTreeIsExchanged)
{
    // A database by type, but not the one made as the address book, which earns -2 instead of -1.
    auto* other = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    root->AppendChild(other);
    CCDKAddrTable table;
    EXPECT_EQ(table.FillFromElement(nullptr, nullptr, true), -1);
    EXPECT_EQ(table.FillFromElement(root, nullptr, true), -1);
    EXPECT_EQ(table.FillFromElement(other, nullptr, true), -2);
    EXPECT_EQ(table.ApplyToElement(other), -2);
    CDatabaseData* database = AddressBook();
    // False takes the database out without destroying it; the test goes on using it and appends it
    // again below.
    root->RemoveChild(database, false);
    EXPECT_EQ(table.FillFromElement(database, nullptr, true), -4) << "outside the tree";
    // The same state gives -4 from reading and -3 from writing, so codes can't be compared across
    // the two calls.
    EXPECT_EQ(table.ApplyToElement(database), -3);
    root->AppendChild(database);
    EXPECT_EQ(table.FillFromElement(database, nullptr, true), 0);
}

TEST_F(HandheldAddressTest, ABrokenLayoutIsReportedAndNotExchanged)
{
    CDatabaseData* database = AddressBook();
    // Columns are found by caption, so a renamed one counts as wrong even though the column itself
    // is still there.
    database->FindColumnByCaption("Phone 3")->SetCaption("Phone three");
    CCDKAddrTable table;
    EXPECT_EQ(table.GetSyncElement(false), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Incorrect Phone 3 column.\nCurrent Palm Synced Address Book was incorrectly modified and "
                        "can't be synced with the Palm.");
}

} // namespace
