#pragma once
// The tile search that arranges a topic's child windows without overlap: placed tiles block,
// the others go to the first free place (or the largest one in best-fit mode) found over the
// area the placed tiles leave free, aligned to the topic's grid.

#include <functional>
#include <vector>

#include "platform/Types.h"

class CCollectionData;
class CElementData;

struct CTile {
    // A rectangle with left and top 0 and right and bottom negative is a size only.
    CRect rect;
    bool placed = false;
    CElementData* element = nullptr;

    bool IsSizeOnly() const { return rect.left == 0 && rect.top == 0 && rect.right < 0 && rect.bottom < 0; }
};

class CTileLayout
{
public:
    using PlaceCallback = std::function<void(CElementData* element, const CRect& rect)>;

    CTileLayout(int stepX, int stepY, PlaceCallback place = {});

    bool AddTile(const CRect& rect, bool placed, CElementData* element);
    // Places every tile not yet placed; false when there was nothing to place.
    bool PlaceAll(const CRect& area);
    // Finds a free place for a rectangle inside area; true and the rectangle moved there.
    bool FindPlace(CRect& rect, const CRect& area);
    // False when the rectangle meets a placed tile (strict: only when one equals the other).
    bool IsAreaFree(const CRect& rect, bool strict) const;
    // A rectangle of the size at the work area's left, below every placed tile.
    CRect GetRectBelowTiles(SIZE size) const;
    bool RemoveTileOf(CElementData* element);

    const std::vector<CTile>& Tiles() const { return m_tiles; }
    int TilesToPlace() const { return m_toPlace; }
    void SetWorkArea(const CRect& area) { m_work = area; }
    const CRect& WorkArea() const { return m_work; }
    void SetIgnored(CElementData* element) { m_ignored = element; }
    CElementData* Ignored() const { return m_ignored; }
    void SetBestFit(bool on) { m_bestFit = on; }
    void SetGridSteps(int stepX, int stepY);
    // The windows that PlaceAll will move in one batch (their repaint waits for the last).
    int WindowsToMove() const { return m_windowsToMove; }
    void CountWindowToMove() { ++m_windowsToMove; }
    // The right and bottom the placed tiles reach, one grid step further.
    LONG CollectedRight() const { return m_collectedRight; }
    LONG CollectedBottom() const { return m_collectedBottom; }
    // The size of the union of all tiles after PlaceAll.
    SIZE UnionSize() const { return m_union; }

    static LONG RoundUp(LONG x, int step);
    static LONG RoundDown(LONG x, int step);

private:
    bool Blocks(const CTile& tile) const { return tile.placed && (!m_ignored || tile.element != m_ignored); }
    bool Search(LONG x0, LONG y0, LONG x1, LONG y1, size_t first, int side);

    std::vector<CTile> m_tiles;
    int m_toPlace = 0;
    CRect m_work;
    CRect m_area;
    CElementData* m_ignored = nullptr;
    int m_stepX, m_stepY;
    int m_budget = 0;
    CRect m_candidate;
    bool m_bestFit = false;
    PlaceCallback m_place;
    int m_windowsToMove = 0;
    LONG m_collectedRight = 0, m_collectedBottom = 0;
    SIZE m_union{0, 0};
};

// What CollectTiles takes from the children.
enum : int {
    CT_EVERY_WINDOW = 1, // every open window counts, docked ones become the ignored element
    CT_SIZE_ONLY = 2,    // placed marks cleared, open windows given by their size only
    CT_TO_PLACE = 4,     // open windows are to be placed (retiling)
};

// Fills a layout from the children of a topic from index first down to last (first -1: all):
// the work area is the client rectangle less the layout margins, the grid the topic's. Pinned,
// maximised and closed windows take no tile; with CT_EVERY_WINDOW or CT_TO_PLACE a window
// docked below the tiles (fit to parent) takes none either. Without CT_TO_PLACE the open
// windows' tiles stand where they are.
bool CollectTiles(CCollectionData* topic, CTileLayout& layout, int flags, int first, int last, const CRect& client);
