#include "selector/ui/ColorSet.h"

#include <wx/toplevel.h>

#include "app/AppSettings.h"
#include "document/DocCmd.h"
#include "foundation/ColorPalette.h"
#include "foundation/ColorUtil.h"
#include "selector/ui/Selector.h"

namespace {

// Each row's system colour, in the order of the rows.
constexpr wxSystemColour kRowSystemColours[kColorSlotCount] = {
    wxSYS_COLOUR_BTNFACE,             // Selector Background
    wxSYS_COLOUR_BTNTEXT,             // Selector Text
    wxSYS_COLOUR_HIGHLIGHT,           // Selector Highlight
    wxSYS_COLOUR_HIGHLIGHTTEXT,       // Selector Highlight Text
    wxSYS_COLOUR_WINDOWTEXT,          // Selector Filtered Items
    wxSYS_COLOUR_GRAYTEXT,            // Selector Closed File
    wxSYS_COLOUR_HIGHLIGHT,           // Selector Size Bar
    wxSYS_COLOUR_BTNFACE,             // Selector Size Bar Background
    wxSYS_COLOUR_HIGHLIGHT,           // Search Map Boxes
    wxSYS_COLOUR_BTNFACE,             // Search Map Boxes Not Found
    wxSYS_COLOUR_BTNFACE,             // Folder Empty Background
    wxSYS_COLOUR_BTNTEXT,             // Folder Empty Text
    wxSYS_COLOUR_HIGHLIGHT,           // Folder Active Background
    wxSYS_COLOUR_HIGHLIGHTTEXT,       // Folder Active Text
    wxSYS_COLOUR_WINDOW,              // Calendar Background
    wxSYS_COLOUR_WINDOWTEXT,          // Calendar Monthly Text
    wxSYS_COLOUR_GRAYTEXT,            // Calendar Daily Text
    wxSYS_COLOUR_HIGHLIGHT,           // Calendar Highlight
    wxSYS_COLOUR_HIGHLIGHTTEXT,       // Calendar Highlight Text
    wxSYS_COLOUR_INACTIVECAPTION,     // Calendar Inactive Highlight
    wxSYS_COLOUR_INACTIVECAPTIONTEXT, // Calendar Inactive Highlight Text
    wxSYS_COLOUR_BTNFACE,             // Calendar Button Background
    wxSYS_COLOUR_BTNSHADOW,           // Calendar Button Outline
    wxSYS_COLOUR_HIGHLIGHT,           // Calendar Hot Button
    wxSYS_COLOUR_WINDOW,              // Calendar Tickler Background
    wxSYS_COLOUR_HIGHLIGHTTEXT,       // Calendar Holiday
    wxSYS_COLOUR_WINDOWTEXT,          // Calendar Default Task Color
    wxSYS_COLOUR_GRAYTEXT,            // Calendar Text Disabled
    wxSYS_COLOUR_GRAYTEXT,            // Markup Mode Deleted Text
    wxSYS_COLOUR_HIGHLIGHT,           // Markup Mode Inserted Text
    wxSYS_COLOUR_WINDOWTEXT,          // Hypertext Links
};

void RefreshTree(wxWindow* window)
{
    window->Refresh();
    for (wxWindow* child : window->GetChildren())
        RefreshTree(child);
}

wxColour FromKvColor(KvColor color) { return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

} // namespace

wxSystemColour ColorSetSystemColour(int row)
{
    return row >= 0 && row < kColorSlotCount ? kRowSystemColours[row] : wxSYS_COLOUR_WINDOWTEXT;
}

wxColour PaletteColourOr(int index, const wxColour& fallback)
{
    if (index < 0 || index >= kPaletteColorTableSize)
        return fallback;
    return FromKvColor(GetPaletteColor(index));
}

wxColour ColorSetColour(int row)
{
    const wxColour system = wxSystemSettings::GetColour(ColorSetSystemColour(row));
    if (row < 0 || row >= kColorSlotCount)
        return system;
    return PaletteColourOr(theAppSettings.colorSlots[row], system);
}

COLORREF ColorSetColorRef(int row)
{
    const wxColour colour = ColorSetColour(row);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

bool IsDarkColour(const wxColour& colour)
{
    return GetColorLightness(RGB(colour.Red(), colour.Green(), colour.Blue())) < 120;
}

void ApplyColorSetToWindows()
{
    SetMarkupColorIndexes(theAppSettings.colorSlots[29], theAppSettings.colorSlots[28]);
    if (CSelectorBox* box = GetMainSelectorBox())
        box->Selector().ApplyColours();
    for (wxWindow* window : wxTopLevelWindows)
        RefreshTree(window);
}
