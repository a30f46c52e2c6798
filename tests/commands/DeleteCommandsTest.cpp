// Delete Selection and Duplicate: locks of the target and the selection, the count question,
// and undo back to the tree before.
#include "MainCommandFixture.h"

#include "commands/DeleteCommands.h"
#include "commands/EditCommands.h"

namespace {

// Holds three notes under one topic. Lines returns them as c, b, a, since the note added last
// stands first, and the expected lists below depend on that order.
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
        // Each message is recorded and answered at once, so no dialog waits for the user. A test
        // that expects a lock warning compares the whole list, which also catches a second
        // message.
        messages.showMessage = [this](const std::string& text, unsigned) {
            warnings.push_back(text);
            return 1;
        };
    }

    CCollectionData* topic = nullptr;
    CDocData *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<std::string> warnings;
};

// Both texts are compared whole, line breaks included. The wording depends on whether the command
// had one target or a selection, so the two constants cannot stand in for each other.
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
    // Undo has to restore the place as well as the note: b returns between c and a, not at the
    // front where a newly added note would go.
    EXPECT_EQ(PerformUndo(), "Delete undone");
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(DeleteCommands, NoAtTheQuestionKeepsTheItem)
{
    host.deleteAnswer = 2;
    MakeCurrent(b);
    DeleteSelection(true);
    EXPECT_EQ(topic->GetChildCount(1), 3);
    // A refused question must leave no undo record, or the next undo would use up a step that
    // changed nothing.
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

// The lock is looked for on the command's target, which a context menu makes another item than
// the current one.
TEST_F(DeleteCommands, TheLockOfTheContextTargetIsHonouredWhenAnotherItemIsCurrent)
{
    c->SetDeleteLock(true);
    MakeCurrent(a);
    // The current item a is not locked. A command that checked CurrentElement here would find no
    // lock and go on to the question, so the empty question list matters as much as the warning.
    ContextMenuItem = c;
    DeleteSelection(true);
    EXPECT_EQ(warnings, std::vector<std::string>{kOneLocked});
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_TRUE(host.deleteQuestions.empty());
}

TEST_F(DeleteCommands, ASelectionWithOneLockedItemDeletesNothing)
{
    // The locked note is the middle one of the three selected. Since c comes before it in the
    // selection and still survives, the locks must be checked over the whole selection before the
    // first removal.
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
    // This note stays outside the selection, so the topic is not emptied and the test can tell
    // deleting the selection from deleting all children.
    AddNote(topic, "d");
    MakeCurrent(c);
    selector.selected = {c, b, a};
    DeleteSelection(true);
    ASSERT_EQ(host.deleteQuestions, std::vector<std::string>{"Delete 3 selected items?"});
    // None of the three notes is linked, so there is no button for links. A linked note in the
    // selection adds one between Yes and No.
    ASSERT_EQ(host.deleteButtons.size(), 2u);
    EXPECT_EQ(host.deleteButtons[0].caption, "&Yes");
    EXPECT_EQ(host.deleteButtons[1].caption, "&No");
    EXPECT_EQ(Lines(topic), std::vector<std::string>{"d"});
    // Three removals are grouped into one step. With a step for each note, the single PerformUndo
    // below would bring back just one of them.
    EXPECT_EQ(GetUndoStepCount(), 1);
    PerformUndo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(DeleteCommands, LinkedItemsInASelectionOfferLinksOnly)
{
    // The flag is added to the attributes already there, because SetAttributesRaw is given the
    // complete value and would otherwise drop the others.
    b->SetAttributesRaw(b->GetAttributes() | Attr::Linked);
    host.deleteAnswer = 7;
    MakeCurrent(c);
    selector.selected = {c, b};
    DeleteSelection(true);
    ASSERT_EQ(host.deleteButtons.size(), 3u);
    EXPECT_EQ(host.deleteButtons[1].caption, "&Links Only");
    EXPECT_TRUE(host.deleteButtons[1].isDefault);
    // The answer 7 reaches the selector as mode 3. Both notes stay in the topic, and what b loses
    // is its link attribute.
    EXPECT_EQ(selector.deleteModes, std::vector<int>{3});
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_FALSE(b->HasAttr(Attr::Linked));
}

// Captions with columns: the user chooses between the items, the column, the cell and the links.
class CColumnChoiceHost : public CTestCommandSelector, public ICommandDialogs
{
public:
    // The request is copied, so a test can still read its fields after DeleteSelection has
    // returned. The answer must be set before the command runs, because it is returned at once.
    int ChooseColumnMode(const CColumnModeRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::vector<CColumnModeRequest> requests;
    int answer = 0;
};

// Gives the three notes a tab in their captions, which makes two columns, and links b. One object
// serves as both selector and dialogs, replacing the selector that the base fixture works with.
// Tests here must therefore set choices.selected, not selector.selected.
class DeleteColumnLines : public DeleteCommands
{
protected:
    void SetUp() override
    {
        DeleteCommands::SetUp();
        // Install hands back the host it replaces. Both are kept, because choices dies with the
        // fixture and must not stay installed.
        m_previous = CommandsHost().selector.Install(&choices);
        m_previousDialogs = CommandsHost().dialogs.Install(&choices);
        a->SetCaption("a\t1");
        b->SetCaption("b\t2");
        c->SetCaption("c\t3");
        b->SetAttributesRaw(b->GetAttributes() | Attr::Linked);
    }
    void TearDown() override
    {
        // The earlier hosts go back before the base fixture tears down, so it finds what it had
        // set up itself.
        CommandsHost().dialogs.Install(m_previousDialogs);
        CommandsHost().selector.Install(m_previous);
        DeleteCommands::TearDown();
    }
    CColumnChoiceHost choices;
    ICommandSelector* m_previous = nullptr;
    ICommandDialogs* m_previousDialogs = nullptr;
};

TEST_F(DeleteColumnLines, OneItemGoesAsTheChoiceSays)
{
    struct Case {
        int answer;
        std::vector<std::string> lines;
        std::vector<int> handedModes;
        bool stillLinked;
        std::size_t itemQuestions;
    };
    // Answer -1 changes nothing. 0 removes b after its own question. 1 removes the first column
    // from all lines of the topic, not just from b: "b\t2" becomes "2" and "c\t3" becomes "3". 2
    // is handed to the selector as mode 2 and leaves the lines alone. 3 clears b's link and keeps
    // the note.
    const Case cases[] = {
        {-1, {"c\t3", "b\t2", "a\t1"}, {}, true, 0},
        {0, {"c\t3", "a\t1"}, {}, true, 1},
        {1, {"3", "2", "1"}, {}, true, 0},
        {2, {"c\t3", "b\t2", "a\t1"}, {2}, true, 0},
        {3, {"c\t3", "b\t2", "a\t1"}, {}, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        choices.answer = test.answer;
        // The hosts outlive a single case, so their records are emptied first; otherwise the
        // counts would add up from case to case.
        choices.requests.clear();
        choices.deleteModes.clear();
        host.deleteQuestions.clear();
        MakeCurrent(b);
        DeleteSelection(true);
        ASSERT_EQ(choices.requests.size(), 1u);
        EXPECT_EQ(choices.requests[0].typeName, b->GetTypeName());
        EXPECT_TRUE(choices.requests[0].title.empty()) << "the dialog's own title";
        EXPECT_FALSE(choices.requests[0].several);
        EXPECT_EQ(choices.requests[0].links, 1);
        EXPECT_EQ(Lines(topic), test.lines);
        EXPECT_EQ(choices.deleteModes, test.handedModes);
        // In case 0 the note b has already left the topic when it is read here. It has to stay
        // alive for the undo below, which puts it back for the next case.
        EXPECT_EQ(b->HasAttr(Attr::Linked), test.stillLinked);
        EXPECT_EQ(host.deleteQuestions.size(), test.itemQuestions);
        while (GetUndoStepCount() > 0)
            PerformUndo();
        // Answer 3 has cleared the link, so it is set again: the next case expects a request with
        // links equal to 1.
        b->SetAttributesRaw(b->GetAttributes() | Attr::Linked);
        ASSERT_EQ(Lines(topic), (std::vector<std::string>{"c\t3", "b\t2", "a\t1"}));
    }
    // Without the ask flag nothing is asked and the item goes.
    MakeCurrent(b);
    choices.requests.clear();
    // The stored answer is still 3 from the last case, which would have kept the note. That b goes
    // shows that the choice is not consulted without the ask flag.
    DeleteSelection(false);
    EXPECT_TRUE(choices.requests.empty());
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"c\t3", "a\t1"}));
}

TEST_F(DeleteColumnLines, ASelectionAsksOnceAndOnlyTheItemsChoiceAsksForTheCount)
{
    MakeCurrent(c);
    choices.selected = {c, b};
    choices.answer = 1;
    DeleteSelection(true);
    ASSERT_EQ(choices.requests.size(), 1u);
    EXPECT_TRUE(choices.requests[0].several);
    EXPECT_EQ(choices.requests[0].selectedCount, 2);
    EXPECT_EQ(choices.requests[0].links, 1);
    // For a selection the column choice is passed to the selector as mode 1. For a single item the
    // command removes the column itself and hands over no mode.
    EXPECT_EQ(choices.deleteModes, std::vector<int>{1});
    EXPECT_TRUE(host.deleteQuestions.empty());

    // The items: the count question, whose buttons do not offer the links again.
    choices.answer = 0;
    choices.selected = {c, b};
    DeleteSelection(true);
    ASSERT_EQ(host.deleteQuestions, std::vector<std::string>{"Delete 2 selected items?"});
    ASSERT_EQ(host.deleteButtons.size(), 2u);
    EXPECT_EQ(host.deleteButtons[0].caption, "&Yes");
    // The remaining note still has both its columns, so the column choice above changed no
    // captions on the command's side.
    EXPECT_EQ(Lines(topic), std::vector<std::string>{"a\t1"});

    choices.answer = -1;
    choices.selected = {a};
    DeleteSelection(true);
    EXPECT_EQ(Lines(topic), std::vector<std::string>{"a\t1"}) << "Cancel deletes nothing";
}

// The text depends on the three arguments alone, so no tree is needed. The second argument adds
// the warning about undo, the third the hint about the filter.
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
    // Both lines read "b", so the text cannot tell the copy from its source. The pointers can: the
    // copy's index is one less than that of b.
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
    // The read-only mark is set on the topic, not on a, because a duplicate would be added to the
    // parent's children.
    topic->SetReadOnly(true);
    MakeCurrent(a);
    OnDuplicateItem(DeleteCmd::Duplicate);
    EXPECT_EQ(topic->GetChildCount(1), 3);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

} // namespace
