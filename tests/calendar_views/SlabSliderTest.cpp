// The sliders' mapping, slab order, grip zones, drag modes, painted runs and time ranges.

#include <gtest/gtest.h>

#include "calendar_views/SlabSlider.h"

namespace {

// A time slider's scale: 1440 minutes on 1440 pixels below a 1-pixel margin, step 15.
SlabSliderModel TimeModel(int height = 1440)
{
    // At the default height a y is the minute plus 1, so the drag tests can read mouse positions
    // as times.
    SlabSliderModel m;
    m.scale.range = 1440;
    m.scale.step = 15;
    m.scale.scaleHeight = height;
    m.minimumLength = 15;
    return m;
}

TEST(SlabSliderTest, Mapping)
{
    SliderScale s;
    s.range = 1440;
    s.step = 15;
    s.scaleHeight = 480;
    // Values scale by 480/1440, a third of a pixel per minute, and then the margin of 1 is added;
    // 100 gives 33.3, cut to 33.
    EXPECT_EQ(s.ValueToY(0), 1);
    EXPECT_EQ(s.ValueToY(1440), 481);
    EXPECT_EQ(s.ValueToY(100), 1 + 33) << "truncated, not rounded";
    EXPECT_EQ(s.YToValue(1), 0);
    EXPECT_EQ(s.YToValue(21), 60);
    // Pixel 25 is 24 below the margin, which is minute 72, and the step of 15 snaps it down to 60.
    EXPECT_EQ(s.YToValue(25), 60) << "snapped down to the step";
    // A zero height must be caught before the mapping divides by it.
    s.scaleHeight = 0;
    EXPECT_EQ(s.YToValue(100), 0) << "no scale yet";
}

TEST(SlabSliderTest, SortingAndCurrentIndex)
{
    SlabSliderModel m;
    m.scale.scaleHeight = 1000;
    // AddSlab returns the index where the slab landed. Slabs are ordered by start, then end, and a
    // full tie goes in front of the equal one, so colour 1 is pushed to index 3 by the three later
    // additions.
    EXPECT_EQ(m.AddSlab(100, 200, 1), 0);
    EXPECT_EQ(m.AddSlab(50, 80, 2), 0);
    EXPECT_EQ(m.AddSlab(100, 150, 3), 1) << "same start: the shorter first";
    EXPECT_EQ(m.AddSlab(100, 200, 4), 2) << "same start and end: before the equal one";
    m.SetPosition(3); // the first 100..200
    EXPECT_EQ(m.GetSlab(3).colour, 1u);
    m.AddSlab(0, 10, 5);
    // The position is an index, not a reference to a slab, so each insertion or removal before the
    // current slab has to shift it.
    EXPECT_EQ(m.GetPosition(), 4) << "a current slab after the new one moves on";
    m.RemoveSlab(0);
    EXPECT_EQ(m.GetPosition(), 3);
    // -1 addresses the last slab. Removing the current slab leaves no selection, which is position
    // -1.
    m.RemoveSlab(-1); // the last, which is current
    EXPECT_EQ(m.GetPosition(), -1);
    EXPECT_EQ(m.GetSlabCount(), 3);
    for (int i = 1; i < m.GetSlabCount(); ++i) {
        const Slab& a = m.GetSlab(i - 1);
        const Slab& b = m.GetSlab(i);
        EXPECT_TRUE(a.start < b.start || (a.start == b.start && a.end <= b.end));
    }
}

TEST(SlabSliderTest, GripZones)
{
    const struct { int top, bottom; SlabBand band; } cases[] = {
        {100, 140, {100, 140, 10}}, // tall: quarters inside
        {100, 117, {100, 117, 4}},
        {100, 116, {96, 120, 4}},   // 8..16: widened by 4, zones of 4
        {100, 108, {96, 112, 4}},
        {100, 106, {97, 109, 3}},   // below 8: widened by h/2
        {100, 100, {100, 100, 0}},
    };
    for (const auto& c : cases) {
        const SlabBand b = ComputeSlabBand(c.top, c.bottom);
        EXPECT_EQ(b.top, c.band.top) << c.top << ".." << c.bottom;
        EXPECT_EQ(b.bottom, c.band.bottom) << c.top << ".." << c.bottom;
        EXPECT_EQ(b.zone, c.band.zone) << c.top << ".." << c.bottom;
    }
    const SlabBand b = ComputeSlabBand(100, 140);
    // The top zone covers 100 to 109 and 110 already moves the slab. Both ends of the band belong
    // to it, so only 99 and 141 miss.
    EXPECT_EQ(b.ZoneAt(99), kDragNone);
    EXPECT_EQ(b.ZoneAt(100), kDragTop);
    EXPECT_EQ(b.ZoneAt(110), kDragMove);
    EXPECT_EQ(b.ZoneAt(131), kDragBottom);
    EXPECT_EQ(b.ZoneAt(141), kDragNone);
}

TEST(SlabSliderTest, DragModes)
{
    SlabSliderModel m = TimeModel();
    m.AddSlab(600, 660, 1); // 10:00-11:00, y 601..661
    // First press picks the slab and moves it.
    SlabMouseResult r = m.ButtonDown(630);
    EXPECT_TRUE(r.positionChanged);
    EXPECT_EQ(r.previous, -1);
    EXPECT_EQ(m.GetDragMode(), kDragMove);
    // The pointer goes down 60 pixels, which is 60 minutes, and both ends shift by the same
    // amount.
    r = m.MouseMove(690);
    EXPECT_TRUE(r.dragMoved);
    EXPECT_EQ(m.GetSlab(0).start, 660);
    EXPECT_EQ(m.GetSlab(0).end, 720);
    r = m.ButtonUp(690);
    EXPECT_TRUE(r.dragEnded);
    EXPECT_TRUE(r.release);

    // Bottom edge dragged upwards never goes below the minimum length.
    r = m.ButtonDown(719);
    EXPECT_EQ(m.GetDragMode(), kDragBottom);
    // The end would pass the start, so it stops at 660 + 15 = 675.
    m.MouseMove(600);
    EXPECT_EQ(m.GetSlab(0).start, 660);
    EXPECT_EQ(m.GetSlab(0).end, 675);
    // The pointer is now 41 pixels below the press, yet the end only returns to 720: a move
    // stopped by the minimum length changes what later moves of the same drag are measured from.
    m.MouseMove(760);
    EXPECT_EQ(m.GetSlab(0).end, 720) << "the grab offset stays where the minimum length stopped the edge";
    m.ButtonUp(760);

    // Top edge: up to the minimum length before the end.
    m.ButtonDown(662);
    EXPECT_EQ(m.GetDragMode(), kDragTop);
    // The start stops at 720 - 15 = 705 and the end stays put.
    m.MouseMove(900);
    EXPECT_EQ(m.GetSlab(0).start, 705);
    EXPECT_EQ(m.GetSlab(0).end, 720);
    m.ButtonUp(900);

    // A move past either end of the scale is ignored.
    m.ButtonDown(713);
    EXPECT_EQ(m.GetDragMode(), kDragMove);
    const int before = m.GetSlab(0).start;
    // The whole move is refused, not clamped to the end of the scale, so the slab keeps its length
    // and its place.
    EXPECT_FALSE(m.MouseMove(1441 + 713).dragMoved);
    EXPECT_EQ(m.GetSlab(0).start, before);
    EXPECT_FALSE(m.MouseMove(-800).dragMoved);

    // The right button cancels: the slab gets its times back and stays current.
    m.MouseMove(800);
    EXPECT_NE(m.GetSlab(0).start, before);
    r = m.RightButtonUp();
    EXPECT_TRUE(r.repaint);
    EXPECT_EQ(m.GetSlab(0).start, 705);
    EXPECT_EQ(m.GetSlab(0).end, 720);
    EXPECT_EQ(m.GetPosition(), 0);
    EXPECT_EQ(m.GetDragMode(), kDragNone);
    // The cancel has already ended the drag, so the left button's later release must not report
    // one.
    EXPECT_FALSE(m.ButtonUp(800).dragEnded);
}

TEST(SlabSliderTest, DragResortsAndClicksCycle)
{
    SlabSliderModel m = TimeModel();
    // The first two share minutes 660 to 720, so a click at y 700 hits both.
    m.AddSlab(600, 720, 1);
    m.AddSlab(660, 780, 2);
    m.AddSlab(900, 960, 3);
    // Two clicks where the first two overlap: the second one becomes current.
    m.ButtonDown(700);
    m.ButtonUp(700);
    EXPECT_EQ(m.GetPosition(), 0);
    SlabMouseResult r = m.ButtonDown(700);
    // A press on the current slab leaves the selection alone, since it may be the start of a drag.
    // Only a release without movement goes on to the next slab under the pointer.
    EXPECT_FALSE(r.positionChanged);
    r = m.ButtonUp(700);
    EXPECT_TRUE(r.positionChanged);
    EXPECT_EQ(m.GetPosition(), 1);
    // And back to the first on the third.
    m.ButtonDown(700);
    m.ButtonUp(700);
    EXPECT_EQ(m.GetPosition(), 0);

    // Dragging the first slab below the third re-sorts it; the position follows.
    m.ButtonDown(660);
    m.MouseMove(660 + 400);
    EXPECT_EQ(m.GetPosition(), 2);
    EXPECT_EQ(m.GetSlab(2).colour, 1u);
    // Pointer positions are snapped before they are compared: y 660 gives 645 and y 1060 gives
    // 1050, a shift of 405 minutes, which takes the start from 600 to 1005.
    EXPECT_EQ(m.GetSlab(2).start, 1005) << "the grab offset keeps the pointer's place in the slab";
    EXPECT_TRUE(m.ButtonUp(1060).dragEnded);
}

TEST(SlabSliderTest, FillsHatchOverlaps)
{
    SlabSliderModel m;
    // Range and height are equal and the margin is 0, so the expected pixels can be read as slab
    // values.
    m.scale.range = 100;
    m.scale.scaleHeight = 100;
    m.scale.margin = 0;
    m.AddSlab(10, 30, 1);
    m.AddSlab(20, 40, 2);
    m.AddSlab(50, 60, 3);
    // The first argument is the current slab's colour and the second tells whether the slider has
    // the focus. Nothing is selected yet, so 9 appears in no run.
    const std::vector<SlabFill> fills = m.ComputeFills(9, true);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].top, 10);
    EXPECT_EQ(fills[0].bottom, 20);
    EXPECT_EQ(fills[0].colour, 1u);
    EXPECT_TRUE(fills[1].hatch);
    EXPECT_EQ(fills[1].top, 20);
    // A run that reaches a slab's end stops one past it, at 31 for 30, while the first run stops
    // at 20, exactly where the hatch begins. Neighbouring runs therefore neither overlap nor leave
    // a gap.
    EXPECT_EQ(fills[1].bottom, 31);
    EXPECT_EQ(fills[2].top, 31);
    EXPECT_EQ(fills[2].bottom, 41);
    EXPECT_EQ(fills[2].colour, 2u) << "the run continues in the later slab's colour";
    EXPECT_EQ(fills[3].top, 50);
    EXPECT_EQ(fills[3].colour, 3u);

    m.SetPosition(1);
    EXPECT_EQ(m.ComputeFills(9, true)[2].colour, 9u);
    EXPECT_EQ(m.ComputeFills(9, false)[2].colour, 2u) << "no focus: the later current slab keeps its colour";
    // As the first slab, the current one shows the selection colour even without the focus.
    m.SetPosition(0);
    EXPECT_EQ(m.ComputeFills(9, false)[0].colour, 9u);
}

TEST(SlabSliderTest, DayRangeAndLabels)
{
    // Begin and span are seconds, offset and range are minutes. The first hour is rounded up,
    // 08:30 to 9, and the last is the final hour that begins before the end, so 17:00 gives 16 and
    // 17:30 gives 17. A span one second short of eight hours still counts as 480 minutes.
    const struct { long begin, span; int offset, first, last, range; } cases[] = {
        {0, 86400, 0, 0, 23, 1440},
        {8 * 3600, 9 * 3600, 480, 8, 16, 540},
        {8 * 3600 + 1800, 9 * 3600, 510, 9, 17, 540},
        {9 * 3600, 8 * 3600 - 1, 540, 9, 16, 480},
    };
    for (const auto& c : cases) {
        const TimeSliderRange r = ComputeTimeSliderRange(c.begin, c.span);
        EXPECT_EQ(r.beginOffset, c.offset) << c.begin;
        EXPECT_EQ(r.firstHour, c.first) << c.begin;
        EXPECT_EQ(r.lastHour, c.last) << c.begin;
        EXPECT_EQ(r.range, c.range) << c.begin;
    }

    // The step is the smallest of 1, 2, 3, 4 and 6 hours that leaves at least 8 pixels between
    // labels: at 2.5 pixels an hour, three hours give 7.5, so it takes four. At 1 pixel even six
    // hours are too close, and 0 means no labels.
    const struct {
        double pixels;
        int step;
    } steps[] = {{8, 1}, {5, 2}, {4, 2}, {3, 3}, {2.5, 4}, {2, 4}, {1.5, 6}, {1, 0}};
    for (const auto& c : steps)
        EXPECT_EQ(HourLabelStep(c.pixels), c.step) << c.pixels;

    SliderScale s;
    s.range = 1440;
    s.scaleHeight = 240; // 10 px an hour
    const TimeSliderRange day = ComputeTimeSliderRange(0, 86400);
    std::vector<HourLabel> labels = ComputeHourLabels(s, day);
    ASSERT_EQ(labels.size(), 24u);
    EXPECT_EQ(labels[0].y, 2);
    EXPECT_EQ(labels[13].y, 132);
    s.scaleHeight = 96; // 4 px an hour: every second hour, each at its own place
    labels = ComputeHourLabels(s, day);
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels[1].hour, 2);
    EXPECT_EQ(labels[1].y, 2 + 8);
    // Two pixels an hour call for a step of four hours, hence 24 / 4 = 6 labels.
    s.scaleHeight = 48;
    labels = ComputeHourLabels(s, day);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[1].hour, 4);
}

// Bars under 192 pixels: whatever the height and the day range, labels come every 1, 2, 3, 4 or
// 6 hours, never overlap and stay inside the bar.
TEST(SlabSliderTest, HourLabelsOnShortBarsNeitherOverlapNorLeaveTheBar)
{
    // Two spans are one second short of whole hours up to the range's end, and the last range also
    // begins off the hour, at 08:15.
    const TimeSliderRange ranges[] = {ComputeTimeSliderRange(0, 86399), ComputeTimeSliderRange(32400, 28799),
                                      ComputeTimeSliderRange(8 * 3600 + 900, 5 * 3600 - 1)};
    for (const TimeSliderRange& range : ranges) {
        for (int height = 4; height < 192; ++height) {
            SliderScale s;
            s.range = range.range;
            s.scaleHeight = height;
            const std::vector<HourLabel> labels = ComputeHourLabels(s, range);
            for (size_t k = 0; k < labels.size(); ++k) {
                // A label's full height has to fit, not just its top, within the scale and the
                // margins at both ends.
                EXPECT_LE(labels[k].y + kHourLabelHeight, height + 2 * s.margin) << height;
                if (k > 0) {
                    EXPECT_GE(labels[k].y - labels[k - 1].y, kHourLabelHeight) << height;
                    const int gap = labels[k].hour - labels[k - 1].hour;
                    EXPECT_TRUE(gap == 1 || gap == 2 || gap == 3 || gap == 4 || gap == 6 || gap % 6 == 0)
                        << height << " " << gap;
                }
            }
            // From 48 pixels a full day has at least 2 pixels an hour, so the step is four hours
            // or less. Without this bound an empty label list would pass the loop above.
            if (height >= 48 && range.range == 1440)
                EXPECT_GE(labels.size(), 4u) << height;
        }
    }
}

} // namespace
