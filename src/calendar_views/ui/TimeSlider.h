#pragma once
// CDailyTimeSlider: the vertical time scale beside the daily list. Every timed task of the shown
// day is a slab; picking a slab selects the task's line, dragging it moves or stretches the task.

#include <functional>

#include <wx/window.h>

#include "calendar_views/SlabSlider.h"
#include "foundation/CalDate.h"
#include "platform/Time.h"
#include "platform/Types.h"

class CDailyView;
class CTask;

class CDailyTimeSlider : public wxWindow
{
public:
    CDailyTimeSlider() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, CDailyView* target);

    void SetDayRange(long beginSeconds, long spanSeconds);
    void SetDate(const CCalDate& date) { m_date = date; }
    CCalDate GetDate() const { return m_date; }
    const TimeSliderRange& GetTimeRange() const { return m_timeRange; }
    int AddTaskSlab(CTime start, CTime end, COLORREF colour, const CTask* task);
    void RemoveAllSlabs();
    // Makes the slab of the task current (none for null), without telling the list.
    void SelectTaskSlab(const CTask* task);
    CTime MinutesToTime(int value) const;
    int TimeToMinutes(CTime time) const;
    // Where the value lies on the screen (client coordinates), for tests and the list.
    int ValueToY(int value) const { return m_model.scale.ValueToY(value); }
    SlabSliderModel& Model() { return m_model; }
    const SlabSliderModel& Model() const { return m_model; }

private:
    void ComputeScale();
    void Notify(const SlabMouseResult& result);
    bool IsFocusHighlighted() const;
    bool FocusInParent() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    SlabSliderModel m_model;
    TimeSliderRange m_timeRange;
    CCalDate m_date;
    CDailyView* m_target = nullptr;
    bool m_created = false;
};
