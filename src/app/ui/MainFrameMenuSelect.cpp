// The status bar's message pane while a menu is open: the highlighted entry's prompt, and the
// idle text (the current item's label) for popups, separators and after the menu closed; a popup
// widened by "More" is opened again from the keyboard.
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <vector>

#include "app/CommandPrompts.h"
#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElemData.h"
#include "platform/ui/WxCommandId.h"

void CMainFrame::BindMenuPrompts()
{
    // The frame's own help texts would write the pane behind the program's back.
    SetStatusBarPane(-1);
    Bind(wxEVT_MENU_HIGHLIGHT, &CMainFrame::OnMenuHighlight, this);
    Bind(wxEVT_MENU_CLOSE, &CMainFrame::OnMenuClose, this);
}

void CMainFrame::OnMenuHighlight(wxMenuEvent& event)
{
    const int id = event.GetMenuId();
    wxMenuItem* item = nullptr;
    if (id != wxID_NONE && id != wxID_SEPARATOR) {
        if (wxMenu* menu = event.GetMenu())
            item = menu->FindItem(id);
        if (!item && GetMenuBar())
            item = GetMenuBar()->FindItem(id);
    }
    const std::uint32_t command = item && !item->IsSubMenu() && !item->IsSeparator() ? WxIdToCommand(id) : 0;
    if (command)
        ShowMenuPrompt(command);
    else
        ShowIdlePrompt();
}

void CMainFrame::OnMenuClose(wxMenuEvent& event)
{
    event.Skip();
    // A submenu closes while its menu stays open: the next highlight shows the text then.
    wxMenu* menu = event.GetMenu();
    if (!menu || !menu->GetParent())
        ShowIdlePrompt();
}

void CMainFrame::ShowMenuPrompt(std::uint32_t command)
{
    if (m_statusBar && !IsBeingDeleted())
        m_statusBar->SetPaneText(PANE_MESSAGE, GetCommandPrompt(command));
}

void CMainFrame::ShowIdlePrompt()
{
    if (!m_statusBar || IsBeingDeleted())
        return;
    m_statusBar->SetPaneText(PANE_MESSAGE, std::string());
    if (IsStartupFinished())
        if (CElementData* current = CElementData::CurrentElement)
            current->GetDisplayLabel(true);
}

namespace {

// The positions of the path that the menu manager's arrow keys walk: the menu bar's first, then
// one for each popup on the way (39 is Right, 40 Down).
std::vector<std::size_t> PathPositions(const std::vector<std::uint32_t>& keys)
{
    std::vector<std::size_t> positions;
    std::size_t steps = 0;
    for (std::uint32_t key : keys) {
        const std::uint32_t along = positions.empty() ? 39u : 40u;
        if (key == along) {
            ++steps;
            continue;
        }
        positions.push_back(steps);
        steps = 0;
    }
    return positions;
}

// The toolkit's arrow keys pass over separators and disabled entries.
int SelectableBefore(const wxMenu& menu, std::size_t position)
{
    int count = 0;
    for (std::size_t i = 0; i < position && i < menu.GetMenuItemCount(); ++i) {
        const wxMenuItem* item = menu.FindItemByPosition(i);
        count += !item->IsSeparator() && item->IsEnabled() ? 1 : 0;
    }
    return count;
}

}  // namespace

void CMainFrame::ReopenMenu(const CBuiltMenu* built)
{
    std::vector<std::uint32_t> keys;
    wxMenuBar* bar = GetMenuBar();
    if (!bar || !m_menuMgr->FindMenuPath(keys, &m_menuMgr->GetMenuBar(), built))
        return;
    const std::vector<std::size_t> positions = PathPositions(keys);
    if (positions.empty() || positions.front() >= bar->GetMenuCount())
        return;
    // F10 enters the menu bar at its first menu, as the system's menu key does.
    wxUIActionSimulator input;
    input.Char(WXK_F10);
    for (std::size_t i = 0; i < positions.front(); ++i)
        input.Char(WXK_RIGHT);
    wxMenu* menu = bar->GetMenu(positions.front());
    for (std::size_t level = 1; level < positions.size() && menu; ++level) {
        wxMenuItem* item = positions[level] < menu->GetMenuItemCount() ? menu->FindItemByPosition(positions[level]) : nullptr;
        if (!item || !item->IsSubMenu())
            return;
        // A menu opened along the bar has no entry selected yet; a submenu opened with Right starts
        // at its first entry.
        for (int i = SelectableBefore(*menu, positions[level]) + (level == 1 ? 1 : 0); i > 0; --i)
            input.Char(WXK_DOWN);
        input.Char(WXK_RIGHT);
        menu = item->GetSubMenu();
    }
}
