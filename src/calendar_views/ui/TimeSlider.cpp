/*
 * Shows a day's tasks as coloured slabs on a vertical time scale and lets the mouse select, move
 * or resize them. Mouse handlers pass the y position to m_model, which holds the slabs and the
 * drag state, and hand its result to Notify; Notify alone acts on capture and tells the daily
 * view. Slab values are minutes counted from the start of the shown range, and MinutesToTime and
 * TimeToMinutes convert them. Each slab's key is its task's address, so slabs must be removed
 * before their tasks are deleted.
 */
#include "calendar_views/ui/TimeSlider.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "calendar/CalDataTask.h"
#include "calendar_views/ui/DailyView.h"
#include "foundation/DateUtil.h"
#include "platform/ui/WxColour.h"
#include "selector/ui/ColorSet.h"

namespace {
// Width in pixels kept free at the left for the hour labels; frame and slabs start to its right.
constexpr int kLabelStrip = 13 + 1;
constexpr COLORREF kHatchColour = 0x00FFFF; // yellow on black
constexpr int kColorButtonBackground = 21; // the calendar view's background
constexpr COLORREF kMarkerColour = 0x00FF00;
}

bool CDailyTimeSlider::Create(wxWindow* parent, int id, const wxRect& rect, CDailyView* target)
{
    // Needed by the buffered paint DC in OnPaint, which covers the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS | wxBORDER_NONE, "Slider"))
        return false;
    m_target = target;
    // The scale counts in minutes: a whole day, moved in quarter-hour steps, with no slab shorter
    // than one step. SetDayRange below replaces the range with the computed one.
    m_model.scale.range = 1440;
    m_model.scale.step = 15;
    m_model.minimumLength = 15;
    SetDayRange(0, 86400);
    m_created = true;
    // The handlers are bound only afterwards, so a size event sent during creation does not reach
    // OnSize; the first scale has to be computed here.
    ComputeScale();
    Bind(wxEVT_PAINT, &CDailyTimeSlider::OnPaint, this);
    Bind(wxEVT_SIZE, &CDailyTimeSlider::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CDailyTimeSlider::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CDailyTimeSlider::OnLeftUp, this);
    Bind(wxEVT_RIGHT_UP, &CDailyTimeSlider::OnRightUp, this);
    Bind(wxEVT_MOTION, &CDailyTimeSlider::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDailyTimeSlider::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    return true;
}

void CDailyTimeSlider::ComputeScale()
{
    // The margin is taken off at the top and at the bottom. A window lower than both margins gives
    // a height of 0, not a negative one.
    m_model.scale.scaleHeight = std::max(0, GetClientSize().y - 2 * m_model.scale.margin);
}

void CDailyTimeSlider::SetDayRange(long beginSeconds, long spanSeconds)
{
    const int oldOffset = m_timeRange.beginOffset;
    m_date = CCalDate(1, 1, 1973);
    m_timeRange = ComputeTimeSliderRange(beginSeconds, spanSeconds);
    m_model.scale.range = m_timeRange.range;
    // Slabs store minutes relative to the range's start, so they are shifted to keep their clock
    // times. If the start moves from 480 (08:00) to 540 (09:00), the shift is -60, and a slab at
    // 120 (10:00) becomes 60, still 10:00.
    const int shift = oldOffset - m_timeRange.beginOffset;
    for (int i = 0; i < m_model.GetSlabCount(); ++i) {
        Slab& slab = m_model.GetSlab(i);
        slab.start += shift;
        slab.end += shift;
    }
    Refresh(false);
}

CTime CDailyTimeSlider::MinutesToTime(int value) const
{
    // With a beginOffset of 480, a value of 90 gives minute 570, which is 09:30. Both conversions
    // use the same midnight, or 0 for an empty date, so they stay inverse to each other.
    const CTime midnight = m_date.IsEmpty() ? CTime(0) : LocalMidnight(m_date);
    return midnight + LONGLONG(value + m_timeRange.beginOffset) * 60;
}

int CDailyTimeSlider::TimeToMinutes(CTime time) const
{
    const CTime midnight = m_date.IsEmpty() ? CTime(0) : LocalMidnight(m_date);
    // Seconds beyond the whole minute are dropped. The result is not limited to the shown range:
    // with a beginOffset of 480, 07:00 gives -60.
    return int((time - midnight) / 60) - m_timeRange.beginOffset;
}

int CDailyTimeSlider::AddTaskSlab(CTime start, CTime end, COLORREF colour, const CTask* task)
{
    int a = TimeToMinutes(start);
    int b = TimeToMinutes(end);
    // The model gets the earlier time first, even when the task's end lies before its start.
    if (b < a)
        std::swap(a, b);
    const int index = m_model.AddSlab(a, b, colour, reinterpret_cast<std::uintptr_t>(task));
    Refresh(false);
    return index;
}

void CDailyTimeSlider::RemoveAllSlabs()
{
    // A drag may still hold the mouse, and the slab it moves is about to go.
    if (HasCapture())
        ReleaseMouse();
    m_model.RemoveAllSlabs();
    Refresh(false);
}

void CDailyTimeSlider::SelectTaskSlab(const CTask* task)
{
    // A null task, or one without a slab, leaves -1, which clears the selection. If a task has
    // several slabs, the last one is selected.
    int index = -1;
    for (int i = 0; task && i < m_model.GetSlabCount(); ++i)
        if (m_model.GetSlab(i).key == reinterpret_cast<std::uintptr_t>(task))
            index = i;
    // A selection coming from the view is ignored during a drag, so the dragged slab stays the
    // current one. The view is not called back from here.
    if (m_model.GetDragMode() == kDragNone && m_model.SetPosition(index))
        Refresh(false);
}

bool CDailyTimeSlider::FocusInParent() const
{
    // Starting at the focused window and climbing also counts focus in the slider itself and in
    // its sibling panes. Without a focused window the result is false.
    const wxWindow* focus = wxWindow::FindFocus();
    for (; focus; focus = focus->GetParent())
        if (focus == GetParent())
            return true;
    return false;
}

bool CDailyTimeSlider::IsFocusHighlighted() const
{
    // The view pane is active while the focus is inside the calendar's panes.
    return FocusInParent();
}

void CDailyTimeSlider::Notify(const SlabMouseResult& result)
{
    // Both calls are guarded by HasCapture, as wxWidgets asserts on releasing a mouse that is not
    // captured.
    if (result.capture && !HasCapture())
        CaptureMouse();
    if (result.release && HasCapture())
        ReleaseMouse();
    const int position = m_model.GetPosition();
    const CTask* task = position >= 0 ? reinterpret_cast<const CTask*>(m_model.GetSlab(position).key) : nullptr;
    // A finished drag is reported as a move only, without a separate selection call. The times are
    // copied and the repaint is requested before the view is called, and neither slab nor task is
    // used afterwards, so the view may rebuild the slabs inside that call.
    if (m_target && result.dragEnded && task) {
        const Slab& slab = m_model.GetSlab(position);
        const CTime start = MinutesToTime(slab.start);
        const CTime end = MinutesToTime(slab.end);
        if (result.repaint)
            Refresh(false);
        m_target->MoveTaskBySlider(const_cast<CTask*>(task), start, end);
        return;
    }
    if (m_target && result.positionChanged && task)
        m_target->SelectTaskFromSlider(const_cast<CTask*>(task));
    if (result.repaint)
        Refresh(false);
}

void CDailyTimeSlider::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    Notify(m_model.ButtonDown(event.GetY()));
}

void CDailyTimeSlider::OnLeftUp(wxMouseEvent& event)
{
    // Ignores a button released here after being pressed in another window.
    if (!HasCapture() && m_model.GetDragMode() == kDragNone)
        return;
    Notify(m_model.ButtonUp(event.GetY()));
}

void CDailyTimeSlider::OnRightUp(wxMouseEvent&)
{
    // The release is forced whenever this window still holds the mouse, whatever the model
    // reports.
    SlabMouseResult result = m_model.RightButtonUp();
    if (result.release || HasCapture())
        result.release = true;
    Notify(result);
}

void CDailyTimeSlider::OnMotion(wxMouseEvent& event)
{
    if (m_model.GetDragMode() != kDragNone) {
        Notify(m_model.MouseMove(event.GetY()));
        return;
    }
    const int cursor = m_model.CursorAt(event.GetY());
    // The null cursor brings back the window's default one.
    SetCursor(cursor == kCursorArrow ? wxNullCursor : wxCursor(wxCURSOR_SIZENS));
}

// wxWidgets requires this handler in a window that captures the mouse. The model is reset as for a
// right button, but the capture is already gone and must not be released again.
void CDailyTimeSlider::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    SlabMouseResult result = m_model.RightButtonUp();
    result.release = false;
    Notify(result);
}

void CDailyTimeSlider::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_created) {
        ComputeScale();
        Refresh(false);
    }
}

void CDailyTimeSlider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour back = ColorSetColour(kColorButtonBackground);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    // Hour labels in the strip at the left; the frame around the rest in the inverse colour.
    const wxColour inverse(255 - back.Red(), 255 - back.Green(), 255 - back.Blue());
    wxRect bar(kLabelStrip, 0, std::max(0, size.x - kLabelStrip), size.y);
    dc.SetPen(wxPen(inverse));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(bar);
    // Leaves the one-pixel frame uncovered by the slabs: a width of 60 gives a bar from 14, 46
    // wide, and then slabs from 15, 44 wide.
    bar.Deflate(1);
    wxFont font(wxFontInfo(6).Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    dc.SetTextForeground(inverse);
    const bool clock24 = GetDateTimeSettings()->clock24;
    for (const HourLabel& label : ComputeHourLabels(m_model.scale, m_timeRange)) {
        // On the 12-hour clock 13 becomes "1p", while 0 and 12 both become "12", since the "p"
        // starts after 12.
        const int hour = label.hour % 24;
        const wxString text = clock24 ? wxString::Format("%d", hour)
                                      : wxString::Format(hour > 12 ? "%dp" : "%d", hour % 12 == 0 ? 12 : hour % 12);
        dc.DrawText(text, 0, label.y - 1);
    }
    // The slabs, overlaps hatched.
    const COLORREF highlight = kMarkerColour;
    for (const SlabFill& fill : m_model.ComputeFills(highlight, IsFocusHighlighted())) {
        const wxRect r(bar.x, fill.top, bar.width, fill.bottom - fill.top);
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (fill.hatch) {
            // A hatch brush paints only its lines, so the black ground has to be laid down first.
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(r);
            dc.SetBrush(wxBrush(ToWxColour(kHatchColour), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        } else {
            dc.SetBrush(wxBrush(ToWxColour(fill.colour)));
        }
        dc.DrawRectangle(r);
    }
    const int position = m_model.GetPosition();
    // The selected slab's outline is drawn last, over all the fills. The + 1 makes the outline
    // include the end value's own pixel row.
    if (position >= 0 && position < m_model.GetSlabCount()) {
        const Slab& slab = m_model.GetSlab(position);
        const int top = ValueToY(slab.start);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(bar.x, top, bar.width, ValueToY(slab.end) + 1 - top);
    }
}
