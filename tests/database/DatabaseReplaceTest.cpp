// The Replace command over a database: records pass the run to the cells of their columns, each
// hit confirmed or replaced at once, typed cells kept valid, read-only databases reported, and
// one undo step that restores every cell.

#include "DatabaseFixture.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "document/DocFind.h"
#include "elements/ElemReplace.h"
#include "search/Replace.h"
#include "search/Search.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// Plays the user during a replace run. Each call to ConfirmReplace first logs the hit, then runs
// onConfirm, then applies an edit, and last takes the next answer from the front of the queue. An
// empty queue answers Close, so a test that scripts no answers stops at its first hit instead of
// replacing anything.
class CCellConfirmations : public IReplaceHost
{
public:
    void ShowNote(CDocData* note) override { shownColumns.push_back(note->GetCaption()); }
    int ConfirmReplace(CDocData* note, const std::string& found, std::string& replacement, int32_t,
                       int32_t) override
    {
        // The column's document holds the cell being walked, its hit selected.
        std::string selected = note->GetTextRef().substr(size_t(note->GetSelectionStart()),
                                                         size_t(note->GetSelectionEnd() - note->GetSelectionStart()));
        // The log line is finished before onConfirm runs, because that callback may remove the
        // very record being confirmed. It pairs the text the engine reports with the text selected
        // in the column, as in "Qty: 12 in 12" for the cell "120", so a wrong selection shows up
        // as a mismatch.
        shown.push_back(note->GetCaption() + ": " + found + " in " + selected);
        if (onConfirm)
            onConfirm();
        if (!edited.empty())
            replacement = edited;
        if (answers.empty())
            return REPLACE_ANSWER_CLOSE;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::function<void()> onConfirm;
    std::string edited;
    std::vector<std::string> shown;
    std::vector<std::string> shownColumns;
};

// Holds one database, the scripted host and the engine for each test. A test calls Search to build
// the engine, then Run, which dereferences it. The database pointer is raw and must be fetched
// again from root after an undo or redo.
class DatabaseReplaceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The previous host is kept so that TearDown can put it back. The installed one is a
        // member of this fixture and must not stay registered after the test.
        m_previous = DocumentHost().replace.Install(&confirmations);
        m_messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
        theReplaceStyles = false;
        // Name, Qty and When, left to right, with three records.
        database = AddDatabase({"Name"});
        database->AddColumn(FK_NUMERIC, "Qty", false);
        database->AddColumn(FK_DATE, "When", false);
        database->AddRecords(3, false);
        Set("Name", {"12 red apples", "green apple", "pear"});
        Set("Qty", {"12", "5", "120"});
        Set("When", {"1/12/2020", "3/4/2021", "1/1/2012"});
    }
    void TearDown() override
    {
        // The engine was built on the database pointer, so it goes before the base class takes
        // down what it set up.
        engine.reset();
        DocumentHost().replace.Install(m_previous);
        DatabaseTest::TearDown();
    }

    CColumnData* Column(const std::string& caption) const { return database->FindColumnByCaption(caption); }
    void Set(const std::string& caption, const std::vector<std::string>& texts)
    {
        // Index k is the record's position in the database, not its grid row. Texts reads in the
        // same order, so the lists in the expectations line up with those given here.
        for (size_t k = 0; k < texts.size(); ++k)
            Column(caption)->SetCellText(database->GetRecord(int(k))->GetCellIndex(), texts[k]);
    }
    std::vector<std::string> Texts(const std::string& caption) const
    {
        std::vector<std::string> out;
        for (int k = 0; k < database->GetRecordCount(); ++k)
            out.push_back(Column(caption)->GetCellText(database->GetRecord(k)->GetCellIndex()));
        return out;
    }
    // Every record's cells with their values, for byte-for-byte comparisons.
    std::string Dump() const
    {
        // Text and numeric value are both written, so a cell whose text was changed without its
        // stored value, or the reverse, still makes two dumps differ. A cell with text "12" and
        // value 12 gives "12=12.000000|".
        std::string out;
        for (int k = 0; k < database->GetRecordCount(); ++k) {
            for (int c = 0; c < database->GetColumnCount(); ++c) {
                const CCellProperty& cell = database->GetColumn(c)->GetCellConst(database->GetRecord(k)->GetCellIndex());
                double number = 0;
                out += cell.GetText(1) + (cell.GetNumberValue(number) ? "=" + std::to_string(number) : "") + "|";
            }
            out += "\n";
        }
        return out;
    }
    // Every column's cells as the file holds them (the items' own uuids aside: an undo copy
    // has fresh ones).
    std::vector<BYTE> Stored() const
    {
        CMemFile file;
        {
            // The inner scope ends the archive before the file's buffer is detached. The archive
            // buffers its output, so bytes not yet flushed by Close would be missing from the
            // result.
            CArchive ar(&file, CArchive::store);
            for (int c = 0; c < database->GetColumnCount(); ++c)
                const_cast<CCellPropertyList&>(database->GetColumn(c)->GetCells()).Serialize(ar);
            ar.Close();
        }
        return file.Detach();
    }
    // The engine with the key, every record marked as a hit as the dialog's walk leaves them.
    CSearch& Search(const std::string& key)
    {
        engine = std::make_unique<CSearch>(database, nullptr);
        engine->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        engine->SetSearchString(key);
        // Every record is marked, including those without a match, so the replace run has to find
        // out for itself which cells contain the key.
        for (int k = 0; k < database->GetRecordCount(); ++k)
            database->GetRecord(k)->SetSearchHitBits(State::SearchHit1);
        return *engine;
    }
    int Run(CReplaceTarget target, const std::string& replacement, uint32_t& options)
    {
        bool cancelled = false;
        // The options go in and come back changed: the run adds flags such as FRF_TYPED_VALUE_MET
        // or FRF_READ_ONLY_MET, which tests read afterwards. Answering Close is not a cancel, so
        // the check below holds for closed runs too.
        const int total = RunReplace(*engine, target, replacement, options, 0, cancelled);
        EXPECT_FALSE(cancelled);
        return total;
    }
    static CReplaceTarget Single(CElementData* item)
    {
        CReplaceTarget target;
        target.item = item;
        return target;
    }
    // A selection lists its items explicitly and may mix databases, records and notes, while
    // Single names one item whose contents are walked.
    static CReplaceTarget Selection(std::vector<CElementData*> items)
    {
        CReplaceTarget target;
        target.selection = true;
        target.items = std::move(items);
        return target;
    }

    CDatabaseData* database = nullptr;
    CCellConfirmations confirmations;
    std::unique_ptr<CSearch> engine;

private:
    IReplaceHost* m_previous = nullptr;
    CTestMessageHost m_messages;
};

// The five hits are one in Name ("12 red apples"), two in Qty ("12" and "120") and two in When
// ("1/12/2020" and "1/1/2012"). Number and date cells accept the change because "130" and
// "1/13/2020" are still valid values.
TEST_F(DatabaseReplaceTest, ReplaceAllChangesTextNumberAndDateCellsAndOneUndoRestoresThem)
{
    const std::string before = Dump();
    const std::vector<BYTE> stored = Stored();
    Search("12");
    uint32_t options = FRF_TEXTS | FRF_CAPTIONS | FRF_REPLACE_ALL;
    const int steps = GetUndoStepCount();
    EXPECT_EQ(Run(Single(database), "13", options), 5);
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"13 red apples", "green apple", "pear"}));
    EXPECT_EQ(Texts("Qty"), (std::vector<std::string>{"13", "5", "130"}));
    EXPECT_EQ(Texts("When"), (std::vector<std::string>{"1/13/2020", "3/4/2021", "1/1/2013"}));
    EXPECT_TRUE(confirmations.shown.empty());
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_NE(Dump(), before);

    // Undo puts another database object in place of the changed one, so the engine that points to
    // the old one is dropped first and the pointer is then read again from root.
    engine.reset();
    ASSERT_TRUE(DoUndo());
    database = root->GetChild(0, 1)->AsDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(Dump(), before);
    // Comparing the serialized cells is stricter than comparing dumps, as it also covers stored
    // cell data that the text and the number do not show.
    EXPECT_EQ(Stored(), stored);
}

// The records are selected one by one, yet the undo list grows by a single record although two of
// them change. A snapshot per record would make it grow by two.
TEST_F(DatabaseReplaceTest, TwoRecordsOfOneDatabaseShareOneSnapshot)
{
    const std::string before = Dump();
    Search("apple");
    uint32_t options = FRF_TEXTS | FRF_REPLACE_ALL;
    const int records = GetUndoRecordCount();
    EXPECT_EQ(Run(Selection({database->GetRecord(0), database->GetRecord(1), database->GetRecord(2)}), "plum", options),
              2);
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"12 red plums", "green plum", "pear"}));
    EXPECT_EQ(GetUndoRecordCount(), records + 1);
    engine.reset();
    ASSERT_TRUE(DoUndo());
    database = root->GetChild(0, 1)->AsDatabase();
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(DoRedo());
    // Redo exchanges the database object once more, so the pointer fetched after the undo is stale
    // here as well.
    database = root->GetChild(0, 1)->AsDatabase();
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"12 red plums", "green plum", "pear"}));
}

TEST_F(DatabaseReplaceTest, EachCellHitIsConfirmedSkipOrReplace)
{
    // Record 2 is walked first: its Qty "120" is skipped and its When "1/1/2012" replaced. Record
    // 1 has no hit. In record 0 Name is skipped, Qty is replaced, and When finds no answer left.
    Search("12");
    // Records from the last to the first, each from its left grid column to its right.
    confirmations.answers = {REPLACE_ANSWER_SKIP, REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_SKIP,
                             REPLACE_ANSWER_REPLACE};
    uint32_t options = FRF_TEXTS;
    // A closed run returns the bitwise complement of its count, here ~2, which is -3. The result
    // is negative even for no replacements, so it can't be mistaken for a run that reached its
    // end.
    const int total = Run(Single(database), "13", options);
    // The fifth hit meets an empty script: Close, after two replacements.
    EXPECT_EQ(total, ~2);
    const std::vector<std::string> shown = {"Qty: 12 in 12", "When: 12 in 12", "Name: 12 in 12", "Qty: 12 in 12",
                                            "When: 12 in 12"};
    EXPECT_EQ(confirmations.shown, shown);
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"12 red apples", "green apple", "pear"}));
    EXPECT_EQ(Texts("When"), (std::vector<std::string>{"1/12/2020", "3/4/2021", "1/1/2013"}));
    EXPECT_EQ(Texts("Qty"), (std::vector<std::string>{"13", "5", "120"}));
    // Each cell with a confirmation was shown first, in the column.
    EXPECT_EQ(confirmations.shownColumns.size(), 5u);
}

// The first answer is Replace, but its record is gone by then, so nothing is replaced or counted
// for it. The next hit is Name in record 0, where All covers that cell and the two after it
// without asking again, which gives 3.
TEST_F(DatabaseReplaceTest, ARecordRemovedDuringAConfirmationEndsItsPartAndNoOtherCellChanges)
{
    Search("12");
    // The first hit lies in the last record; the confirmation removes that record.
    std::unique_ptr<CElementData> removed;
    confirmations.onConfirm = [&] {
        // The callback runs at every confirmation. The test on removed limits it to the first,
        // since record 2 no longer exists at the second. The unique_ptr takes over the detached
        // record and keeps it alive until the test ends.
        if (!removed)
            removed.reset(database->RemoveRecordByCell(database->GetRecord(2)->GetCellIndex(), false, false));
    };
    confirmations.answers = {REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_ALL};
    uint32_t options = FRF_TEXTS;
    EXPECT_EQ(Run(Single(database), "13", options), 3);
    ASSERT_EQ(database->GetRecordCount(), 2);
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"13 red apples", "green apple"}));
    EXPECT_EQ(Texts("Qty"), (std::vector<std::string>{"13", "5"}));
    EXPECT_EQ(Texts("When"), (std::vector<std::string>{"1/13/2020", "3/4/2021"}));
}

TEST_F(DatabaseReplaceTest, CloseAtTheFirstCellHitChangesNothingAndLeavesNoUndoRecord)
{
    const std::string before = Dump();
    Search("12");
    const int records = GetUndoRecordCount();
    uint32_t options = FRF_TEXTS;
    // With no scripted answers the first hit is closed at once, and ~0 is -1.
    EXPECT_EQ(Run(Single(database), "13", options), -1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(GetUndoRecordCount(), records);
}

// A cell is changed as a whole or not at all, and hits in a rejected cell don't count: several
// cells contain "2", but the total is 1.
TEST_F(DatabaseReplaceTest, ACellThatWouldHoldNoValidValueIsKeptAndReported)
{
    Search("2");
    uint32_t options = FRF_TEXTS | FRF_REPLACE_ALL;
    // The date "1/1x/x0x0" and the number "1x" are no values; the text cell takes it.
    EXPECT_EQ(Run(Single(database), "x", options), 1);
    EXPECT_EQ(Texts("Qty"), (std::vector<std::string>{"12", "5", "120"}));
    EXPECT_EQ(Texts("When"), (std::vector<std::string>{"1/12/2020", "3/4/2021", "1/1/2012"}));
    EXPECT_EQ(Texts("Name"), (std::vector<std::string>{"1x red apples", "green apple", "pear"}));
    EXPECT_NE(options & FRF_TYPED_VALUE_MET, 0u);
    // The message combines the count, in the singular for 1, with a paragraph chosen by the flag
    // that the run left in options.
    EXPECT_EQ(ReplaceResultMessage(1, options), "1 occurrence was replaced.\n\nSome cells would not hold a valid "
                                                "value and so they were left unchanged.");
}

// The database and one of its records are both selected, and the record is refused along with its
// owner. The writable note in the same selection is still changed, so a read-only item doesn't
// stop the run.
TEST_F(DatabaseReplaceTest, AReadOnlyDatabaseIsSkippedAndReported)
{
    auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
    note->SetCaption("12 notes");
    ASSERT_GE(root->AppendChild(note), 0);
    // Search marks only the records of the database, so the note needs its hit mark set by hand.
    note->SetSearchHitBits(State::SearchHit1);
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    const std::string before = Dump();
    Search("12");
    uint32_t options = FRF_TEXTS | FRF_CAPTIONS | FRF_REPLACE_ALL;
    EXPECT_EQ(Run(Selection({database, database->GetRecord(0), note}), "13", options), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(note->GetCaption(), "13 notes");
    EXPECT_NE(options & FRF_READ_ONLY_MET, 0u);
}

} // namespace
