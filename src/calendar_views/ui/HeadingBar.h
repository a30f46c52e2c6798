#pragma once
// The thin bars of three flat buttons heading the calendar's two halves: CBlackDailyHeader above
// the daily list ("Previous Day", the shown date, "Next Day") and CBlackMonthlyHeader above the
// month or week grid (previous and next period, the period with its menu of periods).

#include <wx/window.h>

#include <memory>

#include "foundation/CalDate.h"

class CCalendarView;
class CDateWnd;
class CFlatButton;
class wxImageList;
class wxMenu;

// What both bars share: the three buttons, their colours and the layout that drops the arrow
// buttons' texts when they do not fit.
class CHeadingBar : public wxWindow
{
public:
    bool IsCompact() const { return m_compact; }
    CFlatButton* GetPreviousButton() const { return m_previous; }
    CFlatButton* GetDateButton() const { return m_dateButton; }
    CFlatButton* GetNextButton() const { return m_next; }
    // The calendar views' arrow images (15 left, 16 right), made once.
    static wxImageList* ButtonImages();

protected:
    bool CreateBar(wxWindow* parent, int id, const wxRect& rect, const char* name, int previousId, int nextId);
    virtual const char* PreviousText() const = 0;
    virtual const char* NextText() const = 0;
    void SetTexts();
    void LayoutButtons();
    // Resizing lays the buttons out once the owner is known.
    bool m_ownerKnown = false;

private:
    CFlatButton* m_previous = nullptr;
    CFlatButton* m_dateButton = nullptr;
    CFlatButton* m_next = nullptr;
    bool m_compact = false;
};

class CBlackDailyHeader : public CHeadingBar
{
public:
    bool Create(wxWindow* parent, const wxRect& rect);
    void SetOwner(CCalendarView* owner);
    void SetDate(const CCalDate& date);
    CCalDate GetDate() const { return m_date; }

private:
    const char* PreviousText() const override { return "Previous Day"; }
    const char* NextText() const override { return "Next Day"; }
    void OnButton(wxCommandEvent& event);

    CCalendarView* m_owner = nullptr;
    CCalDate m_date;
};

class CBlackMonthlyHeader : public CHeadingBar
{
public:
    CBlackMonthlyHeader();
    ~CBlackMonthlyHeader() override;
    // A child of its date window, which owns it and takes its period commands.
    bool Create(CDateWnd* owner, const wxRect& rect);
    void SetPeriod(const CCalDate& date, bool weekly);
    CCalDate GetDate() const { return m_date; }
    bool IsWeekly() const { return m_weekly; }
    // The last period menu (kept until the next one opens).
    wxMenu* GetPeriodMenu() const { return m_menu.get(); }

private:
    const char* PreviousText() const override { return m_weekly ? "Previous Week" : "Previous Month"; }
    const char* NextText() const override { return m_weekly ? "Next Week" : "Next Month"; }
    void OnButton(wxCommandEvent& event);
    void OnPeriodCommand(wxCommandEvent& event);
    void ShowPeriod(int command);
    void OpenPeriodMenu();

    CDateWnd* m_owner = nullptr;
    CCalDate m_date;
    bool m_weekly = false;
    std::unique_ptr<wxMenu> m_menu;
};
