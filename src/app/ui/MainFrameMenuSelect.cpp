// The status bar's message pane while a menu is open: the highlighted entry's prompt, and the
// idle text (the current item's label) for popups, separators and after the menu closed; a popup
// widened by "More" is opened again.
#include <wx/menu.h>

#include <dlfcn.h>

#include <vector>

#include "app/CommandPrompts.h"
#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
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

// GTK opens a menu item's submenu when the item is activated as by its mnemonic: the menu shell
// takes the grab, selects the item and pops the submenu up, without key events passing through
// the accessibility layer's focus tracking. The toolkit is loaded by wx, so the function is looked
// up rather than linked.
bool OpenMenuOwner(GtkWidget* owner)
{
#ifdef __WXGTK__
    using MnemonicActivate = int (*)(void*, int);
    static auto activate = reinterpret_cast<MnemonicActivate>(dlsym(RTLD_DEFAULT, "gtk_widget_mnemonic_activate"));
    if (!activate || !owner)
        return false;
    activate(static_cast<void*>(owner), 0);
    return true;
#else
    (void)owner;
    return false;
#endif
}

}  // namespace

void CMainFrame::ReopenMenu(const CBuiltMenu* built)
{
    wxMenuBar* bar = GetMenuBar();
    wxMenu* menu = m_menuView->FindMenu(built);
    if (!bar || !menu || IsBeingDeleted())
        return;
    // The path from the menu bar's popup down to the widened one.
    std::vector<wxMenu*> path;
    for (wxMenu* level = menu; level; level = level->GetParent())
        path.insert(path.begin(), level);
    if (path.front()->GetMenuBar() != bar)
        return;
    for (wxMenu* level : path)
        if (!OpenMenuOwner(level->m_owner))
            return;
}
