#pragma once
// How a grid is shown, apart from its database: the zoom of the display and the display
// settings of the "Grid Properties" dialog (grid lines, headers), with their saved default.

#include <cstdint>

#include "platform/Types.h"

// The zoom after a zoom command: 1328 in by a tenth up to 299 %, 1329 out by a tenth down to
// 41 %, 1330 back to 100 %; any other command leaves it.
int NextGridZoom(int zoom, int command);

struct CGridDisplayProperties
{
    bool verticalLines = true;
    bool horizontalLines = true;
    bool rowHeaders = true;
    bool columnHeaders = true;
    COLORREF lineColor = RGB(192, 192, 192);

    bool operator==(const CGridDisplayProperties& other) const = default;
};

// The properties a new grid starts with: the saved default, else the built-in one.
CGridDisplayProperties LoadDefaultGridDisplay();
void SaveDefaultGridDisplay(const CGridDisplayProperties& properties);
