#pragma once
// The smart-folders pane: one tab per smart folder in the rebar's 'fldr' band. A click shows a
// folder, a drag reorders the folders, Space adds or removes the current item, the keys and the
// right-click menu create, clear, delete and edit folders.

#include "selector/ui/BasePane.h"

#include <string>
#include <vector>

#include "app/ui/ToolBarMgr.h"
#include "selector/FolderTabs.h"

#include <memory>

#include <wx/cursor.h>

#include "elements/ContextMenu.h"

class CFolderData;
class wxMenu;

// What the pane keeps while its band is hidden and its window gone: the current tab, by its
// folder's name (the folders may change meanwhile) and its index.
struct CFolderPaneState
{
    int current = -1;
    std::string currentName;
};

class CFolderPane : public CBasePane, public IFolderBandPane
{
public:
    // state: kept by the band's factory across the pane's windows; none: the pane's own.
    CFolderPane(CToolBarMgr* manager, wxWindow* parent, wxWindowID id,
                std::shared_ptr<CFolderPaneState> state = nullptr);
    ~CFolderPane() override;

    wxWindow* GetPaneWindow() override { return this; }
    int GetIdealWidth() override;
    int GetBandHeight() override;
    void OnBandCreated() override { RecountAndRefresh(); }

    // With recount, every folder's hand-made members are counted anew; then the pane repaints
    // and its band is sized again.
    void RefreshFolders(bool recount);
    void RecountAndRefresh() { RefreshFolders(true); }
    void SetCurrentFolder(int index);
    int GetCurrentFolder() const { return m_current; }
    bool IsFolderEmpty(int index);
    bool ShowFolderAsked(int index);
    void ToggleItems(int index, int add);
    bool ClearFolderAsked(int index);
    bool DeleteFolderAsked(int index);
    void ShowFolderMenu(const wxPoint& screenPoint);
    // The right-click menu's own entries, each command marked new with the "NEW" badge while
    // MarkNewFeatures is on.
    CKorvaneMenu BuildFolderMenu();

    // The pane's commands (815, 806, 811, 813, 808, 809, 61508, 61557, 61693, 936).
    void RunCommand(int command);
    bool IsCommandEnabled(int command);

    int GetMemberCount(int index) const;
    const CFolderTabLayout& GetLayout() const { return m_layout; }
    const std::vector<int>& GetRightEdges() const { return m_rightEdges; }
    const CFolderTabDrag& GetDrag() const { return m_drag; }

private:
    struct CTabState
    {
        std::string name;
        bool highlighted = false;
        bool filled = false;      // members or conditions
        bool conditions = false;
        bool shown = false;
    };
    std::vector<CTabState> TabStates() const;
    std::vector<CFolderTabInput> TabInputs(wxDC& dc, const std::vector<CTabState>& states) const;
    wxFont PaneFont() const;
    int BaseUnitHeight() const;
    std::string FolderName(int index) const;
    CFolderData* FolderAt(int index) const;
    void CountFolder(int index);
    void CountAll();
    void AfterFolderChange(int index, bool recount);
    void ActivateAgainWhenShown(int index);
    void NewFolder();
    void GoNext();
    void UpdateFolders();
    void AddFiltered();
    void MakeCurrent(int index);
    void EndDrag();
    void UpdateDropPosition(const wxPoint& point);
    void Beep();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateMenuCommand(wxUpdateUIEvent& event);
    void RunContextMenu(const wxPoint& point) override;

    CToolBarMgr* m_manager;
    std::shared_ptr<CFolderPaneState> m_state;
    std::vector<int> m_rightEdges;
    CFolderTabLayout m_layout;      // of the latest paint: the tab regions
    std::vector<int> m_counts;
    int& m_current;
    CFolderTabDrag m_drag;
    const void* m_lastCurrentItem = nullptr;
    const void* m_lastShownFolder = nullptr;
    const void* m_lastRoot = nullptr;
};

// The pane of the main window while its band is shown, else null.
CFolderPane* GetFolderPane();
// The toolbar manager's factory of the pane: each pane it makes takes up the state of the one
// before.
FolderPaneFactory MakeFolderPaneFactory();
// The program's drag cursor: the cursor theme's "dnd-move", else its "grabbing", else a hand.
const wxCursor& FolderDragCursor();
// A wx menu of the model, with the entries' pictures.
wxMenu* FolderMenuToWx(const CKorvaneMenu& model);
