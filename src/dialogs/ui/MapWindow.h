#pragma once
// The topic space map: a tool window of the main window that draws the tree as nested rectangles
// whose areas follow the items' sizes. Double-click on a topic zooms into it; the right button
// makes an item current. At most one map exists (theMapWindow); it rebuilds after the tree changed.

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

#include "dialogs/Mapper.h"

class CElementData;

class CMapWindow : public wxFrame
{
public:
    CMapWindow();
    ~CMapWindow() override;

    // Fails when the map lock is taken. The root defaults to the root data file, the focus to
    // the root; rect is the screen rectangle.
    bool CreateMap(wxWindow* parent, const RECT& rect, CElementData* root, CElementData* focus);

    // Builds the node tree anew when asked or pending, then lays it out in the client area.
    void Refresh(bool rebuild);
    // Asks for a rebuild at the next idle time, or at the end of a held update.
    void OnElementChanged(CElementData* item);
    // Hold and resume rebuilding (nestable; map or none). The last resume rebuilds when a change
    // arrived meanwhile.
    static void BeginUpdate(CMapWindow* map);
    static void EndUpdate(CMapWindow* map);
    int GetUpdateLock() const { return m_updateLock; }
    // How often the node tree was built.
    int GetRebuildCount() const { return m_rebuildCount; }

    // The node under a client point of the drawing area, and what the mouse does there.
    const CMapPlacement* NodeAt(const wxPoint& point) const;
    void ZoomInto(const CMapPlacement& placement);
    void MakeCurrentAt(const CMapPlacement& placement);

    const CMapLayout* GetLayout() const { return m_layout.get(); }
    map_node* GetRoot() const { return m_root.get(); }
    CElementData* GetFocus() const { return m_focus; }
    wxWindow* GetDrawingArea() const { return m_area; }

private:
    void Paint(wxDC& dc);
    void DrawNode(wxDC& dc, const CMapPlacement& placement);
    void OnMotion(const wxPoint& point);
    void OnPlaceChanged();
    void StorePlace();

    wxWindow* m_area = nullptr;
    std::unique_ptr<map_node> m_root;
    CElementData* m_rootItem = nullptr;
    uint64_t m_rootSerial = 0;
    CElementData* m_focus = nullptr;
    uint64_t m_focusSerial = 0;
    std::unique_ptr<CMapLayout> m_layout;
    wxFont m_horizontalFont;
    CMapMetrics m_metrics;
    bool m_rebuildPending = false;
    int m_updateLock = 0;
    int m_rebuildCount = 0;
    bool m_rebuildScheduled = false;
    wxTimer m_placeTimer;
    wxString m_tip;
};

// The open map, or none.
extern CMapWindow* theMapWindow;

// Installs the map as the Map command's window.
void InstallMapWindow();
// Told of every topic whose children were inserted, removed or reordered, on the thread that
// changed it, and of the begin (true) and end (false) of bulk changes: the open map rebuilds.
void TellMapOfTreeChange(CElementData* item);
void TellMapOfTreeUpdate(bool begin);
