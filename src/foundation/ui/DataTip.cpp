/*
 * Shows a small text window at the mouse position after a short delay. SetText stores the point
 * and text and starts a timer; when it fires, ShowTip sizes and shows the frame if the mouse has
 * not moved, and OnPaint draws the text with the same line breaks. Mouse buttons, leaving the
 * owner or any key hide the tip. All tips share theVisibleTip, which allows one visible tip at a
 * time, and one key filter, which is installed while at least one created tip exists.
 */
#include "foundation/ui/DataTip.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/ui/WxText.h"

// Null while no tip is visible. ShowTip sets it; HideTip and the destructor clear it only when it
// points to their own object.
TFXDataTip* TFXDataTip::theVisibleTip = nullptr;

namespace {

constexpr int kDelayTimerId = 1010;
constexpr int kDelayMs = 500;
// Pixels the mouse may stray on each side of the tip's point before SetText hides it.
constexpr int kHoverSlack = 2;

// Any key anywhere in the program hides the visible tip and goes on as usual.
class CDataTipKeyFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK)
            if (hide)
                hide();
        return Event_Skip;
    }
    void (*hide)() = nullptr;
};

// User-interface thread only.
CDataTipKeyFilter theKeyFilter;
// Tips whose Create succeeded: the first adds the key filter and the last one destroyed removes
// it.
int theTipCount = 0;

wxFont TipFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

// Keeps empty lines: "a\n\nb" gives "a", "" and "b", and an empty text gives one empty line. The
// result therefore has at least one element.
std::vector<std::string> SplitAtLineFeeds(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

} // namespace

TFXDataTip::TFXDataTip() : m_delay(this, kDelayTimerId) {}

TFXDataTip::~TFXDataTip()
{
    m_delay.Stop();
    if (theVisibleTip == this)
        theVisibleTip = nullptr;
    // The owner may outlive the tip, and its handlers would then call a destroyed object. m_owner
    // is null when the owner went first.
    if (m_owner) {
        m_owner->Unbind(wxEVT_LEFT_DOWN, &TFXDataTip::OnOwnerMouse, this);
        m_owner->Unbind(wxEVT_RIGHT_DOWN, &TFXDataTip::OnOwnerMouse, this);
        m_owner->Unbind(wxEVT_MIDDLE_DOWN, &TFXDataTip::OnOwnerMouse, this);
        m_owner->Unbind(wxEVT_LEAVE_WINDOW, &TFXDataTip::OnOwnerMouse, this);
        m_owner->Unbind(wxEVT_DESTROY, &TFXDataTip::OnOwnerDestroy, this);
    }
    // A tip that was never created was not counted and must not lower the count.
    if (m_counted && --theTipCount == 0)
        wxEvtHandler::RemoveFilter(&theKeyFilter);
}

void TFXDataTip::OnOwnerDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of the owner's child windows also propagate up to it, so only the owner's own
    // event counts.
    if (event.GetEventObject() == m_owner) {
        HideTip();
        m_owner = nullptr; // an owner gone first takes no more unbinding
    }
}

// On failure nothing has been bound or counted, and m_owner stays unset, so the other methods do
// nothing with the tip.
bool TFXDataTip::Create(wxWindow* owner, const wxPoint& offset)
{
    // A child of the owner's frame: as the owner's own child it would take the owner's focus.
    if (!owner || !wxFrame::Create(wxGetTopLevelParent(owner), wxID_ANY, wxString(), wxPoint(0, 0), wxSize(10, 10),
                                   wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_SIMPLE))
        return false;
    m_owner = owner;
    m_offset = offset;
    SetSize(0, 0, 10, 10);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Hide();
    Bind(wxEVT_TIMER, &TFXDataTip::OnDelay, this, kDelayTimerId);
    Bind(wxEVT_PAINT, &TFXDataTip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &TFXDataTip::OnTipButton, this);
    Bind(wxEVT_RIGHT_DOWN, &TFXDataTip::OnTipButton, this);
    Bind(wxEVT_MIDDLE_DOWN, &TFXDataTip::OnTipButton, this);
    // The owner's own buttons and leaving it hide the tip; the owner handles them as before.
    owner->Bind(wxEVT_LEFT_DOWN, &TFXDataTip::OnOwnerMouse, this);
    owner->Bind(wxEVT_RIGHT_DOWN, &TFXDataTip::OnOwnerMouse, this);
    owner->Bind(wxEVT_MIDDLE_DOWN, &TFXDataTip::OnOwnerMouse, this);
    owner->Bind(wxEVT_LEAVE_WINDOW, &TFXDataTip::OnOwnerMouse, this);
    owner->Bind(wxEVT_DESTROY, &TFXDataTip::OnOwnerDestroy, this);
    m_counted = true;
    if (theTipCount++ == 0) {
        theKeyFilter.hide = [] {
            if (theVisibleTip)
                theVisibleTip->HideTip();
        };
        wxEvtHandler::AddFilter(&theKeyFilter);
    }
    return true;
}

void TFXDataTip::EnableTip(bool enable)
{
    m_enabled = enable;
    if (!enable)
        HideTip();
}

void TFXDataTip::SetText(const wxPoint& clientPoint, const std::string& text)
{
    // Points outside the owner's client area are ignored and leave any pending or visible tip as
    // it is.
    if (!m_enabled || !m_owner || !wxRect(m_owner->GetClientSize()).Contains(clientPoint))
        return;
    // Kept in screen coordinates, to be comparable with wxGetMousePosition in OnDelay.
    const wxPoint point = m_owner->ClientToScreen(clientPoint);
    if (IsTipShown() && !m_hover.Contains(point))
        HideTip();
    // Repeated calls for an unmoved mouse must not restart the delay; the text stored for that
    // point stays.
    if (point == m_point)
        return;
    m_point = point;
    m_text = text;
    // Starting a running timer restarts it, so the tip comes 500 ms after the last new point.
    m_delay.Start(kDelayMs, wxTIMER_ONE_SHOT);
}

// Also cancels a tip that is still waiting for its delay.
void TFXDataTip::HideTip()
{
    m_delay.Stop();
    if (theVisibleTip == this)
        theVisibleTip = nullptr;
    if (IsShown())
        Hide();
}

void TFXDataTip::OnDelay(wxTimerEvent&)
{
    m_delay.Stop();
    // A mouse that moved on without another SetText gets no tip.
    if (wxGetMousePosition() == m_point)
        ShowTip();
}

// Splits at line feeds, then cuts each line longer than perLine bytes, preferably at a blank among
// the last six before the limit; that blank is dropped. With perLine 10, "hello brave world" gives
// "hello", "brave" and "world", while "abcdefghijkl", having no blank, gives "abcdefghij" and
// "kl". A perLine of 0 turns wrapping off.
std::vector<std::string> TFXDataTip::BreakLines(const std::string& text, int perLine)
{
    std::vector<std::string> lines;
    for (std::string rest : SplitAtLineFeeds(text)) {
        while (perLine > 0 && int(rest.size()) > perLine) {
            size_t cut = size_t(perLine);
            size_t skip = 0;
            for (size_t back = 1; back <= 6 && back <= cut; ++back)
                if (rest[cut - back] == ' ') {
                    cut -= back;
                    skip = 1;
                    break;
                }
            if (cut == 0) { // a blank at the very start: cut at the full width instead
                cut = size_t(perLine);
                skip = 0;
            }
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut + skip);
        }
        lines.push_back(rest);
    }
    return lines;
}

void TFXDataTip::ShowTip()
{
    if (!m_owner || m_text.empty())
        return;
    if (theVisibleTip && theVisibleTip != this)
        theVisibleTip->HideTip();

    wxClientDC dc(this);
    dc.SetFont(TipFont());
    const wxSize screen = wxGetDisplaySize();
    const int maxChar = std::max(dc.GetTextExtent("W").x, 1);
    const int averageChar = std::max(dc.GetCharWidth(), 1);
    const int lineHeight = dc.GetCharHeight();
    // Space from the point to the right edge of the screen, less one wide character.
    const int room = screen.x - m_point.x - maxChar;
    int width = 0;
    bool wraps = false;
    for (const std::string& line : SplitAtLineFeeds(m_text)) {
        const int extent = dc.GetTextExtent(CodePageToWx(line)).x;
        if (extent > room)
            wraps = true;
        width = std::max(width, extent);
    }
    // With a screen 1920 wide, the point at 1700, "W" 12 wide and an average character of 7, room
    // is 208, giving 29 characters per line and a width of 196. OnPaint reuses m_perLine.
    m_perLine = wraps ? std::max(room / averageChar, 1) : 0;
    if (wraps)
        width = screen.x - m_point.x - 2 * maxChar;
    // The lines as painted, so that a break moved back to a blank never cuts the last line off.
    const int lineCount = int(BreakLines(m_text, m_perLine).size());

    wxRect rect(m_point, wxSize(width, lineCount * lineHeight));
    // Adds the margin in which OnPaint places wrapped text, whose origin is (4, 2).
    rect.Inflate(4, 2);
    rect.Offset(m_offset);
    // GetBottom is the last row inside, hence the + 1. A tip ending at 1090 on a screen 1080 high
    // moves up by 10.
    if (rect.GetBottom() + 1 > screen.y)
        rect.Offset(0, screen.y - (rect.GetBottom() + 1));
    // The rectangle was computed for the client area, so the frame's border is added to it.
    const wxSize border = GetSize() - GetClientSize();
    SetSize(rect.x, rect.y, rect.width + border.x, rect.height + border.y);
    // The owner's window keeps the keyboard focus.
    ShowWithoutActivating();
    Refresh();
    // One pixel grown by 2 on each side: a square of 5 by 5 around the point.
    m_hover = wxRect(m_point, wxSize(1, 1)).Inflate(kHoverSlack, kHoverSlack);
    theVisibleTip = this;
}

void TFXDataTip::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.Clear();
    dc.SetFont(TipFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    const std::vector<std::string> lines = BreakLines(m_text, m_perLine);
    // A single line is centred across the window; several lines are left-aligned.
    if (lines.size() <= 1) {
        const wxString text = CodePageToWx(m_text);
        dc.DrawText(text, (client.x - dc.GetTextExtent(text).x) / 2, 1);
        return;
    }
    const int lineHeight = dc.GetCharHeight();
    for (size_t i = 0; i < lines.size(); ++i)
        dc.DrawText(CodePageToWx(lines[i]), 4, 2 + int(i) * lineHeight);
}

void TFXDataTip::OnOwnerMouse(wxMouseEvent& event)
{
    event.Skip();
    HideTip();
}

void TFXDataTip::OnTipButton(wxMouseEvent& event)
{
    HideTip();
    // The click acts on what lies under the tip.
    if (!m_owner)
        return;
    // The position goes from the tip's client area to the screen and on to the owner's client
    // area. The copy is processed at once, and it also reaches OnOwnerMouse, which finds the tip
    // already hidden.
    wxMouseEvent forwarded(event);
    forwarded.SetEventObject(m_owner);
    forwarded.SetId(m_owner->GetId());
    forwarded.SetPosition(m_owner->ScreenToClient(ClientToScreen(event.GetPosition())));
    m_owner->GetEventHandler()->ProcessEvent(forwarded);
}
