/*
 * Computes the tickler bar's cells, their times, layout, hit test and tip texts without touching a
 * window. CTicklerCells clamps the bar's data first, builds the cages from the clamped copy, then
 * truncates the time and takes today's date from it, so later results agree with each other. A
 * mouse position goes through ComputeTicklerGeometry and TicklerHitTest, which asks CellTime for
 * the time, and the hit then feeds TicklerTipText. FramedCell goes the other way, from a tickler's
 * time to its cell.
 */
#include "calendar_views/TicklerCells.h"

#include <algorithm>
#include <ctime>

#include "calendar/CalDataTask.h"
#include "foundation/DateUtil.h"

TicklerBarData ClampTicklerBarData(const TicklerBarData& data)
{
    TicklerBarData clamped = data;
    clamped.horizontalCells = std::clamp(data.horizontalCells, 1, 365);
    clamped.verticalCells = std::clamp(data.verticalCells, 1, 8);
    return clamped;
}

std::vector<CTicklerCage> BuildTicklerCages(const TicklerBarData& data)
{
    const int n = data.horizontalCells * data.verticalCells;
    std::vector<CTicklerCage> cages;
    cages.reserve(std::size_t(std::max(0, n)));
    // Hour cells fill the front of the bar. A bar of 5 cells gets hours 1 to 5 and no day cells,
    // one of 30 gets 8 hours and 22 days.
    const int hours = data.firstEightHours ? std::min(n, 8) : 0;
    for (int h = 1; h <= hours; ++h)
        cages.push_back({0, h});
    const int m = n - hours;
    // The day cells fall into four groups whose steps are 1, 2, 4 and 8 days, and the last group
    // takes the remainder. With m = 10 the groups hold 2, 2, 2 and 4 cells, giving offsets 1, 2,
    // 4, 6, 10, 14, 22, 30, 38 and 46.
    if (data.logarithmic && m > 3) {
        const int group = m / 4;
        int offset = 0;
        for (int g = 0; g < 4; ++g) {
            const int count = g < 3 ? group : m - 3 * group;
            for (int i = 0; i < count; ++i) {
                offset += 1 << g;
                cages.push_back({1, offset});
            }
        }
    } else {
        for (int i = 1; i <= m; ++i)
            cages.push_back({1, i * data.daysPerCell});
    }
    return cages;
}

CTime CurrentHourTime(CTime now)
{
    const std::time_t t = now.GetTime();
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_min = 0;
    local.tm_sec = 0;
    return CTime(DWORD(std::mktime(&local)));
}

namespace {
CCalDate LocalDateOf(CTime time)
{
    CCalDate date;
    date.SetFromTime(std::time_t(time.GetTime()));
    return date;
}
}

CTicklerCells::CTicklerCells(const TicklerBarData& data, CTime now)
    : m_data(ClampTicklerBarData(data)), m_cages(BuildTicklerCages(m_data)), m_now(CurrentHourTime(now)),
      m_today(LocalDateOf(m_now))
{
}

CTime CTicklerCells::CellTime(int k) const
{
    if (k < 0 || k >= Count())
        return CTime();
    if (!m_data.firstEightHours && !m_data.logarithmic)
        return LocalMidnight(m_today + (k + 1) * m_data.daysPerCell);
    const CTicklerCage& cage = m_cages[std::size_t(k)];
    if (cage.kind == 0)
        return m_now + LONGLONG(cage.offset) * 3600;
    // Day cells after the hour cells count from the date eight hours ahead. At 20:00 that is
    // already tomorrow, so the first day cell is the midnight after it; tomorrow's own midnight
    // would come before the last hour cell and break the rising order FramedCell relies on.
    CCalDate base = m_today;
    if (m_data.firstEightHours && Count() >= 8)
        base = LocalDateOf(m_now + 8 * 3600);
    return LocalMidnight(base + cage.offset);
}

int CTicklerCells::FramedCell(CTime tickler) const
{
    if (tickler.GetTime() == 0 || Count() == 0)
        return -1;
    if (tickler <= CellTime(0))
        return 0;
    for (int k = 1; k < Count(); ++k)
        if (CellTime(k - 1) < tickler && tickler <= CellTime(k))
            return k;
    return -1;
}

TicklerGeometry ComputeTicklerGeometry(int clientWidth, int clientHeight, const TicklerBarData& data)
{
    TicklerGeometry g;
    const int boxes = (data.clearBox ? 1 : 0) + (data.topicBox ? 1 : 0);
    const int columns = std::max(1, data.horizontalCells);
    int d = 16 * boxes;
    g.cellWidth = std::max(1, (clientWidth - d) / columns);
    // Pixels that do not divide among the columns widen the box area. A width of 200 with one box
    // and 30 columns gives d = 16 and cells of 6, leaves 20 over, and so makes d 20.
    const int leftOver = clientWidth - g.cellWidth * columns;
    if (leftOver > d)
        d = leftOver;
    g.boxWidth = d;
    g.boxLeft = clientWidth - d;
    g.rowHeight = std::max(1, clientHeight / std::max(1, data.verticalCells));
    if (boxes > 0) {
        const int each = d / boxes;
        if (data.clearBox) {
            g.clearLeft = g.boxLeft;
            g.clearRight = g.boxLeft + each;
        }
        if (data.topicBox) {
            g.topicLeft = data.clearBox ? g.clearRight : g.boxLeft;
            g.topicRight = clientWidth;
        }
    }
    return g;
}

TicklerHit TicklerHitTest(int x, int y, const TicklerGeometry& geometry, const CTicklerCells& cells)
{
    const TicklerBarData& data = cells.Data();
    TicklerHit hit;
    hit.row = std::min(y / geometry.rowHeight, data.verticalCells - 1);
    hit.column = x / geometry.cellWidth;
    // The boxes are tested before the column is clamped, because a point in them would otherwise
    // count as the last cell.
    if (data.clearBox && x >= geometry.clearLeft && x < geometry.clearRight) {
        hit.column = data.horizontalCells;
        return hit;
    }
    if (data.topicBox && x >= geometry.topicLeft && x < geometry.topicRight) {
        hit.column = data.horizontalCells + 1;
        return hit;
    }
    hit.column = std::clamp(hit.column, 0, data.horizontalCells - 1);
    hit.row = std::max(0, hit.row);
    hit.time = cells.CellTime(hit.column + hit.row * data.horizontalCells);
    return hit;
}

std::string TicklerTipText(const TicklerHit& hit, const CTicklerCells& cells)
{
    const TicklerBarData& data = cells.Data();
    if (hit.column == data.horizontalCells)
        return "Clear Tickler";
    if (hit.column == data.horizontalCells + 1)
        return "Go to Ticklers topic";
    const std::time_t t = std::time_t(hit.time.GetTime());
    std::tm local{};
    localtime_r(&t, &local);
    const CCalDate date = LocalDateOf(hit.time);
    // A time at local hour 0 gets the date wording with a day count, even when it belongs to an
    // hour cell.
    if (local.tm_hour != 0) {
        if (date == cells.Today())
            return "Set tickler to " + FormatTimeOfDay(t);
        return "Set tickler to " + date.Format("%a") + ", " + FormatDate(date, false) + " " + FormatTimeOfDay(t);
    }
    const int days = DayNumber(date) - DayNumber(cells.Today());
    char count[48];
    std::snprintf(count, sizeof count, days == 1 ? ", %i day from now" : ", %i days from now", days);
    return "Set tickler to " + date.Format("%a") + ", " + FormatDate(date, false) + count;
}
