/*
 * Checks a treemap of topics and notes: BuildMapNode turns the topics into a tree of sized nodes,
 * and CMapLayout cuts a rectangle into nested frames and leaves in proportion to those sizes. The
 * first tests lay out hand-made trees, so that sizes are exact; those on the fixture go through
 * real topics, zooming, deletion and change notices. Placements point to the nodes of the tree, so
 * the tree has to outlive the use of its layout.
 */
#include "dialogs/Mapper.h"

#include <gtest/gtest.h>

#include <random>

#include "document/DocData.h"
#include "document/DocReadable.h"
#include "dialogs/MapTree.h"
#include "topics/TopicFixture.h"

namespace {

// A hand-made tree: a topic node with leaves of the given sizes, in list order.
std::unique_ptr<map_node> TopicOf(std::initializer_list<int32_t> sizes, int32_t own = 0)
{
    // Keeps the rule the layout relies on: a topic's size is its own size plus those of its
    // children. Sizes should be passed largest first, as BuildMapNode delivers them, since nothing
    // is sorted here.
    auto topic = std::make_unique<map_node>();
    topic->isTopic = true;
    topic->ownSize = own;
    topic->size = own;
    for (int32_t size : sizes) {
        auto leaf = std::make_unique<map_node>();
        leaf->size = size;
        leaf->caption = "leaf" + std::to_string(topic->children.size());
        leaf->parent = topic.get();
        topic->size += size;
        topic->children.push_back(std::move(leaf));
    }
    return topic;
}

std::vector<const CMapPlacement*> LeavesOf(const CMapLayout& layout)
{
    // The pointers lead into the layout's own list, so they hold only until its next LayoutMap.
    // The "(small items)" node is not a topic and therefore counts as a leaf.
    std::vector<const CMapPlacement*> leaves;
    for (const CMapPlacement& p : layout.Placements())
        if (!p.node->isTopic)
            leaves.push_back(&p);
    return leaves;
}

// Shares below 10 by 10 pixels are folded together; a label needs 66 by 13.
const CMapMetrics kMetrics{10, CSize(66, 13)};
const CRect kMap(0, 0, 400, 300);

TEST(Mapper, LeavesTileTheInnerAreaInProportionToTheirSizes)
{
    // The fixed seed gives the same 40 trees on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int count = 2 + int(random() % 12);
        auto root = TopicOf({});
        for (int i = 0; i < count; ++i) {
            auto leaf = std::make_unique<map_node>();
            // Sizes run from 200 to 5199. At worst a leaf has 200 of 62,588 (12 others of 5199),
            // about 0.3 percent of a 400 by 300 map, which is still several hundred pixels. So
            // nothing is folded and the number of leaves must equal count.
            leaf->size = 200 + int32_t(random() % 5000);
            leaf->parent = root.get();
            root->size += leaf->size;
            root->children.push_back(std::move(leaf));
        }
        // The layout expects the largest child first, which random sizes do not give by
        // themselves.
        std::stable_sort(root->children.begin(), root->children.end(),
                         [](auto& a, auto& b) { return a->size > b->size; });
        CMapLayout layout(kMetrics);
        ASSERT_EQ(layout.LayoutMap(root.get(), kMap, nullptr), MAP_OK);
        const CRect inner = layout.InnerRect(layout.Placements().front());
        const auto leaves = LeavesOf(layout);
        ASSERT_EQ(int(leaves.size()), count) << "round " << round;
        int64_t area = 0;
        for (size_t i = 0; i < leaves.size(); ++i) {
            const CRect& r = leaves[i]->rect;
            EXPECT_TRUE(r.left >= inner.left && r.top >= inner.top && r.right <= inner.right && r.bottom <= inner.bottom);
            area += int64_t(r.Width()) * r.Height();
            // Neighbours may share an edge: right and bottom lie outside a rectangle, so touching
            // ones have no intersection.
            for (size_t j = i + 1; j < leaves.size(); ++j) {
                CRect overlap;
                EXPECT_FALSE(overlap.IntersectRect(r, leaves[j]->rect)) << "round " << round;
            }
            // Truncation loses at most a pixel line per cut.
            const double share = double(leaves[i]->node->size) / double(root->size);
            const double drawn = double(r.Width()) * r.Height() / (double(inner.Width()) * inner.Height());
            // Allows 2 percent of the map plus three pixel lines along the leaf's width and
            // height. With 100,000 pixels inside, a leaf of 100 by 80 may be off by 0.02 + 540 /
            // 100,000 = 0.0254.
            EXPECT_NEAR(drawn, share, 0.02 + 3.0 * (r.Width() + r.Height()) / (inner.Width() * inner.Height()));
        }
        EXPECT_LE(area, int64_t(inner.Width()) * inner.Height());
        EXPECT_GE(area, int64_t(inner.Width()) * inner.Height() * 97 / 100) << "round " << round;
    }
}

TEST(Mapper, TinyChildrenBecomeOneSmallItemsNodeFillingTheTopic)
{
    std::vector<int32_t> sizes(1000, 1);
    auto root = TopicOf({});
    for (int32_t size : sizes) {
        auto leaf = std::make_unique<map_node>();
        leaf->size = size;
        leaf->parent = root.get();
        root->size += size;
        root->children.push_back(std::move(leaf));
    }
    // 52 by 36 pixels inside: each child's share is far below 10 by 10.
    const CRect small(0, 0, 60, 50);
    CMapLayout layout(kMetrics);
    ASSERT_EQ(layout.LayoutMap(root.get(), small, nullptr), MAP_OK);
    const auto leaves = LeavesOf(layout);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(leaves[0]->node->isSmallItems);
    EXPECT_EQ(leaves[0]->node->size, 1000);
    EXPECT_EQ(leaves[0]->node->GetLabel(), "(small items)");
    EXPECT_EQ(leaves[0]->node->GetTipText(), "");
    EXPECT_TRUE(leaves[0]->rect == layout.InnerRect(layout.Placements().front()));

    // A second layout does not pile up further "(small items)" nodes.
    ASSERT_EQ(layout.LayoutMap(root.get(), small, nullptr), MAP_OK);
    // Folding leaves the 1000 children in the list and adds one node for them, which the second
    // layout must not count as a child to fold.
    EXPECT_EQ(root->children.size(), 1001u);
}

TEST(Mapper, TheSmallItemsNodeStandsByItsSizeBeforeEqualOnes)
{
    struct Case {
        std::vector<int32_t> sizes;
        int32_t threshold;
        size_t at; // index of the "(small items)" node; npos: none
    } cases[] = {
        {{50, 40, 5, 5}, 10, 2},           // after the larger ones
        {{50, 10, 5, 5}, 10, 1},           // before a shown one of its size
        {{3, 2, 1}, 10, 0},                // all hidden: at the head
        {{50, 40}, 10, std::string::npos}, // nothing to fold
        {{12, 9, 9, 9}, 10, 0},            // larger than the first child: at the head
        {{20, 8, 5}, 10, 1},
    };
    for (const Case& c : cases) {
        auto root = TopicOf({});
        for (int32_t size : c.sizes) {
            auto leaf = std::make_unique<map_node>();
            leaf->size = size;
            root->children.push_back(std::move(leaf));
        }
        CMapLayout layout(kMetrics);
        // Children below the threshold are summed up, and the sum decides the place. 5 + 5 = 10
        // stands behind 50 and 40 at index 2, but 9 + 9 + 9 = 27 is larger than 12 and goes to
        // index 0. In the last case 8 + 5 = 13 stands behind 20. This keeps the list in falling
        // order for the layout.
        layout.GroupSmallItems(root.get(), c.threshold);
        size_t at = std::string::npos;
        for (size_t i = 0; i < root->children.size(); ++i)
            if (root->children[i]->isSmallItems)
                at = i;
        EXPECT_EQ(at, c.at) << c.sizes.size() << " children, first " << c.sizes.front();
    }
}

TEST(Mapper, ASingleChildFillsAndEqualSiblingsKeepTheirOrder)
{
    auto single = TopicOf({500});
    CMapLayout layout(kMetrics);
    layout.LayoutMap(single.get(), kMap, nullptr);
    ASSERT_EQ(LeavesOf(layout).size(), 1u);
    EXPECT_TRUE(LeavesOf(layout)[0]->rect == layout.InnerRect(layout.Placements().front()));

    auto pair = TopicOf({300, 300});
    // The same layout is used again: LayoutMap starts its placements afresh, so the single leaf
    // from before is gone.
    layout.LayoutMap(pair.get(), kMap, nullptr);
    const auto leaves = LeavesOf(layout);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves[0]->node, pair->children[0].get());
    EXPECT_LT(leaves[0]->rect.left, leaves[1]->rect.left) << "the wide map is cut across its width";
    EXPECT_EQ(leaves[0]->rect.Width(), layout.InnerRect(layout.Placements().front()).Width() / 2);
}

TEST(Mapper, ANarrowColumnStacksItsItemsFromTheTop)
{
    auto root = TopicOf({500, 300, 200});
    CMapLayout layout(kMetrics);
    // Inside, the column is narrower than the 66 pixels of a label, so cuts across its width would
    // leave no item room for one.
    layout.LayoutMap(root.get(), CRect(0, 0, 60, 400), nullptr);
    const auto leaves = LeavesOf(layout);
    ASSERT_EQ(leaves.size(), 3u);
    const CRect inner = layout.InnerRect(layout.Placements().front());
    LONG top = inner.top;
    for (const CMapPlacement* leaf : leaves) {
        EXPECT_EQ(leaf->rect.top, top);
        EXPECT_EQ(leaf->rect.left, inner.left);
        EXPECT_EQ(leaf->rect.right, inner.right);
        EXPECT_GE(leaf->rect.Height(), kMetrics.labelExtent.cy);
        top = leaf->rect.bottom;
    }
    // The last item takes what rounding left over, so no gap stays at the bottom.
    EXPECT_EQ(top, inner.bottom);
}

TEST(Mapper, EscapeStopsTheLayoutWithWhatWasDrawn)
{
    auto root = TopicOf({500, 300, 200, 100});
    int calls = 0;
    // The layout asks this callback as it goes on and stops at the first true, here the third
    // call. What was placed until then stays in Placements.
    CMapLayout layout(kMetrics, [&] { return ++calls > 2; });
    EXPECT_EQ(layout.LayoutMap(root.get(), kMap, nullptr), MAP_CANCELLED);
    EXPECT_LT(LeavesOf(layout).size(), 4u);
}

class MapperTreeTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
    }
};

TEST_F(MapperTreeTest, NodesAddUpTheirChildrenAndEmptyTopicsAreLeaves)
{
    CCollectionData* big = AddMapTopic(root, "Big");
    AddMapNote(big, "Long", 5000);
    AddMapNote(big, "Short", 100);
    AddMapTopic(root, "Empty");

    std::unique_ptr<map_node> tree = BuildMapNode(root);
    ASSERT_TRUE(tree->isTopic);
    int32_t sum = tree->ownSize;
    for (auto& child : tree->children)
        sum += child->size;
    EXPECT_EQ(tree->size, sum);
    EXPECT_EQ(tree->children.front()->caption, "Big") << "the largest first";
    map_node* bigNode = FindMapNode(tree.get(), big);
    ASSERT_NE(bigNode, nullptr);
    EXPECT_TRUE(bigNode->isTopic);
    EXPECT_EQ(bigNode->children.front()->caption, "Long");
    // "Empty" was inserted last at index 0, hence GetChildDirect(0). isTopic marks a node drawn as
    // a frame around children, not the kind of element behind it.
    EXPECT_FALSE(FindMapNode(tree.get(), root->GetChildDirect(0))->isTopic) << "an empty topic is a leaf";
    EXPECT_EQ(LiveElementOf(bigNode), big);
}

TEST_F(MapperTreeTest, EqualSiblingsStandInTheSelectorsOrder)
{
    // Index 0 is the bottom line: "Upper" stands above "Lower".
    AddMapNote(root, "Upper", 300);
    // This insertion at index 0 moves "Upper" to index 1. With equal sizes the tree has to run
    // from the highest index down.
    AddMapNote(root, "Lower", 300);
    std::unique_ptr<map_node> tree = BuildMapNode(root);
    ASSERT_EQ(tree->children.size(), 2u);
    EXPECT_EQ(tree->children[0]->caption, "Upper");
    EXPECT_EQ(tree->children[1]->caption, "Lower");
}

TEST_F(MapperTreeTest, ZoomingKeepsTheAncestorsAsNestedFrames)
{
    CCollectionData* outer = AddMapTopic(root, "Outer");
    CCollectionData* inner = AddMapTopic(outer, "Inner");
    AddMapNote(inner, "a", 2000);
    AddMapNote(inner, "b", 1000);
    AddMapNote(root, "beside", 4000);
    std::unique_ptr<map_node> tree = BuildMapNode(root);
    CMapLayout layout(kMetrics);
    // The third argument is the node to zoom to; nullptr shows the whole tree. Only the path down
    // to that node is placed, then its children.
    ASSERT_EQ(layout.LayoutMap(tree.get(), kMap, FindMapNode(tree.get(), inner)), MAP_OK);
    const auto& placed = layout.Placements();
    ASSERT_EQ(placed.size(), 5u) << "root, Outer, Inner and Inner's two notes; not the note beside";
    EXPECT_EQ(placed[1].node->element, outer);
    EXPECT_EQ(placed[2].node->element, inner);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placed[size_t(i)].depth, i);
    EXPECT_TRUE(placed[1].rect == layout.InnerRect(placed[0]));
    EXPECT_TRUE(placed[2].rect == layout.InnerRect(placed[1]));
    EXPECT_EQ(placed[3].depth, 3);
    // The point also lies inside three frames; the deepest placement wins.
    EXPECT_EQ(layout.HitTest(placed[3].rect.CenterPoint())->node, placed[3].node);
    EXPECT_EQ(layout.HitTest(CPoint(1, 1))->node, tree.get());
}

TEST_F(MapperTreeTest, ADeletedItemIsNoLongerReached)
{
    CDocData* note = AddMapNote(root, "gone", 100);
    std::unique_ptr<map_node> tree = BuildMapNode(root);
    map_node* node = FindMapNode(tree.get(), note);
    ASSERT_NE(node, nullptr);
    root->RemoveChild(note, true);
    // The node outlives the note, so its element pointer must not be followed directly.
    // LiveElementOf answers nullptr for a deleted one, and the tip uses the caption copied when
    // the tree was built.
    EXPECT_EQ(LiveElementOf(node), nullptr);
    EXPECT_EQ(node->GetTipText().substr(0, 8), "gone    ") << "the captured caption still names it";
}

// Tells which topics the space map would hear of.
class CMapListeningHost : public ITopicMap
{
public:
    void OnTopicChildrenChanged(CCollectionData* topic) override { changed.push_back(topic); }
    std::vector<CCollectionData*> changed;
};

TEST_F(MapperTreeTest, InsertionsAndRemovalsTellTheMapUnlessAskedNotTo)
{
    CMapListeningHost listening;
    // The listener lives on this function's stack, so the previous one has to be put back before
    // the end.
    ITopicMap* previous = TopicsHost().map.Install(&listening);
    CCollectionData* topic = AddMapTopic(root, "T");
    auto* note = new CDocData;
    topic->InsertChild(0, note);
    // Taken out without being deleted, as the note is inserted again below. The trailing 0 here
    // and in the next call suppresses the notice, which leaves three: root for the new topic, then
    // topic for the first insertion and for the last removal.
    topic->RemoveChildAt(0, false, 0);
    topic->InsertChild(0, note, false, 0);
    topic->RemoveChild(note, true);
    TopicsHost().map.Install(previous);
    EXPECT_EQ(listening.changed, (std::vector<CCollectionData*>{root, topic, topic}));
}

} // namespace
