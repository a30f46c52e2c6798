/*
 * Steps the grid's zoom and keeps the default display settings in the registry as one flags value
 * and one line colour.
 */
#include "grid/GridDisplay.h"

#include <string>

#include "app/AppRegistry.h"

namespace {

const std::string& DisplayKey()
{
    static const std::string key = std::string(kRegSettingsKey) + "Grid Display";
    return key;
}

// These bits are stored in the registry, so changing one would make saved settings read
// differently.
constexpr std::uint32_t kVertical = 1, kHorizontal = 2, kRowHeaders = 4, kColumnHeaders = 8, kAll = 15;

} // namespace

int NextGridZoom(int zoom, int command)
{
    switch (command) {
    // The limit is tested before the step and fractions are dropped: 100 gives 110, then 121, and
    // 299 still goes to 328. Likewise 41 steps out to 37.
    case 1328: return zoom <= 299 ? zoom * 11 / 10 : zoom;
    case 1329: return zoom >= 41 ? zoom * 10 / 11 : zoom;
    case 1330: return 100;
    default: return zoom;
    }
}

CGridDisplayProperties LoadDefaultGridDisplay()
{
    CGridDisplayProperties properties;
    const std::uint32_t flags = ReadRegDword(DisplayKey(), "Flags", kAll);
    properties.verticalLines = flags & kVertical;
    properties.horizontalLines = flags & kHorizontal;
    properties.rowHeaders = flags & kRowHeaders;
    properties.columnHeaders = flags & kColumnHeaders;
    // The built-in colour is the fallback for a missing value; the mask keeps the three colour
    // bytes.
    properties.lineColor = ReadRegDword(DisplayKey(), "LineColor", properties.lineColor) & 0xFFFFFF;
    return properties;
}

void SaveDefaultGridDisplay(const CGridDisplayProperties& properties)
{
    const std::uint32_t flags = (properties.verticalLines ? kVertical : 0) | (properties.horizontalLines ? kHorizontal : 0) |
                                (properties.rowHeaders ? kRowHeaders : 0) | (properties.columnHeaders ? kColumnHeaders : 0);
    WriteRegDword(DisplayKey(), "Flags", flags);
    WriteRegDword(DisplayKey(), "LineColor", properties.lineColor & 0xFFFFFF);
}
