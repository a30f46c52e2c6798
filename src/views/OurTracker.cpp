/*
 * Places square handles just inside the edges of a box, finds the one under a point and works out
 * the box that a drag leaves. GetHandleMask decides which handles the current size has room for,
 * GetHandleRect places them, and HitTest walks those squares. The code it answers goes to
 * TrackHandle, which moves the edges and then lets AdjustRect restore the proportions. These
 * methods are const: m_rect stays as it was until the caller stores the new box.
 */
#include "views/OurTracker.h"

#include <algorithm>

namespace {

RECT Normalised(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// The right and bottom edges are outside, so two squares that touch do not both claim a point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The smallest box a drag leaves: two handles a side.
constexpr LONG kMinimumSide = 2 * COurTracker::kHandleSize;

} // namespace

COurTracker::COurTracker(const RECT& rect, unsigned style, COLORREF color, bool keepAspect, double ratio)
    : m_rect(Normalised(rect)), m_style(style), m_color(color), m_keepAspect(keepAspect), m_ratio(ratio)
{
}

unsigned COurTracker::GetHandleMask() const
{
    if (!(m_style & resizeInside))
        return 0;
    // The four corners stay at any size. A box 20 wide has no top or bottom handle, one 21 wide (3
    // * 7) has both.
    unsigned mask = 0x0F;
    if (m_rect.right - m_rect.left >= 3 * kHandleSize)
        mask |= (1u << hitTop) | (1u << hitBottom);
    if (m_rect.bottom - m_rect.top >= 3 * kHandleSize)
        mask |= (1u << hitLeft) | (1u << hitRight);
    return mask;
}

bool COurTracker::GetHandleRect(int handle, RECT* rect) const
{
    if (handle < hitTopLeft || handle > hitLeft || !(GetHandleMask() & (1u << handle)))
        return false;
    const RECT& r = m_rect;
    const LONG s = kHandleSize;
    const LONG midX = r.left + (r.right - r.left - s) / 2;
    const LONG midY = r.top + (r.bottom - r.top - s) / 2;
    LONG x = r.left, y = r.top;
    switch (handle) {
    case hitTopLeft: break;
    case hitTopRight: x = r.right - s; break;
    case hitBottomRight: x = r.right - s, y = r.bottom - s; break;
    case hitBottomLeft: y = r.bottom - s; break;
    case hitTop: x = midX; break;
    case hitRight: x = r.right - s, y = midY; break;
    case hitBottom: x = midX, y = r.bottom - s; break;
    case hitLeft: y = midY; break;
    }
    *rect = RECT{x, y, x + s, y + s};
    return true;
}

int COurTracker::HitTest(POINT point) const
{
    // On a box 10 wide the upper corner squares overlap (0 to 7 and 3 to 10); the lower code wins,
    // here the left one.
    for (int handle = hitTopLeft; handle <= hitLeft; ++handle) {
        RECT square{};
        if (GetHandleRect(handle, &square) && Contains(square, point))
            return handle;
    }
    return Contains(m_rect, point) ? hitMiddle : hitNothing;
}

RECT COurTracker::TrackHandle(int handle, int dx, int dy, bool shift) const
{
    RECT r = m_rect;
    const bool left = handle == hitTopLeft || handle == hitBottomLeft || handle == hitLeft;
    const bool right = handle == hitTopRight || handle == hitBottomRight || handle == hitRight;
    const bool top = handle == hitTopLeft || handle == hitTopRight || handle == hitTop;
    const bool bottom = handle == hitBottomLeft || handle == hitBottomRight || handle == hitBottom;
    // A moved edge stops 14 pixels short of the opposite one: with left 0 and right 100, a dx of
    // 95 gives left 86.
    if (left)
        r.left = std::min<LONG>(r.left + dx, r.right - kMinimumSide);
    if (right)
        r.right = std::max<LONG>(r.right + dx, r.left + kMinimumSide);
    if (top)
        r.top = std::min<LONG>(r.top + dy, r.bottom - kMinimumSide);
    if (bottom)
        r.bottom = std::max<LONG>(r.bottom + dy, r.top + kMinimumSide);
    AdjustRect(handle, &r, shift);
    return r;
}

void COurTracker::AdjustRect(int handle, RECT* rect, bool shift) const
{
    if (!m_keepAspect || m_ratio <= 0 || shift)
        return;
    RECT& r = *rect;
    const double width = r.right - r.left, height = r.bottom - r.top;
    // A very flat or tall box keeps at least one pixel the other way.
    switch (handle) {
    // The side that gives way is not the dragged one: at ratio 2 and height 50 a top drag puts
    // left at right - 100, and the bottom right corner stays put. TrackHandle's minimum was
    // applied before this, so the derived side may be shorter than 14 pixels.
    case hitTop: r.left = std::min(LONG(r.right - height * m_ratio), r.right - 1); break;
    case hitRight: r.bottom = std::max(LONG(r.top + width / m_ratio), r.top + 1); break;
    case hitBottom: r.right = std::max(LONG(r.left + height * m_ratio), r.left + 1); break;
    case hitLeft: r.top = std::min(LONG(r.bottom - width / m_ratio), r.bottom - 1); break;
    default: break;
    }
}
