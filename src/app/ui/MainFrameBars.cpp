// The main window's menu bar and toolbars, and the commands they send.
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <dlfcn.h>

#include <set>

#include "app/BarSettings.h"
#include "app/MenuMgr.h"
#include "app/RevertFile.h"
#include "app/ToolbarButtons.h"
#include "app/ui/ItemToolBarMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/ToolBarMgr.h"
#include "elements/ElemData.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "platform/ui/WxFirstAllocation.h"
#include "views/ItemCommands.h"

namespace {

// The commands of the menu table, the toolbar buttons and the colour menus.
bool IsBarCommand(int id)
{
    static const std::set<int> commands = [] {
        std::set<int> all{static_cast<int>(ID_MORE_MENU_ITEMS)};
        CMenusInfo table(false);
        for (int i = 0; i < table.GetCount(); ++i)
            if (table.GetRows()[i].command)
                all.insert(static_cast<int>(table.GetRows()[i].command));
        for (int i = 0; i < kToolbarButtonCount; ++i)
            if (GetToolbarButton(i).command)
                all.insert(static_cast<int>(GetToolbarButton(i).command));
        for (int first : {ID_CAPTION_COLOR_FIRST, ID_COLOR_FIRST, ID_ANY_COLOR_FIRST, ID_TEXT_BACKGROUND_FIRST})
            for (int id = first; id <= first + kColorRangeLength; ++id)
                all.insert(id);
        all.insert(ID_CUSTOMIZE_TOOLBAR);
        return all;
    }();
    return commands.count(id) != 0;
}

// GTK hides the pictures of menu entries unless its setting asks for them; the toolkit is
// already loaded by wx, so its functions are looked up rather than linked.
void ShowMenuImages()
{
    using SettingsFunc = void* (*)();
    using SetFunc = void (*)(void*, const char*, ...);
    auto settings = reinterpret_cast<SettingsFunc>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto set = reinterpret_cast<SetFunc>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (settings && set && settings())
        set(settings(), "gtk-menu-images", 1, static_cast<void*>(nullptr));
}

// The menus show their shortcut texts, but GTK would run a shortcut whenever the focused window
// lets the key pass, also keys that are no accelerators here (Del, Enter): the main window
// translates its accelerators itself, so the menus' key groups are taken off the window.
void DetachMenuAccelerators(wxFrame& frame, wxMenu* menu)
{
#ifdef __WXGTK__
    struct CList { void* data; CList* next; };
    using GroupsOf = CList* (*)(void*);
    using RemoveGroup = void (*)(void*, void*);
    static auto groupsOf = reinterpret_cast<GroupsOf>(dlsym(RTLD_DEFAULT, "gtk_accel_groups_from_object"));
    static auto removeGroup = reinterpret_cast<RemoveGroup>(dlsym(RTLD_DEFAULT, "gtk_window_remove_accel_group"));
    if (!groupsOf || !removeGroup || !menu || !frame.m_widget)
        return;
    void* window = static_cast<void*>(frame.m_widget);
    for (CList* node = groupsOf(window); node; node = node->next)
        if (node->data == static_cast<void*>(menu->m_accel)) {
            removeGroup(window, node->data);
            break;
        }
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->IsSubMenu())
            DetachMenuAccelerators(frame, item->GetSubMenu());
#else
    (void)frame;
    (void)menu;
#endif
}

}  // namespace

void CMainFrame::CreateBars()
{
    LoadBarSettingsFile();
    ShowMenuImages();
    SetSizer(new wxBoxSizer(wxVERTICAL));
    CreateWorkArea();

    m_menuMgr = std::make_unique<CMenuMgr>();
    m_menuView = std::make_unique<CMenuBarView>(*m_menuMgr);
    m_menuMgr->Initialize();
    ShowMenuBar();
    GiveFirstAllocation(*this);

    InsertButtonChooser chooser;
    if (m_parts)
        chooser = [parts = m_parts](wxWindow* parent, const std::vector<int>& offered) {
            return parts->ChooseToolbarButton(parent, offered);
        };
    m_toolBarMgr = std::make_unique<CToolBarMgr>(this, theBarSettings, std::move(chooser));
    m_toolBarMgr->SetChangedHandler([this] { SaveBarSettings(); });
    m_toolBarMgr->LayoutRebar();
    CreateItemToolBar();

    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    SetCommandHandler(static_cast<int>(ID_MORE_MENU_ITEMS), nullptr);  // OnMore needs the event
    SetCommandHandler(ID_APP_EXIT, [this] {
        RequestExit();
        Close();
    });
    SetCommandHandler(ID_FILE_REVERT, [] { RevertFile(CElementData::CurrentElement); });
    InstallLinkToCommands();
    if (m_parts)
        m_parts->InstallCommands(*this);
}

void CMainFrame::ShowMenuBar()
{
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(m_menuView->CreateMenuBar());
    delete old;
    for (std::size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i)
        DetachMenuAccelerators(*this, GetMenuBar()->GetMenu(i));
}

bool CMainFrame::SaveBarSettings()
{
    if (m_menuMgr && m_menuMgr->IsBuilt())
        m_menuMgr->GetTable().SaveVisibility(theBarSettings);
    return SaveBarSettingsFile();
}

void CMainFrame::SetCommandHandler(int command, std::function<void()> handler, CommandUpdater update)
{
    m_handlers[command] = std::move(handler);
    if (update)
        m_updaters[command] = std::move(update);
    else
        m_updaters.erase(command);
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
    const std::uint32_t command = WxIdToCommand(event.GetId());
    if (command == ID_MORE_MENU_ITEMS) {
        OnMore(event);
        return;
    }
    // A command chosen from an item's right-click menu stands for that item only while it runs,
    // also when the window has no handler for it.
    auto found = m_handlers.find(static_cast<int>(command));
    if (found != m_handlers.end() && found->second)
        found->second();
    else
        event.Skip();
    ContextMenuItem = nullptr;
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int command = static_cast<int>(WxIdToCommand(event.GetId()));
    if (command == ID_FILE_REVERT) {
        const CRevertFileState state = GetRevertFileState(CElementData::CurrentElement, false);
        event.Enable(state.enabled);
        // Without an item the entry keeps its table text (wx refuses an empty label).
        if (!state.text.empty())
            event.SetText(CodePageToWx(state.text));
        return;
    }
    if (auto updater = m_updaters.find(command); updater != m_updaters.end()) {
        updater->second(event);
        return;
    }
    if (!IsBarCommand(command)) {
        event.Skip();
        return;
    }
    event.Enable(m_handlers.count(command) != 0);
}

void CMainFrame::OnMore(wxCommandEvent& event)
{
    const CBuiltMenu* built = m_menuView->FindBuilt(dynamic_cast<wxMenu*>(event.GetEventObject()));
    if (!built || !m_menuMgr->ShowMore(built))
        return;
    // The menu that held "More" is still closing: show the new bar afterwards, then open the
    // widened menu again.
    CallAfter([this, built] {
        ShowMenuBar();
        ReopenMenu(built);
    });
}
