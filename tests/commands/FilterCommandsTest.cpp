// The search filter's switches and the view-by-type commands, with the selector's lines rebuilt
// as the idle update rebuilds them.

#include "CommandFixture.h"

#include "commands/FilterCommands.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "topics/TopicFilter.h"

namespace {

// Records the mode flag for the tests and passes the request to leave the filter on to the
// program's own function. The leading :: is needed: without it the method would call itself.
class CFilterModeHost : public CTestTopicHost
{
public:
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    void LeaveFilterMode(bool keepPosition) override { ::LeaveFilterMode(keepPosition); }
};

// Stands for the Shift key. It is a global, so SetUp resets it to keep a test from starting with
// the key held.
bool g_shift = false;

class CShiftKey : public ICommandWindow
{
public:
    bool IsShiftHeld() override { return g_shift; }
};

class FilterCommandsTest : public TreeCommandTest
{
protected:
    void SetUp() override
    {
        TreeCommandTest::SetUp();
        // Done after the base SetUp, which provides root; the host has to be given that root by
        // hand.
        InstallElementHosts(&modeHost);
        modeHost.root = root;
        m_previousWindow = CommandsHost().window.Install(&m_shiftKey);
        g_shift = false;
        // The remembered positions live outside the fixture, so they are dropped before and after
        // a test to keep one test's places out of the next.
        ForgetFilterPositions();
        // Lines: A, T (with t1, t2), B
        Build("A T+(t1 t2) B");
    }
    void TearDown() override
    {
        ForgetFilterPositions();
        CommandsHost().window.Install(m_previousWindow);
        modeHost.root = nullptr;
        TreeCommandTest::TearDown();
    }

    // Runs the command and then rebuilds the selector's lines if the command asked for it, as no
    // idle update comes in a test. Code that calls the filter functions directly has to rebuild by
    // itself.
    void Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        ASSERT_NE(entry, nullptr) << command;
        ASSERT_TRUE(RunMainCommand(*entry)) << command;
        if (lines.IsRebuildPending())
            lines.Rebuild(root);
    }
    CItemCommandState State(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        return entry ? UpdateMainCommand(*entry) : CItemCommandState{};
    }
    // The captions of the selector's lines below the root, top line first.
    std::string Shown()
    {
        std::string out;
        for (int i = 1; i < list.GetLineCount(); ++i)
            out += (out.empty() ? "" : " ") + list.GetLineElement(i)->GetCaption();
        return out;
    }
    static void SetAttr(CElementData* item, uint32_t bits) { item->SetAttributesRaw(item->GetAttributes() | bits); }

    CFilterModeHost modeHost;
    CShiftKey m_shiftKey;
    ICommandWindow* m_previousWindow = nullptr;
};

TEST_F(FilterCommandsTest, AViewByTypeShowsOnlyTheMatchesAndTheirTopics)
{
    // t2 is the one match. T shows because it holds t2, while t1 and the top items A and B drop
    // out; the current item becomes the match and not its topic.
    SetAttr(Find("t2"), Attr::Todo);
    Run(ID_VIEW_TODO);
    EXPECT_TRUE(modeHost.filterMode);
    EXPECT_EQ(Shown(), "T t2");
    EXPECT_EQ(Current(), "t2");
    // The normal display is untouched underneath.
    Run(ID_TOGGLE_FILTER);
    EXPECT_EQ(Shown(), "A T t1 t2 B");
}

// The toolbar pictures the commands ask for, in order.
class CPictureHost : public IAppServicesHost
{
public:
    void SetToolbarButtonImage(std::uint32_t command, int image) override { pictures.emplace_back(command, image); }
    std::vector<std::pair<std::uint32_t, int>> pictures;
};

TEST_F(FilterCommandsTest, F4TwiceReturnsToTheWholeTreeAndTheMenuTextFollows)
{
    CPictureHost pictures;
    IAppServicesHost* previous = FoundationHost().appServices.Install(&pictures);
    EXPECT_EQ(State(ID_TOGGLE_FILTER).text, "V&iew Filtered Items\tF4");
    EXPECT_FALSE(State(ID_TOGGLE_FILTER).checked);
    EXPECT_FALSE(State(ID_FILTER_OFF_STAY).enabled);
    EXPECT_FALSE(State(ID_FILTER_OFF_KEEP_CURRENT).enabled);

    SetAttr(Find("A"), Attr::Bookmark);
    // The filter is entered by a direct call, not through Run, so the lines are rebuilt by hand on
    // the next line.
    ViewItemsByType({ID_VIEW_BOOKMARKS});
    lines.Rebuild(root);
    // The first toggle leaves the filter and the second goes back in with the same marks, so A
    // alone shows again without a new search.
    Run(ID_TOGGLE_FILTER);
    EXPECT_EQ(Shown(), "A T t1 t2 B");
    Run(ID_TOGGLE_FILTER);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(State(ID_TOGGLE_FILTER).text, "V&iew All Items\tF4");
    EXPECT_TRUE(State(ID_TOGGLE_FILTER).checked);
    EXPECT_TRUE(State(ID_FILTER_ON).checked);
    EXPECT_TRUE(State(ID_FILTER_OFF_STAY).enabled);

    // The button's picture changes once per change of the mode.
    ASSERT_FALSE(pictures.pictures.empty());
    EXPECT_EQ(pictures.pictures.back(), std::make_pair(std::uint32_t(ID_TOGGLE_FILTER), kFilterOnPicture));
    // Asking for the state again in the same mode must send no picture; the toggle further down
    // then adds exactly one, the off picture.
    const std::size_t seen = pictures.pictures.size();
    State(ID_TOGGLE_FILTER);
    EXPECT_EQ(pictures.pictures.size(), seen);
    Run(ID_TOGGLE_FILTER);
    State(ID_TOGGLE_FILTER);
    ASSERT_EQ(pictures.pictures.size(), seen + 1);
    EXPECT_EQ(pictures.pictures.back(), std::make_pair(std::uint32_t(ID_TOGGLE_FILTER), kFilterOffPicture));
    FoundationHost().appServices.Install(previous);
}

TEST_F(FilterCommandsTest, LeavingKeepsTheCurrentItemWithShiftOrCommand725Only)
{
    SetAttr(Find("t1"), Attr::Todo);
    SetAttr(Find("B"), Attr::Todo);
    struct Case {
        int command;
        bool shift;
        const char* current;
    };
    // Columns: the command, whether Shift is held, and the item that must be current afterwards. B
    // stays current with Shift or with the keep command; otherwise the root takes over.
    const Case cases[] = {
        {ID_TOGGLE_FILTER, true, "B"},
        {ID_TOGGLE_FILTER, false, "Overview"},
        {ID_FILTER_OFF_KEEP_CURRENT, false, "B"},
        {ID_FILTER_OFF_STAY, false, "Overview"},
    };
    // The root gets a caption of its own so that Current() can tell it from the other items.
    root->SetCaption("Overview");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        // Each case has to enter the filter again, because the case before it left it.
        Run(ID_VIEW_TODO);
        MakeCurrent("B");
        g_shift = test.shift;
        Run(test.command);
        g_shift = false;
        EXPECT_FALSE(modeHost.filterMode);
        EXPECT_EQ(Current(), test.current);
        EXPECT_EQ(Shown(), "A T t1 t2 B");
    }
}

TEST_F(FilterCommandsTest, FilterOffKeepingTheCurrentItemWaitsForASingleSelection)
{
    SetAttr(Find("A"), Attr::Todo);
    SetAttr(Find("B"), Attr::Todo);
    Run(ID_VIEW_TODO);
    EXPECT_TRUE(State(ID_FILTER_OFF_KEEP_CURRENT).enabled);
    // Several selected lines rule out keeping one current item, but leaving the filter without
    // that promise stays possible.
    commandSelector.selector.selected = {Find("A"), Find("B")};
    EXPECT_FALSE(State(ID_FILTER_OFF_KEEP_CURRENT).enabled);
    EXPECT_TRUE(State(ID_FILTER_OFF_STAY).enabled);
}

TEST_F(FilterCommandsTest, SeveralKindsTogetherShowTheirUnionAndNoneShowsNothing)
{
    SetAttr(Find("t1"), Attr::Todo);
    SetAttr(Find("B"), Attr::CheckmarkShown);
    // t1 matches as a to-do and B by its check mark; T comes along as t1's topic. A and t2 match
    // neither kind.
    ViewItemsByType({ID_VIEW_TODO, ID_VIEW_CHECKMARKS});
    lines.Rebuild(root);
    EXPECT_EQ(Shown(), "T t1 B");

    // An empty list of kinds still switches the filter on: nothing matches, so the root's line is
    // the one that remains.
    ViewItemsByType({});
    lines.Rebuild(root);
    EXPECT_TRUE(modeHost.filterMode);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(list.GetLineCount(), 1);
}

TEST_F(FilterCommandsTest, OpeningTheRootOfAnEmptyFilterSaysSoAndKeepsItOpen)
{
    // No item has the to-do mark, so the filter is empty and the root has nothing to open.
    ViewItemsByType({ID_VIEW_TODO});
    lines.Rebuild(root);
    EXPECT_TRUE(lines.OpenTopic(root));
    ASSERT_EQ(asked.size(), 1u);
    // Searching backwards from position 0 can match at the start of the text alone, so this checks
    // how the message begins.
    EXPECT_EQ(asked[0].rfind("The Search Filter is empty.", 0), 0u);
    EXPECT_TRUE(root->IsExpandedInCurrentMode());

    // With the filter off the root's line opens and closes as any topic's.
    Run(ID_TOGGLE_FILTER);
    // The root was open, so this call closes it. That is why no lines show, and the message count
    // stays at 1.
    EXPECT_FALSE(lines.OpenTopic(root));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Shown(), "");
}

TEST_F(FilterCommandsTest, EnteringDropsTheUnmarkedItemsFromTheSelection)
{
    CTestCommandSelector& selection = commandSelector.selector;
    SetAttr(Find("A"), Attr::Todo);
    ApplyViewFilter(root, ID_VIEW_TODO, false, false, false);
    // The selection is made before the toggle, so it is the toggle that must drop t1 and B; A
    // alone carries the mark.
    selection.selected = {Find("A"), Find("t1"), Find("B")};
    Run(ID_TOGGLE_FILTER);
    EXPECT_EQ(selection.selected, (std::vector<CElementData*>{Find("A")}));
}

} // namespace
