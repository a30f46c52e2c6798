// The note view's side of the ruler bar: showing the caret's indents and tab stops, the changes
// its markers make, the guide line while one is dragged, and closing it.

#include <algorithm>

#include <wx/dc.h>
#include <wx/utils.h>

#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "views/RulerModel.h"
#include "views/ui/DocView.h"
#include "views/ui/RulerBar.h"

namespace {

// The layout last handed to a ruler, for all views: the same one is not shown again.
std::string& LastShownLayout()
{
    static std::string text;
    return text;
}

} // namespace

void CDocView::ShowRuler()
{
    // A field is one line of a form, a column one cell of a record: no ruler above either.
    if (m_ruler || !theDocEditSettings.showRuler || (m_doc && (m_doc->AsField() || m_doc->AsColumn())))
        return;
    m_ruler = new CRulerBar(this, kRulerBandHeight);
    m_rulerHeight = kRulerBandHeight;
    PlaceRuler();
    UpdateRedrawAll();
    UpdateRuler(true);
}

void CDocView::PlaceRuler()
{
    if (m_ruler)
        m_ruler->SetSize(0, 0, GetClientSize().x, m_rulerHeight);
}

void CDocView::UpdateRuler(bool force)
{
    if (!m_ruler || !m_doc)
        return;
    const CLayoutCmd layout = RulerLayoutAt(*m_doc, false);
    if (!force && layout.GetText() == LastShownLayout())
        return;
    LastShownLayout() = layout.GetText();
    m_ruler->SetMarkers(RulerMarkerArray(layout));
    m_ruler->SetDefaultTab(theDocEditSettings.basicTabInches);
}

// A note that may not be changed keeps its layout; the ruler shows it again.
bool CDocView::RulerMayChange()
{
    if (m_doc && m_doc->IsNotReadOnlyHere())
        return true;
    wxBell();
    UpdateRuler(true);
    return false;
}

void CDocView::AfterRulerChange()
{
    m_flags &= ~DVF_CARET_SHOWN;
    UpdateRedrawAll();
    Refresh(false);
}

void CDocView::SetRulerTabs(const std::vector<double>& positions)
{
    if (!RulerMayChange())
        return;
    ::SetRulerTabs(*m_doc, positions);
    AfterRulerChange();
}

void CDocView::SetRulerFirstLineIndent(double inches)
{
    if (!RulerMayChange())
        return;
    ::SetRulerFirstLineIndent(*m_doc, inches);
    UpdateRuler(true);
    AfterRulerChange();
}

void CDocView::SetRulerLeftIndent(double inches)
{
    if (!RulerMayChange())
        return;
    ::SetRulerLeftIndent(*m_doc, inches);
    AfterRulerChange();
}

void CDocView::SetRulerRightIndent(double inches)
{
    if (!RulerMayChange())
        return;
    ::SetRulerRightIndent(*m_doc, inches);
    AfterRulerChange();
}

void CDocView::CloseRuler(bool keep)
{
    if (keep || !m_ruler)
        return;
    m_ruler->Destroy();
    m_ruler = nullptr;
    m_rulerHeight = 0;
    UpdateRedrawAll();
    m_flags &= ~DVF_CARET_SHOWN;
    Refresh();
}

void CDocView::InvalidateRulerMarker(int oldX, int newX)
{
    const int low = oldX < 0 ? newX : std::min(oldX, newX);
    const int high = std::max(oldX, newX);
    if (high < 0)
        return;
    RefreshRect(wxRect(low - 1, m_rulerHeight, high - low + 3, std::max(1, ClientHeight() - m_rulerHeight)), false);
}

void CDocView::DrawRulerGuide(wxDC& dc)
{
    if (!m_ruler || m_ruler->GetDragX() < 0)
        return;
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.DrawLine(m_ruler->GetDragX(), m_rulerHeight, m_ruler->GetDragX(), ClientHeight());
}
