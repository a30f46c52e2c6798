/*
 * Copies the colour settings out and back as one value, resets them and reports pairs of rows
 * showing the same colour. Rows hold palette indexes, so a snapshot needs both the indexes and the
 * palette to bring back the same look.
 */
#include "app/ColorSetState.h"

#include "foundation/ColorPalette.h"

namespace {

// Left out of the listing only; snapshots, resets and FindColorSlot still cover this row.
constexpr int kHotButtonRow = 23;

// Pairs of rows whose equal colours would hide one on the other.
constexpr std::pair<int, int> kConflictPairs[] = {
    {0, 1},   {0, 2},   {2, 3},   {0, 5},   {0, 4},   {8, 9},   {10, 11}, {10, 12}, {10, 13},
    {12, 13}, {14, 15}, {14, 25}, {14, 27}, {14, 21}, {14, 17}, {14, 16}, {14, 26},
};

} // namespace

bool IsColorSlotListed(int row) { return row >= 0 && row < kColorSlotCount && row != kHotButtonRow; }

int FindColorSlot(const std::string& name)
{
    for (int row = 0; row < kColorSlotCount; ++row)
        if (name == GetColorSlotName(row))
            return row;
    return -1;
}

CColorSetSnapshot CColorSetSnapshot::Take()
{
    CColorSetSnapshot snapshot;
    for (int row = 0; row < kColorSlotCount; ++row)
        snapshot.indexes[row] = theAppSettings.colorSlots[row];
    for (int i = 0; i < kPaletteColorCount; ++i)
        snapshot.palette[i] = GetPaletteColor(i);
    snapshot.descriptions = PaletteColorDescriptions;
    return snapshot;
}

void CColorSetSnapshot::Restore() const
{
    for (int row = 0; row < kColorSlotCount; ++row)
        theAppSettings.colorSlots[row] = indexes[row];
    for (int i = 0; i < kPaletteColorCount; ++i)
        SetPaletteColor(i, palette[i]);
    PaletteColorDescriptions = descriptions;
}

void ResetColorSlotsToDefaults()
{
    for (int row = 0; row < kColorSlotCount; ++row)
        theAppSettings.colorSlots[row] = GetColorSlotDefault(row);
}

void ResetPaletteAndDescriptions()
{
    ResetPaletteColors();
    for (std::string& description : PaletteColorDescriptions)
        description.clear();
}

// Compares colours, not indexes: two rows with different palette indexes still conflict when those
// entries hold the same colour.
std::vector<std::string> FindColorConflicts(const std::function<KvColor(int row)>& effective)
{
    std::vector<std::string> lines;
    for (auto [first, second] : kConflictPairs)
        if (effective(first) == effective(second))
            lines.push_back(std::string(GetColorSlotName(first)) + " and " + GetColorSlotName(second));
    return lines;
}

int ConflictSecondRow(const std::string& line)
{
    const auto at = line.find(" and ");
    // Skips the five characters of " and ": in "A and B" it is found at 1 and the name starts at
    // 6. The first name must therefore not contain " and " itself.
    return at == std::string::npos ? -1 : FindColorSlot(line.substr(at + 5));
}
