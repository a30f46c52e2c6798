#pragma once
// The hit map's cells without a window: the cell layout over a client rectangle, the bit array
// of tested items and the drawing state. Fills go to a painter; the window paints them.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"

class CSearchMapCells
{
public:
    enum Shade { kMiss = 0, kHit = 1, kBackground = 2 };
    using Painter = std::function<void(const RECT& rect, Shade shade)>;

    void SetPainter(Painter painter) { m_paint = std::move(painter); }
    void SetClientSize(int width, int height);

    void SetCellCount(int n, bool repaint);
    void Reset(bool repaint);
    void AddCell(bool hit, bool record);
    void Flush();
    // Draws the cells drawn so far again from the bit array (all cells when none was drawn yet).
    void Redraw();

    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetGap() const { return m_gap; }
    int GetCellCount() const { return m_nCellCount; }
    int GetDrawnCount() const { return m_drawn; }
    bool GetBit(int index) const;
    std::size_t GetBitBytes() const { return m_bits.size(); }

private:
    struct CDrawState
    {
        bool enabled = true;
        RECT pending{};
        bool hasPending = false;
        Shade pendingShade = kMiss;
        int lastBit = -2;
        int nextX = 0;
        int nextY = 0;
        int drawn = 0;
    };
    void Fill(const RECT& rect, Shade shade);
    void DrawCell(bool hit, bool record);
    RECT Inner() const;

    Painter m_paint;
    RECT m_client{};
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_gap = 0;
    std::vector<uint8_t> m_bits;
    int m_nCellCount = 0;
    int m_drawn = 0;
    bool m_repaint = false;
    bool m_drawing = false;
    CDrawState m_state;
};
