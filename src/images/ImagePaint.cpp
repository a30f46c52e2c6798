/*
 * Turns mouse movement over an image into a painted stroke. A CPaintStroke is begun, collects
 * points and is finished; finishing computes the path in image pixels, has the caller's renderer
 * draw it into a mask and sets the marked pixels in the current bitmap. The history record is made
 * at the first accepted point, so a press that never touches the image leaves the history alone.
 * The pen is shared by the whole program and is read when the stroke is committed, not when it
 * begins.
 */
#include "images/ImagePaint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "images/Dib.h"
#include "images/ImageCommands.h"
#include "images/ImageHistory.h"
#include "images/ImageViewState.h"

namespace {

struct CPenWidthCommand {
    int command;
    int width;
};

// The width 1 command lies outside the run of the others, so the width is looked up and not
// calculated. No entry may have width 0, because PenWidthOfCommand returns 0 for an unknown
// command.
constexpr CPenWidthCommand kPenWidths[] = {{1514, 1}, {1499, 2}, {1500, 3}, {1501, 4}, {1502, 5}, {1503, 6}};

// The palette index whose colour lies nearest to rgb (for bitmaps with a colour table).
DWORD NearestTableIndex(const CDIBitmap& image, COLORREF color)
{
    const RGBQUAD* table = image.GetColorTable();
    const DWORD count = image.GetColorCount();
    DWORD best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (DWORD i = 0; table && i < count; ++i) {
        const long dr = long(table[i].rgbRed) - long(color & 0xFF);
        const long dg = long(table[i].rgbGreen) - long((color >> 8) & 0xFF);
        const long db = long(table[i].rgbBlue) - long((color >> 16) & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two colours are equally near. Without
        // a colour table the loop does not run and the result is 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

CPaintPen& GetPaintPen()
{
    // Made on the first call, so the palette's colour 0 is read then and a later palette change
    // does not reach the pen. Callers get a reference, and a change made through it applies to
    // every view.
    static CPaintPen pen = [] {
        CPaintPen made;
        made.color = COLORREF(GetPaletteColor(0));
        return made;
    }();
    return pen;
}

int PenWidthOfCommand(int command)
{
    for (const CPenWidthCommand& entry : kPenWidths)
        if (entry.command == command)
            return entry.width;
    return 0;
}

bool IsPenWidthCommand(int command) { return PenWidthOfCommand(command) != 0; }

// The product is formed in 64 bits so that it cannot overflow. Width 3 at zoom 150 gives 4; width
// 1 at zoom 50 would give 0 and is raised to 1.
int ZoomedPenWidth(int width, int zoom) { return std::max(1, int(int64_t(width) * zoom / 100)); }

CStrokeGeometry GetStrokeGeometry(const std::vector<POINT>& points, bool shift, bool control, int penWidth, int zoom,
                                  CSize imageSize)
{
    CStrokeGeometry geometry;
    if (points.empty() || zoom <= 0)
        return geometry;
    // Display pixels times this factor are image pixels: at zoom 200 it is 0.5, so display x 40
    // becomes 20.
    const double scale = 100.0 / zoom;
    const auto add = [&](LONG x, LONG y) {
        geometry.xs.push_back(x * scale);
        geometry.ys.push_back(y * scale);
    };
    const POINT first = points.front();
    const POINT last = points.back();
    // Each case starts with the first point and adds at least one more, so a single click still
    // gives a path of two equal points. A freehand path holds its first point twice.
    add(first.x, first.y);
    if (shift && !control)
        add(first.x, last.y);
    else if (control && !shift)
        add(last.x, first.y);
    else if (shift && control)
        add(last.x, last.y);
    else
        for (const POINT& point : points)
            add(point.x, point.y);
    // The width follows what the screen showed, rounding included: width 3 at zoom 50 is drawn 1
    // display pixel wide, which is 2 image pixels.
    geometry.width = ZoomedPenWidth(penWidth, zoom) * scale;
    const auto [minX, maxX] = std::minmax_element(geometry.xs.begin(), geometry.xs.end());
    const auto [minY, maxY] = std::minmax_element(geometry.ys.begin(), geometry.ys.end());
    // The margin leaves room for the pen on both sides of the path. With width 3 it is 4, so a
    // path from x 10 to 20 gets bounds from 6 to 24 before the cut to the image.
    const double grow = std::ceil(geometry.width) + 1;
    CRect bounds(LONG(std::floor(*minX - grow)), LONG(std::floor(*minY - grow)), LONG(std::ceil(*maxX + grow)),
                 LONG(std::ceil(*maxY + grow)));
    if (!geometry.bounds.IntersectRect(bounds, CRect(0, 0, imageSize.cx, imageSize.cy)))
        geometry.bounds.SetRectEmpty();
    return geometry;
}

void ApplyStrokeMask(CDIBitmap& image, const BYTE* mask, const RECT& bounds, COLORREF color)
{
    const CSize size = image.GetDimensions();
    CRect area;
    // Bounds that reach outside the image are refused, not cut, because the mask's rows are as
    // wide as the bounds and a cut area would read them at the wrong offsets.
    if (!mask || !image.HasPixels() || !area.IntersectRect(bounds, CRect(0, 0, size.cx, size.cy)) || area != bounds)
        return;
    const WORD depth = image.GetDepth();
    const LONG width = area.Width();
    const BYTE blue = BYTE(color >> 16), green = BYTE(color >> 8), red = BYTE(color);
    const DWORD index = depth <= 8 ? NearestTableIndex(image, color) : 0;
    for (LONG y = 0; y < area.Height(); ++y) {
        const BYTE* in = mask + std::size_t(y) * std::size_t(width) * 3;
        // Rows are stored bottom-up.
        const LONG row = size.cy - 1 - (area.top + y);
        BYTE* out = image.GetRow(row);
        for (LONG x = 0; x < width; ++x, in += 3) {
            // A grey pixel from a smoothed edge counts as marked and takes the full colour;
            // nothing is blended.
            if (in[0] == 0xFF && in[1] == 0xFF && in[2] == 0xFF)
                continue;
            const LONG column = area.left + x;
            if (depth == 24) {
                BYTE* pixel = out + std::size_t(column) * 3;
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
            } else if (depth == 32 && !image.HasColorMasks()) {
                BYTE* pixel = out + std::size_t(column) * 4;
                pixel[0] = blue;
                pixel[1] = green;
                pixel[2] = red;
            } else if (depth <= 8) {
                image.SetPixel(index, column, row);
            } else if (depth == 16 && !image.HasColorMasks()) {
                // Five bits for each colour, red highest: red 255, green 128, blue 0 become 31, 16
                // and 0.
                image.SetPixel(DWORD(red >> 3) << 10 | DWORD(green >> 3) << 5 | DWORD(blue >> 3), column, row);
            }
        }
    }
}

bool CPaintStroke::IsOnImage(POINT window) const
{
    const CPoint origin = m_state.GetOrigin();
    const int zoom = m_state.GetZoom();
    if (zoom <= 0)
        return false;
    const int64_t x = int64_t(window.x - origin.x) * 100 / zoom;
    const int64_t y = int64_t(window.y - origin.y) * 100 / zoom;
    const CSize size = m_state.GetImageSize();
    // The far edges count as inside, so x may equal the width, one past the last column.
    // GetStrokeGeometry later cuts the bounds to the image.
    return x >= 0 && y >= 0 && x <= size.cx && y <= size.cy;
}

bool CPaintStroke::Begin(bool shift, bool control)
{
    ASSERT(!m_inProgress);
    if (m_inProgress)
        return false;
    m_inProgress = true;
    m_shift = shift;
    m_control = control;
    m_points.clear();
    return true;
}

bool CPaintStroke::AddPoint(POINT window, POINT* from)
{
    ASSERT(m_inProgress);
    if (!m_inProgress || !IsOnImage(window))
        return false;
    if (m_points.empty()) {
        // Only the first accepted point pushes a record. When that fails the stroke ends here, so
        // later points are refused and Finish commits nothing.
        if (!m_state.History().Push(IHK_PAINTING)) {
            m_inProgress = false;
            return false;
        }
        CImageEditCommands(m_state).MergeFloating(false);
        // Makes the first feedback segment start and end at the same point.
        m_last = window;
    }
    const CPoint origin = m_state.GetOrigin();
    // Points are kept relative to the image's corner as it lies now, while the segment for the
    // window stays in window pixels.
    m_points.push_back(POINT{window.x - origin.x, window.y - origin.y});
    if (from)
        *from = m_last;
    m_last = window;
    return true;
}

bool CPaintStroke::Commit(const StrokeMaskRenderer& render)
{
    CDIBitmap* image = m_state.GetCurrentBitmap();
    if (m_points.empty() || !image || !image->HasPixels())
        return false;
    const CPaintPen& pen = GetPaintPen();
    const CStrokeGeometry geometry =
        GetStrokeGeometry(m_points, m_shift, m_control, pen.width, m_state.GetZoom(), image->GetDimensions());
    if (geometry.bounds.IsRectEmpty())
        return false;
    std::vector<BYTE> mask;
    const bool drawn = render && render(geometry, mask);
    const std::size_t needed = std::size_t(geometry.bounds.Width()) * std::size_t(geometry.bounds.Height()) * 3;
    ASSERT(drawn && mask.size() == needed);
    // ApplyStrokeMask gets no size and trusts the mask to hold three bytes a pixel without row
    // padding; bounds of 100 by 20 need exactly 6000 bytes.
    if (!drawn || mask.size() != needed)
        return false;
    ApplyStrokeMask(*image, mask.data(), geometry.bounds, pen.color);
    return true;
}

bool CPaintStroke::Finish(const StrokeMaskRenderer& render)
{
    const bool committed = m_inProgress && Commit(render);
    m_inProgress = false;
    m_points.clear();
    return committed;
}
