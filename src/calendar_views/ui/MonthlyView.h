#pragma once
// CMonthlyView: the grid pane of a calendar's window. The date window's cells show the day number,
// the holidays, one line per task (multi-day tasks as bars running across a week row), time bars
// of the daily window and the diary mark. The same class prints a calendar's months and weeks.

#include <map>
#include <vector>

#include "calendar/CalDataTaskList.h"
#include "calendar_views/ui/DateWnd.h"

class CCalendarData;
class CCalendarView;
class CDndDropSource;
class CDiaryArray;
class CKorvaneMenu;
class COleDataSource;
struct DateDropOffer;
class wxCommandEvent;
class wxUpdateUIEvent;

class CMonthlyView : public CSrDateWnd
{
public:
    CMonthlyView();
    ~CMonthlyView() override;

    void SetTaskList(CTaskList* tasks) { m_tasks = tasks; }
    CTaskList* GetTaskList() const { return m_tasks; }
    void SetDiary(const CDiaryArray* diary) { m_diary = diary; }
    void SetCalendarView(CCalendarView* view) { m_calendarView = view; }

    void PrepareWindow() override;
    void SetCurrentDate(const CCalDate& day, bool notify) override;
    bool IsMonthOfCurrentDate() const override { return false; }
    bool UpdateFirstDay() override { return UpdateFirstDay(false); }
    bool UpdateFirstDay(bool force);
    void DrawDay(wxDC& dc, const CCalDate& day, const wxRect& cell, std::vector<wxRect>* hotRects,
                 const CCalDate& rowFirst, const CCalDate& rowLast) override;

    // Colours.
    wxColour GetFaceColor() const override;
    wxColour GetHeaderBackColor() const override;
    wxColour GetHighlightColor() const override;
    wxColour GetHeaderTextColor() const override;
    wxColour GetSelectionColor() const override;
    wxColour GetSelectionTextColor() const override;
    wxColour GetInactiveSelectionColor() const override;
    wxColour GetInactiveSelectionTextColor() const override;
    wxColour GetGrayTextColor() const override;
    wxColour GetHolidayTextColor() const override;
    wxColour GetShadowColor() const override;
    wxColour GetDayColor() const override;
    wxColour GetDayFillColor() const override;
    bool IsHolidayDay() const override;
    wxColour GetDayTextColor() const override;
    virtual wxColour GetCalendarBackColor() const;
    virtual wxColour GetMonthlyTextColor() const;
    virtual wxColour GetSelectedTaskBackColor() const;
    virtual wxColour GetDayNumberColor() const;

    // Date commands and the clipboard ("Korvane Events" of the selected range).
    bool RunDateCommand(int command);
    bool IsDateCommandEnabled(int command) const;
    void DeleteDates(const CCalDate& first, const CCalDate& last);
    bool CopyDates(const CCalDate& first, const CCalDate& last);
    // Pastes the data's "Korvane Events" over first..last (asking first for a range) or its
    // "Korvane Event" on the current date; false when nothing was pasted.
    bool PasteDates(const COleDataSource& data, const CCalDate& first, const CCalDate& last);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDeleteSelection();
    void OnDeleteRecurrentTasks();
    void OnCopyDiary();
    static bool IsDateCommand(int command);

    // Mouse, keys and drops (MonthlyMouse.cpp). The context-menu entries at a client point; false
    // (nothing added) when the point is on no date.
    bool BuildContextMenu(const wxPoint& point, CKorvaneMenu& menu);
    // Drags the task picked up on a date (here or on the day's list) after the wait saw the drag
    // begin: dropped on a date here it moves or is copied there, moved into another calendar it
    // leaves this one.
    void DragTaskOut(CTask* task, const CCalDate& from, CDndDropSource& wait);
    // The task dragged out of this grid, set only around the drag it starts.
    void SetDragTask(CTask* task);
    CTask* TakeDragTask();
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    // What a drag offers a date or a line of the calendar: read-only, the dragged item and whether
    // it can be linked, "Korvane Event", files.
    static DateDropOffer DropOfferOf(CCalendarData* calendar, const COleDataSource& data);
    void DragLeave() override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;

private:
    void BindDateCommands();
    void BindMouseAndDrops();
    void OnRightDown(wxMouseEvent& event);
    bool DropOnDate(const COleDataSource& data, int effect, const CCalDate& date);
    // The execute-options dialog for a dropped file; OK adds the tickler that runs it.
    void AddFileTicklerOn(const CCalDate& date, const std::string& path);
    CCalendarData* Calendar() const;

public:

    // Tasks.
    void SetDayTimeRange(long begin, long end);
    bool SetCurrentTask(CTask* task, bool any);
    CTask* GetCurrentTask() const { return m_currentTask; }
    void SetHighlightedRecurrentTask(CTask* task);
    CTask* GetHighlightedRecurrentTask() const { return m_highlightedTask; }
    // The day's entries in display order with null entries for blank lines.
    void CollectDayTasks(const CCalDate& date, std::vector<CTask*>& list);
    CTask* TaskAtPoint(const wxPoint& point);
    // Hit-test record of a shown date: the task-line area as last painted and its line height.
    struct CTasksRect {
        wxRect rect;
        int lineHeight = 0;
    };
    const CTasksRect* GetTasksRect(const CCalDate& date) const;
    void InvalidateTaskCells(const CTask* task);
    // After a task was added, changed (removed false) or removed.
    void OnTaskListChanged(const CTask* task, bool removed);
    // After changes of many tasks: first position again and a full repaint.
    void OnTaskChanged();
    // The task is about to be deleted: it is current, highlighted or listed no more.
    void ForgetTask(const CTask* task);
    bool HasFirstTaskPosition() const { return m_hasFirst; }
    const CTask* GetFirstTask() const { return m_hasFirst ? m_firstTask : nullptr; }
    // The window drawing the shown-date ranges' text while the blink phase is on.
    static void SetBlinkPhase(bool on);

protected:
    wxWindow* GetBarHost() override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnLeftDClick(wxMouseEvent& event) override;
    void OnFocusChange(wxFocusEvent& event) override;

private:
    struct WeekLanes {
        std::array<int, 7> holidays{};
        std::array<int, 7> counters{};
        std::map<const CTask*, int> lanes;
    };
    const WeekLanes& LanesOfWeek(const CCalDate& weekFirst);
    int DrawCellHeader(wxDC& dc, const CCalDate& date, const wxRect& cell, int& width, int& headerHeight);
    // Printing with the environment's black-and-white option: no text colours, white bars
    // framed in black.
    bool PrintsBlackAndWhite() const;
    bool DrawTaskLines(wxDC& dc, const CCalDate& date, const std::vector<CTask*>& list, const wxRect& area,
                       const wxRect& cell, const CCalDate& rowFirst, const CCalDate& rowLast);
    void DrawTimeBars(wxDC& dc, const CCalDate& date, const std::vector<CTask*>& list, const wxRect& strip);
    void DrawCellBorder(wxDC& dc, const CCalDate& date, const wxRect& cell);
    void InvalidateTaskCellsOf(const CTask* task, bool onlyMultiDay);
    wxColour TaskColour(const CTask& task) const;
    bool IsMultiDay(const CTask& task) const { return task.SpansDays(); }

    CTaskList* m_tasks = nullptr;
    const CDiaryArray* m_diary = nullptr;
    CCalendarView* m_calendarView = nullptr;
    CTaskList::Position m_first{};
    bool m_hasFirst = false;
    const CTask* m_firstTask = nullptr; // compared after its node may have gone
    long m_dayBegin = 32400;
    long m_daySpan = 28799;
    std::vector<CTask*> m_currentDayList;
    CTask* m_currentTask = nullptr;
    CTask* m_highlightedTask = nullptr;
    std::vector<CTasksRect> m_hitRects;
    std::map<std::uint32_t, WeekLanes> m_laneCache;
    std::string m_tipText; // the whole text of the task under the mouse
    CTask* m_dragTask = nullptr;
    CCalDate m_dragDate;       // where the dragged task was picked up
    bool m_droppedHere = false;
    int m_dropKind = 0;        // DateDropKind, from DragEnter to DragLeave or Drop
};
