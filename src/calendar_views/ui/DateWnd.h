#pragma once
// CDateWnd: the month-grid date window (six weeks, or one week, of seven columns) with its
// navigation bar; the picker variant shows month and year lists, arrows and "Today", the monthly
// variant the view buttons and the week text. CSrDateWnd adds a selected range of days.
// The parent hears kvEVT_DATEWND_NOTIFY (id = notification id, GetInt() = code: 1 the current
// date was set with notification or a drag ended, 2 a day was double-clicked).

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "calendar_views/DateGrid.h"
#include "views/ui/Dnd.h"

class CBlackMonthlyHeader;
class CFlatButton;
class CFlatComboBox;
class wxImageList;

wxDECLARE_EVENT(kvEVT_DATEWND_NOTIFY, wxCommandEvent);

// Command and control ids of the date window and its bar.
enum DateWndId {
    kIdPrevDay = 1366, kIdNextDay = 1368, kIdPrevMonth = 1369, kIdMonthList = 1370, kIdNextMonth = 1371,
    kIdPrevYear = 1372, kIdYearList = 1373, kIdNextYear = 1374, kIdToday = 1378, kIdToDailyView = 1381,
    kIdToWeeklyView = 1382, kIdToMonthlyView = 1383, kIdSplitMode = 1340, kIdWeekText = 1348,
    kIdShowDiary = 1343, kIdBarSeparator = 1548, kIdOpenDiaryView = 61507,
};

class CDateWnd : public wxWindow, public CDnd
{
public:
    CDateWnd();
    ~CDateWnd() override;

    bool Create(long style, const wxRect& rect, wxWindow* parent, int notificationId);

    virtual void PrepareWindow();
    virtual long GetDefaultStyle() const;
    bool IsCreated() const { return m_created; }
    virtual void SetCurrentDate(const CCalDate& day, bool notify);
    virtual void GetDateRange(CCalDate& first, CCalDate& last) const;
    virtual wxColour GetBackColor() const;
    virtual wxColour GetForeColor() const;
    virtual wxColour GetFaceColor() const;
    virtual wxColour GetHighlightColor() const;
    virtual wxColour GetHeaderBackColor() const;
    virtual wxColour GetHeaderTextColor() const;
    virtual wxColour GetSelectionColor() const;
    virtual wxColour GetSelectionTextColor() const;
    virtual wxColour GetInactiveSelectionColor() const;
    virtual wxColour GetInactiveSelectionTextColor() const;
    virtual wxColour GetGrayTextColor() const;
    virtual wxColour GetHolidayTextColor() const;
    virtual wxColour GetShadowColor() const;
    virtual bool IsBrowseOnly() const { return false; }
    virtual bool IsMonthOfCurrentDate() const { return true; }
    using wxWindow::Layout;
    virtual void Layout(const wxRect& rect);
    virtual bool UpdateFirstDay();
    virtual bool IsInDayArea(const wxPoint& point) const;
    virtual void DrawWeekdayHeader(wxDC& dc, const wxRect& rect);
    virtual void DrawDay(wxDC& dc, const CCalDate& day, const wxRect& cell, std::vector<wxRect>* hotRects,
                         const CCalDate& rowFirst, const CCalDate& rowLast);
    virtual bool IsDaySelected() const;
    virtual bool IsWeekendDay() const;
    virtual wxColour GetCurrentSelectionColor() const;
    virtual wxColour GetCurrentSelectionTextColor() const;
    virtual wxColour GetDayColor() const;
    virtual wxColour GetDayFillColor() const { return GetDayColor(); }
    virtual bool IsHolidayDay() const;
    virtual wxColour GetDayTextColor() const;

    using wxWindow::SetFont;
    void SetFont(const wxFont& font, bool redraw);
    const wxFont& GetNormalFont() const { return m_normalFont; }
    wxRect GetDayRect(const CCalDate& day) const;
    CCalDate GetFirstGridDay(const CCalDate& anchor) const;
    bool Realign(bool fromCurrent);
    void SetHolidaySets(std::uint16_t sets);
    CCalDate GetShownDate(bool preferCurrent) const;
    void UpdateBar();
    void InvalidateDay(const CCalDate& day);
    int GetBarHeight() const;
    int GetHeaderHeight() const;
    CBlackMonthlyHeader* GetMonthlyHeader() const { return m_header; }
    int GetGridTop() const;
    void SetWeekMode(bool oneWeek);
    void SetViewType(int viewType);
    void SetSplitMode(bool split);
    void UpdateSplitTip();
    bool Print(wxDC& dc, const wxRect& rect);
    CCalDate DateFromPoint(const wxPoint& point) const;
    static void SetFirstDayOfWeek(int day);
    static int GetFirstDayOfWeek();

    CCalDate GetCurrentDate() const { return m_currentDate; }
    CCalDate GetAnchorDate() const { return m_anchorDate; }
    CCalDate GetFirstGridDay() const { return m_firstGridDay; }
    bool IsOneWeekMode() const { return m_oneWeekMode; }
    bool IsSplitMode() const { return m_splitMode; }
    int GetViewType() const { return m_viewType; }
    int GetWeekRow() const { return m_weekRow; }
    int GetWeekNumber() const { return m_weekNumber; }
    const HolidayMarks& GetHolidayMarks() const { return m_holidayMarks; }
    const DateGridGeometry& GetGeometry() const { return m_geometry; }
    wxPanel* GetBar() const { return m_bar.get(); }
    bool IsMonthlyVariant() const { return m_monthlyVariant; }

    // The live tracking flag: every move of a drag notifies, the release does not.
    bool liveTracking = false;

    // CDnd
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;

protected:
    // The window the bar belongs in: this window, or (a calendar view showing only its daily pane
    // side by side) the parent. The date window stays the bar's owner.
    virtual wxWindow* GetBarHost() { return this; }
    void SetMonthlyVariant(bool on) { m_monthlyVariant = on; }
    void Notify(int code);
    void RefreshRect(const CRect& rect);
    CRect ClientCRect() const;
    void ComputeHolidays();
    bool WindowExists() const { return m_created; }

    // Mouse and key handlers; the range window extends them.
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnLeftDClick(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnFocusChange(wxFocusEvent& event);
    // The date of a key from the current date, with the Page Up toggle of the monthly variant.
    void HandleDateKey(int virtualKey, bool ctrl);
    void ToggleWeekMode();
    // SetCurrentDate with auto-realign off for the call.
    void SetCurrentDateHeld(const CCalDate& day, bool notify);

    CCalDate m_currentDate;
    CCalDate m_anchorDate;
    wxFont m_normalFont;
    wxFont m_boldFont;
    bool m_monthlyVariant = false;
    bool m_splitMode = true;
    int m_viewType = 0;
    bool m_oneWeekMode = false;
    int m_weekRow = -1;
    int m_weekNumber = 0;
    std::uint16_t m_holidaySets = 0;
    int m_charWidth = 1;
    int m_charHeight = 10;
    int m_fontHeight = 10;
    int m_lineHeight = 12;
    DateGridGeometry m_geometry;
    CCalDate m_firstGridDay;
    int m_mouseTracking = 0;
    bool m_autoRealign = true;
    HolidayMarks m_holidayMarks{};
    bool m_barReady = false;
    bool m_printing = false;
    // State of the day being drawn, read by the colour operations.
    int m_paintedHoliday = 0;
    CCalDate m_paintedDay;
    std::vector<wxRect> m_hotRects;

private:
    bool CreateBar();
    void CreateBarControls();
    void LayoutBar();
    void PlaceBar();
    CFlatButton* AddButton(int id, int image, const wxString& tip, bool repeat);
    CFlatButton* Button(int id) const;
    wxColour ShownMonthTest() const;
    int ShownMonth() const;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnBarButton(wxCommandEvent& event);
    void OnMonthSelected(wxCommandEvent& event);
    void OnYearSelected(wxCommandEvent& event);
    // Enter or leaving a box takes the entry its text names, as picking it from the list does.
    void CommitTypedEntry(CFlatComboBox* box);
    void OnDestroy(wxWindowDestroyEvent& event);

    int m_notificationId = 0;
    bool m_created = false;
    bool m_dropTarget = false;
    wxWeakRef<wxPanel> m_bar;           // may live in the bar host
    CFlatComboBox* m_monthList = nullptr;
    CFlatComboBox* m_yearList = nullptr;
    wxStaticText* m_weekText = nullptr;
    std::vector<CFlatButton*> m_buttons;
    int m_barHeight = 0;
    CBlackMonthlyHeader* m_header = nullptr; // a child window, monthly variant only
};

// The date window with a selected range between a range anchor and the current date.
class CSrDateWnd : public CDateWnd
{
public:
    void SetCurrentDate(const CCalDate& day, bool notify) override;
    bool IsDaySelected() const override;
    void SetRangeAnchor(const CCalDate& day);
    CCalDate GetRangeAnchor() const { return m_rangeAnchor; }
    bool GetSelection(CCalDate& first, CCalDate& last) const;
    void InvalidateDays(const CCalDate& a, const CCalDate& b);

protected:
    void OnLeftDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnFocusChange(wxFocusEvent& event) override;

private:
    CCalDate m_rangeAnchor;
};

// The images of the date windows' bar buttons (16 x 16), made on first use.
wxImageList* DateWndImages();
