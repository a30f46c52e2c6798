#pragma once
// Shows the menu manager's model as a native menu bar: entries carry their icon bitmaps, colour
// popups come from AppHost().colorMenus.

#include <wx/menu.h>

#include <cstdint>
#include <map>

class CMenuMgr;
class CBuiltMenu;

// A colour popup made by the installed colour menus (an empty menu without them).
wxMenu* CreateColorMenu(std::uint32_t firstCommand, int extra);

// GTK menus have no default entry: the item's label is drawn bold, its mnemonic kept. GTK sets
// the label anew when the item's text changes.
void ShowMenuItemAsDefault(wxMenuItem* item);
// The entries of built that are marked default shown so in opened, the menu shown from it (a
// menu's entries get their labels anew as it opens).
void ShowDefaultEntriesBold(const CBuiltMenu* built, wxMenu* opened);

class CMenuBarView
{
public:
    explicit CMenuBarView(const CMenuMgr& manager) : m_manager(manager) {}

    // A new menu bar for the model as it stands; the caller owns it.
    wxMenuBar* CreateMenuBar();
    // The model menu a shown menu was made from (the bar's for the "More »" menu), or null.
    const CBuiltMenu* FindBuilt(const wxMenu* menu) const;
    // The shown menu made from a model menu, or null.
    wxMenu* FindMenu(const CBuiltMenu* built) const;
    // Shows the model's entries in a menu made earlier (a popup refilled before it opens).
    void RefillPopup(wxMenu* menu, const CBuiltMenu& built);

private:
    wxMenu* CreatePopup(const CBuiltMenu& built);
    void AppendEntries(wxMenu* menu, const CBuiltMenu& built);

    const CMenuMgr& m_manager;
    std::map<const wxMenu*, const CBuiltMenu*> m_built;
};
