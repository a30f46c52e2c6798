#pragma once
// What closing and the housekeeping tick ask of the main window; private to the main window.

#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppHosts.h"
#include "app/Closing.h"
#include "app/AppSettings.h"
#include "app/Housekeeping.h"
#include "app/ToolbarButtons.h"
#include "app/UpdateCheck.h"
#include "app/ui/TransporterIcon.h"
#include "app/ui/MainFRM.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/AppServices.h"
#include "foundation/CalDate.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/ui/PopupWarning.h"
#include "views/ui/MisspelledDlg.h"

// What closing, the housekeeping tick and the foundation's application services ask of the main
// window.
class CMainFrameHosts : public IClosingHost, public IHousekeepingHost, public CAppServicesHost
{
public:
    explicit CMainFrameHosts(CMainFrame& frame) : m_frame(frame) {}

    // A queued action runs on the user-interface thread from the main window's event queue.
    bool PostAction(CQueuedAction* action) override
    {
        m_frame.CallAfter([action] {
            action->Run();
            delete action;
        });
        return true;
    }
    // The application's date, which the housekeeping tick keeps up to date.
    CCalDate GetToday() override
    {
        const CCalDate today = m_frame.GetHousekeeping().GetToday();
        return today.IsEmpty() ? CCalDate::Today() : today;
    }

    void SetToolbarButtonImage(std::uint32_t command, int image) override
    {
        ::SetToolbarButtonImage(command, image);
        m_frame.GetToolBarMgr().SetButtonImage(command, image);
    }

    void BringMainWindowToFront() override { m_frame.BringToFront(); }
    void PostCommand(int command) override { m_frame.PostCommand(command); }
    bool IsUpdateCheckRunning() override { return GetUpdateService().IsUpdateCheckRunning(); }
    void StopUpdateCheck() override { GetUpdateService().StopUpdateCheck(); }
    bool IsUpdateDownloadRunning() override { return GetUpdateService().IsUpdateDownloadRunning(); }
    void StopUpdateDownload() override { GetUpdateService().StopUpdateDownload(); }
    void AskInstallUpdateAtExit() override { GetUpdateService().OfferPendingUpdateInstall(); }
    std::string GetUpdateSiteHost() override { return ::GetUpdateSiteHost(); }
    void OnCloseDownWindows() override
    {
        m_frame.StopHousekeeping();
        AppHost().alarms.Get().ClearCurrentAlarm();
        if (CApp* app = GetApp())
            app->UnregisterHotKeys();
        m_frame.RemoveAppTrayIcon();
        RemoveTransporter();
        CloseMisspelledDialog();
    }
    void SaveSettings() override
    {
        m_frame.SaveBarSettings();
        LoadIniSettings(false);  // writes only when this copy may write the file
    }
    void DispatchEvents() override
    {
        if (m_dispatching || !wxTheApp)
            return;
        m_dispatching = true;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            while (loop->Pending())
                loop->Dispatch();
        }
        wxTheApp->ProcessPendingEvents();
        m_dispatching = false;
    }

    void EndClipboardCaptureWait(time_t now) override { EndTransporterWait(now); }
    void OnNewDay() override
    {
        if (wxWindow* workspace = m_frame.GetWorkspace()) {
            workspace->Refresh();
            workspace->Update();
        }
    }
    // Waiting local mail is announced once, by the new-mail signs.
    void CheckLocalMail() override
    {
        const bool waiting = AppHost().localMail.Get().CheckLocalMail();
        if (!waiting) {
            m_localMailAnnounced = false;
            return;
        }
        if (m_localMailAnnounced)
            return;
        m_localMailAnnounced = true;
        if (CApp* app = GetApp())
            app->NewMail().ShowNewMailIndicator(true);
    }
    void BlinkAlarmDisplays() override { AppHost().alarms.Get().ToggleAlarmBlink(); }
    bool IsShowCalendarOnAlarm() override { return theAppSettings.showCalendarOnAlarm != 0; }
    void CheckAlarms() override { AppHost().alarms.Get().CheckAlarms(m_frame.GetHousekeeping().GetLastTickTime()); }
    bool IsClockShown() override { return theAppSettings.displayTimeOnStatusBar || theAppSettings.displayDateOnStatusBar; }
    void UpdateClock() override { m_frame.UpdateClock(); }
    bool IsMainWindowActive() override { return m_frame.IsActive(); }
    void ShowLowMemoryWarning() override
    {
        FoundationHost().messages.Get().ShowMessage("System resources are running low.\nQuit one or more applications.",
                                     Msg::Ok | Msg::IconStop);
    }
    void PostExitCommand() override { m_frame.PostCommand(ID_APP_EXIT); }
    bool IsConduitCommandRunning() override { return AppHost().conduit.Get().IsRequestRunning(); }
    time_t GetLastConduitCommandTime() override { return time_t(AppHost().conduit.Get().GetLastRequestTime()); }
    bool IsConduitExitOptionOn() override { return theAppSettings.syncExitAppIfAutoRunned != 0; }
    void CheckConduitRequests(time_t now) override { AppHost().conduit.Get().Tick(now); }
    void ShowDuePopupWarnings() override { ::ShowDuePopupWarnings(m_frame.GetHousekeeping().GetLastTickTime()); }

    // While the frame is being deleted no events are dispatched.
    void StopDispatching() { m_dispatching = true; }

private:
    CMainFrame& m_frame;
    bool m_localMailAnnounced = false;
    bool m_dispatching = false;
};

