/*
 * Hands the selector its wx implementations of colour menus, menu item icons and the font dialog,
 * and registers its option pages. InstallSelectorWindows does this in one call, giving the
 * application and selector hosts plain pointers to the objects defined here.
 */
#include "selector/SelectorInstall.h"

#include <wx/bitmap.h>

#include "app/AppHost.h"
#include "foundation/ui/FontDialog.h"
#include "selector/FolderTabs.h"
#include "selector/SelectorHost.h"
#include "selector/ui/ColorMenuWx.h"
#include "selector/ui/ColorOptionsPage.h"
#include "selector/ui/CustomContextMenuPage.h"
#include "selector/ui/FontOptionsPage.h"
#include "selector/ui/SelectorIcons.h"

namespace {

class CWxColorMenus final : public IColorMenus
{
public:
    wxMenu* CreateColorMenu(std::uint32_t firstCommand, int extra) override { return CreateColorMenuWx(firstCommand, extra); }
};

class CWxMenuItemIcons final : public IMenuItemIcons
{
public:
    bool GetItemIcon(int icon, wxBitmap& picture) override
    {
        // Icon numbers start at 1, so 0 and 123 are refused and picture stays as the caller passed
        // it.
        if (icon < 1 || icon > kSelectorIconCount)
            return false;
        picture = SelectorIconBitmap(icon);
        return picture.IsOk();
    }
};

// The Fonts page's font dialog.
class CWxFontChooser : public ISelectorFontChooser
{
public:
    bool ChooseFont(LOGFONT& font, COLORREF& color, unsigned flags, wxWindow* parent) override
    {
        return ChooseFontDialog(font, color, flags, parent);
    }
};

} // namespace

void InstallSelectorWindows()
{
    // Function statics live until the program ends, so the pointers installed below stay valid
    // after this function returns; plain locals would leave them dangling.
    static CWxColorMenus colorMenus;
    static CWxMenuItemIcons menuItemIcons;
    static CWxFontChooser fontChooser;
    AppHost().colorMenus.Install(&colorMenus);
    AppHost().menuItemIcons.Install(&menuItemIcons);
    RegisterCustomContextMenuPage();
    RegisterFontOptionsPage();
    SelectorHost().fontChooser.Install(&fontChooser);
    RegisterColorOptionsPage();
    InstallFolderPaneConcern();
}
