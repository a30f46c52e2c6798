// Databases and forms pasted into a database, and records, columns, databases and topics dropped
// onto one, each undone back to the bytes before.

#include <deque>
#include <memory>

#include "DatabaseFixture.h"
#include "support/TestMessageHost.h"

namespace {

// Plays the user for the paste and drop calls: a test fills answers before a call, the message
// hook takes them from the front, and asked collects the questions for comparison. Saved() taken
// before and after a call shows whether an undo or a refusal left the stored contents as they
// were. asked is not emptied between calls, so a comparison sees the questions since the start of
// the test.
class DatabaseDropTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as it registers the database kinds that AddDatabase creates
        // and installs the fixed clock.
        DatabaseTest::SetUp();
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            // A question the test did not foresee is answered with Cancel, which also keeps
            // front() from being called on an empty queue, where it is undefined.
            if (answers.empty())
                return Msg::IdCancel;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }

    // A database outside the tree (as the clipboard gives one), texts of grid column 1 top first.
    CDatabaseData* LooseDatabase(const std::vector<std::string>& captions, const std::vector<std::string>& texts)
    {
        CDatabaseData* db = AddDatabase(captions);
        Fill(db, texts);
        // AddDatabase has put the database into the root. The false takes it out without deleting
        // it, so the caller must hand it on or own it.
        root->RemoveChild(db, false);
        return db;
    }
    // Texts of grid column 1 in storage order.
    static std::vector<std::string> ByStorage(CDatabaseData* db, int gridColumn = 1)
    {
        std::vector<std::string> out;
        CColumnData* column = db->GetColumn(db->ColumnIndexFromGridColumn(gridColumn));
        // Goes by record index instead of grid row, so the texts come out bottom row first, the
        // reverse of ShownColumn for the same column.
        for (int r = 0; r < db->GetRecordCount(); ++r)
            out.push_back(column->GetCellText(db->GetRecordCellIndex(r)));
        return out;
    }
    // The stored bytes of every database in the root: captions, record headers and cells in the
    // written order (the columns' window state is left out).
    std::vector<BYTE> Saved()
    {
        CMemFile file;
        {
            // Set alike for every snapshot, so that a difference between two of them comes from
            // the contents and not from the format.
            SetWriteVersion(93);
            CArchive ar(&file, CArchive::store);
            // The children are walked in their order in the root, so databases with different
            // contents that come back in swapped places change the bytes too. Other elements are
            // skipped.
            for (int i = 0; i < root->GetChildCount(1); ++i) {
                CDatabaseData* db = root->GetChild(i, 1)->AsDatabase();
                if (!db)
                    continue;
                ar.WriteString(db->GetCaption());
                // Stamps are issued on first use; a data file's records have theirs.
                for (int r = 0; r < db->GetRecordCount(); ++r)
                    db->GetRecord(r)->GetStamp();
                for (int r = 0; r < db->GetRecordCount(); ++r) {
                    db->GetRecord(r)->WriteRecordHeader(ar);
                    ar << DWORD(db->GetRecord(r)->GetStampRaw());
                }
                for (int c = 0; c < db->GetColumnCount(); ++c) {
                    ar.WriteString(db->GetColumn(c)->GetCaption());
                    // GetCells gives a const list, while Serialize is not const because the same
                    // method can read. This archive stores, so the cells are written out.
                    const_cast<CCellPropertyList&>(db->GetColumn(c)->GetCells()).Serialize(ar);
                }
            }
            // The archive is closed before the bytes are taken from the file, so that nothing it
            // still buffers is missing from the snapshot.
            ar.Close();
        }
        return file.Detach();
    }
    // Describes where two snapshots part, as pairs a/b of byte values around the first difference.
    // It ends up in the failure text of the comparisons.
    static std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
    {
        size_t i = 0;
        // Stops at the first unequal byte, or at the shorter length when one snapshot is the
        // beginning of the other.
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        std::string out = "sizes " + std::to_string(a.size()) + " " + std::to_string(b.size()) + " at " + std::to_string(i) + ":";
        // Shows up to 60 bytes before the difference and 24 from it on: i = 100 gives bytes 40 to
        // 123, i = 10 starts at 0. Without the test, i - 60 would wrap round to a huge unsigned
        // number. Where b has ended a "-" stands in its place; bytes that b alone has show only in
        // the sizes.
        for (size_t k = i >= 60 ? i - 60 : 0; k < i + 24 && k < a.size(); ++k)
            out += " " + std::to_string(a[k]) + "/" + (k < b.size() ? std::to_string(b[k]) : "-");
        return out;
    }
    // A failed ASSERT leaves only the function it stands in, so after a failed undo the calling
    // test still runs on to its comparisons.
    void UndoOneStep() { ASSERT_TRUE(DoUndo()); }

    CTestMessageHost messages;
    std::deque<int> answers;
    std::vector<std::string> asked;
};

TEST_F(DatabaseDropTest, PastedDatabaseKeepsItsRecordOrderAtThePosition)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"t3", "t2", "t1"}); // storage t1 t2 t3
    // In record view InsertChild reads the position as a record index and adds records. In field
    // view the same call adds columns.
    db->SetRecordView(true);
    const std::vector<BYTE> before = Saved();
    CDatabaseData* pasted = LooseDatabase({"Name"}, {"p3", "p2", "p1"});
    // InsertChild is called directly here, so the test brackets it itself; one DoUndo then has to
    // take back all three records.
    BeginUndoStep();
    EXPECT_EQ(db->InsertChild(1, pasted, false), 0);
    EndUndoStep();
    // The position counts in storage order: p1 lands at index 1, p2 and p3 follow, and t2 moves
    // from 1 to 4. On the grid, top down, that reads t3 t2 p3 p2 p1 t1.
    EXPECT_EQ(ByStorage(db), (std::vector<std::string>{"t1", "p1", "p2", "p3", "t2", "t3"}));
    UndoOneStep();
    EXPECT_EQ(ByStorage(db), (std::vector<std::string>{"t1", "t2", "t3"}));
    { const auto now = Saved(); EXPECT_EQ(now, before) << FirstDifference(before, now); }
}

TEST_F(DatabaseDropTest, PasteOutsideTheRecordsOrPastTheCapInsertsNothing)
{
    CDatabaseData* db = AddDatabase({"Name"});
    db->SetRecordView(true);
    db->AddRecords(31998, false);
    struct Case {
        int position;
        int records;
        int answer;
    };
    // With 31998 records, 31998 would be the position after the last one, so 31999 lies outside,
    // as does -1, and both give -3. Position 0 is in range, so the -2 comes from the total, 31998
    // + 2 = 32000.
    for (const Case& c : {Case{-1, 1, -3}, Case{31999, 1, -3}, Case{0, 2, -2}}) {
        std::vector<std::string> texts(size_t(c.records), "x");
        // A refused paste leaves the database with the caller, so the unique_ptr keeps it and
        // deletes it after the check.
        std::unique_ptr<CDatabaseData> pasted(LooseDatabase({"Name"}, texts));
        EXPECT_EQ(db->InsertChild(c.position, pasted.get(), false), c.answer) << c.position;
        EXPECT_EQ(db->GetRecordCount(), 31998);
    }
}

TEST_F(DatabaseDropTest, PastedDatabaseInFieldViewAddsItsColumnsInOrder)
{
    CDatabaseData* db = AddDatabase({"A", "B"});
    Fill(db, {"a1", "a2"});
    db->SetRecordView(false);
    CDatabaseData* pasted = LooseDatabase({"X", "Y"}, {"x1"});
    // Two columns allow positions 0 to 2, so 3 is refused. The refusal leaves the pasted database
    // intact, and the next call can use it again.
    EXPECT_EQ(db->InsertChild(3, pasted, false), -3);
    EXPECT_EQ(db->InsertChild(1, pasted, false), 0);
    std::vector<std::string> captions;
    for (int g = 1; g <= db->GetColumnCount(); ++g)
        captions.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"A", "X", "Y", "B"}));
    // The pasted columns came with one cell each and the receiver has two records, so X and Y must
    // have been brought to two cells. A column with another count would be out of step with the
    // records.
    for (int i = 0; i < db->GetColumnCount(); ++i)
        EXPECT_EQ(db->GetColumn(i)->GetCellCount(), 2);
}

TEST_F(DatabaseDropTest, PastedFormAsksWhenACaptionIsMissing)
{
    CDatabaseData* db = AddDatabase({"Name", "City"});
    db->SetRecordView(true);
    // Builds a form in the root, gives its first field the text "v" and takes it out undeleted.
    // The unique_ptr owns it until a paste accepts it.
    auto makeForm = [this](const std::vector<std::string>& captions) {
        CFormData* form = AddForm("F");
        for (const std::string& caption : captions)
            form->NewStringField(false, caption);
        SetFieldText(form->FindChildByCaption(captions[0], 1, 1, true), "v");
        root->RemoveChild(form, false);
        return std::unique_ptr<CFormData>(form);
    };
    std::unique_ptr<CFormData> fewer = makeForm({"Name"});
    // A form with one field for two columns is refused outright. That no question came up is shown
    // further down, where asked holds a single text.
    EXPECT_EQ(db->InsertChild(0, fewer.get(), false), -3);
    // The number of fields fits this time but "Zip" has no column, which leads to the question
    // instead of a plain refusal.
    std::unique_ptr<CFormData> other = makeForm({"Name", "Zip"});
    answers = {Msg::IdNo};
    EXPECT_EQ(db->InsertChild(0, other.get(), false), -3);
    EXPECT_EQ(asked, std::vector<std::string>{"The clipboard data does not match the Database. Proceed anyway?"});
    EXPECT_EQ(db->GetRecordCount(), 0);
    answers = {Msg::IdYes};
    // An accepted form passes to the database, hence release(). With get() it would be deleted a
    // second time.
    EXPECT_EQ(db->InsertChild(0, other.release(), false), 0);
    EXPECT_EQ(ShownColumn(db), std::vector<std::string>{"v"});
}

TEST_F(DatabaseDropTest, MovedRecordLeavesItsDatabaseAndUndoPutsBothBack)
{
    CDatabaseData* from = AddDatabase({"Name", "City"});
    Fill(from, {"Ann", "Bob"});
    Fill(from, {"Oslo", "Rome"}, 2);
    CDatabaseData* to = AddDatabase({"City", "Name"});
    Fill(to, {"Paris"});
    const std::vector<BYTE> before = Saved();
    // Fill lists the top row first, so index 0 is the bottom row, Bob from Rome.
    CRecordData* bob = from->GetRecord(0);
    CElementData* placed = to->AcceptElement(nullptr, bob, DropEffect::Move);
    ASSERT_NE(placed, nullptr);
    // Both databases have Name and City, though in opposite order. Fields are matched by caption,
    // so the order raises no question and Rome still goes under City.
    EXPECT_TRUE(asked.empty()) << "the fields match";
    EXPECT_EQ(ShownColumn(from), std::vector<std::string>{"Ann"});
    EXPECT_EQ(ShownColumn(to), (std::vector<std::string>{"Rome", "Paris"})) << "at the top of the grid";
    EXPECT_EQ(ShownColumn(to, 2), (std::vector<std::string>{"Bob", ""}));
    // The test opens no undo step of its own. One undo must both take the record out of the target
    // and return it to the source.
    UndoOneStep();
    { const auto now = Saved(); EXPECT_EQ(now, before) << FirstDifference(before, now); }
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(ShownColumn(to), (std::vector<std::string>{"Rome", "Paris"}));
    EXPECT_EQ(ShownColumn(from), std::vector<std::string>{"Ann"});
}

TEST_F(DatabaseDropTest, RecordWithUnknownFieldsAsksAndCancelChangesNothing)
{
    CDatabaseData* from = AddDatabase({"Name", "Phone"});
    Fill(from, {"Ann"});
    CDatabaseData* to = AddDatabase({"Name"});
    const std::vector<BYTE> before = Saved();
    // Phone has no column in the target, so its value would be lost and the user is asked. After
    // Cancel the record is still in its source and can be dropped again below.
    answers = {Msg::IdCancel};
    EXPECT_EQ(to->AcceptElement(nullptr, from->GetRecord(0), DropEffect::Move), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Fields do not match up and data will be lost as a result.\nDo you want to continue?"});
    { const auto now = Saved(); EXPECT_EQ(now, before) << FirstDifference(before, now); }
    answers = {Msg::IdOk};
    EXPECT_NE(to->AcceptElement(nullptr, from->GetRecord(0), DropEffect::Copy), nullptr);
    EXPECT_EQ(ShownColumn(to), std::vector<std::string>{"Ann"});
    EXPECT_EQ(from->GetRecordCount(), 1) << "a copy leaves the source";
    EXPECT_EQ(to->AcceptElement(nullptr, from->GetRecord(0), DropEffect::Link), nullptr);
}

TEST_F(DatabaseDropTest, DroppedColumnAndTheRecordCount)
{
    struct Case {
        const char* name;
        std::vector<std::string> targetTexts; // grid column 1 of the target, top first
        std::vector<std::string> expectedFirst;
    };
    // The dropped column brings three cells. With no record the target gets three empty ones, with
    // one record "only" is repeated to fill three, and with two the column is cut to two cells.
    const std::vector<Case> cases = {
        {"no record: one record per cell", {}, {"", "", ""}},
        {"one record: its values repeated", {"only"}, {"only", "only", "only"}},
        {"more records: the column is fitted", {"r1", "r2"}, {"r1", "r2"}},
    };
    for (const Case& c : cases) {
        CDatabaseData* from = AddDatabase({"Tag"});
        Fill(from, {"c1", "c2", "c3"});
        CDatabaseData* to = AddDatabase({"Name"});
        if (!c.targetTexts.empty())
            Fill(to, c.targetTexts);
        CElementData* placed = to->AcceptElement(nullptr, from->GetColumn(0), DropEffect::Copy);
        ASSERT_NE(placed, nullptr) << c.name;
        EXPECT_EQ(to->GetColumnCount(), 2) << c.name;
        // The dropped column becomes grid column 1, so the target's own Name column is now read as
        // grid column 2.
        EXPECT_EQ(ShownColumn(to, 2), c.expectedFirst) << c.name;
        EXPECT_EQ(placed->AsColumn()->GetCellCount(), to->GetRecordCount()) << c.name;
        EXPECT_EQ(from->GetColumnCount(), 1) << c.name;
    }
}

TEST_F(DatabaseDropTest, MergeIsConfirmedKeepsTheOrderAndUndoes)
{
    // Dropped records go above the receiver's, so the grid shows m2, m1, t1. MergeDatabase, by
    // contrast, puts them below.
    CDatabaseData* from = AddDatabase({"Name"});
    Fill(from, {"m2", "m1"}); // storage m1 m2
    CDatabaseData* to = AddDatabase({"Name"});
    Fill(to, {"t1"});
    const std::vector<BYTE> before = Saved();
    answers = {Msg::IdCancel};
    EXPECT_EQ(to->AcceptElement(nullptr, from, DropEffect::Move), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Are you sure you want to merge two databases?"});
    { const auto now = Saved(); EXPECT_EQ(now, before) << FirstDifference(before, now); }

    answers = {Msg::IdOk};
    EXPECT_NE(to->AcceptElement(nullptr, from, DropEffect::Move), nullptr);
    EXPECT_EQ(ShownColumn(to), (std::vector<std::string>{"m2", "m1", "t1"}));
    EXPECT_EQ(root->IndexOf(from, 1), -1) << "a move takes the merged database away";
    // Equal bytes mean that the merged database is back in the root with its records, and the
    // receiver is down to t1.
    UndoOneStep();
    { const auto now = Saved(); EXPECT_EQ(now, before) << FirstDifference(before, now); }
}

TEST_F(DatabaseDropTest, TopicWithoutChildrenBecomesOneRecord)
{
    CDatabaseData* to = AddDatabase({"Name", "City"});
    CCollectionData* topic = NewTopic("Errands");
    ASSERT_GE(root->AppendChild(topic), 0);
    // The topic's caption becomes the text of the leftmost column. As this is a copy, the topic
    // itself must still be found in the root afterwards.
    CElementData* placed = to->AcceptElement(nullptr, topic, DropEffect::Copy);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(ShownColumn(to), std::vector<std::string>{"Errands"});
    EXPECT_GE(root->IndexOf(topic, 1), 0);
}

TEST_F(DatabaseDropTest, LastColumnTakesTheRecordsAndUndoBringsThemBack)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"c", "b", "a"});
    db->GetRecordMap().Sort(db, "Name", true); // a map that is no identity
    // Set after the sort, so that it belongs to the record at index 1 of the sorted order, which
    // is the one read back after the undo.
    db->GetRecord(1)->SetCaptionColorIndex(4);
    const std::vector<std::string> shown = ShownColumn(db);
    const uint32_t colour = db->GetRecord(1)->GetAttributes() & Attr::CaptionColorMask;
    BeginUndoStep();
    // The column is recorded while it is still in the database; after RemoveChild its place and
    // the records that go with it could no longer be taken down.
    RecordUndo(db->GetColumn(0), 1);
    db->RemoveChild(db->GetColumn(0), false);
    EndUndoStep();
    EXPECT_EQ(db->GetRecordCount(), 0);
    EXPECT_EQ(db->GetColumnCount(), 0);
    UndoOneStep();
    ASSERT_EQ(db->GetColumnCount(), 1);
    // Getting the cells back is not enough: with the map reset to the identity the rows would show
    // in the order before the sort.
    EXPECT_EQ(ShownColumn(db), shown);
    EXPECT_EQ(db->GetRecord(1)->GetAttributes() & Attr::CaptionColorMask, colour);
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(db->GetColumnCount(), 0);
    EXPECT_EQ(db->GetRecordCount(), 0);
    // The redo has taken the records away a second time, so it too must have kept what this undo
    // needs: texts, order and column.
    UndoOneStep();
    ASSERT_EQ(db->GetColumnCount(), 1);
    EXPECT_EQ(ShownColumn(db), shown) << "undone again after the redo";
}

} // namespace
