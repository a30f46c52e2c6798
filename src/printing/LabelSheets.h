#pragma once
// The ready label sheets the Layout dialog offers, in list order, each with its geometry in
// inches: margins, pitches, label size and the counts across and down.

#include <cstddef>
#include <span>
#include <string_view>

struct CLabelSheet
{
    const char* name;
    float topMargin;  // goes to the top and the bottom margin
    float sideMargin; // goes to the left and the right margin
    float verticalPitch;
    float horizontalPitch;
    float labelHeight;
    float labelWidth;
    int across;
    int down;
};

std::span<const CLabelSheet> LabelSheets();
// The sheet of that name, or null.
const CLabelSheet* FindLabelSheet(std::string_view name);
