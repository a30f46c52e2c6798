/*
 * Maps between image pixels and window pixels, keeps zoom, origin and scroll bars in step, and
 * turns bitmap regions into RGB rows. Zoom and origin belong to the current history record, while
 * the display size and bar flags are derived from them and the window. A change of zoom therefore
 * runs in a fixed order: store it, recalculate the display size, update the bars, then set the
 * origin, which is limited by the results. Without a window the zoom and display size still work,
 * but nothing is scrolled or redrawn.
 */
#include "images/ImageViewState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/AppUtil.h"
#include "images/Dib.h"

namespace {

// The product is formed in 64 bits and cut down: 150 at 33 percent gives 49.
LONG Scale(LONG value, int zoom) { return LONG(int64_t(value) * zoom / 100); }

LONG Unscale(LONG value, int zoom) { return zoom > 0 ? LONG(int64_t(value) * 100 / zoom) : value; }

// Used for right and bottom edges, so a partly covered image pixel counts in full: 10 at 300
// percent gives 4, where Unscale gives 3.
LONG UnscaleUp(LONG value, int zoom)
{
    if (zoom <= 0)
        return value;
    const int64_t product = int64_t(value) * 100;
    return LONG(product / zoom + (product % zoom != 0 ? 1 : 0));
}

} // namespace

namespace {

// The states whose view has a window (user-interface thread only).
std::vector<CImageViewState*>& ShownStates()
{
    static std::vector<CImageViewState*> states;
    return states;
}

} // namespace

CImageViewState::CImageViewState() = default;

// The list of shown states holds plain pointers, so a state has to leave it before it is gone.
CImageViewState::~CImageViewState() { SetWindow(nullptr); }

void CImageViewState::SetWindow(IImageViewWindow* window)
{
    std::vector<CImageViewState*>& states = ShownStates();
    // Removing first keeps a state from being listed twice when its window is replaced.
    std::erase(states, this);
    m_window = window;
    if (window)
        states.push_back(this);
}

CImageViewState* CImageViewState::FindShown(const CElementData* item)
{
    if (!item)
        return nullptr;
    for (CImageViewState* state : ShownStates())
        if (state->m_item == item)
            return state;
    return nullptr;
}

void CImageViewState::SetPenColorIndex(int index)
{
    if (index >= 0 && index <= 16)
        m_penColorIndex = index;
}

CDIBitmap* CImageViewState::GetCurrentBitmap() const { return Current().image.get(); }

CSize CImageViewState::GetImageSize() const
{
    const CDIBitmap* bitmap = GetCurrentBitmap();
    return bitmap && !bitmap->IsEmpty() ? bitmap->GetDimensions() : CSize();
}

CPoint CImageViewState::ImageToWindow(POINT point) const
{
    // The origin is where the picture's top-left corner lies in the window, negative once
    // scrolled: x = 40 at 200 percent with origin -50 lands at 30.
    return {Scale(point.x, GetZoom()) + Current().originX, Scale(point.y, GetZoom()) + Current().originY};
}

CPoint CImageViewState::WindowToImage(POINT point) const
{
    return {Unscale(point.x - Current().originX, GetZoom()), Unscale(point.y - Current().originY, GetZoom())};
}

void CImageViewState::WindowToImageRect(RECT& rect) const
{
    // The origin is not taken off here; callers shift the rectangle by it first. Edges are rounded
    // outwards: 4 to 10 at 300 percent becomes image pixels 1 to 4, so each pixel touched is
    // included.
    const int zoom = GetZoom();
    rect.left = Unscale(rect.left, zoom);
    rect.top = Unscale(rect.top, zoom);
    rect.right = UnscaleUp(rect.right, zoom);
    rect.bottom = UnscaleUp(rect.bottom, zoom);
}

CRect CImageViewState::ImageToWindowRect(const RECT& rect) const
{
    const CPoint topLeft = ImageToWindow(POINT{rect.left, rect.top});
    const CPoint bottomRight = ImageToWindow(POINT{rect.right, rect.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CRect CImageViewState::GetImageWindowRect() const { return CRect(GetOrigin(), m_display); }

CSize CImageViewState::GetClientSize() const
{
    if (!m_window)
        return {};
    // Relies on the bars found by the last UpdateScrollBars, so the result can change once the
    // bars are renewed.
    CSize size = m_window->GetAreaSize();
    if (m_bars.vertical)
        size.cx -= m_window->GetVerticalBarWidth();
    if (m_bars.horizontal)
        size.cy -= m_window->GetHorizontalBarHeight();
    return {std::max<LONG>(size.cx, 0), std::max<LONG>(size.cy, 0)};
}

bool CImageViewState::GetVisibleImageRect(RECT& rect) const
{
    CRect visible;
    if (!visible.IntersectRect(CRect(CPoint(), GetClientSize()), GetImageWindowRect())) {
        rect = CRect();
        return false;
    }
    visible.OffsetRect(-Current().originX, -Current().originY);
    WindowToImageRect(visible);
    // Going to image pixels and back widens the area to whole pixels, so at high zoom the result
    // can reach past the client area.
    rect = ImageToWindowRect(visible);
    return true;
}

bool CImageViewState::GetPaintRects(const RECT& update, RECT& source, RECT& destination) const
{
    CRect area(update);
    // With both bars on, the picture is larger than the window in both directions, so clipping to
    // it is skipped. The later intersection with the image size still bounds the source.
    if (!(m_scrollH && m_scrollV) && !area.IntersectRect(area, GetImageWindowRect()))
        return false;
    area.OffsetRect(-Current().originX, -Current().originY);
    WindowToImageRect(area);
    CRect inside;
    if (!inside.IntersectRect(area, CRect(CPoint(), GetImageSize())))
        return false;
    source = inside;
    destination = ImageToWindowRect(inside);
    return !CRect(destination).IsRectEmpty();
}

int CImageViewState::GetFitZoom() const
{
    const CDIBitmap* bitmap = GetCurrentBitmap();
    if (!bitmap || bitmap->IsEmpty())
        return 100;
    const BITMAPINFOHEADER* header = bitmap->GetHeader();
    int physical = 100;
    // Only the horizontal resolution enters, though both must be recorded. Rounded: a picture of
    // the screen's own resolution (3780 per metre is 96.012 dpi) shows at 100, not 99.
    if (header->biXPelsPerMeter != 0 && header->biYPelsPerMeter != 0) {
        const int screenDpi = m_window ? m_window->GetScreenDpi() : 96;
        // Screen resolution over image resolution: 11811 pixels per metre is about 300 dpi, which
        // on a 96 dpi screen gives 32 percent.
        physical = int(screenDpi * 100 / (header->biXPelsPerMeter * 0.0254) + 0.5);
    }
    if (!m_window)
        return physical;
    // The whole area is measured, not the client size, so the fit does not depend on which bars
    // happen to show.
    const CSize area = m_window->GetAreaSize();
    const CSize image = GetImageSize();
    int widthZoom = physical;
    // The physical zoom is lowered but not raised: 2000 pixels at 100 percent in an area 800 wide
    // give 40, while a small picture keeps its physical size.
    if (int64_t(physical) * image.cx / 100 > area.cx)
        widthZoom = int(int64_t(area.cx) * 100 / image.cx);
    int heightZoom = physical;
    if (int64_t(physical) * image.cy / 100 > area.cy)
        heightZoom = int(int64_t(area.cy) * 100 / image.cy);
    return std::clamp(std::min(widthZoom, heightZoom), kMinZoom, kMaxStepZoom);
}

int CImageViewState::SetZoom(int zoom, bool force)
{
    if (zoom <= 4) {
        TraceOut("Warning - attempt to set zoom less then 5%%\n");
        zoom = kMinZoom;
    } else if (zoom >= 5001) {
        TraceOut("Warning - attempt to set zoom more then 5000%%\n");
        zoom = kMaxZoom;
    }
    const int previous = GetZoom();
    if (zoom == previous && !force)
        return previous;
    if (!m_window) {
        Current().zoom = zoom;
        RecalcDisplaySize();
        return previous;
    }
    const CSize client = GetClientSize();
    // Keeps the image point at the window's centre in place. With a client width of 800 and origin
    // -100 the centre lies 500 into the picture; going from 100 to 200 percent makes that 1000, so
    // the origin becomes -100 + 500 - 1000 = -600.
    const LONG cx = client.cx / 2 - Current().originX;
    const LONG cy = client.cy / 2 - Current().originY;
    const LONG nx = LONG(double(cx) * zoom / previous);
    const LONG ny = LONG(double(cy) * zoom / previous);
    Current().zoom = zoom;
    RecalcDisplaySize();
    SetOrigin(Current().originX + cx - nx, Current().originY + cy - ny);
    return previous;
}

int CImageViewState::NextStepZoom(int zoom, int fit, bool in)
{
    int next;
    if (in) {
        // Steps are 10 below 50 and 50 above: in, 45 goes to 50, 50 to 100 and 120 to 150; out,
        // 120 goes to 100, 100 to 50 and 50 to 40. A fit zoom lying between the two is stopped at
        // first, so with a fit of 73 the step in from 50 ends at 73.
        const int step = zoom + 50 < 100 ? 10 : 50;
        next = (zoom + step) / step * step;
        if (zoom < fit && fit < next)
            next = fit;
    } else {
        const int step = zoom + 50 <= 100 ? 10 : 50;
        next = (zoom - 1) / step * step;
        if (next < fit && fit < zoom)
            next = fit;
    }
    return std::clamp(next, kMinZoom, kMaxStepZoom);
}

int CImageViewState::StepZoom(bool in)
{
    const int fit = GetFitZoom();
    SetZoom(NextStepZoom(GetZoom(), fit, in), false);
    const int reached = GetZoom();
    // Answers in the form of a zoom setting: -1 for fit, except that a fit of exactly 100 is given
    // as plain 100.
    return reached == fit && reached != 100 ? -1 : reached;
}

void CImageViewState::RecalcDisplaySize()
{
    const CSize image = GetImageSize();
    m_display = CSize(Scale(image.cx, GetZoom()), Scale(image.cy, GetZoom()));
    if (!m_window)
        return;
    UpdateScrollBars();
    m_window->Redraw();
}

const CImageScrollBars& CImageViewState::UpdateScrollBars()
{
    // A call that arrives while ApplyScrollBars is running gets the current bars back instead of
    // starting over.
    if (m_updatingBars || !m_window)
        return m_bars;
    m_updatingBars = true;
    const CSize area = m_window->GetAreaSize();
    const int barWidth = m_window->GetVerticalBarWidth();
    const int barHeight = m_window->GetHorizontalBarHeight();
    bool horizontal = m_display.cx > area.cx;
    bool vertical = m_display.cy > area.cy;
    // A bar that appears takes room from the other axis.
    if (!horizontal && vertical && m_display.cx > area.cx - barWidth)
        horizontal = true;
    if (!vertical && horizontal && m_display.cy > area.cy - barHeight)
        vertical = true;
    if (m_window->IsTransparent())
        horizontal = vertical = false;
    m_bars.horizontal = horizontal;
    m_bars.vertical = vertical;
    m_bars.pageWidth = area.cx - (vertical ? barWidth : 0);
    m_bars.pageHeight = area.cy - (horizontal ? barHeight : 0);
    m_scrollH = horizontal;
    m_scrollV = vertical;
    m_window->ApplyScrollBars(m_bars, m_display, GetOrigin());
    m_updatingBars = false;
    return m_bars;
}

void CImageViewState::SetOrigin(LONG x, LONG y)
{
    const CSize client = GetClientSize();
    // An axis with a bar keeps the picture's edges at or beyond the window's: client 800 and
    // display 1000 allow -200 to 0. Without a bar the passed value is ignored and the picture
    // centred, so a display of 300 starts at 250.
    if (m_scrollH)
        x = std::min<LONG>(0, std::max<LONG>(x, client.cx - m_display.cx));
    else
        x = client.cx / 2 - m_display.cx / 2;
    if (m_scrollV)
        y = std::min<LONG>(0, std::max<LONG>(y, client.cy - m_display.cy));
    else
        y = client.cy / 2 - m_display.cy / 2;
    const LONG dx = x - Current().originX;
    const LONG dy = y - Current().originY;
    Current().originX = x;
    Current().originY = y;
    if (m_window && (dx != 0 || dy != 0)) {
        m_window->ApplyScrollBars(m_bars, m_display, GetOrigin());
        m_window->ScrollContents(dx, dy);
    }
}

std::string CImageViewState::GetStatusText(int zoomSetting) const
{
    const CSize size = GetImageSize();
    char text[96];
    std::snprintf(text, sizeof text, "Zoom:%s%ld%% Size:%dx%d", zoomSetting == -1 ? "Fit" : "", long(GetZoom()),
                  int(size.cx), int(size.cy));
    return text;
}

void RenderZoomedRegion(const CDIBitmap& bitmap, int zoom, const RECT& display, BYTE* rgb)
{
    const CSize size = bitmap.GetDimensions();
    const LONG width = display.right - display.left;
    const LONG height = display.bottom - display.top;
    // In these cases the buffer is left untouched. Otherwise it must hold width * height * 3
    // bytes: rows run from the top without padding, red first.
    if (width <= 0 || height <= 0 || zoom <= 0 || size.cx <= 0)
        return;
    // The source column of each display column, worked out once for all rows.
    std::vector<LONG> columns(static_cast<size_t>(width));
    // Several display columns share a source column when enlarged, and some source columns are
    // skipped when reduced. Just the upper end is limited, so the display rectangle must not start
    // left of or above the picture.
    for (LONG x = 0; x < width; ++x)
        columns[size_t(x)] = std::min<LONG>(size.cx - 1, Unscale(display.left + x, zoom));
    const WORD depth = bitmap.GetDepth();
    const int step = depth / 8;
    LONG lastSource = -1;
    BYTE* lastRow = nullptr;
    for (LONG y = 0; y < height; ++y) {
        BYTE* out = rgb + size_t(y) * size_t(width) * 3;
        const LONG sourceY = std::min<LONG>(size.cy - 1, Unscale(display.top + y, zoom));
        // When enlarging, neighbouring rows often come from the same source row, so the finished
        // one is copied.
        if (sourceY == lastSource && lastRow) {
            std::memcpy(out, lastRow, size_t(width) * 3);
            continue;
        }
        // Bitmap rows are counted from the bottom, display rows from the top.
        const LONG row = size.cy - 1 - sourceY;
        if (depth == 24 || depth == 32) {
            const BYTE* in = bitmap.GetRow(row);
            // These depths store blue, green, red, so the bytes are swapped; the fourth byte of a
            // 32-bit pixel is ignored.
            for (LONG x = 0; x < width; ++x, out += 3) {
                const BYTE* pixel = in + size_t(columns[size_t(x)]) * size_t(step);
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
            }
        } else {
            for (LONG x = 0; x < width; ++x, out += 3) {
                const DWORD value = bitmap.GetPixelRGB(columns[size_t(x)], row);
                out[0] = BYTE(value >> 16);
                out[1] = BYTE(value >> 8);
                out[2] = BYTE(value);
            }
        }
        lastSource = sourceY;
        lastRow = rgb + size_t(y) * size_t(width) * 3;
    }
}

bool SameBitmapPixels(const CDIBitmap& a, const CDIBitmap& b)
{
    if (!a.HasPixels() || !b.HasPixels())
        return false;
    const CSize size = a.GetDimensions();
    // The colour tables must agree as well, since equal indices could otherwise stand for
    // different colours.
    if (!(size == b.GetDimensions()) || a.GetDepth() != b.GetDepth() || !a.SameColorTable(b))
        return false;
    // Row by row: the padding at the end of each row is never written.
    const size_t rowBytes = (size_t(size.cx) * a.GetDepth() + 7) / 8;
    // The row length is rounded up to whole bytes: 5 pixels of 1 bit compare 1 byte. At 32 bits
    // the fourth byte of each pixel counts too.
    for (LONG row = 0; row < size.cy; ++row)
        if (std::memcmp(a.GetRow(row), b.GetRow(row), rowBytes) != 0)
            return false;
    return true;
}
