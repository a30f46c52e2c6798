#include "foundation/ui/StaticHyperLink.h"

#include <wx/cursor.h>

#include "platform/Desktop.h"
#include "platform/ui/WxText.h"

CStaticHyperLink::CStaticHyperLink(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
                                   const wxSize& size)
    : wxGenericStaticText(parent, id, label, pos, size)
{
    InitLink();
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { OpenLink(); });
}

void CStaticHyperLink::InitLink()
{
    wxFont font = GetFont();
    if (font.IsOk()) {
        font.SetUnderlined(true);
        SetFont(font);
    }
    SetForegroundColour(wxColour(0, 0, 255));
    SetCursor(wxCursor(wxCURSOR_HAND));
}

bool CStaticHyperLink::OpenLink()
{
    if (m_link.empty())
        m_link = WxToCodePage(GetLabel());
    return OpenWithDesktop("http://" + m_link);
}
