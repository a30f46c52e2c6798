/*
 * Draws a palette as two rows of eight colour cells with an optional column for the default colour
 * and "Any", and turns clicks into a selection. Painting and hit testing both work from the client
 * size and the two show flags, so their geometry has to agree. A click updates m_nSelection,
 * repaints and then queues a button event; a double click can edit the selected colour. OnPaint
 * also stores the captions as drawn, which OnMotion reads to choose the tooltip.
 */
#include "foundation/ui/ColorPalette.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"

namespace {


// A line of light and shadow on the left of the default column.
void DrawBump(wxDC& dc, int x, int top, int bottom)
{
    // The bump takes two pixel columns, x and x + 1, so OnPaint starts the default column at left
    // + 2.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(x, top, x, bottom);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(x + 1, top, x + 1, bottom);
}

} // namespace

// Until SetDefaultColor is called the default is the system's window background. The window itself
// does not exist before Create.
CColorPalette::CColorPalette()
    : m_crDefault(FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)))
{
}

CColorPalette::~CColorPalette()
{
    UnsetToolTip();
}

bool CColorPalette::Create(int left, int top, int right, int bottom, wxWindow* parent, int id, bool visible)
{
    // Setting the lowest bit makes an even height odd: 40 becomes 41, and 41 stays.
    const int height = (bottom - top) | 1;
    if (!wxWindow::Create(parent, id, wxPoint(left, top), wxSize(right - left, height),
                          wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE))
        return false;
    if (!visible)
        Hide();
    // wxAutoBufferedPaintDC in OnPaint requires this style; OnPaint therefore has to fill the
    // whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(*wxSTANDARD_CURSOR);
    SetToolTip(wxString());
    Bind(wxEVT_PAINT, &CColorPalette::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorPalette::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorPalette::OnLeftDouble, this);
    Bind(wxEVT_MOTION, &CColorPalette::OnMotion, this);
    return true;
}

bool CColorPalette::Destroy()
{
    UnsetToolTip();
    return wxWindow::Destroy();
}

void CColorPalette::SetSelection(int index)
{
    if (index == m_nSelection)
        return;
    m_nSelection = index;
    RedrawNow();
}

// Nothing is redrawn here; the new colour appears at the next paint.
void CColorPalette::SetDefaultColor(KvColor color, int index)
{
    m_crDefault = color;
    m_nDefaultIndex = index;
}

void CColorPalette::GetDefaultColor(KvColor& color, int& index) const
{
    color = m_crDefault;
    index = m_nDefaultIndex;
}

void CColorPalette::RedrawNow()
{
    // Before Create there is no native window, so a selection set early is just stored.
    if (!GetHandle())
        return;
    Refresh(true);
    // Paints at once instead of waiting for the event loop.
    Update();
}

// Repaints even when the state stays the same, because a disabled palette is drawn as a plain face
// without cells. The result is still the base class's: whether the state changed.
bool CColorPalette::Enable(bool enable)
{
    const bool changed = wxWindow::Enable(enable);
    if (GetHandle())
        Refresh(true);
    return changed;
}

// The colour passed in is preselected in the dialog, and it stays untouched on cancel.
bool CColorPalette::ChooseColor(KvColor& color)
{
    wxColourData data;
    data.SetColour(ToWxColour(color));
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    color = FromWxColour(dialog.GetColourData().GetColour());
    return true;
}

int CColorPalette::HitTest(const wxPoint& point) const
{
    const wxSize size = GetClientSize();
    return PaletteHitTest(size.x, size.y, m_bShowDefault, m_bShowAny, point.x, point.y);
}

void CColorPalette::Notify(wxWindow* target)
{
    if (!target)
        return;
    // The event is queued, so the target handles it after the current mouse handler has returned.
    // wxQueueEvent takes ownership of it.
    auto* event = new wxCommandEvent(wxEVT_BUTTON, GetId());
    event->SetEventObject(this);
    wxQueueEvent(target->GetEventHandler(), event);
}

void CColorPalette::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (!IsEnabled()) {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        return;
    }
    dc.SetBackground(wxBrush(wxColour(192, 192, 192)));
    dc.Clear();
    // The default column counts as a ninth. A client area of 185 by 41 gives w = 20 and h = 21,
    // with the rows at 0 and 21. The default column then begins at 160, its fill at 162, and it is
    // 23 wide, taking the pixels left over by the division.
    const int n = m_bShowDefault ? 9 : 8;
    const int w = std::max(1, size.x / n);
    const int h = (size.y + 1) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Cells are numbered row by row: column 3 of the second row is 11.
            const int index = column + row * 8;
            const wxRect cell(column * w, row * h, w, h);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(ToWxColour(GetPaletteColor(index))));
            dc.DrawRectangle(cell);
            if (index == m_nSelection)
                DrawRaisedEdge(dc, cell);
        }
    }
    if (!m_bShowDefault)
        return;
    const int left = (n - 1) * w;
    DrawBump(dc, left, 0, size.y);
    const int columnLeft = left + 2;
    const int columnWidth = std::max(0, size.x - columnLeft);
    // Without "Any" the default cell spans both rows.
    const int defaultHeight = m_bShowAny ? h : size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(m_crDefault)));
    dc.DrawRectangle(columnLeft, 0, columnWidth, size.y);
    if (m_bShowAny) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(columnLeft, h, size.x, h);
    }
    wxFont font(wxFontInfo(wxSize(0, 12)).FaceName("Arial"));
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToWxColour(AutoTextColor(m_crDefault)));
    // Centres the caption in its cell and returns the text PaletteCellText chose for the width,
    // which may differ from the full word.
    auto drawText = [&](const std::string& full, int top, int height) {
        const std::string text = PaletteCellText(full, columnWidth, dc.GetTextExtent(full).x);
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, columnLeft + columnWidth / 2 - extent.x / 2, top + height / 2 - extent.y / 2);
        return text;
    };
    m_strDefaultText = drawText("Default", 0, defaultHeight);
    if (m_nSelection == kPaletteDefaultCell)
        DrawRaisedEdge(dc, wxRect(columnLeft, 0, columnWidth, defaultHeight));
    if (m_bShowAny) {
        m_strAnyText = drawText("Any", h, h);
        if (m_nSelection == kPaletteAnyCell)
            DrawRaisedEdge(dc, wxRect(columnLeft, h, columnWidth, h));
    }
}

void CColorPalette::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const int index = HitTest(event.GetPosition());
    // A click on the cell already selected posts nothing.
    if (index == m_nSelection)
        return;
    m_nSelection = index;
    RedrawNow();
    Notify(m_owner ? m_owner : GetParent());
}

void CColorPalette::OnLeftDouble(wxMouseEvent& event)
{
    event.Skip();
    // The default and "Any" cells have no palette entry to edit.
    if (!m_bEditable || m_nSelection == kPaletteDefaultCell || m_nSelection == kPaletteAnyCell)
        return;
    ASSERT(m_nSelection >= 0 && m_nSelection < kPaletteColorTableSize);
    // Execution can continue after an ignored assertion, so the range is tested again before the
    // table is used.
    if (m_nSelection < 0 || m_nSelection >= kPaletteColorTableSize)
        return;
    KvColor color = GetPaletteColor(m_nSelection);
    if (!ChooseColor(color))
        return;
    SetPaletteColor(m_nSelection, color);
    Refresh(true);
    Notify(GetParent());
}

// Picks the tip for the cell under the pointer. A default cell drawn as "D" gets the full word,
// unless description 16 has text, which then takes precedence; an "Any" cell drawn as "A" gets
// "Any".
void CColorPalette::OnMotion(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    const wxString current = GetToolTipText();
    wxString tip = current;
    if (index < kPaletteColorTableSize)
        tip = CodePageToWx(PaletteColorDescriptions[index]);
    else if (index == kPaletteDefaultCell)
        tip = m_strDefaultText == "D" && PaletteColorDescriptions[16].empty()
                  ? wxString("Default") : CodePageToWx(PaletteColorDescriptions[16]);
    else if (m_strAnyText == "A")
        tip = "Any";
    // Setting the tip only on a change avoids renewing it with every mouse move.
    if (tip != current)
        SetToolTip(tip);
    event.Skip();
}
