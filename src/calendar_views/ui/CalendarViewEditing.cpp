// The calendar window's moves of a task to another date and its panes' context-menu entries.

#include <wx/window.h>

#include "calendar/CalData.h"
#include "calendar_views/ui/CalendarMenus.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"

namespace {
enum : int {
    kCut = 57635, kCopy = 57634, kPaste = 57637, kDeleteSelection = 737, kTaskProperties = 1551, kExecuteTask = 1355,
    kLocateTask = 1358, kTaskColorFirst = 12288,
};
constexpr uint32_t kCutImage = 1235, kCopyImage = 1233, kPasteImage = 1237;
} // namespace

void AppendMainEditEntries(CKorvaneMenu& menu)
{
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    const struct { int command; uint32_t image; } edits[] = {
        {kCut, kCutImage}, {kCopy, kCopyImage}, {kPaste, kPasteImage}, {kDeleteSelection, 0}};
    for (const auto& edit : edits)
        if (const std::string text = host.GetMainMenuText(edit.command); !text.empty())
            menu.AppendItem(text, edit.command, edit.image);
    menu.AppendSeparator();
}

void AppendTaskEntries(CKorvaneMenu& menu, bool separatorAfterColor)
{
    menu.AppendColorPopup("&Task Color", kTaskColorFirst, 0);
    if (separatorAfterColor)
        menu.AppendSeparator();
    menu.AppendItem("&Task properties...", kTaskProperties);
    menu.AppendItem("&Execute Task...", kExecuteTask);
    menu.AppendItem("Locate task in Selector", kLocateTask);
}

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
