#include "app/ui/MainFrameMessages.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/menu.h>
#include <wx/taskbar.h>
#include <wx/toplevel.h>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/RestoreButton.h"
#include "app/ui/KvIcons.h"
#include "app/ui/TransporterIcon.h"
#include "app/ui/MainFRM.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Threads.h"
#include "foundation/ui/SplashWnd.h"
#include "platform/ui/WxCommandId.h"
#include "views/ui/ElemView.h"

namespace {

bool IsPinFrame(const wxWindow* window)
{
    for (CElementView* view = CElementView::GetFirstPinnedView(); view; view = view->GetNextPinnedView())
        if (view->GetPinWindow() == window)
            return true;
    return false;
}

// The nearest item with a view, from the current item up.
CElementData* NearestShownItem()
{
    for (CElementData* e = CElementData::CurrentElement; e; e = e->GetParentElement())
        if (e->GetView())
            return e;
    return nullptr;
}

// The keys of the transporter's hot key are waited for at most this long.
constexpr int kHotKeyReleaseBoundMs = 10000;

} // namespace

// The program's own notification-area icon: a click brings the window forward (or puts a
// maximised one down), its menu closes the program.
class CAppTrayIcon : public wxTaskBarIcon
{
public:
    CAppTrayIcon(CMainFrameMessages& messages, CMainFrame& frame)
    {
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [&messages](wxTaskBarIconEvent&) { messages.OnAppTrayIconClick(); });
        Bind(wxEVT_MENU, [&frame](wxCommandEvent&) { frame.PostCommand(ID_APP_EXIT); }, ID_APP_EXIT);
    }
    bool Show()
    {
        wxIcon icon;
        icon.CopyFromBitmap(ProgramIconBitmap());
        return SetIcon(icon, "Korvane");
    }

protected:
    wxMenu* CreatePopupMenu() override
    {
        auto* menu = new wxMenu;
        menu->Append(ID_APP_EXIT, "Close Korvane");
        return menu;
    }
};

// The restore button: a 16-pixel button at the top right of the workspace, above the view
// maximised in it. Its look follows the button's state.
class CRestoreButton : public wxWindow
{
public:
    static constexpr int kSize = 20; // the 16-pixel picture and its edge

    explicit CRestoreButton(wxWindow* workspace)
        : wxWindow(workspace, wxID_ANY, wxDefaultPosition, wxSize(kSize, kSize), wxBORDER_NONE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetToolTip("Restore");
        Bind(wxEVT_PAINT, &CRestoreButton::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &CRestoreButton::OnLeftDown, this);
        Bind(wxEVT_LEFT_DCLICK, &CRestoreButton::OnLeftDown, this);
        Bind(wxEVT_MOTION, &CRestoreButton::OnMotion, this);
        Bind(wxEVT_LEFT_UP, &CRestoreButton::OnLeftUp, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            if (m_state.Cancel())
                Refresh();
        });
        Hide();
    }

    // Shows or hides the button as the current item asks, at the workspace's top right.
    void Update(bool wanted)
    {
        if (m_state.SetWanted(wanted))
            Show(m_state.IsShown());
        if (!m_state.IsShown())
            return;
        const wxSize area = GetParent()->GetClientSize();
        const wxPoint place(area.x - kSize - 2, 2);
        if (GetPosition() != place)
            Move(place);
        Raise();
    }

private:
    bool Inside(const wxMouseEvent& event) const { return GetClientRect().Contains(event.GetPosition()); }
    void OnLeftDown(wxMouseEvent&)
    {
        if (!m_state.Press())
            return;
        CaptureMouse();
        Refresh();
    }
    void OnMotion(wxMouseEvent& event)
    {
        if (m_state.Move(Inside(event)))
            Refresh();
    }
    void OnLeftUp(wxMouseEvent& event)
    {
        bool restore = false;
        const bool redraw = m_state.Release(Inside(event), restore);
        if (HasCapture())
            ReleaseMouse();
        if (redraw)
            Refresh();
        if (restore)
            if (CElementData* item = MaximizedItemToRestore(CElementData::CurrentElement))
                item->RestorePinupSize();
    }
    // Two small windows, the front one's title bar dark: the usual restore picture, moved by a
    // pixel while pressed.
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        const bool pressed = m_state.IsDrawnPressed();
        const int at = (kSize - 16) / 2 + (pressed ? 1 : 0);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(pressed ? wxSYS_COLOUR_BTNHIGHLIGHT : wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, kSize, kSize);
        const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(at + 5, at + 2, 9, 8);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(at + 5, at + 2, 9, 2);
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(at + 2, at + 6, 9, 8);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(at + 2, at + 6, 9, 2);
    }

    CRestoreButtonState m_state;
};

CMainFrameMessages::CMainFrameMessages(CMainFrame& frame) : m_frame(frame)
{
    wxEvtHandler::AddFilter(this);
    m_frame.Bind(wxEVT_ACTIVATE, &CMainFrameMessages::OnActivate, this);
    m_frame.SetCommandHandler(ID_BRING_TO_TOP, [this] {
        LogUserAction("Bring to Top");
        m_frame.Raise();
    });
    if (!m_hotKeys.Open([this](int id) { OnHotKey(id); }))
        TraceOut("No global hot keys: the desktop offers no X11 display.\n");
    if (CApp* app = GetApp())
        app->SetGlobalHotKeys(&m_hotKeys);
    m_frame.Bind(wxEVT_IDLE, &CMainFrameMessages::OnIdle, this);
}

void CMainFrameMessages::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (IsStartupFinished() && !IsAppClosingDown() && !m_frame.IsBeingDeleted())
        UpdateRestoreButton();
}

void CMainFrameMessages::UpdateRestoreButton()
{
    wxWindow* workspace = m_frame.GetWorkspace();
    if (!workspace)
        return;
    const bool wanted = MaximizedItemToRestore(CElementData::CurrentElement) != nullptr;
    if (!m_restoreButton) {
        if (!wanted)
            return;
        m_restoreButton = new CRestoreButton(workspace);
    }
    static_cast<CRestoreButton*>(m_restoreButton.get())->Update(wanted);
}

bool CMainFrameMessages::IsRestoreButtonShown() const
{
    return m_restoreButton && m_restoreButton->IsShown();
}

CMainFrameMessages::~CMainFrameMessages()
{
    if (CApp* app = GetApp(); app && app->GetGlobalHotKeys() == &m_hotKeys)
        app->SetGlobalHotKeys(nullptr);
    RemoveAppTrayIcon();
    m_frame.Unbind(wxEVT_IDLE, &CMainFrameMessages::OnIdle, this);
    m_frame.Unbind(wxEVT_ACTIVATE, &CMainFrameMessages::OnActivate, this);
    wxEvtHandler::RemoveFilter(this);
}

// The transporter's key is handled once its keys are up, so that the copy keys sent to the
// other program are not mixed with keys still held; further presses meanwhile are dropped.
void CMainFrameMessages::OnHotKey(int id)
{
    if (id == 2) {
        m_frame.BringToFront();
        return;
    }
    if (id != 1 || m_hotKeys.IsWaitingForRelease())
        return;
    StartTransporterByHotKey([this](std::function<void()> start) {
        m_hotKeys.WhenReleased(1, std::move(start), kHotKeyReleaseBoundMs);
    });
}

bool CMainFrameMessages::AddAppTrayIcon()
{
    if (m_trayIcon)
        return true;
    if (!wxTaskBarIcon::IsAvailable())
        return false;
    auto* icon = new CAppTrayIcon(*this, m_frame);
    if (!icon->Show()) {
        icon->Destroy();
        return false;
    }
    m_trayIcon = icon;
    return true;
}

void CMainFrameMessages::RemoveAppTrayIcon()
{
    if (!m_trayIcon)
        return;
    m_trayIcon->RemoveIcon();
    m_trayIcon->Destroy();
    m_trayIcon = nullptr;
}

void CMainFrameMessages::OnAppTrayIconClick()
{
    if (IsAppClosingDown())
        return;
    if (m_frame.IsShown() && m_frame.IsMaximized() && !m_frame.IsIconized()) {
        m_frame.Iconize(true);
        return;
    }
    m_frame.BringToFront();
}

int CMainFrameMessages::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        ++m_clicks;
    else if (type == wxEVT_SET_FOCUS)
        RememberFocus(dynamic_cast<wxWindow*>(event.GetEventObject()));
    else if (type == wxEVT_MENU_OPEN && static_cast<wxMenuEvent&>(event).IsPopup())
        ++m_popupMenus;
    else if (type == wxEVT_MENU_CLOSE && static_cast<wxMenuEvent&>(event).IsPopup() && m_popupMenus > 0)
        --m_popupMenus;
    return Event_Skip;
}

// The window that takes the activation is known only once it has it, and the focus comes back
// after the activation itself: both are looked at afterwards, in the order they came.
void CMainFrameMessages::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != &m_frame)
        return;
    const bool active = event.GetActive();
    // A popup menu of the program takes the keyboard from the window while it is open: that is
    // no change of the program's activation, and the focus stays where the menu's owner puts it.
    if (!active && m_popupMenus > 0) {
        m_deactivatedByMenu = true;
        return;
    }
    if (m_deactivatedByMenu) {
        m_deactivatedByMenu = false;
        if (active)
            return;
    }
    wxWeakRef<wxWindow> focus(active ? nullptr : FocusToRemember());
    m_frame.CallAfter([this, active, focus, clicks = m_clicks] { HandleActivation(active, focus.get(), clicks); });
}

void CMainFrameMessages::RememberFocus(wxWindow* window)
{
    if (window && !window->IsTopLevel() && wxGetTopLevelParent(window) == &m_frame)
        m_lastFocus = window;
}

// The toolkit tells no focus while the window gives up the activation (or the owner of an open
// popup menu): the window that had the focus last is the one to come back to.
wxWindow* CMainFrameMessages::FocusToRemember() const
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || focus->IsTopLevel())
        focus = m_lastFocus.get();
    return focus;
}

CActivationPeer CMainFrameMessages::FindPeer() const
{
    CActivationPeer peer;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (!top || top == &m_frame || !top->IsActive())
            continue;
        peer.exists = true;
        peer.programWindow = true;
        peer.pinFrame = IsPinFrame(top);
        break;
    }
    return peer;
}

void CMainFrameMessages::HandleActivation(bool active, wxWindow* focus, unsigned clicks)
{
    const CActivationPeer peer = active ? CActivationPeer{} : FindPeer();
    if (!m_activation.OnActivate(active, peer, IsAppClosingDown(), theAppSettings.showPinUpInTaskbar != 0))
        return;
    if (IsStartupFinished()) {
        if (theAppSettings.showPinUpInTaskbar)
            if (CElementData* shown = NearestShownItem();
                shown && shown->IsPinnedUp() && shown->HasState(State::OperationsAllowed))
                RequestExitEditMode();
        ElementsHost().views.Get().RefreshActiveView();
        if (!active)
            for (CElementView* view = CElementView::GetActiveMarkView(); view; view = view->GetParentView())
                view->SetActiveMark(false);
    }
    if (m_frame.GetWorkspace()) {
        if (!active) {
            if (!focus)
                focus = FocusToRemember();
            m_focus = focus;
            m_focusParent = focus ? focus->GetParent() : nullptr;
        } else {
            ReturnFocus(clicks != m_clicks);
        }
    }
    if (active)
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* splash = dynamic_cast<CSplashWindow*>(window)) {
                // The splash stays on top by its style; it is repainted at once.
                splash->Refresh();
                splash->Update();
            }
}

// The remembered focus comes back and the focused window shows where the caret is. An
// activation by a click put the focus where it was clicked and shows no locator.
void CMainFrameMessages::ReturnFocus(bool byClick)
{
    if (byClick)
        return;
    wxWindow* target = m_focus ? m_focus.get() : m_focusParent.get();
    // Nothing remembered (the activation the start ignores): the window keeps its own focus, as
    // the desktop would give it back.
    if (!target)
        target = m_lastFocus.get();
    if (target)
        target->SetFocus();
    else if (FocusElementView(CElementData::CurrentElement))
        target = wxWindow::FindFocus();
    if (!target)
        target = wxWindow::FindFocus();
    if (!target)
        return;
    if (auto* view = dynamic_cast<CElementView*>(target))
        if (!view->GetElement() || !view->GetElement()->IsPinupEnlarged())
            return;
    // Posted to that window alone: the command is its own, not one for the routing.
    wxWeakRef<wxWindow> to(target);
    m_frame.CallAfter([to] {
        if (!to)
            return;
        wxCommandEvent locate(wxEVT_MENU, CommandToWxId(ID_LOCATE_CARET));
        locate.SetEventObject(to.get());
        to->GetEventHandler()->ProcessEventLocally(locate);
    });
}

void CMainFrame::BringToFront()
{
    if (IsIconized())
        Iconize(false);
    if (!IsShown())
        Show();
    PostCommand(ID_BRING_TO_TOP);
}

CX11HotKeys& CMainFrame::GetHotKeys() { return m_messages->GetHotKeys(); }
bool CMainFrame::AddAppTrayIcon() { return m_messages->AddAppTrayIcon(); }
void CMainFrame::RemoveAppTrayIcon() { m_messages->RemoveAppTrayIcon(); }
bool CMainFrame::IsAppTrayIconShown() const { return m_messages->IsAppTrayIconShown(); }
void CMainFrame::UpdateRestoreButton() { m_messages->UpdateRestoreButton(); }
bool CMainFrame::IsRestoreButtonShown() const { return m_messages->IsRestoreButtonShown(); }
