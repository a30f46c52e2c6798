/*
 * Runs a status bar made of a stretching message pane, worker panes that come and go, text panes
 * and three icon panes that can blink. Widths live in m_widths and, for worker panes, in
 * m_workers; ApplyWidths hands both to wxStatusBar and then has PlaceChildren lay the child
 * windows over their fields. Images are kept in m_images, drawn by the icon windows and advanced
 * by one shared timer. Clicks on the bar and on the icon windows meet in PaneClicked.
 * SetPaneTextSafe is the way in for text from other threads.
 */
#include "app/ui/OurStatusBar.h"

#include <wx/dcclient.h>
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "app/ui/StatusMsgPane.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "foundation/ui/PopupWarning.h"
#include "foundation/ui/ProgressPane.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"

namespace {

// A field's rectangle for a child window; false while the bar is too small to hold the field
// (GTK refuses a window of a negative size).
bool ChildFieldRect(const wxStatusBar& bar, int pane, wxRect& rect)
{
    return bar.GetFieldRect(pane, rect) && rect.width > 0 && rect.height > 0;
}

constexpr int kImagePaneWidth = 17;

// Pane ids, in pane order.
constexpr int kPaneIds[kStatusPaneCount] = {0,   0,   0,   0,   0,   ID_INDICATOR_POSITION, ID_INDICATOR_SIZE,
                                            ID_INDICATOR_STATE, ID_INDICATOR_CLOCK, ID_INDICATOR_ALARM,
                                            ID_INDICATOR_MAIL, ID_INDICATOR_SPECIAL};

// Starts at PANE_POSITION because the panes before it carry id 0; a search from the front would
// take an id of 0 for the first pane.
int PaneOfId(int id)
{
    for (int pane = PANE_POSITION; pane < kStatusPaneCount; ++pane)
        if (kPaneIds[pane] == id)
            return pane;
    return -1;
}

// The images of the three icon panes, drawn in code: a bell, an envelope, a note.
void DrawPaneImage(wxDC& dc, int image, const wxRect& rect)
{
    // A negative image leaves the pane with just its cleared background.
    if (image < 0)
        return;
    // Centres a 12 by 12 drawing: a window 17 wide puts it 2 pixels from the left, the odd pixel
    // falling on the right.
    const wxPoint at(rect.x + (rect.width - 12) / 2, rect.y + (rect.height - 12) / 2);
    const bool alternate = image != 2 && image != 7 && image != 33;  // a later frame of a blinking image
    dc.SetPen(wxPen(alternate ? wxColour(200, 0, 0) : wxColour(60, 60, 60)));
    dc.SetBrush(wxBrush(alternate ? wxColour(255, 220, 0) : wxColour(230, 230, 230)));
    // Tested from the highest range down: 33 and up is the note, 7 to 32 the envelope, lower
    // numbers the bell. Image 3 is therefore still a bell, but in the red and yellow of the
    // alternate colours.
    if (image >= 33) {
        dc.DrawRectangle(at.x + 1, at.y, 10, 12);
        dc.DrawLine(at.x + 3, at.y + 4, at.x + 9, at.y + 4);
        dc.DrawLine(at.x + 3, at.y + 7, at.x + 9, at.y + 7);
    } else if (image >= 7) {
        dc.DrawRectangle(at.x, at.y + 2, 12, 9);
        dc.DrawLine(at.x, at.y + 2, at.x + 6, at.y + 7);
        dc.DrawLine(at.x + 6, at.y + 7, at.x + 12, at.y + 2);
    } else {
        dc.DrawEllipse(at.x + 1, at.y, 10, 10);
        dc.DrawRectangle(at.x, at.y + 8, 12, 3);
    }
}

} // namespace

// An image pane's window: draws the pane's current image; a click is the pane's click.
class XStatusBar::CImagePane : public wxWindow
{
public:
    CImagePane(XStatusBar& bar, int pane) : wxWindow(&bar, wxID_ANY), m_bar(bar), m_pane(pane)
    {
        // The paint handler fills the whole window itself, so the system need not erase it first,
        // which would flicker while the pane blinks.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackground(wxBrush(m_bar.GetBackgroundColour()));
            dc.Clear();
            DrawPaneImage(dc, m_bar.m_images[static_cast<size_t>(m_pane)].CurrentImage(), wxRect(GetClientSize()));
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_bar.PaneClicked(m_pane); });
        // The tip is read from the bar when the mouse moves, so SetPaneTip need not tell this
        // window of a change. The comparison avoids setting the same tip on each movement.
        Bind(wxEVT_MOTION, [this](wxMouseEvent&) {
            const wxString tip = CodePageToWx(m_bar.m_tips[static_cast<size_t>(m_pane)]);
            if (GetToolTipText() != tip)
                SetToolTip(tip);
        });
    }

private:
    XStatusBar& m_bar;
    int m_pane;
};

// The bar's built-in tips are switched off because OnBarMotion sets the tooltip from m_tips, and
// the two would compete.
XStatusBar::XStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SHOW_TIPS, "kvStatusBar"), m_blinkTimer(this)
{
    SetFieldsCount(kStatusPaneCount);
    // wxStatusBar reads a negative width as a share of the space left over, so the message pane
    // takes what the other panes leave.
    m_widths[PANE_MESSAGE] = -1;
    auto textWidth = [this](const char* text) { return GetTextExtent(text).x + 8; };
    m_widths[PANE_POSITION] = textWidth("XXXXXXXXXXXX");
    // Measured in the bar's own font: if the sample is 40 pixels wide, the pane gets (40 + 8) * 3
    // / 2 = 72.
    m_widths[PANE_SIZE] = textWidth("000.0K") * 3 / 2;
    m_widths[PANE_STATE] = textWidth("F 000");
    m_widths[PANE_CLOCK] = textWidth("09:49:05");
    for (int pane : {PANE_ALARM, PANE_MAIL, PANE_SPECIAL})
        m_widths[static_cast<size_t>(pane)] = kImagePaneWidth;
    // The resting images, which DrawPaneImage draws in grey; other numbers get the alternate
    // colours.
    m_images[PANE_ALARM].value = 2;
    m_images[PANE_MAIL].value = 7;
    m_images[PANE_SPECIAL].value = 33;
    m_tips[PANE_POSITION] = "Position indicator";
    m_tips[PANE_SIZE] = "Size in characters.";
    m_tips[PANE_STATE] = "State indicator.";
    m_tips[PANE_ALARM] = "There are no alarms at this time";
    m_tips[PANE_MAIL] = "There are no new e-mail messages. Click this icon to receive local mail.";
    m_tips[PANE_SPECIAL] = "No new special messages.";
    // The child windows are made before ApplyWidths, whose last step puts them over their fields.
    m_messagePane = new CStatusMsgPane(this, PANE_MESSAGE);
    for (int pane : {PANE_ALARM, PANE_MAIL, PANE_SPECIAL})
        m_imagePanes[static_cast<size_t>(pane)] = new CImagePane(*this, pane);
    ApplyWidths();

    Bind(wxEVT_SIZE, &XStatusBar::OnBarSize, this);
    Bind(wxEVT_LEFT_DOWN, &XStatusBar::OnBarLeftDown, this);
    Bind(wxEVT_MOTION, &XStatusBar::OnBarMotion, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnBlinkTimer(); });
}

// The timer stops first, so that no tick reaches a bar being torn down. The host's entry is
// withdrawn only while it still names this bar; another bar installed meanwhile keeps its place.
XStatusBar::~XStatusBar()
{
    m_blinkTimer.Stop();
    if (&FoundationHost().statusBar.Get() == this)
        FoundationHost().statusBar.Uninstall();
}

// Has to follow a change of any pane's width, or the bar goes on showing the old layout. A worker
// pane of width 0 is made flat so that no border is left where it was. PlaceChildren comes last
// because it reads the new field rectangles.
void XStatusBar::ApplyWidths()
{
    int widths[kStatusPaneCount];
    int styles[kStatusPaneCount];
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        const bool worker = pane >= 1 && pane <= kWorkerPaneCount;
        widths[pane] = worker ? m_workers.GetWidth(pane) : m_widths[static_cast<size_t>(pane)];
        const bool flat = (worker && widths[pane] == 0) || pane >= PANE_ALARM;
        styles[pane] = flat ? wxSB_FLAT : wxSB_NORMAL;
    }
    SetStatusStyles(kStatusPaneCount, styles);
    SetStatusWidths(kStatusPaneCount, widths);
    PlaceChildren();
}

// A child whose field is too small to hold it keeps its former size and place until a later call
// finds room.
void XStatusBar::PlaceChildren()
{
    if (m_messagePane)
        m_messagePane->Reposition();
    for (int pane = 1; pane <= kWorkerPaneCount; ++pane) {
        wxRect rect;
        if (m_progress[static_cast<size_t>(pane)] && ChildFieldRect(*this, pane, rect))
            m_progress[static_cast<size_t>(pane)]->SetSize(rect);
    }
    for (int pane = PANE_ALARM; pane < kStatusPaneCount; ++pane) {
        wxRect rect;
        if (m_imagePanes[static_cast<size_t>(pane)] && ChildFieldRect(*this, pane, rect))
            m_imagePanes[static_cast<size_t>(pane)]->SetSize(rect);
    }
    if (m_mainProgress) {
        wxRect rect;
        // The gauge covers the right half of the message field, with the odd pixel: a field at x 2
        // and 301 wide puts it at x 152 with width 151.
        if (ChildFieldRect(*this, PANE_MESSAGE, rect) && rect.width > 1)
            m_mainProgress->SetSize(rect.x + rect.width / 2, rect.y, rect.width - rect.width / 2, rect.height);
    }
    Refresh();
}

// Passes on the panes from PANE_POSITION up as fixed; the message pane is left out because its -1
// is not a width in pixels.
int XStatusBar::FreeWidth() const
{
    std::vector<int> fixed(m_widths.begin() + PANE_POSITION, m_widths.end());
    return FreeWorkerPaneWidth(GetClientSize().x - 2 * GetBorderX(), GetBorderX(), fixed);
}

int XStatusBar::AddWorkerPane()
{
    const int pane = m_workers.Add(nullptr, FreeWidth(), GetClientSize().x);
    if (pane > 0) {
        ApplyWidths();
        // Places the children again after the pending events, in case the field rectangles have
        // moved by then.
        CallAfter([this] { PlaceChildren(); });
    }
    return pane;
}

// For the message pane this answers the stretch mark -1, not its width on screen; an unknown pane
// answers 0.
int XStatusBar::GetPaneWidth(int pane)
{
    if (pane >= 1 && pane <= kWorkerPaneCount)
        return m_workers.GetWidth(pane);
    return pane >= 0 && pane < kStatusPaneCount ? m_widths[static_cast<size_t>(pane)] : 0;
}

void XStatusBar::RemoveWorkerPane(int pane)
{
    // The progress window goes before the pane does; otherwise it would stay on the bar over a
    // field that no longer has room for it.
    SetPaneProgress(pane, nullptr);
    if (m_workers.Remove(pane, FreeWidth()))
        ApplyWidths();
}

void XStatusBar::SetPaneProgress(int pane, std::shared_ptr<XProgressCtrl> progress)
{
    if (pane < 1 || pane > kWorkerPaneCount)
        return;
    // A reference into m_progress, so the assignments below change the slot itself. The old window
    // is destroyed before a new one is made, and a null progress just clears the pane.
    CProgressPaneWnd*& window = m_progress[static_cast<size_t>(pane)];
    if (window) {
        window->Destroy();
        window = nullptr;
    }
    wxRect rect;
    if (progress && GetFieldRect(pane, rect))
        window = new CProgressPaneWnd(this, rect, std::move(progress));
}

void XStatusBar::SetPaneText(int pane, const std::string& text)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        SetStatusText(CodePageToWx(text), pane);
}

// On the user-interface thread the text is painted at once, even if the caller stays away from the
// event loop for long. From another thread the text is copied into the posted call, which looks
// the bar up when it runs instead of holding this, since the bar may be gone by then.
void XStatusBar::SetPaneTextSafe(const std::string& text, int pane)
{
    if (IsUiThread()) {
        SetPaneText(pane, text);
        Update();
        return;
    }
    PostToUiThread([text, pane] {
        FoundationHost().statusBar.Get().SetPaneText(pane, text);
    });
}

void XStatusBar::RedrawNow()
{
    // Refresh only marks the bar as due for painting; Update carries it out before returning.
    Refresh();
    Update();
}

void XStatusBar::SetPaneVisible(int paneId, bool visible)
{
    const int pane = PaneOfId(paneId);
    if (pane < 0)
        return;
    // Hiding sets the width to 0, so a pane shown again gets 1 pixel until SetPaneTextAndFit or
    // SetFixedPaneWidth gives it more. A pane already visible keeps its width.
    m_widths[static_cast<size_t>(pane)] = visible ? std::max(1, m_widths[static_cast<size_t>(pane)]) : 0;
    ApplyWidths();
}

void XStatusBar::BeginWaitCursor()
{
    // The bar keeps its own depth beside the one in wxWidgets, so that EndWaitCursor can ignore a
    // call too many and RestoreWaitCursor can tell whether a wait is on.
    ++m_busyDepth;
    wxBeginBusyCursor();
}

// Puts the hourglass back after something else has changed the cursor during a wait, without
// adding a level that would need its own EndWaitCursor.
void XStatusBar::RestoreWaitCursor()
{
    if (m_busyDepth > 0)
        wxSetCursor(*wxHOURGLASS_CURSOR);
}

void XStatusBar::EndWaitCursor()
{
    if (m_busyDepth == 0)
        return;
    --m_busyDepth;
    wxEndBusyCursor();
}

void XStatusBar::CreateMainProgress()
{
    if (m_mainProgress)
        return;
    m_mainProgress = new wxGauge(this, kMainProgressId, 100);
    PlaceChildren();
}

void XStatusBar::SetMainProgressPos(int percent)
{
    // The gauge's range is 100 and it does not accept values outside it, so 130 is shown as 100
    // and -5 as 0.
    if (m_mainProgress)
        m_mainProgress->SetValue(std::clamp(percent, 0, 100));
}

void XStatusBar::DestroyMainProgress()
{
    if (!m_mainProgress)
        return;
    m_mainProgress->Destroy();
    m_mainProgress = nullptr;
}

void XStatusBar::CheckPaneOwners(std::time_t now)
{
    // Limits the work however often this is called: after a check at second 1000, a call at 1119
    // returns and one at 1120 checks again.
    if (now - m_lastOwnerCheck <= 119)
        return;
    m_lastOwnerCheck = now;
    for (int pane = 1; pane <= kWorkerPaneCount; ++pane) {
        if (!m_workers.IsUsed(pane))
            continue;
        bool found = false;
        {
            // The lock covers only the search and is released at the end of this block, so
            // RemoveWorkerPane does its window work without holding up threads that need the list.
            auto lock = LockWorkerList();
            for (ThKvw* worker : GetWorkerList())
                found = found || worker->GetStatusPane() == pane;
        }
        if (!found) {
            TraceOut("\nPane %i owner is lost! Removing.\n", pane);
            RemoveWorkerPane(pane);
        }
    }
    CloseOrphanedProgressThreads();
}

void XStatusBar::ShowMessage(const std::string& text, int icon) { m_messagePane->AddMessage(text, icon); }

void XStatusBar::SetPaneTip(int pane, const std::string& tip)
{
    if (pane >= 0 && pane < kStatusPaneCount)
        m_tips[static_cast<size_t>(pane)] = tip;
}

// The timer is left running because other panes may still blink; OnBlinkTimer stops it when none
// does.
void XStatusBar::SetPaneImage(int pane, int image)
{
    if (pane < 0 || pane >= kStatusPaneCount)
        return;
    m_images[static_cast<size_t>(pane)].Stop(image);
    RefreshImagePane(pane);
}

// All panes share one timer, so the latest interval holds for every blinking pane: one started at
// 500 ms goes on at 200 when another is started with 200. An interval is needed only when frames
// is above 0.
void XStatusBar::SetPaneBlink(int pane, int image, int frames, int intervalMs)
{
    if (pane < 0 || pane >= kStatusPaneCount || (frames > 0 && intervalMs <= 0))
        return;
    m_images[static_cast<size_t>(pane)].Start(image, frames);
    if (frames > 0)
        m_blinkTimer.Start(intervalMs);
    RefreshImagePane(pane);
}

bool XStatusBar::IsPaneBlinking(int pane) const
{
    return pane >= 0 && pane < kStatusPaneCount && m_images[static_cast<size_t>(pane)].blinking;
}

void XStatusBar::OnBlinkTimer()
{
    bool any = false;
    for (CPaneBlink& image : m_images) {
        image.Advance();
        any = any || image.blinking;
    }
    // The refresh below still runs after the timer is stopped, so the image a pane ends on gets
    // painted.
    if (!any)
        m_blinkTimer.Stop();
    for (int pane = 0; pane < kStatusPaneCount; ++pane)
        RefreshImagePane(pane);
}

// Empty text is ignored, leaving the old text and width in place. The message and worker panes are
// refused, since their widths are not set by their text.
void XStatusBar::SetPaneTextAndFit(int pane, const std::string& text)
{
    if (pane < PANE_POSITION || pane >= kStatusPaneCount || text.empty())
        return;
    const wxString shown = CodePageToWx(text);
    SetStatusText(shown, pane);
    // The bar draws a field's text inside its borders and margins, which a Windows pane width
    // does not count.
    constexpr int kFieldInset = 8;
    m_widths[static_cast<size_t>(pane)] = FitPaneWidthToText(GetTextExtent(shown).x) + kFieldInset;
    ApplyWidths();
}

void XStatusBar::SetFixedPaneWidth(int pane, int width)
{
    // An unchanged width returns here and spares the bar a new layout and repaint.
    if (pane < PANE_POSITION || pane >= kStatusPaneCount || m_widths[static_cast<size_t>(pane)] == width)
        return;
    m_widths[static_cast<size_t>(pane)] = width;
    ApplyWidths();
}

void XStatusBar::RefreshImagePane(int pane)
{
    // Panes without an icon window hold null here, which lets OnBlinkTimer call this for every
    // pane.
    if (CImagePane* window = m_imagePanes[static_cast<size_t>(pane)])
        window->Refresh();
}

int XStatusBar::PaneAt(const wxPoint& point) const
{
    for (int pane = 0; pane < kStatusPaneCount; ++pane) {
        wxRect rect;
        if (GetFieldRect(pane, rect) && rect.width > 0 && rect.Contains(point))
            return pane;
    }
    return -1;
}

void XStatusBar::OnBarSize(wxSizeEvent& event)
{
    event.Skip();
    // This handler runs before the bar's own size handling, which Skip lets through; placing the
    // children later makes them use the new field rectangles.
    CallAfter([this] { PlaceChildren(); });
}

// Covers the fields the bar paints itself; a click on an icon lands in its child window, which
// calls PaneClicked directly.
void XStatusBar::OnBarLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const int pane = PaneAt(event.GetPosition());
    if (pane >= 0)
        PaneClicked(pane);
}

// The special pane is handled here and never reaches m_onPaneClick. Its messages open after the
// mouse handler has returned. The callback may be unset, and calling an empty std::function would
// throw.
void XStatusBar::PaneClicked(int pane)
{
    if (pane == PANE_SPECIAL) {
        CallAfter([] { ShowSpecialMessages(); });
        return;
    }
    if (m_onPaneClick)
        m_onPaneClick(pane);
}

// A pane without a tip, or a point outside every pane, takes the tooltip off; otherwise the last
// pane's tip would stay up over its neighbour.
void XStatusBar::OnBarMotion(wxMouseEvent& event)
{
    event.Skip();
    const int pane = PaneAt(event.GetPosition());
    const std::string tip = pane >= 0 ? m_tips[static_cast<size_t>(pane)] : std::string();
    if (tip.empty())
        UnsetToolTip();
    else if (GetToolTipText() != CodePageToWx(tip))
        SetToolTip(CodePageToWx(tip));
}

