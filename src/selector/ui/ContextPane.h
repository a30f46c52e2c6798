#pragma once
// The contexts pane: a strip above the status bar with one tab per context of the root data
// file. A click activates a context, a drag reorders them, the right-click menu creates,
// activates, deletes, saves and edits contexts and hides the pane.

#include "selector/ui/BasePane.h"

#include "elements/ElemData.h"
#include "selector/ContextTabs.h"
#include "foundation/CommandIds.h"

class CFileData;
class CRootFileData;

class CContextPane : public CBasePane
{
public:
    enum { IDW_CONTEXT_PANE = 1574 };

    explicit CContextPane(wxWindow* parent);
    // The pane's own menu, tracked and answered by itself: the bar switches stay off it.
    wxMenu* BuildContextMenu(const wxPoint& /*point*/, wxMenu* menu) override { return menu; }
    // The keyboard focus stays with the active pane.
    bool AcceptsFocus() const override { return false; }

    // Rows of tabs over the parent's client width, times the row height.
    int GetNeededHeight();
    // Counts the rows again and lets the parent lay out when the needed height changed; repaints.
    void Refit();

    // The menu's commands on the context at index (-1: no tab).
    void NewContext(int index);
    void SelectContext(int index);
    void DeleteContext(int index);
    void EditContextProperties(int index);
    void SaveContext(int index);

    const CContextTabLayout& GetTabs() const { return m_tabs; }
    int GetDragSource() const { return m_dragSource; }
    int GetDropIndex() const { return m_dropTarget; }

private:
    CRootFileData* Root() const;
    int RowHeight();
    wxFont TabFont() const;
    std::vector<int> LabelWidths(wxDC& dc) const;

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void RunContextMenu(const wxPoint& point) override;
    void UpdateDropTarget(const wxPoint& point);
    void CancelDrag();
    void RunMenu(const wxPoint& point);

    CContextTabLayout m_tabs;
    int m_dragSource = -1;
    int m_dropTarget = -1;
    bool m_targetChanged = false;
    bool m_refitPosted = false;
};

// Makes the pane as a child of the main window; the main window's layout places it.
wxWindow* CreateContextPane(wxWindow* parent);
// The tabs' font of a pane with the desktop's font, made ahead of the first pane.
void PrepareContextPaneFont();
