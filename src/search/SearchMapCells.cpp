/*
 * Lays out a grid of small cells and paints one per tested item, while a bit array remembers the
 * hits so that the picture can be drawn again. SetClientSize must come before SetCellCount, which
 * derives the cell size from the client, and Reset then puts the drawing position at the inner
 * corner. DrawCell holds one rectangle back, so Flush is needed to paint the last.
 */
#include "search/SearchMapCells.h"

#include <cmath>
#include <cstdio>

namespace {

int IntegerSquareRoot(long long value)
{
    if (value <= 0) return 0;
    // The floating-point root may be off by one after truncation; the two loops correct it to the
    // exact floor.
    long long root = static_cast<long long>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return static_cast<int>(root);
}

} // namespace

void CSearchMapCells::SetClientSize(int width, int height)
{
    m_client = RECT{0, 0, width, height};
}

RECT CSearchMapCells::Inner() const
{
    return RECT{m_client.left + 3, m_client.top + 3, m_client.right - 3, m_client.bottom - 3};
}

void CSearchMapCells::Fill(const RECT& rect, Shade shade)
{
    if (m_paint && rect.right > rect.left && rect.bottom > rect.top) m_paint(rect, shade);
}

void CSearchMapCells::SetCellCount(int n, bool repaint)
{
    m_nCellCount = n;
    m_bits.assign(static_cast<std::size_t>(n > 0 ? n : 0) / 8 + 1, 0);
    const RECT inner = Inner();
    const int w = inner.right - inner.left > 0 ? inner.right - inner.left : 0;
    const int h = inner.bottom - inner.top > 0 ? inner.bottom - inner.top : 0;
    const long long area = static_cast<long long>(w) * h;
    // With an inner area of 100 by 50 and 60 cells, the side is the root of 83, so 9. That gives
    // 11 columns by 5 rows, only 55 cells, so the height shrinks to 50 / (60 / 11 + 1) = 8 and six
    // rows fit.
    int side = IntegerSquareRoot(n > 0 ? area / n : area);
    if (side < 1) side = 1;
    m_cellWidth = m_cellHeight = side;
    const int columns = w / m_cellWidth;
    if (static_cast<long long>(columns) * (h / m_cellHeight) < n)
        m_cellHeight = h / (columns > 0 ? n / columns + 1 : 1);
    m_gap = 0;
    if (m_cellHeight > 1 && m_cellWidth > 2) {
        // The gap is taken out of the cell, so the pitch stays as computed: 9 by 8 becomes 8 by 7
        // plus 1.
        --m_cellWidth, --m_cellHeight;
        m_gap = 1;
    } else if (m_cellHeight <= 1) {
        m_cellWidth = m_cellHeight = 1;
    }
    if (repaint) Fill(m_client, kBackground);
}

void CSearchMapCells::Reset(bool repaint)
{
    const RECT inner = Inner();
    m_state = CDrawState{};
    m_state.nextX = inner.left;
    m_state.nextY = inner.top;
    m_drawn = 0;
    m_repaint = repaint;
}

void CSearchMapCells::AddCell(bool hit, bool record)
{
    if (m_drawing) {
        // The painter runs inside DrawCell and could lead back here; a nested call is refused
        // before it can disturb the half-updated state.
        std::fputs("\nCSearchMap::Show called recursively", stderr);
        return;
    }
    m_drawing = true;
    if (m_drawn >= m_nCellCount) {
        if (!m_repaint) {
            m_drawing = false;
            return;
        }
        SetCellCount(m_nCellCount, true);
        Reset(true);
    }
    DrawCell(hit, record);
    m_drawing = false;
}

void CSearchMapCells::DrawCell(bool hit, bool record)
{
    const int index = m_drawn;
    if (record && index >= 0) {
        std::size_t byte = static_cast<std::size_t>(index) / 8;
        if (byte < m_bits.size()) {
            // The first cell of each byte wipes it, because Reset leaves the bits of the previous
            // pass in place.
            if (index % 8 == 0) m_bits[byte] = 0;
            if (hit) m_bits[byte] |= static_cast<uint8_t>(1u << (index % 8));
        }
    }
    // Counted even when drawing is disabled, so cells that find no room are still recorded.
    ++m_drawn;
    CDrawState& s = m_state;
    if (!s.enabled) return;
    const RECT inner = Inner();
    const int bit = hit ? 1 : 0;
    if (s.nextX + m_cellWidth > inner.right) {
        s.nextX = inner.left;
        s.nextY += m_cellHeight + m_gap;
    }
    if (s.nextY + m_cellHeight > inner.bottom) {
        if (s.hasPending) Fill(s.pending, s.pendingShade);
        s.hasPending = false;
        s.enabled = false;
        return;
    }
    const RECT cell{s.nextX, s.nextY, s.nextX + m_cellWidth, s.nextY + m_cellHeight};
    s.nextX += m_cellWidth + m_gap;
    if (m_gap) {
        if (s.hasPending) Fill(s.pending, s.pendingShade);
        s.pending = cell;
        s.hasPending = true;
        s.pendingShade = hit ? kHit : kMiss;
        // While recording, the newest cell shows in the hit shade whatever its result; its own
        // shade follows with the next cell or Flush.
        if (record) Fill(cell, kHit);
    } else if (s.hasPending && bit == s.lastBit && cell.top == s.pending.top && cell.left == s.pending.right) {
        s.pending.right = cell.right;
    } else {
        if (s.hasPending) Fill(s.pending, s.pendingShade);
        s.pending = cell;
        s.hasPending = true;
        s.pendingShade = hit ? kHit : kMiss;
    }
    s.lastBit = bit;
}

void CSearchMapCells::Flush()
{
    if (m_state.hasPending && m_state.enabled) Fill(m_state.pending, m_state.pendingShade);
}

bool CSearchMapCells::GetBit(int index) const
{
    if (index < 0) return false;
    std::size_t byte = static_cast<std::size_t>(index) / 8;
    return byte < m_bits.size() && (m_bits[byte] >> (index % 8)) & 1;
}

void CSearchMapCells::Redraw()
{
    // The replay goes through DrawCell and moves the drawing state, so it is put back for later
    // AddCell calls to continue where they were.
    const CDrawState saved = m_state;
    const int savedDrawn = m_drawn;
    const int count = m_drawn > 0 ? m_drawn : m_nCellCount;
    Fill(m_client, kBackground);
    Reset(m_repaint);
    for (int i = 0; i < count; ++i) DrawCell(GetBit(i), false);
    Flush();
    m_state = saved;
    m_drawn = savedDrawn;
}
