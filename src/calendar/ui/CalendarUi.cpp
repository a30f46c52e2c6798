/*
 * Answers the calendar's requests for dialogs, sounds and alarm indicators with wxWidgets windows
 * and libcanberra. One static alarm object fills three host slots, so they share its tray icon
 * flag and its connection to the main frame. Showing the indicator first connects the frame, then
 * adds the icon and sets the status bar pane blinking. A click on either goes through the
 * application's alarm host back to the same object, which hands it to the calendar's alarm
 * functions.
 */
#include "calendar/ui/CalendarUi.h"

#include <canberra.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/taskbar.h>
#include <wx/utils.h>

#include <ctime>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "calendar/CalAlarmState.h"
#include "calendar/CalAlarms.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar/ui/TaskDlgs.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

constexpr unsigned kAlarmIconId = 9;

// Null before the application object exists or while the top window is of another class; each
// caller here tests for it.
CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

ca_context* SoundContext()
{
    // Created at the first sound and kept for the life of the process. A failed creation is kept
    // as null too, so later sounds fail at once without another attempt.
    static ca_context* context = [] {
        ca_context* made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Korvane", CA_PROP_APPLICATION_ID, "korvane", nullptr);
        return made;
    }();
    return context;
}

// The alarm icon's two phases: a bell, lit and dark.
const wxIcon& AlarmIcon(bool lit)
{
    auto draw = [](bool bright) {
        wxBitmap bitmap(16, 16, 32);
        {
            // The drawing context has its own block because it must let go of the bitmap before
            // the icon is copied from it.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(wxBrush(bright ? wxColour(255, 200, 0) : wxColour(150, 110, 0)));
            const wxPoint bell[] = {{3, 12}, {4, 6}, {6, 3}, {10, 3}, {12, 6}, {13, 12}};
            dc.DrawPolygon(6, bell);
            dc.SetBrush(wxBrush(bright ? wxColour(220, 0, 0) : wxColour(90, 0, 0)));
            dc.DrawCircle(8, 13, 2);
        }
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        return icon;
    };
    // Both phases are drawn at the first call, which needs a running toolkit, and then kept. The
    // returned references stay valid, so their addresses can be handed to the tray calls.
    static const wxIcon bright = draw(true), dark = draw(false);
    return lit ? bright : dark;
}

CTime Now() { return CTime(static_cast<DWORD>(std::time(nullptr))); }

class CWxCalendarDialogs final : public ICalendarDialogs
{
public:
    int EditTaskProgram(CCalendarData*, std::string& text, CExec& exec) override
    {
        return EditExecTaskOptions(nullptr, text, exec);
    }
    bool AskSnooze(CCalendarData*, CTime base, long offered, long& chosen) override
    {
        return AskSnoozeTask(nullptr, base, offered, chosen);
    }
    bool EditTaskTimes(CCalendarData* calendar, const CCalDate& occurrence, CTask& working, const CTask* edited) override
    {
        // The task list and the handheld flag both come from the calendar, so without one the edit
        // counts as cancelled.
        if (!calendar) return false;
        return EditTaskProperties(nullptr, occurrence, working, edited, &calendar->GetTaskList(),
                                  calendar->IsHandheldSyncTarget());
    }
    bool AskFindText(CCalendarData*, std::string& text) override { return AskFindTask(nullptr, text); }
    int EditDiary(CCalendarData*, const CCalDate& date, std::string& text, bool readOnly) override
    {
        return EditDiaryText(nullptr, date, text, readOnly);
    }
    bool ConfirmTaskProgram(const std::string& description) override
    {
        const std::string text = "A calendar task wants to start this program on this computer:\n\n" + description +
                                 "\n\nStart it, now and at later alarms?";
        // The second button, No, is the default, so a hasty Enter does not start the program. An
        // answer other than Yes counts as a refusal.
        return FoundationHost().messages.Get().ShowMessage(text, Msg::YesNo | Msg::DefButton2 | Msg::IconQuestion) ==
               Msg::IdYes;
    }
};

class CWxAlarmHost final : public IAlarmHost, public IAlarmChecks, public INewMailSound
{
public:
    // IAlarmHost
    void ShowAlarmIndicator() override
    {
        CMainFrame* frame = MainFrame();
        if (!frame) return;
        // Connected before the icon appears, so that its first click already finds a handler.
        Connect(*frame);
        // The result is kept because blinking and removal must touch the icon only when it was
        // really added.
        m_iconShown = NotifyTrayIcon(NIM_ADD, kAlarmIconId, 0, &AlarmIcon(true), GetCurrentAlarmCaption(Now()));
        if (XStatusBar* bar = frame->GetOurStatusBar()) {
            bar->SetPaneBlink(PANE_ALARM, 2, 2, 500);
            bar->SetPaneTip(PANE_ALARM, "Click this icon to view current alarm(s)");
            bar->Update();
        }
    }
    void HideAlarmIndicator() override
    {
        if (CMainFrame* frame = MainFrame())
            if (XStatusBar* bar = frame->GetOurStatusBar()) {
                bar->SetPaneImage(PANE_ALARM, 2);
                bar->SetPaneTip(PANE_ALARM, "There are no alarms at this time");
                bar->Update();
            }
        // Outside the frame test on purpose: the pane needs the main window, but the icon is taken
        // away even when that window is gone.
        if (m_iconShown) NotifyTrayIcon(NIM_DELETE, kAlarmIconId, 0, nullptr, std::string());
        m_iconShown = false;
    }
    void PlayWarningSound() override
    {
        if (!PlayWarningEventSound()) wxBell();
    }
    bool PlaySoundFile(const std::string& path) override { return PlaySoundFileNamed(path.c_str()); }
    bool IsMainWindowMinimized() override
    {
        CMainFrame* frame = MainFrame();
        return frame && frame->IsIconized();
    }
    void ShowAndBringToTop() override
    {
        if (CMainFrame* frame = MainFrame()) frame->BringToFront();
    }
    void SetMainWindowForeground() override
    {
        if (CMainFrame* frame = MainFrame()) frame->Raise();
    }
    void ShowCalendar(CCalendarData* calendar) override
    {
        if (!calendar) return;
        calendar->Activate();
        RequestEnterEditMode(true);
    }
    bool IsPinnedUpInTaskbar() override { return theAppSettings.showPinUpInTaskbar != 0; }
    bool IsStartingOrClosing() override { return IsAppClosingDown(); }
    bool IsShowCalendarOnAlarm() override { return theAppSettings.showCalendarOnAlarm != 0; }

    // IAlarmChecks
    void CheckAlarms(std::int64_t now) override { ::CheckAlarms(CTime(static_cast<DWORD>(now))); }
    void ToggleAlarmBlink() override
    {
        ::ToggleAlarmBlink();
        // The phase is read after the toggle, so the icon shows the new one. The caption is
        // fetched anew at each blink and thus follows the current alarm.
        if (m_iconShown)
            NotifyTrayIcon(NIM_MODIFY, kAlarmIconId, 0, &AlarmIcon(GetAlarmBlinkPhase()), GetCurrentAlarmCaption(Now()));
    }
    void OnAlarmIconClick(std::int64_t now) override { ::OnAlarmIconClick(CTime(static_cast<DWORD>(now))); }
    void ClearCurrentAlarm() override { ::ClearCurrentAlarm(); }

    // INewMailSound
    void PlayEMailSound(const std::string& sound) override
    {
        // The mail sound's usual name is the sound theme's new-mail event.
        const char* event = sound == "MailBeep" ? "message-new-email" : sound.c_str();
        // The name is tried as a theme event first and as a file path second: "MailBeep" asks for
        // message-new-email and, if that fails, for a file called MailBeep.
        if (!PlaySoundEventNamed(event) && !PlaySoundFileNamed(sound.c_str()))
            TraceOut("Could not play %s\n", sound.c_str());
    }

private:
    // The pane and the icon report their clicks to the main window.
    void Connect(CMainFrame& frame)
    {
        // This runs at each showing of the indicator; without the test every showing would bind
        // another handler, and one click would be answered several times.
        if (m_connected == &frame) return;
        m_connected = &frame;
        if (XStatusBar* bar = frame.GetOurStatusBar())
            bar->SetPaneClickHandler([](int pane) {
                if (pane == PANE_ALARM) AppHost().alarms.Get().OnAlarmIconClick(std::time(nullptr));
            });
        // Tray notifications arrive as menu events under one id, with the icon in GetInt and the
        // mouse event in GetExtraLong. Skip lets those of other icons travel on; Skip(false) ends
        // the handling for this one.
        frame.Bind(wxEVT_MENU, [](wxCommandEvent& event) {
            event.Skip();
            if (event.GetInt() == int(kAlarmIconId) && event.GetExtraLong() == long(wxEVT_TASKBAR_LEFT_DOWN)) {
                event.Skip(false);
                AppHost().alarms.Get().OnAlarmIconClick(std::time(nullptr));
            }
        }, kTrayNotifyEventId);
        // Destroy events of child windows also travel up to the frame, hence the comparison. Once
        // the frame itself goes, a later one can be connected afresh.
        frame.Bind(wxEVT_DESTROY, [this, &frame](wxWindowDestroyEvent& event) {
            if (event.GetWindow() == &frame) m_connected = nullptr;
            event.Skip();
        });
    }

    // The frame whose handlers are bound; it is only compared, never followed.
    CMainFrame* m_connected = nullptr;
    bool m_iconShown = false;
};

} // namespace

bool PlayWarningEventSound() { return PlaySoundEventNamed("dialog-warning"); }

bool PlaySoundEventNamed(const char* event)
{
    ca_context* context = SoundContext();
    // Success means that the sound was accepted for playing, as the call does not wait for its
    // end. A null or empty name is refused before the library sees it.
    return context && event && *event && ca_context_play(context, 0, CA_PROP_EVENT_ID, event, nullptr) == CA_SUCCESS;
}

bool PlaySoundFileNamed(const char* path)
{
    ca_context* context = SoundContext();
    // Files play under id 1, events under id 0, so the library can tell the two kinds apart.
    return context && path && *path &&
           ca_context_play(context, 1, CA_PROP_MEDIA_FILENAME, path, nullptr) == CA_SUCCESS;
}

void InstallCalendarUiHosts()
{
    // Static because the hosts are handed the addresses of these objects, which must outlive this
    // call.
    static CWxCalendarDialogs dialogs;
    static CWxAlarmHost alarms;
    CalendarHost().dialogs.Install(&dialogs);
    CalendarHost().alarms.Install(&alarms);
    AppHost().alarms.Install(&alarms);
    AppHost().newMailSound.Install(&alarms);
}
