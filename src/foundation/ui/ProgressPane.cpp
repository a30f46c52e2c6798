#include "foundation/ui/ProgressPane.h"

#include "foundation/ProgressCtrl.h"
#include "platform/ui/WxText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CProgressPaneWnd::CProgressPaneWnd(wxWindow* statusBar, const wxRect& paneRect, std::shared_ptr<XProgressCtrl> progress)
    : wxWindow(statusBar, progress ? progress->GetPane() : wxID_ANY, paneRect.GetPosition(), paneRect.GetSize()),
      m_progress(std::move(progress)), m_timer(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CProgressPaneWnd::OnPaint, this);
    Bind(wxEVT_TIMER, &CProgressPaneWnd::OnTimer, this);
    Bind(wxEVT_LEFT_DOWN, &CProgressPaneWnd::OnLeftDown, this);
    m_timer.Start(100);
}

void CProgressPaneWnd::OnTimer(wxTimerEvent&)
{
    if (m_progress && m_progress->TakeChanged())
        Refresh(false);
}

void CProgressPaneWnd::OnLeftDown(wxMouseEvent&) { OnProgressPaneClicked(); }

void CProgressPaneWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    if (!m_progress)
        return;
    const XProgressCtrl::Snapshot state = m_progress->GetSnapshot();
    const int edge = ProgressFillEdge(state, size.x);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.DrawRectangle(0, 0, edge, size.y);
    if (state.text.empty())
        return;

    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    auto measure = [&dc](const std::string& s) { return dc.GetTextExtent(CodePageToWx(s)).x; };
    const wxString text = CodePageToWx(FitProgressText(state.text, size.x, measure));
    const wxSize extent = dc.GetTextExtent(text);
    const wxPoint at((size.x - extent.x) / 2, (size.y - extent.y) / 2);
    // Highlight-text colour over the filled part, button-text colour over the rest.
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    dc.SetClippingRegion(0, 0, edge, size.y);
    dc.DrawText(text, at);
    dc.DestroyClippingRegion();
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.SetClippingRegion(edge, 0, size.x - edge, size.y);
    dc.DrawText(text, at);
    dc.DestroyClippingRegion();
}
