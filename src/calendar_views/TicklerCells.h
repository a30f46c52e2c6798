#pragma once
// The tickler bar without a window: its cells (hours from now or days from a base date), their
// times, the geometry of cells and boxes, the hit test, the framed cell and the tip texts.

#include <cstdint>
#include <string>
#include <vector>

#include "app/TicklerBarData.h"
#include "foundation/CalDate.h"
#include "platform/Time.h"

struct CTicklerCage {
    std::uint8_t kind = 1;    // 1 a day cell, 0 an hour cell
    std::int32_t offset = 0;  // days from the base date, or hours from now
};

// Horizontal cells 1..365, vertical cells 1..8.
TicklerBarData ClampTicklerBarData(const TicklerBarData& data);
std::vector<CTicklerCage> BuildTicklerCages(const TicklerBarData& data);
// Now truncated to the whole hour (local time).
CTime CurrentHourTime(CTime now);

// One bar's cells at a moment: now is the current time (truncated here).
class CTicklerCells
{
public:
    CTicklerCells(const TicklerBarData& data, CTime now);
    const TicklerBarData& Data() const { return m_data; }
    int Count() const { return int(m_cages.size()); }
    const CTicklerCage& Cage(int k) const { return m_cages[std::size_t(k)]; }
    CTime Now() const { return m_now; }
    CCalDate Today() const { return m_today; }
    // Cell k = column + row x horizontal cells; a day cell's time is local midnight of its date.
    CTime CellTime(int k) const;
    bool IsHourCell(int k) const { return m_cages[std::size_t(k)].kind == 0; }
    // The cell a tickler time marks: its previous cell's time < T <= its own; the first cell for
    // T at or before its time; -1 for no tickler or one after the last cell.
    int FramedCell(CTime tickler) const;

private:
    TicklerBarData m_data;
    std::vector<CTicklerCage> m_cages;
    CTime m_now;
    CCalDate m_today;
};

struct TicklerGeometry {
    int cellWidth = 1;
    int rowHeight = 1;
    int boxLeft = 0;    // the box area's left edge
    int boxWidth = 0;   // d, widened by the pixels left over right of the cells
    int clearLeft = 0, clearRight = 0; // the "0" box, when shown
    int topicLeft = 0, topicRight = 0; // the "L" box, when shown
};
TicklerGeometry ComputeTicklerGeometry(int clientWidth, int clientHeight, const TicklerBarData& data);

struct TicklerHit {
    int row = 0;
    int column = 0; // horizontal cells: the clear box; horizontal cells + 1: the topic box
    CTime time;     // 0 for the boxes
};
TicklerHit TicklerHitTest(int x, int y, const TicklerGeometry& geometry, const CTicklerCells& cells);
std::string TicklerTipText(const TicklerHit& hit, const CTicklerCells& cells);
