// Filter mode and the "show only" view filters over small trees.

#include "TopicFixture.h"

#include "elements/ElemTickler.h"
#include "elements/RegularExpression.h"
#include "elements/SearchKey.h"
#include "foundation/DateUtil.h"
#include "topics/TopicFilter.h"

namespace {

// Keeps the filter-mode flag where the tests can read or set it, and passes a request to leave on
// to the real function. The leading :: is needed there, as the plain name would call the member
// itself without end.
class CFilterHost : public CTestTopicHost
{
public:
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    void LeaveFilterMode(bool keepPosition) override { ::LeaveFilterMode(keepPosition); }
};

// Records what filter mode tells its views and answers for the selector's lines from top and
// visible, which a test sets beforehand. setTop shows the line a restored path asked for.
class CFilterTopicHost : public IFilterModeHost
{
public:
    void NotifyViewsOfFilterMode(int command) override { notices.push_back(command); }
    void ReleaseFilterLoadedFiles(CElementData* keep) override
    {
        ++releases;
        // The item whose files are to stay loaded: the current one when leaving keeps the
        // position, null when it does not.
        kept = keep;
    }

    int GetSelectorTopLine() override { return top; }
    int GetSelectorVisibleLines() override { return visible; }
    void SetSelectorTopLine(int line) override { setTop = line; }

    std::vector<int> notices;
    int top = -1, visible = 0, setTop = -1;
    int releases = 0;
    CElementData* kept = nullptr;
};

// SetAttributesRaw replaces the whole value, so the present bits are merged in first.
void SetAttr(CElementData* item, uint32_t bits) { item->SetAttributesRaw(item->GetAttributes() | bits); }
// Normal mode and filter mode each have their own expanded bit. These two read the stored bits
// whatever the mode, while IsExpandedInCurrentMode picks one by the mode.
bool Expanded(CCollectionData* t) { return t->GetDisplayState() & CCollectionData::DS_EXPANDED; }
bool ExpandedInFilter(CCollectionData* t) { return t->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER; }

class TopicFilterTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&filterHost);
        filterHost.root = root;
        // The host is a member of the fixture and ends with it, so the previous one is kept and
        // TearDown installs it again.
        previousFilterHost = TopicsHost().filterMode.Install(&topicHost);
        // Remembered positions outlive a test and would let EnterFilterMode return to an item of
        // an earlier tree; TearDown forgets them too.
        ForgetFilterPositions();
        // root: a (a1 (deep), a2), b, c; from the top line down
        a = NewTopic("a");
        a1 = NewTopic("a1");
        deep = NewLink("deep");
        a2 = NewLink("a2");
        b = NewTopic("b");
        c = NewLink("c");
        // Index 0 is the bottom line, so the children are appended from the bottom up: c, b, then
        // a on top. "First match" in the tests means first from the top.
        root->AppendChild(c);
        root->AppendChild(b);
        root->AppendChild(a);
        a->AppendChild(a2);
        a->AppendChild(a1);
        a1->AppendChild(deep);
        // Only root is expanded for normal mode. Tests below rely on a and a1 being collapsed
        // there.
        root->SetExpanded(true);
    }
    void TearDown() override
    {
        ForgetFilterPositions();
        TopicsHost().filterMode.Install(previousFilterHost);
        filterHost.root = nullptr;
        TopicTest::TearDown();
    }

    CFilterHost filterHost;
    CFilterTopicHost topicHost;
    IFilterModeHost* previousFilterHost = nullptr;
    CCollectionData *a = nullptr, *a1 = nullptr, *b = nullptr;
    CElementData *deep = nullptr, *a2 = nullptr, *c = nullptr;
};

// The first argument of EnterFilterMode forces a new entry: the second call, without it, sends no
// notice, the third sends one although the mode is already on. The second LeaveFilterMode finds
// the mode off, so there is one leave notice and one release.
TEST_F(TopicFilterTest, EnteringTwiceWithoutForceDoesNothingAndLeavingTellsTheViews)
{
    EnterFilterMode(false, false, true);
    EXPECT_TRUE(filterHost.filterMode);
    EXPECT_TRUE(root->IsFilterMarked());
    EnterFilterMode(false, false, true);
    EXPECT_EQ(topicHost.notices, (std::vector<int>{ID_VIEW_ENTER_FILTER_MODE}));

    EnterFilterMode(true, false, true);
    LeaveFilterMode(false);
    LeaveFilterMode(false);
    EXPECT_FALSE(filterHost.filterMode);
    EXPECT_EQ(topicHost.notices,
              (std::vector<int>{ID_VIEW_ENTER_FILTER_MODE, ID_VIEW_ENTER_FILTER_MODE, ID_VIEW_LEAVE_FILTER_MODE}));
    EXPECT_EQ(topicHost.releases, 1);
}

TEST_F(TopicFilterTest, AMatchDeepInTheTreeShowsItsPathExpandedOnlyInFilterMode)
{
    SetAttr(deep, Attr::Todo);
    b->SetDisplayState(0); // a new topic starts expanded for filter mode
    // The arguments after the command are: take only marked items, invert the test, and add to the
    // marks already there.
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);

    EXPECT_TRUE(deep->IsFilterMarked());
    EXPECT_TRUE(a1->IsFilterMarked() && a->IsFilterMarked() && root->IsFilterMarked());
    EXPECT_FALSE(a2->IsFilterMarked() || b->IsFilterMarked() || c->IsFilterMarked());
    // The filter opens the path in the filter-mode bits alone, so the normal view stays collapsed
    // as the user left it.
    EXPECT_TRUE(ExpandedInFilter(a) && ExpandedInFilter(a1) && ExpandedInFilter(root));
    EXPECT_FALSE(Expanded(a) || Expanded(a1));
    // The topics on the path are shown, they did not match themselves.
    EXPECT_FALSE(a->GetLayoutFlags() & LayoutFlag::LastFilterResult);
    EXPECT_TRUE(deep->GetLayoutFlags() & LayoutFlag::LastFilterResult);

    EnterFilterMode(true, true, true);
    EXPECT_EQ(CElementData::CurrentElement, deep);
    EXPECT_TRUE(a->IsExpandedInCurrentMode());
    EXPECT_FALSE(b->IsExpandedInCurrentMode());
    // Expanding in filter mode changes only the filter-mode flag.
    b->SetExpanded(true);
    EXPECT_TRUE(ExpandedInFilter(b));
    EXPECT_FALSE(Expanded(b));
    LeaveFilterMode(true);
    // Back in normal mode the normal bits count again, and neither a nor b was ever expanded
    // there.
    EXPECT_FALSE(a->IsExpandedInCurrentMode());
    EXPECT_FALSE(b->IsExpandedInCurrentMode());
}

TEST_F(TopicFilterTest, AReadOnlyOrTemplateTopicStandsForItsWholeSubtree)
{
    for (int command : {ID_VIEW_READ_ONLY, ID_VIEW_TEMPLATES, ID_VIEW_TODO}) {
        SCOPED_TRACE(command);
        // Marks of the round before would otherwise satisfy the checks of this one.
        ClearFilterMarks(root);
        // Set beforehand so that the check for a collapsed topic shows the filter cleared the bit,
        // not that it was never set.
        a->SetDisplayState(a->GetDisplayState() | CCollectionData::DS_EXPANDED_FILTER);
        const uint32_t bits = command == ID_VIEW_READ_ONLY ? Attr::ReadOnly
                              : command == ID_VIEW_TEMPLATES ? Attr::Template
                                                             : Attr::Todo;
        a->SetAttributesRaw(bits);
        ApplyViewFilter(root, command, false, false, false);
        EXPECT_TRUE(a->IsFilterMarked() && a1->IsFilterMarked() && deep->IsFilterMarked() && a2->IsFilterMarked());
        EXPECT_FALSE(ExpandedInFilter(a)); // shown collapsed
        EXPECT_FALSE(b->IsFilterMarked() || c->IsFilterMarked());
        a->SetAttributesRaw(0);
    }
}

// With the last argument true the marks of earlier filters stay: deep from the first call is still
// marked after the second, which matches c.
TEST_F(TopicFilterTest, LaterFiltersAddToTheMarksWithoutTakingPathTopicsAsMatches)
{
    SetAttr(deep, Attr::Todo);
    SetAttr(c, Attr::Bookmark);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    ApplyViewFilter(root, ID_VIEW_BOOKMARKS, false, false, true);
    EXPECT_TRUE(deep->IsFilterMarked() && c->IsFilterMarked());
    // a is marked only as the path to deep: a template filter after it does not take its subtree.
    ApplyViewFilter(root, ID_VIEW_TEMPLATES, false, false, true);
    EXPECT_FALSE(a2->IsFilterMarked());
    EXPECT_FALSE(b->IsFilterMarked());
}

TEST_F(TopicFilterTest, InvertAndOnlyMarkedNarrowWhatIsShown)
{
    SetAttr(c, Attr::Todo);
    EXPECT_FALSE(ApplyViewFilter(c, ID_VIEW_TODO, false, true, false));
    EXPECT_FALSE(c->IsFilterMarked());
    EXPECT_TRUE(ApplyViewFilter(a2, ID_VIEW_TODO, false, true, false));

    // Only marked items take part: an unmarked match stays out.
    SetAttr(a2, Attr::CheckmarkShown);
    a2->SetFilterMark(false);
    EXPECT_FALSE(ApplyViewFilter(a2, ID_VIEW_CHECKMARKS, true, false, false));
    EXPECT_FALSE(a2->IsFilterMarked());
}

// Each round makes a fresh pair of links: item must match only once its property is set, and plain
// must never match, so a test that is true for everything would fail.
TEST_F(TopicFilterTest, EachCommandTestsItsOwnProperty)
{
    struct Case {
        int command;
        void (*make)(CElementData*);
    };
    const Case cases[] = {
        {ID_VIEW_TODO, [](CElementData* e) { SetAttr(e, Attr::Todo); }},
        {ID_VIEW_UNREAD_EMAIL, [](CElementData* e) { SetAttr(e, Attr::Todo | Attr::Bit29); }},
        {ID_VIEW_CHECKMARKS, [](CElementData* e) { SetAttr(e, Attr::CheckmarkShown); }},
        {ID_VIEW_BOOKMARKS, [](CElementData* e) { SetAttr(e, Attr::Bookmark); }},
        {ID_VIEW_SEARCH_BARRIERS, [](CElementData* e) { SetAttr(e, Attr::SearchBarrier); }},
        {ID_VIEW_TEMPLATES, [](CElementData* e) { SetAttr(e, Attr::Template); }},
        {ID_VIEW_READ_ONLY, [](CElementData* e) { SetAttr(e, Attr::ReadOnly); }},
        {ID_VIEW_PINUPS, [](CElementData* e) { e->SetLayoutFlagsRaw(e->GetLayoutFlags() | LayoutFlag::PinnedUp); }},
        {ID_VIEW_DELETE_LOCKED, [](CElementData* e) { e->AddDeleteLockCount(1); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        auto* item = NewLink("item");
        auto* plain = NewLink("plain");
        b->AppendChild(item);
        b->AppendChild(plain);
        EXPECT_FALSE(MatchesViewFilter(item, test.command));
        test.make(item);
        EXPECT_TRUE(MatchesViewFilter(item, test.command));
        EXPECT_FALSE(MatchesViewFilter(plain, test.command));
        // Takes the count back to 0 before the item is removed: -1 after the delete-lock case, no
        // change after the others.
        item->AddDeleteLockCount(-item->GetDeleteLockCount());
        b->RemoveChild(item, true);
        b->RemoveChild(plain, true);
    }
    // A Todo mark alone is no unread e-mail; kinds go by their type code.
    SetAttr(c, Attr::Todo);
    EXPECT_FALSE(MatchesViewFilter(c, ID_VIEW_UNREAD_EMAIL));
    EXPECT_TRUE(MatchesViewFilter(c, ID_VIEW_FILE_LINKS));
    EXPECT_FALSE(MatchesViewFilter(b, ID_VIEW_FILE_LINKS));
    // A command that is no view filter matches nothing.
    EXPECT_FALSE(MatchesViewFilter(c, 4711));
}

// Leaving with true keeps c current and names it to the host; a plain entry then returns to c.
// Leaving with false falls back to root and names no item.
TEST_F(TopicFilterTest, LeavingKeepsTheCurrentItemOnlyWhenAskedAndEnteringReturnsThere)
{
    SetAttr(deep, Attr::Todo);
    SetAttr(c, Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    EnterFilterMode(true, true, true);
    c->MakeCurrent(false, false, 0);

    LeaveFilterMode(true);
    EXPECT_EQ(CElementData::CurrentElement, c);
    EXPECT_EQ(topicHost.kept, c);

    EnterFilterMode(false, false, true);
    EXPECT_EQ(CElementData::CurrentElement, c);
    LeaveFilterMode(false);
    EXPECT_EQ(CElementData::CurrentElement, root);
    EXPECT_EQ(topicHost.kept, nullptr);

    // A new view filter forgets that place and starts at its first match from the top.
    EnterFilterMode(true, true, true);
    EXPECT_EQ(CElementData::CurrentElement, deep);
}

// The current path is root > a > a1 > deep. With a1 unmarked it can be followed only as far as a,
// and the first shown item below a is a2.
TEST_F(TopicFilterTest, TheFirstItemFollowsTheCurrentPathAsFarAsItIsShown)
{
    SetAttr(deep, Attr::Todo);
    SetAttr(a2, Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    a1->SetFilterMark(false); // the path to deep is cut below a
    deep->MakeCurrent(false, false, 0);
    // Sets the flag directly instead of calling EnterFilterMode, so that only
    // SelectFirstFilteredItem can move the current item.
    filterHost.filterMode = true;
    EXPECT_EQ(SelectFirstFilteredItem(), a2);
    EXPECT_EQ(CElementData::CurrentElement, a2);
}

TEST_F(TopicFilterTest, ClearFilterAndLeaveUnmarksTheWholeTree)
{
    SetAttr(deep, Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    EnterFilterMode(true, true, true);
    ClearFilterAndLeave();
    EXPECT_FALSE(filterHost.filterMode);
    for (CElementData* e : {static_cast<CElementData*>(root), static_cast<CElementData*>(a), static_cast<CElementData*>(a1), deep})
        EXPECT_FALSE(e->IsFilterMarked()) << e->GetCaption();
}

// Capture answers true only when it stored a new place, Restore only when it found one.
TEST_F(TopicFilterTest, APathHoldsTheCurrentPlaceWithTheSelectorLinesAndFindsItAgain)
{
    using Path = CElementData::CGuidPath;
    topicHost.top = 7;
    topicHost.visible = 20;
    Path path;
    CElementData::CurrentElement = nullptr;
    EXPECT_FALSE(path.Capture());
    deep->MakeCurrent(false, false, 0);
    ASSERT_TRUE(path.Capture());
    // The path runs from the item upward and leaves root out.
    EXPECT_EQ(path.guids, (std::vector<GUID>{deep->GetGuidRaw(), a1->GetGuidRaw(), a->GetGuidRaw()}));
    EXPECT_EQ(path.topLine, 7);
    // Top line plus visible lines: 7 + 20 = 27, and 8 + 20 = 28 after the scroll below. A changed
    // top line alone makes it a new place.
    EXPECT_EQ(path.bottomLine, 27);
    EXPECT_FALSE(path.Capture()); // the same place
    topicHost.top = 8;
    EXPECT_TRUE(path.Capture());
    EXPECT_EQ(path.bottomLine, 28);

    c->MakeCurrent(false, false, 0);
    ASSERT_TRUE(path.Restore());
    EXPECT_EQ(CElementData::CurrentElement, deep);
    EXPECT_EQ(topicHost.setTop, 8);

    // In filter mode the walk stops at an item not shown and takes the nearest shown one.
    SetAttr(a2, Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    ASSERT_FALSE(a1->IsFilterMarked());
    root->SetFilterMark(true);
    filterHost.filterMode = true;
    a2->MakeCurrent(false, false, 0);
    // The path still leads to deep, but a1 is not marked by this filter, so the walk down from
    // root ends at a.
    ASSERT_TRUE(path.Restore());
    EXPECT_EQ(CElementData::CurrentElement, a);
    EXPECT_TRUE(filterHost.filterMode);
    filterHost.filterMode = false;

    // A line in a collapsed grid stands for its topic.
    b->SetTopicFlag(CCollectionData::TF_GRID, true);
    b->SetExpanded(false);
    CElementData* cell = NewLink("cell");
    b->AppendChild(cell);
    cell->MakeCurrent(false, false, 0);
    ASSERT_TRUE(path.Capture());
    // The cell itself is not in the path; it begins with the grid topic b.
    EXPECT_EQ(path.guids, std::vector<GUID>{b->GetGuidRaw()});

    // Nothing to find: an empty path, a path whose first item is gone.
    c->MakeCurrent(false, false, 0);
    EXPECT_FALSE(Path{}.Restore());
    // The captured path holds only b, so deleting b leaves nothing to find. c was made current
    // first, so the current item is not deleted with b, and the failed Restore must leave it
    // current.
    root->RemoveChild(b, true);
    EXPECT_FALSE(path.Restore());
    EXPECT_EQ(CElementData::CurrentElement, c);
}

} // namespace

// The tickler search of the start-up and of the command: the due items become the filter and the
// search key is the marker written twice; nothing due leaves filter mode off.
TEST_F(TopicFilterTest, DueTextTicklersBecomeTheFilterWithTheMarkerAsKey)
{
    // Date settings and tickler options are global. Both are copied here, not referenced, and
    // written back at the end.
    const DateTimeSettings dates = *GetDateTimeSettings();
    SetDateTimeSettings(BuildDateTimeSettings("dd.mm.yyyy", "", 1, ".", true, true, "AM", "PM", ":"));
    const CTicklerOptions ticklers = GetTicklerOptions();
    GetTicklerOptions().textMarker = '#';
    g_findKey.SetKey("other");
    deep->SetCaption("deep ## 01.02.2026");

    // The caption's date is 1 February 2026 in the format set above. One day earlier it is not yet
    // due, on the day itself it is.
    EXPECT_FALSE(FilterDueTextTicklers(root, CCalDate(31, 1, 2026)));
    EXPECT_FALSE(filterHost.filterMode);
    EXPECT_FALSE(IsTicklerFilterShown());
    EXPECT_EQ(g_findKey.GetKey(), "other") << "nothing found leaves the key alone";

    EXPECT_TRUE(FilterDueTextTicklers(root, CCalDate(1, 2, 2026)));
    EXPECT_TRUE(filterHost.filterMode);
    EXPECT_TRUE(deep->IsFilterMarked());
    EXPECT_FALSE(c->IsFilterMarked());
    EXPECT_EQ(g_findKey.GetKey(), "##");
    EXPECT_EQ(g_viewSearchFlags, 0x6008u);
    EXPECT_TRUE(IsTicklerFilterShown());

    // The tickler filter counts as shown only while filter mode is on and the key is still the
    // doubled marker; changing either one ends it.
    g_findKey.SetKey("changed since");
    EXPECT_FALSE(IsTicklerFilterShown());
    g_findKey.SetKey("##");
    LeaveFilterMode(false);
    EXPECT_FALSE(IsTicklerFilterShown()) << "the filter was left";

    // The search key is global too and must not reach the next test.
    g_findKey.SetKey("");
    GetTicklerOptions() = ticklers;
    SetDateTimeSettings(dates);
}
