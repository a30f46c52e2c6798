#pragma once
// The editor's ruler bar: a band above a note's text that shows the indents and tab stops of the
// caret's paragraph and lets the mouse drag them. Dropped markers go to the view; a click on the
// scale adds a tab stop, a tab stop dragged off the band goes, the close box switches the ruler
// off, a double click opens the Paragraph (703) or, on a stop, the Tabulation (1481) dialog.

#include <vector>

#include <wx/window.h>

#include "views/RulerModel.h"

class CDocView;

class CRulerBar : public wxWindow
{
public:
    CRulerBar(CDocView* view, int height);

    // Left, first-line and right indent, then the tab positions (inches).
    void SetMarkers(const std::vector<double>& values);
    void SetDefaultTab(double inches) { m_defaultTab = inches; }
    const CRulerMarkers& GetMarkers() const { return m_markers; }
    // The x of the marker being dragged (view coordinates), -1 when none.
    int GetDragX() const { return m_dragX; }
    CRulerGeometry Geometry() const;
    void Activate(bool on);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    double InchesAt(int x) const;
    void MoveGuide(int x);
    void Drop(int x, int y);

    CDocView* m_view;
    CRulerMarkers m_markers;
    double m_defaultTab = 0.5;
    CRulerHit m_drag;
    int m_dragX = -1;
    bool m_moved = false;
    wxPoint m_down;
    bool AcceptsFocus() const override { return false; }

    bool m_active = false;
    int m_ppi = 96;
};
