// The plain-text table, the totals note, running numbers and the handheld address-book layout.

#include <functional>

#include "DatabaseFixture.h"
#include "database/DatabaseTotals.h"
#include "support/TestMessageHost.h"

namespace {

class DatabaseTotalsTest : public DatabaseTest
{
protected:
    // Grid columns count from 1 at the left while child indexes run the other way, so the tests go
    // through this lookup instead of using an index directly.
    CColumnData* Column(CDatabaseData* db, int gridColumn) { return db->GetColumn(db->ColumnIndexFromGridColumn(gridColumn)); }

    CTestMessageHost messages;
};

TEST_F(DatabaseTotalsTest, TextTablePadsToTheColumnWidthAndLeavesTheCurrentCell)
{
    CDatabaseData* db = AddDatabase({"Name", "Qty"});
    Fill(db, {"a\rb", "twelve chars"});
    Fill(db, {"1", "2"}, 2);
    // At 8 units per character, 80 gives 10 characters and 20 gives 2. "Name" is padded to 10,
    // "Qty" is longer than 2 and is kept whole, and a blank follows each cell.
    Column(db, 1)->SetWidth(80);
    Column(db, 2)->SetWidth(20);
    // The current record and column are set here so that the checks after the call can show that
    // walking through the cells did not move them.
    db->SetCurrentRecord(0);
    db->SetCurrentColumnElement(Column(db, 2));
    const std::string table = db->FormatAsTextTable(8);
    // Grid column 1 is the last child: the table runs in child order.
    const std::string header = "Qty " + std::string("Name") + std::string(6, ' ') + " ";
    // The rule is as long as the header, 15 characters. The line break inside "a\rb" becomes a
    // blank, and "twelve chars" runs past its 10 characters uncut.
    EXPECT_EQ(table, header + "\r" + std::string(header.size(), '-') + "\r" +
                         "1  " + "a b" + std::string(7, ' ') + " \r" +
                         "2  " + "twelve chars" + " \r");
    EXPECT_EQ(db->GetCurrentRecordIndex(), 0);
    EXPECT_EQ(db->GetCurrentColumn(), Column(db, 2));
    // A character width of zero gives an empty text.
    EXPECT_EQ(db->FormatAsTextTable(0), "");
}

TEST_F(DatabaseTotalsTest, TotalsLinesStepByTenCharacters)
{
    struct Case {
        std::vector<std::string> pieces;
        std::string line;
    };
    // Each piece but the last is padded to the next multiple of ten with at least one blank.
    // "Thirteen lett" has 13 characters and goes to 20; "TenLetters" fills its ten exactly and so
    // takes ten more, which keeps it apart from the x.
    const std::vector<Case> cases = {
        {{"A", "1", "9", "5", "10"}, "A         1         9         5         10"},
        {{"Thirteen lett", "1", "2"}, "Thirteen lett       1         2"},
        {{"TenLetters", "x"}, "TenLetters          x"},
        {{"Name", "Min", "Max", "Ave", "Total"}, "Name      Min       Max       Ave       Total"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildTotalsLine(c.pieces), c.line);
}

TEST_F(DatabaseTotalsTest, TotalsNoteStandsBeforeTheDatabase)
{
    CDatabaseData* db = AddDatabase({"A", "Thirteen lett", "Text"});
    db->SetCaption("Stock");
    // Two columns are made numeric and the third stays text, so that the note has to show both
    // kinds of line.
    Column(db, 1)->SetKind(FK_NUMERIC);
    Column(db, 2)->SetKind(FK_NUMERIC);
    Fill(db, {"1", "9"}, 1);
    Fill(db, {"4", "2"}, 2);
    Fill(db, {"x", "y"}, 3);
    CreateTotalsNote(db);
    ASSERT_EQ(root->GetChildCount(1), 2);
    // Read after the note was made, since the new neighbour can shift the database's index.
    const int at = root->IndexOf(db, 1);
    CElementData* note = root->GetChild(at - 1, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetCaption(), "Stock totals");
    std::string text = TextOf(note);
    // The literals are split after \x01 because a hex escape takes in all hex digits that follow,
    // and F is one. Written together, the escape would swallow the F.
    const size_t table = text.find("\x01" "F---:Courier New\x02");
    ASSERT_NE(table, std::string::npos);
    EXPECT_EQ(text.substr(0, table), "\x01" "F---B:-\x02" "Stock\x01" "F---:-\x02\r\r");
    text = text.substr(table + std::string("\x01" "F---:Courier New\x02").size());
    // Column A holds 1 and 9: smallest 1, largest 9, average 5, sum 10. The second holds 4 and 2,
    // giving 2, 4, 3 and 6. The text column shows no figures: its line is its name and blanks up
    // to 41 characters, four steps of ten and one more.
    EXPECT_EQ(text, "Name      Min       Max       Ave       Total\r"
                    "A         1         9         5         10\r"
                    "Thirteen lett       2         4         3         6\r"
                    "Text" + std::string(37, ' '));
}

TEST_F(DatabaseTotalsTest, CounterColumnsHoldTheRowNumber)
{
    CDatabaseData* db = AddDatabase({"@Counter", "@counter", "Name"});
    CColumnData* list = db->AddColumn(FK_LIST, "@Counter", false);
    // Only the Name column is filled. The numbers in column 1 come with the records, without a
    // text being written there.
    Fill(db, {"a", "b", "c"}, 3);
    EXPECT_EQ(ShownColumn(db, 1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ShownColumn(db, 2), (std::vector<std::string>{"", "", ""})) << "the caption is case-sensitive";
    for (int r = 0; r < db->GetRecordCount(); ++r)
        EXPECT_EQ(list->GetCellConst(db->GetRecordCellIndex(r)).GetKind(), FK_LIST) << "a list is left alone";
    // Index 2 of three records is the top grid row, and inserting at 0 adds one at the bottom. The
    // two that stay must move up to 1 and 2 and the new one must get 3.
    db->RemoveChild(db->GetRecord(2), true);
    db->InsertRecords(0, 1, false, true);
    EXPECT_EQ(ShownColumn(db, 1), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(DatabaseTotalsTest, DatabaseOfTheCommandTarget)
{
    CDatabaseData* db = AddDatabase({"A"});
    db->AddRecords(1, false);
    CCollectionData* topic = NewTopic("T");
    ASSERT_GE(root->AppendChild(topic), 0);
    EXPECT_EQ(GetDatabaseOf(db), db);
    EXPECT_EQ(GetDatabaseOf(db->GetRecord(0)), db);
    EXPECT_EQ(GetDatabaseOf(db->GetColumn(0)), db);
    EXPECT_EQ(GetDatabaseOf(topic), nullptr);
    // The grid variant finds the same database but gives null until the grid flag is set.
    EXPECT_EQ(GetGridDatabaseOf(db->GetRecord(0)), nullptr);
    db->SetGridFlag(true);
    EXPECT_EQ(GetGridDatabaseOf(db->GetColumn(0)), db);
}

// Adds the address-book layout to the fixture. A call of Layout makes a fresh database under root,
// so a test can damage one or hold two side by side.
class HandheldLayoutTest : public DatabaseTotalsTest
{
protected:
    // A database with the whole handheld layout; change names a caption to leave out, rename or
    // make of another kind.
    CDatabaseData* Layout()
    {
        CDatabaseData* db = AddDatabase({"Last Name", "First Name", "Title", "Company"});
        // The order of the labels is part of the layout: the same eight with Home before Work are
        // refused below.
        const std::vector<std::string> labels{"Work", "Home", "Fax", "Other", "Email", "Main", "Pager", "Mobile"};
        for (int n = 1; n <= 5; ++n) {
            AddList(db, "Phone type " + std::to_string(n), labels);
            db->AddColumn(FK_TEXT, "Phone " + std::to_string(n), false);
        }
        for (const char* caption : {"Address", "City", "State", "ZipCode", "Country", "Note"})
            db->AddColumn(FK_TEXT, caption, false);
        for (int n = 1; n <= 4; ++n)
            db->AddColumn(FK_TEXT, "Custom " + std::to_string(n), false);
        AddList(db, "Private", {"No", "Yes"});
        AddList(db, "Display phone", {"Phone 1", "Phone 2", "Phone 3", "Phone 4", "Phone 5"});
        // A column beyond the layout. The untouched database still fits, so extra columns are
        // tolerated.
        db->AddColumn(FK_NUMERIC, "Extra", false);
        return db;
    }
    static void AddList(CDatabaseData* db, const std::string& caption, const std::vector<std::string>& values)
    {
        // Sorting is turned off before the values go in, as the list has to keep the order it is
        // given.
        CColumnData* column = db->AddColumn(FK_LIST, caption, false);
        column->GetDefaultProperty().SetListSorted(false);
        column->GetDefaultProperty().SetListValues(values, true);
    }
};

TEST_F(HandheldLayoutTest, FirstProblemOfTheLayout)
{
    struct Case {
        const char* name;
        std::function<void(CDatabaseData*)> change;
        std::string problem;
    };
    // A case breaks one thing in a complete layout, and the text tells which check caught it: the
    // caption, the column's presence, its kind or its list values. An empty text means the layout
    // fits.
    const std::vector<Case> cases = {
        {"fits", [](CDatabaseData*) {}, ""},
        {"last name in lower case", [](CDatabaseData* db) { db->FindColumnByCaption("Last Name")->SetCaption("last name"); },
         "Incorrect Last Name column caption."},
        {"missing column", [](CDatabaseData* db) { db->RemoveChild(db->FindColumnByCaption("City"), true); },
         "Incorrect City column."},
        {"other kind", [](CDatabaseData* db) { db->FindColumnByCaption("Phone 2")->SetKind(FK_NUMERIC); },
         "Incorrect Phone 2 column type."},
        {"labels reordered",
         [](CDatabaseData* db) {
             db->FindColumnByCaption("Phone type 3")->GetDefaultProperty().SetListValues(
                 {"Home", "Work", "Fax", "Other", "Email", "Main", "Pager", "Mobile"}, true);
         },
         "Incorrect Phone type 3 combo box list."},
        {"private with a third value",
         [](CDatabaseData* db) {
             // No and Yes still lead the list, so this shows that a surplus value is refused too.
             db->FindColumnByCaption("Private")->GetDefaultProperty().SetListValues({"No", "Yes", "Maybe"}, true);
         },
         "Incorrect Private combo box list."},
        {"display phone short",
         [](CDatabaseData* db) {
             db->FindColumnByCaption("Display phone")->GetDefaultProperty().SetListValues({"Phone 1"}, true);
         },
         "Incorrect Display phone combobox list."},
    };
    for (const Case& c : cases) {
        // A new layout for each case, because the change is not taken back.
        CDatabaseData* db = Layout();
        c.change(db);
        EXPECT_EQ(db->ValidateStructure(), c.problem) << c.name;
    }
}

TEST_F(HandheldLayoutTest, PairingNeedsTheLayoutAndAsksWhenAPartnerExists)
{
    std::vector<std::string> shown;
    int answer = Msg::IdOk;
    // The answer is captured by reference, so assigning to it later changes the reply without
    // installing a new handler.
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return answer;
    };
    CDatabaseData* plain = AddDatabase({"Name"});
    EXPECT_FALSE(plain->SetHandheldSyncTarget(true));
    EXPECT_EQ(shown, std::vector<std::string>{"Database structure is incompatible with Palm Address Book."});
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);

    CDatabaseData* first = Layout();
    EXPECT_TRUE(first->SetHandheldSyncTarget(true));
    EXPECT_TRUE(first->IsHandheldSyncTarget());
    CDatabaseData* second = Layout();
    // Forgets what was shown so far, so that the count below covers the second database's question
    // alone.
    shown.clear();
    answer = Msg::IdCancel;
    EXPECT_FALSE(second->SetHandheldSyncTarget(true));
    ASSERT_EQ(shown.size(), 1u);
    // A result of 0 from rfind with position 0 means the text starts this way; what follows the
    // question is left unchecked.
    EXPECT_EQ(shown[0].rfind("Are you sure you want to sync the current Database with the Palm Address Book?", 0), 0u);
    EXPECT_TRUE(first->IsHandheldSyncTarget());
    answer = Msg::IdOk;
    // Consent moves the pairing over: the global pointer names one database at a time, so first is
    // no longer the partner and cannot end the pairing in the next check.
    EXPECT_TRUE(second->SetHandheldSyncTarget(true));
    EXPECT_EQ(g_pHandheldAddressBook, second);
    EXPECT_FALSE(first->SetHandheldSyncTarget(false)) << "only the partner stops being one";
    EXPECT_TRUE(second->SetHandheldSyncTarget(false));
    EXPECT_EQ(g_pHandheldAddressBook, nullptr);
}

} // namespace
