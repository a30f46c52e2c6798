#pragma once
// CCalendarView: the window of a calendar item. It lays out the month or week grid (CMonthlyView)
// and the day's list (CDailyView) on two sides of a splitter, keeps the panes on one date and one
// current task, and brings both up to date when a task changes.

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "calendar_views/CalendarLayout.h"
#include "foundation/CalDate.h"
#include "views/ui/ElemView.h"

class CCalendarData;
class CBlackDailyHeader;
class CColumnHeading;
class CElementData;
class CKorvaneMenu;
class CFlatButton;
class CDailyTimeSlider;
class CDailyView;
class CMonthlyView;
class CSplitter;
class CTask;
class CTaskList;
class COleDataSource;
class CExec;
class CDateWnd;
class wxChildFocusEvent;
class wxCommandEvent;

constexpr int kStripButtonCount = 10;

class CCalendarView : public CElementView
{
public:
    CCalendarView();
    ~CCalendarView() override;

    CCalendarData* GetCalendar() const;
    CMonthlyView* GetDateWindow() const { return m_dateWindow; }
    CDailyView* GetDailyList() const { return m_dailyList; }
    CSplitter* GetSplitter() const { return m_splitter; }
    CDailyTimeSlider* GetTimeSlider() const { return m_slider; }
    CBlackDailyHeader* GetDailyHeader() const { return m_dailyHeader; }
    CColumnHeading* GetColumnHeading() const { return m_headings; }
    wxWindow* GetPaneWindow() const { return m_panes; }
    // The window the date window's navigation bar belongs in, or null for the date window itself.
    wxWindow* GetBarHostFor(CDateWnd* dateWindow);

    // Split.
    SplitLimits GetSplitLimits() const;
    int GetSplitState() const;
    int GetSplitPosition() const { return m_splitPosition; }
    void SetSplitPosition(int position);
    void RecalcLayout();
    void OnChangeLayout();
    void OnDayMode();
    void ShowWeekly(bool splitMode);
    void ShowMonthly(bool splitMode);
    void ApplySplitMode(bool splitMode, bool apply);
    CalendarViewMetrics GetMetrics() const;

    // Dates and focus.
    CCalDate GetCurrentDate() const { return m_currentDate; }
    void SetCurrentDate(const CCalDate& date);
    void FocusDateWindow();
    void FocusDailyList();
    void SetFocusPane(int pane) { m_focusPane = pane; }
    int GetFocusPane() const { return m_focusPane; }

    // Tasks.
    bool ApplyTaskChange(CTask* oldTask, CTask* newTask, bool follow, bool slabs);
    bool ReplaceTask(CTask* oldTask, CTask* newTask, bool follow, bool slabs);
    bool AddTask(CTask* newTask, bool follow) { return ReplaceTask(nullptr, newTask, follow, true); }
    bool DeleteTask(CTask* task) { return ReplaceTask(task, nullptr, true, true); }
    // While a run of tasks is added in ascending order (a paste), each is placed in the task list
    // searching on from the one before.
    void BeginInsertRun();
    void EndInsertRun() { m_insertRun = false; }
    CTask* GetCurrentTask(bool includeEmpty) const;
    // Moves the task (a series after a question) or a copy of it to the date, keeping its times
    // of day; false when nothing moved (CalendarViewEditing.cpp).
    bool MoveTaskToDate(CTask* task, const CCalDate& date, bool copy);
    // The task actions numbered like the daily list's columns (0..9) on a copy of the task; a
    // placeholder given one of 0..6 becomes an "Untitled" task first (CalendarViewEditing.cpp).
    void ApplyColumnAction(CTask* task, int action);
    // The task linked to a Selector item dropped on its line; false when nothing was linked.
    bool LinkTaskToItem(CTask* task, CElementData* item);
    // Every link of the chain oldId joins the chain newId.
    void JoinLinkChains(std::uint32_t oldId, std::uint32_t newId);
    // The context-menu entries of the pane that has the focus at the screen point.
    bool BuildContextMenu(CKorvaneMenu& menu, int x, int y);
    // The time-step commands (TaskStep) on the current task.
    void RunTaskStep(int step);
    bool SelectTask(CTask* task);
    // The task's line selected and the daily list focused (an alarm brings the calendar up).
    bool SelectAndFocusTask(CTask* task);
    // The strip's diary picture and the pressed Snooze button follow the date and the task.
    void UpdateButtons();
    CFlatButton* GetStripButton(int k) const { return m_strip[std::size_t(k)]; }
    // The task commands: delete with the occurrence choices, the link, the warning row, the colour.
    bool AskDeleteTask(CTask* task);
    bool DeleteTaskLink(CTask* task);
    void OnTaskDeleteLink();
    void OnGoToLink();
    void OnTaskWarning(int row);
    // New Task (128) from the current line or task through the task dialog.
    void OnNewTask();
    // Links: Link Start (1046), Create Link (925) with the pending link id, and 988 (Go To Link
    // for a linked task, else Create Link). CreateLinkFrom gives 1 when the task is linked.
    void OnLinkStart();
    void OnLinkTaskToSelector();
    int CreateLinkFrom(std::uint32_t link);
    // An entry of the main window's "Link to" menu: the task joins the link the entry names.
    void OnLinkToItem(int command);
    // Split the calendar (739) at the current date.
    void OnSplitCalendar();
    // Esc in a pane: in the main window's item pane the calendar leaves edit mode at the next
    // update; a calendar in a window of its own closes that window.
    void CloseOnEscape();
    // Esc released: a pinned-up calendar leaves its own window.
    void OnEscapeKeyUp();
    // Properties (1551), execute options (1355), the Selector item (1358) and the diary of the current date (61507).
    void OnTaskProperties();
    void OnTaskExecOptions();
    // Makes the current task's Selector item current (1358).
    void OnLocateTaskInSelector();
    void EditExecOptions(CTask* task, const std::string& text, const CExec* exec);
    void OnDiary();
    // 1526 takes paletteColor (the main window's palette); 12288 + n the colour n.
    void OnTaskColor(int command, int paletteColor);
    void SetTaskColor(CTask* task, int index);
    // The enabling of a task command the view answers (checkIndex: the colour check); false when
    // the command is not the view's.
    bool UpdateTaskCommand(int command, bool& enabled, bool& checked, int& checkIndex);
    bool IsViewPaneActive() const;
    // The diary entries of first..last as rich text on the data source; false without any.
    bool CopyDiaryRange(const CCalDate& first, const CCalDate& last, COleDataSource& target);
    void DropCurrentTask();
    void RebuildLists();
    // Takes the settings again after Tools | Options: the day range, the holiday sets, the week
    // start, the task font (fontChanged) and the panes' arrangement; then redraws.
    void ApplyCalendarOptions(bool fontChanged);
    void RepaintShownDateRanges();
    // The flags of the change the calendar item passes on next (its own callers' changes follow
    // nothing and keep the slider's slabs).
    void SetPendingFlags(bool follow, bool slabs) { m_pendingFollow = follow; m_pendingSlabs = slabs; }
    bool TakePendingFollow();
    bool TakePendingSlabs();

    static bool IsBlinkPhaseOn();
    static void SetBlinkPhase(bool on);

    // CElementView
    void SetViewFocus() override;
    COLORREF GetBackgroundColor() override;
    // With the item pane active: a current task on a writable calendar.
    bool CanCreateLink() override;
    // Runs a command of the view (the focus pane first).
    bool RunCommand(int command);

    // The calendar item takes the splits, the grid kind, the split mode and the selected days back.
    void WriteStateBack();

protected:
    wxWindow* CreateClientWindow() override;

private:
    void PutInChangedTask(CTask* task, bool inPlace, bool newShown);
    void CreatePanes();
    void OnPanesSize(wxSizeEvent& event);
    void OnDateNotify(wxCommandEvent& event);
    void OnSplitterMoved(wxCommandEvent& event);
    void OnBarButton(wxCommandEvent& event);
    void OnPaneFocus(wxChildFocusEvent& event);
    void CreateButtonStrip();
    void OnStripButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnDestroyPanes(wxWindowDestroyEvent& event);
    void GiveDate(const CCalDate& date);
    bool IsCurrentItemReadOnly() const;
    void GoToLinkId(std::uint32_t link);
    void GoToLinkText(const std::string& text);

    wxWindow* m_panes = nullptr;
    CMonthlyView* m_dateWindow = nullptr;
    CDailyView* m_dailyList = nullptr;
    CSplitter* m_splitter = nullptr;
    CDailyTimeSlider* m_slider = nullptr;
    CBlackDailyHeader* m_dailyHeader = nullptr;
    CColumnHeading* m_headings = nullptr;
    std::array<CFlatButton*, kStripButtonCount> m_strip{};
    CTaskList* m_tasks = nullptr;
    CCalDate m_currentDate;
    int m_splitPosition = 500;
    int m_savedSplit = 500;
    int m_focusPane = 1;
    bool m_inLayout = false;
    bool m_pendingFollow = false;
    bool m_pendingSlabs = true;
    bool m_destroying = false;
    bool m_insertRun = false;
    std::list<CTask*>::iterator m_insertHint{};
};

// Calendars open this view in their item window; the calendar items reach it through the
// calendar host.
void RegisterCalendarViews();
class ICalendarViews;
ICalendarViews& CalendarViewsHost();
