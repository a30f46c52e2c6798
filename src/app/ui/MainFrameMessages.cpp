#include "app/ui/MainFrameMessages.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElemData.h"
#include "elements/ElemHost.h"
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

} // namespace

CMainFrameMessages::CMainFrameMessages(CMainFrame& frame) : m_frame(frame)
{
    wxEvtHandler::AddFilter(this);
    m_frame.Bind(wxEVT_ACTIVATE, &CMainFrameMessages::OnActivate, this);
}

CMainFrameMessages::~CMainFrameMessages()
{
    m_frame.Unbind(wxEVT_ACTIVATE, &CMainFrameMessages::OnActivate, this);
    wxEvtHandler::RemoveFilter(this);
}

int CMainFrameMessages::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
        ++m_clicks;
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
    wxWeakRef<wxWindow> focus(active ? nullptr : wxWindow::FindFocus());
    m_frame.CallAfter([this, active, focus, clicks = m_clicks] { HandleActivation(active, focus.get(), clicks); });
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
        GetElementViewHost().RefreshActiveView();
        if (!active)
            for (CElementView* view = CElementView::GetActiveMarkView(); view; view = view->GetParentView())
                view->SetActiveMark(false);
    }
    if (m_frame.GetWorkspace()) {
        if (!active) {
            if (!focus)
                focus = wxWindow::FindFocus();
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
