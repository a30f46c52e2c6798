// Joining databases: columns matched by caption without regard to case, the questions about
// extra fields, the records below the receiver's, the join test, and the join undone.

#include <gtest/gtest.h>

#include "DatabaseFixture.h"
#include "StoredContent.h"
#include "foundation/Messages.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// Runs joins with scripted answers and keeps the text and the style of the questions, so that a
// test can check the buttons and icon as well as the wording.
class DatabaseMergeTest : public DatabaseTest
{
protected:
    // The captions in display order.
    static std::vector<std::string> Captions(CDatabaseData* database)
    {
        std::vector<std::string> out;
        // Grid columns count from 1 at the left, while the child index runs the other way, so each
        // one is converted.
        for (int c = 1; c <= database->GetColumnCount(); ++c)
            out.push_back(database->GetColumn(database->ColumnIndexFromGridColumn(c))->GetCaption());
        return out;
    }
    // Answers the questions in turn and keeps their texts.
    void Answer(std::vector<int> answers)
    {
        asked.clear();
        // The lambda holds its own copy of the answers and its own position, and is mutable so
        // that it can step on. Each call of Answer therefore starts a fresh script. Questions past
        // the end of the list get Cancel.
        messages.showMessage = [this, answers, next = size_t(0)](const std::string& text, unsigned style) mutable {
            asked.push_back({text, style});
            return next < answers.size() ? answers[next++] : Msg::IdCancel;
        };
    }

    CTestMessageHost messages;
    std::vector<std::pair<std::string, unsigned>> asked;
};

TEST_F(DatabaseMergeTest, ASubsetOfColumnsJoinsUnaskedAndMatchesCaptionsWithoutCase)
{
    CDatabaseData* a = AddDatabase({"Name", "Qty"});
    Fill(a, {"a1", "a2"});
    Fill(a, {"1", "2"}, 2);
    // The columns stand in the opposite order and in other case, so a join by position or by exact
    // caption would put the numbers under Name.
    CDatabaseData* b = AddDatabase({"qty", "NAME"});
    Fill(b, {"3", "4", "5"});
    Fill(b, {"b1", "b2", "b3"}, 2);
    // With no answers a question would be met with Cancel, so the result of 1 already depends on
    // nothing being asked.
    Answer({});
    EXPECT_EQ(a->MergeDatabase(b), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ShownColumn(a, 1), (std::vector<std::string>{"a1", "a2", "b1", "b2", "b3"}));
    EXPECT_EQ(ShownColumn(a, 2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Captions(a), (std::vector<std::string>{"Name", "Qty"}));
    // The source is left as it was.
    EXPECT_EQ(b->GetRecordCount(), 3);
}

TEST_F(DatabaseMergeTest, OfTwoReceivingColumnsDifferingInCaseTheLeftmostTakesTheCells)
{
    // "NAME" is added last and has child index 0, "Name" has 1. A search from index 0 up would
    // find the wrong one first; the cells must go to the leftmost column on the grid.
    CDatabaseData* a = AddDatabase({"Name", "NAME"});
    Fill(a, {"a1"});
    CDatabaseData* b = AddDatabase({"name"});
    Fill(b, {"b1"});
    Answer({});
    EXPECT_EQ(a->MergeDatabase(b), 1);
    EXPECT_EQ(ShownColumn(a, 1), (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(ShownColumn(a, 2), (std::vector<std::string>{"", ""}));
}

TEST_F(DatabaseMergeTest, ExtraFieldsAreAddedDroppedOrTheJoinCancelledAsAnswered)
{
    const std::string extra = "The second Database contains extra fields.\nAdd them to the first Database?";
    const std::string lost = "Warning: Data will be lost.";
    struct Case {
        std::vector<int> answers;
        int result;
        std::vector<std::pair<std::string, unsigned>> questions;
        std::vector<std::string> captions;
        int records;
    };
    // The source has two records. Yes adds both extra columns behind Name in the source's order
    // and gives 1 + 2 = 3 records. No leads to the warning about lost data: OK joins the Name
    // cells alone, Cancel gives up. Cancel at the first question ends the join there.
    const Case cases[] = {
        {{Msg::IdYes}, 1, {{extra, Msg::YesNoCancel | Msg::IconInformation}}, {"Name", "Colour", "Size"}, 3},
        {{Msg::IdNo, Msg::IdOk},
         1,
         {{extra, Msg::YesNoCancel | Msg::IconInformation}, {lost, Msg::OkCancel | Msg::IconExclamation}},
         {"Name"},
         3},
        {{Msg::IdNo, Msg::IdCancel},
         0,
         {{extra, Msg::YesNoCancel | Msg::IconInformation}, {lost, Msg::OkCancel | Msg::IconExclamation}},
         {"Name"},
         1},
        {{Msg::IdCancel}, 0, {{extra, Msg::YesNoCancel | Msg::IconInformation}}, {"Name"}, 1},
    };
    for (const Case& c : cases) {
        CDatabaseData* a = AddDatabase({"Name"});
        Fill(a, {"a1"});
        // The shared field stands in the middle and in lower case, with an extra field on either
        // side.
        CDatabaseData* b = AddDatabase({"Colour", "name", "Size"});
        Fill(b, {"red", "blue"});
        Fill(b, {"b1", "b2"}, 2);
        Fill(b, {"S", "M"}, 3);
        const std::vector<BYTE> before = StoredContent(*a);
        Answer(c.answers);
        EXPECT_EQ(a->MergeDatabase(b), c.result);
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(Captions(a), c.captions);
        EXPECT_EQ(a->GetRecordCount(), c.records);
        // A cancelled join must leave the stored bytes alone, not just the counts and captions.
        // The checks below apply to a completed join.
        if (c.result == 0) {
            EXPECT_EQ(StoredContent(*a), before);
            continue;
        }
        EXPECT_EQ(ShownColumn(a, 1), (std::vector<std::string>{"a1", "b1", "b2"}));
        if (c.captions.size() == 3) {
            // The added columns are empty for the receiver's own records.
            EXPECT_EQ(ShownColumn(a, 2), (std::vector<std::string>{"", "red", "blue"}));
            EXPECT_EQ(ShownColumn(a, 3), (std::vector<std::string>{"", "S", "M"}));
            // Index 0 is the rightmost column, here the added Size. It needs a cell for the
            // receiver's old record too, hence 3 and not 2.
            EXPECT_EQ(a->GetColumn(0)->GetCellCount(), 3);
        }
    }
}

TEST_F(DatabaseMergeTest, TheJoinTestNeedsAnotherDatabaseOutsideTheCloneGroup)
{
    CDatabaseData* a = AddDatabase({"Name"});
    auto* note = CreateElementOfType(ET_TOPIC);
    ASSERT_GE(root->AppendChild(note), 0);
    CDatabaseData* b = AddDatabase({"Name"});
    EXPECT_TRUE(b->CanJoinWith(a));
    EXPECT_FALSE(b->CanJoinWith(note));
    EXPECT_FALSE(b->CanJoinWith(b));
    // Without a partner: the nearest visible sibling before it (the topic, then the database).
    EXPECT_FALSE(b->CanJoinWith(nullptr));
    // With the topic gone, a is the nearest sibling before b and the answer turns.
    root->RemoveChild(note, true);
    EXPECT_TRUE(b->CanJoinWith(nullptr));
    // This database has no parent, so it cannot join even with a database that could otherwise be
    // a partner.
    CDatabaseData loose;
    EXPECT_FALSE(loose.CanJoinWith(a));
}

TEST_F(DatabaseMergeTest, AJoinPastTheRecordCapIsRefusedBeforeAnythingChanges)
{
    CDatabaseData* a = AddDatabase({"Name"});
    ASSERT_TRUE(a->AddRecords(kMaxDatabaseRecords - 1, false));
    CDatabaseData* b = AddDatabase({"Name", "Extra"});
    Fill(b, {"b1", "b2"});
    Answer({Msg::IdYes});
    // The total would be kMaxDatabaseRecords - 1 + 2, one over the cap. Yes is ready as the answer
    // for the extra field, yet no Extra column may appear: the count has to be checked before
    // columns are added.
    EXPECT_EQ(a->MergeDatabase(b), 0);
    EXPECT_EQ(a->GetRecordCount(), kMaxDatabaseRecords - 1);
    EXPECT_EQ(Captions(a), (std::vector<std::string>{"Name"}));
}

TEST_F(DatabaseMergeTest, AJoinOfTheTopicIsOneUndoStepBackToBothDatabases)
{
    CDatabaseData* a = AddDatabase({"Name"});
    Fill(a, {"a1", "a2"});
    CDatabaseData* b = AddDatabase({"Name", "Extra"});
    Fill(b, {"b1"});
    Fill(b, {"x"}, 2);
    const std::vector<BYTE> beforeA = StoredContent(*a);
    const std::vector<BYTE> beforeB = StoredContent(*b);
    const int count = root->GetChildCount(1);
    Answer({Msg::IdYes});
    // Unlike MergeDatabase, which leaves the source alone, the parent's MergeChild also takes the
    // second database out of the root, so one child fewer remains.
    ASSERT_EQ(root->MergeChild(a, b), 1);
    ASSERT_EQ(root->GetChildCount(1), count - 1);
    CDatabaseData* joined = root->GetChild(root->IndexOf(a, 1), 1)->AsDatabase();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(ShownColumn(joined, 1), (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_EQ(Captions(joined), (std::vector<std::string>{"Name", "Extra"}));

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), count);
    // Looks the databases up again and compares contents, without relying on a and b still
    // pointing at the elements that the undo has put back.
    std::vector<std::vector<BYTE>> contents;
    for (int i = 0; i < root->GetChildCount(1); ++i)
        if (CDatabaseData* database = root->GetChild(i, 1)->AsDatabase())
            contents.push_back(StoredContent(*database));
    EXPECT_NE(std::find(contents.begin(), contents.end(), beforeA), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), beforeB), contents.end());
    // Drops the entries that the join and its undo have left, so that none of them stays behind
    // for later tests.
    ClearUndoList();
}

} // namespace
