/*
 * Gives a pane its right-click menu and passes the menu's commands on to the main frame. A right
 * click fills a temporary menu through BuildContextMenu and pops it up; the chosen command comes
 * back to the handlers bound in the constructor, which look up the frame anew each time.
 */
#include "selector/ui/BasePane.h"

#include <wx/app.h>
#include <wx/menu.h>

#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/MenuCheck.h"
#include "platform/ui/WxCommandId.h"

namespace {

// Null when the pane's top-level window is not the main frame, so callers must test the result.
CMainFrame* MainFrameOf(wxWindow* window) { return dynamic_cast<CMainFrame*>(wxGetTopLevelParent(window)); }

} // namespace

CBasePane::CBasePane(wxWindow* parent, wxWindowID id, long style, const wxString& name, bool contextToolbar)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, style, name), m_bContextToolbar(contextToolbar)
{
    Bind(wxEVT_RIGHT_UP, &CBasePane::OnRightUp, this);
    // Binds the whole id range, so the ids from the first to the last must stay in order.
    Bind(wxEVT_MENU, &CBasePane::OnShowCommand, this, ID_SHOW_TOOLBAR, ID_SHOW_TICKLER_BAR);
    Bind(wxEVT_UPDATE_UI, &CBasePane::OnUpdateShowCommand, this, ID_SHOW_TOOLBAR, ID_SHOW_TICKLER_BAR);
    Bind(wxEVT_MENU, &CBasePane::OnHideContextToolbar, this, CommandToWxId(ID_HIDE_CONTEXT_TOOLBAR));
}

wxMenu* CBasePane::BuildContextMenu(const wxPoint&, wxMenu* menu)
{
    if (m_bContextToolbar) {
        // The separator is added only when the menu passed in already has entries, so it never
        // comes first.
        if (menu->GetMenuItemCount() > 0)
            menu->AppendSeparator();
        menu->Append(CommandToWxId(ID_HIDE_CONTEXT_TOOLBAR), "&Hide Context Toolbar");
        return menu;
    }
    // The four switches and their shown flags are the toolbar manager's.
    if (CMainFrame* frame = MainFrameOf(this))
        frame->GetToolBarMgr().AppendViewMenu(*menu);
    return menu;
}

void CBasePane::RunContextMenu(const wxPoint& point)
{
    wxMenu menu;
    BuildContextMenu(point, &menu);
    // Without a main frame the menu can stay empty, and then nothing pops up.
    if (menu.GetMenuItemCount() > 0)
        PopupMenu(&menu, point);
}

void CBasePane::OnRightUp(wxMouseEvent& event) { RunContextMenu(event.GetPosition()); }

void CBasePane::OnShowCommand(wxCommandEvent& event)
{
    CMainFrame* frame = MainFrameOf(this);
    if (!frame)
        return;
    // After the menu has closed: showing or hiding a bar may lay this pane out anew.
    CToolBarMgr& manager = frame->GetToolBarMgr();
    // The id is copied because the event no longer exists when the deferred call runs.
    const int id = event.GetId();
    wxTheApp->CallAfter([&manager, id] { manager.OnShowCommand(id); });
}

void CBasePane::OnUpdateShowCommand(wxUpdateUIEvent& event)
{
    // These defaults leave the entries disabled and unchecked when there is no main frame.
    bool enabled = false, checked = false;
    if (CMainFrame* frame = MainFrameOf(this))
        frame->GetToolBarMgr().UpdateShowCommand(event.GetId(), enabled, checked);
    event.Enable(enabled);
    if (CanShowCheck(event))
        event.Check(checked);
}

void CBasePane::OnHideContextToolbar(wxCommandEvent& event)
{
    // The main window's handler hides the context toolbar.
    if (CMainFrame* frame = MainFrameOf(this))
        frame->GetEventHandler()->ProcessEvent(event);
}
