/*
 * Computes the geometry of a pane of overlapping tabs and answers hits on it, tracks a tab drag
 * from press to release, and edits and searches folder membership over the element tree.
 * LayoutFolderTabs is the base of the geometry: FolderTabAt tests the outlines it produced, and
 * FolderBandHeight runs it only for its row count. A drag goes through Begin, any number of Update
 * calls and then ReleaseFolderTab, which ends it. The tree functions visit children from the
 * highest index down. One file-wide flag carries "counts are stale" from the element model to
 * whoever takes it.
 */
#include "selector/FolderTabs.h"

#include <algorithm>

#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/ColorUtil.h"
#include "selector/TabOutline.h"
#include "topics/CollData.h"

namespace {

constexpr int kSlant = 8;
// Caps the height used to centre the text, so a taller font gives the same text line as one of 14.
constexpr int kMaxFontHeight = 14;

} // namespace

// Integer division rounds down: 16 gives 20, and 15 gives 18.
int FolderRowHeight(int baseUnitHeight) { return baseUnitHeight * 10 / 8; }

// Places the tabs from left to right in one pass, with y values relative to the pane's top. With a
// base unit of 16 and a font height of 14, H is 20, top 4, bottom 21, middle 12 and textY 5. A tab
// of width 40 at x 0 then has the corners (0,21), (8,4), (48,4) and (56,21), and the next tab
// starts at 48.
CFolderTabLayout LayoutFolderTabs(const CRect& area, int baseUnitHeight, int fontHeight,
                                  const std::vector<CFolderTabInput>& tabs, int dropPosition)
{
    CFolderTabLayout layout;
    const int h = std::min(fontHeight, kMaxFontHeight);
    const int H = FolderRowHeight(baseUnitHeight);
    layout.rowHeight = H;
    int top = H - 16;
    int bottom = H + 1;
    int middle = (top + bottom) / 2;
    int textY = H + (16 - h) / 2 - 16;
    // Stored before any wrap, because the loop moves the local middle and textY down with each row
    // while the layout keeps the first row's values.
    layout.middle = middle;
    layout.textY = textY;
    layout.rightEdges.assign(tabs.size(), 0);

    int x = area.left;
    int markerU = 0, markerV = 0;
    bool markerFound = false;
    bool firstInRow = true;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int w = tabs[i].textWidth;
        // The test uses the full bottom width, both slants included. A tab that ends exactly at
        // the right edge stays in the row. The very first tab is exempt, so a pane narrower than
        // that tab does not begin with an empty row.
        if (x + 2 * kSlant + w > area.right && !firstInRow) {
            top += H;
            bottom += H;
            middle += H;
            textY += H;
            x = area.left;
            ++layout.rows;
        }
        firstInRow = false;
        CFolderTab tab;
        tab.row = layout.rows - 1;
        tab.left = x;
        tab.bottom = bottom;
        // The tab before ends its right slant at (x + 8, bottom), having left the top line at x.
        // The five-point outline starts halfway down that slant and follows it to the bottom, so
        // the shared corner belongs to the highlighted tab in drawing and in hit tests.
        const bool tucked = !tabs[i].highlighted && i > 0 && tabs[i - 1].highlighted;
        if (tucked) {
            tab.points = 5;
            tab.outline[0] = CPoint(x + kSlant / 2, middle);
            tab.outline[1] = CPoint(x + kSlant, top);
            tab.outline[2] = CPoint(x + kSlant + w, top);
            tab.outline[3] = CPoint(x + 2 * kSlant + w, bottom);
            tab.outline[4] = CPoint(x + kSlant, bottom);
        } else {
            tab.outline[0] = CPoint(x, bottom);
            tab.outline[1] = CPoint(x + kSlant, top);
            tab.outline[2] = CPoint(x + kSlant + w, top);
            tab.outline[3] = CPoint(x + 2 * kSlant + w, bottom);
        }
        tab.textX = x + kSlant;
        tab.textY = textY;
        if (int(i) == dropPosition) {
            markerU = x;
            markerV = bottom;
            markerFound = true;
        }
        layout.rightEdges[i] = x + 12 + w;
        layout.tabs.push_back(tab);
        // Advances by one slant less than the tab's bottom width, which makes neighbours overlap
        // by 8.
        x += kSlant + w;
    }
    // The gap after the last tab has no tab of its own to supply a position. Point 2 is the top
    // right corner in both outline shapes, and its x is where a further tab in that row would
    // start.
    if (!tabs.empty() && dropPosition == int(tabs.size())) {
        const CFolderTab& last = layout.tabs.back();
        markerU = last.outline[2].x;
        markerV = last.bottom;
        markerFound = true;
    }
    if (markerFound) {
        layout.marker = true;
        layout.markerX = markerU + 4;
        // Both offsets are taken from the bottom of the marker's own row, so the first row's
        // middle serves every row. With bottom 21 and middle 12 the marker runs from 9 to 15.
        layout.markerTop = markerV - layout.middle;
        layout.markerBottom = markerV - layout.middle / 2;
    }
    return layout;
}

// Where outlines overlap, the lower index wins.
int FolderTabAt(const CFolderTabLayout& layout, const CPoint& point)
{
    for (std::size_t i = 0; i < layout.tabs.size(); ++i)
        if (OutlineHolds(layout.tabs[i].outline, layout.tabs[i].points, point)) return int(i);
    return -1;
}

// The sum equals the bottom right corner of the last tab when the layout starts at x 0, so at this
// width all tabs fit in one row. Widths 40 and 30 give 8 + 48 + 38 = 94.
int FolderIdealWidth(const std::vector<int>& textWidths, int noFoldersWidth, int rebarWidth)
{
    int width = textWidths.empty() ? noFoldersWidth + 16 : 8;
    for (int w : textWidths) width += w + 8;
    return rebarWidth > 0 ? std::min(width, rebarWidth) : width;
}

int FolderBandHeight(const CRect& rebarClient, int baseUnitHeight, int fontHeight,
                     const std::vector<CFolderTabInput>& tabs)
{
    const int H = FolderRowHeight(baseUnitHeight);
    // An empty rectangle would wrap every tab after the first into its own row, so it counts as a
    // single row instead.
    if (rebarClient.right <= rebarClient.left || rebarClient.bottom <= rebarClient.top) return H;
    return LayoutFolderTabs(rebarClient, baseUnitHeight, fontHeight, tabs).rows * H;
}

COLORREF FolderLightColor(COLORREF active)
{
    HSLColor hsl;
    ColorToHsl(active, hsl);
    // A lightness of 40 becomes 90, and 94 becomes 97, so a colour that is already light still
    // gets lighter without passing 100.
    hsl.lightness = hsl.lightness <= 90 ? 90 : hsl.lightness + (100 - hsl.lightness) / 2;
    KvColor light = 0;
    HslToColor(hsl, light);
    return light;
}

// ---- Dragging ----------------------------------------------------------------------------------

bool CFolderTabDrag::Begin(int index, int folderCount)
{
    // Resets first, so a refused Begin also leaves no earlier drag active.
    End();
    if (index < 0 || index >= folderCount || folderCount < 2) return false;
    m_source = m_drop = index;
    return true;
}

bool CFolderTabDrag::Update(bool insidePane, int tabUnderPoint, int folderCount)
{
    if (!IsDragging()) return false;
    if (!insidePane) {
        m_drop = -1;
        return false;
    }
    // Inside the pane but off the tabs means the gap after the last tab. The result is never -1,
    // so coming back from outside always registers as a change.
    const int position = tabUnderPoint >= 0 ? tabUnderPoint : folderCount;
    if (position == m_drop) return false;
    m_moved = true;
    m_drop = position;
    return true;
}

void CFolderTabDrag::End()
{
    m_source = m_drop = -1;
    m_moved = false;
}

// Serves plain clicks as well as drags. A press and release on tab 2 calls move(2, 2), and when
// that answers false the tab is activated.
CFolderRelease ReleaseFolderTab(CFolderTabDrag& drag, bool insidePane, int tabUnderPoint, int folderCount,
                                const std::function<bool(int, int)>& move)
{
    CFolderRelease result;
    if (drag.IsDragging()) {
        // Brings the drop position up to the release point, since the last Update may have seen
        // another one. Source and drop must be read before End clears them.
        drag.Update(insidePane, tabUnderPoint, folderCount);
        // Released outside the pane: the drop position is -1 and nothing moves.
        if (drag.GetDropPosition() >= 0) result.moved = move(drag.GetSource(), drag.GetDropPosition());
        drag.End();
    }
    if (tabUnderPoint >= 0) {
        result.current = tabUnderPoint;
        if (!result.moved) result.activate = tabUnderPoint;
    }
    return result;
}

// Of three tabs with 2 current, deleting 0 or 2 gives 1. Deleting 1 while 1 is current keeps 1,
// which is now the tab that followed. Deleting the only tab gives -1.
int CurrentAfterFolderDelete(int current, int deleted, int count)
{
    if (deleted < current || (deleted == current && deleted == count - 1)) return current - 1;
    return current;
}

// ---- Items and folders -------------------------------------------------------------------------

CElementData* FolderTargetItem(CElementData* item)
{
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    return parent ? parent->ResolveGridChild(item) : item;
}

int CountFolderMembers(CElementData* root, const std::string& name)
{
    if (!root) return 0;
    if (CCollectionData* topic = root->AsCollection()) return topic->CountInFolderNamed(name, true);
    return root->IsInFolderNamed(name, true) ? 1 : 0;
}

void ToggleFolderItems(const std::vector<CElementData*>& items, const std::string& name, int add)
{
    for (CElementData* item : items) {
        if (!item) continue;
        // Decided once, at the first item that is not null; afterwards add is 0 or 1. A mixed
        // selection therefore ends up uniform instead of each item flipping.
        if (add < 0) add = item->IsInFolder(name) ? 0 : 1;
        item->ToggleFolder(name, add);
    }
}

namespace {

// The item on the selector line below: a topic's last child, else the next lower sibling,
// going up as far as needed; above the root the walk starts again at the root's last child.
CElementData* NextInSelectorOrder(CElementData* item, CElementData* root)
{
    if (CCollectionData* topic = item->AsCollection(); topic && topic->GetChildCount(1) > 0)
        return topic->GetChild(topic->GetChildCount(1) - 1, 1);
    // At index 0 no lower sibling is left, so the walk climbs and tries the parent's. A sibling is
    // returned before its children, which the next call enters.
    for (CElementData* at = item; at && at != root;) {
        CCollectionData* parent = at->GetParent();
        if (!parent) break;
        const int index = parent->IndexOf(at, 1);
        if (index > 0) return parent->GetChild(index - 1, 1);
        at = parent;
    }
    // Wraps to the first line below the root; the root itself is never returned.
    CCollectionData* top = root->AsCollection();
    return top && top->GetChildCount(1) > 0 ? top->GetChild(top->GetChildCount(1) - 1, 1) : nullptr;
}

} // namespace

CElementData* FindNextFolderMember(CElementData* start, CElementData* root, const std::string& name)
{
    if (!root) return nullptr;
    CCollectionData* top = root->AsCollection();
    CElementData* startTop = start;
    while (startTop && startTop->GetParent()) startTop = startTop->GetParent();
    // The walk stops only on meeting start again, so start must be an item that the walk reaches.
    // A null start, the root itself or an item of another tree would never come up, and is
    // replaced by the root's last child.
    if (!start || !start->GetParent() || startTop != root) {
        if (!top || top->GetChildCount(1) == 0) return nullptr;
        start = top->GetChild(top->GetChildCount(1) - 1, 1);
    }
    CElementData* at = start;
    // Every item is visited at most once before the walk returns to the start.
    for (;;) {
        at = NextInSelectorOrder(at, root);
        if (!at || at == start) return nullptr;
        if (at->IsInFolder(name) && !at->IsInForeignRecycleBin()) return at;
    }
}

namespace {

// Tests topics and other items by different filter marks. The children are visited even when the
// topic itself is not shown, and items that already have the name are not counted.
int AddToShown(CElementData* item, const std::string& name)
{
    int added = 0;
    CCollectionData* topic = item->AsCollection();
    const bool shown = topic ? (item->GetLayoutFlags() & LayoutFlag::LastFilterResult) != 0 : item->IsFilterMarked();
    if (shown && !item->IsInForeignRecycleBin() && !item->IsInFolder(name)) {
        item->AddToFolder(name);
        ++added;
    }
    if (topic)
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            if (CElementData* child = topic->GetChild(i, 1)) added += AddToShown(child, name);
    return added;
}

bool g_countsStale = false;

} // namespace

// Starts at the root's children, so the root never takes the name itself.
int AddFolderToShownItems(CElementData* root, const std::string& name)
{
    if (!root) return 0;
    CCollectionData* topic = root->AsCollection();
    int added = 0;
    if (topic)
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            if (CElementData* child = topic->GetChild(i, 1)) added += AddToShown(child, name);
    return added;
}

void MarkFolderCountsStale() { g_countsStale = true; }
bool IsFolderCountsStale() { return g_countsStale; }
// Reads and clears the flag, so several marks before one call lead to a single recount.
// IsFolderCountsStale leaves the flag set.
bool TakeFolderCountsStale()
{
    const bool stale = g_countsStale;
    g_countsStale = false;
    return stale;
}

namespace {

// Turns a rebuild request into the stale flag, so no counting happens inside the element model's
// call.
class CFolderPaneConcern final : public IElementFolderPaneHost
{
public:
    void RequestFolderPaneRebuild() override { MarkFolderCountsStale(); }
    bool IsFolderPaneRebuildDue() override { return IsFolderCountsStale(); }
};

} // namespace

void InstallFolderPaneConcern()
{
    // Static, because the host is handed its address and the object must outlive this call.
    static CFolderPaneConcern concern;
    ElementsHost().folderPane.Install(&concern);
}
