// A record selected with its first column, the visible counts, the comparison, record changes
// replayed on the clones of a database, and the list of databases across the Recycle Bin.
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "topics/CollData.h"

namespace {

class DatabaseBookkeepingTest : public DatabaseTest
{
protected:
    // The base SetUp runs before the install and the base TearDown after the uninstall, so the
    // recording desktop is in place only while the base fixture is up.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ElementsHost().desktop.Install(&m_desktop);
    }
    void TearDown() override
    {
        // The host was given the address of a fixture member, so it is told to let go while that
        // member still exists.
        ElementsHost().desktop.Uninstall();
        DatabaseTest::TearDown();
    }

    struct CDesktop final : IElementDesktop {
        std::vector<std::string> opened;
        // Stores the address exactly as it arrives, which lets a test check the trimming done
        // before the call, and reports success.
        bool OpenAddress(const std::string& address) override
        {
            opened.push_back(address);
            return true;
        }
    };
    CDesktop m_desktop;
};

TEST_F(DatabaseBookkeepingTest, SelectingARecordMakesTheFirstShownColumnCurrent)
{
    CDatabaseData* db = AddDatabase({"A", "B", "C"});
    Fill(db, {"1", "2", "3"});
    EXPECT_TRUE(db->SelectRecord(99)) << "clamped to the last record";
    EXPECT_EQ(db->GetCurrentRecordIndex(), 2);
    EXPECT_EQ(db->GetCurrentColumn(), db->GetColumn(db->ColumnIndexFromGridColumn(1)));

    // Grid columns count from 1 at the left while column indices run the other way. With three
    // columns, grid column 2 is index 1, and the step before it lands on index 0, which is grid
    // column 3.
    EXPECT_TRUE(db->SelectColumnBefore(db->ColumnIndexFromGridColumn(2)));
    EXPECT_EQ(db->GetCurrentColumn(), db->GetColumn(db->ColumnIndexFromGridColumn(3)));
    EXPECT_FALSE(db->SelectColumnBefore(0)) << "nothing below the last grid column";

    // In filter mode only filter-marked columns take the selection.
    host.filterMode = true;
    // Marking only the middle column tells the two modes apart: without the filter, the same
    // selection would make grid column 1 current.
    for (int gridColumn = 1; gridColumn <= 3; ++gridColumn)
        db->GetColumn(db->ColumnIndexFromGridColumn(gridColumn))->SetFilterMark(gridColumn == 2);
    EXPECT_TRUE(db->SelectRecord(0));
    EXPECT_EQ(db->GetCurrentRecordIndex(), 0);
    EXPECT_EQ(db->GetCurrentColumn(), db->GetColumn(db->ColumnIndexFromGridColumn(2)));
    // Switched off first, so that the refusal below comes from the database having no records and
    // not from the filter.
    host.filterMode = false;
    CDatabaseData* empty = AddDatabase({"A"});
    EXPECT_FALSE(empty->SelectRecord(0));
}

TEST_F(DatabaseBookkeepingTest, VisibleCountsAreColumnsOrFilterMarkedRecords)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    Fill(db, {"1", "2", "3"});
    db->GetRecord(0)->SetFilterMark(true);
    db->GetRecord(2)->SetFilterMark(true);
    // The qualified call bypasses virtual dispatch and asks the collection's own count, so the
    // column modes are compared with the base rule and not with a fixed number.
    const int columns = static_cast<CCollectionData*>(db)->CCollectionData::GetVisibleCount(0);
    EXPECT_EQ(db->GetVisibleCount(CDatabaseData::MODE_COLUMNS), columns);
    EXPECT_EQ(db->GetVisibleCount(CDatabaseData::MODE_COLUMNS_TOO), columns);
    EXPECT_EQ(db->GetVisibleCount(CDatabaseData::MODE_SELECTOR), columns) << "field view lists the columns";
    EXPECT_EQ(db->GetVisibleCount(CDatabaseData::MODE_RECORDS), 2);
    db->SetRecordViewFlag(true);
    EXPECT_EQ(db->GetVisibleCount(CDatabaseData::MODE_SELECTOR), 2) << "record view lists the records";
}

TEST_F(DatabaseBookkeepingTest, DatabasesAreTheSameWithTheSameColumnsAndCells)
{
    CDatabaseData* a = AddDatabase({"A", "B"});
    Fill(a, {"1", "2"});
    CDatabaseData* b = AddDatabase({"A", "B"});
    Fill(b, {"1", "2"});
    EXPECT_TRUE(a->IsSameAs(b));
    Fill(b, {"1", "x"});
    EXPECT_FALSE(a->IsSameAs(b)) << "a cell differs";
    CDatabaseData* c = AddDatabase({"A", "B", "C"});
    Fill(c, {"1", "2"});
    EXPECT_FALSE(a->IsSameAs(c)) << "another column count";
    CDatabaseData* d = AddDatabase({"A"});
    // Column count, captions and filled text all match the first database, which leaves the kind
    // of "B" as the difference under test.
    ASSERT_NE(d->AddColumn(FK_NUMERIC, "B", false), nullptr);
    Fill(d, {"1", "2"});
    EXPECT_FALSE(a->IsSameAs(d)) << "another kind";
}

TEST_F(DatabaseBookkeepingTest, RecordInsertionsAndRemovalsAreReplayedOnTheClones)
{
    CDatabaseData* a = AddDatabase({"A", "B"});
    Fill(a, {"1", "2"});
    CDatabaseData* b = a->CreateClone()->AsDatabase();
    ASSERT_NE(b, nullptr);
    ASSERT_GE(root->AppendChild(b), 0);
    ASSERT_TRUE(a->IsSameCloneGroup(b));
    b->ReplaceContentFrom(*a);
    ASSERT_EQ(b->GetRecordCount(), 2);

    // The last argument asks for replay on the clones: two records inserted at index 1 take both
    // databases from 2 to 4.
    ASSERT_TRUE(a->InsertRecords(1, 2, false, true));
    EXPECT_EQ(b->GetRecordCount(), 4);
    // The mark is written to this database alone and looked for in the clone only after the next
    // replayed change, which has to carry it over.
    a->GetRecord(1)->SetAttributesRaw(Attr::Todo);
    ASSERT_TRUE(a->AddRecords(1, false));
    EXPECT_EQ(b->GetRecordCount(), 5) << "an appended record too";
    EXPECT_TRUE(b->GetRecord(1)->HasAttr(Attr::Todo)) << "the clone takes the layout";

    a->SetRecordViewFlag(true);
    // The removed record comes back to the caller, who must delete it. The call takes a cell
    // index, so record 0 is first translated through the record map.
    delete a->RemoveRecordByCell(a->GetRecordCellIndex(0), false, true);
    EXPECT_EQ(a->GetRecordCount(), 4);
    EXPECT_EQ(b->GetRecordCount(), 4);
    EXPECT_TRUE(b->IsRecordView());
    EXPECT_EQ(ShownColumn(b), ShownColumn(a)) << "the same record went in both";

    // Without replay only this database changes.
    ASSERT_TRUE(a->InsertRecords(0, 1, false, false));
    EXPECT_EQ(b->GetRecordCount(), 4);
    // Suppression wins although the insertion asks for replay. The matching call with false must
    // follow, or later changes would stay unreplayed too.
    SuppressCloneReplay(true);
    ASSERT_TRUE(a->InsertRecords(0, 1, false, true));
    SuppressCloneReplay(false);
    EXPECT_EQ(b->GetRecordCount(), 4);
}

TEST_F(DatabaseBookkeepingTest, RecycleBinTakesTheDatabaseOffTheListAndRestoringListsItAgain)
{
    CDatabaseData* db = AddDatabase({"A"});
    Fill(db, {"1"});
    db->RegisterDatabase();
    ASSERT_GE(db->GetListIndex(), 0);
    // This global is a plain pointer to the database, so it has to be cleared when the database
    // goes, or it would dangle.
    g_pHandheldAddressBook = db;
    db->OnMovedToRecycleBin();
    EXPECT_LT(db->GetListIndex(), 0);
    // The argument picks the direction: true puts the database back on the list, false takes it
    // off again.
    db->PrepareForDeletion(true);
    EXPECT_GE(db->GetListIndex(), 0) << "restored, the report wizard offers it again";
    db->PrepareForDeletion(false);
    EXPECT_LT(db->GetListIndex(), 0);
    EXPECT_EQ(g_pHandheldAddressBook, nullptr) << "the handheld pairing ends";
}

TEST_F(DatabaseBookkeepingTest, AGridsCurrentCellOpensWhenItIsAWebAddress)
{
    struct Case {
        std::string text;
        bool opens;
    };
    // After trimming, the text must begin with an accepted scheme. A bare host name, a file
    // address and a web address further along in the text are all refused.
    const Case cases[] = {{"  https://example.org/a  ", true}, {"mailto:ann@example.org", true},
                          {"news:comp.lang", true},           {"www.example.org", false},
                          {"file:///etc/passwd", false},      {"-x http://e.org", false}};
    CDatabaseData* db = AddDatabase({"Link"});
    for (const Case& c : cases) {
        Fill(db, {c.text});
        db->SetCurrentRecord(db->RecordIndexFromGridRow(1, true));
        // Cleared before the call on the plain database, so the size check further down also
        // proves that this call opened nothing.
        m_desktop.opened.clear();
        EXPECT_FALSE(db->DetectWebAddress()) << "only a grid";
        db->SetGridFlag(true);
        EXPECT_EQ(db->DetectWebAddress(), c.opens) << c.text;
        // All cases share one database, and the next pass starts by expecting a refusal because it
        // is no grid.
        db->SetGridFlag(false);
        ASSERT_EQ(m_desktop.opened.size(), c.opens ? 1u : 0u) << c.text;
        // The expected address is the text without its outer blanks. In the first case the
        // searches give 2 and 22, so 22 - 2 + 1 = 21 characters are kept.
        if (c.opens)
            EXPECT_EQ(m_desktop.opened[0], c.text.substr(c.text.find_first_not_of(' '), c.text.find_last_not_of(' ') - c.text.find_first_not_of(' ') + 1));
    }
}

} // namespace
