// Delete Selection and Duplicate: locks of the target and the selection, the count question,
// and undo back to the tree before.
#include "MainCommandFixture.h"

#include "commands/DeleteCommands.h"
#include "commands/EditCommands.h"

namespace {

class DeleteCommands : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        topic = AddTopic(root, "Topic");
        a = AddNote(topic, "a");
        b = AddNote(topic, "b");
        c = AddNote(topic, "c");
        messages.showMessage = [this](const std::string& text, unsigned) {
            warnings.push_back(text);
            return 1;
        };
    }

    CCollectionData* topic = nullptr;
    CDocData *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> warnings;
};

const std::string kOneLocked = "Warning:\nThis item can not be deleted because it was locked from deletion,\n"
                               "or contains a sub-item which was locked from deletion.";
const std::string kSeveralLocked = "Warning:\nThe selected items can not be deleted because one of the items was "
                                   "locked from deletion,\nor contains a sub-item which was locked from deletion.";

TEST_F(DeleteCommands, OneItemIsDeletedAfterItsQuestionAndUndoPutsItBack)
{
    MakeCurrent(b);
    DeleteSelection(true);
    ASSERT_EQ(host.deleteQuestions.size(), 1u);
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(PerformUndo(), "Delete undone");
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(DeleteCommands, NoAtTheQuestionKeepsTheItem)
{
    host.deleteAnswer = 2;
    MakeCurrent(b);
    DeleteSelection(true);
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

// The lock is looked for on the command's target, which a context menu makes another item than
// the current one.
TEST_F(DeleteCommands, TheLockOfTheContextTargetIsHonouredWhenAnotherItemIsCurrent)
{
    c->SetDeleteLock(true);
    MakeCurrent(a);
    ContextMenuItem = c;
    DeleteSelection(true);
    EXPECT_EQ(warnings, std::vector<std::string>{kOneLocked});
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_TRUE(host.deleteQuestions.empty());
}

TEST_F(DeleteCommands, ASelectionWithOneLockedItemDeletesNothing)
{
    b->SetDeleteLock(true);
    MakeCurrent(c);
    selector.selected = {c, b, a};
    DeleteSelection(true);
    EXPECT_EQ(warnings, std::vector<std::string>{kSeveralLocked});
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_TRUE(selector.deleteModes.empty());
}

TEST_F(DeleteCommands, ASelectionIsDeletedAfterTheCountQuestionAndComesBackInOneUndo)
{
    AddNote(topic, "d");
    MakeCurrent(c);
    selector.selected = {c, b, a};
    DeleteSelection(true);
    ASSERT_EQ(host.deleteQuestions, std::vector<std::string>{"Delete 3 selected items?"});
    ASSERT_EQ(host.deleteButtons.size(), 2u);
    EXPECT_EQ(host.deleteButtons[0].caption, "&Yes");
    EXPECT_EQ(host.deleteButtons[1].caption, "&No");
    EXPECT_EQ(Lines(topic), std::vector<std::string>{"d"});
    EXPECT_EQ(GetUndoStepCount(), 1);
    PerformUndo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(DeleteCommands, LinkedItemsInASelectionOfferLinksOnly)
{
    b->SetAttributesRaw(b->GetAttributes() | Attr::Linked);
    host.deleteAnswer = 7;
    MakeCurrent(c);
    selector.selected = {c, b};
    DeleteSelection(true);
    ASSERT_EQ(host.deleteButtons.size(), 3u);
    EXPECT_EQ(host.deleteButtons[1].caption, "&Links Only");
    EXPECT_TRUE(host.deleteButtons[1].isDefault);
    EXPECT_EQ(selector.deleteModes, std::vector<int>{3});
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_FALSE(b->HasAttr(Attr::Linked));
}

TEST(DeleteQuestion, NamesTheCountAndWarnsWhenPermanentOrFiltered)
{
    EXPECT_EQ(DeleteSelectionQuestion(3, false, false), "Delete 3 selected items?");
    EXPECT_EQ(DeleteSelectionQuestion(2, true, false),
              "Delete 2 selected items permanently?\nWarning: this operation cannot be undone!");
    EXPECT_EQ(DeleteSelectionQuestion(5, false, true), "Delete 5 selected items?\n(To remove from filter press Ctrl+[ )");
}

TEST_F(DeleteCommands, DuplicateStandsBelowTheItemIsCurrentAndUndoTakesItAway)
{
    MakeCurrent(b);
    OnDuplicateItem(DeleteCmd::Duplicate);
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "b", "a"}));
    CElementData* copy = CElementData::CurrentElement;
    ASSERT_NE(copy, b);
    EXPECT_EQ(copy->GetParent(), topic);
    EXPECT_EQ(topic->IndexOf(copy, 1) + 1, topic->IndexOf(b, 1));

    PerformUndo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
    PerformRedo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "b", "a"}));
}

TEST_F(DeleteCommands, DuplicateOfTheRootOrInAReadOnlyTopicDoesNothing)
{
    MakeCurrent(root);
    OnDuplicateItem(DeleteCmd::Duplicate);
    EXPECT_EQ(root->GetChildCount(1), 1);
    topic->SetReadOnly(true);
    MakeCurrent(a);
    OnDuplicateItem(DeleteCmd::Duplicate);
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

} // namespace
