#pragma once
// The arithmetic of the vertical sliders without a window: value/pixel mapping, the slab list
// kept sorted, grip zones, the mouse's drag modes, the painted runs with hatched overlaps, and the
// day range and hour labels of the time slider.

#include <cstdint>
#include <vector>

#include "platform/Types.h"

struct SliderScale {
    int range = 1000;
    int step = 1;
    int margin = 1;
    int scaleHeight = 0;

    int ValueToY(int value) const;
    // The value under y, snapped down to the step.
    int YToValue(int y) const;
};

struct Slab {
    int start = 0;
    int end = 0;
    COLORREF colour = 0;
    std::uintptr_t key = 0; // the owner's tag (the daily list's task)
};

// A slab's band on the screen with its grip zones: the band may be widened at both ends.
struct SlabBand {
    int top = 0;
    int bottom = 0;
    int zone = 0;
    bool Holds(int y) const { return y >= top && y <= bottom; }
    // 4 top edge, 8 bottom edge, 1 between, 0 outside.
    int ZoneAt(int y) const;
};
SlabBand ComputeSlabBand(int yStart, int yEnd);

enum SliderDragMode : int { kDragNone = 0, kDragMove = 1, kDragTop = 4, kDragBottom = 8 };
enum SliderCursor : int { kCursorArrow = 0, kCursorTopEdge = 116, kCursorBottomEdge = 117 };

// What a mouse step asks of the window.
struct SlabMouseResult {
    bool positionChanged = false; // OnPositionChanged(previous)
    bool dragMoved = false;       // OnDragMove(previous)
    bool dragEnded = false;       // OnDragEnd(-1): the slab's times changed
    bool repaint = false;
    bool capture = false;
    bool release = false;
    int previous = -1;
};

struct SlabFill {
    int top = 0;    // inclusive
    int bottom = 0; // exclusive
    COLORREF colour = 0;
    bool hatch = false;
};

class SlabSliderModel
{
public:
    SliderScale scale;
    int minimumLength = 1;

    int GetPosition() const { return m_position; }
    int GetPrevious() const { return m_previous; }
    int GetDragMode() const { return m_dragMode; }
    int GetPressed() const { return m_pressed; }
    // Sets the current slab; false when unchanged.
    bool SetPosition(int position);

    int GetSlabCount() const { return static_cast<int>(m_slabs.size()); }
    const Slab& GetSlab(int index) const { return m_slabs.at(static_cast<size_t>(index)); }
    Slab& GetSlab(int index) { return m_slabs.at(static_cast<size_t>(index)); }
    const std::vector<Slab>& GetSlabs() const { return m_slabs; }
    int AddSlab(int start, int end, COLORREF colour, std::uintptr_t key = 0);
    void RemoveSlab(int index);
    void RemoveAllSlabs();
    // Moves the slab at index to its sorted place; its new index.
    int Resort(int index);
    SlabBand BandOf(int index) const;

    SlabMouseResult ButtonDown(int y);
    SlabMouseResult MouseMove(int y);
    SlabMouseResult ButtonUp(int y);
    SlabMouseResult RightButtonUp();
    int CursorAt(int y) const;

    // The fills of every run, top to bottom; highlightLater: the current slab's highlight may
    // continue a run (the focus is in the slider's parent).
    std::vector<SlabFill> ComputeFills(COLORREF highlight, bool highlightLater) const;

private:
    int FindPlace(int start, int end, int skip) const;
    int FirstHolding(int y) const;

    std::vector<Slab> m_slabs;
    int m_position = -1;
    int m_previous = -1;
    int m_pressed = -1;
    int m_dragMode = kDragNone;
    int m_grabOffset = 0;
    int m_slabLength = 0;
    Slab m_saved;
};

// The day range of a time slider (begin and span in seconds).
struct TimeSliderRange {
    int beginOffset = 0; // minutes from midnight
    int firstHour = 0;
    int lastHour = 23;
    int range = 1440;
};
TimeSliderRange ComputeTimeSliderRange(long beginSeconds, long spanSeconds);

// The hour labels: each labelled hour with the y of its row.
struct HourLabel {
    int hour = 0;
    int y = 0;
};
constexpr int kHourLabelHeight = 8;
// The hours between two labels at the bar's pixels an hour; 0 when even 6 leaves them overlapping.
int HourLabelStep(double pixelsPerHour);
std::vector<HourLabel> ComputeHourLabels(const SliderScale& scale, const TimeSliderRange& range);
