/*
 * Paints one chart through a drawing interface of lines, filled rectangles and text. Values are
 * set first and padded to a full table, so the chart routines can index them directly. Draw then
 * holds the surface, rectangle and line width in members while it runs the routine for the type;
 * the private helpers read those members and work only inside that call. A routine derives a
 * scale, lays out cells, draws axes and labels, then places its marks in pixels of (value - start)
 * * cell size / step.
 */
#include "grid/DiagramDraw.h"

#include <algorithm>
#include <cmath>

#include "foundation/DrawContext.h"
#include "foundation/UtilNumbers.h"

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kDivisions = 5;

bool Outside(const RECT& r, int left, int top, int right, int bottom)
{
    return right < r.left || left > r.right || bottom < r.top || top > r.bottom;
}

// Fixed-point with "." whatever the locale, and no separator without decimals.
std::string FixedPointText(double value, int decimals)
{
    std::string text;
    FormatFixed(value, text, decimals);
    const char separator = GetDecimalSeparator();
    for (char& c : text)
        if (c == separator)
            c = '.';
    if (decimals == 0 && !text.empty() && text.back() == '.')
        text.pop_back();
    // The zero goes behind a minus sign: "-.5" becomes "-0.5" and ".5" becomes "0.5".
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > digits && text[digits] == '.')
        text.insert(digits, "0");
    return text;
}

} // namespace

// An empty row among filled ones is padded over its whole length and still counts as a series.
// Without a single value both counts are zero, which makes Draw return at once.
void CDiagramDraw::SetValues(const std::vector<std::vector<double>>& rows)
{
    size_t longest = 0;
    for (const auto& row : rows)
        longest = std::max(longest, row.size());
    m_Rows.clear();
    if (longest == 0) {
        m_nSeries = m_nValues = 0;
        return;
    }
    m_Rows = rows;
    for (auto& row : m_Rows)
        row.resize(longest, kNoNumber);
    m_nSeries = static_cast<int>(m_Rows.size());
    m_nValues = static_cast<int>(longest);
}

// The added 11 lifts negative indexes into the table: -1 % 11 is -1, which becomes 10.
COLORREF CDiagramDraw::GetSeriesColor(int index) const
{
    static const COLORREF colours[11] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
                                         RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 0, 0),     RGB(128, 128, 128),
                                         RGB(128, 128, 0), RGB(128, 0, 128), RGB(0, 128, 128)};
    return colours[((index % 11) + 11) % 11];
}

// Finds a round step and a start that is a multiple of it. For 0 to 100 in 5 divisions m is 100 /
// 5 * 0.9 = 18 and p is 10; 18 lies below 2 * 10, so the step is 20. For 63 to 100 the base stays
// 63, m is 6.66, the step becomes 10 and the start drops to 60.
void CDiagramDraw::ComputeScale(double minimum, double maximum, int divisions, double& start, double& step)
{
    // A negative minimum, or one of at least half the maximum, stays the base; otherwise the scale
    // begins at zero.
    start = (minimum < 0 || minimum >= maximum / 2) ? minimum : 0;
    double range = maximum - start;
    // Equal values leave no span, so the maximum's size replaces it, or 1 when that is zero too:
    // all zeros give m = 0.18 and a step of 0.2.
    if (std::fabs(range) < kEpsilon) {
        range = std::fabs(maximum);
        if (range < kEpsilon)
            range = 1;
    }
    const double m = range / divisions * 0.9;
    const double p = std::pow(10.0, std::floor(std::log10(m)));
    const double f = m < 2 * p ? 2 : m < 2.5 * p ? 2.5 : m < 5 * p ? 5 : 10;
    step = f * p;
    start = std::floor(start / step) * step;
}

// Padding takes part too, so one series shorter than the rest pulls the minimum of positive data
// down to nearly zero. Without values both results are 0.
void CDiagramDraw::GetValueRange(double& minimum, double& maximum) const
{
    minimum = maximum = 0;
    bool any = false;
    for (const auto& row : m_Rows)
        for (double v : row) {
            minimum = any ? std::min(minimum, v) : v;
            maximum = any ? std::max(maximum, v) : v;
            any = true;
        }
}

// Margins are counted in character sizes. A 500 x 300 rectangle at the origin, with a digit 8
// wide, text 16 high and 5 by 5 cells, gives w = (500 - 80) / 5 = 84, h = (300 - 48) / 5 = 50, x0
// = 60 and y0 = 250 + 24 = 274.
CDiagramDraw::Layout CDiagramDraw::ComputeLayout(IDrawContext& dc, const RECT& rect, int nx, int ny)
{
    nx = std::max(nx, 1);
    ny = std::max(ny, 1);
    const int cx = std::max(dc.TextExtent("0"), 1);
    const int cy = std::max(static_cast<int>(dc.ReadTextMetrics().tmHeight), 1);
    // These lower limits keep cells at least 5 digits wide and one text line high, so w and h are
    // never zero. A small rectangle is overrun instead, and the clip set in Draw cuts the excess.
    const int width = std::max<int>(rect.right - rect.left, (nx + 2) * 5 * cx);
    const int height = std::max<int>(rect.bottom - rect.top, (ny + 3) * cy);
    Layout l;
    l.w = (width - 10 * cx) / nx;
    l.h = (height - 3 * cy) / ny;
    l.x0 = rect.left + 15 * cx / 2;
    l.y0 = rect.top + ny * l.h + 3 * cy / 2;
    l.textHeight = cy;
    return l;
}

void CDiagramDraw::Draw(IDrawContext& dc, const RECT& rect, double lineWidth)
{
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2 || m_nSeries < 1 || m_nValues < 1)
        return;
    m_pDC = &dc;
    m_rect = rect;
    m_lineWidth = lineWidth;
    const COLORREF savedText = dc.GetTextColor();
    dc.SetBackgroundTransparent(true);
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetTextColor(kBlack);
    dc.SetClipRect(&rect);
    switch (m_nType) {
    case 0: DrawLineChart(); break;
    case 1: DrawBarChart(true); break;
    case 2: DrawBarChart(false); break;
    case 3: Draw3DBarChart(true); break;
    case 4: Draw3DBarChart(false); break;
    case 5: DrawGanttChart(true); break;
    case 6: DrawGanttChart(false); break;
    default: break;
    }
    dc.SetClipRect(nullptr);
    dc.SetTextColor(savedText);
    m_pDC = nullptr;
}

// In ticks the value 1 marks the vertical axis at the row boundaries and 2 the horizontal axis at
// the column boundaries. The 3D charts pass 0, as they draw grid lines themselves.
void CDiagramDraw::DrawAxes(const Layout& l, int nx, int ny, int ticks)
{
    IDrawContext& dc = *m_pDC;
    dc.DrawLine(l.x0, l.y0, l.x0, l.y0 - ny * l.h, kBlack, 1);
    dc.DrawLine(l.x0, l.y0, l.x0 + nx * l.w, l.y0, kBlack, 1);
    if (ticks & 1) {
        const int t = std::max(l.w / 30, 2);
        for (int k = 0; k <= ny; ++k)
            dc.DrawLine(l.x0 - t, l.y0 - k * l.h, l.x0 + t + 1, l.y0 - k * l.h, kBlack, 1);
    }
    if (ticks & 2) {
        const int t = std::max(l.h / 30, 2);
        for (int k = 0; k <= nx; ++k) {
            const int x = l.x0 + k * l.w;
            if (x > m_rect.right)
                break;
            dc.DrawLine(x, l.y0 - t, x, l.y0 + t + 1, kBlack, 1);
        }
    }
}

void CDiagramDraw::DrawLabels(int x0, int y0, int w, int h, double first, double increment, int count,
                              int textHeight, bool vertical, bool useLabels)
{
    IDrawContext& dc = *m_pDC;
    // Steps below 1 get decimals by their size: 0.25 gives floor(0.60) + 2 = 2 and 0.02 gives
    // floor(1.70) + 2 = 3, with 4 as the limit.
    int decimals = 0;
    if (increment > 0 && std::log10(increment) < 0)
        decimals = std::min(static_cast<int>(std::floor(-std::log10(increment))) + 2, 4);
    for (int k = 0; k < count; ++k) {
        const int x = vertical ? x0 - 2 * std::max(w / 30, 2) : x0 + k * w;
        const int y = vertical ? y0 - k * h - textHeight / 2 : y0 + textHeight / 2;
        // Positions run one way, up or to the right, so the loop can end past the far edge, while
        // those before the near edge are only skipped.
        if ((!vertical && x > m_rect.right + w) || (vertical && y + textHeight < m_rect.top - h))
            break;
        // Clipped away anyway: below or left of the rectangle.
        if ((vertical && y > m_rect.bottom) || (!vertical && x < m_rect.left - w))
            continue;
        std::string text;
        if (useLabels && k < static_cast<int>(m_Labels.size()))
            text = m_Labels[static_cast<size_t>(k)];
        else
            text = FixedPointText(first + k * increment, decimals);
        const int extent = dc.TextExtent(text);
        dc.TextOut(vertical ? x - extent : x - extent / 2, y, text);
    }
}

// Corners may come in either order, as a negative length reverses them. Right and bottom are
// exclusive, hence the outline along right - 1 and bottom - 1.
void CDiagramDraw::Bar(int left, int top, int right, int bottom, COLORREF colour)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (Outside(m_rect, left, top, right, bottom))
        return;
    IDrawContext& dc = *m_pDC;
    // Two pixels or less across: the outline covers it all.
    if (right - left <= 2 || bottom - top <= 2) {
        // Widening to at least one pixel keeps a value of zero length visible as a black line.
        dc.FillRect(RECT{left, top, std::max(right, left + 1), std::max(bottom, top + 1)}, kBlack);
        return;
    }
    dc.FillRect(RECT{left, top, right, bottom}, colour);
    dc.DrawLine(left, top, right - 1, top, kBlack, 1);
    dc.DrawLine(right - 1, top, right - 1, bottom - 1, kBlack, 1);
    dc.DrawLine(right - 1, bottom - 1, left, bottom - 1, kBlack, 1);
    dc.DrawLine(left, bottom - 1, left, top, kBlack, 1);
}

// Filled by scan lines (the surface has rectangles and lines only), outlined with the pen.
void CDiagramDraw::Polygon(const POINT* points, int count, COLORREF colour)
{
    int top = points[0].y, bottom = points[0].y, left = points[0].x, right = points[0].x;
    for (int i = 1; i < count; ++i) {
        top = std::min<int>(top, points[i].y);
        bottom = std::max<int>(bottom, points[i].y);
        left = std::min<int>(left, points[i].x);
        right = std::max<int>(right, points[i].x);
    }
    if (Outside(m_rect, left, top, right, bottom))
        return;
    IDrawContext& dc = *m_pDC;
    std::vector<double> crossings;
    for (int y = std::max<int>(top, m_rect.top); y < std::min<int>(bottom, m_rect.bottom); ++y) {
        // Sampling half a pixel down means no scan line passes through a corner, whose y is a
        // whole number. Level edges therefore drop out before the division by b.y - a.y, and the
        // crossings come in pairs that bound the inside.
        const double scan = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            if ((a.y <= scan) == (b.y <= scan))
                continue;
            crossings.push_back(a.x + (scan - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int x1 = static_cast<int>(std::lround(crossings[i]));
            const int x2 = static_cast<int>(std::lround(crossings[i + 1]));
            if (x2 > x1)
                dc.FillRect(RECT{x1, y, x2, y + 1}, colour);
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        dc.DrawLine(a.x, a.y, b.x, b.y, kBlack, 1);
    }
}

// Points sit on cell boundaries, so n values need n - 1 cells, and their labels go under the
// boundaries without the half-cell shift of the bar charts.
void CDiagramDraw::DrawLineChart()
{
    double minimum = 0, maximum = 0, start = 0, step = 1;
    GetValueRange(minimum, maximum);
    ComputeScale(minimum, maximum, kDivisions, start, step);
    // One value has no span across: its point sits on the vertical axis.
    const int nx = std::max(m_nValues - 1, 1);
    const Layout l = ComputeLayout(*m_pDC, m_rect, nx, kDivisions);
    DrawAxes(l, nx, kDivisions, 3);
    DrawLabels(l.x0, l.y0, l.w, l.h, start, step, kDivisions + 1, l.textHeight, true, false);
    DrawLabels(l.x0, l.y0, l.w, l.h, 65, 1, m_nValues, l.textHeight, false, true);
    const int width = std::max(static_cast<int>(3 * m_lineWidth), 1);
    for (int s = 0; s < m_nSeries; ++s) {
        const COLORREF colour = GetSeriesColor(s);
        const auto& row = m_Rows[static_cast<size_t>(s)];
        // With start 0, step 20 and cells 50 pixels high, the value 30 lies 30 * 50 / 20 = 75
        // pixels above the base line.
        auto pointY = [&](int i) { return l.y0 - static_cast<int>((row[static_cast<size_t>(i)] - start) * l.h / step); };
        if (m_nValues == 1) {
            m_pDC->DrawLine(l.x0, pointY(0), l.x0 + 1, pointY(0), colour, width);
            continue;
        }
        for (int i = 1; i < m_nValues; ++i) {
            const int xa = l.x0 + (i - 1) * l.w, xb = l.x0 + i * l.w;
            if (xa > m_rect.right)
                break;
            m_pDC->DrawLine(xa, pointY(i - 1), xb, pointY(i), colour, width);
        }
    }
}

// A bar chart's value scale from start by step along the bars, and its count bars from first
// across them (as letters when useLabels).
void CDiagramDraw::DrawBarLabels(const Layout& l, bool vertical, double start, double step, double first, int count,
                                 bool useLabels)
{
    // Value labels belong to the division boundaries, the others to the middle of a cell, hence
    // the half-cell shift in each second call.
    if (vertical) {
        DrawLabels(l.x0, l.y0, l.w, l.h, start, step, kDivisions + 1, l.textHeight, true, false);
        DrawLabels(l.x0 + l.w / 2, l.y0, l.w, l.h, first, 1, count, l.textHeight, false, useLabels);
    } else {
        DrawLabels(l.x0, l.y0, l.w, l.h, start, step, kDivisions + 1, l.textHeight, false, false);
        DrawLabels(l.x0, l.y0 - l.h / 2, l.w, l.h, first, 1, count, l.textHeight, true, useLabels);
    }
}

void CDiagramDraw::DrawBarChart(bool vertical)
{
    double minimum = 0, maximum = 0, start = 0, step = 1;
    GetValueRange(minimum, maximum);
    ComputeScale(minimum, maximum, kDivisions, start, step);
    const int nx = vertical ? m_nValues : kDivisions, ny = vertical ? kDivisions : m_nValues;
    const Layout l = ComputeLayout(*m_pDC, m_rect, nx, ny);
    DrawAxes(l, nx, ny, vertical ? 1 : 2);
    DrawBarLabels(l, vertical, start, step, 65, m_nValues, true);
    const int cell = vertical ? l.w : l.h, along = vertical ? l.h : l.w;
    // Dividing by one more than the series count leaves about a bar's width free, split between
    // both sides: a cell of 84 with 3 series gives bars of 21 that fill 10 to 73.
    const int thickness = cell / (m_nSeries + 1);
    const int offset = (cell - m_nSeries * thickness) / 2;
    for (int i = 0; i < m_nValues; ++i)
        for (int s = 0; s < m_nSeries; ++s) {
            const double value = m_Rows[static_cast<size_t>(s)][static_cast<size_t>(i)];
            const int length = static_cast<int>((value - start) * along / step);
            const int from = i * cell + offset + s * thickness;
            if (vertical)
                Bar(l.x0 + from, l.y0 - length, l.x0 + from + thickness, l.y0, GetSeriesColor(s));
            else
                Bar(l.x0, l.y0 - from - thickness, l.x0 + length, l.y0 - from, GetSeriesColor(s));
        }
}

// Series stand one behind another, each moved dx right and dy up from the one before, so all
// depths together stay within one cell.
void CDiagramDraw::Draw3DBarChart(bool vertical)
{
    double minimum = 0, maximum = 0, start = 0, step = 1;
    GetValueRange(minimum, maximum);
    ComputeScale(minimum, maximum, kDivisions, start, step);
    const int nx = vertical ? m_nValues : kDivisions, ny = vertical ? kDivisions : m_nValues;
    // The extra cell each way is room for the depth; the axes still span nx and ny cells.
    const Layout l = ComputeLayout(*m_pDC, m_rect, nx + 1, ny + 1);
    const int S = m_nSeries;
    const int dx = l.w / S, dy = l.h / S;
    IDrawContext& dc = *m_pDC;
    DrawAxes(l, nx, ny, 0);
    Layout back = l;
    back.x0 += S * dx;
    back.y0 -= S * dy;
    DrawAxes(back, nx, ny, 0);
    dc.DrawLine(l.x0, l.y0 - ny * l.h, back.x0, back.y0 - ny * l.h, kBlack, 1);
    dc.DrawLine(back.x0, back.y0 - ny * l.h, back.x0 + nx * l.w, back.y0 - ny * l.h, kBlack, 1);
    dc.DrawLine(back.x0 + nx * l.w, back.y0 - ny * l.h, back.x0 + nx * l.w, back.y0, kBlack, 1);
    dc.DrawLine(back.x0 + nx * l.w, back.y0, l.x0 + nx * l.w, l.y0, kBlack, 1);
    if (vertical) {
        for (int k = 0; k < ny; ++k) {
            dc.DrawLine(l.x0, l.y0 - k * l.h, back.x0, back.y0 - k * l.h, kBlack, 1);
            dc.DrawLine(back.x0, back.y0 - k * l.h, back.x0 + nx * l.w, back.y0 - k * l.h, kBlack, 1);
        }
    } else {
        for (int k = 0; k < nx; ++k) {
            dc.DrawLine(l.x0 + k * l.w, l.y0, back.x0 + k * l.w, back.y0, kBlack, 1);
            dc.DrawLine(back.x0 + k * l.w, back.y0, back.x0 + k * l.w, back.y0 - ny * l.h, kBlack, 1);
        }
    }
    DrawBarLabels(l, vertical, start, step, 65, m_nValues, true);
    const int W = vertical ? l.w : l.h, along = vertical ? l.h : l.w;
    const int T = 2 * W / 3, margin = W / 6;
    // Painted from the back series to the front, since nearer bars must cover those behind. Within
    // a series, rising k lets each bar cover the depth faces of the previous one where they
    // overlap.
    for (int s = S - 1; s >= 0; --s) {
        const COLORREF colour = GetSeriesColor(s);
        for (int k = 0; k < m_nValues; ++k) {
            const double value = m_Rows[static_cast<size_t>(s)][static_cast<size_t>(k)];
            const int length = static_cast<int>((value - start) * along / step);
            int left, right, top, bottom;
            if (vertical) {
                left = l.x0 + k * W + margin + s * dx;
                if (left > m_rect.right)
                    break;
                bottom = l.y0 - s * dy;
                top = bottom - length;
                right = left + T + 1;
            } else {
                left = l.x0 + s * dx;
                right = left + length + 1;
                bottom = l.y0 - (k * W + margin + s * dy);
                if (bottom < m_rect.top)
                    break;
                top = bottom - T;
            }
            Bar(left, top, right, bottom, colour);
            const POINT topFace[4] = {{left, top}, {left + dx, top - dy}, {right - 1 + dx, top - dy}, {right - 1, top}};
            Polygon(topFace, 4, colour);
            const POINT side[4] = {{right - 1, bottom}, {right - 1 + dx, bottom - dy}, {right - 1 + dx, top - dy},
                                   {right - 1, top}};
            Polygon(side, 4, colour);
        }
    }
}

// Each series is one bar with its values as consecutive segments, coloured by value index rather
// than by series. The scale spans zero to the largest series sum.
void CDiagramDraw::DrawGanttChart(bool vertical)
{
    double largest = 0;
    for (const auto& row : m_Rows) {
        double sum = 0;
        for (double v : row)
            sum += v;
        largest = std::max(largest, sum);
    }
    double start = 0, step = 1;
    ComputeScale(0, largest, kDivisions, start, step);
    const int S = m_nSeries;
    const int nx = vertical ? S : kDivisions, ny = vertical ? kDivisions : S;
    const Layout l = ComputeLayout(*m_pDC, m_rect, nx, ny);
    DrawAxes(l, nx, ny, vertical ? 1 : 2);
    DrawBarLabels(l, vertical, start, step, 0, S, false);
    const int W = vertical ? l.w : l.h, along = vertical ? l.h : l.w;
    const int T = 2 * W / 3, margin = W / 6;
    for (int j = 0; j < S; ++j) {
        double sum = 0;
        int nearEnd = 0;
        for (int i = 0; i < m_nValues; ++i) {
            // The sum stays fractional and only the segment ends are truncated, so rounding does
            // not pile up: three segments of 10.4 pixels end at 10, 20 and 31.
            sum += m_Rows[static_cast<size_t>(j)][static_cast<size_t>(i)] * along / step;
            const int farEnd = static_cast<int>(sum);
            // A segment of no length is covered by the next one.
            if (farEnd == nearEnd && i + 1 < m_nValues)
                continue;
            if (vertical) {
                const int left = l.x0 + j * W + margin;
                // The extra pixel lets neighbouring segments share one outline row instead of
                // showing a double line; the sideways branch does likewise.
                Bar(left, l.y0 - farEnd, left + T, l.y0 - nearEnd + 1, GetSeriesColor(i));
            } else {
                const int bottom = l.y0 - (j * W + margin);
                Bar(l.x0 + nearEnd, bottom - T, l.x0 + farEnd + 1, bottom, GetSeriesColor(i));
            }
            nearEnd = farEnd;
        }
    }
}
