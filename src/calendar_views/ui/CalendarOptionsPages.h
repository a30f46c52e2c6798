#pragma once
// The Calendar pages of Tools | Options: General (49), Calendar views (50), Print (52) and
// Alarm (53).

#include <wx/window.h>

#include "calendar_views/CalendarOptions.h"
#include "calendar_views/SlabSlider.h"

// The day view's hours on a vertical bar over the whole day: one slab, moved and stretched in
// steps of 15 minutes, at least 15 minutes long, with the hour labels at its left.
class CTimeChooserPage : public wxWindow
{
public:
    CTimeChooserPage(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);
    // Minutes after midnight; the end exclusive (1440 for midnight).
    void SetHours(const CDayHours& hours);
    CDayHours GetHours() const;
    int ValueToY(int minutes) const { return m_model.scale.ValueToY(minutes); }

private:
    void OnPaint(wxPaintEvent& event);
    void Handle(const SlabMouseResult& result);

    SlabSliderModel m_model;
};

void RegisterCalendarOptionsPages();
