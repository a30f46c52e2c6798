/*
 * Builds a tree of nodes from an element and its descendants and lays it out as nested rectangles.
 * BuildMapNode sums the sizes from the leaves up. LayoutMap drops the previous result, frames the
 * path to the focus node and leaves the rest to LayoutTopicNode and LayoutMapNodes, which call
 * each other down the tree. The tree carries layout state too: a layout changes its hidden flags
 * and small-items nodes. Placements hold raw pointers to nodes, so the tree must outlive them.
 */
#include "dialogs/Mapper.h"

#include <algorithm>

#include "elements/ElemData.h"
#include "topics/CollData.h"

namespace {

// The share of side that part of total takes, truncated and kept inside the side.
LONG Cut(int64_t part, int64_t total, LONG side)
{
    if (total <= 0 || side <= 0)
        return 0;
    // With part 30, total 100 and side 200 a pixel stands for 0.5, so the cut is 60. The clamp
    // covers a part larger than total.
    const double cut = double(part) / (double(total) / double(side));
    return LONG(std::clamp(cut, 0.0, double(side)));
}

void InsertBySize(map_node& parent, std::unique_ptr<map_node> child)
{
    auto at = parent.children.begin();
    while (at != parent.children.end() && (*at)->size >= child->size)
        ++at;
    // The parent link is set while child still owns the node; the move leaves child empty.
    child->parent = &parent;
    parent.children.insert(at, std::move(child));
}

} // namespace

std::string map_node::GetTipText() const
{
    if (isSmallItems)
        return {};
    std::string text = caption.substr(0, 60) + "    " + std::to_string(size);
    if (text.size() > 79)
        text = text.substr(0, 76) + "...";
    return text;
}

bool IsMapTopic(CElementData* item)
{
    return item && item->AsCollection() && !item->AsForm() && item->GetChildCount() > 0;
}

std::unique_ptr<map_node> BuildMapNode(CElementData* item)
{
    auto node = std::make_unique<map_node>();
    node->element = item;
    // The serial is stored beside the pointer so that LiveElementOf can ask about the element
    // later, when the pointer alone may be stale.
    node->serial = item->GetSerial();
    node->caption = item->GetDisplayCaption(-1, false);
    // A form, database or e-mail counts whole; a topic its own record, its children apart.
    node->ownSize = std::max<int32_t>(0, item->AsForm() ? item->GetArchiveSize() : item->GetOwnArchiveSize());
    node->size = node->ownSize;
    node->isTopic = IsMapTopic(item);
    if (!node->isTopic)
        return node;
    CCollectionData* topic = item->AsCollection();
    for (int i = item->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildDirect(i);
        if (!child)
            continue;
        std::unique_ptr<map_node> childNode = BuildMapNode(child);
        // Added in 64 bits and capped, so a huge topic stays at INT32_MAX instead of wrapping to a
        // negative size.
        const int64_t sum = int64_t(node->size) + childNode->size;
        node->size = int32_t(std::min<int64_t>(sum, INT32_MAX));
        InsertBySize(*node, std::move(childNode));
    }
    return node;
}

map_node* FindMapNode(map_node* root, const CElementData* item)
{
    // The search compares pointers only and does not look into item; a small-items node is not
    // returned.
    if (!root || !item)
        return nullptr;
    if (root->element == item && !root->isSmallItems)
        return root;
    for (auto& child : root->children)
        if (map_node* found = FindMapNode(child.get(), item))
            return found;
    return nullptr;
}

CElementData* LiveElementOf(const map_node* node)
{
    if (!node || !node->element || !IsLiveElement(node->element, node->serial))
        return nullptr;
    return node->element;
}

void ResetSmallItems(map_node* node)
{
    // This frees the small-items nodes, which older placements may still point to, so LayoutMap
    // clears m_placements before the call. If the nodes stayed, the next layout would count them
    // as children on top of the sizes they stand for.
    auto& children = node->children;
    children.erase(std::remove_if(children.begin(), children.end(), [](auto& c) { return c->isSmallItems; }),
                   children.end());
    for (auto& child : children) {
        child->hidden = false;
        ResetSmallItems(child.get());
    }
}

CMapPlacement* CMapLayout::PlacementOf(const map_node* node)
{
    for (CMapPlacement& placement : m_placements)
        if (placement.node == node)
            return &placement;
    return nullptr;
}

// The reference lasts only until the next push_back, so a caller must take what it needs before
// placing another node.
CMapPlacement& CMapLayout::Place(map_node* node, const CRect& rect, int depth, bool horizontal)
{
    m_placements.push_back({node, rect, horizontal, depth});
    return m_placements.back();
}

// A horizontal frame of 100 by 80 at the origin with a heading of 10 leaves left 4, top 10, right
// 96 and bottom 76. A tiny frame can give a negative width or height, which LayoutTopicNode turns
// away.
CRect CMapLayout::InnerRect(const CMapPlacement& placement) const
{
    CRect inner = placement.rect;
    inner.right -= kMapMargin;
    inner.bottom -= kMapMargin;
    if (placement.horizontal) {
        inner.left += kMapMargin;
        inner.top += m_metrics.headingHeight;
    } else {
        inner.left += m_metrics.headingHeight;
        inner.top += kMapMargin;
    }
    return inner;
}

int CMapLayout::LayoutMap(map_node* root, const CRect& rect, map_node* focus)
{
    m_placements.clear();
    if (!root)
        return MAP_OK;
    ResetSmallItems(root);
    Place(root, rect, 0, true);
    if (!focus || focus == root)
        return root->isTopic ? LayoutTopicNode(root, rect, 0) : MAP_OK;

    // The path is gathered from the focus upwards and walked backwards, so each frame goes inside
    // its parent's. Siblings along the way get no placement.
    std::vector<map_node*> path;
    for (map_node* node = focus; node && node != root; node = node->parent)
        path.push_back(node);
    CRect inner = InnerRect(m_placements.front());
    int depth = 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        ++depth;
        inner = InnerRect(Place(*it, inner, depth, true));
    }
    return focus->isTopic ? LayoutTopicNode(focus, inner, depth) : MAP_OK;
}

int CMapLayout::LayoutTopicNode(map_node* node, const CRect& rect, int depth)
{
    if (node->hidden || depth > kMapMaxDepth)
        return MAP_OK;
    // Only the children share the inner area; the topic's own size takes no part of it.
    const int64_t total = int64_t(node->size) - node->ownSize;
    // LayoutMap has already placed the root and the path to the focus; placing them here again
    // would list them twice.
    CMapPlacement* placement = PlacementOf(node);
    if (!placement)
        placement = &Place(node, rect, depth, rect.Width() > rect.Height());
    const CRect inner = InnerRect(*placement);
    if (inner.Width() < 3 || inner.Height() < 3)
        return MAP_OK;
    // The size whose share of the inner area would be 10 by 10 pixels.
    const double area = double(inner.Width()) * double(inner.Height());
    // With a total of 5000 on an inner area of 100 by 50 the threshold is 100. Grouping must come
    // before run is filled, because it sets the hidden flags and adds the node that stands for the
    // hidden sizes.
    GroupSmallItems(node, int32_t(std::min(double(total) / area * 100.0, double(INT32_MAX))));
    std::vector<map_node*> run;
    for (auto& child : node->children)
        if (!child->hidden)
            run.push_back(child.get());
    return LayoutMapNodes(inner, depth + 1, std::move(run), total);
}

// Relies on the descending order: the first child below the threshold ends the shown ones. With
// sizes 50, 30, 6, 4 and threshold 10, the last two are hidden and a node of size 10 goes in after
// 30.
void CMapLayout::GroupSmallItems(map_node* node, int32_t threshold)
{
    auto& children = node->children;
    size_t shown = 0;
    while (shown < children.size() && children[shown]->size >= threshold) {
        children[shown]->hidden = false;
        ++shown;
    }
    int64_t sum = 0;
    for (size_t i = shown; i < children.size(); ++i) {
        children[i]->hidden = true;
        sum += children[i]->size;
    }
    // Nothing was hidden, or only zero sizes. An empty list also leaves here, before front() is
    // used.
    if (sum <= 0)
        return;
    auto small = std::make_unique<map_node>();
    small->isSmallItems = true;
    small->size = int32_t(std::min<int64_t>(sum, INT32_MAX));
    small->parent = node;
    size_t at = 0;
    if (children.front()->size >= small->size) {
        at = 1;
        while (at < children.size() && children[at]->size > small->size)
            ++at;
    }
    children.insert(children.begin() + long(at), std::move(small));
}

int CMapLayout::LayoutMapNodes(const CRect& area, int depth, std::vector<map_node*> run, int64_t total)
{
    // A total of zero gives no placements, even when the run has nodes.
    if (run.empty() || total <= 0 || depth > kMapMaxDepth)
        return MAP_OK;
    // Asked once per call; a cancel passes straight up and leaves the placements made so far in
    // the list.
    if (m_cancelled && m_cancelled())
        return MAP_CANCELLED;
    CRect rect = area;
    const LONG labelHeight = m_metrics.labelExtent.cy;
    while (run.size() > 1) {
        // Narrow means less than one and a half label widths: under 99 pixels for a label of 66.
        if (rect.Width() * 2 < m_metrics.labelExtent.cx * 3) {
            // A narrow column stacks its nodes from the top while each band stays a label high.
            const LONG band = Cut(run.front()->size, total, rect.Height());
            if (rect.Width() >= labelHeight && band >= labelHeight && rect.Height() - band >= labelHeight) {
                const CRect top(rect.left, rect.top, rect.right, rect.top + band);
                if (const int error = LayoutMapNodes(top, depth, {run.front()}, run.front()->size))
                    return error;
                total -= run.front()->size;
                run.erase(run.begin());
                rect.top += band;
                continue;
            }
        }
        // Split the run where the running sum reaches half the total.
        const int64_t half = total / 2;
        int64_t runSum = 0;
        for (map_node* node : run)
            runSum += node->size;
        int64_t sum = 0;
        size_t deciding = 0;
        for (; deciding + 1 < run.size(); ++deciding) {
            if (sum + run[deciding]->size >= half)
                break;
            sum += run[deciding]->size;
        }
        // The sizes may not add up to total, for instance after the cap at INT32_MAX, so the sum
        // is scaled to it.
        const int64_t before = runSum > 0 ? int64_t(double(sum) * (double(total) / double(runSum))) : 0;
        const int64_t with = before + run[deciding]->size;
        size_t groupEnd = deciding + 1;
        int64_t group = with;
        // Sizes 40, 30, 20, 10 with total 100: the second node decides, with 40 before it and 70
        // with it. 40 is nearer to 50, so the first group is the 40 alone. The last node stays in
        // the second group, so neither group is empty and the recursion ends.
        if ((deciding > 0 && with - half >= half - before) || deciding + 1 == run.size()) {
            groupEnd = deciding;
            group = before;
        }
        CRect first = rect, second = rect;
        // Cutting across the longer side keeps the pieces from becoming thin strips: a share of 40
        // in 100 cuts a 200 by 100 area at x 80.
        if (rect.Height() > rect.Width()) {
            first.bottom = second.top = rect.top + Cut(group, total, rect.Height());
        } else {
            first.right = second.left = rect.left + Cut(group, total, rect.Width());
        }
        std::vector<map_node*> rest(run.begin() + long(groupEnd), run.end());
        run.resize(groupEnd);
        if (const int error = LayoutMapNodes(first, depth, std::move(run), group))
            return error;
        return LayoutMapNodes(second, depth, std::move(rest), total - group);
    }
    map_node* node = run.front();
    if (node->isTopic)
        return LayoutTopicNode(node, rect, depth);
    if (!node->hidden)
        Place(node, rect, depth, rect.Width() > rect.Height());
    return MAP_OK;
}

const CMapPlacement* CMapLayout::HitTest(const CPoint& point) const
{
    // A frame is placed before its contents, so the last placement that holds the point is the
    // innermost.
    for (auto it = m_placements.rbegin(); it != m_placements.rend(); ++it)
        if (it->rect.PtInRect(point))
            return &*it;
    return nullptr;
}
