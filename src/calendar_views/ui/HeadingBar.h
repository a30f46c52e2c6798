#pragma once
// CBlackDailyHeader: the thin bar above the daily list: "Previous Day", the shown date (click
// to pick another) and "Next Day".

#include <wx/window.h>

#include "foundation/CalDate.h"

class CCalendarView;
class CFlatButton;
class wxImageList;

class CBlackDailyHeader : public wxWindow
{
public:
    bool Create(wxWindow* parent, const wxRect& rect);
    void SetOwner(CCalendarView* owner);
    void SetDate(const CCalDate& date);
    CCalDate GetDate() const { return m_date; }
    bool IsCompact() const { return m_compact; }
    CFlatButton* GetPreviousButton() const { return m_previous; }
    CFlatButton* GetDateButton() const { return m_dateButton; }
    CFlatButton* GetNextButton() const { return m_next; }
    // The calendar views' arrow images (15 left, 16 right), made once.
    static wxImageList* ButtonImages();

private:
    void LayoutButtons();
    void SetTexts();
    void OnButton(wxCommandEvent& event);

    CCalendarView* m_owner = nullptr;
    CFlatButton* m_previous = nullptr;
    CFlatButton* m_dateButton = nullptr;
    CFlatButton* m_next = nullptr;
    CCalDate m_date;
    bool m_compact = false;
};
