#pragma once
// The hit test of a tab's outline, shared by the context tabs and the smart-folder tabs.

#include "platform/Types.h"

// Crossing test over the first count points of outline; points on the left and top edges count
// as inside, as a polygon region takes them.
inline bool OutlineHolds(const CPoint* outline, int count, const CPoint& point)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const CPoint& a = outline[i];
        const CPoint& b = outline[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            const double crossing = a.x + double(point.y - a.y) * (b.x - a.x) / double(b.y - a.y);
            if (point.x < crossing) inside = !inside;
        }
    }
    return inside;
}
