#pragma once
// The main window: menu bar, the rebar with the toolbars, status bar and the work area with
// the selector pane, the splitter, the screen labels and the workspace.

#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>

#include "app/MainLayout.h"

class CMenuMgr;
class CMenuBarView;
class CToolBarMgr;
class CMarkWindow;
class CSplitterBar;

// The selector's window, made as the only child of the selector pane, which keeps it filling
// the pane. The selector's folder registers the maker at start-up.
using SelectorPaneMaker = wxWindow* (*)(wxWindow* pane);
void SetSelectorPaneMaker(SelectorPaneMaker maker);

constexpr int ID_MAIN_SPLITTER = 303;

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

    // The parent of the selector's window; its one child fills it.
    wxWindow* GetSelectorPane() const { return m_selectorPane; }
    // The window in which the item views sit, placed freely by their own frames.
    wxWindow* GetWorkspace() const { return m_workspace; }

    // Recomputes the work area and places every child. Skipped while minimised, while a layout
    // runs and before the start-up has finished.
    void LayoutPanes();
    // Places the children inside the stored area from the current selector size.
    void ApplySelectorSize();
    // The splitter was dropped with the selector `size` pixels long.
    void OnSplitterMoved(int size);
    CSelectorSizeSettings& GetLayoutSettings() { return m_layoutSettings; }
    const CMainLayout& GetLayout() const { return m_layout; }

private:
    void CreateBars();
    void CreateWorkArea();
    void PlaceChildren(const CPanePlaces& places);
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnMore(wxCommandEvent& event);

    std::unique_ptr<CMenuMgr> m_menuMgr;
    std::unique_ptr<CMenuBarView> m_menuView;
    std::unique_ptr<CToolBarMgr> m_toolBarMgr;
    std::map<int, std::function<void()>> m_handlers;

    CSelectorSizeSettings m_layoutSettings;
    CMainLayout m_layout{m_layoutSettings};
    wxWindow* m_workArea = nullptr;
    wxWindow* m_selectorPane = nullptr;
    CSplitterBar* m_splitter = nullptr;
    wxWindow* m_workspace = nullptr;
    CMarkWindow* m_marks = nullptr;
    bool m_inLayout = false;
    bool m_inPlacing = false;
};
