/*
 * Carries text from a key edit to its dialog and the progress of a search onto a coloured map.
 * CSearchEdit reports raw text after a key release, a list choice or SetSearchText, and a report
 * reaches a dialog only once SetOwner has been called. CSearchMap leaves the state of the cells to
 * m_cells and lends it a device context for the length of one call. AddToHistory keeps a combo box
 * and its saved string in step.
 */
#include "search/ui/SearchDialogBase.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <functional>

#include "platform/ui/WxKeys.h"
#include "search/FormatterCoding.h"
#include "search/SearchSettings.h"
#include "selector/ui/ColorSet.h"

namespace {

constexpr int kColorSearchMapBoxes = 8;
constexpr int kColorSearchMapBoxesNotFound = 9;

} // namespace

CdSearch::CdSearch(wxWindow* parent, int id, const wxString& title, const std::string& className, long style)
    : CTipBoxFixPosDlg(parent, id, title, className, style)
{
}

CSearchEdit::CSearchEdit(wxWindow* parent, int controlId, long style)
    : CFormatterComboBox(parent, controlId, style), m_nId(controlId)
{
    // The owner is looked up when the event comes, so SetOwner may follow construction. The text
    // goes out before OnKeyReleased, which lets the dialog handle the key with the new text
    // already in hand.
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        Report();
        if (m_pOwner) m_pOwner->OnKeyReleased(m_nId, WxKeyToVirtualKey(event.GetKeyCode()));
    });
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        // Deferred, so the raw text is read after the selection event has been handled, not in the
        // middle of it.
        CallAfter([this] { Report(); });
    });
}

void CSearchEdit::SetSearchText(const std::string& text)
{
    std::string raw;
    raw.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The byte is copied first, then an LF right behind a CR is skipped: "a\r\nb" becomes
        // "a\rb". A lone LF and a CR at the end stay as they are.
        raw += text[i];
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (m_pOwner) m_pOwner->OnKeyText(m_nId, raw);
    SetRawText(raw);
}

void CSearchEdit::Report()
{
    if (m_pOwner) m_pOwner->OnKeyText(m_nId, GetRawText());
}

bool CSearchMap::Create(wxWindow* placeholder, wxWindow* dialog, CSearch* search, int cellCount)
{
    if (!placeholder || !dialog) return false;
    // The rectangle is relative to the placeholder's parent, so the placeholder has to be a direct
    // child of the dialog for the map to land on it.
    const wxRect rect = placeholder->GetRect();
    if (!wxWindow::Create(dialog, kControlId, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN, "Search Map"))
        return false;
    // Stops wxWidgets from erasing the background before each paint, which would make the map
    // flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pSearch = search;
    m_hit = ColorSetColour(kColorSearchMapBoxes);
    m_miss = ColorSetColour(kColorSearchMapBoxesNotFound);
    // The client area is smaller than the placeholder's rectangle, because the sunken border takes
    // its share.
    const wxSize client = GetClientSize();
    m_cells.SetClientSize(client.x, client.y);
    Bind(wxEVT_PAINT, &CSearchMap::OnPaint, this);
    Bind(wxEVT_SIZE, &CSearchMap::OnSize, this);
    SetCellCount(cellCount, true);
    Reset(true);
    return true;
}

void CSearchMap::PaintTo(wxDC& dc, const RECT& rect, CSearchMapCells::Shade shade)
{
    wxColour colour = shade == CSearchMapCells::kHit    ? m_hit
                      : shade == CSearchMapCells::kMiss ? m_miss
                                                        : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Without a pen there is no outline, and the fill covers just the width and height: left 10
    // and right 14 give 4 pixels.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

namespace {

// Draws the cells' fills on a device context for the length of one drawing call.
class CMapPainterScope
{
public:
    CMapPainterScope(CSearchMapCells& cells, wxDC& dc, std::function<void(wxDC&, const RECT&, CSearchMapCells::Shade)> paint)
        : m_cells(cells)
    {
        // The lambda holds dc by reference, so the painter must not outlive it. The destructor
        // removes it even when the drawing call throws.
        m_cells.SetPainter([&dc, paint](const RECT& rect, CSearchMapCells::Shade shade) { paint(dc, rect, shade); });
    }
    ~CMapPainterScope() { m_cells.SetPainter(nullptr); }

private:
    CSearchMapCells& m_cells;
};

} // namespace

// Runs the step in both branches, so the cells keep up with the walk while the map is hidden. Only
// the drawing is left out, and OnPaint makes up for it from the stored state.
template <class Step> void CSearchMap::Draw(Step step)
{
    if (!IsShownOnScreen()) {
        step();
        return;
    }
    wxClientDC dc(this);
    // Declared after dc and therefore destroyed before it, so the painter never refers to a dead
    // device context.
    CMapPainterScope scope(m_cells, dc, [this](wxDC& d, const RECT& r, CSearchMapCells::Shade s) { PaintTo(d, r, s); });
    step();
}

void CSearchMap::SetCellCount(int n, bool repaint)
{
    Draw([&] { m_cells.SetCellCount(n, repaint); });
}

void CSearchMap::Reset(bool repaint)
{
    m_cells.Reset(repaint);
}

void CSearchMap::AddCell(bool hit, bool record)
{
    Draw([&] { m_cells.AddCell(hit, record); });
}

void CSearchMap::Flush()
{
    Draw([&] { m_cells.Flush(); });
}

void CSearchMap::OnPaint(wxPaintEvent&)
{
    // Painting shows what the walk has tested so far; it never runs the search.
    wxPaintDC dc(this);
    CMapPainterScope scope(m_cells, dc, [this](wxDC& d, const RECT& r, CSearchMapCells::Shade s) { PaintTo(d, r, s); });
    m_cells.Redraw();
}

void CSearchMap::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    m_cells.SetClientSize(client.x, client.y);
    event.Skip();
}

void AddToHistory(CFormatterComboBox& combo, const std::string& text, std::string& setting, int maxCount)
{
    // The old entries come from the control, not from setting, so the combo box must have been
    // filled from the saved history before.
    std::vector<std::string> items = combo.GetRawItems();
    AddToHistoryList(items, text, SearchSettings().caseSensitive != 0, maxCount);
    combo.SetRawItems(items);
    // With an empty list there is no front item, and the control keeps its selection and text.
    if (!items.empty()) {
        combo.SetSelection(0);
        combo.SetRawText(items.front());
    }
    setting = JoinHistory(items);
}
