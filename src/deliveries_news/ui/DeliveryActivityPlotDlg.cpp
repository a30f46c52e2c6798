#include "deliveries_news/ui/DeliveryActivityPlotDlg.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryActivity.h"
#include "deliveries_news/ui/HeaderTopicView.h"
#include "platform/ui/WxText.h"

namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

wxColour Rgb(unsigned colorref) { return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

// Background and text of a cell by what it shows.
void CellColours(ActivityCell cell, wxColour& back, wxColour& text)
{
    text = *wxBLACK;
    switch (cell) {
    case ActivityCell::Outside: back = wxSystemSettings::GetColour(wxSYS_COLOUR_MENU); break;
    case ActivityCell::DayNumber: back = Rgb(0xDCDCDC); break;
    case ActivityCell::Future: back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW); break;
    case ActivityCell::NoInformation: back = Rgb(0x808080); break;
    case ActivityCell::NoActivity: back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW); break;
    case ActivityCell::Received:
        back = Rgb(0xFF00FF);
        text = *wxWHITE;
        break;
    case ActivityCell::Sent:
        back = Rgb(0xFF8080);
        text = *wxWHITE;
        break;
    }
}

// One month: its title, the day names and the grid of 21 columns, a row a week.
class CActivityCtrl : public wxWindow
{
public:
    CActivityCtrl(wxWindow* parent, const CDeliveryActivityCounts& counts)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(21 * 34, 3 * 18 + 6 * 18 + 2)), m_counts(counts)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CActivityCtrl::OnPaint, this);
    }
    void Show(int month, int year)
    {
        m_grid = CActivityMonth::Make(month, year);
        Refresh();
    }
    const CActivityMonth& GetMonth() const { return m_grid; }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
        dc.Clear();
        const int column = size.x / 21;
        const int row = 18;
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        wxFont bold = font;
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        dc.SetFont(bold);
        dc.SetTextForeground(*wxBLACK);
        const wxString title = wxString::Format("%s %d", EnglishMonthName(m_grid.month), m_grid.year);
        dc.DrawLabel(title, wxRect(0, 0, 21 * column, row), wxALIGN_CENTRE);
        dc.SetFont(font);
        for (int k = 0; k < 7; ++k)
            dc.DrawLabel(kDayNames[k], wxRect(k * 3 * column, row, 3 * column, row), wxALIGN_CENTRE);
        const int top = 2 * row;
        dc.SetPen(wxPen(Rgb(0xA0A0A0)));
        for (int r = 0; r < m_grid.rows; ++r) {
            for (int c = 0; c < 21; ++c) {
                int64_t count = 0;
                const ActivityCell cell = ClassifyActivityCell(m_grid, m_counts, r, c, count);
                wxColour back, text;
                CellColours(cell, back, text);
                const wxRect rect(c * column, top + r * row, column + 1, row + 1);
                dc.SetBrush(wxBrush(back));
                dc.DrawRectangle(rect);
                wxString label;
                if (cell == ActivityCell::DayNumber && m_grid.DayAt(r, c) > 0)
                    label = wxString::Format("%d", m_grid.DayAt(r, c));
                else if (cell == ActivityCell::NoActivity || cell == ActivityCell::Received || cell == ActivityCell::Sent)
                    label = wxString::Format("%lld", static_cast<long long>(count));
                if (!label.empty()) {
                    dc.SetTextForeground(text);
                    dc.DrawLabel(label, rect, wxALIGN_CENTRE);
                }
            }
        }
    }

    const CDeliveryActivityCounts& m_counts;
    CActivityMonth m_grid;
};

// The legend: a swatch and its meaning a row.
class CActivityLegend : public wxWindow
{
public:
    explicit CActivityLegend(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(240, 4 * 18 + 1))
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
            dc.Clear();
            dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
            const char* texts[] = {"No information", "No activity", "Received messages", "Sent Messages"};
            const ActivityCell cells[] = {ActivityCell::NoInformation, ActivityCell::NoActivity, ActivityCell::Received,
                                          ActivityCell::Sent};
            dc.SetPen(wxPen(Rgb(0xA0A0A0)));
            for (int i = 0; i < 4; ++i) {
                wxColour back, text;
                CellColours(cells[i], back, text);
                dc.SetBrush(wxBrush(back));
                dc.DrawRectangle(0, i * 18, 34, 19);
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
                dc.DrawRectangle(33, i * 18, GetClientSize().x - 33, 19);
                dc.SetTextForeground(*wxBLACK);
                dc.DrawText(texts[i], 38, i * 18 + 2);
            }
        });
    }
};

class CDeliveryActivityPlotDlg : public wxDialog
{
public:
    CDeliveryActivityPlotDlg(wxWindow* parent, CDeliveryData& delivery)
        : wxDialog(parent, wxID_ANY, CodePageToWx("Plot of Activity for " + delivery.GetFullName())),
          m_counts(CCalDate::Today())
    {
        m_counts.CountDelivery(delivery);
        const CCalDate today = CCalDate::Today();
        auto* outer = new wxBoxSizer(wxHORIZONTAL);
        auto* grids = new wxBoxSizer(wxVERTICAL);
        // Top to bottom: two months before, the month before, the current month.
        for (int i = 2; i >= 0; --i) {
            m_grids[i] = new CActivityCtrl(this, m_counts);
            m_grids[i]->Show(today.Month() - i, today.Year());
            grids->Add(m_grids[i], 0, wxALL, 4);
        }
        auto* bottom = new wxBoxSizer(wxHORIZONTAL);
        auto* legendBox = new wxStaticBoxSizer(wxVERTICAL, this, "Legend");
        legendBox->Add(new CActivityLegend(legendBox->GetStaticBox()), 0, wxALL, 4);
        bottom->Add(legendBox, 0, wxRIGHT, 40);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxBOTTOM, 6);
        auto* help = new wxButton(this, wxID_HELP, "Help");
        buttons->Add(help, 0);
        bottom->Add(buttons, 0, wxALIGN_BOTTOM);
        grids->Add(bottom, 0, wxALL, 4);
        outer->Add(grids, 1);
        m_scroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        outer->Add(m_scroll, 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(outer);
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowDeliveryHelp(); });

        m_months = m_counts.GetMonthsAvailable();
        if (m_months < 3) {
            m_scroll->Hide();
        } else {
            m_scroll->SetScrollbar(m_months - 2, 3, m_months + 1, 3);
        }
        auto scroll = [this](ActivityScroll code) {
            return [this, code](wxScrollEvent& event) { OnScroll(code, event.GetPosition()); };
        };
        m_scroll->Bind(wxEVT_SCROLL_LINEUP, scroll(ActivityScroll::LineUp));
        m_scroll->Bind(wxEVT_SCROLL_LINEDOWN, scroll(ActivityScroll::LineDown));
        m_scroll->Bind(wxEVT_SCROLL_PAGEUP, scroll(ActivityScroll::PageUp));
        m_scroll->Bind(wxEVT_SCROLL_PAGEDOWN, scroll(ActivityScroll::PageDown));
        m_scroll->Bind(wxEVT_SCROLL_THUMBTRACK, scroll(ActivityScroll::Thumb));
        m_scroll->Bind(wxEVT_SCROLL_THUMBRELEASE, scroll(ActivityScroll::Thumb));
        m_position = m_months - 2;
        CentreOnParent();
    }

private:
    void OnScroll(ActivityScroll code, int thumb)
    {
        const CActivityScrollStep step =
            ScrollActivity(code, m_position, m_months, std::min(std::max(thumb, 0), std::max(m_months - 2, 0)));
        const CCalDate today = CCalDate::Today();
        for (int i = 0; i < 3; ++i) {
            if (code == ActivityScroll::Thumb) {
                int month = 0, year = 0;
                ActivityThumbMonth(today.Month(), today.Year(), m_months, step.position, i, month, year);
                m_grids[i]->Show(month, year);
            } else if (step.move != 0) {
                const CActivityMonth& shown = m_grids[i]->GetMonth();
                const int index = shown.year * 12 + shown.month - 1 + step.move;
                m_grids[i]->Show(index % 12 + 1, index / 12);
            }
        }
        m_position = step.position;
        m_scroll->SetThumbPosition(m_position);
    }

    CDeliveryActivityCounts m_counts;
    CActivityCtrl* m_grids[3] = {};
    wxScrollBar* m_scroll = nullptr;
    int m_months = 0;
    int m_position = 0;
};

} // namespace

void RunDeliveryActivityPlot(wxWindow* parent, CDeliveryData& delivery)
{
    CDeliveryActivityPlotDlg dialog(parent, delivery);
    dialog.ShowModal();
}
