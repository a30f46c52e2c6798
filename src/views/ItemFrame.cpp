/*
 * Turns a CFrameShape into rectangles and hit codes, and a CFrameGrid into snapped positions and
 * sizes, keeping no state between calls. FrameHitTest takes its point in the coordinates of the
 * shape's window, while the rectangle functions answer relative to that window's own top-left
 * corner, so a point has to be shifted before it is compared with them. TrackFrame takes the same
 * hit codes that FrameHitTest returns, and a floor such as MinimumTrackSize gives.
 */
#include "views/ItemFrame.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"

namespace {

// Expects the rectangle already reduced by the sizing edge. The corner is a size box only when
// both bars are present; with one bar, that bar runs the full length.
int ScrollBarHit(const CFrameShape& s, const CRect& r, POINT p)
{
    if (s.vertBar && p.x >= r.right - s.vertBarWidth) {
        if (s.horzBar && p.y >= r.bottom - s.horzBarHeight)
            return Hit::SizeBox;
        return Hit::VertScroll;
    }
    if (s.horzBar && p.y >= r.bottom - s.horzBarHeight)
        return Hit::HorzScroll;
    return Hit::Client;
}

// Corners reach 16 pixels along an edge, or a third of the side when the window is small, so that
// a middle part remains. In a 100 by 60 rectangle at the origin, (3, 5) falls in row 0, column 0
// and gives TopLeft, while (50, 2) gives Top.
int EdgeZone(const CRect& r, POINT p)
{
    const int dx = std::min(int(r.Width() / 3), 4 * kSizingFrameX);
    const int dy = std::min(int(r.Height() / 3), 4 * kSizingFrameY);
    const int row = p.y < r.top + dy ? 0 : p.y > r.bottom - dy ? 2 : 1;
    const int column = p.x < r.left + dx ? 0 : p.x > r.right - dx ? 2 : 1;
    static const int codes[3][3] = {{Hit::TopLeft, Hit::Top, Hit::TopRight},
                                    {Hit::Left, Hit::Client, Hit::Right},
                                    {Hit::BottomLeft, Hit::Bottom, Hit::BottomRight}};
    return codes[row][column];
}

CRect AtOrigin(const CRect& window) { return CRect(0, 0, window.Width(), window.Height()); }

} // namespace

CRect FrameCaptionRect(const CFrameShape& s)
{
    CRect r = AtOrigin(s.window);
    if (!s.DrawsFrame())
        return CRect();
    if (s.CaptionOnTop()) {
        // A rolled-up pin-up is all caption, so its rectangle stays the whole window.
        if (!(s.pinned && s.rolledUp))
            r.bottom = std::min(r.bottom, r.top + s.captionHeight);
        return r;
    }
    if (s.CaptionAtLeft()) {
        r.right = std::min(r.right, r.left + s.leftCaptionWidth);
        return r;
    }
    return CRect();
}

// A 100 by 50 window with an edge, a caption 18 high on top and no grip bar gives (2, 20, 98, 48).
CRect FrameClientRect(const CFrameShape& s)
{
    CRect r = AtOrigin(s.window);
    if (!s.DrawsFrame())
        return r;
    if (s.hasEdge)
        r.DeflateRect(kFrameEdge, kFrameEdge);
    if (s.hasGripBar && !s.pinned)
        r.right -= s.gripWidth;
    if (s.CaptionOnTop())
        r.top += s.captionHeight;
    else if (s.CaptionAtLeft())
        r.left += s.leftCaptionWidth;
    // A window smaller than its frame parts gives an empty rectangle, not an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

// A caption of (0, 0, 100, 18) shrinks to (2, 2, 98, 16) and gives the square (84, 2, 98, 16).
CRect CaptionButtonSquare(const CRect& caption)
{
    CRect square = caption;
    square.DeflateRect(2, 2);
    square.left = square.right - square.Height();
    return square;
}

int FrameHitTest(const CFrameShape& s, POINT p)
{
    const CRect& w = s.window;
    if (!w.PtInRect(p))
        return Hit::Nowhere;
    if (s.maximized || s.frameFixed || !s.hasParent)
        return Hit::Client;

    const bool inCaption = (s.pinned && s.rolledUp) ||
                           (s.CaptionOnTop() && p.y < w.top + s.captionHeight) ||
                           (s.CaptionAtLeft() && p.x < w.left + s.leftCaptionWidth);
    if (inCaption) {
        // Without a frame the caption zone belongs to the content, except where the vertical
        // scroll bar runs through it.
        if (!s.framed) {
            if (!s.vertBar || p.x < w.right - s.vertBarWidth)
                return Hit::Client;
            return s.horzBar && p.y >= w.bottom - s.horzBarHeight ? Hit::SizeBox : Hit::VertScroll;
        }
        if (s.CaptionAtLeft())
            return Hit::Caption;
        // The button rectangles are relative to the window's corner, the point is not.
        const POINT local{p.x - w.left, p.y - w.top};
        if (!s.hasButtonTag) {
            CRect caption(0, 0, w.Width(), s.captionHeight);
            return CaptionButtonSquare(caption).PtInRect(local) ? Hit::MaxButton : Hit::Caption;
        }
        if (s.buttons[0].PtInRect(local))
            return Hit::Close;
        if (s.buttons[1].PtInRect(local))
            return s.rolledUp ? Hit::MaxButton : Hit::MinButton;
        return Hit::Caption;
    }

    CRect r = w;
    if (s.CaptionOnTop())
        r.top += s.captionHeight;
    else if (s.CaptionAtLeft())
        r.left += s.leftCaptionWidth;

    bool edge = p.x < r.left + kSizingFrameX || p.y < r.top + kSizingFrameY || p.y >= r.bottom - kSizingFrameY;
    if (p.x >= r.right - kSizingFrameX) {
        // The grip bar shares the right edge. With r.right at 100, x of 98 and 99 sizes the frame,
        // while 96 and 97 is left to the grip test below, which answers Caption so that the grip
        // moves the frame.
        const bool gripException = !s.pinned && s.hasGripBar && r.right - p.x > 2;
        edge = edge || !gripException;
    }
    if (edge)
        return s.framed ? EdgeZone(r, p) : Hit::Client;

    r.DeflateRect(kSizingFrameX, kSizingFrameY);
    if (s.hasGripBar && !s.pinned && p.x >= r.right - s.gripWidth)
        return Hit::Caption;
    return ScrollBarHit(s, r, p);
}

void SnapWindowPos(const CFrameGrid& g, CWindowPos& pos)
{
    // Rounds the content's start, not the window's, to the nearest grid line. With unit 10, origin
    // 5 and inset 2, a value of 31 becomes 33, which puts the content at 35; 27 becomes 23.
    // Negative values are snapped by magnitude and get their sign back.
    const auto snapStart = [](int value, int unit, int origin, int inset) {
        if (unit <= 1)
            return value;
        int a = unit / 2 + std::abs(value) - origin;
        a += inset;                   // window to content
        a = a + origin - (a % unit);  // onto the grid line
        a -= inset;                   // back to window
        return value < 0 ? -a : a;
    };
    if (!pos.noMove) {
        pos.x = snapStart(pos.x, g.unitX, g.originX, g.insetLeft);
        pos.y = snapStart(pos.y, g.unitY, g.originY, g.insetTop);
    }
    if (!pos.noSize && g.snapsSize) {
        // Cuts the content down to whole units and adds the insets again: size 47 with insets of 2
        // and unit 10 has 43 for content, keeps 40 and returns 44.
        const auto snapSpan = [&g](int start, int size, int unit, int insetStart, int insetEnd) {
            if (unit <= 1)
                return size;
            const int left = start + insetStart;
            int right = start + size - insetEnd;
            const int requested = right - left;
            int snapped = requested - (requested % unit);
            if (g.fitsParent && requested < snapped)
                snapped -= unit;
            right = left + snapped;
            return right + insetEnd - start;
        };
        pos.cx = snapSpan(pos.x, pos.cx, g.unitX, g.insetLeft, g.insetRight);
        pos.cy = snapSpan(pos.y, pos.cy, g.unitY, g.insetTop, g.insetBottom);
    }
    // Comes last, since a fixed height overrides the snapped one.
    if (!pos.noSize && g.fixedHeight != -1)
        pos.cy = g.fixedHeight;
}

// Units of 10 by 20 and a bar of 16 give 30 by 44 before any caption is added.
SIZE MinimumTrackSize(const CFrameShape& s, const CFrameGrid& g, int vertBarWidth)
{
    SIZE size{g.unitX + vertBarWidth + 4, 2 * g.unitY + 4};
    if (s.CaptionAtLeft())
        size.cx += s.leftCaptionWidth;
    if (s.CaptionOnTop())
        size.cy += s.captionHeight;
    return size;
}

CRect TrackFrame(const CRect& start, int hit, int dx, int dy, SIZE minimum)
{
    CRect r = start;
    if (hit == Hit::Caption) {
        r.OffsetRect(dx, dy);
        return r;
    }
    // The offsets are applied to the starting rectangle, so they must be totals since the drag
    // began. The limit holds the dragged side, never the opposite one: from 100 to 200 with a
    // minimum of 30, dragging the left side by 90 stops at 170.
    const bool left = hit == Hit::Left || hit == Hit::TopLeft || hit == Hit::BottomLeft;
    const bool right = hit == Hit::Right || hit == Hit::TopRight || hit == Hit::BottomRight;
    const bool top = hit == Hit::Top || hit == Hit::TopLeft || hit == Hit::TopRight;
    const bool bottom = hit == Hit::Bottom || hit == Hit::BottomLeft || hit == Hit::BottomRight;
    if (left)
        r.left = std::min<LONG>(start.left + dx, start.right - minimum.cx);
    if (right)
        r.right = std::max<LONG>(start.right + dx, start.left + minimum.cx);
    if (top)
        r.top = std::min<LONG>(start.top + dy, start.bottom - minimum.cy);
    if (bottom)
        r.bottom = std::max<LONG>(start.bottom + dy, start.top + minimum.cy);
    return r;
}

COLORREF CaptionTextColor(int index, COLORREF background, COLORREF automatic)
{
    if (index >= 0 && index < 16)
        return GetPaletteColor(index);
    if (automatic != CLR_INVALID)
        return automatic;
    return GetGValue(background) < 192 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

int PinToolbarHeight(int stored, int measured, int storedWidth, int width)
{
    // With 40 stored and the width unchanged, a measured 25 keeps 40, while 19 or 41 replaces it.
    if (stored < 0 || measured > stored || measured < stored / 2 || width != storedWidth)
        return measured;
    return stored;
}
