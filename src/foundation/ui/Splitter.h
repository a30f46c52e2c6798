#pragma once
// A thin bar the user drags to divide its parent. While dragged it shows a band where it would
// go; on the drop it sends its parent a kvEVT_SPLITTER_MOVED command event (its control id, int
// kSplitterMovedCode) and the parent moves the windows. A right click cancels the drag.

#include <wx/event.h>
#include <wx/window.h>

class wxDC;

#include "foundation/ColorUtil.h"
#include "platform/Types.h"

wxDECLARE_EVENT(kvEVT_SPLITTER_MOVED, wxCommandEvent);
constexpr int kSplitterMovedCode = 0x0BEF;

class CSplitter : public wxWindow
{
public:
    CSplitter() = default;
    ~CSplitter() override;

    // edgeSides -1: left and right for a vertical bar, top and bottom for a horizontal one. The
    // thickness is the rectangle's width (vertical) or height.
    bool Create(wxWindow* parent, const CRect& rect, bool vertical, int id, int edgeSides = -1);
    void SetVertical(bool vertical);
    // The area the bar may be dragged in, in the parent's client coordinates; null: the parent's
    // client area.
    void SetLimits(const CRect* limits);
    void SetSnapStep(int step) { m_snapStep = step; }

    // The bar's near edge from the parent's left (vertical) or top; while the parent handles the
    // drop, where it was dropped.
    int GetBarPosition();
    int GetPositionPerMille();
    bool IsTracking() const { return m_tracking; }

    virtual KvColor GetBarColor() const;

    // The band shown while dragging (tests).
    wxWindow* GetBand() const { return m_band; }

protected:
    // One-pixel bars are a line of the bar colour; wider ones are filled and get their edges.
    void DrawBar(wxDC& dc);

private:
    CRect MovingArea() const;
    int Along(const wxPoint& point) const { return m_vertical ? point.x : point.y; }
    void ShowBand();
    void HideBand();
    void EndTracking();

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    int m_snapStep = 1;
    bool m_vertical = false;
    int m_thickness = 0;
    int m_edgeSides = 0;
    int m_position = 0;
    bool m_hasLimits = false;
    CRect m_limits;
    bool m_tracking = false;
    wxWindow* m_band = nullptr;
};
