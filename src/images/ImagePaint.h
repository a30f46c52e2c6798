#pragma once
// The painting tool of the image view without its window: the program-wide pen, the pen width
// commands, the stroke being painted (its points, the Shift and Control states of its press),
// the path a stroke commits (freehand, vertical, horizontal or straight) with the bounds of its
// mask, and the mask's non-white pixels set to the pen colour in the image.

#include <functional>
#include <vector>

#include "platform/Types.h"

class CDIBitmap;
class CImageViewState;

// The pen shared by every image view, made by the first one that asks.
struct CPaintPen {
    DWORD style = 0x10000; // geometric, solid, round ends and joins
    int width = 3;
    COLORREF color = 0;
};
CPaintPen& GetPaintPen();

// The width of a pen width command (1514, 1499..1503), 0 for any other command.
int PenWidthOfCommand(int command);
bool IsPenWidthCommand(int command);

// The pen width at a zoom, at least 1.
int ZoomedPenWidth(int width, int zoom);

// Where the committed stroke goes, in image pixels.
struct CStrokeGeometry {
    std::vector<double> xs, ys; // the path's points, in order
    double width = 1;           // the pen's width in image pixels
    CRect bounds;               // the mask's area: the path's bounds grown by the width, cut to the image
};

// The path of a stroke of display points (relative to the image's corner): Shift alone a
// vertical line from the first point to the last one's height, Control alone a horizontal one,
// both a straight line to the last point, neither every point in order. The points are taken to
// image pixels at the zoom and the width is the zoomed pen width taken back to image pixels.
CStrokeGeometry GetStrokeGeometry(const std::vector<POINT>& points, bool shift, bool control, int penWidth, int zoom,
                                  CSize imageSize);

// Sets every pixel of the image whose mask pixel is not pure white to the colour. The mask is
// RGB bytes, top row first, 3 × bounds' width a row, covering bounds (image pixels, inside the
// image). A 24-bit image has its bytes written; another depth takes the colour's nearest value.
void ApplyStrokeMask(CDIBitmap& image, const BYTE* mask, const RECT& bounds, COLORREF color);

// Draws the geometry's path into an RGB mask of bounds' size, white with black strokes;
// false when it could not.
using StrokeMaskRenderer = std::function<bool(const CStrokeGeometry& geometry, std::vector<BYTE>& mask)>;

// The stroke of one view: pressed, points added while the mouse moves inside the image, and
// committed into the current record's image when the button goes up.
class CPaintStroke
{
public:
    explicit CPaintStroke(CImageViewState& state) : m_state(state) {}

    bool IsInProgress() const { return m_inProgress; }
    const std::vector<POINT>& GetPoints() const { return m_points; }
    bool IsShiftHeld() const { return m_shift; }
    bool IsControlHeld() const { return m_control; }

    // The press: the stroke begins with no point. False (an assertion) during a stroke.
    bool Begin(bool shift, bool control);
    // A point in window pixels, when it lies on the image (edges included); the first one
    // pushes a "Painting" record and merges the floating image. Sets the segment the window
    // draws as feedback; false when the point was skipped.
    bool AddPoint(POINT window, POINT* from = nullptr);
    // The stroke ends: with a point, its mask is committed into the image (true). The stroke is
    // no longer in progress and its points go either way.
    bool Finish(const StrokeMaskRenderer& render);
    // The committed mask into the current image (nothing without points).
    bool Commit(const StrokeMaskRenderer& render);

private:
    bool IsOnImage(POINT window) const;

    CImageViewState& m_state;
    bool m_inProgress = false;
    bool m_shift = false;
    bool m_control = false;
    std::vector<POINT> m_points; // display pixels relative to the image's corner
    POINT m_last{};              // window pixels
};
