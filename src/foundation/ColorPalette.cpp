/*
 * Keeps the sixteen changeable palette colours in one table of atomics, which the getter, the
 * setter and the reset reach through a single accessor. The descriptions lie in a plain array
 * without locking, so they must stay on one thread. The hit test and the cell text work from their
 * arguments alone.
 */
#include "foundation/ColorPalette.h"

#include <algorithm>
#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"

// User-interface thread only: the colour options and the settings.
std::array<std::string, 17> PaletteColorDescriptions;

namespace {

// Workers read colours while drawing text off screen; a colour changes as a whole.
std::array<std::atomic<KvColor>, kPaletteColorTableSize>& Table()
{
    static std::array<std::atomic<KvColor>, kPaletteColorTableSize> table;
    // Initialising a local static runs once and makes other threads wait, so no caller gets the
    // table before the standard colours are in it.
    static const bool filled = [] {
        for (int i = 0; i < kPaletteColorTableSize; ++i)
            table[i].store(GetStandardColor(i));
        return true;
    }();
    (void)filled;
    return table;
}

bool ValidIndex(int index)
{
    return index >= 0 && index < kPaletteColorTableSize;
}

} // namespace

KvColor GetPaletteColor(int index)
{
    ASSERT(ValidIndex(index));
    return Table()[ValidIndex(index) ? index : 0].load();
}

void SetPaletteColor(int index, KvColor color)
{
    ASSERT(ValidIndex(index));
    if (ValidIndex(index))
        Table()[index].store(color);
}

void ResetPaletteColors()
{
    // Each entry is stored on its own, so a worker reading meanwhile may meet a mixture of old and
    // standard colours.
    for (int i = 0; i < kPaletteColorTableSize; ++i)
        Table()[i].store(GetStandardColor(i));
}

void ExchangePaletteDescriptions(CSettingsIniFile& file)
{
    for (std::size_t i = 0; i < PaletteColorDescriptions.size(); ++i) {
        const std::string key = "PaletteColorDescription" + std::to_string(i);
        file.ExchangeString(key.c_str(), PaletteColorDescriptions[i], "");
    }
}

int PaletteHitTest(int width, int height, bool showDefault, bool showAny, int x, int y)
{
    const int columns = showDefault ? 9 : 8;
    // At least 1, since it divides x below. With width 180 and the default column shown, w is 20
    // and x = 165 gives column 8, the extra one.
    const int w = std::max(1, width / columns);
    const bool lower = y > height / 2;
    const int column = x / w;
    if (column < 8 && column >= 0)
        return column + (lower ? 8 : 0);
    return showAny && lower ? kPaletteAnyCell : kPaletteDefaultCell;
}

std::string PaletteCellText(const std::string& full, int columnWidth, int textWidth)
{
    if (columnWidth < textWidth + 2 && !full.empty())
        return full.substr(0, 1);
    return full;
}
