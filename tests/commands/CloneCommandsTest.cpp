// Clone Selected Item, De-Clone and Caption Edit on a small tree.
#include "MainCommandFixture.h"

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/MainLayout.h"
#include "commands/CloneCommands.h"
#include "commands/EditCommands.h"
#include "commands/SelectorSizeCommands.h"

namespace {

// Two notes in one topic under the root, with the message hooks scripted. A later note lands above
// an earlier one, so the topic's lines read b, a, while child indexes count from the bottom: a is
// 0 and b is 1.
class CloneCommands : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        topic = AddTopic(root, "Topic");
        a = AddNote(topic, "a");
        b = AddNote(topic, "b");
        // Both hooks write into one list, so a test finds the text there whichever kind of box was
        // used. A plain message returns OK; a question with buttons returns answer, which is read
        // at the moment of the call and so may be changed between two runs.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            shown.push_back(text);
            return answer;
        };
    }
    // The id must have an entry in the command table, as the lookup's result is dereferenced at
    // once.
    static void Run(int command) { RunMainCommand(*FindMainCommand(command)); }

    CCollectionData* topic = nullptr;
    CDocData *a = nullptr, *b = nullptr;
    std::vector<std::string> shown;
    int answer = Msg::IdYes;
};

TEST_F(CloneCommands, TheCloneStandsAboveTheItemIsCurrentAndUndoTakesItAway)
{
    MakeCurrent(a);
    Run(CloneCmd::Clone);
    CElementData* clone = CElementData::CurrentElement;
    ASSERT_NE(clone, a);
    EXPECT_TRUE(clone->IsSameCloneGroup(a));
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"b", "a", "a"}));
    EXPECT_EQ(topic->GetChild(1, 1), clone) << "the line above the cloned item";
    EXPECT_EQ(GetUndoStepName(), "Insert Clone");

    PerformUndo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"b", "a"}));
    PerformRedo();
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"b", "a", "a"}));
    // The redone clone is read from the topic again: the pointer taken before the undo belongs to
    // an item that has left the tree.
    EXPECT_TRUE(topic->GetChild(1, 1)->IsSameCloneGroup(a));
}

TEST_F(CloneCommands, ATopicHoldingAnItemThatCannotBeClonedIsRefusedWithItsName)
{
    // The note lies one level further down, so the refusal depends on looking through the whole
    // branch, and the text names the note, not the read-only topic around it.
    CCollectionData* locked = AddTopic(topic, "Locked");
    AddNote(locked, "inside");
    locked->SetReadOnly(true);
    MakeCurrent(topic);
    Run(CloneCmd::Clone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "This topic can't be cloned because it contains a Note 'inside'");
    EXPECT_EQ(root->GetChildCount(1), 1);
    EXPECT_FALSE(topic->IsClone());
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

TEST_F(CloneCommands, DeCloneAsksAndOnlyYesTakesTheItemOutOfItsGroup)
{
    MakeCurrent(a);
    Run(CloneCmd::Clone);
    CElementData* clone = CElementData::CurrentElement;
    EXPECT_TRUE(UpdateMainCommand(*FindMainCommand(CloneCmd::DeClone)).enabled);

    answer = Msg::IdCancel;
    Run(CloneCmd::DeClone);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Please, confirm de-cloning an item.\nWarning: this item will loose it's link to other clones "
                        "in the Selector.");
    EXPECT_TRUE(clone->IsSameCloneGroup(a));

    answer = Msg::IdYes;
    Run(CloneCmd::DeClone);
    EXPECT_FALSE(clone->IsClone());
    // The group had two members. With one taken out, the other stands alone and no longer counts
    // as a clone.
    EXPECT_FALSE(a->IsClone());
    EXPECT_FALSE(UpdateMainCommand(*FindMainCommand(CloneCmd::DeClone)).enabled);
}

class CTestSizeHost : public ISelectorSizeHost
{
public:
    CMainLayout& GetLayout() override { return layout; }
    void ApplySelectorSize() override {}
    int GetClientWidth() override { return 1000; }

    // Must stay declared before the layout, whose initializer takes it: members are built in
    // declaration order.
    CAppSettings settings;
    CMainLayout layout{settings};
};

TEST_F(CloneCommands, CaptionEditOpensTheSelectorsEditUnlessTheSelectorIsOff)
{
    MakeCurrent(b);
    Run(EditCmd::CaptionEdit);
    EXPECT_EQ(selector.captionEdits, std::vector<CElementData*>{b});

    CTestSizeHost off;
    off.settings.animatedSelector = 0;
    off.settings.stillSelectorType = SELECTOR_COLLAPSED;
    ISelectorSizeHost* previous = AppHost().selectorSize.Install(&off);
    // Drops b from the first run, so the check below speaks of the second run alone.
    selector.captionEdits.clear();
    Run(EditCmd::CaptionEdit);
    // The host is a local object, so the previous one goes back before the test ends and the
    // object is gone.
    AppHost().selectorSize.Install(previous);
    EXPECT_TRUE(selector.captionEdits.empty()) << "the item's window takes the edit";
}

} // namespace

namespace {

// Undo replays the snapshot that the note in edit mode took; the replay makes the restored note
// current, which ends the edit, and an edit without changes drops its own snapshot: the record
// being replayed must outlive that.
TEST_F(CloneCommands, UndoWhileANoteIsEditedReplaysItsOwnSnapshot)
{
    MakeCurrent(a);
    a->OnEnterEditMode(); // as its window does
    host.SetActivePane(2); // the item pane
    ASSERT_EQ(GetUndoRecordCount(), 1);
    // The one record moves over: undo 1 and redo 0 before the call, undo 0 and redo 1 after it.
    EXPECT_EQ(PerformUndo(), "Edit undone");
    EXPECT_EQ(GetUndoRecordCount(), 0);
    EXPECT_EQ(GetRedoRecordCount(), 1);
    EXPECT_EQ(Lines(topic), (std::vector<std::string>{"b", "a"}));
}

} // namespace
