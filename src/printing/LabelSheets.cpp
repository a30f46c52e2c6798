/*
 * Keeps a constant table of label sheets and serves it whole or by name. Rows are filled by
 * position in the order of CLabelSheet, so pitch and size each give the vertical figure before the
 * horizontal one.
 */
#include "printing/LabelSheets.h"

namespace {

// Only sheets whose geometry is known; several product numbers share one sheet.
constexpr CLabelSheet kSheets[] = {
    {"5066", 0.66f, 0.75f, 0.67f, 4.0f, 0.5f, 3.0f, 2, 15},
    {"5095", 0.58f, 0.69f, 2.5f, 3.75f, 2.33f, 3.38f, 2, 4},
    {"5160", 0.5f, 0.19f, 1.0f, 2.75f, 1.0f, 2.63f, 3, 10},
    {"5161", 0.5f, 0.16f, 1.0f, 4.19f, 1.0f, 4.0f, 2, 10},
    {"5165", 0.0f, 0.0f, 11.0f, 8.5f, 11.0f, 8.5f, 1, 1},
    {"5167", 0.5f, 0.28f, 0.5f, 2.06f, 0.5f, 1.75f, 4, 20},
    {"5260", 0.5f, 0.19f, 1.0f, 2.75f, 1.0f, 2.63f, 3, 10},
    {"5305", 3.38f, 0.5f, 5.0f, 7.5f, 1.75f, 7.75f, 1, 2},
    {"5845 N", 0.0f, 0.0f, 5.5f, 4.25f, 5.5f, 4.25f, 2, 2},
    {"5960", 0.5f, 0.19f, 1.0f, 2.75f, 1.0f, 2.63f, 3, 10},
    {"8160", 0.5f, 0.19f, 1.0f, 2.75f, 1.0f, 2.63f, 3, 10},
    {"8165", 0.0f, 0.0f, 11.0f, 8.5f, 11.0f, 8.5f, 1, 1},
    {"8460", 0.5f, 0.19f, 1.0f, 2.75f, 1.0f, 2.63f, 3, 10},
    {"Hiden Tab 3", 0.63f, 4.94f, 3.38f, 3.31f, 3.13f, 3.31f, 1, 3},
    {"Protect'n tab", 0.29f, 6.05f, 0.65f, 1.38f, 0.65f, 1.38f, 1, 16},
    {"WorkSaver Inserts 1/3", 1.0f, 0.75f, 0.5f, 3.5f, 0.5f, 3.5f, 2, 10},
};

} // namespace

// The span views static storage and stays valid for the whole run.
std::span<const CLabelSheet> LabelSheets() { return kSheets; }

// The match is exact, case and spaces included: "5845 N" is found, "5845N" gives null. The pointer
// leads into the table, so the caller must not free it.
const CLabelSheet* FindLabelSheet(std::string_view name)
{
    for (const CLabelSheet& sheet : kSheets)
        if (name == sheet.name)
            return &sheet;
    return nullptr;
}
