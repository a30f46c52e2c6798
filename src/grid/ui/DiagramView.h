#pragma once
// CDiagramView: a chart's window, a small framed child of the grid view that we paint (caption
// with the title and a close box, sizing edges); the client area shows the chart drawn afresh
// from the cells at every paint. Also the grid window's chart commands.

#include <wx/window.h>

#include "grid/Diagram.h"

class CSTGridView;

// Where a point of a chart window lies (window coordinates, the window w x h).
enum EDiagramHit : unsigned {
    DHIT_CLIENT = 0,
    DHIT_LEFT = 1,
    DHIT_TOP = 2,
    DHIT_RIGHT = 4,
    DHIT_BOTTOM = 8,
    DHIT_CAPTION = 16,
    DHIT_CLOSE = 32,
};
constexpr int kDiagramEdge = 4;
constexpr int kDiagramCaption = 18;
unsigned DiagramHitTest(int w, int h, int x, int y);
// The window rectangle after dragging by (dx, dy) from start with the hit's edges (or the
// caption: a move); at least 40 x 40.
RECT DragDiagramRect(const RECT& start, unsigned hit, int dx, int dy);

class CDiagramView : public wxWindow, public IDiagramWindow
{
public:
    CDiagramView(wxWindow* parent, CDatabaseData* database, CDiagramData* chart);
    ~CDiagramView() override;

    void RefreshDiagram() override { Refresh(); }
    void SetDiagramTitle(const std::string& title) override;
    CDiagramData* GetChart() const { return m_chart; }
    // Type commands: refused on a read-only grid.
    void SetChartType(int type);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void TakeFocus();
    void StoreRect();
    bool IsCurrent() const;

    CDatabaseData* m_database;
    CDiagramData* m_chart;
    bool m_ready = false;
    unsigned m_drag = 0;
    bool m_closePressed = false;
    wxPoint m_dragStart;
    RECT m_startRect{};
};

// The grid window's side of charts: windows made over the grid view while it is open.
void OpenDiagramWindows(CSTGridView* view);
void CloseDiagramWindows(CDatabaseData* database);
// "Insert Chart": the chart of the selected cells; false (with a message) for one cell.
bool InsertChartFromSelection(CSTGridView* view);
// The chart pictures of a database's text form: each chart drawn on white at its own size, PNG.
void InstallChartPictures();
