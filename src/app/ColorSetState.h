#pragma once
// The colour set as the Colour page edits it: a snapshot of the rows' palette indexes, the sixteen
// palette colours and their descriptions, the rows' defaults and the pairs of rows that must not
// share a colour.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "foundation/ColorUtil.h"

// Whether the Colour page lists the row: all rows but "Calendar Hot Button".
bool IsColorSlotListed(int row);
// The row of a name, -1 for none.
int FindColorSlot(const std::string& name);

struct CColorSetSnapshot
{
    int indexes[kColorSlotCount] = {};
    KvColor palette[kPaletteColorCount] = {};
    std::array<std::string, 17> descriptions;

    // The program's state now: the settings' rows, the palette and its descriptions.
    static CColorSetSnapshot Take();
    void Restore() const;
};

// Every row back to its default index; the palette stays.
void ResetColorSlotsToDefaults();
// The sixteen standard colours and empty descriptions; the rows stay.
void ResetPaletteAndDescriptions();

// One line "<first> and <second>" for each pair of rows, in the pairs' order, whose colours
// (as effective answers them for a row) are equal.
std::vector<std::string> FindColorConflicts(const std::function<KvColor(int row)>& effective);
// The row named after the first " and " of a conflict line; -1 when there is none.
int ConflictSecondRow(const std::string& line);
