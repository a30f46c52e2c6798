#pragma once
// The arithmetic of an item window's frame: the client area inside caption, edge and grip bar,
// the hit code of a point, the caption button squares, grid snapping of moves and sizes and the
// smallest size a frame may be dragged to. Plain values in, plain values out: the window code
// fills a CFrameShape from the item and its view.

#include "platform/Types.h"

// Hit codes of a point of an item window (the values of the non-client hit test).
namespace Hit {
constexpr int Nowhere = 0;
constexpr int Client = 1;
constexpr int Caption = 2;
constexpr int SizeBox = 4;
constexpr int HorzScroll = 6;
constexpr int VertScroll = 7;
constexpr int MinButton = 8;
constexpr int MaxButton = 9;
constexpr int Left = 10;
constexpr int Right = 11;
constexpr int Top = 12;
constexpr int TopLeft = 13;
constexpr int TopRight = 14;
constexpr int Bottom = 15;
constexpr int BottomLeft = 16;
constexpr int BottomRight = 17;
constexpr int Close = 20;
inline bool IsEdge(int code) { return code >= Left && code <= BottomRight; }
} // namespace Hit

// Edge width of every framed item window.
constexpr int kFrameEdge = 2;
// Width and height of the edge zones that size a frame (the system's sizing frame).
constexpr int kSizingFrameX = 4;
constexpr int kSizingFrameY = 4;
// Grip bar width when the system reports none.
constexpr int kDefaultGripWidth = 5;

// What the frame of one item window looks like; all measures in pixels.
struct CFrameShape {
    CRect window;              // the window rectangle, in the coordinates of the hit point
    bool hasParent = true;
    bool framed = true;         // the item's framed flag
    bool maximized = false;     // the view fills its parent and has no frame
    bool frameFixed = false;    // the frame cannot be moved or sized with the mouse
    bool collapsed = false;
    bool pinned = false;
    bool rolledUp = false;      // a pin-up rolled up to its caption
    bool standardFrames = false; // a pin-up drawn by the system (no frame of ours)
    int captionPosition = 0;    // 0 none, 1 on top, 2 at the left (a pin-up always on top)
    int captionHeight = 0;
    int leftCaptionWidth = 0;
    bool hasGripBar = false;
    int gripWidth = kDefaultGripWidth;
    bool hasEdge = true;
    bool vertBar = false, horzBar = false; // scroll bars the item records
    int vertBarWidth = 16, horzBarHeight = 16;
    // The pin-up's two caption buttons (un-pin, roll up or restore), window coordinates.
    bool hasButtonTag = false;
    CRect buttons[2];

    bool CaptionOnTop() const { return pinned || captionPosition == 1; }
    bool CaptionAtLeft() const { return !pinned && captionPosition == 2; }
    // Whether the frame is ours to draw and to answer (no default processing).
    bool DrawsFrame() const { return hasParent && framed && !maximized && !collapsed && !(pinned && standardFrames); }
};

// The client area in window coordinates (0, 0 at the window's top-left).
CRect FrameClientRect(const CFrameShape& shape);
// The caption strip in window coordinates (empty without a caption).
CRect FrameCaptionRect(const CFrameShape& shape);
// The square of a caption button at the right end of a caption rectangle.
CRect CaptionButtonSquare(const CRect& caption);
// The hit code of a point given in the coordinates of shape.window.
int FrameHitTest(const CFrameShape& shape, POINT point);

// The grid of a frame's parent and the insets between window and content coordinates.
struct CFrameGrid {
    int unitX = 1, unitY = 1;
    int originX = 5, originY = 5;
    int insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    bool snapsSize = true;
    bool fitsParent = false;
    int fixedHeight = -1;
};

// A requested window position and size, as the window system hands it to the window.
struct CWindowPos {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool noMove = false, noSize = false;
};

// Snaps a user move or size of a frame to its parent's grid.
void SnapWindowPos(const CFrameGrid& grid, CWindowPos& pos);

// The smallest size the mouse may give a frame (scroll bar width of the view given).
SIZE MinimumTrackSize(const CFrameShape& shape, const CFrameGrid& grid, int vertBarWidth);

// The new window rectangle after dragging by (dx, dy) with the given hit code: the caption
// moves the frame, an edge or corner moves that side; sizes never go below the minimum.
CRect TrackFrame(const CRect& start, int hitCode, int dx, int dy, SIZE minimum);

// The caption text colour of a caption colour index: 0-15 the palette, 16 automatic: the
// automatic colour given, or without one (CLR_INVALID) white on a background whose green is
// below 192, else black.
COLORREF CaptionTextColor(int index, COLORREF background, COLORREF automatic = CLR_INVALID);

// The height a pin-up window keeps for its item toolbar after the toolbar was laid out again:
// the measured height when it is larger than the stored one, smaller than half of it, or the
// toolbar's width changed; otherwise the stored one (-1 until first measured).
int PinToolbarHeight(int stored, int measured, int storedWidth, int width);
