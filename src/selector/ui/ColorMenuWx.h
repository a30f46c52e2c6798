#pragma once
// The colour menu shown as a native menu: a swatch bitmap and the entry's letter as mnemonic.

#include <cstdint>

class wxMenu;
class wxBitmap;

wxMenu* CreateColorMenuWx(std::uint32_t firstCommand, int extra);
wxBitmap ColorSwatchBitmap(int paletteIndex, int size = 16);
