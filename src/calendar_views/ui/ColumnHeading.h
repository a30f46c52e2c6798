#pragma once
// CColumnHeading: the row of flat buttons above the day's list, one over each icon column and one
// over the warning column; a button runs its column's action on the list's current line.

#include <array>

#include <wx/window.h>

#include "calendar_views/DailyEditing.h"

class CDailyView;
class CFlatButton;

class CColumnHeading : public wxWindow
{
public:
    bool Create(wxWindow* parent, const wxRect& rect, CDailyView* daily);
    CFlatButton* GetButton(int k) const { return m_buttons[std::size_t(k)]; }
    // The buttons follow the list's columns (after its tab stops changed).
    void LayoutButtons();

private:
    void OnButton(wxCommandEvent& event);

    std::array<CFlatButton*, kColumnHeadingCount> m_buttons{};
    CDailyView* m_daily = nullptr;
};
