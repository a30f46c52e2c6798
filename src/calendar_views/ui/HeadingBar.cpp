/*
 * Builds the two heading bars and turns clicks on their buttons into date changes. The shared base
 * makes three flat buttons that report to the bar, measures them with and without arrow texts, and
 * places them as the computed layout says. A click never changes the date a bar shows: the daily
 * bar passes it to its owner or the date window, the monthly bar asks its date window for a
 * shifted period, and SetDate or SetPeriod brings the new date in. Layout needs the buttons, so
 * CreateBar comes first, and resizing lays nothing out until the owner is known.
 */
#include "calendar_views/ui/HeadingBar.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <memory>

#include "calendar/ui/SelectDateDlg.h"
#include "calendar_views/HeadingBars.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DateWnd.h"
#include "foundation/ui/FlatButton.h"
#include "calendar_views/ui/MonthlyView.h"
#include "foundation/AppUtil.h"

namespace {
constexpr int kIdPrevious = 1366;
constexpr int kIdNext = 1368;
// Both bars use this id for the middle button; the arrow ids differ, as CreateBar gets them from
// each bar.
constexpr int kIdDate = 1378;
constexpr int kIdPreviousPeriod = 1369;
constexpr int kIdNextPeriod = 1371;
constexpr int kImageLeft = 15;
constexpr int kImageRight = 16;
// Indexes run from 0 to 23. A number without a drawing still gets a blank image, so the later
// pictures keep their index.
constexpr int kCalendarImageCount = 24;

// The calendar views' button pictures, drawn in black on the mask colour: 0/1 earlier/later,
// 2/3 shorter/longer, 5 a link, 6 snooze, 7 the diary (8 with an entry), 9 go to link, 15/16 the
// arrows, 22 new task, 23 delete task.
void DrawCalendarImage(wxDC& dc, int index)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    const auto triangle = [&](wxPoint a, wxPoint b, wxPoint c) {
        const wxPoint points[] = {a, b, c};
        dc.DrawPolygon(3, points);
    };
    switch (index) {
    case 0: triangle({8, 2}, {2, 10}, {14, 10}); break;
    case 1: triangle({8, 12}, {2, 4}, {14, 4}); break;
    case 2:
        dc.DrawRectangle(3, 2, 10, 4);
        triangle({8, 8}, {4, 13}, {12, 13});
        break;
    case 3:
        dc.DrawRectangle(3, 2, 10, 4);
        triangle({8, 13}, {4, 8}, {12, 8});
        break;
    case 5:
    case 9:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawEllipse(1, 4, 9, 7);
        dc.DrawEllipse(6, 4, 9, 7);
        if (index == 9) {
            // The triangle is filled with the current brush, which the ellipses above left
            // transparent.
            dc.SetBrush(*wxBLACK_BRUSH);
            triangle({15, 1}, {10, 1}, {15, 5});
        }
        break;
    case 6:
        dc.DrawLine(3, 3, 12, 3);
        dc.DrawLine(12, 3, 3, 12);
        dc.DrawLine(3, 12, 13, 12);
        break;
    case 7:
    case 8:
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(3, 1, 10, 13);
        dc.DrawLine(5, 4, 11, 4);
        dc.DrawLine(5, 7, 11, 7);
        if (index == 8) {
            dc.SetBrush(*wxRED_BRUSH);
            dc.DrawRectangle(9, 9, 4, 5);
        }
        break;
    case 15: triangle({3, 7}, {11, 1}, {11, 13}); break;
    case 16: triangle({12, 7}, {4, 1}, {4, 13}); break;
    case 22:
        dc.DrawRectangle(7, 2, 2, 11);
        dc.DrawRectangle(2, 6, 12, 2);
        break;
    case 23:
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(3, 3, 12, 12);
        dc.DrawLine(12, 3, 3, 12);
        break;
    default: break;
    }
}

// The background is the colour that ButtonImages names as the mask, so whatever DrawCalendarImage
// leaves untouched becomes transparent. Size and colour must stay the same in both functions.
wxBitmap CalendarImage(int index)
{
    wxBitmap bitmap(16, 15);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 128, 0)));
    dc.Clear();
    DrawCalendarImage(dc, index);
    // Releases the bitmap from the drawing context before it is handed out.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
}

wxImageList* CHeadingBar::ButtonImages()
{
    // One list serves the buttons of both bars. It is built on the first call and stays owned
    // here: callers get a plain pointer and must not delete it.
    static std::unique_ptr<wxImageList> images;
    if (!images) {
        images = std::make_unique<wxImageList>(16, 15, true, kCalendarImageCount);
        const wxColour mask(0, 128, 0);
        for (int i = 0; i < kCalendarImageCount; ++i)
            images->Add(CalendarImage(i), mask);
    }
    return images.get();
}

// Second step of construction, run from the derived Create. PreviousText and NextText are virtual
// and are called in here, which would not reach the derived versions from the base constructor.
bool CHeadingBar::CreateBar(wxWindow* parent, int id, const wxRect& rect, const char* name, int previousId, int nextId)
{
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxFULL_REPAINT_ON_RESIZE, name))
        return false;
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTIONTEXT);
    SetBackgroundColour(back);
    const auto make = [&](int buttonId, int image) {
        // The bar is the parent window and destroys the button with itself, so the stored pointers
        // need no delete.
        auto* button = new CFlatButton;
        button->Create(this, buttonId);
        // An image of -1 makes a button without a picture, as for the date.
        if (image >= 0)
            button->SetImageList(ButtonImages(), image);
        button->useBackColor = true;
        button->backColor = back;
        button->useTextColor = true;
        button->textColor = text;
        button->SetOwnerWindow(this);
        return button;
    };
    m_previous = make(previousId, kImageLeft);
    m_dateButton = make(kIdDate, -1);
    m_dateButton->fontPoints = 12;
    m_dateButton->bold = true;
    m_dateButton->SetLabel("Date");
    m_dateButton->SetToolTip("Click here to change date");
    m_next = make(nextId, kImageRight);
    m_next->imageLeft = false;
    m_previous->SetToolTip(PreviousText());
    m_next->SetToolTip(NextText());
    // Provisional places until LayoutButtons runs: a bar 300 wide gives the arrows 50 each and the
    // date 200, starting at 50. Under 100 the date's width stops at 0 instead of going negative.
    m_previous->SetSize(0, 0, 50, rect.height);
    m_next->SetSize(std::max(0, rect.width - 50), 0, 50, rect.height);
    m_dateButton->SetSize(50, 0, std::max(0, rect.width - 100), rect.height);
    SetTexts();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_ownerKnown)
            LayoutButtons();
    });
    return true;
}

void CHeadingBar::SetTexts()
{
    m_previous->SetLabel(m_compact ? "" : PreviousText());
    m_next->SetLabel(m_compact ? "" : NextText());
}

// The ideal sizes depend on the labels, so the texts are set and measured twice, first in full and
// then without the arrow texts. Both sets of widths go to LayoutHeading, which picks the form.
// During the measuring m_compact is just a switch for SetTexts.
void CHeadingBar::LayoutButtons()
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
    // The measuring left the arrow labels empty, so the chosen form has to be written back.
    SetTexts();
    const auto place = [](CFlatButton* button, const CRect& r) {
        button->SetSize(r.left, r.top, r.Width(), r.Height());
        // A button whose place did not change may still have a new label to draw.
        button->Refresh();
    };
    place(m_previous, layout.previous);
    place(m_dateButton, layout.date);
    place(m_next, layout.next);
}

// ---- the daily bar ------------------------------------------------------------------------------

bool CBlackDailyHeader::Create(wxWindow* parent, const wxRect& rect)
{
    if (!CreateBar(parent, 1, rect, "BlackDailyHeader", kIdPrevious, kIdNext))
        return false;
    Bind(wxEVT_BUTTON, &CBlackDailyHeader::OnButton, this);
    return true;
}

// A null owner is accepted: the bar then ignores its buttons, and a resize no longer lays them
// out.
void CBlackDailyHeader::SetOwner(CCalendarView* owner)
{
    m_owner = owner;
    m_ownerKnown = owner != nullptr;
    LayoutButtons();
}

void CBlackDailyHeader::SetDate(const CCalDate& date)
{
    m_date = date;
    GetDateButton()->SetLabel(wxString::FromUTF8(DayHeadingText(date)));
    // The arrows' tooltips name the day each one leads to, replacing the general texts set at
    // creation.
    GetPreviousButton()->SetToolTip(wxString::FromUTF8(DayHeadingText(date - 1)));
    GetNextButton()->SetToolTip(wxString::FromUTF8(DayHeadingText(date + 1)));
    // The new date text can be wider or narrower than the last, which may change whether the arrow
    // texts fit.
    if (m_ownerKnown)
        LayoutButtons();
    GetDateButton()->Refresh();
}

void CBlackDailyHeader::OnButton(wxCommandEvent& event)
{
    if (!m_owner)
        return;
    switch (event.GetId()) {
    case kIdPrevious:
    case kIdNext:
        if (CMonthlyView* dateWindow = m_owner->GetDateWindow()) {
            // The arrow goes to the date window under the same id and is handled before
            // ProcessEvent returns. This bar does no date arithmetic for it; without a date window
            // the click has no effect.
            wxCommandEvent forwarded(wxEVT_BUTTON, event.GetId());
            forwarded.SetEventObject(this);
            dateWindow->GetEventHandler()->ProcessEvent(forwarded);
        }
        break;
    case kIdDate: {
        LogUserAction("Set the date for calendar's daily view");
        // The dialog works on a copy. Cancelling leaves m_date alone, and a chosen date comes back
        // through SetDate.
        CCalDate date = m_date;
        if (SelectDate(date, this) && !date.IsEmpty())
            m_owner->SetCurrentDate(date);
        break;
    }
    default: event.Skip(); break;
    }
}

// ---- the monthly bar ----------------------------------------------------------------------------

CBlackMonthlyHeader::CBlackMonthlyHeader() = default;
// Defined here, where wxMenu is a complete type: the header only declares it, and the unique_ptr
// member needs the full type to delete the menu.
CBlackMonthlyHeader::~CBlackMonthlyHeader() = default;

bool CBlackMonthlyHeader::Create(CDateWnd* owner, const wxRect& rect)
{
    m_owner = owner;
    if (!CreateBar(owner, wxID_ANY, rect, "BlackMonthlyHeader", kIdPreviousPeriod, kIdNextPeriod))
        return false;
    m_ownerKnown = true;
    // The buttons' commands stop here: the date window reads 1369, 1371 and 1378 as its own bar's.
    Bind(wxEVT_BUTTON, &CBlackMonthlyHeader::OnButton, this);
    // Seven ids centred on kPeriodCommandBase: the distance from the base is the number of periods
    // to move.
    Bind(wxEVT_MENU, &CBlackMonthlyHeader::OnPeriodCommand, this, kPeriodCommandBase - 3, kPeriodCommandBase + 3);
    LayoutButtons();
    return true;
}

// m_weekly has to be stored before SetTexts, because the arrow texts are chosen from it.
void CBlackMonthlyHeader::SetPeriod(const CCalDate& date, bool weekly)
{
    const bool weeklyChanged = weekly != m_weekly;
    m_date = date;
    m_weekly = weekly;
    if (weeklyChanged)
        GetDateButton()->SetToolTip(weekly ? "Click here to change week" : "Click here to change month");
    SetTexts();
    GetDateButton()->SetLabel(wxString::FromUTF8(PeriodText(date, weekly, 0)));
    GetPreviousButton()->SetToolTip(wxString::FromUTF8(PeriodText(date, weekly, -1)));
    GetNextButton()->SetToolTip(wxString::FromUTF8(PeriodText(date, weekly, +1)));
    LayoutButtons();
    GetDateButton()->Refresh();
}

void CBlackMonthlyHeader::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    // The arrows are treated as menu commands one period away from the base, so clicks and menu
    // choices share ShowPeriod.
    case kIdPreviousPeriod: ShowPeriod(kPeriodCommandBase - 1); break;
    case kIdNextPeriod: ShowPeriod(kPeriodCommandBase + 1); break;
    case kIdDate:
        LogUserAction("Change the month in calendar's monthly view");
        OpenPeriodMenu();
        break;
    default: event.Skip(); break;
    }
}

void CBlackMonthlyHeader::OnPeriodCommand(wxCommandEvent& event) { ShowPeriod(event.GetId()); }

// The command's distance from the base is the shift: base + 2 on a weekly bar moves two weeks
// ahead, and base itself asks for the shown period again. With an empty date there is nothing to
// shift from, so the command is dropped.
void CBlackMonthlyHeader::ShowPeriod(int command)
{
    LogUserAction("Set the month for calendar's monthly view");
    if (m_owner && !m_date.IsEmpty())
        m_owner->SetCurrentDate(ShiftPeriod(m_date, m_weekly, command - kPeriodCommandBase), true);
}

void CBlackMonthlyHeader::OpenPeriodMenu()
{
    if (!m_owner || m_date.IsEmpty())
        return;
    // The previous menu is kept until this point, so GetPeriodMenu stays valid after a menu has
    // closed.
    m_menu.reset();
    CCalDate first, last;
    m_owner->GetDateRange(first, last);
    m_menu = std::make_unique<wxMenu>();
    // A native menu has no bold entries: the shown period carries the check mark.
    for (const PeriodMenuEntry& entry : PeriodMenuEntries(m_date, m_weekly, first, last)) {
        wxMenuItem* item = m_menu->AppendRadioItem(entry.command, wxString::FromUTF8(entry.text));
        if (entry.isDefault)
            item->Check();
    }
    // Its top centre at the middle of the bar's bottom edge.
    const wxSize client = GetClientSize();
    // The menu's width is estimated as the widest entry text plus 48 pixels. With a widest text of
    // 92 the estimate is 140, so on a bar 400 wide the menu opens at 200 - 70 = 130. On a narrow
    // bar the position stops at 0.
    int width = 0;
    for (const wxMenuItem* item : m_menu->GetMenuItems())
        width = std::max(width, GetTextExtent(item->GetItemLabelText()).x + 48);
    PopupMenu(m_menu.get(), std::max(0, client.x / 2 - width / 2), client.y);
}
