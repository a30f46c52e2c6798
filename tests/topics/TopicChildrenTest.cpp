/*
 * Builds small trees under the fixture's root and checks how a topic keeps its children: order,
 * indexes, subtree counts, limits, removal, copying, walks and searches. Appending hands an
 * element to its parent; a refused element, or one removed with false, stays with the test, which
 * deletes it or puts it to further use. Later tests replace process-wide services with local
 * objects that record calls or give fixed answers. Those objects must be taken out again before
 * they go out of scope, and the shared current element and filter switch are likewise set by hand.
 */
#include "TopicFixture.h"

using TopicChildrenTest = TopicTest;

TEST_F(TopicChildrenTest, InsertKeepsOrderCountsAndParent)
{
    CCollectionData* a = NewTopic("a");
    a->AppendChild(NewLink("x"));
    // The branch already holds x when it joins the root, so its whole count of 2 has to be added,
    // not 1.
    ASSERT_EQ(root->AppendChild(a), INSERT_OK);
    ASSERT_EQ(root->AppendChild(NewLink("b")), INSERT_OK);
    ASSERT_EQ(root->InsertChild(0, NewLink("c")), INSERT_OK);

    EXPECT_EQ(Captions(root), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(root->GetSubtreeCount(), 5); // root, c, a, x, b
    // The element asked about is x, a grandchild. Its branch a moved from index 0 to 1 when c was
    // inserted at the front, hence 1.
    EXPECT_EQ(root->IndexOf(a->GetChild(0, 1), 1), 1) << "a descendant answers the index of its branch";
    EXPECT_EQ(root->IndexOf(nullptr, 1), -1);
}

TEST_F(TopicChildrenTest, InsertAtStartRenumbersOnNextIndexOf)
{
    for (int i = 0; i < 10; ++i)
        root->AppendChild(NewLink(std::to_string(i)));
    // Held by pointer because its index changes: it is 9 now and 10 after the insert at the front.
    CElementData* last = root->GetChild(9, 1);
    root->InsertChild(0, NewLink("new"));
    EXPECT_EQ(root->IndexOf(last, 1), 10);
    // The stored indexes are read after the IndexOf call above, so this test promises nothing
    // about their values between the insert and that call.
    for (int i = 0; i < root->GetChildCount(1); ++i)
        EXPECT_EQ(root->GetChild(i, 1)->GetIndexInParent(), i);
}

TEST_F(TopicChildrenTest, PastTheEndAppendsAndNegativeIndexAppends)
{
    root->AppendChild(NewLink("a"));
    // With one child present, 99 lands at index 1; with two present, -1 lands at index 2. Neither
    // is refused.
    root->InsertChild(99, NewLink("b"));
    root->InsertChild(-1, NewLink("c"));
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TopicChildrenTest, LimitOf32000Children)
{
    // Fills the list to one below the limit, so the next append takes the last free place and the
    // one after it is refused. The assertion stops the loop at the first failure.
    for (int i = 0; i < kMaxTopicChildren - 1; ++i)
        ASSERT_EQ(root->AppendChild(new CFileLinkData), INSERT_OK);
    EXPECT_EQ(root->AppendChild(new CFileLinkData), INSERT_OK) << "the 32000th is accepted";
    CFileLinkData* refused = NewLink("over");
    EXPECT_EQ(root->AppendChild(refused), INSERT_TOO_MANY);
    EXPECT_EQ(refused->GetParentElement(), nullptr);
    // A refused element has no parent, so the caller still owns it.
    delete refused;
}

TEST_F(TopicChildrenTest, RefusesKindsItCannotStoreOrContain)
{
    CCollectionData* topic = NewTopic("t");
    root->AppendChild(topic);
    EXPECT_EQ(root->InsertChild(0, topic), INSERT_REFUSED) << "an element that has a parent";
    // Accepting the root below its own child would close the tree into a loop, and walks up or
    // down would not end.
    EXPECT_EQ(topic->InsertChild(0, root), INSERT_REFUSED) << "an ancestor";
    EXPECT_FALSE(root->CanContainType(ET_TEXT_FIELD));
    EXPECT_FALSE(root->CanContainType(ET_TIME_FIELD));
    EXPECT_TRUE(root->CanContainType(ET_NOTE));
}

TEST_F(TopicChildrenTest, RemoveKeepsOrDestroys)
{
    CFileLinkData* kept = NewLink("kept");
    root->AppendChild(kept);
    root->AppendChild(NewLink("gone"));
    // Counted while both links exist. Taking kept out does not lower the number, so the later drop
    // by one comes from destroying the other link.
    const size_t live = GetLiveElementCount();

    root->RemoveChild(kept, false);
    EXPECT_EQ(kept->GetParentElement(), nullptr);
    EXPECT_EQ(kept->GetIndexInParent(), -1);
    EXPECT_EQ(root->GetChildCount(1), 1);
    EXPECT_EQ(root->GetSubtreeCount(), 2);

    // The second link moved from index 1 to 0 when the first one left.
    root->RemoveChildAt(0, true);
    EXPECT_EQ(GetLiveElementCount(), live - 1);
    EXPECT_TRUE(root->IsEmpty());
    EXPECT_EQ(root->GetSubtreeCount(), 1);
    delete kept;
}

TEST_F(TopicChildrenTest, RemovingTheCurrentBranchMovesCurrentToPreviousShownSibling)
{
    // The topic is the root data file itself, or a topic below it.
    for (const bool belowRoot : {false, true}) {
        SCOPED_TRACE(belowRoot ? "below the root" : "the root");
        CElementData* a = NewLink("a");
        CElementData* b = NewLink("b");
        CElementData* c = NewLink("c");
        root->AppendChild(a);
        root->AppendChild(b);
        root->AppendChild(c);
        CCollectionData* top = NewTopic("top");
        // Puts the root under another topic and makes that topic the host's root, so the same
        // three removals run on a topic that has a parent.
        if (belowRoot) {
            top->AppendChild(root);
            host.root = top;
        }
        CElementData::CurrentElement = b;
        // The order of removals picks the cases: b has a before it, a then has only c after it,
        // and c is the last child left.
        root->RemoveChild(b, true);
        EXPECT_EQ(CElementData::CurrentElement, a);
        CElementData::CurrentElement = a;
        root->RemoveChild(a, true);
        EXPECT_EQ(CElementData::CurrentElement, c) << "without one before it, the one after it";
        CElementData::CurrentElement = c;
        root->RemoveChild(c, true);
        EXPECT_EQ(CElementData::CurrentElement, root) << "without siblings, the topic";
        if (belowRoot) {
            // The root must leave top before top is deleted, or it would go with it while the
            // fixture and the next steps still use it. Passing false keeps it alive.
            top->RemoveChild(root, false);
            host.root = root;
        }
        // Made in both rounds, though in the first it never joins a tree, so it is deleted in
        // both.
        delete top;
    }
}

TEST_F(TopicChildrenTest, CopyTakesChildrenAndCounters)
{
    CCollectionData* a = NewTopic("a");
    a->AppendChild(NewLink("x"));
    root->AppendChild(a);
    root->AppendChild(NewLink("y"));
    std::unique_ptr<CElementData> copy(root->Clone());
    auto* topic = copy->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(Captions(topic), Captions(root));
    EXPECT_EQ(topic->GetSubtreeCount(), root->GetSubtreeCount());
    // The copy must own children of its own, and their parent pointers must lead to the copy.
    // Sharing a child would have two trees destroy the same element.
    EXPECT_NE(topic->GetChild(0, 1), a);
    EXPECT_EQ(topic->GetChild(0, 1)->GetParentElement(), topic);
}

TEST_F(TopicChildrenTest, ModifiedWhenAChildChanged)
{
    CCollectionData* a = NewTopic("a");
    root->AppendChild(a);
    // Building the tree counts as a change too, so the flags are cleared first. What is seen
    // afterwards then comes from the append to a alone.
    root->ClearModified(true);
    EXPECT_FALSE(root->IsModified(false));
    a->AppendChild(NewLink("x"));
    EXPECT_TRUE(root->IsModified(false));
    // The change was made in a, yet clearing from the root is enough for the root to report no
    // change.
    root->ClearModified(true);
    EXPECT_FALSE(root->IsModified(false));
}

// ---- Traversal ------------------------------------------------------------------------------

namespace {

// Walk callback: context is the vector that receives the captions. It returns 1 to go on and 0 at
// an element captioned "stop", whose caption is recorded before the walk ends.
int Collect(CElementData* element, void* context, int /*depth*/)
{
    static_cast<std::vector<std::string>*>(context)->push_back(element->GetCaption());
    return element->GetCaption() != "stop";
}

} // namespace

TEST_F(TopicChildrenTest, ForEachChildWalksFromTheTopAndStops)
{
    root->SetCaption("root");
    CCollectionData* first = NewTopic("first");
    first->AppendChild(NewLink("g1"));
    first->AppendChild(NewLink("g2"));
    first->SetExpanded(true);
    root->AppendChild(NewLink("last"));
    root->AppendChild(NewLink("stop"));
    // Appended last, so it has the highest index and is shown at the top. The walk runs from the
    // highest index down.
    root->AppendChild(first);

    std::vector<std::string> seen;
    root->ForEachChild(1, Collect, &seen, FEC_CHILDREN);
    EXPECT_EQ(seen, std::vector<std::string>{"root"}) << "a collapsed topic passes only itself";

    seen.clear();
    CElementData* stopped = root->ForEachChild(1, Collect, &seen, FEC_CHILDREN | FEC_COLLAPSED_TOO | FEC_RECURSIVE | FEC_STOP);
    // Index 2 comes first with its own children in the same downward order, g2 before g1, then
    // index 1 ends the walk. The link at index 0 is not reached, and the root does not pass itself
    // here.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "g2", "g1", "stop"}));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->GetCaption(), "stop");
}

TEST_F(TopicChildrenTest, VisibleChildNavigationInFilterMode)
{
    for (int i = 0; i < 5; ++i)
        root->AppendChild(NewLink(std::to_string(i)));
    host.filterMode = true;
    // Marks one of five children, so in filter mode index 3 is the one visible answer whichever
    // way the search goes.
    root->GetChild(3, 1)->SetFilterMarkRaw(true);
    EXPECT_EQ(root->GetNextVisibleChild(3, 2, true), 3);
    // With true the search may return its starting index; with false it begins behind it, and
    // index 4 is not marked, so the result is -1.
    EXPECT_EQ(root->GetNextVisibleChild(3, 2, false), -1);
    EXPECT_EQ(root->GetLastVisibleChild(2), 3);
    EXPECT_EQ(root->GetPrevVisibleChild(4, 2), 3);
    EXPECT_EQ(root->GetVisibleChildCount(2), 1);
    host.filterMode = false;
    // The mark is still set, but outside filter mode it hides nothing.
    EXPECT_EQ(root->GetVisibleChildCount(2), 5);
}

TEST_F(TopicChildrenTest, FindByStampAndGuidSearchTheSubtree)
{
    CCollectionData* a = NewTopic("a");
    CFileLinkData* deep = NewLink("deep");
    a->AppendChild(deep);
    root->AppendChild(a);
    const uint32_t stamp = deep->GetStamp();
    // The link sits two levels down, so a search of the root's direct children alone would miss
    // it.
    EXPECT_EQ(root->FindByStamp(stamp, false), deep);
    EXPECT_EQ(root->FindByStamp(stamp + 1000, false), nullptr);
    const GUID guid = deep->GetUuid();
    EXPECT_EQ(root->FindByGuid(guid), deep);
}

namespace {

// Takes the place of the confirmation dialog: keeps what it was asked for the test to read and
// returns a prepared answer.
class CConfirmHost : public ITopicDialogs
{
public:
    int AskGroupConfirm(const std::string& question, const std::string& children, const std::string& descendants,
                        uint32_t shownBoxes, uint32_t& checks) override
    {
        shown = shownBoxes;
        asked = question;
        childText = children;
        descendantText = descendants;
        // Differs from the options the tests pass in, so a changed value shows that the dialog's
        // checks came back to the caller.
        checks = 0x40;
        return answer;
    }
    std::string asked, childText, descendantText;
    uint32_t shown = 0;
    // As used below, 0 declines, 1 takes the children only and 2 takes all descendants.
    int answer = 2;
};

} // namespace

TEST_F(TopicChildrenTest, GroupConfirmationOffersWhatTheTreeHolds)
{
    CConfirmHost confirm;
    TopicsHost().dialogs.Install(&confirm);
    root->SetExpanded(true);
    for (const char* c : {"a", "b", "c"})
        root->AppendChild(NewLink(c));
    uint32_t options = 0x21;
    // Starts as true so that the false checked below must have been written by the call.
    bool all = true;
    EXPECT_EQ(root->ApplyToChildrenConfirmed(1, "Do it?", FEC_RECURSIVE | 0x80, options, nullptr, -1, -1, &all), 1);
    EXPECT_EQ(confirm.asked, "Do it?\nWarning: this operation cannot be undone!");
    EXPECT_EQ(confirm.childText, "&Children (3 subitems)");
    EXPECT_EQ(confirm.descendantText, "") << "no grandchildren: only the children are offered";
    EXPECT_EQ(confirm.shown, 0u) << "no box offered beside the walk's own choice";
    EXPECT_FALSE(all);
    EXPECT_EQ(options, 0x40u);

    CCollectionData* inner = NewTopic("inner");
    inner->AppendChild(NewLink("deep"));
    root->AppendChild(inner);
    EXPECT_EQ(root->ApplyToChildrenConfirmed(1, "Do it?", FEC_RECURSIVE, options, nullptr, -1, -1, &all), 1);
    // Counts every level: a, b, c, inner and deep make 5, where the children alone would be 4.
    EXPECT_EQ(confirm.descendantText, "&All descendants (5 subitems)");
    EXPECT_EQ(confirm.shown, uint32_t(FEC_RECURSIVE));
    EXPECT_EQ(root->ApplyToChildrenConfirmed(1, "Do it?", FEC_SELF_FIRST | FEC_CHILDREN, options), 1);
    EXPECT_EQ(confirm.shown, uint32_t(FEC_SELF_FIRST | FEC_CHILDREN));
    // The call just above passes no pointer for this flag, so it still holds what the recursive
    // call before it wrote: answer 2 on a tree that now has grandchildren.
    EXPECT_TRUE(all);
    confirm.answer = 0;
    EXPECT_EQ(root->ApplyToChildrenConfirmed(1, "Do it?", FEC_RECURSIVE, options), 0);
    TopicsHost().dialogs.Uninstall();
}

TEST_F(TopicChildrenTest, FolderChangeOnAnExpandedTopicAsksAndReachesTheChildren)
{
    CConfirmHost confirm;
    TopicsHost().dialogs.Install(&confirm);
    CCollectionData* inner = NewTopic("inner");
    CElementData* deep = NewLink("deep");
    inner->AppendChild(deep);
    CElementData* a = NewLink("a");
    root->AppendChild(a);
    root->AppendChild(inner);
    // The question depends on this: the same change on a collapsed topic, at the end of the test,
    // asks nothing.
    root->SetExpanded(true);

    confirm.answer = 0; // declined: nothing changes
    root->ToggleFolder("Work", 1);
    EXPECT_EQ(confirm.asked, "Add to folder \"Work\"");
    EXPECT_FALSE(root->IsInFolder("Work"));

    confirm.answer = 1; // the children only
    // With -1 the topic's own state decides. The root is not in the folder yet, so this adds; the
    // same call further down finds it there and removes.
    root->ToggleFolder("Work", -1);
    for (CElementData* e : {static_cast<CElementData*>(root), a, static_cast<CElementData*>(inner)})
        EXPECT_TRUE(e->IsInFolder("Work")) << e->GetCaption();
    EXPECT_FALSE(deep->IsInFolder("Work"));

    confirm.answer = 2; // all descendants
    // Emptied so that the next check cannot pass on the text of an earlier question.
    confirm.asked.clear();
    root->ToggleFolder("Work", -1);
    EXPECT_EQ(confirm.asked, "Remove from folder \"Work\"");
    EXPECT_FALSE(root->IsInFolder("Work"));
    EXPECT_FALSE(a->IsInFolder("Work"));

    // A collapsed topic changes alone, without a question.
    root->SetExpanded(false);
    confirm.asked.clear();
    root->ToggleFolder("Home", 1);
    EXPECT_EQ(confirm.asked, "");
    EXPECT_TRUE(root->IsInFolder("Home"));
    EXPECT_FALSE(a->IsInFolder("Home"));
    TopicsHost().dialogs.Uninstall();
}

// Views of items close while their topic removes them; they can tell (a decrypted note is
// encrypted again then instead of asking).
class CRemovalWatchingViewHost : public IElementViewHost
{
public:
    void DestroyView(CElementData* element) override
    {
        // Read at the moment of closing, since the flag is down again once the removal has
        // returned.
        removingWhileClosing.push_back(IsTopicRemovingChild());
        element->SetView(nullptr);
    }
    std::vector<bool> removingWhileClosing;
};

TEST_F(TopicChildrenTest, ARemovedItemsViewClosesWhileTheRemovalIsUnderWay)
{
    CRemovalWatchingViewHost views;
    // Install hands back the host it replaces, which is put back below before the local one goes
    // out of scope.
    IElementViewHost* previous = ElementsHost().views.Install(&views);
    CFileLinkData* kept = NewLink("kept");
    CFileLinkData* deleted = NewLink("deleted");
    root->AppendChild(kept);
    root->AppendChild(deleted);
    // Any non-null view stands for an open window here; the host never touches it.
    kept->SetView(reinterpret_cast<CElementView*>(kept));
    deleted->SetView(reinterpret_cast<CElementView*>(deleted));
    // One removal keeps the element and the other destroys it; both have to close the view while
    // the flag is up.
    root->RemoveChild(kept, false);
    root->RemoveChild(deleted, true);
    ElementsHost().views.Install(previous);
    EXPECT_EQ(views.removingWhileClosing, (std::vector<bool>{true, true}));
    EXPECT_FALSE(IsTopicRemovingChild());
    delete kept;
}

TEST_F(TopicChildrenTest, AChangedChildListStampsTheTopicByTheElementsClock)
{
    // A clock that stands still lets the modified time be compared with an exact number.
    struct CStillClock final : IElementSources {
        uint32_t CurrentSeconds() override { return 1700000000u; }
    } clock;
    ElementsHost().sources.Install(&clock);
    CCollectionData* topic = NewTopic("a");
    ASSERT_EQ(root->AppendChild(topic), INSERT_OK);
    topic->AppendChild(NewLink("x"));
    topic->MarkChildrenChanged(false);
    EXPECT_EQ(topic->GetModifiedTime().GetTime(), 1700000000);
    ElementsHost().sources.Uninstall();
}
