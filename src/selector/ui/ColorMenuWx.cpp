/*
 * Builds a native wxMenu from the entries of a CColorMenu model and draws the 16-pixel pictures
 * beside them. CreateColorMenuWx is the driver: for each entry it converts the command to a wx id,
 * makes the label and takes either the rainbow bars or the swatch of the entry's palette index.
 * The menu is allocated here and passes to the caller.
 */
#include "selector/ui/ColorMenuWx.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "foundation/ColorPalette.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "selector/ColorMenu.h"

namespace {

// The lowest byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue.
wxColour ToWx(KvColor color) { return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Several bright colours, drawn as rainbow bars: the picture of "Any Color" and "Image".
wxBitmap ColorBarsBitmap(int size)
{
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const int indices[] = {9, 11, 10, 14, 12, 13};
    // Integer division: at size 16 a bar is 2 pixels wide, so the six cover x 1 to 12 and the rest
    // stays white.
    const int bar = size / 6;
    for (int i = 0; i < 6; ++i) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ToWx(GetStandardColor(indices[i]))));
        dc.DrawRectangle(1 + i * bar, 2, bar, size - 4);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

wxBitmap ColorSwatchBitmap(int paletteIndex, int size)
{
    wxBitmap bitmap(size, size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxGREY_PEN);
    if (paletteIndex >= 0 && paletteIndex < 16) {
        dc.SetBrush(wxBrush(ToWx(GetPaletteColor(paletteIndex))));
    } else {
        // "Default": an empty swatch crossed out.
        dc.SetBrush(*wxWHITE_BRUSH);
    }
    dc.DrawRectangle(1, 1, size - 2, size - 2);
    if (paletteIndex == kColorMenuDefaultIndex)
        dc.DrawLine(2, size - 3, size - 3, 2);
    // The bitmap must leave the DC before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxMenu* CreateColorMenuWx(std::uint32_t firstCommand, int extra)
{
    CColorMenu model(firstCommand, extra);
    auto* menu = new wxMenu;
    for (const CColorMenuEntry& entry : model.GetEntries()) {
        const bool isExtra = entry.command == ID_ANY_COLOR || entry.command == ID_IMAGE_BACKGROUND;
        std::string label = isExtra ? entry.text : std::string("&") + entry.letter + "  " + entry.text;
        auto* item = new wxMenuItem(menu, CommandToWxId(entry.command), CodePageToWx(label));
        item->SetBitmap(isExtra ? ColorBarsBitmap(16) : ColorSwatchBitmap(entry.index));
        menu->Append(item);
    }
    return menu;
}
