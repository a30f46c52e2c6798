#pragma once
// The main window: menu bar, the rebar with the toolbars, status bar and the work area with
// the selector pane, the splitter, the screen labels and the workspace.

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/AppSettings.h"
#include "app/ItemToolbar.h"
#include "app/MainLayout.h"
#include "app/WindowPlacement.h"
#include "foundation/CommandIds.h"

class CMenuMgr;
class CMenuBarView;
class CBuiltMenu;
class CToolBarMgr;
class CMarkWindow;
class CSplitter;
class XStatusBar;
class CHousekeeping;
class CMainFrameHosts;
class IClosingHost;
class IAppServicesHost;
struct CAccelKey;
class CIndicators;
class CElementData;
class CMainFrameMessages;
class CX11HotKeys;
class CItemToolBarMgr;
enum class RouteOutcome;
class wxRect;

class CMainFrame;
// The parts of the main window that the folders above the application make; the program's
// assembly answers them. A window made without them has no selector, no contexts pane and only
// the application's own commands.
class IMainFrameParts
{
public:
    virtual ~IMainFrameParts() = default;
    // The selector's window, made as the only child of the selector pane, which keeps it filling
    // the pane.
    virtual wxWindow* MakeSelectorWindow(wxWindow* pane) = 0;
    // The contexts pane, a strip above the status bar while DisplayContextPane is on.
    virtual wxWindow* MakeContextPane(wxWindow* parent) = 0;
    // The commands of the folders above the application, once the window's bars exist.
    virtual void InstallCommands(CMainFrame& frame) = 0;
    // Insert Button's choice among the offered toolbar buttons: the index chosen, or -1.
    virtual int ChooseToolbarButton(wxWindow* parent, const std::vector<int>& offered) = 0;
    // The item of the selector's current line; by default none.
    virtual CElementData* GetSelectorLineItem() { return nullptr; }
};


class CMainFrame : public wxFrame
{
public:
    explicit CMainFrame(IMainFrameParts* parts = nullptr);
    ~CMainFrame() override;

    // Destroying the window without its close still saves and runs the closing routine.
    bool Destroy() override;
    // The Exit command: the program ends, not only hides in the notification area.
    void RequestExit() { m_exitRequested = true; }
    bool IsExitRequested() const { return m_exitRequested; }
    // Posts a command to the window, as a menu choice.
    void PostCommand(int command);

    XStatusBar* GetOurStatusBar() const { return m_statusBar; }
    // The one-second housekeeping timer, started at the end of the start-up.
    void StartHousekeeping();
    void StopHousekeeping();
    CHousekeeping& GetHousekeeping() { return *m_housekeeping; }
    // The clock pane's time and date text, width and tip.
    void UpdateClock();

    // A command of the menus and toolbars runs its handler; a command without one is disabled.
    // The update, when given, sets the enabled (and checked) state instead.
    using CommandUpdater = std::function<void(wxUpdateUIEvent&)>;
    void SetCommandHandler(int command, std::function<void()> handler, CommandUpdater update = {});
    CMenuMgr& GetMenuMgr() { return *m_menuMgr; }
    CToolBarMgr& GetToolBarMgr() { return *m_toolBarMgr; }
    // Shows the menu manager's model anew (after a build or an expansion).
    void ShowMenuBar();
    bool SaveBarSettings();

    // The start's placement: the normal rectangle now (the window is hidden), the show command
    // when ShowPlaced shows the window.
    void PlaceWindow(const CWindowPlacement& placement);
    void ShowPlaced();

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
    CAppSettings& GetLayoutSettings() { return theAppSettings; }
    const CMainLayout& GetLayout() const { return m_layout; }
    CMainLayout& GetLayout() { return m_layout; }

    // The item toolbar above the workspace for the item GetItemToolBarElement names; made anew
    // when that item asks for other parts. True when the workspace moved.
    bool UpdateItemToolBar(bool moveWorkspace);
    CElementData* GetItemToolBarElement() const;
    CItemToolBarMgr* GetItemToolBarMgr() const { return m_itemToolBar.get(); }
    // A command or its update from another window (a pin-up frame) through this window's
    // routing; true when something handled it.
    bool RouteCommandEvent(wxEvent& event);
    // The item of the selector's current line, or null.
    CElementData* GetSelectorLineItem() const { return m_parts ? m_parts->GetSelectorLineItem() : nullptr; }

    // The items of the selector's multi-selection, for the status bar's indicators.
    void SetSelectionSource(std::function<std::vector<CElementData*>()> source);
    std::vector<CElementData*> GetSelection() const { return m_selection ? m_selection() : std::vector<CElementData*>(); }
    // The position, size and state indicators, for the current item and the selection.
    void UpdateIndicators();
    // Whether the program as a whole is active (its windows' activations).
    bool IsProgramActive() const;
    // Restores the window when minimised, shows it when hidden and brings it to the top.
    void BringToFront();
    // The global hot keys of the window: 1 the transporter, 2 bring the program forward.
    CX11HotKeys& GetHotKeys();
    // The program's notification-area icon (RunInSysTray).
    bool AddAppTrayIcon();
    void RemoveAppTrayIcon();
    bool IsAppTrayIconShown() const;
    // The restore button of an item view maximised in the workspace, as the current item asks
    // (also on every idle time).
    void UpdateRestoreButton();
    bool IsRestoreButtonShown() const;

protected:
    // Commands and their updates take the program's routing (context view, focus, current
    // view, this window's handlers, the application).
    bool TryBefore(wxEvent& event) override;

private:
    friend class CMainFrameHosts;
    RouteOutcome RouteThroughChain(wxEvent& event);
    IMainFrameParts* m_parts; // may be null
    void CreateHosts();
    void OnHousekeepingTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Runs the command of an accelerator key when it is enabled; answers whether the key was one.
    bool TranslateAccelerator(const CAccelKey& key);
    void SwitchFocusArea();
    void OnMenuOpen(wxMenuEvent& event);
    void RefreshEMailMenu();
    void RefreshFormReplyMenu();
    // Brings the Template menu in line with the templates.
    void RefreshTemplatesMenu();
    // Completes the "Link to" popup (its entries' commands: InstallLinkToCommands).
    void RefreshLinkToMenu();
    void InstallLinkToCommands();
    // Shows a popup's model again in its native menu, when that menu exists.
    void RefillShownPopup(const CBuiltMenu& built);
    void CreateBars();
    void CreateItemToolBar();
    // Lays the item toolbar out at the workspace's top and takes its height off the workspace.
    void PlaceItemToolBar(wxRect& workspace);
    void CreateWorkArea();
    // Makes or removes the contexts pane as DisplayContextPane says; its show and hide commands.
    void PlaceContextPane();
    void AddContextPaneCommands();
    void PlaceChildren(const CPanePlaces& places);
    void OnSplitterDropped();
    void OnClose(wxCloseEvent& event);
    // The window's state changes keep the saved placement current.
    void BindPlacementEvents();
    void OnIconize(wxIconizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnPlacementChange();
    void PostPlacementCheck();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnMore(wxCommandEvent& event);
    // Opens a popup of the menu bar again, along the menus above it.
    void ReopenMenu(const CBuiltMenu* built);
    // The highlighted menu entry's prompt in the message pane; the idle text between entries.
    void BindMenuPrompts();
    void OnMenuHighlight(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void ShowMenuPrompt(std::uint32_t command);
    // The message pane's text while no entry is highlighted: the current item's label.
    void ShowIdlePrompt();

    std::unique_ptr<CMenuMgr> m_menuMgr;
    std::unique_ptr<CMenuBarView> m_menuView;
    std::unique_ptr<CToolBarMgr> m_toolBarMgr;
    std::unique_ptr<CItemToolBarMgr> m_itemToolBar;
    CItemToolbarShown m_itemToolBarAsked;
    bool m_inItemToolBarUpdate = false;
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, CommandUpdater> m_updaters;

    CMainLayout m_layout{theAppSettings};
    wxWindow* m_workArea = nullptr;
    wxWindow* m_selectorPane = nullptr;
    CSplitter* m_splitter = nullptr;
    wxWindow* m_workspace = nullptr;
    CMarkWindow* m_marks = nullptr;
    wxWindow* m_contextPane = nullptr;
    bool m_inLayout = false;
    bool m_inPlacing = false;

    XStatusBar* m_statusBar = nullptr;
    std::unique_ptr<CMainFrameHosts> m_hosts;
    IClosingHost* m_previousClosingHost = nullptr;
    IAppServicesHost* m_previousServicesHost = nullptr;
    std::unique_ptr<CHousekeeping> m_housekeeping;
    wxTimer m_housekeepingTimer;
    bool m_exitRequested = false;
    int m_clockWidth = 0;
    bool m_routing = false;
    std::unique_ptr<CIndicators> m_indicators;
    std::function<std::vector<CElementData*>()> m_selection;
    std::unique_ptr<CMainFrameMessages> m_messages;
    CWindowPlacement m_placement;
    bool m_seenMaximized = false;
    bool m_placementCheckPosted = false;
    // Shown to be maximised and not at its maximised size yet: the sizes on the way are laid out
    // as passing ones (the selector's widths are those of the maximised window). A desktop
    // without a window manager never maximises it.
    bool m_awaitingMaximize = false;
    // The maximised state, and the size for it (the desktop may tell the state first).
    bool HasMaximizedSize() const;
};
