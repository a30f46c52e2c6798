/*
 * Draws two captions, each centred over a horizontal span, and offers a one-entry popup menu on
 * right-click. SetSpans stores the spans and asks for a repaint, and OnPaint draws from the stored
 * values, so nothing is painted directly. Choosing the menu entry runs the stored handler; the
 * window does not hide itself.
 */
#include "app/ui/MarkWindow.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "foundation/CommandIds.h"

namespace {

void DrawLabel(wxDC& dc, const wxString& text, int left, int width, int height)
{
    if (width <= 0)
        return;
    const wxSize extent = dc.GetTextExtent(text);
    // A text that fits is centred: width 100 and text 60 start it at left + 20. A wider one starts
    // at left, so the clipper cuts its end and not its beginning.
    const int x = extent.x < width ? left + (width - extent.x) / 2 : left;
    wxDCClipper clip(dc, wxRect(left, 0, width, height));
    dc.DrawText(text, x, (height - extent.y) / 2);
}

} // namespace

CMarkWindow::CMarkWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxCLIP_SIBLINGS, "kvScreenLabels")
{
    // wxAutoBufferedPaintDC requires this style, because OnPaint fills the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMarkWindow::OnPaint, this);
    Bind(wxEVT_RIGHT_UP, &CMarkWindow::OnRightUp, this);
}

void CMarkWindow::SetSpans(int selectorLeft, int selectorWidth, int workspaceLeft, int workspaceWidth)
{
    m_selectorLeft = selectorLeft;
    m_selectorWidth = selectorWidth;
    m_workspaceLeft = workspaceLeft;
    m_workspaceWidth = workspaceWidth;
    Refresh();
}

void CMarkWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(10).FaceName("Arial")));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const int height = GetClientSize().y;
    DrawLabel(dc, "Selector", m_selectorLeft, m_selectorWidth, height);
    DrawLabel(dc, "Workspace", m_workspaceLeft, m_workspaceWidth, height);
}

void CMarkWindow::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    wxMenu menu;
    menu.Append(ID_HIDE_LABELS, "Hide");
    // The call blocks until the menu closes and returns wxID_NONE when it is dismissed.
    if (GetPopupMenuSelectionFromUser(menu, event.GetPosition()) == ID_HIDE_LABELS && m_onHide)
        m_onHide();
}
