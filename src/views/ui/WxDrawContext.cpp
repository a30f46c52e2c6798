/*
 * Draws on the wxDC held by the measuring member m_measure. Text and background colours and the
 * background mode live in this class and are applied call by call, while pen, brush and clip are
 * set on the wxDC and stay there afterwards.
 */
#include "views/ui/WxDrawContext.h"

#include <wx/brush.h>
#include <wx/pen.h>

namespace {

wxColour ToWx(COLORREF colour) { return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

} // namespace

CWxDrawContext::CWxDrawContext(wxDC* dc, bool printer, wxSize ppi) : m_measure(dc, printer, ppi) {}

void CWxDrawContext::TextOut(int x, int y, const char* text, int length)
{
    if (length <= 0)
        return;
    if (!m_transparent) {
        // DrawText leaves the background alone, so an opaque one is filled first, as wide as the
        // tabbed extent.
        const int width = TabbedTextExtent(*this, text, length, nullptr, ReadTextMetrics().tmAveCharWidth);
        FillRect(RECT{x, y, x + width, y + ReadTextMetrics().tmHeight}, m_background);
    }
    m_measure.DrawText(text, length, x, y, ToWx(m_text));
}

void CWxDrawContext::FillRect(const RECT& rect, COLORREF colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    wxDC& dc = DC();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWx(colour)));
    dc.DrawRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CWxDrawContext::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width)
{
    wxDC& dc = DC();
    dc.SetPen(wxPen(ToWx(colour), width > 0 ? width : 1));
    dc.DrawLine(x1, y1, x2, y2);
}

void CWxDrawContext::SetClipRect(const RECT* rect)
{
    wxDC& dc = DC();
    // wx intersects a new clipping region with the old one, so the old one is removed first.
    dc.DestroyClippingRegion();
    if (rect)
        dc.SetClippingRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void CWxDrawContext::TakeStateOf(CWxDrawContext& other)
{
    // If other has no font selected, the own selection stays.
    if (other.m_measure.HasFont())
        m_measure.SelectFont(other.m_measure.Selected());
    m_text = other.m_text;
    m_background = other.m_background;
    m_transparent = other.m_transparent;
}
