#pragma once
// CDailyView: the list of one day in a calendar's window on the list engine: one line per task
// of the day, placeholder lines for the free slots of the working hours and one tickler
// placeholder. Placeholders are empty-bit tasks in the calendar's task list (never saved) that
// live exactly as long as their lines.

#include <cstdint>

#include "calendar/CalDataTaskList.h"
#include "selector/ui/XListBox.h"

class CCalendarData;
class CCalendarView;
class CElementData;
class CKorvaneMenu;
class CDailyTimeSlider;
class CMonthlyView;

// The colour index of new tasks ("Calendar Default Task Color").
int DefaultTaskColorIndex();

class CDailyView : public XListBox
{
public:
    CDailyView();
    ~CDailyView() override;

    void SetCalendarView(CCalendarView* view) { m_view = view; }
    void SetMonthlyView(CMonthlyView* view) { m_monthlyView = view; }
    // The calendar whose task list holds the placeholders; once it is no longer open its list
    // (and the placeholders with it) may be gone, and the lines are forgotten unfreed.
    void SetCalendar(const CCalendarData* calendar) { m_calendar = calendar; }
    bool Create(wxWindow* parent, int id, const wxRect& rect, CTaskList* tasks);
    void SetTimeSlider(CDailyTimeSlider* slider) { m_slider = slider; }
    CDailyTimeSlider* GetTimeSlider() const { return m_slider; }

    // The time slider's slabs: one per timed task line of the day.
    void AddTaskSlab(const CTask* task, bool select);
    void RebuildSlabs();
    // A slab dragged: the task's times on the shown date become start and end.
    void MoveTaskBySlider(CTask* task, CTime start, CTime end);
    // A slab picked: its task's line becomes current without coming back to the slider.
    void SelectTaskFromSlider(CTask* task);

    void SetDayRange(long begin, long span);
    void ShowDate(const CCalDate& date);
    CCalDate GetShownDate() const { return m_shownDate; }
    void LoadDay();
    void UnloadDay();
    bool IsLoaded() const { return m_loaded; }
    void RebuildEmptySlots();
    void UpdateTabStops();
    bool OccursOnDate(const CTask& task) const;

    // Lines.
    bool IsValidLine(int line) const { return line >= 0 && line < GetLineCount(); }
    CTask* GetLineTask(int line) const;
    std::string GetLineTextOf(int line) const;
    CTask* GetCurrentTask(bool includePlaceholders) const;
    int FindTaskLine(const CTask* task) const;
    void SelectTask(CTask* task, bool takeFocus = false);
    int SelectNthRealLine(int n);
    int RealLineOrdinal(int line) const;
    CTask* GetTicklerPlaceholder() const;
    // Gives the task (in the task list) its line in display order; -1 when it cannot.
    int InsertTaskLine(CTask* task);
    // Takes a task line away (the task stays); false when the engine refused.
    bool DeleteTaskLine(int line);
    // The line order: three-way, ties broken by the lines' creation numbers.
    int CompareLines(int a, int b) const;

    // Editing (DailyEditing.cpp): a line's text committed, Ctrl+Z's swap, Insert, the clipboard,
    // the warning menu and the list's context-menu entries.
    void CommitLineText(CTask* task, const std::string& text);
    bool UndoLastEdit();
    void InsertNewTask();
    void CopyCurrentTask();
    void CutCurrentTask();
    // Paste (plainOnly: as plain text) onto the current line.
    void PasteFromClipboard(bool plainOnly);
    void SnoozeCurrentTask();
    void ShowWarningMenu();
    void SetTaskWarning(CTask* task, int entry);
    // Appends the list's entries; false (nothing added) without a current line.
    bool BuildContextMenu(CKorvaneMenu& menu);
    bool RunEditCommand(int command);
    bool IsLocked() const;
    // A column heading's command on the current line ("No line was selected" without one).
    void RunColumnCommand(int command);
    // The action numbered like a column on the line's task, when the calendar may change and
    // the view is the active pane.
    void RunColumnAction(int line, int action);
    // The image of the list's marks (0-based) the headings show.
    const wxBitmap* GetColumnImage(int index) const { return GetBitmap(index, false); }

    // The tab stops every daily list shares.
    static const std::vector<int>& SharedTabStops();

    // XListBox
    std::string GetDisplayLine(int line) override;
    void FreeLineData(void* datum) override;
    bool CanSelectLine(int line) override;
    COLORREF GetBackgroundColor() const override;
    COLORREF GetTextColor() const override;
    COLORREF GetHighlightColor() const override;
    COLORREF GetHighlightTextColor() const override;
    void DrawLineExtras(wxDC& dc, const RECT& band, int line) override;
    void DrawFocus(wxDC& dc, const wxRect& rect, bool selected) override;
    void OnLineClicked(int line, bool ctrl, bool shift) override;
    std::string GetLineText(int line) override;
    bool SetLineText(int line, const std::string& text) override;
    wxRect GetEditRect() override;
    bool OnEditKeyDown(int key, bool shift, bool ctrl) override;
    // Files dropped on a line: the first one becomes the program its task runs.
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;

protected:
    bool HandleListKey(wxKeyEvent& event) override;
    void HandleLeftDouble(wxMouseEvent& event) override;
    // A task line pressed may be dragged onto a date of the grid.
    void HandleLeftDown(wxMouseEvent& event) override;
    // The status bar's hint of the column under the mouse.
    void HandleMotion(wxMouseEvent& event) override;

private:
    struct Line {
        CTask* task = nullptr;
        CTaskList::Position node{}; // a placeholder's place in the task list
        std::uint64_t serial = 0;
    };
    Line* LineAt(int line) const { return static_cast<Line*>(GetLineData(line)); }
    int CompareData(const Line& a, const Line& b) const;
    int AddPlaceholder(CTask* task, CTaskList::Position before);
    void OnCurrentLineChanged();
    void OnFocusChanged(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    bool IsListAlive() const;
    bool HandleEditingKey(wxKeyEvent& event);
    void BindEditing();
    void OnLeftUp(wxMouseEvent& event);
    void ClickReleased(const wxPoint& point);
    void OnRightUp(wxMouseEvent& event);
    void ShowColumnHint(int column);
    bool DropItem(CElementData* item, int line);

    CCalendarView* m_view = nullptr;
    CMonthlyView* m_monthlyView = nullptr;
    CDailyTimeSlider* m_slider = nullptr;
    bool m_sliderFollows = true;
    int m_heldStepKey = 0; // the Up or Down key of the last step until it goes up
    CTaskList* m_tasks = nullptr;
    const CCalendarData* m_calendar = nullptr;
    CCalDate m_shownDate;
    long m_rangeBegin = 32400;
    long m_rangeEnd = 61199;
    bool m_loaded = false;
    bool m_unloadLocked = false; // the redraw lock of UnloadDay, released by LoadDay
    std::uint64_t m_nextSerial = 1;
    // Ctrl+Z: the task whose text was last stored from the editor, and its text before.
    const CTask* m_undoTask = nullptr;
    std::string m_undoText;
    int m_lastUpLine = -1; // the current line at the last button-up
    bool m_releaseHandled = false; // a drag's wait took the release of the last press
    bool m_filesOver = false;      // files being dragged over a writable list
    bool m_itemOver = false;       // a Selector item being dragged over a writable list
    bool m_lineDragging = false;   // a task line is being dragged out
    int m_hintColumn = -1;         // the column whose hint the status bar shows, -1 the idle text
    bool m_dropTarget = false;
};
