/*
 * Draws a row of captions as flat tabs and turns a released left button into a change of the
 * current tab. Painting measures the captions, lays them out and keeps the resulting rectangles,
 * and the click handler tests the mouse position against those, so hit testing follows what was
 * last drawn. Adding a tab or changing the current one only updates the state and asks for a
 * repaint, which then works out the layout afresh.
 */
#include "html/ui/KVTabBar.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

namespace {

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

} // namespace

CKVTabBar::CKVTabBar(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    // The two fonts and the text height must be set before GetBarHeight is asked for the minimum
    // size below.
    SetName("HTML field tabs");
    m_normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!m_normal.IsOk())
        m_normal = wxFont(wxFontInfo(8).FaceName("Tahoma"));
    m_bold = m_normal.Bold();
    // No paint context exists yet in the constructor, so the bold font is measured on the screen.
    wxScreenDC screen;
    screen.SetFont(m_bold);
    m_metrics.textHeight = screen.GetTextExtent("X").GetHeight();
    // A width of -1 sets no minimum, so only the height is held.
    SetMinSize(wxSize(-1, GetBarHeight()));
    // Tells wx not to erase the background. OnPaint therefore has to cover the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CKVTabBar::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CKVTabBar::OnLeftUp, this);
}

void CKVTabBar::AddTab(const std::string& caption)
{
    m_captions.push_back(caption);
    Refresh(false);
}

void CKVTabBar::SetCurrentTab(int index)
{
    // Before the first AddTab each index is refused, so the current index stays 0 and the first
    // tab added starts as the current one.
    if (index < 0 || index >= int(m_captions.size()) || index == m_current)
        return;
    m_current = index;
    Refresh(false);
}

void CKVTabBar::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // A caption added since the last painting has no rectangle here yet and cannot be hit.
    const int hit = FlatTabClicked(m_rects, m_current, event.GetX(), event.GetY());
    if (hit < 0)
        return;
    // Set before the call below, so a listener that asks GetCurrentTab already gets the new index.
    m_current = hit;
    Refresh(false);
    if (m_listener)
        m_listener->OnTabSelected(hit);
}

void CKVTabBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const COLORREF face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const int top = CFlatTabMetrics::kTopMargin;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(face)));
    dc.DrawRectangle(0, 0, size.x, top);
    dc.SetBrush(wxBrush(Wx(FlatTabLightColor(face))));
    dc.DrawRectangle(0, top, size.x, size.y - top);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPen dark(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
    const wxPen light(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));

    std::vector<int> widths;
    for (size_t i = 0; i < m_captions.size(); ++i) {
        // Each caption is measured in the font it will be drawn in, so a change of the current tab
        // can change widths and shift the tabs.
        dc.SetFont(int(i) == m_current ? m_bold : m_normal);
        widths.push_back(dc.GetTextExtent(wxString::FromUTF8(m_captions[i])).GetWidth());
    }
    m_rects = m_metrics.LayOut(widths);
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT& r = m_rects[i];
        const bool current = int(i) == m_current;
        if (current) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(Wx(face)));
            dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
            dc.SetPen(light);
            dc.DrawLine(r.left, r.top, r.left, r.bottom);
            dc.SetPen(dark);
            dc.DrawLine(r.left, r.bottom, r.right, r.bottom);
            dc.DrawLine(r.right, r.bottom, r.right, r.top);
            // The dark line at the tabs' top runs to the right and left of the current tab but not
            // across it, which leaves the tab joined to the strip of the same colour above.
            dc.DrawLine(r.right, r.top, size.x, r.top);
            dc.DrawLine(0, r.top, r.left, r.top);
        } else {
            dc.SetPen(dark);
            dc.DrawLine(r.right, r.top + 2, r.right, r.bottom - 1);
        }
        dc.SetFont(current ? m_bold : m_normal);
        dc.SetTextForeground(current ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : Wx(FlatTabDimColor(face)));
        dc.DrawText(wxString::FromUTF8(m_captions[i]), r.left + CFlatTabMetrics::kPadding,
                    top + CFlatTabMetrics::kTextOffset);
    }
    // Left, bottom and right frame, drawn last so that it lies over the tabs. wx leaves out a
    // line's end point, and the next line starts on exactly that point.
    dc.SetPen(dark);
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.DrawLine(0, size.y - 1, size.x - 1, size.y - 1);
    dc.DrawLine(size.x - 1, size.y - 1, size.x - 1, 0);
}
