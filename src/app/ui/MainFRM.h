#pragma once
// The main window: menu bar, the rebar with the toolbars, status bar and the workspace.

#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>

class CMenuMgr;
class CMenuBarView;
class CToolBarMgr;

class CMainFrame : public wxFrame
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // A command of the menus and toolbars runs its handler; a command without one is disabled.
    void SetCommandHandler(int command, std::function<void()> handler);
    CMenuMgr& GetMenuMgr() { return *m_menuMgr; }
    CToolBarMgr& GetToolBarMgr() { return *m_toolBarMgr; }
    // Shows the menu manager's model anew (after a build or an expansion).
    void ShowMenuBar();
    bool SaveBarSettings();

private:
    void CreateBars();
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnMore(wxCommandEvent& event);

    std::unique_ptr<CMenuMgr> m_menuMgr;
    std::unique_ptr<CMenuBarView> m_menuView;
    std::unique_ptr<CToolBarMgr> m_toolBarMgr;
    std::map<int, std::function<void()>> m_handlers;
};
