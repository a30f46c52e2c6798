/*
 * Turns the menu manager's model into native wxMenu objects and remembers which model menu each
 * came from. CreateMenuBar starts the map afresh and builds each popup through CreatePopup and
 * AppendEntries, which call each other for nested popups. FindBuilt and FindMenu then look the
 * pairs up in either direction, and RefillPopup rebuilds the contents of one menu in place. The
 * map holds plain pointers to the model, so the model must outlive its use here.
 */
#include "app/ui/MenuBarView.h"

#include <wx/bitmap.h>

#include <gtk/gtk.h>

#include "app/Accelerators.h"
#include "app/AppHost.h"
#include "app/MenuMgr.h"
#include "app/ui/KvIcons.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

void ShowMenuItemAsDefault(wxMenuItem* item)
{
    GtkWidget* widget = item->GetMenuItem();
    GtkWidget* label = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    // An item that has no widget yet, or whose child is not a plain label, is left as it is.
    if (!label || !GTK_IS_LABEL(label))
        return;
    // Only the part before the tab belongs in the label; the accelerator text after it is cut off.
    const std::string plain = item->GetItemLabel().BeforeFirst('\t').utf8_string();
    // The mnemonic form with "_" for "&", its text escaped for markup.
    std::string mnemonic;
    // "Save && &Exit_1" becomes "Save &amp; _Exit__1": a doubled "&" is a literal one, a single
    // one marks the mnemonic, and a literal "_" is doubled so that GTK does not take it for a
    // mnemonic. Reading c[1] at the last character meets the terminating zero.
    for (const char* c = plain.c_str(); *c; ++c) {
        if (*c == '&' && c[1] == '&') {
            mnemonic += "&amp;";
            ++c;
        } else if (*c == '&') {
            mnemonic += '_';
        } else if (*c == '_') {
            mnemonic += "__";
        } else if (*c == '<') {
            mnemonic += "&lt;";
        } else if (*c == '>') {
            mnemonic += "&gt;";
        } else {
            mnemonic += *c;
        }
    }
    gtk_label_set_markup_with_mnemonic(GTK_LABEL(label), ("<b>" + mnemonic + "</b>").c_str());
}

void ShowDefaultEntriesBold(const CBuiltMenu* built, wxMenu* opened)
{
    if (!built || !opened)
        return;
    // Items are matched by command id among the direct items of opened; submenus are not searched.
    for (const CMenuEntry& entry : built->entries)
        if (entry.isDefault)
            for (wxMenuItem* item : opened->GetMenuItems())
                if (item->GetId() == CommandToWxId(int(entry.command)))
                    ShowMenuItemAsDefault(item);
}

wxMenu* CreateColorMenu(std::uint32_t firstCommand, int extra)
{
    wxMenu* menu = AppHost().colorMenus.Get().CreateColorMenu(firstCommand, extra);
    // Callers can attach the result without a null check.
    return menu ? menu : new wxMenu;
}

wxMenu* CMenuBarView::CreatePopup(const CBuiltMenu& built)
{
    auto* menu = new wxMenu;
    AppendEntries(menu, built);
    return menu;
}

void CMenuBarView::AppendEntries(wxMenu* menu, const CBuiltMenu& built)
{
    // The address is stored, not a copy, so a later change to the model object is seen through
    // FindBuilt.
    m_built[menu] = &built;
    for (const CMenuEntry& entry : built.entries) {
        wxMenuItem* item = nullptr;
        switch (entry.type) {
        case CMenuEntry::Separator:
            menu->AppendSeparator();
            // A separator has no item to decorate, and item is still null here, so the steps after
            // the switch must be skipped.
            continue;
        case CMenuEntry::Command:
            item = new wxMenuItem(menu, CommandToWxId(entry.command), CodePageToWx(ToolkitMenuText(entry.text)));
            break;
        case CMenuEntry::Popup:
            item = new wxMenuItem(menu, wxID_ANY, CodePageToWx(entry.text), wxString(), wxITEM_NORMAL,
                                  entry.popup ? CreatePopup(*entry.popup) : new wxMenu);
            break;
        case CMenuEntry::ColorPopup: {
            const std::uint32_t first = ColorMenuFirstCommand(entry.colorKind);
            // Colour menus are not entered in m_built, so FindBuilt returns null for them.
            wxMenu* colors = CreateColorMenu(first, entry.colorKind == MENU_COLOR_A ? 1 : 0);
            item = new wxMenuItem(menu, wxID_ANY, CodePageToWx(entry.text), wxString(), wxITEM_NORMAL, colors);
            break;
        }
        }
        if (entry.icon)
            item->SetBitmap(MenuIconBitmap(entry.icon));
        else if (wxBitmap picture; entry.itemIcon && AppHost().menuItemIcons.Get().GetItemIcon(entry.itemIcon, picture))
            item->SetBitmap(picture);
        // The order matters on GTK: the bitmap has to be set before the item is appended, while
        // the label that is drawn bold exists only once Append has made the widget.
        menu->Append(item);
        if (!entry.enabled)
            item->Enable(false);
        if (entry.isDefault)
            ShowMenuItemAsDefault(item);
    }
}

// The wxMenu object itself stays, so whoever holds a pointer to it, such as the menu bar, need not
// be told.
void CMenuBarView::RefillPopup(wxMenu* menu, const CBuiltMenu& built)
{
    while (menu->GetMenuItemCount() > 0) {
        wxMenuItem* item = menu->FindItemByPosition(0);
        if (wxMenu* sub = item->GetSubMenu())
            m_built.erase(sub);
        menu->Destroy(item);
    }
    AppendEntries(menu, built);
}

wxMenuBar* CMenuBarView::CreateMenuBar()
{
    m_built.clear();
    auto* bar = new wxMenuBar;
    for (const CMenuEntry& entry : m_manager.GetMenuBar().entries) {
        if (entry.type == CMenuEntry::Popup && entry.popup) {
            bar->Append(CreatePopup(*entry.popup), CodePageToWx(entry.text));
        } else if (entry.command == ID_MORE_MENU_ITEMS) {
            // A native menu bar holds only menus: "More »" opens a menu whose one entry shows the rest.
            auto* more = new wxMenu;
            // The extra menu stands for the whole bar model, so FindMenu given the bar's model
            // returns this menu.
            m_built[more] = &m_manager.GetMenuBar();
            more->Append(CommandToWxId(ID_MORE_MENU_ITEMS), "More");
            bar->Append(more, CodePageToWx(entry.text));
        }
    }
    return bar;
}

wxMenu* CMenuBarView::FindMenu(const CBuiltMenu* built) const
{
    // The map is keyed by the shown menu, so this direction is a linear search. The keys are const
    // pointers, hence the cast.
    for (const auto& [menu, model] : m_built)
        if (model == built)
            return const_cast<wxMenu*>(menu);
    return nullptr;
}

const CBuiltMenu* CMenuBarView::FindBuilt(const wxMenu* menu) const
{
    auto found = m_built.find(menu);
    return found == m_built.end() ? nullptr : found->second;
}
