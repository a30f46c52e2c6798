// The main window's routing of commands and their enabling updates (the program's own chain in
// place of the framework's propagation).
#include <wx/app.h>
#include <wx/textentry.h>

#include "app/CommandRouting.h"
#include "app/ui/MainFRM.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "topics/CollData.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"
#include "views/ui/ElemView.h"
#include "views/ui/PinView.h"

namespace {


// The edit commands a native text box answers itself when it has the focus.
enum : int { kEditCopy = ID_EDIT_COPY, kEditCut = ID_EDIT_CUT, kEditPaste = ID_EDIT_PASTE, kEditPastePlain = ID_PASTE_PLAIN_TEXT, kEditSelectAll = ID_EDIT_SELECT_ALL };

bool RouteToTextEntry(wxTextEntry& entry, int command, bool execute, wxEvent& event)
{
    bool enabled = true;
    switch (command) {
    case kEditCopy: if (execute) entry.Copy(); break;
    case kEditCut: if (execute) entry.Cut(); break;
    case kEditPaste:
    case kEditPastePlain: if (execute) entry.Paste(); break;
    case kEditSelectAll:
        enabled = !entry.IsEmpty();
        if (execute && enabled)
            entry.SelectAll();
        break;
    case ID_EDIT_UNDO:
        enabled = entry.CanUndo();
        if (execute && enabled)
            entry.Undo();
        break;
    case ID_EDIT_REDO:
        enabled = entry.CanRedo();
        if (execute && enabled)
            entry.Redo();
        break;
    default: return false;
    }
    if (!execute)
        static_cast<wxUpdateUIEvent&>(event).Enable(enabled);
    return true;
}

// Offers the event to one window's own handlers, without propagation to its parents.
class CWindowTarget : public ICommandTarget
{
public:
    CWindowTarget(wxWindow* window, wxEvent& event) : m_window(window), m_event(event) {}
    bool RouteCommand(int command, bool execute) override
    {
        if (!m_window)
            return false;
        if (m_window->GetEventHandler()->ProcessEventLocally(m_event))
            return true;
        auto* entry = dynamic_cast<wxTextEntry*>(m_window);
        return entry && RouteToTextEntry(*entry, command, execute, m_event);
    }
    wxWindow* GetWindow() const { return m_window; }

private:
    wxWindow* m_window;
    wxEvent& m_event;
};

// The window of an item's view, or of its parent's when it has none.
wxWindow* ViewWindowOf(CElementData* element, bool orParent)
{
    if (!element)
        return nullptr;
    if (element->GetView())
        return element->GetView();
    CElementData* parent = orParent ? element->GetParent() : nullptr;
    return parent && parent->GetView() ? parent->GetView() : nullptr;
}

} // namespace

bool CMainFrame::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_routing || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI))
        return wxFrame::TryBefore(event);
    if (WxIdToCommand(event.GetId()) == 0)
        return wxFrame::TryBefore(event);
    if (RouteThroughChain(event) == RouteOutcome::NotHandled && wxTheApp)
        wxTheApp->ProcessEventLocally(event);
    return true;
}

bool CMainFrame::RouteCommandEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_routing || WxIdToCommand(event.GetId()) == 0 || (type != wxEVT_MENU && type != wxEVT_UPDATE_UI))
        return false;
    const RouteOutcome outcome = RouteThroughChain(event);
    return outcome == RouteOutcome::Handled || outcome == RouteOutcome::Swallowed;
}

RouteOutcome CMainFrame::RouteThroughChain(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int command = static_cast<int>(WxIdToCommand(event.GetId()));
    const bool execute = type == wxEVT_MENU;

    m_routing = true;
    // A pin-up frame's keys reach this window's accelerators: the focus there is offered first too.
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* focusFrame = focus ? wxGetTopLevelParent(focus) : nullptr;
    if (focus == focusFrame || (focusFrame != this && !dynamic_cast<CPinView*>(focusFrame)))
        focus = nullptr;
    CElementData* current = CElementData::CurrentElement;
    CElementData* root = CElementModel::GetRootFile();

    CWindowTarget contextView(ViewWindowOf(GetContextElement(), false), event);
    CWindowTarget focusTarget(focus, event);
    CWindowTarget currentView(ViewWindowOf(current, true), event);
    CWindowTarget frame(this, event);
    CCommandRoute route;
    route.contextView = contextView.GetWindow() ? &contextView : nullptr;
    route.focus = focus ? &focusTarget : nullptr;
    route.acceptingCommands = IsStartupFinished() && !IsAppClosingDown();
    route.hasCurrentItem = current || !root;
    route.currentView = currentView.GetWindow() && currentView.GetWindow() != focus ? &currentView : nullptr;
    route.frame = &frame;

    const CRouteResult result = RouteCommand(route, command, execute);
    if (result.clearContextElement)
        SetContextElement(nullptr);
    if (result.outcome == RouteOutcome::NoCurrentItem && root)
        root->MakeCurrent(false, false, 0);
    m_routing = false;
    return result.outcome;
}
