/*
 * Keeps the slabs of a vertical slider in sorted order and turns mouse steps into changes of them.
 * Slabs hold values; SliderScale converts these to pixels for hit tests and painting, and pixels
 * back to values for dragging. A drag runs from ButtonDown through MouseMove to ButtonUp, or to
 * RightButtonUp, which undoes it, and each step returns what the window has to do. Since
 * m_position is an index, every insertion, removal or re-sort has to adjust it to keep the same
 * slab current.
 */
#include "calendar_views/SlabSlider.h"

#include <algorithm>

int SliderScale::ValueToY(int value) const
{
    if (range <= 0)
        return margin;
    // The division is done in double; in integers a range larger than the height would give 0 for
    // every value.
    return margin + static_cast<int>(static_cast<double>(scaleHeight) / range * value);
}

int SliderScale::YToValue(int y) const
{
    if (scaleHeight <= 0)
        return 0;
    const int s = std::max(1, step);
    const int raw = static_cast<int>(static_cast<double>(range) / scaleHeight * (y - margin));
    // With range 1440, height 480, margin 1 and step 15, y 100 gives raw 297 and the result 285.
    // The result is not limited to 0..range; a y outside the bar gives a value outside it, which
    // MouseMove refuses.
    return s * (raw / s);
}

int SlabBand::ZoneAt(int y) const
{
    if (!Holds(y))
        return kDragNone;
    // The top grip is tested first. With a zone of 0 neither grip can match and the whole band
    // moves the slab.
    if (y < top + zone)
        return kDragTop;
    if (y > bottom - zone)
        return kDragBottom;
    return kDragMove;
}

SlabBand ComputeSlabBand(int yStart, int yEnd)
{
    SlabBand band{yStart, yEnd, 0};
    const int h = yEnd - yStart;
    if (h > 16) {
        // Tall slabs hold their grips inside: 40 pixels give 10 at each end and the middle for
        // moving.
        band.zone = h / 4;
    } else if (h >= 8) {
        // From 8 to 16 pixels the grips lie outside the slab's own rows, so that its full height
        // remains for moving.
        band.top -= 4;
        band.bottom += 4;
        band.zone = 4;
    } else {
        // A slab of 6 pixels gets 3 more on each side; at 0 or 1 nothing is added and there is no
        // grip.
        band.top -= h / 2;
        band.bottom += h / 2;
        band.zone = h / 2;
    }
    return band;
}

bool SlabSliderModel::SetPosition(int position)
{
    if (position == m_position)
        return false;
    m_previous = m_position;
    m_position = position;
    return true;
}

// Keeps slabs ordered by start, then by end, the shorter first; a new slab goes before an
// identical one. With skip, that slab is passed over and the answer is its index after it has been
// taken out, hence the minus one for places behind it.
int SlabSliderModel::FindPlace(int start, int end, int skip) const
{
    // Before the first slab that starts later, or starts together and ends at or after it.
    for (int i = 0; i < GetSlabCount(); ++i) {
        if (i == skip)
            continue;
        const Slab& s = m_slabs[static_cast<size_t>(i)];
        if (s.start > start || (s.start == start && s.end >= end))
            return skip >= 0 && i > skip ? i - 1 : i;
    }
    return skip >= 0 ? GetSlabCount() - 1 : GetSlabCount();
}

int SlabSliderModel::AddSlab(int start, int end, COLORREF colour, std::uintptr_t key)
{
    const int index = FindPlace(start, end, -1);
    m_slabs.insert(m_slabs.begin() + index, Slab{start, end, colour, key});
    if (m_position >= index)
        ++m_position;
    return index;
}

void SlabSliderModel::RemoveSlab(int index)
{
    if (m_slabs.empty())
        return;
    // A negative index means the last slab; one past the end is ignored.
    if (index < 0)
        index = GetSlabCount() - 1;
    if (index >= GetSlabCount())
        return;
    m_slabs.erase(m_slabs.begin() + index);
    // Removing the current slab leaves none current; no neighbour takes its place.
    if (m_position == index)
        m_position = -1;
    else if (m_position > index)
        --m_position;
}

void SlabSliderModel::RemoveAllSlabs()
{
    m_slabs.clear();
    m_position = -1;
    m_dragMode = kDragNone;
}

// The index must be that of an existing slab, as it is not checked here. References into m_slabs
// may name another slab afterwards.
int SlabSliderModel::Resort(int index)
{
    const int target = FindPlace(m_slabs[static_cast<size_t>(index)].start, m_slabs[static_cast<size_t>(index)].end, index);
    if (target == index)
        return index;
    const Slab slab = m_slabs[static_cast<size_t>(index)];
    m_slabs.erase(m_slabs.begin() + index);
    m_slabs.insert(m_slabs.begin() + target, slab);
    if (m_position == index)
        m_position = target;
    else if (index < m_position && target >= m_position)
        --m_position;
    else if (index > m_position && target <= m_position && m_position >= 0)
        ++m_position;
    return target;
}

SlabBand SlabSliderModel::BandOf(int index) const
{
    const Slab& s = m_slabs.at(static_cast<size_t>(index));
    return ComputeSlabBand(scale.ValueToY(s.start), scale.ValueToY(s.end));
}

int SlabSliderModel::FirstHolding(int y) const
{
    for (int i = 0; i < GetSlabCount(); ++i)
        if (BandOf(i).Holds(y))
            return i;
    return -1;
}

SlabMouseResult SlabSliderModel::ButtonDown(int y)
{
    SlabMouseResult result;
    result.capture = true;
    m_dragMode = kDragNone;
    // ButtonUp compares this with m_position to tell a click on the slab that was already current
    // from a press that has just selected one.
    m_previous = m_position;
    const int value = scale.YToValue(y);
    int index = -1;
    int mode = kDragNone;
    if (m_position >= 0 && m_position < GetSlabCount()) {
        // The current slab is tried first, so its grips win where bands overlap. Another slab has
        // to become current before its edges can be dragged; the first press on it can just move
        // it.
        mode = BandOf(m_position).ZoneAt(y);
        if (mode != kDragNone)
            index = m_position;
    }
    if (index < 0) {
        index = FirstHolding(y);
        mode = kDragMove;
        if (index >= 0 && index != m_position) {
            m_position = index;
            result.positionChanged = true;
            result.previous = m_previous;
            result.repaint = true;
        }
    }
    if (index < 0)
        return result;
    const Slab& s = m_slabs[static_cast<size_t>(index)];
    m_dragMode = mode;
    m_pressed = index;
    m_grabOffset = value - s.start;
    m_slabLength = s.end - s.start;
    // The copy lets ButtonUp see whether the times changed and RightButtonUp put them back.
    m_saved = s;
    return result;
}

SlabMouseResult SlabSliderModel::MouseMove(int y)
{
    SlabMouseResult result;
    if (m_position < 0 || m_position >= GetSlabCount() || m_dragMode == kDragNone)
        return result;
    const int value = scale.YToValue(y);
    Slab& s = m_slabs[static_cast<size_t>(m_position)];
    int start = s.start;
    int end = s.end;
    if (m_dragMode == kDragMove) {
        // Just the pointer's value is snapped, so a slab off the step grid keeps its distance from
        // it: start 605 grabbed at 615 and moved to 630 becomes 620.
        start = value - m_grabOffset;
        end = start + m_slabLength;
    } else if (m_dragMode == kDragTop) {
        start = std::min(value - m_grabOffset, end - minimumLength);
    } else if (m_dragMode == kDragBottom) {
        // This is the old end plus the pointer's movement. A slab 600..660 grabbed at 655 has
        // offset 55; at 670 it ends at 60 + 670 - 55 = 675. The offset then becomes 70 and the
        // length 75, so a further move is measured from the new end.
        const int wanted = m_slabLength + value - m_grabOffset;
        if (wanted >= start + minimumLength) {
            end = wanted;
            m_grabOffset = value - start;
        } else {
            end = start + minimumLength;
        }
    }
    // A step beyond the range is dropped, not cut to fit; the slab stays where the last accepted
    // step left it.
    if (start < 0 || end > scale.range)
        return result;
    if (start == s.start && end == s.end)
        return result;
    s.start = start;
    s.end = end;
    m_slabLength = end - start;
    const int before = m_position;
    // The new times must be written before this call, which sorts by them and moves m_position
    // along with the slab.
    Resort(m_position);
    result.dragMoved = true;
    result.previous = before;
    result.repaint = true;
    return result;
}

SlabMouseResult SlabSliderModel::ButtonUp(int y)
{
    SlabMouseResult result;
    result.release = true;
    if (m_dragMode == kDragNone || m_position < 0 || m_position >= GetSlabCount()) {
        m_dragMode = kDragNone;
        return result;
    }
    const Slab& s = m_slabs[static_cast<size_t>(m_position)];
    if (s.start != m_saved.start || s.end != m_saved.end) {
        result.dragEnded = true;
    } else if (m_position == m_previous) {
        // A click without a change goes to the next slab under the pointer, then wraps to the
        // first: with slabs 0, 1 and 2 all under y, repeated clicks give 1, 2 and 0.
        int next = -1;
        for (int i = m_position + 1; i < GetSlabCount() && y >= BandOf(i).top; ++i) {
            if (BandOf(i).Holds(y)) {
                next = i;
                break;
            }
        }
        if (next < 0) {
            const int first = FirstHolding(y);
            if (first != m_position)
                next = first;
        }
        if (next >= 0) {
            result.previous = m_position;
            m_previous = m_position;
            m_position = next;
            result.positionChanged = true;
            result.repaint = true;
        }
    }
    m_dragMode = kDragNone;
    return result;
}

SlabMouseResult SlabSliderModel::RightButtonUp()
{
    SlabMouseResult result;
    if (m_dragMode == kDragNone || m_position < 0 || m_position >= GetSlabCount())
        return result;
    Slab& s = m_slabs[static_cast<size_t>(m_position)];
    s.start = m_saved.start;
    s.end = m_saved.end;
    Resort(m_position);
    // With the drag mode cleared, the left button's later release reports no drag end and selects
    // nothing.
    m_dragMode = kDragNone;
    result.release = true;
    result.repaint = true;
    return result;
}

int SlabSliderModel::CursorAt(int y) const
{
    if (m_position < 0 || m_position >= GetSlabCount())
        return kCursorArrow;
    // Edge cursors appear on the current slab alone, matching the grips that ButtonDown offers.
    const int zone = BandOf(m_position).ZoneAt(y);
    return zone == kDragTop ? kCursorTopEdge : zone == kDragBottom ? kCursorBottomEdge : kCursorArrow;
}

// Each pass of the outer loop paints one run of overlapping slabs. In it, d is the furthest end so
// far, colour belongs to the slab reaching it, and top is the first row not yet painted. With one
// pixel per value, slabs at rows 10..40 and 30..60 give plain 10..30, hatched 30..41 and plain
// 41..61 in the second colour.
std::vector<SlabFill> SlabSliderModel::ComputeFills(COLORREF highlight, bool highlightLater) const
{
    std::vector<SlabFill> fills;
    const auto fill = [&fills](int top, int bottom, COLORREF colour, bool hatch) {
        if (bottom > top)
            fills.push_back(SlabFill{top, bottom, colour, hatch});
    };
    int painted = 0;
    int i = 0;
    const int n = GetSlabCount();
    while (i < n) {
        const Slab& first = m_slabs[static_cast<size_t>(i)];
        COLORREF colour = i == m_position ? highlight : first.colour;
        // If one run ends on the row where the next begins, the shared row stays with the earlier
        // run.
        int top = std::max(painted, scale.ValueToY(first.start));
        int d = first.end;
        int j = i + 1;
        for (; j < n && m_slabs[static_cast<size_t>(j)].start < d; ++j) {
            const Slab& later = m_slabs[static_cast<size_t>(j)];
            const int yStart = scale.ValueToY(later.start);
            if (yStart > top) {
                fill(top, yStart, colour, false);
                top = yStart;
            }
            const int yOverlap = scale.ValueToY(std::min(d, later.end)) + 1;
            fill(top, yOverlap, colour, true);
            top = std::max(top, yOverlap);
            if (later.end > d) {
                colour = j == m_position && highlightLater ? highlight : later.colour;
                d = later.end;
            }
        }
        const int bottom = scale.ValueToY(d) + 1;
        fill(top, bottom, colour, false);
        painted = std::max(painted, bottom);
        i = j;
    }
    return fills;
}

TimeSliderRange ComputeTimeSliderRange(long beginSeconds, long spanSeconds)
{
    TimeSliderRange r;
    // The double modulo brings a negative begin into the day: -3600 seconds becomes minute 1380.
    const long b = ((beginSeconds % 86400) + 86400) % 86400 / 60;
    const long e = (b + spanSeconds / 60) % 1440;
    r.beginOffset = static_cast<int>(b);
    r.firstHour = static_cast<int>(b / 60 + (b % 60 ? 1 : 0));
    int last = static_cast<int>(e / 60);
    if (last == 0)
        last = 24;
    // An end on the full hour does not count that hour: 8:00 plus 12 hours gives hours 8 to 19,
    // and a whole day from midnight 0 to 23.
    if (e % 60 == 0)
        --last;
    r.lastHour = last;
    // The added second makes a span of 86399 count as 1440 minutes.
    r.range = static_cast<int>((spanSeconds + 1) / 60);
    return r;
}

int HourLabelStep(double pixelsPerHour)
{
    // 8-pixel labels: every hour from 8 pixels an hour up, else the first of 2, 3, 4 and 6
    // hours that leaves a label's height between two labels; 0 when none does.
    for (const int step : {1, 2, 3, 4, 6})
        if (pixelsPerHour * step >= kHourLabelHeight)
            return step;
    return 0;
}

std::vector<HourLabel> ComputeHourLabels(const SliderScale& scale, const TimeSliderRange& range)
{
    std::vector<HourLabel> labels;
    const int hours = range.lastHour - range.firstHour + 1;
    if (hours <= 0 || scale.range <= 0)
        return labels;
    const double perValue = static_cast<double>(scale.scaleHeight) / scale.range;
    // The first full hour may lie below the bar's start: for a begin at 8:30 and half a pixel a
    // minute, the label 9 sits 15 pixels lower.
    const int y0 = scale.margin + 1 + static_cast<int>(perValue * (range.firstHour * 60 - range.beginOffset));
    const int yEnd = scale.margin + 1 + static_cast<int>(perValue * ((range.lastHour + 1) * 60 - range.beginOffset));
    const double p = static_cast<double>(yEnd - y0) / hours;
    const int fitted = HourLabelStep(p);
    // When no step fits, every sixth hour is tried and the loop below drops labels that would
    // overlap.
    const int step = fitted > 0 ? fitted : 6;
    // Every label stays inside the bar; on short bars also clear of the one above it.
    const bool shortBar = fitted != 1;
    const int barBottom = 2 * scale.margin + scale.scaleHeight;
    int lastY = 0;
    for (int k = 0; k <= range.lastHour - range.firstHour; k += step) {
        const int y = y0 + static_cast<int>(k * p);
        if (y + kHourLabelHeight > barBottom || (shortBar && !labels.empty() && y - lastY < kHourLabelHeight))
            continue;
        labels.push_back(HourLabel{range.firstHour + k, y});
        lastY = y;
    }
    return labels;
}
