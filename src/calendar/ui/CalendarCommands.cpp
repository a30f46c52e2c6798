/*
 * Installs two main-window commands, each with an update handler for its menu entry. The import
 * looks for a receiving topic, lets the user choose a file, fills a new calendar element from it
 * and only then inserts that element, records the undo step and reports what was dropped. Until
 * the insertion, the import function owns the new element and deletes it on each early exit. The
 * view command moves on to the next calendar and offers to insert one when there is none.
 */
#include "calendar/ui/CalendarCommands.h"

#include <wx/filedlg.h>
#include <wx/utils.h>

#include "app/ui/MainFRM.h"
#include "calendar/CalData.h"
#include "calendar/CalendarCycle.h"
#include "calendar/ImportICalendar.h"
#include "commands/CommandFrame.h"
#include "commands/InsertCommands.h"
#include "foundation/ui/MenuCheck.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kImportCalendar = 1460;
constexpr int kViewCalendar = 722;

// The receiving topic: the current item when it is a topic that takes a calendar, else its parent.
CCollectionData* ImportTarget(CElementData* calendar)
{
    CElementData* item = GetCurrentTarget();
    if (!item) return nullptr;
    CCollectionData* topic = item->AsCollection();
    if (topic && (!calendar || topic->CanAcceptChild(calendar))) return topic;
    return item->GetParent();
}

// The file chosen, empty after Cancel; the chooser is gone before the file is read.
std::string ChooseCalendarFile(CMainFrame& frame)
{
    wxFileDialog dialog(&frame, "Import iCalendar File", wxEmptyString, wxEmptyString,
                        "iCalendar files (*.ics)|*.ics;*.ICS|All files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::string();
    return dialog.GetPath().utf8_string();
}

void RunImportCalendar(CMainFrame& frame)
{
    // With no element yet this only asks whether a target exists, so that the user is not sent
    // through the file chooser for nothing.
    if (!ImportTarget(nullptr)) return;
    const std::string path = ChooseCalendarFile(frame);
    if (path.empty()) return;

    CElementData* made = NewCalendarElement();
    CCalendarData* calendar = made ? made->AsCalendar() : nullptr;
    if (!calendar) {
        delete made;
        return;
    }
    // Looked up again because CanAcceptChild now has a real element to judge: a current topic that
    // refuses it gives way to its parent.
    CCollectionData* topic = ImportTarget(calendar);
    if (!topic) {
        delete calendar;
        return;
    }
    TraceCommand("Import Outlook Calendar inside ", topic);
    const CICalendarImport result = CImportICalendar(GetToday()).ImportFile(path, calendar->GetTaskList());
    // The file was read straight into the new calendar's list, so deleting the calendar also
    // discards tasks read before the error.
    if (!result.error.empty()) {
        delete calendar;
        SafeMessageBox(result.error + "\nNothing was imported.", Msg::Ok | Msg::IconStop);
        return;
    }
    // Results below INSERT_NO_SELECTOR_ROOM end the command with no undo record; that value and
    // higher ones go on.
    if (InsertElementHere(calendar, topic, true) < INSERT_NO_SELECTOR_ROOM) return;
    CreateUndoRecord(calendar, nullptr, -1, kUndoInsertCalendar, false, nullptr);
    calendar->AddTaskItems();
    if (const std::string dropped = DescribeImportLosses(result); !dropped.empty())
        SafeMessageBox(dropped, Msg::Ok | Msg::IconInformation);
}

void RunViewCalendar(CMainFrame& frame)
{
    if (ViewNextCalendar(wxGetKeyState(WXK_SHIFT), CTime::GetCurrentTime()) != CCalendarCycle::NoCalendar) return;
    if (SafeMessageBox("No Calendar was found. Insert a new one?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk)
        frame.PostCommand(InsertCmd::NewCalendar);
}

} // namespace

void InstallCalendarCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(kImportCalendar, [&frame] { RunImportCalendar(frame); }, [](wxUpdateUIEvent& event) {
        event.Enable(GetCurrentTarget() != nullptr);
        // The command reads iCalendar files here.
        event.SetText("Import i&Calendar File...");
    });
    frame.SetCommandHandler(kViewCalendar, [&frame] { RunViewCalendar(frame); }, [](wxUpdateUIEvent& event) {
        event.Enable(true);
        if (CanShowCheck(event)) event.Check(IsAnyCalendarPinnedUp());
    });
}
