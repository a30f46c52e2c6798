/*
 * Paints a grid of coloured time cells with up to two boxes to its right, and turns a click into a
 * time held in m_time plus a queued menu command. Painting, clicking and hovering each rebuild the
 * cells from Now() and the geometry from the client size, so all three map pixels to times in the
 * same way. SelectTime stores the time and raises m_commandPending; the command's handler must
 * call TakeSelectedTime, which lowers it again. Until then ShowTicklerTime ignores reports from
 * outside, so a handler that left out that call would freeze the displayed time.
 */
#include "calendar_views/ui/TicklerBar.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <ctime>
#include <map>

#include "calendar_views/TicklerCells.h"
#include "foundation/ColorUtil.h"
#include "foundation/CommandIds.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "views/ui/ElemView.h"

namespace {
const wxColour kDayColour(255, 255, 0);
// The pixel heights of the clear box's and the topic box's letters.
constexpr int kClearBoxPixels = 10, kTopicBoxPixels = 12;

// A font of a pixel height is found by measuring: each height is made once.
const wxFont& BoxFont(int pixels)
{
    // The map is allocated once and never deleted, so no wxFont destructor runs at exit after
    // wxWidgets has shut down. References to its elements stay valid when another height is added.
    static auto& fonts = *new std::map<int, wxFont>;
    auto found = fonts.find(pixels);
    if (found == fonts.end())
        found = fonts.emplace(pixels, wxFont(wxFontInfo(wxSize(0, pixels)).FaceName("Arial"))).first;
    return found->second;
}
const wxColour kWeekendColour(255, 0, 0);
const wxColour kHourColour(0, 0, 255);

// wxDC::DrawLine leaves out its end point. The first two lines therefore stop short of the far
// corners, and the + 1 on the last two makes them cover the bottom right pixel.
void DrawEdge(wxDC& dc, const wxRect& r, bool raised)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(raised ? light : dark));
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom());
    dc.SetPen(wxPen(raised ? dark : light));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom() + 1);
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
}

// A bump line: shadow and highlight side by side.
void DrawBump(wxDC& dc, int x1, int y1, int x2, int y2)
{
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(x1, y1, x2, y2);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    if (x1 == x2)
        dc.DrawLine(x1 + 1, y1, x2 + 1, y2);
    else
        dc.DrawLine(x1, y1 + 1, x2, y2 + 1);
}

// Cells at least this wide (rows this high) are parted by a bump, narrower ones by one shadow line.
constexpr int kBumpCellWidth = 6;

// Callers pass the last but one pixel of a cell. A bump fills that pixel and the next; the narrow
// form draws on the next one alone. A cell 3 pixels wide at x 0 gets x1 = 1 and a shadow at 2,
// which leaves columns 0 and 1 in the cell's colour.
void DrawDivider(wxDC& dc, int x1, int y1, int x2, int y2, bool narrow)
{
    if (!narrow) {
        DrawBump(dc, x1, y1, x2, y2);
        return;
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    if (x1 == x2)
        dc.DrawLine(x1 + 1, y1, x2 + 1, y2);
    else
        dc.DrawLine(x1, y1 + 1, x2, y2 + 1);
}

bool IsWeekend(CTime time)
{
    CCalDate date;
    date.SetFromTime(std::time_t(time.GetTime()));
    const int day = date.DayOfWeek(); // 1 Sunday .. 7 Saturday
    return day == 1 || day == 7;
}
}

// The paint background style is what wxAutoBufferedPaintDC in OnPaint requires; the system then
// does not erase the window first, which would flicker.
CTicklerBar::CTicklerBar(wxWindow* parent, int id, const wxRect& rect, const TicklerBarData& data)
    : CBasePane(parent, id, wxFULL_REPAINT_ON_RESIZE | wxBORDER_SUNKEN, "TicklerBar", false)
{
    SetData(data);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(*wxSTANDARD_CURSOR);
    SetSize(rect.x, rect.y, rect.width, rect.height | 1);
    SetToolTip(wxString());
    Bind(wxEVT_PAINT, &CTicklerBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTicklerBar::OnLeftDown, this);
    // The second press of a double click arrives as this event and not as a left-down, so a double
    // click selects a time once.
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent& event) { event.Skip(); });
    Bind(wxEVT_MOTION, &CTicklerBar::OnMotion, this);
}

CTicklerBar::~CTicklerBar() = default;

CTime CTicklerBar::Now() const { return m_clock ? m_clock() : CTime(DWORD(std::time(nullptr))); }

void CTicklerBar::SetData(const TicklerBarData& data)
{
    m_data = ClampTicklerBarData(data);
    Refresh();
}

wxSize CTicklerBar::GetBandSize() const
{
    // Three pixels a cell and 16 for each box inside the border: every cell gets its colour.
    constexpr int kCellWidth = 3, kBoxWidth = 16;
    // With 24 cells and both boxes the width is 24 * 3 + 2 * 16 = 104 plus the border. If 8 dialog
    // units make 16 pixels, the height is 16 * 10 / 8 = 20, and | 1 turns it into 21.
    const int boxes = (m_data.clearBox ? 1 : 0) + (m_data.topicBox ? 1 : 0);
    const int width = m_data.horizontalCells * kCellWidth + boxes * kBoxWidth + GetWindowBorderSize().x;
    const int height = GetParent()->ConvertDialogToPixels(wxSize(0, 8)).y * 10 / 8;
    return wxSize(width, height | 1);
}

void CTicklerBar::ShowTicklerTime(CTime time)
{
    // An update between the click and its command would report the old tickler.
    if (time == m_time || m_commandPending)
        return;
    m_time = time;
    Refresh();
    Update();
}

// Not a plain getter: it also ends the wait for the command, after which ShowTicklerTime accepts
// reports again. GetTicklerTime reads the same value without that effect.
CTime CTicklerBar::TakeSelectedTime()
{
    m_commandPending = false;
    return m_time;
}

void CTicklerBar::SelectTime(CTime time)
{
    // Zero is exempt from this shortcut: clearing sends the command even when the bar already
    // holds no time. A nonzero time equal to the held one sends nothing.
    if (m_time.GetTime() != 0 && m_time == time)
        return;
    if (m_time != time) {
        m_time = time;
        Refresh();
        Update();
    }
    wxWindow* owner = wxGetTopLevelParent(this);
    if (!owner)
        owner = GetParent();
    // Raised before the event is queued, so that no report can replace m_time before the handler
    // fetches it. QueueEvent takes ownership of the command and delivers it later from the event
    // loop, not inside this call.
    m_commandPending = true;
    auto* command = new wxCommandEvent(wxEVT_MENU, CommandToWxId(std::uint32_t(ID_SET_SELECTION_TICKLER)));
    command->SetEventObject(this);
    owner->GetEventHandler()->QueueEvent(command);
}

void CTicklerBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    // The clock is read once per paint, so the whole grid is counted from the same moment.
    const CTicklerCells cells(m_data, Now());
    const TicklerGeometry g = ComputeTicklerGeometry(client.x, client.y, m_data);
    const int rows = m_data.verticalCells;
    const int columns = m_data.horizontalCells;
    const int framed = cells.FramedCell(m_time);
    for (int row = 0; row < rows; ++row) {
        const int top = row * g.rowHeight;
        // The last row also takes the pixels left over by the division: with 3 rows of 6 in a
        // height of 20 it runs from 12 to 20.
        const int bottom = row == rows - 1 ? client.y : top + g.rowHeight;
        for (int column = 0; column < columns; ++column) {
            const int left = column * g.cellWidth;
            // Cells that would reach into the boxes are left out, since only whole cells are
            // drawn.
            if (left + g.cellWidth > g.boxLeft)
                break;
            // Cells are numbered row by row: with 10 columns, column 3 of row 1 is cell 13.
            const int k = column + row * columns;
            const CTime time = cells.CellTime(k);
            // The hour colour wins over the weekend colour, so an hour cell on a Saturday is blue,
            // not red.
            const wxColour fill = cells.IsHourCell(k) ? kHourColour : (IsWeekend(time) ? kWeekendColour : kDayColour);
            const wxRect cell(left, top, g.cellWidth, bottom - top);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(fill));
            dc.DrawRectangle(cell);
            // Narrow cells get a plain line, so that their colour still shows beside it.
            if (column < columns - 1)
                DrawDivider(dc, cell.GetRight() - 1, top, cell.GetRight() - 1, bottom, g.cellWidth < kBumpCellWidth);
            if (row < rows - 1)
                DrawDivider(dc, left, bottom - 2, cell.GetRight(), bottom - 2, g.rowHeight < kBumpCellWidth);
            if (k == framed)
                DrawEdge(dc, cell, true);
        }
    }
    const auto box = [&](int left, int right, const char* text, int pixels) {
        if (right <= left)
            return;
        DrawBump(dc, left, 0, left, client.y);
        const wxRect r(left + 2, 0, right - left - 2, client.y);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kDayColour));
        dc.DrawRectangle(r);
        dc.SetFont(BoxFont(pixels));
        dc.SetTextForeground(ToWxColour(AutoTextColor(FromWxColour(kDayColour))));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
        // With no time held the boxes carry the raised frame that otherwise marks the chosen cell.
        if (m_time.GetTime() == 0)
            DrawEdge(dc, r, true);
    };
    if (m_data.clearBox)
        box(g.clearLeft, g.clearRight, "0", kClearBoxPixels);
    if (m_data.topicBox)
        box(g.topicLeft, g.topicRight, "L", kTopicBoxPixels);
}

void CTicklerBar::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const wxSize client = GetClientSize();
    const CTicklerCells cells(m_data, Now());
    const TicklerHit hit =
        TicklerHitTest(event.GetX(), event.GetY(), ComputeTicklerGeometry(client.x, client.y, m_data), cells);
    // Column numbers past the cells stand for the boxes, and this one is the topic box. It opens
    // the topic and leaves m_time and the command alone; a hit on the clear box goes on to
    // SelectTime.
    if (hit.column == m_data.horizontalCells + 1) {
        if (CCollectionData* topic = CCollectionData::g_pTicklerItems)
            topic->MakeCurrent(true, false, 0);
        return;
    }
    SelectTime(hit.time);
}

void CTicklerBar::OnMotion(wxMouseEvent& event)
{
    const wxSize client = GetClientSize();
    const CTicklerCells cells(m_data, Now());
    const TicklerHit hit =
        TicklerHitTest(event.GetX(), event.GetY(), ComputeTicklerGeometry(client.x, client.y, m_data), cells);
    const std::string tip = TicklerTipText(hit, cells);
    // The tooltip is replaced only when its text changes, not on every mouse move within a cell.
    if (tip != m_tip) {
        m_tip = tip;
        SetToolTip(CodePageToWx(tip));
    }
    event.Skip();
}

void PrepareTicklerBarFonts()
{
    // A memory DC needs a bitmap selected before it can measure text; one pixel is enough, as
    // nothing is drawn.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    for (const int pixels : {kClearBoxPixels, kTopicBoxPixels}) {
        dc.SetFont(BoxFont(pixels));
        (void)dc.GetTextExtent("0L");
    }
}

ITicklerBandPane* CreateTicklerBarPane(wxWindow* rebar, const TicklerBarData& data)
{
    // Sized in a second step because GetBandSize needs the existing window for its border and its
    // parent for the dialog units. The parent window owns the bar, so the caller must not delete
    // the returned pointer.
    auto* bar = new CTicklerBar(rebar, ID_SET_SELECTION_TICKLER, wxRect(), data);
    bar->SetSize(bar->GetBandSize());
    return bar;
}
