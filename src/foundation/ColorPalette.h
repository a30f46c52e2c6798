// The program's sixteen palette colours, their descriptions and the cell arithmetic of the
// colour palette control.
#pragma once

#include <array>
#include <string>

#include "foundation/ColorUtil.h"

class CSettingsIniFile;

constexpr int kPaletteColorTableSize = 16;
constexpr int kPaletteDefaultCell = 16;
constexpr int kPaletteAnyCell = 17;

// Index 0..15; other indexes assert and answer the colour of index 0 (the set is refused).
KvColor GetPaletteColor(int index);
void SetPaletteColor(int index, KvColor color);
// Puts the sixteen standard colours back.
void ResetPaletteColors();

// Entries 0-15 describe the palette colours, 16 the default cell.
extern std::array<std::string, 17> PaletteColorDescriptions;

// Keys "PaletteColorDescription0".."PaletteColorDescription16" in the current section.
void ExchangePaletteDescriptions(CSettingsIniFile& file);

// The cell (0..17) under a client point of a palette of the given client size.
int PaletteHitTest(int width, int height, bool showDefault, bool showAny, int x, int y);
// The text of the default or "Any" cell: full, or its first letter when the column is
// narrower than the text's width plus 2.
std::string PaletteCellText(const std::string& full, int columnWidth, int textWidth);
