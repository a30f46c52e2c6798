// The smart-folders pane without a display: tab outlines, wrapping, hit tests and the drop
// marker with fixed metrics, the band size, the light brush, tab drags over the real folder
// list, and the item operations behind Space, Go Next and Add Filtered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/ColorUtil.h"
#include "foundation/Threads.h"
#include "selector/FolderTabs.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// Dialog base unit 16: H = 20, T = 4, B = 21, M = 12; a 13-pixel font stands on y = 5.
constexpr int kBaseUnit = 16;
// The text height: centred above B, it puts the first row's text at y = 5 and, 20 pixels lower,
// the second row's at 25.
constexpr int kFont = 13;

// Only the first tab.points entries of the array belong to the outline: four for a plain tab, five
// for one tucked behind its neighbour.
std::vector<CPoint> Outline(const CFolderTab& tab) { return std::vector<CPoint>(tab.outline, tab.outline + tab.points); }

std::vector<CFolderTabInput> Tabs(std::initializer_list<int> widths, int highlighted = -1)
{
    std::vector<CFolderTabInput> tabs;
    // The size is read before the push, so it is the index of the tab being added. The default -1
    // matches no index and highlights nothing.
    for (int w : widths) tabs.push_back(CFolderTabInput{w, int(tabs.size()) == highlighted});
    return tabs;
}

TEST(FolderTabLayout, TabsOverlapByTheirSlantsAndTuckBehindAHighlightedTab)
{
    struct Case
    {
        const char* name;
        int highlighted;
        std::vector<CPoint> second;
    };
    // Each slant is 8 wide and a tab starts where its predecessor's top edge ends, so the second
    // tab begins at 8 + 30 = 38. After a highlighted tab its left side starts half-way up the
    // slant, at (42, 12), and a fifth point closes the shape at (46, 21).
    const Case cases[] = {
        {"plain", -1, {{38, 21}, {46, 4}, {86, 4}, {94, 21}}},
        {"after a highlighted tab", 0, {{42, 12}, {46, 4}, {86, 4}, {94, 21}, {46, 21}}},
        {"both highlighted", 1, {{38, 21}, {46, 4}, {86, 4}, {94, 21}}},
    };
    for (const Case& c : cases) {
        std::vector<CFolderTabInput> tabs = Tabs({30, 40}, c.highlighted);
        // Tabs can highlight only one tab. With both highlighted the second keeps its full
        // outline, so tucking depends on the second tab not being highlighted itself.
        if (c.highlighted == 1) tabs[0].highlighted = true;
        const CFolderTabLayout layout = LayoutFolderTabs(CRect(0, 0, 300, 20), kBaseUnit, kFont, tabs);
        ASSERT_EQ(layout.tabs.size(), 2u) << c.name;
        EXPECT_EQ(Outline(layout.tabs[0]), (std::vector<CPoint>{{0, 21}, {8, 4}, {38, 4}, {46, 21}})) << c.name;
        EXPECT_EQ(Outline(layout.tabs[1]), c.second) << c.name;
        // A right edge lies half a slant inside the tab's lower right corner: 46 - 4 = 42 and 94 -
        // 4 = 90.
        EXPECT_EQ(layout.rightEdges, (std::vector<int>{42, 90})) << c.name;
        EXPECT_EQ(layout.tabs[1].textX, 46) << c.name;
        EXPECT_EQ(layout.tabs[1].textY, 5) << c.name;
        EXPECT_EQ(layout.rows, 1) << c.name;
    }
}

TEST(FolderTabLayout, RowsWrapAtTheRightEdge)
{
    struct Case
    {
        int right;
        std::vector<int> widths;
        int rows;
        std::vector<int> rowOfTab;
    };
    // A tab needs its text width plus two slants. In the last case the tabs would span 0 to 26, 18
    // to 44 and 36 to 62, so with the edge at 60 the third wraps and starts again at 0. The first
    // tab of a row is exempt, which is why a 100-pixel tab in a 50-pixel pane opens no empty row.
    const Case cases[] = {
        {94, {30, 40}, 1, {0, 0}},         // the second tab ends exactly at the edge
        {93, {30, 40}, 2, {0, 1}},
        {50, {100}, 1, {0}},               // a single tab wider than the pane stays in its row
        {50, {100, 10, 100}, 3, {0, 1, 2}},
        {60, {10, 10, 10, 10}, 2, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<CFolderTabInput> tabs;
        for (int w : c.widths) tabs.push_back(CFolderTabInput{w, false});
        const CFolderTabLayout layout = LayoutFolderTabs(CRect(0, 0, c.right, 20), kBaseUnit, kFont, tabs);
        EXPECT_EQ(layout.rows, c.rows) << c.right;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            EXPECT_EQ(layout.tabs[i].row, c.rowOfTab[i]) << c.right << " tab " << i;
            // Every row lies H lower than the one before it.
            EXPECT_EQ(layout.tabs[i].bottom, 21 + 20 * c.rowOfTab[i]) << c.right << " tab " << i;
        }
    }
    // A wrapped tab starts again at the left edge, its text line one row lower.
    const CFolderTabLayout wrapped = LayoutFolderTabs(CRect(0, 0, 93, 20), kBaseUnit, kFont, Tabs({30, 40}));
    // This is the outline of a first tab, moved down by 20. No overlap with the tab of the row
    // above is kept.
    EXPECT_EQ(Outline(wrapped.tabs[1]), (std::vector<CPoint>{{0, 41}, {8, 24}, {48, 24}, {56, 41}}));
    EXPECT_EQ(wrapped.tabs[1].textY, 25);
    EXPECT_EQ(wrapped.rightEdges[1], 52);
}

TEST(FolderTabLayout, HitTestsFollowTheOutlinesInFolderOrder)
{
    // At 93 pixels the second and third tabs share the lower row: the second spans 0 to 56 at its
    // base, the third 48 to 74.
    const CFolderTabLayout layout = LayoutFolderTabs(CRect(0, 0, 93, 20), kBaseUnit, kFont, Tabs({30, 40, 10}));
    struct Case
    {
        CPoint point;
        int tab;
    };
    const Case cases[] = {
        {{20, 10}, 0},  {{8, 4}, 0},   {{2, 5}, -1},   // beside the slanted left side
        {{40, 18}, 0},  {{45, 8}, -1},  // right of the first tab's slanted side
        {{20, 30}, 1},  // the second row
        {{60, 30}, 2},  {{20, 45}, -1}, {{200, 10}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderTabAt(layout, c.point), c.tab) << c.point.x << "," << c.point.y;
    // An empty folder list gives a layout without tabs, for which the hit test must still answer
    // -1.
    EXPECT_EQ(FolderTabAt(LayoutFolderTabs(CRect(0, 0, 93, 20), kBaseUnit, kFont, {}), CPoint(5, 5)), -1);
    // Where the first tab overlaps the second, the first wins; above the overlap the second.
    const CFolderTabLayout wide = LayoutFolderTabs(CRect(0, 0, 300, 20), kBaseUnit, kFont, Tabs({30, 40}));
    // At y = 18 the first tab reaches to about 44 and the second begins at about 39, so x = 42
    // lies in both. At y = 8 the first ends near 40 and the second begins near 44, so x = 45 can
    // only be the second.
    EXPECT_EQ(FolderTabAt(wide, CPoint(42, 18)), 0);
    EXPECT_EQ(FolderTabAt(wide, CPoint(45, 8)), 1);
}

TEST(FolderTabLayout, TheDropMarkerStandsAtTheGap)
{
    struct Case
    {
        int drop;
        bool marker;
        int x;
    };
    // u + 4 from v - M/2 down... up to v - M: the tab's left corner, or the last tab's upper right.
    const Case cases[] = {{-1, false, 0}, {0, true, 4}, {1, true, 42}, {2, true, 90}, {3, false, 0}};
    for (const Case& c : cases) {
        const CFolderTabLayout layout = LayoutFolderTabs(CRect(0, 0, 300, 20), kBaseUnit, kFont, Tabs({30, 40}), c.drop);
        EXPECT_EQ(layout.marker, c.marker) << c.drop;
        if (!c.marker) continue;
        // The position is checked only when a marker is expected; otherwise its coordinates carry
        // no meaning.
        EXPECT_EQ(layout.markerX, c.x) << c.drop;
        EXPECT_EQ(layout.markerTop, 21 - 12) << c.drop;
        EXPECT_EQ(layout.markerBottom, 21 - 6) << c.drop;
    }
}

TEST(FolderTabLayout, TheBandIsAsWideAsTheNamesAndAsHighAsTheRows)
{
    // Without folders the width is that of one tab with 60 pixels of text: 60 + 2 * 8 = 76. With
    // names that 60 plays no part: 30 + 40 + 3 * 8 = 94, since neighbours share a slant.
    EXPECT_EQ(FolderIdealWidth({}, 60, 500), 76);
    EXPECT_EQ(FolderIdealWidth({30, 40}, 60, 500), 94);
    // The last argument caps the width, and 0 means no cap.
    EXPECT_EQ(FolderIdealWidth({30, 40}, 60, 50), 50);
    EXPECT_EQ(FolderIdealWidth({30, 40}, 60, 0), 94);  // no rebar yet
    // An empty rectangle has no width to wrap at, so the names count as one row of 20. At 93 the
    // second tab wraps and the band takes two rows.
    EXPECT_EQ(FolderBandHeight(CRect(), kBaseUnit, kFont, Tabs({30, 40})), 20);
    EXPECT_EQ(FolderBandHeight(CRect(0, 0, 300, 20), kBaseUnit, kFont, Tabs({30, 40})), 20);
    EXPECT_EQ(FolderBandHeight(CRect(0, 0, 93, 20), kBaseUnit, kFont, Tabs({30, 40})), 40);
    EXPECT_EQ(FolderRowHeight(13), 16);
}

TEST(FolderTabLayout, TheLightBrushRaisesTheLightness)
{
    struct Case
    {
        COLORREF active;
        int lightness;
    };
    // Results are never darker than 90. A colour already lighter than that moves half-way to
    // white: 97 gives 98 when the half is dropped, and white stays white.
    const Case cases[] = {
        {RGB(0, 0, 255), 90},     // 50 becomes 90
        {RGB(0, 0, 0), 90},       // black too
        {RGB(240, 240, 255), 98}, // 97 goes half-way to 100
        {RGB(255, 255, 255), 100},
    };
    for (const Case& c : cases) {
        HSLColor before, after;
        ColorToHsl(c.active, before);
        ColorToHsl(FolderLightColor(c.active), after);
        // The tolerance allows for rounding when the colour passes through 8-bit channels.
        EXPECT_NEAR(after.lightness, c.lightness, 1) << std::hex << c.active;
        // Black and white have no saturation and thus no meaningful hue to compare.
        if (before.saturation > 0) {
            EXPECT_NEAR(after.hue, before.hue, 2) << std::hex << c.active;
        }
    }
    EXPECT_EQ(FolderLightColor(RGB(0, 0, 255)), RGB(204, 204, 255));
}

TEST(FolderTabLayout, DeletingTheCurrentTab)
{
    struct Case
    {
        int current, deleted, count, after;
    };
    // Count is the number of folders before the deletion. When the first of three goes while
    // current, index 0 stays current and now names the next folder; when the only one goes, -1
    // says none is current.
    const Case cases[] = {
        {2, 2, 3, 1},  // the last tab while current: the one before it
        {1, 0, 3, 0},  // a tab before the current one: the same folder stays current
        {1, 2, 3, 1},  {0, 0, 3, 0}, {0, 0, 1, -1}, {-1, 0, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrentAfterFolderDelete(c.current, c.deleted, c.count), c.after)
            << c.current << " " << c.deleted << " " << c.count;
}

// ---- Over the folder list and a tree ----------------------------------------------------------

class CPaneTestHost : public IElementHost, public ISmartFolderHost
{
public:
    bool IsFilterModeOn() override { return false; }
    CTestRootFile root;
};

class FolderPaneModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&host);
        // Install returns the host that was there before, and TearDown puts it back so that later
        // tests find it unchanged.
        m_previous = SelectorHost().smartFolders.Install(&host);
        SetThreadContext(&m_context);
        root = new CCollectionData;
        host.root = root;
    }
    void TearDown() override
    {
        // Folders and undo lists are emptied while the tree, the hosts and the thread context are
        // still in place; only then is the root deleted and the rest undone.
        DeleteAllFolders();
        ClearUndoList();
        ClearRedoList();
        delete root;
        SelectorHost().smartFolders.Install(m_previous);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    // Joins the names in list order; with one-letter names the whole order reads as a word such as
    // "BAC".
    static std::string Order()
    {
        std::string names;
        for (CFolderData* folder : theFolderList) names += folder->m_strName;
        return names;
    }
    // Creates an item under parent, optionally with its stored folder string. The pointer is
    // handed to the tree, and no test deletes an item itself.
    CCollectionData* Item(CCollectionData* parent, const std::string& folders = std::string())
    {
        auto* item = new CCollectionData;
        item->SetFoldersRaw(folders);
        parent->AppendChild(item);
        return item;
    }

    CPaneTestHost host;
    ISmartFolderHost* m_previous = nullptr;
    CGlobalData m_context;
    CCollectionData* root = nullptr;
};

TEST_F(FolderPaneModelTest, DraggingTabs)
{
    struct Case
    {
        const char* name;
        int folders;
        int source;
        bool insidePane;
        int releasedOver;  // the tab under the point, -1 beside all tabs
        const char* order;
        bool moved;
        int activate;
    };
    // A release over a tab drops before that tab, beside all tabs after the last. A over C thus
    // gives "BAC", not "BCA". A over B is a move to the gap where A already stands: the order
    // stays, but it counts as moved and activates nothing. Over its own tab the release is a
    // click.
    const Case cases[] = {
        {"first over third", 3, 0, true, 2, "BAC", true, -1},
        {"first beside all tabs", 3, 0, true, -1, "BCA", true, -1},
        {"first over its own tab", 3, 0, true, 0, "ABC", false, 0},
        {"first over second", 3, 0, true, 1, "ABC", true, -1},
        {"third over first", 3, 2, true, 0, "CAB", true, -1},
        {"released outside the pane", 3, 0, false, -1, "ABC", false, -1},
        {"a single folder is clicked", 1, 0, true, 0, "A", false, 0},
    };
    for (const Case& c : cases) {
        // The folder list is shared, so each case starts it afresh with A, B, C in order.
        DeleteAllFolders();
        for (int i = 0; i < c.folders; ++i) AddFolderByName(std::string(1, char('A' + i)), -1);
        CFolderTabDrag drag;
        // A drag needs at least two folders. The release is still handled when Begin refuses,
        // which is how a single tab gets clicked.
        EXPECT_EQ(drag.Begin(c.source, c.folders), c.folders >= 2) << c.name;
        // The actual move is passed in as a function, so the release logic works on the real list
        // here.
        const CFolderRelease release = ReleaseFolderTab(drag, c.insidePane, c.releasedOver, c.folders,
                                                        [](int from, int to) { return MoveFolder(from, to); });
        EXPECT_EQ(Order(), c.order) << c.name;
        EXPECT_EQ(release.moved, c.moved) << c.name;
        EXPECT_EQ(release.activate, c.activate) << c.name;
        EXPECT_FALSE(drag.IsDragging()) << c.name;
    }
}

TEST_F(FolderPaneModelTest, TheDropPositionCountsAsMovedOnlyWhenItChanges)
{
    CFolderTabDrag drag;
    // The drop position starts at the source tab, 1, so hovering over tab 1 is no change.
    ASSERT_TRUE(drag.Begin(1, 3));
    EXPECT_FALSE(drag.Update(true, 1, 3));
    EXPECT_FALSE(drag.HasMoved());
    EXPECT_TRUE(drag.Update(true, -1, 3));
    EXPECT_EQ(drag.GetDropPosition(), 3);
    EXPECT_TRUE(drag.HasMoved());
    // Leaving the pane clears the drop position yet returns false, so the result alone does not
    // tell that it changed.
    EXPECT_FALSE(drag.Update(false, -1, 3));
    EXPECT_EQ(drag.GetDropPosition(), -1);
    drag.End();
    EXPECT_FALSE(drag.HasMoved());
    // After End an update has no drag to work on and is refused.
    EXPECT_FALSE(drag.Update(true, 0, 3));
}

TEST_F(FolderPaneModelTest, TheFirstItemDecidesForTheSelection)
{
    // The stored form is the folder name followed by byte 1.
    const std::string work = std::string("Work") + '\x01';
    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        bool member;
    };
    const Case cases[] = {
        {"first is no member: all become members", {"", work, work}, true},
        {"first is a member: all leave", {work, "", work}, false},
    };
    for (const Case& c : cases) {
        std::vector<CElementData*> items;
        for (const std::string& folders : c.before) items.push_back(Item(root, folders));
        ToggleFolderItems(items, "Work", -1);
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->IsInFolder("Work"), c.member) << c.name << i;
    }
    // The items of both cases hang under the same root: three joined in the first case, and the
    // three of the second all left.
    EXPECT_EQ(CountFolderMembers(root, "Work"), 3);
}

TEST_F(FolderPaneModelTest, CountingAndGoingToTheNextMember)
{
    const std::string work = std::string("Work") + '\x01';
    // Selector order from the top: a (last child), its children a2 and a1, then b, then c.
    CCollectionData* c = Item(root, work);
    CCollectionData* b = Item(root);
    CCollectionData* a = Item(root);
    CCollectionData* a1 = Item(a, work);
    CCollectionData* a2 = Item(a);
    EXPECT_EQ(CountFolderMembers(root, "Work"), 2);
    // The search starts after the given item: a2 is no member, so a1 is the answer from both a and
    // a2. From a1 it passes b and reaches c.
    EXPECT_EQ(FindNextFolderMember(a, root, "Work"), a1);
    EXPECT_EQ(FindNextFolderMember(a2, root, "Work"), a1);
    EXPECT_EQ(FindNextFolderMember(a1, root, "Work"), c);
    EXPECT_EQ(FindNextFolderMember(c, root, "Work"), a1);  // wraps around at the root
    EXPECT_EQ(FindNextFolderMember(b, root, "Other"), nullptr);
    c->SetFoldersRaw("");
    EXPECT_EQ(FindNextFolderMember(a1, root, "Work"), nullptr);  // back at the start: nothing changes
    // Without a start item the search begins at the top.
    EXPECT_EQ(FindNextFolderMember(nullptr, root, "Work"), a1);
}

TEST_F(FolderPaneModelTest, AddFilteredTakesTheItemsTheFilterShows)
{
    CCollectionData* hit = Item(root);
    CCollectionData* topic = Item(root);
    CCollectionData* inner = Item(topic);
    CCollectionData* miss = Item(root);
    // The flag is added to those already set, so the item's other layout flags survive.
    hit->SetLayoutFlagsRaw(hit->GetLayoutFlags() | LayoutFlag::LastFilterResult);
    inner->SetLayoutFlagsRaw(inner->GetLayoutFlags() | LayoutFlag::LastFilterResult);
    // A topic marked only because a child matched is not shown for itself.
    topic->SetLayoutFlagsRaw(topic->GetLayoutFlags() | LayoutFlag::FilterMark);
    EXPECT_EQ(AddFolderToShownItems(root, "Work"), 2);
    EXPECT_TRUE(hit->IsInFolder("Work"));
    EXPECT_TRUE(inner->IsInFolder("Work"));
    EXPECT_FALSE(topic->IsInFolder("Work"));
    EXPECT_FALSE(miss->IsInFolder("Work"));
}

} // namespace
