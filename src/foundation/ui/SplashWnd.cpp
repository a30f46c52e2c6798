#include "foundation/ui/SplashWnd.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "foundation/AppUtil.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kTimerId = 1;
// User-interface thread only.
bool g_inTimer = false; // a nested timer call does nothing

void DrawEdge(wxDC& dc, wxRect rect, bool raised)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(raised ? light : dark));
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
    dc.SetPen(wxPen(raised ? dark : light));
    dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
    dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
    rect.Deflate(1);
    dc.SetPen(wxPen(raised ? light.ChangeLightness(90) : dark.ChangeLightness(80)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

} // namespace

// Every modal dialog of the program, native ones included, passes here: the splash hides while
// one is shown, so that nothing is asked under it, and comes back after the last one.
class CSplashWindow::CDialogHook final : public wxModalDialogHook
{
public:
    explicit CDialogHook(CSplashWindow& splash) : m_splash(splash) { Register(); } // the base unregisters
    int Enter(wxDialog*) override
    {
        m_splash.StepAside(true);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { m_splash.StepAside(false); }

private:
    CSplashWindow& m_splash;
};

CSplashWindow::CSplashWindow(const wxBitmap& picture, int seconds, const wxBitmap& mask)
    : m_picture(picture), m_mask(mask), m_displayTime(seconds), m_timer(this, kTimerId)
{
}

CSplashWindow::~CSplashWindow()
{
    if (m_owner)
        *m_owner = nullptr;
    m_dialogHook.reset();
    if (m_created && m_displayTime >= 0)
        m_timer.Stop();
}

bool CSplashWindow::Create(const wxRect& textRect, CSplashWindow** owner)
{
    if (!m_picture.IsOk())
        return false;
    if (!wxFrame::Create(nullptr, wxID_ANY, "Korvane", wxPoint(0, 0), m_picture.GetSize(),
                         wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE |
                             (m_mask.IsOk() ? wxFRAME_SHAPED : 0)))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CentreOnScreen();
    m_owner = owner;
    m_created = true;
    if (m_mask.IsOk())
        SetShape(wxRegion(m_mask, *wxBLACK));
    if (textRect.width > 0) {
        m_status = new wxStaticText(this, wxID_ANY, "Loading ...", textRect.GetPosition(), textRect.GetSize(),
                                    wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        m_status->SetForegroundColour(*wxBLACK);
        m_status->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    }
    Bind(wxEVT_PAINT, &CSplashWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Remove(); });
    Bind(wxEVT_TIMER, &CSplashWindow::OnTimer, this, kTimerId);
    m_dialogHook = std::make_unique<CDialogHook>(*this);
    Show();
    Raise();
    Update();
    if (m_displayTime > 0) {
        if (!m_timer.Start(1000))
            m_displayTime = -1;
        m_startTime = std::time(nullptr);
    }
    return true;
}

void CSplashWindow::SetText(const std::string& text)
{
    if (m_paintStyle != 0)
        return;
    m_lastText = text;
    if (!m_status)
        return;
    m_status->SetLabelText(CodePageToWx(text));
    Refresh();
    Update();
}

void CSplashWindow::SetDuration(int seconds)
{
    if (!m_created) {
        ReportAssertFailure("Splash", 142);
        return;
    }
    if (seconds == 0) {
        Remove();
        return;
    }
    const int previous = m_displayTime;
    m_displayTime = seconds;
    m_startTime = std::time(nullptr);
    if (previous == 0 && !m_timer.Start(1000))
        m_displayTime = -1;
}

void CSplashWindow::Remove()
{
    if (m_removing)
        return;
    m_removing = true;
    if (m_owner)
        *m_owner = nullptr;
    m_owner = nullptr;
    m_timer.Stop();
    m_dialogHook.reset();
    Hide();
    Destroy();
}

void CSplashWindow::StepAside(bool aside)
{
    m_dialogsShown = std::max(0, m_dialogsShown + (aside ? 1 : -1));
    if (m_removing)
        return;
    if (aside && m_dialogsShown == 1) {
        Hide();
    } else if (!aside && m_dialogsShown == 0) {
        Show();
        Raise();
        Update();
    }
}

void CSplashWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (!m_created)
        return;
    if (m_paintStyle == 1) {
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        wxRect rect = GetClientRect();
        for (int i = 0; i < 8; ++i) {
            DrawEdge(dc, rect, i < 4);
            rect.Deflate(2);
        }
        return;
    }
    dc.DrawBitmap(m_picture, 0, 0, false);
}

void CSplashWindow::OnTimer(wxTimerEvent&)
{
    if (g_inTimer)
        return;
    g_inTimer = true;
    if (m_displayTime > 0 && std::time(nullptr) - m_startTime >= m_displayTime)
        Remove();
    g_inTimer = false;
}
