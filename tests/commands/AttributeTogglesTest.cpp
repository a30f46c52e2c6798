#include "CommandFixture.h"

#include "app/AppSettings.h"
#include "commands/AttributeToggles.h"
#include "topics/TopicsHost.h"

namespace {

using AttributeTogglesTest = TreeCommandTest;

// One digit per item in the order given: "10100" means that the first and third of five have the
// bit.
std::string Bits(std::initializer_list<CElementData*> items, uint32_t bit)
{
    std::string out;
    for (CElementData* e : items)
        out += e->HasAttr(bit) ? '1' : '0';
    return out;
}

TEST_F(AttributeTogglesTest, SearchBarrierOfASelectionFollowsTheFirstItemAndUndoesAsOneStep)
{
    Build("a b c d e");
    bool on = true;
    Find("a")->SetSearchBarrier(&on);
    Find("c")->SetSearchBarrier(&on);
    MakeCurrent("a");
    Select({"a", "b", "c", "d", "e"});
    bool checked = false;
    EXPECT_TRUE(OnUpdateSearchBarrier(scope, checked));
    EXPECT_TRUE(checked);
    // a has the barrier, so the command turns it off for all five, including b, d and e, which had
    // none.
    OnSearchBarrier(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set search barrier off for 5 selected items?");
    // The list keeps its array as long as `all` lives, so it can be read again after the undo.
    const auto all = {Find("a"), Find("b"), Find("c"), Find("d"), Find("e")};
    EXPECT_EQ(Bits(all, Attr::SearchBarrier), "00000");
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits(all, Attr::SearchBarrier), "10100");
}

TEST_F(AttributeTogglesTest, CheckmarkOnAnExpandedTopicAsksAndClearsTheChildrenInOneStep)
{
    Build("T+(a b c)");
    Find("a")->SetCheckmark(true);
    Find("c")->SetCheckmark(true);
    MakeCurrent("T");
    bool checked = false;
    EXPECT_TRUE(OnUpdateCheckmark(scope, checked));
    EXPECT_TRUE(checked) << "the top child decides";
    // The topic is current and nothing is selected, so the question goes through the topic's host
    // and the children change, with a as the one that decides.
    OnCheckmark(scope);
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Remove checkmark?");
    const auto children = {Find("a"), Find("b"), Find("c")};
    EXPECT_EQ(Bits(children, Attr::CheckmarkShown), "000");
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits({Find("a"), Find("b"), Find("c")}, Attr::CheckmarkShown), "101");
}

TEST_F(AttributeTogglesTest, OneItemFlipsAndUndoFlipsBack)
{
    Build("a b");
    MakeCurrent("b");
    OnCheckmark(scope);
    OnSearchBarrier(scope);
    EXPECT_TRUE(Find("b")->HasAttr(Attr::CheckmarkShown));
    EXPECT_TRUE(Find("b")->HasAttr(Attr::SearchBarrier));
    // The two commands made two steps, undone in reverse order: the barrier goes first and the
    // checkmark is still there until the second undo.
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::SearchBarrier));
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::CheckmarkShown));
    EXPECT_TRUE(asked.empty());
}

TEST_F(AttributeTogglesTest, CancelAtTheSelectionQuestionChangesNothing)
{
    Build("a b");
    Select({"a", "b"});
    answer = Msg::IdCancel;
    OnCheckmark(scope);
    // The question was asked, but the cancel leaves both items as they were.
    EXPECT_EQ(Bits({Find("a"), Find("b")}, Attr::CheckmarkShown), "00");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set checkmark to 2 selected items?");
}

TEST_F(AttributeTogglesTest, TodoOfASelectionFollowsTheFirstItemAndUndoesAsOneStep)
{
    Build("a b c");
    Find("a")->SetTodo(true);
    Find("c")->SetTodo(true);
    Select({"a", "b", "c"});
    bool checked = false;
    EXPECT_TRUE(OnUpdateTodo(scope, checked));
    EXPECT_TRUE(checked);
    OnTodo(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Remove Todo attribute from 3 selected items?");
    const auto all = {Find("a"), Find("b"), Find("c")};
    EXPECT_EQ(Bits(all, Attr::Todo), "000");
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits(all, Attr::Todo), "101");

    asked.clear();
    answer = Msg::IdCancel;
    Select({"b", "c"});
    OnTodo(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Set Todo attribute to 2 selected items?");
    EXPECT_EQ(Bits(all, Attr::Todo), "101");
}

TEST_F(AttributeTogglesTest, TodoOfOneItemFlipsAndUndoesAndSparesAReadOnlyItem)
{
    Build("a b");
    MakeCurrent("b");
    // Starts with the opposite of the expected answer, which shows that the update function really
    // writes the value.
    bool checked = true;
    EXPECT_TRUE(OnUpdateTodo(scope, checked));
    EXPECT_FALSE(checked);
    OnTodo(scope);
    EXPECT_TRUE(Find("b")->HasAttr(Attr::Todo));
    EXPECT_TRUE(OnUpdateTodo(scope, checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::Todo));
    EXPECT_TRUE(asked.empty());

    Find("a")->SetReadOnly(true);
    MakeCurrent("a");
    EXPECT_FALSE(OnUpdateTodo(scope, checked));
    OnTodo(scope);
    EXPECT_FALSE(Find("a")->HasAttr(Attr::Todo));
    // The step made for b was undone above, so zero also shows that the refused command added
    // none.
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// The flag belongs to the document part of an item, and the result of AsDocument is used
// unchecked, so pass only notes.
bool TextForms(CElementData* e) { return e->AsDocument()->GetSupportTextForms(); }

TEST_F(AttributeTogglesTest, RetainEditPositionOfANoteAndOfASelectionUndoesAsOneStep)
{
    Build("L");
    AddNotes(root, {"A=a", "B=b"});
    for (const char* caption : {"L", "A", "B"})
        Find(caption)->SetRetainEditState(false); // new items retain it
    MakeCurrent("A");
    bool checked = true;
    EXPECT_TRUE(OnUpdateRetainEditPosition(scope, checked));
    EXPECT_FALSE(checked);
    OnRetainEditPosition(scope);
    EXPECT_TRUE(Find("A")->GetRetainEditState());
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("A")->GetRetainEditState());

    // The link keeps its line in the selection; the notes take the first one's new state.
    Find("B")->SetRetainEditState(true);
    Select({"L", "A", "B"});
    // A is the first note and is off, so both notes are switched on; B was on already. The link
    // decides nothing although it stands first.
    OnRetainEditPosition(scope);
    EXPECT_TRUE(Find("A")->GetRetainEditState());
    EXPECT_TRUE(Find("B")->GetRetainEditState());
    EXPECT_FALSE(Find("L")->GetRetainEditState());
    EXPECT_EQ(Selected(), "L");
    EXPECT_TRUE(asked.empty());
    // The earlier step for A alone was undone, so the one counted here covers the whole selection.
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("A")->GetRetainEditState());
    // B was on before the command and has to stay on after the undo, while A goes back to off.
    EXPECT_TRUE(Find("B")->GetRetainEditState());
}

TEST_F(AttributeTogglesTest, TopicWideDocumentTogglesFollowTheFirstNoteOfTheSubtree)
{
    Build("T+(S-() x)");
    AddNotes(Find("S")->AsCollection(), {"s1=1"});
    AddNotes(Find("T")->AsCollection(), {"n1=1"});
    // The two notes start with different states, which shows whose state the topic's command
    // follows: s1 is on, so the question offers to switch off.
    Find("n1")->SetRetainEditState(false);
    Find("s1")->SetRetainEditState(true);
    MakeCurrent("T");
    bool checked = false;
    EXPECT_TRUE(OnUpdateRetainEditPosition(scope, checked));
    EXPECT_TRUE(checked) << "s1 lies in the subtree before n1";
    OnRetainEditPosition(scope);
    OnSupportTextForms(scope);
    EXPECT_EQ(topicHost.questions,
              (std::vector<std::string>{"Set Retain Edit State mode to off?", "Set Support Text Forms mode to on?"}));
    EXPECT_TRUE(TextForms(Find("n1")));
    EXPECT_FALSE(Find("n1")->GetRetainEditState());
    // Takes back only the last of the two commands, the text forms; the step for the edit position
    // remains.
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(TextForms(Find("n1")));

    topicHost.answer = 0; // Cancel
    OnSupportTextForms(scope);
    EXPECT_FALSE(TextForms(Find("n1")));
    // Two steps were made and one undone; the cancelled command adds none to the one left.
    EXPECT_EQ(GetUndoStepCount(), 1);
}

TEST_F(AttributeTogglesTest, SupportTextFormsOfOneNoteIsUndoneWithTheFlag)
{
    AddNotes(root, {"A=a"});
    MakeCurrent("A");
    bool checked = true;
    EXPECT_TRUE(OnUpdateSupportTextForms(scope, checked));
    EXPECT_FALSE(checked);
    OnSupportTextForms(scope);
    EXPECT_TRUE(TextForms(Find("A")));
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(TextForms(Find("A")));
    // Redo has to set the flag again, so the step must hold the new state as well as the old one.
    ASSERT_TRUE(DoRedo());
    EXPECT_TRUE(TextForms(Find("A")));
}

TEST_F(AttributeTogglesTest, MaximizedFrameOfItemsAndTopics)
{
    Build("E-()");
    AddNotes(root, {"A=a", "B=b"});
    Find("A")->RestoreFrame(); // new items start maximised
    Find("B")->RestoreFrame();
    MakeCurrent("A");
    bool checked = true;
    EXPECT_TRUE(OnUpdateMaximizedFrame(scope, checked));
    EXPECT_FALSE(checked);
    OnMaximizedFrame(scope);
    EXPECT_TRUE(Find("A")->IsFrameMaximized());
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("A")->IsFrameMaximized());

    Select({"A", "B"});
    OnMaximizedFrame(scope);
    // The list was not emptied after the command on A alone, so this single entry also shows that
    // one item is changed without a question.
    EXPECT_EQ(asked, (std::vector<std::string>{"Maximize frame for 2 selected items?"}));
    EXPECT_TRUE(Find("A")->IsFrameMaximized());
    EXPECT_TRUE(Find("B")->IsFrameMaximized());
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("B")->IsFrameMaximized());

    // A topic may have a maximised frame only when topics may be sized.
    lines.MultiSelection().Clear();
    MakeCurrent("E");
    // The setting is global to the program and is put back at the end. Only EXPECT checks stand in
    // between, so a failure does not skip that line.
    const bool sizable = theAppSettings.allowSizableTopics;
    theAppSettings.allowSizableTopics = false;
    // State and step count are taken beforehand and compared afterwards, so the check depends
    // neither on how a new topic starts nor on the steps made above.
    const bool maximized = Find("E")->IsFrameMaximized();
    const int steps = GetUndoStepCount();
    OnMaximizedFrame(scope);
    EXPECT_EQ(Find("E")->IsFrameMaximized(), maximized);
    EXPECT_EQ(GetUndoStepCount(), steps);
    theAppSettings.allowSizableTopics = sizable;
}

TEST_F(AttributeTogglesTest, AutoSortIsOfferedForPlainTopicsAndCheckedWhileOn)
{
    Build("T-() L");
    MakeCurrent("T");
    bool checked = true;
    EXPECT_TRUE(OnUpdateAutoSort(scope, checked));
    EXPECT_FALSE(checked);
    CCollectionData* topic = Find("T")->AsCollection();
    // The flag is set on the topic directly, as only the update function is tested here: it has to
    // read the flag anew at each call.
    topic->SetTopicFlag(CCollectionData::TF_AUTO_SORT, true);
    EXPECT_TRUE(OnUpdateAutoSort(scope, checked));
    EXPECT_TRUE(checked);
    MakeCurrent("L");
    EXPECT_FALSE(OnUpdateAutoSort(scope, checked));
}

// The sheet answers numbering 2 with the outline box for the topic alone.
class NumberingSheetHost : public ITopicDialogs
{
public:
    bool AskBulletsAndNumbering(CNumberingRequest& request) override
    {
        // The count shows whether a command got as far as the sheet or was refused before it.
        ++asked;
        request = CNumberingRequest{2, true, false};
        return true;
    }
    int asked = 0;
};

TEST_F(AttributeTogglesTest, BulletsAndNumberingOpensTheSheetOfTheCurrentTopicOnly)
{
    Build("T-(a b) L");
    NumberingSheetHost sheet;
    // The sheet is a local object, so the former host has to be back before the test ends. An
    // ASSERT in between could return early and leave the host pointing at a dead object.
    ITopicDialogs* previous = TopicsHost().dialogs.Install(&sheet);
    MakeCurrent("L");
    EXPECT_FALSE(OnUpdateTopicNumbering(scope));
    // Run although the entry is disabled: the command has to refuse the link itself, without
    // opening the sheet.
    OnTopicNumbering(scope);
    EXPECT_EQ(sheet.asked, 0);
    MakeCurrent("T");
    EXPECT_TRUE(OnUpdateTopicNumbering(scope));
    OnTopicNumbering(scope);
    EXPECT_EQ(sheet.asked, 1);
    CCollectionData* topic = Find("T")->AsCollection();
    EXPECT_EQ(topic->GetChildNumbering(), 2);
    EXPECT_TRUE(topic->HasOutlineNumbering());
    topic->SetReadOnly(true);
    EXPECT_FALSE(OnUpdateTopicNumbering(scope));
    topic->SetReadOnly(false);
    TopicsHost().dialogs.Install(previous);
}

TEST_F(AttributeTogglesTest, HotSpotOfOneItemKeepsTheTopicsCountAndUndoes)
{
    Build("T+(a b)");
    auto* topic = Find("T")->AsCollection();
    MakeCurrent("b");
    bool checked = true;
    EXPECT_TRUE(OnUpdateHotSpot(scope, checked));
    EXPECT_FALSE(checked);
    OnHotSpot(scope);
    EXPECT_TRUE(Find("b")->HasAttr(Attr::HotSpot));
    // The topic keeps a count beside the bits of its children. Command, undo and redo must change
    // both together, here 0, 1, 0 and 1 again.
    EXPECT_EQ(topic->GetHotSpotCount(), 1);
    EXPECT_TRUE(OnUpdateHotSpot(scope, checked));
    EXPECT_TRUE(checked);
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(Find("b")->HasAttr(Attr::HotSpot));
    EXPECT_EQ(topic->GetHotSpotCount(), 0);
    ASSERT_TRUE(DoRedo());
    EXPECT_TRUE(Find("b")->HasAttr(Attr::HotSpot));
    EXPECT_EQ(topic->GetHotSpotCount(), 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(AttributeTogglesTest, HotSpotIsRefusedOnAReadOnlyItemAndOnAKindThatTakesNone)
{
    Build("a b");
    Find("a")->SetReadOnly(true);
    // b loses the state bit that permits a hot spot, while a is refused for being read-only, so
    // the loop covers two separate reasons.
    Find("b")->SetStateBits(State::MayBeHotSpot, false);
    for (const char* caption : {"a", "b"}) {
        MakeCurrent(caption);
        bool checked = false;
        EXPECT_FALSE(OnUpdateHotSpot(scope, checked)) << caption;
        OnHotSpot(scope);
        EXPECT_FALSE(Find(caption)->HasAttr(Attr::HotSpot)) << caption;
    }
    EXPECT_EQ(root->GetHotSpotCount(), 0);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(AttributeTogglesTest, HotSpotOfASelectionAsksOnceAndUndoesAsOneStep)
{
    Build("a b c");
    Find("b")->SetHotSpot(true);
    Select({"a", "b", "c"});
    bool checked = true;
    EXPECT_TRUE(OnUpdateHotSpot(scope, checked));
    EXPECT_FALSE(checked) << "the first item decides";
    OnHotSpot(scope);
    ASSERT_EQ(asked.size(), 1u);
    // The question counts the whole selection, including b, which is a hot spot already.
    EXPECT_EQ(asked[0], "Set HotSpot attribute to 3 selected items?");
    const auto all = {Find("a"), Find("b"), Find("c")};
    EXPECT_EQ(Bits(all, Attr::HotSpot), "111");
    EXPECT_EQ(root->GetHotSpotCount(), 3);
    EXPECT_EQ(GetUndoStepCount(), 1);
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Bits(all, Attr::HotSpot), "010");
    // Undo returns to "010", so the count has to fall from 3 to 1 and not to 0.
    EXPECT_EQ(root->GetHotSpotCount(), 1);

    asked.clear();
    answer = Msg::IdCancel;
    // Now b comes first and is a hot spot, so the question offers to remove the attribute; the
    // cancel keeps "010".
    Select({"b", "c"});
    OnHotSpot(scope);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Remove HotSpot attribute from 2 selected items?");
    EXPECT_EQ(Bits(all, Attr::HotSpot), "010");
}

} // namespace
