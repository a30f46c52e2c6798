// Keys the main window translates itself and the popups it completes before they open.
#include <wx/menu.h>

#include "app/Accelerators.h"
#include "app/CommandRouting.h"
#include "app/Housekeeping.h"
#include "app/LinkToMenu.h"
#include "app/AppHost.h"
#include "app/MenuMgr.h"
#include "app/MenuPrep.h"
#include "app/TemplateNames.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "document/FormReplies.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "platform/Types.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"
#include "topics/Undo.h"
#include "views/ItemCommands.h"
#include "views/ui/ElemView.h"

namespace {

bool IsInside(wxWindow* window, wxWindow* area)
{
    for (; window; window = window->GetParent())
        if (window == area)
            return true;
    return false;
}

// wx enables only the first entry of an id in a menu and its submenus: an entry whose command
// already stands in a submenu above it (Insert | Spreadsheet after Database / Grid | Grid in
// Workspace) would keep whatever state it had. Those entries are asked here.
void UpdateRepeatedCommandEntries(wxMenu& menu, wxWindow& frame)
{
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator() || item->IsSubMenu() || menu.FindItem(item->GetId()) == item)
            continue;
        wxUpdateUIEvent update(item->GetId());
        update.SetEventObject(&frame);
        frame.ProcessWindowEvent(update);
        if (update.GetSetEnabled())
            item->Enable(update.GetEnabled());
        if (update.GetSetChecked() && item->IsCheckable())
            item->Check(update.GetChecked());
    }
}

} // namespace

void CMainFrame::OnCharHook(wxKeyEvent& event)
{
    NoteKeyPressed(GetTickCount());
    const int key = WxKeyToVirtualKey(event.GetKeyCode());
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown(), alt = event.AltDown();
    if (const int command = CommandOfMainWindowKey(key, ctrl, shift, alt)) {
        wxCommandEvent send(wxEVT_MENU, CommandToWxId(static_cast<std::uint32_t>(command)));
        send.SetEventObject(this);
        ProcessWindowEvent(send);
        return;
    }
    if (IsFocusSwitchKey(key, ctrl, shift, alt)) {
        SwitchFocusArea();
        return;
    }
    if (TranslateAccelerator(CAccelKey{key, ctrl, shift, alt}))
        return;
    event.Skip();
}

bool CMainFrame::TranslateAccelerator(const CAccelKey& key)
{
    const std::uint32_t command = GetMainAccelerators().Find(key);
    if (command == 0)
        return false;
    SetContextElement(nullptr);
    const int id = CommandToWxId(command);
    if (id < 0)
        return false;
    // As a menu entry, a disabled command does nothing; the key is used up all the same.
    wxUpdateUIEvent update(id);
    update.SetEventObject(this);
    ProcessWindowEvent(update);
    if (update.GetSetEnabled() && !update.GetEnabled())
        return true;
    wxCommandEvent send(wxEVT_MENU, id);
    send.SetEventObject(this);
    ProcessWindowEvent(send);
    return true;
}

void CMainFrame::SwitchFocusArea()
{
    CElementData* current = CElementData::CurrentElement;
    if (IsInside(wxWindow::FindFocus(), m_workspace)) {
        if (current)
            current->ExitEditMode();
        wxWindow* selector = m_selectorPane->GetChildren().empty() ? m_selectorPane
                                                                    : m_selectorPane->GetChildren().front();
        selector->SetFocus();
        return;
    }
    if (current)
        current->EnterEditMode();
    if (!IsInside(wxWindow::FindFocus(), m_workspace))
        m_workspace->SetFocus();
}

void CMainFrame::RefillShownPopup(const CBuiltMenu& built)
{
    if (wxMenu* shown = m_menuView->FindMenu(&built))
        m_menuView->RefillPopup(shown, built);
}

void CMainFrame::RefreshTemplatesMenu()
{
    // Refilled before it opens: GTK sizes a popup before the open event.
    CBuiltMenu* templates = m_menuMgr ? m_menuMgr->GetTemplateMenu() : nullptr;
    if (templates && RebuildTemplatesMenu(*templates))
        RefillShownPopup(*templates);
}

void CMainFrame::RefreshEMailMenu()
{
    // As the Template menu: brought up to date before GTK sizes it.
    CBuiltMenu* email = m_menuMgr ? m_menuMgr->GetEMailMenu() : nullptr;
    if (email && AppHost().emailMenu.Get().UpdateEMailMenu(*email))
        RefillShownPopup(*email);
}

void CMainFrame::RefreshFormReplyMenu()
{
    // The listed notes in outline order; the commands' own states grey them without an e-mail.
    CBuiltMenu* replies = m_menuMgr ? m_menuMgr->GetFormReplyMenu() : nullptr;
    if (!replies)
        return;
    std::vector<CMenuEntry> entries;
    for (const CFormReplyEntry& reply : BuildFormReplyEntries(true)) {
        CMenuEntry entry;
        entry.text = reply.text;
        entry.command = uint32_t(reply.command);
        entry.enabled = reply.enabled;
        entries.push_back(entry);
    }
    if (entries == replies->entries)
        return;
    replies->entries = std::move(entries);
    RefillShownPopup(*replies);
}

void CMainFrame::RefreshLinkToMenu()
{
    // As the Template menu: completed when a menu above it opens, before GTK sizes it.
    CBuiltMenu* linkTo = m_menuMgr ? m_menuMgr->GetLinkToMenu() : nullptr;
    if (!linkTo)
        return;
    CElementView* target = GetCommandTargetView();
    const bool canLink = target ? target->CanCreateLink() : CanCreateLinkHere();
    if (RebuildLinkToMenu(*linkTo, CElementData::CurrentElement, CElementModel::GetRootFile(), canLink))
        RefillShownPopup(*linkTo);
}

void CMainFrame::InstallLinkToCommands()
{
    for (int command = ID_LINK_TO_FIRST; command <= ID_LINK_TO_LAST; ++command)
        SetCommandHandler(command, [this, command] {
            LinkToListedItem(LinkIdOfLinkToEntry(m_menuMgr ? m_menuMgr->GetLinkToMenu() : nullptr, command));
        });
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (!menu)
        return;
    // A menu of the bar clears the item whose context menu was opened last.
    wxMenu* top = menu;
    while (top->GetParent())
        top = top->GetParent();
    if (top->GetMenuBar())
        SetContextElement(nullptr);
    RefreshTemplatesMenu();
    RefreshLinkToMenu();
    RefreshEMailMenu();
    RefreshFormReplyMenu();
    UpdateRepeatedCommandEntries(*menu, *this);
    wxWindow* focus = wxWindow::FindFocus();
    // The selector fills the texts of its own list; an item in the workspace fills its own.
    if (IsInside(focus, m_selectorPane))
        return;
    if (IsInside(focus, m_workspace)) {
        if (CElementData* current = CElementData::CurrentElement)
            current->UpdateUndoRedoMenu();
        return;
    }
    if (wxMenuItem* undo = menu->FindItem(CommandToWxId(ID_EDIT_UNDO)))
        undo->SetItemLabel(CodePageToWx(SelectorUndoMenuText(false, GetUndoStepName())));
    if (wxMenuItem* redo = menu->FindItem(CommandToWxId(ID_EDIT_REDO)))
        redo->SetItemLabel(CodePageToWx(SelectorUndoMenuText(true, GetRedoStepName())));
}
