// The items' right-click menus shown as native popups of the main window: the program's menu
// model turned into a wxMenu, the choice answered without running it.

#include <wx/app.h>
#include <wx/menu.h>

#include "app/Accelerators.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/KvIcons.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "elements/CustomContextMenu.h"
#include "foundation/AppUtil.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

// Looks the window up on each call, so no pointer outlives the window. Null when there is no
// application object, no top window, one already being destroyed or one of another type, so each
// caller has to test the result.
CMainFrame* MainFrame()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? dynamic_cast<CMainFrame*>(top) : nullptr;
}

// Calls itself for nested popups. The caller owns the returned menu; a submenu belongs to its
// parent once AppendSubMenu has taken it.
wxMenu* ToWxMenu(const CKorvaneMenu& model)
{
    auto* menu = new wxMenu;
    for (const CKorvaneMenu::CEntry& entry : model.Entries()) {
        switch (entry.type) {
        case CKorvaneMenu::CEntry::Separator: menu->AppendSeparator(); break;
        case CKorvaneMenu::CEntry::Popup:
            // An entry without a submenu is left out of the native menu.
            if (entry.popup)
                menu->AppendSubMenu(ToWxMenu(*entry.popup), CodePageToWx(entry.text));
            break;
        case CKorvaneMenu::CEntry::ColorPopup:
            menu->AppendSubMenu(CreateColorMenu(uint32_t(entry.command), entry.colorExtra), CodePageToWx(entry.text));
            break;
        case CKorvaneMenu::CEntry::Command: {
            auto* item = new wxMenuItem(menu, CommandToWxId(uint32_t(entry.command)), CodePageToWx(ToolkitMenuText(entry.text)),
                                        wxEmptyString, entry.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
            // The bitmap goes in before Append and the check mark after it, because
            // wxMenuItem::Check works only on an item already in a menu.
            if (entry.image)
                if (const wxBitmap bitmap = MenuIconBitmap(entry.image); bitmap.IsOk())
                    item->SetBitmap(bitmap);
            menu->Append(item);
            if (entry.checkable && entry.checked)
                item->Check(true);
            break;
        }
        }
    }
    return menu;
}

class CWxContextMenuHost : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu& model, POINT screen) override
    {
        CMainFrame* frame = MainFrame();
        if (!frame) {
            ASSERT_FAILED();
            return 0;
        }
        // A popup belongs to no menu bar, so it is freed here, submenus included.
        std::unique_ptr<wxMenu> menu(ToWxMenu(model));
        const int id =
            frame->GetPopupMenuSelectionFromUser(*menu, frame->ScreenToClient(wxPoint(screen.x, screen.y)));
        // Undoes the CommandToWxId mapping made in ToWxMenu. A menu closed without a choice gives
        // 0.
        return id == wxID_NONE ? 0 : int(WxIdToCommand(id));
    }
    bool IsContextCommandShown(int settingsType, int command) override
    {
        return theCustomContextMenu.IsCommandShown(unsigned(settingsType), unsigned(command));
    }
    std::string GetMainMenuText(int command) override
    {
        CMainFrame* frame = MainFrame();
        // A missing frame, menu bar or item each ends in an empty string.
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        wxMenuItem* item = bar ? bar->FindItem(CommandToWxId(uint32_t(command))) : nullptr;
        return item ? WxToCodePage(item->GetItemLabel()) : std::string();
    }
};

} // namespace

void InstallContextMenuUi()
{
    // Static, so that the installed pointer stays valid after this function returns.
    static CWxContextMenuHost host;
    ElementsHost().contextMenu.Install(&host);
}
