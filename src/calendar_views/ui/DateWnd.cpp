/*
 * Shows a grid of six weeks, or a single week of it, under a bar of buttons and lists, and moves a
 * current date by mouse, key, button or list. Such input ends in SetCurrentDate, which checks the
 * range, lets Realign shift the grid, marks cells for repaint, updates the bar and notifies the
 * parent. Layout computes m_geometry, which painting, hit testing and printing share; m_paintedDay
 * and m_paintedHoliday hand the cell being drawn to the colour methods. CSrDateWnd adds an anchor
 * day, so that a range can be selected.
 */
#include "calendar_views/ui/DateWnd.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/graphics.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

#include "calendar_views/ui/CellClip.h"
#include "foundation/ui/FlatButton.h"
#include "calendar_views/ui/HeadingBar.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "foundation/DateUtil.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxKeys.h"
#include "selector/ui/ColorSet.h"

// Sent by Notify to the parent. The event's int is 1 for a change of the current date and 2 for a
// double click on a day.
wxDEFINE_EVENT(kvEVT_DATEWND_NOTIFY, wxCommandEvent);

namespace {

// Index into the colour set, used both for the bar and for the strips beside the grid, so the two
// match.
constexpr int kColorCalendarButtonBackground = 21;
constexpr int kDropEffectCopy = 1;
// In pixels, unlike the bar templates below. GetHeaderHeight adds it to the grid's top when the
// monthly header exists.
constexpr int kMonthlyHeaderHeight = 30;
// User-interface thread only.
int g_firstDayOfWeek = 0;

wxColour Sys(wxSystemColour colour) { return wxSystemSettings::GetColour(colour); }

// A control of a bar template: position and size in dialog units.
struct BarControl {
    // An id of 0 is not looked up as a window: LayoutBar hands such an entry the next static line
    // in creation order.
    int id;
    int x, y, width, height;
    // A hidden control gets its template place but is not shown, and its extra width does not push
    // later controls to the right.
    bool hidden;
};
// Picker bar (450 x 12); 0 ids are the two separators.
constexpr BarControl kPickerBar[] = {
    {kIdPrevMonth, 2, 0, 9, 12, false}, {kIdMonthList, 11, 0, 29, 12, false}, {kIdNextMonth, 40, 0, 9, 12, false},
    {0, 51, 0, 1, 12, false},           {kIdPrevYear, 54, 0, 9, 12, false},   {kIdYearList, 63, 0, 33, 12, false},
    {kIdNextYear, 96, 0, 9, 12, false}, {0, 106, 0, 1, 12, false},            {kIdToday, 109, 0, 30, 12, false},
};
// Monthly bar (448 x 14).
constexpr BarControl kMonthlyBar[] = {
    {kIdWeekText, 0, 0, 40, 14, false},     {kIdShowDiary, 41, 0, 14, 14, false},
    {kIdToday, 59, 0, 14, 14, false},       {kIdToDailyView, 74, 0, 14, 14, false},
    {kIdToWeeklyView, 89, 0, 14, 14, false}, {kIdToMonthlyView, 104, 0, 14, 14, false},
    {kIdSplitMode, 119, 0, 14, 14, false},  {kIdPrevMonth, 139, 0, 9, 14, true},
    {kIdMonthList, 148, 0, 31, 14, true},   {kIdNextMonth, 178, 0, 9, 14, true},
    {kIdPrevYear, 193, 0, 9, 14, true},     {kIdYearList, 202, 0, 35, 14, true},
    {kIdNextYear, 236, 0, 9, 14, true},     {kIdBarSeparator, 310, 0, 1, 14, false},
};

// The index is the month less one, as in the selection that UpdateBar sets and OnMonthSelected
// reads back.
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The pictures of the bar buttons, drawn on the mask colour.
void DrawButtonImage(wxDC& dc, int index)
{
    const wxColour ink(0, 0, 0);
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    // The case labels are the image numbers passed to AddButton. An index without a case stays
    // plain mask colour, which gives a fully transparent image and keeps the later numbers in
    // place.
    switch (index) {
    case 8: { // diary: a book
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(3, 2, 10, 12);
        dc.DrawLine(5, 5, 11, 5);
        dc.DrawLine(5, 8, 11, 8);
        dc.DrawLine(5, 11, 9, 11);
        break;
    }
    case 10: { // left arrow
        const wxPoint points[] = {{10, 3}, {10, 12}, {5, 7}};
        dc.DrawPolygon(3, points);
        break;
    }
    case 11: { // right arrow
        const wxPoint points[] = {{6, 3}, {6, 12}, {11, 7}};
        dc.DrawPolygon(3, points);
        break;
    }
    case 17: { // today: a calendar leaf with a marked day
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(2, 3, 12, 11);
        dc.SetBrush(wxBrush(wxColour(192, 0, 0)));
        dc.DrawRectangle(2, 3, 12, 3);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(7, 8, 3, 3);
        break;
    }
    case 18: // daily: lines of a list
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(2, 2, 12, 12);
        for (int y = 5; y <= 11; y += 3)
            dc.DrawLine(4, y, 12, y);
        break;
    case 19: // weekly: one row of seven days
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(1, 5, 15, 6);
        // Dividers at x = 3, 5, 7, 9, 11 and 13 cut the row into seven cells.
        for (int x = 3; x < 15; x += 2)
            dc.DrawLine(x, 5, x, 11);
        break;
    case 20: // monthly: a grid
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(1, 2, 15, 13);
        // The lines end at 15 and 16, one past the outline, because DrawLine leaves out its last
        // point.
        for (int x = 5; x < 15; x += 4)
            dc.DrawLine(x, 2, x, 15);
        for (int y = 6; y < 15; y += 4)
            dc.DrawLine(1, y, 16, y);
        break;
    case 21: // split: grid beside a list
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(1, 3, 7, 10);
        dc.DrawRectangle(9, 3, 6, 10);
        dc.DrawLine(1, 7, 8, 7);
        dc.DrawLine(4, 3, 4, 13);
        dc.DrawLine(10, 6, 14, 6);
        dc.DrawLine(10, 9, 14, 9);
        break;
    default:
        break;
    }
}


} // namespace

// Built at the first call and then shared by the date windows, so a caller must not delete the
// list.
wxImageList* DateWndImages()
{
    static wxImageList* images = nullptr;
    if (images)
        return images;
    images = new wxImageList(16, 16, true, 22);
    const wxColour maskColour(0, 128, 0);
    for (int index = 0; index < 22; ++index) {
        wxBitmap bitmap(16, 16, 24);
        {
            // The inner block ends the memory DC before the bitmap goes into the list; a bitmap
            // still selected into a DC must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(maskColour));
            dc.Clear();
            DrawButtonImage(dc, index);
        }
        // The green of the background becomes transparent. The drawings must therefore avoid
        // exactly that colour.
        images->Add(bitmap, maskColour);
    }
    return images;
}

CDateWnd::CDateWnd() = default;

// A bar still parented to this window is destroyed with it as a child. One that PlaceBar has moved
// to a host is no longer a child and has to be destroyed here.
CDateWnd::~CDateWnd()
{
    if (m_bar && m_bar->GetParent() != this)
        m_bar->Destroy();
    // wxWidgets requires that a window give up the mouse capture before it is destroyed, for
    // instance when it closes in the middle of a drag.
    if (HasCapture())
        ReleaseMouse();
    if (m_dropTarget)
        RevokeDndDropTarget(this);
}

// wxWANTS_CHARS brings in keys that dialog navigation would otherwise take. The full repaint on
// resize is needed because the cells change size with the window.
long CDateWnd::GetDefaultStyle() const { return wxCLIP_CHILDREN | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE; }

// The order matters: the window comes first, then font and date, the bar, its controls, the first
// layout and last the handlers. On failure it returns false, and a window whose bar could not be
// made is destroyed. The low three bits of the caller's style are masked out.
bool CDateWnd::Create(long style, const wxRect& rect, wxWindow* parent, int notificationId)
{
    m_notificationId = notificationId;
    if (!wxWindow::Create(parent, notificationId, rect.GetPosition(), rect.GetSize(),
                          GetDefaultStyle() | (style & ~0x7L) | wxBORDER_NONE)) {
        ReportAssertFailure("date window not created", __FILE__, __LINE__);
        return false;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_created = true;
    PrepareWindow();
    if (!CreateBar()) {
        ReportAssertFailure("date window bar not created", __FILE__, __LINE__);
        m_created = false;
        Destroy();
        return false;
    }
    CreateBarControls();
    Layout(GetClientRect());
    // Until this is set UpdateBar returns at once. PrepareWindow has already reached UpdateBar
    // through Realign, at a time when the month and year lists did not exist yet.
    m_barReady = true;
    UpdateBar();

    // Bound after the first Layout, since OnPaint divides by the cell width and height found
    // there.
    Bind(wxEVT_PAINT, &CDateWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CDateWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CDateWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CDateWnd::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CDateWnd::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CDateWnd::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &CDateWnd::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CDateWnd::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CDateWnd::OnFocusChange, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDateWnd::OnCaptureLost, this);
    Bind(wxEVT_BUTTON, &CDateWnd::OnBarButton, this);
    return true;
}

void CDateWnd::PrepareWindow()
{
    // Comes first because it measures m_lineHeight and m_charWidth, which Layout and the weekday
    // row need.
    SetFont(wxFont(wxFontInfo(8).FaceName("Arial")), true);
    m_mouseTracking = 0;
    // A date set before creation is kept; otherwise the window starts on today without notifying
    // the parent. Automatic realigning is held off so that the date is stored first and the one
    // Realign call below builds the grid around it.
    if (m_currentDate.IsEmpty()) {
        m_autoRealign = false;
        SetCurrentDate(GetToday(), false);
        m_autoRealign = true;
        Realign(true);
    }
    if (!m_dropTarget)
        m_dropTarget = RegisterDndDropTarget(*this, this);
}

bool CDateWnd::CreateBar()
{
    // No size is given here, as PlaceBar sets it. The panel starts as a child of this window and
    // may move to the host later.
    m_bar = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    // Must be set before LayoutBar, because dialog units are converted by the panel's font.
    m_bar->SetFont(wxFont(wxFontInfo(8).FaceName("MS Sans Serif")));
    m_bar->SetBackgroundColour(ColorSetColour(kColorCalendarButtonBackground));
    return m_bar != nullptr;
}

// A negative image number makes a button without a picture, which then needs a label. The panel
// owns the button as its parent; m_buttons merely lets Button find it by id.
CFlatButton* CDateWnd::AddButton(int id, int image, const wxString& tip, bool repeat)
{
    auto* button = new CFlatButton;
    button->Create(m_bar, id);
    button->SetOwnerWindow(this);
    if (image >= 0)
        button->SetImageList(DateWndImages(), image);
    button->SetToolTip(tip);
    button->autoRepeat = repeat;
    m_buttons.push_back(button);
    return button;
}

// Returns null for an id the current variant has no button for, and also before the controls
// exist, so callers test the result.
CFlatButton* CDateWnd::Button(int id) const
{
    for (CFlatButton* button : m_buttons)
        if (button->GetId() == id)
            return button;
    return nullptr;
}

// Creation order counts: keyboard navigation in the panel follows it, and LayoutBar takes the
// separators in it. Positions are left to LayoutBar, which runs once the controls exist.
void CDateWnd::CreateBarControls()
{
    DateWndImages();
    if (m_monthlyVariant) {
        AddButton(kIdToDailyView, 18, "To Daily view", false);
        AddButton(kIdToWeeklyView, 19, "To Weekly view", false);
        AddButton(kIdToMonthlyView, 20, "To Monthly View", false);
        AddButton(kIdSplitMode, 21, "m_btnSplitMode", false);
    }
    // Month and year controls are made in both variants, although the monthly template hides them.
    // UpdateBar and CommitTypedEntry can thus use the lists without a null check.
    AddButton(kIdPrevMonth, 10, "Previous Month", true);
    m_monthList = new CFlatComboBox(m_bar, kIdMonthList, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    AddButton(kIdNextMonth, 11, "Next Month", true);
    AddButton(kIdPrevYear, 10, "Previous Year", true);
    m_yearList = new CFlatComboBox(m_bar, kIdYearList, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    AddButton(kIdNextYear, 11, "Next Year", true);
    m_monthList->Bind(wxEVT_COMBOBOX, &CDateWnd::OnMonthSelected, this);
    m_yearList->Bind(wxEVT_COMBOBOX, &CDateWnd::OnYearSelected, this);
    for (CFlatComboBox* box : {m_monthList, m_yearList}) {
        box->Bind(wxEVT_TEXT_ENTER, [this, box](wxCommandEvent&) { CommitTypedEntry(box); });
        // Leaving the field commits the typed text just as Enter does. The commit is put off with
        // CallAfter until the focus change is over, because it may refill both lists and change
        // the date.
        if (wxWindow* text = box->GetTextCtrl())
            text->Bind(wxEVT_KILL_FOCUS, [this, box](wxFocusEvent& event) {
                event.Skip();
                CallAfter([this, box] { CommitTypedEntry(box); });
            });
    }
    CFlatButton* today = AddButton(kIdToday, m_monthlyVariant ? 17 : -1, "Go To Today", false);
    if (!m_monthlyVariant)
        today->SetLabel("Today");
    if (m_monthlyVariant) {
        // The label is a placeholder that UpdateBar replaces with the week number.
        // wxST_NO_AUTORESIZE keeps the width from LayoutBar when the text changes.
        m_weekText = new wxStaticText(m_bar, kIdWeekText, "Static", wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        AddButton(kIdShowDiary, 8, "Show Diary", false);
        new wxStaticLine(m_bar, kIdBarSeparator, wxDefaultPosition, wxSize(1, -1), wxLI_VERTICAL);
    } else {
        // Two lines, matched by LayoutBar to the two entries with id 0 from left to right.
        new wxStaticLine(m_bar, wxID_ANY, wxDefaultPosition, wxSize(1, -1), wxLI_VERTICAL);
        new wxStaticLine(m_bar, wxID_ANY, wxDefaultPosition, wxSize(1, -1), wxLI_VERTICAL);
    }
    LayoutBar();
    if (m_monthlyVariant) {
        // Applies the stored view type and split mode again: calls made before this point could
        // store the values but found no buttons to latch.
        SetViewType(m_viewType);
        SetSplitMode(m_splitMode);
        m_header = new CBlackMonthlyHeader;
        // A header that cannot be created is dropped. GetHeaderHeight then returns 0 and the grid
        // moves up, so the window works without it.
        if (!m_header->Create(this, wxRect(0, GetBarHeight(), GetClientSize().x, kMonthlyHeaderHeight))) {
            delete m_header;
            m_header = nullptr;
        }
    }
}

// The template's places, widened where a control needs more room (the lists of GTK), later
// controls moving right by the same amount.
void CDateWnd::LayoutBar()
{
    const bool monthly = m_monthlyVariant;
    const BarControl* controls = monthly ? kMonthlyBar : kPickerBar;
    const size_t count = monthly ? std::size(kMonthlyBar) : std::size(kPickerBar);
    const int templateHeight = m_bar->ConvertDialogToPixels(wxSize(0, monthly ? 14 : 12)).y;
    // The month list may be taller than the template's 14 or 12 units; the bar and its controls
    // take the larger height.
    m_barHeight = std::max(templateHeight, m_monthList->GetBestSize().y);
    std::vector<wxWindow*> separators;
    for (wxWindow* child : m_bar->GetChildren())
        if (dynamic_cast<wxStaticLine*>(child))
            separators.push_back(child);
    size_t nextSeparator = 0;
    int shift = 0;
    for (size_t i = 0; i < count; ++i) {
        const BarControl& c = controls[i];
        // Static lines are handed out in turn rather than by id, which also covers the picker's
        // lines, created with wxID_ANY.
        wxWindow* window = c.id == 0 || c.id == kIdBarSeparator
                               ? (nextSeparator < separators.size() ? separators[nextSeparator++] : nullptr)
                               : m_bar->FindWindow(c.id);
        // An entry without a window is passed over and leaves shift as it was.
        if (!window)
            continue;
        const wxPoint at = m_bar->ConvertDialogToPixels(wxPoint(c.x, c.y));
        wxSize size = m_bar->ConvertDialogToPixels(wxSize(c.width, c.height));
        if (c.id == 0 || c.id == kIdBarSeparator)
            size.x = 1;
        else if (dynamic_cast<CFlatComboBox*>(window))
            size.x = std::max(size.x, window->GetBestSize().x);
        else if (auto* button = dynamic_cast<CFlatButton*>(window))
            size.x = std::max(size.x, button->GetIdealSize().x);
        size.y = m_barHeight;
        window->SetSize(at.x + (c.hidden ? 0 : shift), 0, size.x, size.y);
        // If the month list's units come to 50 pixels but it needs 80, shift grows by 30 and the
        // next arrow moves 30 to the right. A separator whose one unit converts to 2 pixels is
        // drawn 1 wide and takes 1 off again.
        if (!c.hidden)
            shift += size.x - m_bar->ConvertDialogToPixels(wxSize(c.width, 0)).x;
        window->Show(!c.hidden);
    }
}

// Moves the bar to the host window if GetBarHost names one, and stretches it over its parent's
// width. With no host it stays under its present parent.
void CDateWnd::PlaceBar()
{
    if (!m_bar)
        return;
    wxWindow* host = GetBarHost();
    // Reparent runs just when the host differs, since this method is reached on every screen
    // layout. From then on GetBarHeight is 0 and the grid starts at the window's top.
    if (host && host != m_bar->GetParent())
        m_bar->Reparent(host);
    m_bar->SetSize(0, 0, m_bar->GetParent()->GetClientSize().x, m_barHeight);
    m_bar->Raise();
}

void CDateWnd::Layout(const wxRect& rect)
{
    // The bar is placed first, so that the grid below knows whether it takes room.
    if (!m_printing)
        PlaceBar();
    // RECT's right and bottom lie one past the last pixel, hence position plus size.
    const RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    m_geometry = LayoutDateGrid(r, GetBarHeight(), GetHeaderHeight(), m_lineHeight, m_oneWeekMode);
    // Printing needs the geometry alone; the real child windows must not be moved to fit the
    // paper.
    if (m_printing)
        return;
    if (m_header)
        m_header->SetSize(0, GetBarHeight(), std::max(1, rect.GetRight() + 1), kMonthlyHeaderHeight);
    if (!m_monthlyVariant || !m_bar)
        return;
    const int barRight = m_bar->GetClientSize().x;
    // The monthly bar's buttons are set from the right edge leftwards, replacing the x that
    // LayoutBar gave them. With a bar 400 wide, right starts at 390; a 24 pixel Today button goes
    // to 366 and the next one ends at 364.
    int right = barRight - 10;
    const auto place = [&](wxWindow* window, int gapAfter) {
        if (!window)
            return;
        const wxRect was = window->GetRect();
        window->SetSize(right - was.width, was.y, was.width, was.height);
        right -= was.width + gapAfter;
    };
    place(Button(kIdToday), 2);
    place(Button(kIdToDailyView), 2);
    place(Button(kIdToWeeklyView), 2);
    place(Button(kIdToMonthlyView), 2);
    place(Button(kIdSplitMode), 2);
    place(m_bar->FindWindow(kIdBarSeparator), 2);
    place(Button(kIdShowDiary), 0);
    // The week text stands at the left and gives way when the bar is so narrow that the split
    // button would reach it.
    if (m_weekText && Button(kIdSplitMode))
        m_weekText->Show(Button(kIdSplitMode)->GetRect().x >= m_weekText->GetRect().GetRight() + 1);
}

// Zero when the bar sits in a host window or while printing, because it then takes no room above
// the grid.
int CDateWnd::GetBarHeight() const
{
    return m_bar && m_bar->GetParent() == this && !m_printing ? m_bar->GetSize().y : 0;
}

int CDateWnd::GetHeaderHeight() const { return m_header && !m_printing ? kMonthlyHeaderHeight : 0; }

// With a bar of 24, a header of 30, a leftover of 3 and a line height of 14 the days start at 24 +
// 30 + 3 + 14 + 2 = 73. It is worked out at each call, so it follows the bar when that moves.
int CDateWnd::GetGridTop() const { return GetBarHeight() + GetHeaderHeight() + m_geometry.topLeftover + m_lineHeight + 2; }

// Stores the fonts and measures them on a screen DC, so it also works without a window, as Print
// needs. It repaints at most; m_geometry takes in the new line height at the next Layout.
void CDateWnd::SetFont(const wxFont& font, bool redraw)
{
    m_normalFont = font;
    m_boldFont = font.Bold();
    wxScreenDC dc;
    dc.SetFont(m_normalFont);
    const wxFontMetrics metrics = dc.GetFontMetrics();
    m_charHeight = metrics.height;
    m_fontHeight = metrics.height;
    m_charWidth = std::max(1, metrics.averageWidth);
    m_lineHeight = metrics.height + metrics.externalLeading;
    if (redraw && IsCreated())
        Refresh();
}

// Brings the value into 0 to 6, negative input included: 8 becomes 1, and -1 becomes (-1 + 7) % 7
// = 6. The setting is shared by the date windows and repaints none of them.
void CDateWnd::SetFirstDayOfWeek(int day) { g_firstDayOfWeek = ((day % 7) + 7) % 7; }
int CDateWnd::GetFirstDayOfWeek() { return g_firstDayOfWeek; }

CCalDate CDateWnd::GetFirstGridDay(const CCalDate& anchor) const { return ::GetFirstGridDay(anchor, g_firstDayOfWeek); }

CRect CDateWnd::ClientCRect() const
{
    const wxSize size = GetClientSize();
    return CRect(0, 0, size.x, size.y);
}

// Background erasing is off because OnPaint draws into a buffer and fills the area itself.
void CDateWnd::RefreshRect(const CRect& rect)
{
    if (!rect.IsRectEmpty())
        wxWindow::RefreshRect(wxRect(rect.left, rect.top, rect.Width(), rect.Height()), false);
}

wxRect CDateWnd::GetDayRect(const CCalDate& day) const
{
    // The top is taken from GetGridTop, as in OnPaint and DateFromPoint, so that a day is
    // invalidated where it is drawn and hit.
    DateGridGeometry g = m_geometry;
    g.gridTop = GetGridTop();
    const CRect r = DayCellRect(g, m_firstGridDay, day, m_oneWeekMode);
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

// Does nothing for an empty date, a grid without a first day or a window not yet created, so
// SetCurrentDate may pass an old date that was never set.
void CDateWnd::InvalidateDay(const CCalDate& day)
{
    if (day.IsEmpty() || m_firstGridDay.IsEmpty() || !IsCreated())
        return;
    wxWindow::RefreshRect(GetDayRect(day), false);
}

// The parent's handler runs before this returns and may call back into the window. State it might
// read has to be up to date beforehand.
void CDateWnd::Notify(int code)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent event(kvEVT_DATEWND_NOTIFY, m_notificationId);
    event.SetInt(code);
    event.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(event);
}

// Both ends are inclusive. SetCurrentDate ignores a date outside them, and DrawDay leaves such a
// cell without a number.
void CDateWnd::GetDateRange(CCalDate& first, CCalDate& last) const
{
    first = kFirstAcceptedDate;
    last = kLastAcceptedDate;
}

// The marks are numbered by cell from the first grid day, so they must be computed again when that
// day or the chosen sets change.
void CDateWnd::ComputeHolidays() { m_holidayMarks = ComputeHolidayMarks(m_firstGridDay, m_holidaySets); }

void CDateWnd::SetHolidaySets(std::uint16_t sets)
{
    if (m_currentDate.IsEmpty())
        return;
    // The marks count from the first grid day, so the grid has to be aligned before they can be
    // computed.
    if (m_firstGridDay.IsEmpty())
        Realign(true);
    m_holidaySets = sets;
    ComputeHolidays();
    if (IsCreated())
        Refresh();
}

// A date out of range is dropped without a notification. An accepted one notifies even if it
// equals the old date, so callers that want silence compare first.
void CDateWnd::SetCurrentDate(const CCalDate& day, bool notify)
{
    CCalDate first, last;
    GetDateRange(first, last);
    if (day < first || day > last)
        return;
    const CCalDate old = m_currentDate;
    const int oldRow = m_weekRow;
    m_currentDate = day;
    // A date 10 days after the first grid day gives 10 / 7 = 1, the second row; -1 stands for a
    // grid that has no first day yet.
    m_weekRow = m_firstGridDay.IsEmpty() ? -1 : DaysBetween(m_currentDate, m_firstGridDay) / 7;
    if (!IsCreated()) {
        m_weekNumber = day.WeekNumber(); // the bar made with the window shows it
        return;
    }
    // Comes before Realign, which can change m_firstGridDay and with it the place where the old
    // day was painted.
    InvalidateDay(old);
    const int weekNumber = day.WeekNumber();
    if (!m_autoRealign) {
        // The grid is held still here. Within the same month the old and new cells are enough; a
        // new month changes which days count as belonging to the shown month, and so the
        // background of many cells.
        if (old.Month() == day.Month() && old.Year() == day.Year()) {
            if (m_oneWeekMode && oldRow != m_weekRow)
                Refresh();
            else
                InvalidateDay(day);
        } else {
            Refresh();
        }
    } else if (!Realign(true)) {
        // Realign returned false and has ordered no repaint, so the new day's cell is marked here.
        // After true the whole window is already due.
        if (weekNumber != m_weekNumber)
            UpdateBar();
        InvalidateDay(day);
    }
    // Stored before UpdateBar, which writes this number into the week text.
    m_weekNumber = weekNumber;
    UpdateBar();
    if (notify)
        Notify(1);
}

// Used while the mouse button is down, so that the days do not shift under the pointer; OnLeftUp
// realigns afterwards. The notification goes out while the hold lasts, so a date set by the
// parent's handler is held as well.
void CDateWnd::SetCurrentDateHeld(const CCalDate& day, bool notify)
{
    const bool realign = m_autoRealign;
    m_autoRealign = false;
    SetCurrentDate(day, notify);
    m_autoRealign = realign;
}

// Returns true if the grid or the shown week has changed, in which case the bar and the repaint
// are already taken care of. With fromCurrent false the earlier anchor date is used again; without
// an anchor nothing happens.
bool CDateWnd::Realign(bool fromCurrent)
{
    if (fromCurrent)
        m_anchorDate = m_currentDate;
    if (m_anchorDate.IsEmpty())
        return false;
    if (UpdateFirstDay()) {
        m_weekRow = DaysBetween(m_anchorDate, m_firstGridDay) / 7;
        UpdateBar();
        return true;
    }
    // The six weeks can stay the same while the anchor lies in another row than the one shown,
    // which in one-week mode means seven different days.
    if (m_oneWeekMode) {
        const int row = DaysBetween(m_anchorDate, m_firstGridDay) / 7;
        if (row != m_weekRow) {
            m_weekRow = row;
            UpdateBar();
            Refresh();
            return true;
        }
    }
    return false;
}

// Returns false and touches nothing if the anchor leads to the same first day. Otherwise the day
// is stored before ComputeHolidays, which reads it.
bool CDateWnd::UpdateFirstDay()
{
    const CCalDate first = GetFirstGridDay(m_anchorDate);
    if (first == m_firstGridDay)
        return false;
    m_firstGridDay = first;
    ComputeHolidays();
    if (IsCreated()) {
        UpdateBar();
        Refresh();
    }
    return true;
}

CCalDate CDateWnd::GetShownDate(bool preferCurrent) const
{
    return ShownDate(m_anchorDate, m_currentDate, m_firstGridDay, m_weekRow, m_oneWeekMode, preferCurrent);
}

void CDateWnd::UpdateBar()
{
    if (!m_barReady)
        return;
    const CCalDate shown = GetShownDate(true);
    if (shown.IsEmpty())
        return;
    wxArrayString months, years;
    for (const char* name : kMonthNames)
        months.Add(name);
    // The listed years depend on the shown year, so the list is rebuilt at each call and the
    // selection is counted from its first year.
    for (int year = FirstListedYear(shown.Year()); year <= LastListedYear(shown.Year()); ++year)
        years.Add(wxString::Format("%d", year));
    const auto fill = [](CFlatComboBox* box, const wxArrayString& items, int selection) {
        // Completion is off while items and selection are replaced, and Freeze holds back the
        // drawing so that the box does not flicker.
        box->autoComplete = false;
        box->Freeze();
        box->Set(items);
        box->SetSelection(selection);
        box->Thaw();
        box->Refresh();
        box->autoComplete = true;
    };
    // Months run from 1 to 12 and list entries from 0, so March selects entry 2.
    fill(m_monthList, months, shown.Month() - 1);
    fill(m_yearList, years, shown.Year() - FirstListedYear(shown.Year()));
    if (m_weekText)
        m_weekText->SetLabel(wxString::Format("Week %d", m_weekNumber));
    if (m_header)
        m_header->SetPeriod(GetShownDate(false), m_oneWeekMode);
}

// Refused with an assertion report in the picker variant. Before creation the mode is just stored;
// afterwards a new layout is needed, because the grid geometry depends on it.
void CDateWnd::SetWeekMode(bool oneWeek)
{
    if (!m_monthlyVariant) {
        ReportAssertFailure("one-week mode needs the monthly variant", __FILE__, __LINE__);
        return;
    }
    if (oneWeek == m_oneWeekMode)
        return;
    m_oneWeekMode = oneWeek;
    if (!IsCreated())
        return;
    Layout(GetClientRect());
    UpdateBar();
    Refresh();
}

// Works at once on the window's layout, so the window must have been created.
void CDateWnd::ToggleWeekMode()
{
    if (!m_monthlyVariant) {
        ReportAssertFailure("one-week mode needs the monthly variant", __FILE__, __LINE__);
        return;
    }
    m_oneWeekMode = !m_oneWeekMode;
    Layout(GetClientRect());
    UpdateBar();
    Refresh();
}

namespace {
// Other view types give 0, for which Button finds nothing, so no button is latched.
int ViewButtonId(int viewType)
{
    switch (viewType) {
    case 0: return kIdToMonthlyView;
    case 1: return kIdToWeeklyView;
    case 2: return kIdToDailyView;
    default: return 0;
    }
}
} // namespace

// Moves the latch from the old view's button to the new one's, which is why the old one is looked
// up before m_viewType changes. It does not switch the view itself.
void CDateWnd::SetViewType(int viewType)
{
    if (CFlatButton* old = Button(ViewButtonId(m_viewType))) {
        old->latched = false;
        old->Refresh();
    }
    m_viewType = viewType;
    if (CFlatButton* now = Button(ViewButtonId(m_viewType))) {
        now->latched = true;
        now->Refresh();
    }
    UpdateSplitTip();
}

// Stores the mode and shows it on the button; the parent is not notified.
void CDateWnd::SetSplitMode(bool split)
{
    if (!m_monthlyVariant) {
        ReportAssertFailure("split mode needs the monthly variant", __FILE__, __LINE__);
        return;
    }
    m_splitMode = split;
    if (CFlatButton* button = Button(kIdSplitMode)) {
        button->latched = split;
        button->Refresh();
    }
}

// The tip names the views that would stand side by side, so it has to follow the view type. It
// replaces the text given when the button was made.
void CDateWnd::UpdateSplitTip()
{
    CFlatButton* button = Button(kIdSplitMode);
    if (!button)
        return;
    const char* tip = m_viewType == 0 ? "Show Monthly and Daily views" : m_viewType == 1 ? "Show Weekly and Daily views" : "";
    button->SetToolTip(tip);
}

// Gives an empty date for a point on no day. The week row is passed along because in one-week mode
// the top row stands for that week of the grid.
CCalDate CDateWnd::DateFromPoint(const wxPoint& point) const
{
    DateGridGeometry g = m_geometry;
    g.gridTop = GetGridTop();
    return DayAtPoint(g, ClientCRect(), m_firstGridDay, m_weekRow, m_oneWeekMode, CPoint(point.x, point.y));
}

// Tests the height alone, so the strips beside the grid count too. Callers must still check the
// date from DateFromPoint for empty.
bool CDateWnd::IsInDayArea(const wxPoint& point) const { return point.y >= GetGridTop(); }

// Colours

wxColour CDateWnd::GetBackColor() const { return Sys(wxSYS_COLOUR_WINDOW); }
// The colours are asked of the system at each call and not stored, so a changed theme shows at the
// next paint.
wxColour CDateWnd::GetForeColor() const { return Sys(wxSYS_COLOUR_WINDOWTEXT); }
wxColour CDateWnd::GetFaceColor() const { return Sys(wxSYS_COLOUR_BTNFACE); }
wxColour CDateWnd::GetHighlightColor() const { return Sys(wxSYS_COLOUR_HIGHLIGHT); }
wxColour CDateWnd::GetHeaderBackColor() const { return Sys(wxSYS_COLOUR_ACTIVECAPTION); }
wxColour CDateWnd::GetHeaderTextColor() const { return Sys(wxSYS_COLOUR_CAPTIONTEXT); }
wxColour CDateWnd::GetSelectionColor() const { return Sys(wxSYS_COLOUR_HIGHLIGHT); }
wxColour CDateWnd::GetSelectionTextColor() const { return Sys(wxSYS_COLOUR_HIGHLIGHTTEXT); }
wxColour CDateWnd::GetInactiveSelectionColor() const { return Sys(wxSYS_COLOUR_INACTIVECAPTION); }
wxColour CDateWnd::GetInactiveSelectionTextColor() const { return Sys(wxSYS_COLOUR_INACTIVECAPTIONTEXT); }
wxColour CDateWnd::GetGrayTextColor() const { return Sys(wxSYS_COLOUR_GRAYTEXT); }
wxColour CDateWnd::GetHolidayTextColor() const { return Sys(wxSYS_COLOUR_HIGHLIGHT); }
wxColour CDateWnd::GetShadowColor() const { return Sys(wxSYS_COLOUR_BTNSHADOW); }

// The colour depends on the focus, which is why OnFocusChange has to repaint the selection.
wxColour CDateWnd::GetCurrentSelectionColor() const
{
    return HasFocus() ? GetSelectionColor() : GetInactiveSelectionColor();
}

wxColour CDateWnd::GetCurrentSelectionTextColor() const
{
    return HasFocus() ? GetSelectionTextColor() : GetInactiveSelectionTextColor();
}

int CDateWnd::ShownMonth() const
{
    return IsMonthOfCurrentDate() ? m_currentDate.Month() : m_anchorDate.Month();
}

// Looks at m_paintedDay, so it and the colour methods built on it are meaningful while a cell is
// being drawn.
bool CDateWnd::IsDaySelected() const { return m_paintedDay == m_currentDate; }

// In the six-week grid a weekend outside the shown month does not count; in one-week mode the
// month plays no part.
bool CDateWnd::IsWeekendDay() const
{
    const int weekday = DayNumber(m_paintedDay) % 7;
    return (weekday == 0 || weekday == 6) && (m_oneWeekMode || m_paintedDay.Month() == ShownMonth());
}

// A selected day is left out so that its number gets the selection's text colour and stays
// readable on the selection's background.
bool CDateWnd::IsHolidayDay() const
{
    return m_paintedHoliday && !IsDaySelected() && (m_oneWeekMode || m_paintedDay.Month() == ShownMonth());
}

wxColour CDateWnd::GetDayColor() const
{
    // The selection belongs to the screen; on paper the day keeps its normal background.
    if (IsDaySelected() && !m_printing)
        return GetCurrentSelectionColor();
    if (m_oneWeekMode || m_paintedDay.Month() == ShownMonth())
        return GetBackColor();
    return Sys(wxSYS_COLOUR_SCROLLBAR);
}

wxColour CDateWnd::GetDayTextColor() const
{
    if (IsHolidayDay())
        return GetHolidayTextColor();
    if (!IsDaySelected() || m_printing)
        return GetForeColor();
    return GetCurrentSelectionTextColor();
}

// Painting

void CDateWnd::DrawWeekdayHeader(wxDC& dc, const wxRect& rect)
{
    const int top = GetBarHeight();
    const int gridTop = GetGridTop();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetHeaderBackColor()));
    dc.DrawRectangle(rect.x, top, rect.width, gridTop - top);
    dc.SetFont(wxFont(wxFontInfo(8).FaceName("MS Sans Serif")));
    dc.SetTextForeground(GetHeaderTextColor());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Half of the leftover height goes above the names. With a leftover of 6, a bar of 24 and a
    // header of 30 the text starts at 3 + 24 + 30 + 1 = 58.
    const int textTop = m_geometry.topLeftover / 2 + top + GetHeaderHeight() + 1;
    for (int column = 0; column < 7; ++column) {
        const int left = m_geometry.gridLeft + column * m_geometry.cellWidth;
        const int right = left + m_geometry.cellWidth - 1;
        const int bottom = gridTop - 2;
        // Light lines at the left and top and dark ones at the right and bottom make the cell look
        // raised. The extra 1 at the line ends makes up for the last point that DrawLine omits.
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawLine(left, top, left, bottom + 1);
        dc.DrawLine(left, top, right + 1, top);
        dc.SetPen(wxPen(Sys(wxSYS_COLOUR_3DDKSHADOW)));
        dc.DrawLine(right, top, right, bottom + 1);
        dc.DrawLine(left, bottom, right + 1, bottom);
        // The sum is not reduced here: with a first day of 6 the last column passes 12 to
        // WeekdayName.
        const wxString name = WeekdayName(g_firstDayOfWeek + column, m_geometry.cellWidth, m_charWidth);
        const wxSize extent = dc.GetTextExtent(name);
        dc.DrawText(name, left + m_geometry.cellWidth / 2 - extent.x / 2, textTop);
    }
}

void CDateWnd::DrawDay(wxDC& dc, const CCalDate& day, const wxRect& cell, std::vector<wxRect>*, const CCalDate&,
                       const CCalDate&)
{
    const wxColour back = GetDayColor();
    wxColour text = GetDayTextColor();
    // If the two system colours are too close, the text takes the inverse of the background: (10,
    // 36, 106) gives (245, 219, 149).
    if (!ColorsContrast(FromWxColour(back), FromWxColour(text)))
        text = wxColour(255 - back.Red(), 255 - back.Green(), 255 - back.Blue());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(cell);
    CCalDate first, last;
    GetDateRange(first, last);
    // The background is filled before this test, so a day outside the range still shows as an
    // empty cell.
    if (!day.IsWithin(first, last))
        return;
    const wxString number = DayNumberText(day.Day());
    dc.SetTextForeground(text);
    const wxSize extent = dc.GetTextExtent(number);
    // Right-aligned at the top: in a cell from x = 100 with a width of 50, GetRight is 149 and a
    // number 12 wide starts at 137.
    dc.DrawText(number, cell.GetRight() - extent.x, cell.y);
}

void CDateWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    m_printing = false;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect client = GetClientRect();
    const wxRect update = GetUpdateRegion().GetBox();
    const int gridTop = GetGridTop();
    const DateGridGeometry& g = m_geometry;
    if (update.y < gridTop)
        DrawWeekdayHeader(dc, client);
    dc.SetFont(m_normalFont);
    if (m_firstGridDay.IsEmpty())
        return;

    // Just the rows touched by the update are drawn. With the grid at 73 and cells 60 high, an
    // update from y = 200 to 260 gives (200 - 73) / 60 = 2 and (260 - 73) / 60 = 3.
    int firstRow = std::max(0, (update.y - gridTop) / g.cellHeight);
    int lastRow = std::min(5, (update.GetBottom() + 1 - gridTop - 1) / g.cellHeight);
    if (m_oneWeekMode) {
        // One week is drawn whatever the update's height. If the update ends above the grid,
        // lastRow falls below firstRow and the loop does not run.
        firstRow = lastRow = std::max(0, m_weekRow);
        if (update.GetBottom() < gridTop)
            lastRow = firstRow - 1;
    }
    const int gridRight = g.gridLeft + 7 * g.cellWidth;
    const int firstColumn = std::max(0, (update.x - g.gridLeft) / g.cellWidth);
    // An update reaching the grid's right edge divides to 7, hence the limit of 6.
    const int lastColumn = std::min(6, (std::min(update.GetRight() + 1, gridRight) - g.gridLeft) / g.cellWidth);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColorSetColour(kColorCalendarButtonBackground)));
    // The strips left and right of the seven columns belong to no cell and have to be filled
    // separately.
    if (update.x < g.gridLeft)
        dc.DrawRectangle(0, gridTop, g.gridLeft, client.height - gridTop);
    if (update.GetRight() + 1 > gridRight)
        dc.DrawRectangle(gridRight, gridTop, client.width - gridRight, client.height - gridTop);

    // Gathered again at each paint for OnLeftDClick to test. CDateWnd's own DrawDay adds none.
    m_hotRects.clear();
    for (int row = firstRow; row <= lastRow; ++row) {
        const CCalDate rowFirst = m_firstGridDay + row * 7;
        // In one-week mode the row is drawn at the top, but it keeps its number in the six-week
        // grid, which the date and the holiday index need.
        const int top = gridTop + (m_oneWeekMode ? 0 : row) * g.cellHeight;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int cellIndex = row * 7 + column;
            // Both members must be set before DrawDay, because the colour methods read them
            // instead of taking parameters.
            m_paintedHoliday = HasHolidayMark(m_holidayMarks, cellIndex);
            m_paintedDay = rowFirst + column;
            const wxRect cell(g.gridLeft + column * g.cellWidth, top, g.cellWidth, g.cellHeight);
            CCellClip clip(dc, cell);
            DrawDay(dc, m_paintedDay, cell, &m_hotRects, rowFirst, rowFirst + 6);
        }
    }
}

void CDateWnd::OnSize(wxSizeEvent& event)
{
    Layout(GetClientRect());
    Refresh();
    event.Skip();
}

// Printing

bool CDateWnd::Print(wxDC& dc, const wxRect& rect)
{
    // A view printed without a window of its own never realigned: its grid follows the date here.
    if (!IsCreated() && !m_currentDate.IsEmpty()) {
        Realign(true);
        m_weekRow = DaysBetween(m_currentDate, m_firstGridDay) / 7;
    }
    if (!m_normalFont.IsOk())
        SetFont(wxFont(wxFontInfo(8).FaceName("Arial")), false);
    // Must precede Layout: the bar and header heights then count as 0, and Layout leaves the child
    // windows alone.
    m_printing = true;
    const int resolution = std::max(1, dc.GetPPI().y);
    const int points = m_normalFont.GetPointSize();
    // Converts points to device pixels: 8 points at 600 dots per inch give 8 * 600 / 72 = 66. The
    // unit u, used for rules and spacing, is then 600 / 32 = 18.
    const int P = std::max(1, points * resolution / 72);
    const int u = std::max(1, resolution / 32);
    const DateGridGeometry saved = m_geometry;
    Layout(rect);
    const DateGridGeometry g = m_geometry;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

    wxFont title = m_boldFont;
    title.SetPixelSize(wxSize(0, P));
    dc.SetFont(title);
    const CCalDate weekFirst = m_firstGridDay + 7 * std::max(0, m_weekRow);
    const wxString titleText = PrintTitle(m_oneWeekMode, weekFirst, m_currentDate);
    dc.DrawText(titleText, rect.x + (rect.width - dc.GetTextExtent(titleText).x) / 2, rect.y);

    // With the rectangle at 0, P = 66 and u = 18, the rules are centred at 75 and 159 and are 18
    // thick. They cover 66 to 84 and 150 to 168, which leaves 66 for the title and 66 for the
    // weekday names.
    const int rule1 = rect.y + u + P - u / 2;
    const int rule2 = rect.y + u + 2 * P + u / 2;
    dc.SetPen(wxPen(*wxBLACK, u));
    dc.DrawLine(rect.x, rule1, rect.GetRight() + 1, rule1);
    dc.DrawLine(rect.x, rule2, rect.GetRight() + 1, rule2);

    wxFont normal = m_normalFont;
    normal.SetPixelSize(wxSize(0, P));
    dc.SetFont(normal);
    const int charWidth = std::max(1, dc.GetCharWidth());
    for (int column = 0; column < 7; ++column) {
        const wxString name = WeekdayName(g_firstDayOfWeek + column, g.cellWidth, charWidth);
        const wxSize extent = dc.GetTextExtent(name);
        const int centre = rect.x + g.gridLeft + column * g.cellWidth + g.cellWidth / 2;
        dc.DrawText(name, centre - extent.x / 2, (rule1 + rule2) / 2 - extent.y / 2);
    }

    const int firstRow = m_oneWeekMode ? std::max(0, m_weekRow) : 0;
    const int lastRow = m_oneWeekMode ? firstRow : 5;
    // Equals the lower edge of the second rule, 2 * (66 + 18) = 168 in the example above.
    int top = rect.y + 2 * (P + u);
    for (int row = firstRow; row <= lastRow; ++row, top += g.cellHeight) {
        const CCalDate rowFirst = m_firstGridDay + row * 7;
        for (int column = 0; column < 7; ++column) {
            m_paintedHoliday = HasHolidayMark(m_holidayMarks, row * 7 + column);
            m_paintedDay = rowFirst + column;
            const wxRect cell(rect.x + g.gridLeft + column * g.cellWidth, top, g.cellWidth, g.cellHeight);
            CCellClip clip(dc, cell);
            DrawDay(dc, m_paintedDay, cell, nullptr, rowFirst, rowFirst + 6);
        }
    }
    // Cleared here rather than at the next paint: the screen layout needs the bar's height again.
    m_printing = false;
    // This is what remains for a view without a window; a created one computes its screen geometry
    // again just below.
    m_geometry = saved;
    if (IsCreated())
        Layout(GetClientRect());
    return true;
}

// Mouse

void CDateWnd::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    SetFocus();
    // A press above the days sets no tracking, so later motion and release events leave the date
    // alone.
    m_mouseTracking = IsInDayArea(event.GetPosition()) ? 1 : 0;
    if (!m_mouseTracking)
        return;
    const CCalDate day = DateFromPoint(event.GetPosition());
    if (!day.IsEmpty() && day != m_currentDate)
        SetCurrentDateHeld(day, true);
    // With the mouse captured, the release reaches OnLeftUp even if the pointer has left the
    // window.
    TakeMouse(*this);
}

void CDateWnd::OnMotion(wxMouseEvent& event)
{
    if (m_mouseTracking) {
        const CCalDate day = DateFromPoint(event.GetPosition());
        // With liveTracking the parent hears of each new day during the drag; without it, OnLeftUp
        // sends one notification at the end.
        if (!day.IsEmpty() && day != m_currentDate)
            SetCurrentDateHeld(day, liveTracking);
    }
    event.Skip();
}

void CDateWnd::OnLeftUp(wxMouseEvent& event)
{
    if (m_mouseTracking) {
        m_mouseTracking = 0;
        if (!liveTracking)
            Notify(1);
        if (HasCapture())
            ReleaseMouse();
        // The grid normally begins in the last days of the month before the shown one: a first day
        // in January gives 1 % 12 + 1 = 2, one in December gives 1. If the date was dragged into
        // another month, the grid held during the drag now follows it.
        const int gridMonth = m_firstGridDay.Month() % 12 + 1;
        if (m_currentDate.Month() != gridMonth)
            Realign(true);
    }
    event.Skip();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so the drag simply ends, without a notification.
void CDateWnd::OnCaptureLost(wxMouseCaptureLostEvent&) { m_mouseTracking = 0; }

void CDateWnd::OnLeftDClick(wxMouseEvent& event)
{
    const CCalDate day = DateFromPoint(event.GetPosition());
    // A double click off the days counts as a second press, since wxWidgets sends it in place of a
    // second button-down event.
    if (day.IsEmpty()) {
        OnLeftDown(event);
        return;
    }
    // A hit in such an area asks the parent to open the diary view, and the ordinary double-click
    // notification is not sent.
    for (const wxRect& hot : m_hotRects) {
        if (hot.Contains(event.GetPosition())) {
            event.Skip();
            if (wxWindow* parent = GetParent()) {
                wxCommandEvent command(wxEVT_MENU, CommandToWxId(kIdOpenDiaryView));
                command.SetEventObject(this);
                parent->GetEventHandler()->ProcessEvent(command);
            }
            return;
        }
    }
    Notify(2);
    event.Skip();
}

// Keys

void CDateWnd::HandleDateKey(int virtualKey, bool ctrl)
{
    if (virtualKey == VK_PRIOR) {
        ToggleWeekMode();
        return;
    }
    // A key that moves nothing gives the same date back, so the comparison keeps it from causing a
    // notification.
    const CCalDate date = DateForKey(m_currentDate, virtualKey, ctrl, GetToday());
    if (date != m_currentDate)
        SetCurrentDate(date, true);
}

void CDateWnd::OnKeyDown(wxKeyEvent& event)
{
    HandleDateKey(WxKeyToVirtualKey(event.GetKeyCode()), event.ControlDown());
    event.Skip();
}

void CDateWnd::OnFocusChange(wxFocusEvent& event)
{
    event.Skip();
    InvalidateDay(m_currentDate);
}

// Commands

void CDateWnd::OnBarButton(wxCommandEvent& event)
{
    CCalDate date;
    // The date cases merely compute a date; SetCurrentDate after the switch checks its range and
    // reports it. Stepping past an end of the range thus has no effect.
    switch (event.GetId()) {
    case kIdPrevDay:
        LogUserAction("Calendar view - decrease date");
        date = m_currentDate - 1;
        break;
    case kIdNextDay:
        LogUserAction("Calendar view - increase date");
        date = m_currentDate + 1;
        break;
    case kIdPrevMonth:
        LogUserAction("Calendar view - decrease month");
        date = StepMonth(m_currentDate, -1);
        break;
    case kIdNextMonth:
        LogUserAction("Calendar view - increase month");
        date = StepMonth(m_currentDate, +1);
        // If no later month can be reached, the step ends without a notification.
        if (date == m_currentDate)
            return;
        break;
    case kIdPrevYear:
        LogUserAction("Calendar view - decrease year");
        date = StepYear(m_currentDate, -1);
        break;
    case kIdNextYear:
        LogUserAction("Calendar view - increase year");
        date = StepYear(m_currentDate, +1);
        break;
    case kIdToday:
        LogUserAction("Calendar view - set today");
        date = GetToday();
        break;
    case kIdSplitMode:
        LogUserAction("Set/unset calendar view split mode");
        SetSplitMode(!m_splitMode);
        return;
    default:
        event.Skip(); // the view buttons belong to the monthly view
        return;
    }
    SetCurrentDate(date, true);
}

void CDateWnd::OnMonthSelected(wxCommandEvent& event)
{
    // The month is applied to the shown date, the same one UpdateBar filled the lists from. An
    // empty result means the index gave no usable date.
    const CCalDate date = DateForMonthIndex(GetShownDate(true), event.GetSelection());
    if (!date.IsEmpty())
        SetCurrentDate(date, true);
}

void CDateWnd::CommitTypedEntry(CFlatComboBox* box)
{
    // The call may arrive late through CallAfter, when the box or the window is already being
    // taken down.
    if (!box || box->IsBeingDeleted() || IsBeingDeleted())
        return;
    box->CompleteNow();
    const wxString typed = box->GetValue();
    int found = wxNOT_FOUND;
    // Compares without regard to case and stops at the first match, so "mar" finds entry 2.
    for (unsigned i = 0; i < box->GetCount() && found == wxNOT_FOUND; ++i)
        if (box->GetString(i).IsSameAs(typed, false))
            found = static_cast<int>(i);
    const CCalDate shown = GetShownDate(true);
    const int current = box == m_monthList ? shown.Month() - 1 : shown.Year() - FirstListedYear(shown.Year());
    // Text that matches no entry changes nothing. The comparison with the current entry matters
    // because Enter followed by leaving the field comes here twice, and the second call must not
    // notify again.
    if (found == wxNOT_FOUND || found == current)
        return;
    const CCalDate date = box == m_monthList ? DateForMonthIndex(shown, found) : DateForYearIndex(shown, found);
    if (!date.IsEmpty())
        SetCurrentDate(date, true);
}

void CDateWnd::OnYearSelected(wxCommandEvent& event)
{
    const CCalDate date = DateForYearIndex(GetShownDate(true), event.GetSelection());
    if (!date.IsEmpty())
        SetCurrentDate(date, true);
}

// Drag and drop

int CDateWnd::DragEnter(const COleDataSource&, const POINT&) { return kDropEffectCopy; }

int CDateWnd::DragOver(const COleDataSource&, const POINT& point)
{
    // A copy is offered over the day rows but not over the bar or the weekday names.
    return IsInDayArea(wxPoint(point.x, point.y)) ? kDropEffectCopy : 0;
}

bool CDateWnd::Drop(const COleDataSource&, int, const POINT&) { return false; }

// The range-selecting date window

void CSrDateWnd::SetCurrentDate(const CCalDate& day, bool notify)
{
    CCalDate first, last;
    GetDateRange(first, last);
    if (day < first || day > last)
        return;
    if (!IsCreated()) {
        m_currentDate = day;
        m_weekRow = m_firstGridDay.IsEmpty() ? -1 : DaysBetween(day, m_firstGridDay) / 7;
        m_weekNumber = day.WeekNumber();
        return;
    }
    const CCalDate old = m_currentDate;
    m_currentDate = day;
    const int weekNumber = day.WeekNumber();
    const auto repaintChange = [&] {
        // Without an anchor just two cells change. With one, the days between the old and new date
        // change: with the anchor on the 5th and a move from the 8th to the 11th, the 8th to 11th
        // are repainted and the 5th to 7th stay.
        if (m_rangeAnchor.IsEmpty()) {
            InvalidateDay(old);
            InvalidateDay(day);
        } else {
            InvalidateDays(old, day);
        }
    };
    if (m_autoRealign) {
        if (!Realign(true))
            repaintChange();
    } else if (old.Month() != day.Month() || old.Year() != day.Year()) {
        Refresh();
    } else {
        repaintChange();
    }
    // Set after Realign, which compares the former row with the new one to see whether one-week
    // mode must show another week.
    m_weekRow = m_firstGridDay.IsEmpty() ? -1 : DaysBetween(m_currentDate, m_firstGridDay) / 7;
    m_weekNumber = weekNumber;
    UpdateBar();
    if (notify)
        Notify(1);
}

bool CSrDateWnd::IsDaySelected() const
{
    CCalDate first, last;
    return GetSelection(first, last) && m_paintedDay.IsWithin(first, last);
}

bool CSrDateWnd::GetSelection(CCalDate& first, CCalDate& last) const
{
    return SelectionOf(m_currentDate, m_rangeAnchor, first, last);
}

// An empty day ends the range. The repaint covers the days between the old and new anchors, with
// the current date standing in for a missing one: clearing an anchor on the 4th with the 10th
// current repaints the 4th to the 10th.
void CSrDateWnd::SetRangeAnchor(const CCalDate& day)
{
    if (day == m_rangeAnchor)
        return;
    if (m_rangeAnchor.IsEmpty())
        m_rangeAnchor = m_currentDate;
    InvalidateDays(m_rangeAnchor, day.IsEmpty() ? m_currentDate : day);
    m_rangeAnchor = day;
}

// The two days may come in either order, since a selection can grow backwards as well as forwards.
void CSrDateWnd::InvalidateDays(const CCalDate& a, const CCalDate& b)
{
    if (!IsCreated() || m_firstGridDay.IsEmpty())
        return;
    DateGridGeometry g = m_geometry;
    g.gridTop = GetGridTop();
    for (const CRect& rect : RangeRepaintRects(g, ClientCRect(), m_firstGridDay, a, b, m_oneWeekMode))
        RefreshRect(rect);
}

void CSrDateWnd::OnLeftDown(wxMouseEvent& event)
{
    if (!IsInDayArea(event.GetPosition())) {
        CDateWnd::OnLeftDown(event);
        return;
    }
    m_mouseTracking = 1;
    event.Skip();
    SetFocus();
    const CCalDate day = DateFromPoint(event.GetPosition());
    // A press on the current day leaves the range as it is. Otherwise Shift keeps an existing
    // anchor or sets it on the current date, and a plain press clears it. This must happen before
    // the date moves, because SetRangeAnchor works from the old one.
    if (!day.IsEmpty() && day != m_currentDate) {
        if (event.ShiftDown()) {
            if (m_rangeAnchor.IsEmpty())
                SetRangeAnchor(m_currentDate);
        } else {
            SetRangeAnchor(CCalDate());
        }
        SetCurrentDateHeld(day, true);
    }
    TakeMouse(*this);
}

void CSrDateWnd::OnMotion(wxMouseEvent& event)
{
    // Dragging onto a second day starts a range at the day pressed. The anchor is assigned
    // directly because a range from the current date to itself looks no different yet; the base
    // method then moves the date.
    if (m_mouseTracking && m_rangeAnchor.IsEmpty()) {
        const CCalDate day = DateFromPoint(event.GetPosition());
        if (!day.IsEmpty() && day != m_currentDate)
            m_rangeAnchor = m_currentDate;
    }
    CDateWnd::OnMotion(event);
}

void CSrDateWnd::OnKeyDown(wxKeyEvent& event)
{
    const int key = WxKeyToVirtualKey(event.GetKeyCode());
    // The anchor is settled before the base method moves the date, so a Shift range starts at the
    // old day. Other keys leave the range alone.
    if (key == VK_HOME || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        if (!event.ShiftDown())
            SetRangeAnchor(CCalDate());
        else if (m_rangeAnchor.IsEmpty())
            SetRangeAnchor(m_currentDate);
    }
    CDateWnd::OnKeyDown(event);
}

void CSrDateWnd::OnFocusChange(wxFocusEvent& event)
{
    event.Skip();
    // The selection's colour follows the focus, so the whole range is repainted; without an anchor
    // that is the current day alone.
    InvalidateDays(m_rangeAnchor.IsEmpty() ? m_currentDate : m_rangeAnchor, m_currentDate);
}
