#pragma once
// COurTracker: the frame with eight handles around the one selected attachment of a note. It
// tells which handle lies under a point and turns the drag of a handle into the new box; while
// its keep-aspect switch is on, a side handle keeps the box's proportions unless Shift is held.

#include "platform/Types.h"

class COurTracker
{
public:
    enum Style : unsigned { solidLine = 1, resizeInside = 2 };
    // The handles as the hit test names them; the note's hit word keeps the code + 1.
    enum Hit { hitNothing = -1, hitTopLeft = 0, hitTopRight, hitBottomRight, hitBottomLeft,
               hitTop, hitRight, hitBottom, hitLeft, hitMiddle };
    static constexpr int kHandleSize = 7;

    COurTracker(const RECT& rect, unsigned style, COLORREF color, bool keepAspect, double ratio);

    // The handles drawn: bit n for handle n. Side handles show only on a side long enough for
    // three of them.
    unsigned GetHandleMask() const;
    // The square of a handle, inside the box; false for a handle that is not shown.
    bool GetHandleRect(int handle, RECT* rect) const;
    // The handle under the point (corners before sides), hitMiddle inside the box, else hitNothing.
    int HitTest(POINT point) const;
    // The box while handle is dragged by (dx, dy) from where it was pressed, with Shift as held:
    // the handle's edges follow, none passes the opposite edge, then AdjustRect.
    RECT TrackHandle(int handle, int dx, int dy, bool shift) const;
    // Keeps the ratio for a side handle when the switch is on, the ratio is above 0 and Shift is
    // not held; corners and the middle are left as they are.
    void AdjustRect(int handle, RECT* rect, bool shift) const;

    RECT m_rect;
    unsigned m_style;
    COLORREF m_color;
    bool m_keepAspect;
    double m_ratio; // width over height
};
