#pragma once
// The topic space map's model: a tree of nodes whose sizes are the items' archived sizes, and the
// layout that cuts a rectangle into nested rectangles with areas in proportion to those sizes.
// Children too small to be drawn are gathered into one "(small items)" node per topic.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class CElementData;

struct map_node {
    CElementData* element = nullptr; // none for a "(small items)" node
    uint64_t serial = 0;             // the element's serial, to tell a deleted one
    int32_t size = 0;                // own size, plus the children's for a topic
    int32_t ownSize = 0;
    bool isTopic = false;
    bool hidden = false; // folded into the parent's "(small items)" node
    bool isSmallItems = false;
    std::string caption; // the displayed caption when built
    map_node* parent = nullptr;
    // Sorted by descending size; equal sizes keep their order in the topic.
    std::vector<std::unique_ptr<map_node>> children;

    std::string GetLabel() const { return isSmallItems ? "(small items)" : caption; }
    // The tool tip: caption (60 characters at most), four blanks and the size; none for the
    // "(small items)" node.
    std::string GetTipText() const;
};

// Whether the item makes a topic node: a topic, not of the form family, with children.
bool IsMapTopic(CElementData* item);
// A node for the item with its subtree.
std::unique_ptr<map_node> BuildMapNode(CElementData* item);
map_node* FindMapNode(map_node* root, const CElementData* item);
// The node's element when it still lives, else none.
CElementData* LiveElementOf(const map_node* node);

// The rectangle of one node as the map draws it, in the map's client coordinates.
struct CMapPlacement {
    map_node* node = nullptr;
    CRect rect;
    bool horizontal = true; // heading along the top edge; else along the left edge
    int depth = 0;
};

struct CMapMetrics {
    int headingHeight = 10;
    CSize labelExtent{66, 13}; // of "WWWWWWWWWWW"
};

enum : int { MAP_OK = 0, MAP_CANCELLED = 5 };
constexpr int kMapMargin = 4;
constexpr int kMapMaxDepth = 7;

class CMapLayout
{
public:
    CMapLayout(const CMapMetrics& metrics, std::function<bool()> cancelled = {})
        : m_metrics(metrics), m_cancelled(std::move(cancelled))
    {
    }
    // Lays the tree out in rect: the root's frame, the frames of the topics down to the focus
    // node (none or not in the tree: the root), and the focus node's children inside.
    int LayoutMap(map_node* root, const CRect& rect, map_node* focus);
    // Drawing order: every frame before what lies inside it.
    const std::vector<CMapPlacement>& Placements() const { return m_placements; }
    // The innermost placement under the point, or none.
    const CMapPlacement* HitTest(const CPoint& point) const;

    CRect InnerRect(const CMapPlacement& placement) const;
    void GroupSmallItems(map_node* node, int32_t threshold);

private:
    int LayoutTopicNode(map_node* node, const CRect& rect, int depth);
    int LayoutMapNodes(const CRect& rect, int depth, std::vector<map_node*> run, int64_t total);
    CMapPlacement* PlacementOf(const map_node* node);
    CMapPlacement& Place(map_node* node, const CRect& rect, int depth, bool horizontal);

    CMapMetrics m_metrics;
    std::function<bool()> m_cancelled;
    std::vector<CMapPlacement> m_placements;
};

// Removes the "(small items)" nodes of the subtree and shows every node again.
void ResetSmallItems(map_node* node);
