#include "app/ui/StatusMsgPane.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include "app/StatusPanes.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/PopupWarning.h"
#include "platform/ui/WxText.h"

namespace {

// The three pictures: information, warning, error.
void DrawIcon(wxDC& dc, int icon, int x, int y)
{
    static const wxColour colours[] = {wxColour(40, 90, 200), wxColour(220, 160, 0), wxColour(200, 30, 30)};
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours[icon >= 0 && icon <= 2 ? icon : 0]));
    dc.DrawEllipse(x, y, 14, 14);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(8).Bold()));
    const wxString mark = icon == 0 ? "i" : "!";
    const wxSize extent = dc.GetTextExtent(mark);
    dc.DrawText(mark, x + (14 - extent.x) / 2, y + (14 - extent.y) / 2);
}

} // namespace

CStatusMsgPane::CStatusMsgPane(wxWindow* statusBar, int pane)
    : wxWindow(statusBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "kvStatusMsgPane"), m_pane(pane)
{
    Hide();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CStatusMsgPane::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CStatusMsgPane::OnClick, this);
    Bind(wxEVT_LEFT_DCLICK, &CStatusMsgPane::OnClick, this);
}

void CStatusMsgPane::AddMessage(const std::string& text, int icon)
{
    m_icon = icon;
    m_text = text;
    m_messages.push_back(text);
    Reposition();
    Show();
    Refresh();
}

void CStatusMsgPane::Reposition()
{
    auto* bar = dynamic_cast<wxStatusBar*>(GetParent());
    if (m_pane == -1 || !bar)
        return;
    wxRect rect;
    if (!bar->GetFieldRect(m_pane, rect) || rect.width <= 0 || rect.height <= 0)
        rect = wxRect(wxPoint(0, 0), bar->GetClientSize());
    SetSize(rect);
}

void CStatusMsgPane::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.Clear();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    DrawIcon(dc, m_icon, 3, (size.y - 14) / 2);

    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    std::string shown = m_text;
    const int room = size.x - 21 - 3;
    if (ShortenStatusMessage(shown, room, [&dc](const std::string& s) { return dc.GetTextExtent(CodePageToWx(s)).x; }))
        SetToolTip(CodePageToWx(m_text));
    const wxString text = CodePageToWx(shown);
    dc.DrawText(text, 21, (size.y - dc.GetTextExtent(text).y) / 2);
}

void CStatusMsgPane::OnClick(wxMouseEvent& event)
{
    event.Skip();
    std::vector<std::string> messages;
    messages.swap(m_messages);
    Hide();
    m_text.clear();
    UnsetToolTip();
    if (messages.empty())
        return;
    CallAfter([this, messages] {
        CStatusMsgDlg dialog(wxGetTopLevelParent(this));
        dialog.SetMessages(messages);
        dialog.ShowModal();
    });
}
