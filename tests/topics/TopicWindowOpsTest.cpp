// The topic's forms of the window, pin-up, edit-mode, current-item and deletion operations: what
// a topic does for its children when the operation reaches it.
#include "TopicFixture.h"

#include "elements/ElemOptions.h"
#include "elements/FrameState.h"
#include "elements/SyncItem.h"
#include "support/ElementOptionsSetter.h"

namespace {

// Every item that asks for a window gets one; the windows are only marks.
class CWindowHost : public CTestTopicHost, public IElementViewHost
{
public:
    // The returned pointer is the address of an int slot cast to a view, so it can be compared but
    // must not be dereferenced. The tests here ask only whether it is null.
    CElementView* CreateView(CElementData* element) override
    {
        // The slot number wraps: the seventeenth window gets the address of the first again, so a
        // test that tells windows apart by pointer has to stay within sixteen.
        element->SetView(reinterpret_cast<CElementView*>(&m_views[m_next++ % 16]));
        return element->GetView();
    }
    bool IsKnownView(CElementView*) override { return true; }
    void DestroyView(CElementData* element) override { element->SetView(nullptr); }

private:
    int m_views[16] = {};
    int m_next = 0;
};

// Counts the requests for edit mode and grants each one, which shows to which child a topic passed
// the request. The syncable flag is what the item answers when a topic asks whether it may join a
// syncbase.
class CProbeItem : public CFileLinkData
{
public:
    explicit CProbeItem(const std::string& caption) { SetCaption(caption); }
    bool EnterEditMode() override
    {
        ++entered;
        return true;
    }
    bool CanBeSyncMember() const override { return syncable; }
    int entered = 0;
    bool syncable = true;
};

class TopicWindowOpsTest : public TopicTest
{
protected:
    // The root belongs to the base fixture, so that fixture sets up first; the host is then
    // installed and given the root before a test adds children or opens windows.
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&windows);
        windows.root = root;
        root->SetExpanded(true);
    }
    // The template list and its separate counter are static, so they outlive the test. Both are
    // reset together, or a template left by one test would be counted in the next.
    void TearDown() override
    {
        windows.root = nullptr;
        CElementData::TemplateList.clear();
        CElementData::TemplateListCount = 0;
        TopicTest::TearDown();
    }
    CCollectionData* AddTopic(CCollectionData* parent, const std::string& caption)
    {
        CCollectionData* topic = NewTopic(caption);
        topic->SetExpanded(true);
        parent->AppendChild(topic);
        return topic;
    }
    CProbeItem* AddItem(CCollectionData* parent, const std::string& caption)
    {
        auto* item = new CProbeItem(caption);
        parent->AppendChild(item);
        return item;
    }
    CWindowHost windows;
};

TEST_F(TopicWindowOpsTest, ATopicWindowClosesItsChildrenButLeavesTheirPinUpsUnlessAskedTo)
{
    CCollectionData* topic = AddTopic(root, "T");
    CCollectionData* inner = AddTopic(topic, "inner");
    CProbeItem* shown = AddItem(inner, "shown");
    CProbeItem* pinned = AddItem(topic, "pinned");
    ASSERT_TRUE(pinned->PinUp());
    for (CElementData* item : {static_cast<CElementData*>(topic), static_cast<CElementData*>(inner),
                               static_cast<CElementData*>(shown)})
        item->CreateView();

    // With 0 the close runs down the tree, from topic to inner to shown, but passes over the
    // pinned child.
    topic->CloseView(0);
    EXPECT_EQ(topic->GetView(), nullptr);
    EXPECT_EQ(inner->GetView(), nullptr);
    EXPECT_EQ(shown->GetView(), nullptr) << "closed through the topic below";
    EXPECT_NE(pinned->GetView(), nullptr) << "a pin-up stays up";

    // The topic's window was closed above, so it is opened again to give the second close
    // something to start from. This time the flag 1 takes the pinned child's window along.
    topic->CreateView();
    topic->CloseView(1);
    EXPECT_EQ(pinned->GetView(), nullptr);
}

TEST_F(TopicWindowOpsTest, APinnedUpTopicKeepsItsWindowsUnlessAskedTo)
{
    CCollectionData* topic = AddTopic(root, "T");
    CProbeItem* child = AddItem(topic, "c");
    ASSERT_TRUE(topic->PinUp());
    child->CreateView();
    // The topic itself is the pin-up here, so a close with 0 stops at it and never reaches the
    // child's ordinary window.
    topic->CloseView(0);
    EXPECT_NE(topic->GetView(), nullptr);
    EXPECT_NE(child->GetView(), nullptr);
}

TEST_F(TopicWindowOpsTest, PinUpsComeDownThroughTheWholeSubtree)
{
    CCollectionData* topic = AddTopic(root, "T");
    CCollectionData* inner = AddTopic(topic, "inner");
    CProbeItem* deep = AddItem(inner, "deep");
    CProbeItem* near = AddItem(topic, "near");
    ASSERT_TRUE(deep->PinUp());
    ASSERT_TRUE(near->PinUp());

    // Pinning the topic up first takes down what is pinned below it.
    ASSERT_TRUE(topic->PinUp());
    EXPECT_TRUE(topic->IsPinnedUp());
    EXPECT_FALSE(deep->IsPinnedUp());
    EXPECT_FALSE(near->IsPinnedUp());
    // The topic above is pinned up, so the request fails for inner, although inner itself was
    // never pinned.
    EXPECT_FALSE(inner->PinUp()) << "no pin-up inside a pin-up";

    // The ancestor is found across a level: deep lies in inner, which is not pinned, and inner
    // lies in the pinned topic.
    ASSERT_TRUE(deep->GetPinupAncestor() == topic);
    // The root was never pinned. The call still answers true because it goes down the tree and
    // takes the topic's pin-up down.
    EXPECT_TRUE(root->UnpinIfPinned());
    EXPECT_FALSE(topic->IsPinnedUp());
    EXPECT_EQ(deep->GetPinupAncestor(), nullptr);
}

TEST_F(TopicWindowOpsTest, PinnedItemsBelowGetTheirWindowsOthersDoNot)
{
    CCollectionData* topic = AddTopic(root, "T");
    CProbeItem* pinned = AddItem(AddTopic(topic, "inner"), "pinned");
    CProbeItem* plain = AddItem(topic, "plain");
    ASSERT_TRUE(pinned->PinUp());
    // Closing with both flags takes the window away but leaves the item marked as pinned up. That
    // state, pinned without a window, is what CreateAllPinups has to mend.
    pinned->CloseView(1 | 2);
    ASSERT_EQ(pinned->GetView(), nullptr);
    ASSERT_TRUE(pinned->IsPinnedUp());

    // Started at the root, the call passes through topic and inner, neither of them pinned, to
    // reach the pinned item.
    root->CreateAllPinups();
    EXPECT_NE(pinned->GetView(), nullptr);
    EXPECT_EQ(plain->GetView(), nullptr);
}

TEST_F(TopicWindowOpsTest, EditModeGoesToTheFocusChild)
{
    CCollectionData* topic = AddTopic(root, "T");
    CProbeItem* lower = AddItem(topic, "lower");
    CProbeItem* top = AddItem(topic, "top"); // the highest index is shown first
    EXPECT_FALSE(topic->EnterEditMode()) << "a maximised topic has no focus child without a current one";
    topic->RestoreFrame();
    EXPECT_TRUE(topic->EnterEditMode());
    EXPECT_EQ(top->entered, 1) << "without a current child the top line is the focus child";

    // The current child takes precedence over the top line. The counts below, one each, show that
    // the second request went to lower alone and did not reach top again.
    lower->MakeCurrent(false, false, 0);
    EXPECT_TRUE(topic->EnterEditMode());
    EXPECT_EQ(lower->entered, 1);
    EXPECT_EQ(top->entered, 1);

    CCollectionData* empty = AddTopic(root, "empty");
    EXPECT_FALSE(empty->EnterEditMode());
}

TEST_F(TopicWindowOpsTest, MovedChildrenAreRefusedByReadOnlyTopicsAndSyncbasesOfOtherKinds)
{
    CCollectionData* topic = AddTopic(root, "T");
    // The two items live on the stack and are never appended: the topic is merely asked about
    // them, so no topic comes to hold them.
    CProbeItem syncable("s");
    CProbeItem unsyncable("u");
    unsyncable.syncable = false;
    EXPECT_TRUE(topic->CanAcceptMovedChild(&syncable));
    EXPECT_TRUE(topic->CanAcceptMovedChild(&unsyncable));

    // With a sync item set, the topic starts to ask CanBeSyncMember of the child; before that, the
    // unsyncable item was accepted like the other.
    topic->SetSyncItem(new CSyncItem);
    EXPECT_TRUE(topic->CanAcceptMovedChild(&syncable));
    EXPECT_FALSE(topic->CanAcceptMovedChild(&unsyncable));

    // The sync item is removed first, so that being read-only is the one reason left for the
    // refusal.
    topic->SetSyncItem(nullptr);
    topic->SetReadOnly(true);
    EXPECT_FALSE(topic->CanAcceptMovedChild(&syncable));
}

TEST_F(TopicWindowOpsTest, TopicsFillTheirParentWhileNestedWindowsAreOff)
{
    CCollectionData* topic = AddTopic(root, "T");
    topic->RestoreFrame();
    // The topic's own frame is restored throughout, so the answer follows the option alone:
    // maximised with nesting off, not maximised with it on. The loop ends with nesting on, which
    // the next step relies on.
    for (const bool nest : {false, true}) {
        SetElementOption(&ElementOptions::nestWindows, nest);
        EXPECT_EQ(topic->ComputeMaximized(), !nest) << nest;
        EXPECT_EQ(StaysMaximized(*topic), !nest) << nest;
    }
    // Nesting is still on here, so it is the topic's own frame state that makes it maximised.
    topic->MaximizeFrame();
    EXPECT_TRUE(topic->ComputeMaximized());
    SetElementOption(&ElementOptions::nestWindows, false);
    EXPECT_FALSE(CanRestoreFrame(*topic)) << "its restore would change nothing";
    // The option rules topics only. The note answers by its own frame state, so it can be restored
    // even while nesting is off.
    CProbeItem* note = AddItem(topic, "n");
    note->MaximizeFrame();
    EXPECT_TRUE(note->ComputeMaximized());
    EXPECT_TRUE(CanRestoreFrame(*note));
}

// The current element sits on a hidden child (in filter mode: not filter-marked) among shown ones.
TEST_F(TopicWindowOpsTest, TheCurrentElementLeavesAHiddenChildForItsNeighbour)
{
    // The cases lie on both sides of fifty shown children. With 49 the child at the lower index is
    // chosen whichever direction is asked for; from 50 on the direction decides. With none shown
    // the topic itself becomes current.
    const struct {
        int shown;
        bool forward;
        int wantOffset; // from the hidden child's index; 0: the topic itself
    } cases[] = {{49, true, -1}, {49, false, -1}, {50, true, +1}, {50, false, -1}, {0, true, 0}};
    for (const auto& c : cases) {
        CCollectionData* topic = AddTopic(root, "T");
        // The hidden child sits in the middle so that it has a neighbour on both sides. With 50
        // shown there are 51 children and the hidden one has index 25, so forward leads to 26 and
        // backward to 24.
        const int hiddenIndex = c.shown / 2;
        std::vector<CElementData*> children;
        for (int i = 0; i <= c.shown; ++i)
            children.push_back(AddItem(topic, std::to_string(i)));
        CElementData* hidden = children[size_t(hiddenIndex)];
        // The child becomes current while the filter is off; the filter then hides it under the
        // current element, which is the situation to be resolved.
        hidden->MakeCurrent(false, false, 0);
        windows.filterMode = true;
        for (CElementData* child : children)
            child->SetFilterMark(child != hidden);

        topic->SelectNeighbourOfCurrent(c.forward);
        CElementData* want = c.wantOffset ? children[size_t(hiddenIndex + c.wantOffset)] : topic;
        EXPECT_EQ(CElementData::CurrentElement, want) << c.shown << " shown, forward " << c.forward;
        windows.filterMode = false;
        // The current element is a static pointer into this round's topic, so it is cleared before
        // the topic is removed and the next round builds its own.
        CElementData::CurrentElement = nullptr;
        root->RemoveChild(topic, true);
    }
}

TEST_F(TopicWindowOpsTest, AShownChildOnThePathPassesTheMoveOn)
{
    CCollectionData* topic = AddTopic(root, "T");
    CCollectionData* inner = AddTopic(topic, "inner");
    CProbeItem* below = AddItem(inner, "below");
    CProbeItem* hidden = AddItem(inner, "hidden");
    hidden->MakeCurrent(false, false, 0);
    windows.filterMode = true;
    inner->SetFilterMark(true);
    below->SetFilterMark(true);

    // The current element lies two levels down. The topic finds its child inner shown and hands
    // the move to it, and inner then picks the neighbour of its hidden child.
    topic->SelectNeighbourOfCurrent(true);
    EXPECT_EQ(CElementData::CurrentElement, below);
    topic->SelectNeighbourOfCurrent(true);
    EXPECT_EQ(CElementData::CurrentElement, below) << "a shown current element stays";
    windows.filterMode = false;
}

TEST_F(TopicWindowOpsTest, ADeletedTopicTakesItsTemplatesAndSpecialPlaceAlongAndUndoGivesThemBack)
{
    CCollectionData* inbox = AddTopic(root, "InBox");
    CCollectionData::g_pInBox = inbox;
    CCollectionData* inner = AddTopic(inbox, "inner");
    CProbeItem* model = AddItem(inner, "model");
    // Marking the item enters it in the static template list, which is how the test sees whether
    // the deletion reached two levels down.
    model->SetTemplate(true);
    ASSERT_EQ(CElementData::TemplateListCount, 1);

    // The step is recorded while the topic still hangs in the tree. The removal then passes false,
    // and the same object comes back on undo, as the pointer comparisons below show.
    ASSERT_NE(RecordUndo(inbox, 1), nullptr);
    root->RemoveChild(inbox, false);
    EXPECT_EQ(CCollectionData::g_pInBox, nullptr);
    EXPECT_EQ(CElementData::TemplateListCount, 0);

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 1);
    EXPECT_EQ(CCollectionData::g_pInBox, inbox) << "saved with its InBox mark again";
    EXPECT_EQ(CElementData::TemplateListCount, 1);
    EXPECT_EQ(CElementData::TemplateList.front(), model);

    // Undoing a change puts the copy taken before it in the topic's place, special place and all.
    ASSERT_NE(RecordUndoSnapshot(inbox, 44), nullptr);
    inbox->SetCaption("changed");
    ASSERT_TRUE(DoUndo());
    ASSERT_NE(CCollectionData::g_pInBox, nullptr);
    // The undo of a change swaps objects: the copy now stands under the root, and pointers to the
    // old topic no longer name the one in the tree. Redo puts the original object back.
    EXPECT_NE(CCollectionData::g_pInBox, inbox);
    EXPECT_EQ(CCollectionData::g_pInBox->GetParentElement(), root);
    EXPECT_EQ(CCollectionData::g_pInBox->GetCaption(), "InBox");
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(CCollectionData::g_pInBox, inbox);
}

} // namespace
