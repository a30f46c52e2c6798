/*
 * Arranges rectangles on a grid by recursively splitting the free space around the tiles already
 * placed. CollectTiles sets the work area and grid steps, then turns a topic's child windows into
 * tiles. PlaceAll walks the tiles in the order they were added and asks FindPlace for a spot for
 * each unplaced one. FindPlace hands the size to Search through m_candidate and reads the found
 * rectangle back from it. A tile that gets a place blocks the tiles after it, so the order of
 * adding shapes the result.
 */
#include "views/TileLayout.h"

#include <algorithm>
#include <limits>
#include <new>

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {
// The second addition keeps the result within 0 to step - 1 for negative x too: Mod(-3, 8) is 5,
// where plain % gives -3.
LONG Mod(LONG x, int step) { return ((x % step) + step) % step; }
} // namespace

CTileLayout::CTileLayout(int stepX, int stepY, PlaceCallback place)
    : m_stepX(std::max(stepX, 1)), m_stepY(std::max(stepY, 1)), m_place(std::move(place))
{
}

void CTileLayout::SetGridSteps(int stepX, int stepY)
{
    m_stepX = std::max(stepX, 1);
    m_stepY = std::max(stepY, 1);
}

// Values already on the grid stay put: with step 8, 10 becomes 16 and 16 remains 16.
LONG CTileLayout::RoundUp(LONG x, int step) { return step <= 1 ? x : x + step - Mod(x + step - 1, step) - 1; }
// Rounds towards minus infinity, not towards zero: -3 with step 8 becomes -8.
LONG CTileLayout::RoundDown(LONG x, int step) { return step <= 1 ? x : x - Mod(x, step); }

// False means only that memory ran out; the counters are then untouched. The collected right and
// bottom use the steps and the ignored element as they are at this moment, so both must be set
// before tiles are added.
bool CTileLayout::AddTile(const CRect& rect, bool placed, CElementData* element)
{
    try {
        m_tiles.push_back(CTile{rect, placed, element});
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!placed)
        ++m_toPlace;
    else if (!m_ignored || element != m_ignored) {
        m_collectedRight = std::max<LONG>(m_collectedRight, rect.right + m_stepX);
        m_collectedBottom = std::max<LONG>(m_collectedBottom, rect.bottom + m_stepY);
    }
    return true;
}

// A placed tile blocks one grid step beyond its right and bottom edges, so that windows that
// snap to the grid never come to overlap.
bool CTileLayout::IsAreaFree(const CRect& rect, bool strict) const
{
    for (const CTile& tile : m_tiles) {
        if (!Blocks(tile))
            continue;
        CRect blocked = tile.rect;
        // With step 8 a tile ending at 96 blocks up to 103, so a neighbour on the grid can start
        // at 104 at the earliest.
        blocked.right += m_stepX - 1;
        blocked.bottom += m_stepY - 1;
        CRect overlap;
        if (!overlap.IntersectRect(rect, blocked))
            continue;
        // The overlap equals one of the two exactly when that one lies wholly inside the other, so
        // strict mode lets partial overlaps pass. The tile counts with its extra grid step here.
        if (!strict || overlap == CRect(rect) || overlap == blocked)
            return false;
    }
    return true;
}

CRect CTileLayout::GetRectBelowTiles(SIZE size) const
{
    LONG bottom = m_work.top;
    for (const CTile& tile : m_tiles)
        if (Blocks(tile))
            bottom = std::max<LONG>(bottom, tile.rect.bottom + m_stepY);
    // A lowest bottom of 100 with step 8 gives 108 and is then rounded to 112.
    bottom = RoundUp(bottom, m_stepY);
    return CRect(m_work.left, bottom, m_work.left + size.cx, bottom + size.cy);
}

bool CTileLayout::RemoveTileOf(CElementData* element)
{
    auto it = std::find_if(m_tiles.begin(), m_tiles.end(), [element](const CTile& t) { return t.element == element; });
    if (it == m_tiles.end())
        return false;
    if (!it->placed)
        --m_toPlace;
    m_tiles.erase(it);
    return true;
}

// A rectangle that already lies inside the area and is free stays where it is. On false, rect is
// unchanged.
bool CTileLayout::FindPlace(CRect& rect, const CRect& area)
{
    m_area = area;
    LONG width = rect.Width(), height = rect.Height();
    if (CTile{rect}.IsSizeOnly()) {
        width = -rect.right;
        height = -rect.bottom;
    } else {
        CRect inside;
        inside.IntersectRect(rect, area);
        if (inside == rect && IsAreaFree(rect, false))
            return true;
    }
    m_candidate = CRect(0, 0, width, height);
    // One budget serves the whole recursion of this call; the 1000th blocking tile met makes its
    // branch fail, which bounds the time spent on crowded layouts.
    m_budget = 1000;
    if (!Search(area.left, area.top, area.right, area.bottom, 0, 0))
        return false;
    // Search may let the candidate pass the area's right or bottom edge, beyond the region it
    // tested, so it is checked against all tiles again.
    if (!IsAreaFree(m_candidate, false))
        m_candidate = GetRectBelowTiles(SIZE{width, height});
    rect = m_candidate;
    return true;
}

// Looks for the first blocking tile from index first on that touches the region, then tries the
// regions right of, below, above and left of it. The recursion goes on with the next index, as the
// split has already dealt with this tile. side tells how the region was reached (1 right, 4 below,
// 8 above, 2 left, 0 the whole area), and the opposite direction is not tried again.
bool CTileLayout::Search(LONG x0, LONG y0, LONG x1, LONG y1, size_t first, int side)
{
    const LONG w = m_candidate.Width(), h = m_candidate.Height();
    for (size_t i = first; i < m_tiles.size(); ++i) {
        const CTile& tile = m_tiles[i];
        if (!Blocks(tile))
            continue;
        const CRect& t = tile.rect;
        const LONG right = t.right + m_stepX - 1, bottom = t.bottom + m_stepY - 1;
        if (!(bottom >= y0 && y1 >= t.top && right >= x0 && x1 >= t.left))
            continue;
        if (--m_budget <= 0)
            return false;
        if (side != 2) {
            const LONG rx = RoundUp(right + 1, m_stepX);
            // Regions too small for the tile are skipped early, except in best-fit mode, where the
            // area comparison at the end decides.
            if ((x1 - rx >= w || m_bestFit) && Search(rx, std::max(t.top, y0), x1, y1, i + 1, 1))
                return true;
        }
        LONG xs = x0, ys = y0;
        bool any = false;
        // Gathers the leftmost edge and lowest bottom of the blocking tiles up to this one,
        // including those outside the region.
        for (size_t j = 0; j <= i; ++j) {
            if (!Blocks(m_tiles[j]))
                continue;
            xs = any ? std::min(xs, m_tiles[j].rect.left) : m_tiles[j].rect.left;
            ys = any ? std::max<LONG>(ys, m_tiles[j].rect.bottom + m_stepY) : m_tiles[j].rect.bottom + m_stepY;
            any = true;
        }
        // Below every placed tile the whole width from the leftmost one is free of them.
        ys = RoundUp(std::max(ys, y0), m_stepY);
        if (side != 8 && (y1 - ys >= h || m_bestFit) && Search(std::min(xs, x0), ys, x1, y1, i + 1, 4))
            return true;
        xs = std::max(xs, x0);
        if (side != 4) {
            const LONG above = RoundDown(t.top, m_stepY) - 1;
            if ((above - y0 >= h || m_bestFit) && Search(xs, y0, x1, above, i + 1, 8))
                return true;
        }
        if (side == 1)
            return false;
        const LONG left = RoundDown(t.left, m_stepX) - 1;
        return (left - xs >= w || m_bestFit) && Search(xs, y0, left, y1, i + 1, 2);
    }
    if (m_bestFit) {
        const CRect region(x0, y0, x1, y1);
        // Best fit compares areas, not sides, and hands back the whole region, so the tile takes
        // on the region's size. The 64-bit product avoids overflow.
        if (int64_t(region.Width()) * region.Height() <= int64_t(m_candidate.Width()) * m_candidate.Height())
            return false;
        m_candidate = region;
        return true;
    }
    // A region is refused when the rectangle does not fit into it; only the area's own right
    // and bottom edges may be passed.
    const bool fitsX = x1 - x0 >= w || x1 >= m_area.right;
    const bool fitsY = y1 - y0 >= h || y1 >= m_area.bottom;
    if (!fitsX || !fitsY)
        return false;
    m_candidate = CRect(x0, y0, x0 + w, y0 + h);
    // Only the undivided area can start off the grid by its own top: a top of 5 with step 8 moves
    // the tile down to 8.
    if (side == 0)
        m_candidate.OffsetRect(0, RoundUp(y0, m_stepY) - y0);
    return true;
}

// True means that there was something to place, even if some tiles found no room; those stay
// unplaced and remain counted in m_toPlace.
bool CTileLayout::PlaceAll(const CRect& area)
{
    if (CRect(area).IsRectEmpty() || m_toPlace == 0)
        return false;
    for (CTile& tile : m_tiles) {
        if (tile.placed)
            continue;
        CRect rect = tile.rect;
        if (!FindPlace(rect, area))
            continue;
        tile.rect = rect;
        tile.placed = true;
        --m_toPlace;
        // The callback runs while m_tiles is being iterated, so it must not add or remove tiles.
        if (m_place)
            m_place(tile.element, rect);
    }
    CRect all;
    bool first = true;
    for (const CTile& tile : m_tiles) {
        // Tiles still given by size only have no position and would distort the union.
        if (tile.IsSizeOnly())
            continue;
        if (first)
            all = tile.rect;
        else
            all.UnionRect(all, tile.rect);
        first = false;
    }
    m_union = SIZE{all.Width(), all.Height()};
    return true;
}

bool CollectTiles(CCollectionData* topic, CTileLayout& layout, int flags, int first, int last, const CRect& client)
{
    const int count = topic->GetChildCount(3);
    if (first < 0) {
        first = count - 1;
        last = 0;
    } else {
        ASSERT(first < count && last < count);
        first = std::clamp(first, 0, std::max(count - 1, 0));
        last = std::clamp(last, 0, std::max(count - 1, 0));
    }
    // Work area and steps come before the loop because AddTile uses the steps for the collected
    // extents.
    layout.SetWorkArea(CRect(client.left + CElementData::LayoutOriginX, client.top + CElementData::LayoutOriginY,
                             client.right - CElementData::LayoutOriginX, client.bottom - CElementData::LayoutOriginY));
    layout.SetGridSteps(topic->GetUnitX(), topic->GetUnitY());
    for (int i = first; i >= last && i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 3);
        if (!child)
            continue;
        // Done before the filter below, so closed, pinned and maximised children lose the mark as
        // well.
        if (flags & CT_SIZE_ONLY)
            child->SetLayoutFlagsRaw(child->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
        if (!child->GetView() || child->IsPinnedUp() || child->ComputeMaximized())
            continue;
        if ((child->GetLayoutFlags() & LayoutFlag::RoundUnits) && (flags & (CT_EVERY_WINDOW | CT_TO_PLACE))) {
            // The layout holds one ignored element; if several children qualify, the last one
            // visited, with the lowest index, remains.
            layout.SetIgnored(child);
            continue;
        }
        CRect rect = child->GetDisplayRect();
        // Negative extents mark a size without a position: a 300 by 200 window becomes (0, 0,
        // -300, -200), which FindPlace turns back into 300 by 200.
        if (flags & CT_SIZE_ONLY)
            rect = CRect(0, 0, -rect.Width(), -rect.Height());
        const bool toPlace = (flags & CT_TO_PLACE) != 0;
        if (toPlace)
            layout.CountWindowToMove();
        if (!layout.AddTile(rect, !toPlace, child))
            return false;
    }
    return true;
}
