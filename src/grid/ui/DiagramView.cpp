/*
 * Shows charts as small framed child windows on a grid view and renders charts to PNG pictures. An
 * installed maker object finds the grid view of a database and creates the windows on it. Mouse
 * input runs through a hit test into a drag, whose rectangle is written back to the chart and
 * marks the database as changed. Each window holds plain pointers to its chart and database, so
 * both must stay valid while it lives. The maker is installed before charts are attached or added.
 */
#include "grid/ui/DiagramView.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "grid/DiagramDraw.h"
#include "grid/GridHost.h"
#include "grid/ui/STGridView.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "views/ui/WxDrawContext.h"

namespace {

// Stateless bridge from a database to its grid view. The view is looked up on every call, so a
// database without one gives false, a null window or no action instead of a stale pointer.
class CDiagramWindows : public IDiagramWindowMaker
{
public:
    bool GetGridClientSize(CDatabaseData* database, int& width, int& height) override
    {
        CSTGridView* view = GetGridViewOf(database);
        if (!view)
            return false;
        const wxSize size = view->GetClientSize();
        width = size.x;
        height = size.y;
        return true;
    }
    IDiagramWindow* CreateDiagramWindow(CDatabaseData* database, CDiagramData* chart) override
    {
        CSTGridView* view = GetGridViewOf(database);
        // The grid view becomes the parent, so wxWidgets destroys the chart window along with it
        // if nothing has destroyed it earlier.
        return view ? new CDiagramView(view, database, chart) : nullptr;
    }
    void RefreshGridView(CDatabaseData* database) override
    {
        if (CSTGridView* view = GetGridViewOf(database))
            view->GetGridWindow()->Refresh();
    }
    bool GetShownCellText(CDatabaseData* database, int row, int column, std::string& text) override
    {
        CSTGridView* view = GetGridViewOf(database);
        if (!view)
            return false;
        text = view->GetModel().GetCellValueText(row, column);
        return true;
    }
};

CDiagramWindows& DiagramWindows()
{
    // A function-local static keeps the address valid for as long as the host may hold it, and
    // lets Install be called repeatedly with the same object.
    static CDiagramWindows windows;
    return windows;
}

// Right and bottom are exclusive: {10, 20, 110, 70} becomes position 10,20 with size 100 x 50.
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

// Works in window coordinates. Edges are tested before the caption, so the top strip resizes
// rather than moves, and a corner returns two bits, such as left plus top. Points outside the
// window count as client, which starts no drag.
unsigned DiagramHitTest(int w, int h, int x, int y)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return DHIT_CLIENT;
    unsigned hit = 0;
    if (x < kDiagramEdge)
        hit |= DHIT_LEFT;
    if (x >= w - kDiagramEdge)
        hit |= DHIT_RIGHT;
    if (y < kDiagramEdge)
        hit |= DHIT_TOP;
    if (y >= h - kDiagramEdge)
        hit |= DHIT_BOTTOM;
    if (hit)
        return hit;
    if (y < kDiagramEdge + kDiagramCaption) {
        // The close box is a square as wide as the caption is high, at the caption's right end.
        const int closeLeft = w - kDiagramEdge - kDiagramCaption;
        return x >= closeLeft ? DHIT_CLOSE : DHIT_CAPTION;
    }
    return DHIT_CLIENT;
}

// Computes the rectangle from the one at the start of the drag and the total mouse offset. The
// caption shifts all four sides; an edge moves only its own side and stops 40 short of the
// opposite one. With left 100, right 200 and dx 80, the left side becomes min(180, 160) = 160.
RECT DragDiagramRect(const RECT& start, unsigned hit, int dx, int dy)
{
    constexpr int kMinimum = 40;
    RECT r = start;
    if (hit == DHIT_CAPTION) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        return r;
    }
    if (hit & DHIT_LEFT)
        r.left = std::min<int>(start.left + dx, start.right - kMinimum);
    if (hit & DHIT_RIGHT)
        r.right = std::max<int>(start.right + dx, start.left + kMinimum);
    if (hit & DHIT_TOP)
        r.top = std::min<int>(start.top + dy, start.bottom - kMinimum);
    if (hit & DHIT_BOTTOM)
        r.bottom = std::max<int>(start.bottom + dy, start.top + kMinimum);
    return r;
}

CDiagramView::CDiagramView(wxWindow* parent, CDatabaseData* database, CDiagramData* chart)
    : wxWindow(parent, 1, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_database(database), m_chart(chart)
{
    // wxAutoBufferedPaintDC needs this style; OnPaint then fills the whole window itself, without
    // a separate background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetSize(ToWx(chart->GetWindowRect()));
    SetDiagramTitle(chart->GetTitle());
    Bind(wxEVT_PAINT, &CDiagramView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDiagramView::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { TakeFocus(); });
    Bind(wxEVT_LEFT_UP, &CDiagramView::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CDiagramView::OnMotion, this);
    Bind(wxEVT_RIGHT_UP, &CDiagramView::OnRightUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDiagramView::OnCaptureLost, this);
    // Focus is what makes a chart current: the window comes to the front and the list is told, but
    // only if another chart was current. The repaint shows the new caption colour.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Raise();
        if (CDiagramList* list = GetDiagramList(m_database, false))
            if (list->GetCurrent() != m_chart)
                list->SetCurrent(m_chart);
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    // The menu ids are turned back into a chart type by subtracting the first command. Other
    // commands are skipped so that handlers further up can take them.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const int command = static_cast<int>(WxIdToCommand(event.GetId()));
        if (command >= kDiagramFirstCommand && command < kDiagramFirstCommand + kDiagramTypeCount)
            SetChartType(command - kDiagramFirstCommand);
        else
            event.Skip();
    });
    // Set last, so that size changes made during construction cannot reach the chart through
    // StoreRect.
    m_ready = true;
}

CDiagramView::~CDiagramView()
{
    if (HasCapture())
        ReleaseMouse();
    // The chart must drop its pointer to this window here, which is why it has to be still alive
    // at this point.
    m_chart->ForgetView(this);
}

void CDiagramView::SetDiagramTitle(const std::string& title)
{
    SetLabel(CodePageToWx(title));
    SetName("Diagram");
    Refresh();
}

bool CDiagramView::IsCurrent() const
{
    // Passing false asks only for an existing list, so painting does not bring one into being.
    CDiagramList* list = GetDiagramList(m_database, false);
    return list && list->GetCurrent() == m_chart;
}

void CDiagramView::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const bool current = IsCurrent();
    // Frame: edges, caption with the title, close box.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxRect caption(kDiagramEdge, kDiagramEdge, size.x - 2 * kDiagramEdge, kDiagramCaption);
    const wxColour captionColour = current ? wxColour(0, 84, 166) : wxColour(128, 128, 128);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(captionColour));
    dc.DrawRectangle(caption);
    wxFont font = GetFont();
    font.SetPointSize(std::max(font.GetPointSize() - 1, 7));
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    // The title area stops before the close box, and the clipping cuts off a longer title instead
    // of letting it run over the box.
    const wxRect titleRect(caption.x + 3, caption.y, caption.width - kDiagramCaption - 3, caption.height);
    dc.SetClippingRegion(titleRect);
    dc.DrawLabel(GetLabel(), titleRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    dc.DestroyClippingRegion();
    const wxRect close(caption.GetRight() - kDiagramCaption + 3, caption.y + 3, kDiagramCaption - 6, kDiagramCaption - 6);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(wxPen(*wxBLACK));
    dc.DrawRectangle(close);
    dc.DrawLine(close.GetLeft() + 3, close.GetTop() + 3, close.GetRight() - 2, close.GetBottom() - 2);
    dc.DrawLine(close.GetRight() - 3, close.GetTop() + 3, close.GetLeft() + 2, close.GetBottom() - 2);

    // Client area: the chart.
    const RECT client{kDiagramEdge, kDiagramEdge + kDiagramCaption, size.x - kDiagramEdge, size.y - kDiagramEdge};
    const wxColour back = current ? wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR) : *wxWHITE;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(ToWx(client));
    // A chart without series, or an area of 9 pixels or less in either direction, shows just the
    // frame and background.
    if (m_chart->GetSeriesCount() < 1 || client.right - client.left <= 9 || client.bottom - client.top <= 9)
        return;
    dc.SetFont(GetFont());
    CWxDrawContext context(&dc);
    CDiagramDraw draw;
    m_chart->FillPainter(draw);
    draw.Draw(context, client, 1.0);
}

void CDiagramView::TakeFocus()
{
    if (FindFocus() != this)
        SetFocus();
    Raise();
}

void CDiagramView::OnLeftDown(wxMouseEvent& event)
{
    TakeFocus();
    const wxSize size = GetSize();
    const unsigned hit = DiagramHitTest(size.x, size.y, event.GetX(), event.GetY());
    if (hit == DHIT_CLOSE) {
        m_closePressed = true;
        return;
    }
    if (hit == DHIT_CLIENT)
        return;
    m_drag = hit;
    // Kept in screen coordinates because the window itself moves during the drag; client
    // coordinates would shift along with it and distort the offset.
    m_dragStart = ClientToScreen(event.GetPosition());
    m_startRect = m_chart->GetWindowRect();
    const wxRect now = GetRect();
    // The start rectangle is relative to the parent, as SetSize expects.
    m_startRect = RECT{now.x, now.y, now.x + now.width, now.y + now.height};
    CaptureMouse();
}

void CDiagramView::OnMotion(wxMouseEvent& event)
{
    // Without a drag, motion only picks the cursor. Top-left and bottom-right corners share the
    // falling diagonal, the other two the rising one.
    if (!m_drag) {
        const wxSize size = GetSize();
        const unsigned hit = DiagramHitTest(size.x, size.y, event.GetX(), event.GetY());
        const bool horizontal = hit & (DHIT_LEFT | DHIT_RIGHT), vertical = hit & (DHIT_TOP | DHIT_BOTTOM);
        const bool diagonal = horizontal && vertical;
        const bool falling = (hit & DHIT_LEFT && hit & DHIT_TOP) || (hit & DHIT_RIGHT && hit & DHIT_BOTTOM);
        SetCursor(wxCursor(diagonal ? (falling ? wxCURSOR_SIZENWSE : wxCURSOR_SIZENESW)
                           : horizontal ? wxCURSOR_SIZEWE
                           : vertical   ? wxCURSOR_SIZENS
                                        : wxCURSOR_ARROW));
        return;
    }
    const wxPoint now = ClientToScreen(event.GetPosition());
    // The offset is measured from the start of the drag, not from the previous event, so after
    // hitting the minimum size the edge meets the mouse again when it comes back.
    const RECT r = DragDiagramRect(m_startRect, m_drag, now.x - m_dragStart.x, now.y - m_dragStart.y);
    SetSize(ToWx(r));
    StoreRect();
}

void CDiagramView::OnLeftUp(wxMouseEvent& event)
{
    if (m_drag) {
        m_drag = 0;
        if (HasCapture())
            ReleaseMouse();
        StoreRect();
        return;
    }
    // Closing takes a press and a release both on the close box; releasing elsewhere in the window
    // cancels it.
    if (!m_closePressed)
        return;
    m_closePressed = false;
    const wxSize size = GetSize();
    if (DiagramHitTest(size.x, size.y, event.GetX(), event.GetY()) != DHIT_CLOSE)
        return;
    // Closed after this event: the window goes with its chart.
    CDatabaseData* database = m_database;
    CDiagramData* chart = m_chart;
    // The lambda holds copies of the pointers rather than this, since CloseChart takes the window
    // away. The list is looked up when the call runs, and without one nothing happens.
    CallAfter([database, chart] {
        if (CDiagramList* list = GetDiagramList(database, false))
            list->CloseChart(chart);
    });
}

void CDiagramView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so it must not be released here. The chart keeps the rectangle
    // stored by the last motion.
    m_drag = 0;
}

// Copies the window's position into the chart. An unchanged rectangle returns early, so a mere
// click on the caption does not mark the database as changed.
void CDiagramView::StoreRect()
{
    if (!m_ready)
        return;
    const wxRect now = GetRect();
    const RECT r{now.x, now.y, now.x + now.width, now.y + now.height};
    const RECT& old = m_chart->GetWindowRect();
    if (r.left == old.left && r.top == old.top && r.right == old.right && r.bottom == old.bottom)
        return;
    m_chart->SetWindowRect(r);
    m_database->SetChanged(true, true);
    // The grid is repainted as well, since moving or shrinking the window uncovers cells.
    if (CSTGridView* view = GetGridViewOf(m_database))
        view->GetGridWindow()->Refresh();
    Refresh();
}

void CDiagramView::OnRightUp(wxMouseEvent& event)
{
    wxMenu menu;
    for (int type = 0; type < kDiagramTypeCount; ++type) {
        // The id carries the type as an offset from the first command; the menu handler bound in
        // the constructor reverses this.
        wxMenuItem* item = menu.AppendCheckItem(CommandToWxId(kDiagramFirstCommand + type), DiagramTypeText(type));
        item->Check(type == m_chart->GetType());
    }
    PopupMenu(&menu, event.GetPosition());
}

void CDiagramView::SetChartType(int type)
{
    // The check comes before any change, so a read-only grid keeps its type and its unchanged
    // state.
    if (!m_database->CanEditData()) {
        SafeMessageBox("Can't change diagram type. Grid is read only.", Msg::IconStop);
        return;
    }
    m_chart->SetType(type);
    Refresh();
    m_database->SetChanged(true, true);
}

// ---- The grid window's side ------------------------------------------------------------------

void OpenDiagramWindows(CSTGridView* view)
{
    // Installed before AttachGrid, so that the maker is available to whatever the list does with
    // the grid.
    GridHost().diagramWindows.Install(&DiagramWindows());
    if (CDiagramList* list = GetDiagramList(view->GetDatabase(), false))
        list->AttachGrid(view->GetDatabase());
}

void CloseDiagramWindows(CDatabaseData* database)
{
    if (CDiagramList* list = GetDiagramList(database, false))
        list->DestroyViews();
}

// Makes a chart from the first selected block; further blocks are ignored. Returns false after a
// message if the range is unusable.
bool InsertChartFromSelection(CSTGridView* view)
{
    CDatabaseData* database = view->GetDatabase();
    const int rows = view->GetNumberRows();
    const int columns = view->GetNumberCols();
    // With neither a selection nor a current cell, bottom and right stay -1 and the range counts
    // as empty below.
    int top = 0, left = 0, bottom = -1, right = -1;
    const wxGridBlocks blocks = view->GetSelectedBlocks();
    auto first = blocks.begin();
    if (first != blocks.end()) {
        // wxGrid counts from 0, the chart range from 1: rows 0 to 4 and columns 1 to 2 become 1 to
        // 5 and 2 to 3.
        top = first->GetTopRow() + 1;
        left = first->GetLeftCol() + 1;
        bottom = first->GetBottomRow() + 1;
        right = first->GetRightCol() + 1;
    } else if (view->GetCurrentCell(top, left)) {
        bottom = top;
        right = left;
    }
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, rows);
    right = std::min(right, columns);
    // A single cell is refused too, so falling back on the current cell ends in this message.
    if (bottom < top || right < left || (bottom == top && right == left)) {
        SafeMessageBox("Please first select several cells with numeric values.", Msg::IconStop);
        return false;
    }
    CDiagramData* chart = MakeDiagramFromRange(top, left, bottom, right);
    GridHost().diagramWindows.Install(&DiagramWindows());
    CDiagramList* list = GetDiagramList(database, true);
    if (!list) {
        // With no list to take the chart, it is still owned here and must be freed.
        delete chart;
        return false;
    }
    list->AddChart(chart);
    database->SetChanged(true, true);
    view->SetFocus();
    return true;
}

namespace {

constexpr int kSmallestPicture = 10;

// Renders each chart at its window size, without the window frame. Charts that are too small or
// fail to save are left out, so positions in the result need not match those in the list.
std::vector<CDatabaseData::CChartPicture> ChartPictures(CDatabaseData& database)
{
    std::vector<CDatabaseData::CChartPicture> pictures;
    const CDiagramList* list = GetDiagramList(&database, false);
    if (!list)
        return pictures;
    // Saving as PNG needs a registered handler; the test avoids adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    for (int i = 0; i < list->GetCount(); ++i) {
        const CDiagramData* chart = list->GetChart(i);
        const RECT& r = chart->GetWindowRect();
        const int width = r.right - r.left, height = r.bottom - r.top;
        if (width < kSmallestPicture || height < kSmallestPicture)
            continue;
        wxBitmap bitmap(width, height, 24);
        if (!bitmap.IsOk())
            break; // no drawing surface: no further pictures
        {
            // The inner block ends the memory DC, which releases the bitmap before it is converted
            // to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(*wxNORMAL_FONT);
            CDiagramDraw draw;
            // If preparing fails, the picture stays in the result as a plain white one.
            if (chart->PrepareDraw(draw)) {
                CWxDrawContext context(&dc);
                draw.Draw(context, RECT{0, 0, width, height}, 1.0);
            }
        }
        wxMemoryOutputStream out;
        if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG))
            continue;
        CDatabaseData::CChartPicture picture;
        picture.caption = chart->GetTitle();
        // The buffer must have its full size before CopyTo writes into it.
        picture.png.resize(out.GetSize());
        out.CopyTo(picture.png.data(), picture.png.size());
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

class CChartPictureMaker final : public IChartPictureMaker
{
public:
    std::vector<CChartPicture> MakeChartPictures(CDatabaseData& database) override { return ChartPictures(database); }
};

} // namespace

void InstallChartPictures()
{
    // Static because the host keeps using the maker after this function returns.
    static CChartPictureMaker maker;
    DatabaseHost().chartPictures.Install(&maker);
}
