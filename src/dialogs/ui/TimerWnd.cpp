/*
 * Runs a stopwatch and countdown window whose time is painted as seven-segment digits. CTimer
 * feeds clock readings and control values to m_state; while it runs, a periodic wxTimer has
 * RefreshDisplay copy the resulting text to the CStaticCounter and step the alarm once it is due.
 * The countdown choice, its length, the colours, the alarm and the pointer to the open window live
 * in one static CTimerShared, so a new window starts with the last settings. Open must follow
 * construction, since RefreshDisplay does nothing before it.
 */
#include "dialogs/ui/TimerWnd.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/thread.h>
#include <wx/timectrl.h>

#include <cstdio>
#include <memory>

#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "platform/DataSource.h"

namespace {

// What outlives the window until the program ends.
struct CTimerShared
{
    // The countdown choice and its length are written by ReadControls and put back into the
    // controls by the next window's constructor.
    bool countdown = false;
    CHighResTimeSpan length;
    wxColour background;
    wxColour digits = *wxBLACK;
    // Not owned: the window destroys itself, and this is cleared in Dismiss or in the destructor.
    CTimer* window = nullptr;
    CTimerAlarm alarm;
};

// The static is made at the first call. The face colour is asked of the system then and kept,
// while an invalid colour marks it as not yet fetched.
CTimerShared& Shared()
{
    static CTimerShared shared;
    if (!shared.background.IsOk())
        shared.background = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return shared;
}

// The format must expect a double when decimal is true and an int otherwise, because the
// argument's type is chosen by that flag alone. The cast cuts off the fraction, so 7.9 prints as
// 7, and the text ends at 63 characters.
std::string FormatNumber(const std::string& format, double number, bool decimal)
{
    char text[64];
    if (decimal)
        std::snprintf(text, sizeof text, format.c_str(), number);
    else
        std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(number));
    return text;
}

} // namespace

// ---- Seven-segment display ----------------------------------------------------------------------

CStaticCounter::CStaticCounter(wxWindow* parent, int id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxFULL_REPAINT_ON_RESIZE)
{
    // wxAutoBufferedPaintDC requires this style; OnPaint then covers the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnButtonDown(event, false); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { OnButtonDown(event, true); });
    Bind(wxEVT_LEFT_UP, &CStaticCounter::OnButtonUp, this);
    Bind(wxEVT_RIGHT_UP, &CStaticCounter::OnButtonUp, this);
    Bind(wxEVT_MOTION, &CStaticCounter::OnMotion, this);
    // When the capture is taken away no button release may follow, so the drag is ended here.
    // wxWidgets also expects a window that captures the mouse to handle this event.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_leftDown = m_rightDown = false;
        m_dragDelta = 0;
    });
}

// Without storeFormat the given format is ignored and the stored one is used. SetDecimal works the
// same way with the decimal flag set.
void CStaticCounter::SetNumber(int number, bool storeFormat, const std::string& format)
{
    m_number.decimal = false;
    if (storeFormat)
        m_format = format;
    SetText(FormatNumber(m_format, number, false));
}

void CStaticCounter::SetDecimal(double number, bool storeFormat, const std::string& format)
{
    m_number.decimal = true;
    if (storeFormat)
        m_format = format;
    SetText(FormatNumber(m_format, number, true));
}

void CStaticCounter::SetText(const std::string& text)
{
    m_text = text;
    // No erasing is needed, as Draw begins by filling the background.
    Refresh(false);
}

void CStaticCounter::OnPaint()
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

// The order of painting matters: background first, then for each character the unlit segments with
// the lit ones over them, and the bar last.
void CStaticCounter::Draw(wxDC& dc, const wxSize& client)
{
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, client.x, client.y);
    // The metrics are worked out while m_metricsReady is false, from the height, showBar and
    // barHeight at that paint, and reused afterwards.
    if (!m_metricsReady) {
        m_metrics = ComputeCounterMetrics(client.y, showBar, barHeight);
        m_metricsReady = true;
    }
    // Without a colour of its own an unlit segment gets a third of the lit one: lit (255, 0, 0)
    // gives (85, 0, 0).
    const wxColour dim = customUnlit ? unlit : wxColour(lit.Red() / 3, lit.Green() / 3, lit.Blue() / 3);
    const wxPen dimPen(dim, m_metrics.thickness);
    const wxPen litPen(lit, m_metrics.thickness);
    const std::string text = PadCounterText(m_text, minimumWidth);
    // The positions must come from the padded text, because the loop below uses one index for
    // both.
    const std::vector<int> positions = CounterCharacterPositions(text, m_metrics);
    auto draw = [&dc](const std::vector<CCounterLine>& lines) {
        for (const CCounterLine& line : lines)
            dc.DrawLine(line.x1, line.y1, line.x2, line.y2);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = CounterCharacterCode(text[i]);
        // A colon is not built from digit segments, so it skips the unlit figure that other
        // characters get underneath.
        if (code == kCounterColon) {
            dc.SetPen(litPen);
            draw(CounterLines(code, positions[i], m_metrics));
            continue;
        }
        if (showUnlit) {
            dc.SetPen(dimPen);
            draw(CounterLines(kCounterAllSegments, positions[i], m_metrics));
        }
        // Code 0 lights nothing, which leaves just the unlit figure, if that is shown.
        if (code != 0) {
            dc.SetPen(litPen);
            draw(CounterLines(code, positions[i], m_metrics));
        }
    }
    if (showBar) {
        const wxRect bar(0, client.y - barHeight, client.x, barHeight);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(bar);
        // Shadow on the left and top with highlight on the right and bottom makes the bar look
        // sunken.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawLine(bar.GetLeft(), bar.GetBottom(), bar.GetLeft(), bar.GetTop());
        dc.DrawLine(bar.GetLeft(), bar.GetTop(), bar.GetRight(), bar.GetTop());
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawLine(bar.GetRight(), bar.GetTop(), bar.GetRight(), bar.GetBottom());
        dc.DrawLine(bar.GetRight(), bar.GetBottom(), bar.GetLeft(), bar.GetBottom());
    }
}

void CStaticCounter::OnButtonDown(wxMouseEvent& event, bool right)
{
    if (!mouseAdjustable)
        return;
    (right ? m_rightDown : m_leftDown) = true;
    m_lastX = event.GetX();
    // The capture keeps motion and release events coming when the pointer leaves the window. The
    // test matters when the second button goes down, since a window must not capture twice.
    if (!HasCapture())
        CaptureMouse();
}

void CStaticCounter::OnMotion(wxMouseEvent& event)
{
    if (!mouseAdjustable || (!m_leftDown && !m_rightDown))
        return;
    // The step is measured from the previous motion, not from the press: a press at 50 and moves
    // to 53 and 58 give steps of 3 and 5.
    m_dragDelta = event.GetX() - m_lastX;
    m_lastX = event.GetX();
    // The limits are plain fields of the control that may change between events, so they are
    // copied before each use.
    m_number.minimum = minimum;
    m_number.maximum = maximum;
    // The second argument is true when the right button alone is held; with both down the left one
    // decides.
    m_number.Drag(m_dragDelta, !m_leftDown);
    ShowNumber();
}

void CStaticCounter::OnButtonUp(wxMouseEvent& event)
{
    // A release counts as a click when the last motion had no sideways step, or when there was
    // none since the press.
    if (mouseAdjustable && (m_leftDown || m_rightDown) && m_dragDelta == 0) {
        m_number.minimum = minimum;
        m_number.maximum = maximum;
        m_number.Click(event.GetEventType() == wxEVT_RIGHT_UP);
        ShowNumber();
    }
    // Releasing either button ends the drag for both and gives up the capture.
    m_leftDown = m_rightDown = false;
    m_dragDelta = 0;
    if (HasCapture())
        ReleaseMouse();
}

void CStaticCounter::ShowNumber()
{
    if (m_number.decimal)
        SetDecimal(m_number.number);
    else
        SetNumber(static_cast<int>(m_number.number));
}

// ---- Timer window -------------------------------------------------------------------------------

CTimer::CTimer(wxWindow* parent)
    : CFixPosDialog(parent, IDD, "Timer", "CTimer", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX), m_refresh(this, kRefreshTimerId)
{
    CTimerShared& shared = Shared();
    m_display = new CStaticCounter(this, IDC_DISPLAY, wxSize(FromDIP(210), FromDIP(48)));
    // Digits on the window's face; the unlit segments in the background colour do not show.
    m_display->showBar = false;
    m_display->lit = shared.digits;
    m_display->background = shared.background;
    m_display->showUnlit = true;
    m_display->customUnlit = true;
    m_display->unlit = shared.background;
    // A click on the time would put a number in its place.
    m_display->mouseAdjustable = false;
    m_startStop = new wxButton(this, IDC_START, "&Start");
    auto* reset = new wxButton(this, IDC_RESET, "&Reset");
    m_countdown = new wxCheckBox(this, IDC_COUNTDOWN, "Co&untdown");
    m_length = new wxTimePickerCtrl(this, IDC_LENGTH);
    auto* copy = new wxButton(this, IDC_COPY, "C&opy time to clipboard");
    auto* insert = new wxButton(this, IDC_INSERT, "&Insert time into Korvane");

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_display, 0, wxEXPAND | wxALL, 6);
    auto* run = new wxBoxSizer(wxHORIZONTAL);
    run->Add(m_startStop, 1, wxRIGHT, 6);
    run->Add(reset, 1);
    all->Add(run, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(m_countdown, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    count->Add(m_length, 1);
    all->Add(count, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    all->Add(copy, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
    all->Add(insert, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(all);

    m_startStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartStop(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    m_countdown->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCountdownSwitch(); });
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); });
    insert->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Insert(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshDisplay(); }, kRefreshTimerId);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnClose(); });
    // Escape goes straight to Dismiss, without the reading of controls and saving of the position
    // done in OnClose. Other keys must be skipped on, or the buttons and the time picker would not
    // get them.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Dismiss();
        else
            event.Skip();
    });

    // Setting these values from code sends no events, so the handlers bound above do not run
    // before Open.
    m_countdown->SetValue(shared.countdown);
    const CHighResTimeSpan& length = shared.length;
    m_length->SetTime(int(length.GetHours()), int(length.GetMinutes()), int(length.GetSeconds()));
}

CTimer::~CTimer()
{
    m_refresh.Stop();
    // By the time this object is deleted a newer timer may already be open, so the pointer is
    // cleared only if it still names this one.
    if (Shared().window == this)
        Shared().window = nullptr;
}

// A window with a restored position is shown normally, one placed by default without activation.
// ReadControls comes before the reset so that m_state already has the countdown length, and
// m_initialised is set before RefreshDisplay, which would otherwise return at once.
void CTimer::Open()
{
    RestorePosition();
    if (m_bPositionRestored) {
        Show();
    } else {
        PlaceByDefault();
        ShowWithoutActivating();
    }
    const CHighResTime now = CHighResTime::Now();
    ReadControls();
    m_state.SetCountdown(m_countdown->GetValue(), now);
    m_state.Reset(now);
    m_initialised = true;
    RefreshDisplay();
    m_startStop->SetLabel("&Start");
    m_length->Enable(m_countdown->GetValue());
}

void CTimer::PlaceByDefault() { PlaceAtMainWindowCorner(); }

// Copies the check box and the picker to the shared settings, and the length to m_state as well. A
// picker at 0:05:30 becomes a span of 0 days, 0 hours, 5 minutes and 30 seconds. The countdown
// mode itself is passed on separately, by SetCountdown.
void CTimer::ReadControls()
{
    int hours = 0, minutes = 0, seconds = 0;
    m_length->GetTime(&hours, &minutes, &seconds);
    CHighResTimeSpan length;
    length.SetSpan(0, hours, minutes, seconds);
    Shared().countdown = m_countdown->GetValue();
    Shared().length = length;
    m_state.SetCountdownLength(length);
}

void CTimer::RefreshDisplay()
{
    if (!m_initialised)
        return;
    // One reading of the clock serves both the text and the alarm test, so the two agree.
    const CHighResTime now = CHighResTime::Now();
    m_display->SetText(m_state.GetDisplayText(now));
    if (m_state.IsAlarmDue(now))
        Alarm();
}

// Reached from each refresh while the alarm is due. Step decides whether the look changes now and
// whether to red; when it answers false the window stays as it is.
void CTimer::Alarm()
{
    bool red = false;
    if (!Shared().alarm.Step(CHighResTime::Now(), red))
        return;
    // Above every window, without taking the activation.
    if (!HasFlag(wxSTAY_ON_TOP))
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
    m_display->lit = red ? wxColour(255, 0, 0) : Shared().digits;
    m_display->Refresh(false);
    if (red)
        wxBell();
}

// An alarm may have left the digits red, so starting, stopping, resetting and switching the
// countdown each call this.
void CTimer::NormalColours()
{
    m_display->lit = Shared().digits;
    m_display->Refresh(false);
}

// The controls are read when starting, not when stopping, so a length changed in between counts
// from the next start. The label is set last because it depends on the state after the switch.
void CTimer::StartStop()
{
    NormalColours();
    const CHighResTime now = CHighResTime::Now();
    if (m_state.IsRunning()) {
        m_refresh.Stop();
        m_state.StartStop(now);
    } else {
        ReadControls();
        // Refreshes ten times a second while the timer runs; after a stop the call below shows the
        // final time.
        m_refresh.Start(100);
        m_state.StartStop(now);
    }
    RefreshDisplay();
    m_startStop->SetLabel(m_state.IsRunning() ? "&Stop" : "&Start");
}

void CTimer::Reset()
{
    NormalColours();
    ReadControls();
    m_state.Reset(CHighResTime::Now());
    RefreshDisplay();
}

void CTimer::OnCountdownSwitch()
{
    ReadControls();
    m_state.SetCountdown(m_countdown->GetValue(), CHighResTime::Now());
    m_length->Enable(m_countdown->GetValue());
    NormalColours();
    RefreshDisplay();
}

// The text goes out as CF_TEXT, which must end with a zero byte: "5:00" becomes five bytes.
// Ownership of the data source passes to SetClipboard.
void CTimer::Copy()
{
    if (!wxIsMainThread()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    const std::string text = m_state.GetCopyText(CHighResTime::Now());
    auto source = std::make_unique<COleDataSource>();
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    source->CacheGlobalData(CF_TEXT, std::move(bytes));
    COleDataSource::SetClipboard(std::move(source));
}

// The time travels by way of the clipboard, so its former content is replaced. Without a main
// window the text is still left there for pasting by hand.
void CTimer::Insert()
{
    Copy();
    if (auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr)
        frame->PostCommand(ID_EDIT_PASTE);
}

// The controls and the position are read while the window still exists, before Dismiss destroys
// it.
void CTimer::OnClose()
{
    ReadControls();
    SavePosition();
    Dismiss();
}

void CTimer::Dismiss()
{
    // The window goes at the next idle time; commands meanwhile find no timer.
    m_refresh.Stop();
    if (Shared().window == this)
        Shared().window = nullptr;
    Destroy();
}

// An open timer is left as it is, and the answer is true either way. With keepFocus false the
// window that had the focus gets it back after the opening; with true the focus stays wherever the
// opening put it.
bool ShowTimerWindow(bool keepFocus)
{
    CTimerShared& shared = Shared();
    if (shared.window)
        return true;
    wxWindow* focus = keepFocus ? nullptr : wxWindow::FindFocus();
    auto* timer = new CTimer(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    shared.window = timer;
    timer->Open();
    if (focus)
        focus->SetFocus();
    return true;
}

CTimer* GetTimerWindow() { return Shared().window; }
