// The calendar window's moves of a task to another date and its panes' context-menu entries.

#include <wx/window.h>

#include "calendar/CalData.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "foundation/Messages.h"

bool CCalendarView::MoveTaskToDate(CTask* task, const CCalDate& date, bool copy)
{
    if (!task || date.IsEmpty())
        return false;
    if (copy) {
        auto* added = new CTask(*task);
        added->MoveToDate(date);
        if (!AddTask(added, true)) {
            delete added;
            return false;
        }
        return true;
    }
    if (task->IsRepeating() && task->GetStartDate() != date) {
        const std::string question =
            "\"" + task->GetText() + "\"\n\nThis task has earlier occurrences which would be erased.\n\nClick OK to continue.";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion | Msg::DefButton2) != Msg::IdOk)
            return false;
    }
    CTask moved(*task);
    moved.MoveToDate(date);
    return ReplaceTask(task, &moved, true, true);
}

bool CCalendarView::BuildContextMenu(CKorvaneMenu& menu, int x, int y)
{
    // Only a pane that has the focus (the calendar's menu opened elsewhere, as in the Selector,
    // stays the item's).
    wxWindow* focus = wxWindow::FindFocus();
    if (m_focusPane == 1 && m_dailyList && focus == m_dailyList)
        return m_dailyList->BuildContextMenu(menu);
    if (m_focusPane == 0 && m_dateWindow && focus == m_dateWindow)
        return m_dateWindow->BuildContextMenu(m_dateWindow->ScreenToClient(wxPoint(x, y)), menu);
    return false;
}
