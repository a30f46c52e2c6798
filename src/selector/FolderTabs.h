#pragma once
// Layout of the smart-folders pane: overlapping trapezoid tabs in rows of the band height, the
// tab after a highlighted one tucked behind it, rows wrapped at the right edge, hit tests over
// the tab outlines, the drop marker of a tab drag and the band's size. One routine serves the
// paint pass and the measuring pass (which only needs the rows and the right edges).

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

class CElementData;

struct CFolderTabInput
{
    int textWidth = 0;
    bool highlighted = false;
};

struct CFolderTab
{
    CPoint outline[5];
    int points = 4;      // 5 when the left side hides behind a highlighted tab before it
    int row = 0;         // 0 for the first row
    int left = 0;        // x where the tab starts
    int bottom = 0;      // the tab's bottom line
    int textX = 0;
    int textY = 0;
};

struct CFolderTabLayout
{
    std::vector<CFolderTab> tabs;      // in folder order
    std::vector<int> rightEdges;       // tab start + 12 + text width, by folder index
    int rows = 1;
    int rowHeight = 0;                 // H
    int middle = 0;                    // M of the first row
    int textY = 0;                     // the first row's text line
    bool marker = false;               // a drop marker from (markerX, markerTop) down to markerBottom
    int markerX = 0;
    int markerTop = 0;
    int markerBottom = 0;
};

// The row height H from the dialog base unit's height.
int FolderRowHeight(int baseUnitHeight);

// area: the client rectangle (paint) or the rebar's (measuring); fontHeight is limited to 14;
// dropPosition: the gap a dragged tab would land in (0 .. count), -1 for no marker.
CFolderTabLayout LayoutFolderTabs(const CRect& area, int baseUnitHeight, int fontHeight,
                                  const std::vector<CFolderTabInput>& tabs, int dropPosition = -1);

// The index of the first tab whose outline holds the point, or -1.
int FolderTabAt(const CFolderTabLayout& layout, const CPoint& point);

// Band width: 8 plus every name's width plus 8 (no folders: the "No Folders" text plus 16), at
// most the rebar's width when the rebar has one.
int FolderIdealWidth(const std::vector<int>& textWidths, int noFoldersWidth, int rebarWidth);
// Band height: the measured rows (1 for an empty rebar) times H.
int FolderBandHeight(const CRect& rebarClient, int baseUnitHeight, int fontHeight,
                     const std::vector<CFolderTabInput>& tabs);

// The light brush: the active colour with its lightness (0-100) raised to 90, or above 90 by
// half its distance to 100.
COLORREF FolderLightColor(COLORREF active);

// A tab drag: pressed on a tab, moved over gaps, released or cancelled.
class CFolderTabDrag
{
public:
    // A drag begins on a tab when there are at least two folders; true when it did.
    bool Begin(int index, int folderCount);
    // The drop position for a point: -1 outside the pane, else the tab under it or the count.
    // True when it changed (the pane repaints and the drag counts as moved).
    bool Update(bool insidePane, int tabUnderPoint, int folderCount);
    void End();

    bool IsDragging() const { return m_source >= 0; }
    int GetSource() const { return m_source; }
    int GetDropPosition() const { return m_drop; }
    bool HasMoved() const { return m_moved; }

private:
    int m_source = -1;
    int m_drop = -1;
    bool m_moved = false;
};

// What a left-button release on the pane did.
struct CFolderRelease
{
    bool moved = false;      // the folder list changed order (as MoveFolder reports it)
    int current = -1;        // the tab that is current now, -1 when the point is on none
    int activate = -1;       // the folder to show, -1 for none
};

// Ends a drag at the point (the tab under it, or -1) and decides the click: a move reported by
// move(from, to) activates nothing, else the tab under the point is activated.
CFolderRelease ReleaseFolderTab(CFolderTabDrag& drag, bool insidePane, int tabUnderPoint, int folderCount,
                                const std::function<bool(int from, int to)>& move);

// The current index after deleting the tab at index from count tabs.
int CurrentAfterFolderDelete(int current, int deleted, int count);

// ---- Items and folders -------------------------------------------------------------------------

// The item that stands for it in the selector: a child of a collapsed grid topic is its topic.
CElementData* FolderTargetItem(CElementData* item);
// Items of the tree whose folder list holds the name, outside foreign Recycle Bins.
int CountFolderMembers(CElementData* root, const std::string& name);
// Adds (1), removes (0) or, with -1, decides from the first item (adds when it is no member)
// and applies that to all.
void ToggleFolderItems(const std::vector<CElementData*>& items, const std::string& name, int add);
// The next item after start, in selector order with wrapping at the root, that holds the name
// in its folder list; null when the walk comes back to start.
CElementData* FindNextFolderMember(CElementData* start, CElementData* root, const std::string& name);
// Adds the name to every item the search filter shows; answers how many took it.
int AddFolderToShownItems(CElementData* root, const std::string& name);

// The counts go stale when items with folder entries come or go; the pane recounts at idle.
void MarkFolderCountsStale();
bool IsFolderCountsStale();
bool TakeFolderCountsStale();
// Installs the counts' answer to the element model's folder pane questions: a rebuild marks
// them stale.
void InstallFolderPaneConcern();
