/*
 * Builds the row of flat buttons over the day's list and keeps each aligned with its column.
 * Positions come from the list's shared tab stops and are worked out again on each resize. A click
 * travels as a command id, mapped to a toolkit id at creation and back in the handler, and ends in
 * the list's RunColumnCommand.
 */
#include "calendar_views/ui/ColumnHeading.h"

#include <wx/dcbuffer.h>

#include "calendar_views/ui/DailyView.h"
#include "foundation/ui/FlatButton.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/ColorSet.h"

namespace {
constexpr int kHeadingId = 1;
constexpr int kColorButtonBackground = 21; // "Calendar Button Background"
}

bool CColumnHeading::Create(wxWindow* parent, const wxRect& rect, CDailyView* daily)
{
    if (!wxWindow::Create(parent, kHeadingId, rect.GetPosition(), rect.GetSize(), wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
                          "Headings"))
        return false;
    m_daily = daily;
    // wxAutoBufferedPaintDC requires this background style; the paint handler therefore clears the
    // whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(ColorSetColour(kColorButtonBackground)));
        dc.Clear();
    });
    for (int k = 0; k < kColumnHeadingCount; ++k) {
        const ColumnHeadingButton& entry = GetColumnHeadingButton(k);
        auto* button = new CFlatButton;
        button->Create(this, CommandToWxId(std::uint32_t(entry.command)));
        button->SetBitmaps(daily ? daily->GetColumnImage(entry.image) : nullptr, nullptr);
        button->SetToolTip(entry.tip);
        button->SetOwnerWindow(this);
        m_buttons[std::size_t(k)] = button;
    }
    Bind(wxEVT_BUTTON, &CColumnHeading::OnButton, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutButtons();
    });
    LayoutButtons();
    return true;
}

void CColumnHeading::LayoutButtons()
{
    const wxSize client = GetClientSize();
    const std::vector<HeadingSpan> spans = LayoutColumnHeadings(client.x, CDailyView::SharedTabStops());
    // Spans are matched to buttons by index, so there must be at least as many spans as buttons.
    // The minimum of 1 keeps a collapsed column or window from giving a zero or negative size.
    for (std::size_t k = 0; k < m_buttons.size(); ++k)
        if (m_buttons[k])
            m_buttons[k]->SetSize(spans[k].left, 0, std::max(1, spans[k].width), std::max(1, client.y));
    Refresh();
}

void CColumnHeading::OnButton(wxCommandEvent& event)
{
    if (m_daily)
        m_daily->RunColumnCommand(int(WxIdToCommand(event.GetId())));
}
