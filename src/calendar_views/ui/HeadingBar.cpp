#include "calendar_views/ui/HeadingBar.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include <memory>

#include "calendar/ui/SelectDateDlg.h"
#include "calendar_views/HeadingBars.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/FlatButton.h"
#include "calendar_views/ui/MonthlyView.h"
#include "foundation/AppUtil.h"

namespace {
constexpr int kIdPrevious = 1366;
constexpr int kIdNext = 1368;
constexpr int kIdDate = 1378;
constexpr int kImageLeft = 15;
constexpr int kImageRight = 16;

wxBitmap ArrowImage(bool left)
{
    wxBitmap bitmap(16, 15);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 128, 0)));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    const wxPoint leftArrow[] = {{3, 7}, {11, 1}, {11, 13}};
    const wxPoint rightArrow[] = {{12, 7}, {4, 1}, {4, 13}};
    dc.DrawPolygon(3, left ? leftArrow : rightArrow);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
}

wxImageList* CBlackDailyHeader::ButtonImages()
{
    static std::unique_ptr<wxImageList> images;
    if (!images) {
        images = std::make_unique<wxImageList>(16, 15, true, 17);
        const wxColour mask(0, 128, 0);
        for (int i = 0; i < 17; ++i)
            images->Add(ArrowImage(i != kImageRight), mask);
    }
    return images.get();
}

bool CBlackDailyHeader::Create(wxWindow* parent, const wxRect& rect)
{
    if (!wxWindow::Create(parent, 1, rect.GetPosition(), rect.GetSize(), wxFULL_REPAINT_ON_RESIZE, "BlackDailyHeader"))
        return false;
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTIONTEXT);
    SetBackgroundColour(back);
    const auto make = [&](int id, int image) {
        auto* button = new CFlatButton;
        button->Create(this, id);
        if (image >= 0)
            button->SetImageList(ButtonImages(), image);
        button->useBackColor = true;
        button->backColor = back;
        button->useTextColor = true;
        button->textColor = text;
        button->SetOwnerWindow(this);
        return button;
    };
    m_previous = make(kIdPrevious, kImageLeft);
    m_dateButton = make(kIdDate, -1);
    m_dateButton->fontPoints = 12;
    m_dateButton->bold = true;
    m_dateButton->SetLabel("Date");
    m_dateButton->SetToolTip("Click here to change date");
    m_next = make(kIdNext, kImageRight);
    m_next->imageLeft = false;
    m_previous->SetToolTip("Previous Day");
    m_next->SetToolTip("Next Day");
    m_previous->SetSize(0, 0, 50, rect.height);
    m_next->SetSize(std::max(0, rect.width - 50), 0, 50, rect.height);
    m_dateButton->SetSize(50, 0, std::max(0, rect.width - 100), rect.height);
    SetTexts();
    Bind(wxEVT_BUTTON, &CBlackDailyHeader::OnButton, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_owner)
            LayoutButtons();
    });
    return true;
}

void CBlackDailyHeader::SetOwner(CCalendarView* owner)
{
    m_owner = owner;
    LayoutButtons();
}

void CBlackDailyHeader::SetTexts()
{
    m_previous->SetLabel(m_compact ? "" : "Previous Day");
    m_next->SetLabel(m_compact ? "" : "Next Day");
}

void CBlackDailyHeader::LayoutButtons()
{
    const wxSize size = GetClientSize();
    m_compact = false;
    SetTexts();
    const int idealPrevious = m_previous->GetIdealSize().x;
    const int idealDate = m_dateButton->GetIdealSize().x;
    const int idealNext = m_next->GetIdealSize().x;
    m_compact = true;
    SetTexts();
    const int compactPrevious = m_previous->GetIdealSize().x;
    const int compactNext = m_next->GetIdealSize().x;
    const HeadingLayout layout =
        LayoutHeading(size.x, size.y, idealPrevious, idealDate, idealNext, compactPrevious, compactNext);
    m_compact = layout.compact;
    SetTexts();
    const auto place = [](CFlatButton* button, const CRect& r) {
        button->SetSize(r.left, r.top, r.Width(), r.Height());
        button->Refresh();
    };
    place(m_previous, layout.previous);
    place(m_dateButton, layout.date);
    place(m_next, layout.next);
}

void CBlackDailyHeader::SetDate(const CCalDate& date)
{
    m_date = date;
    m_dateButton->SetLabel(wxString::FromUTF8(DayHeadingText(date)));
    m_previous->SetToolTip(wxString::FromUTF8(DayHeadingText(date - 1)));
    m_next->SetToolTip(wxString::FromUTF8(DayHeadingText(date + 1)));
    if (m_owner)
        LayoutButtons();
    m_dateButton->Refresh();
}

void CBlackDailyHeader::OnButton(wxCommandEvent& event)
{
    if (!m_owner)
        return;
    switch (event.GetId()) {
    case kIdPrevious:
    case kIdNext:
        if (CMonthlyView* dateWindow = m_owner->GetDateWindow()) {
            wxCommandEvent forwarded(wxEVT_BUTTON, event.GetId());
            forwarded.SetEventObject(this);
            dateWindow->GetEventHandler()->ProcessEvent(forwarded);
        }
        break;
    case kIdDate: {
        LogUserAction("Set the date for calendar's daily view");
        CCalDate date = m_date;
        if (SelectDate(date, this) && !date.IsEmpty())
            m_owner->SetCurrentDate(date);
        break;
    }
    default: event.Skip(); break;
    }
}
